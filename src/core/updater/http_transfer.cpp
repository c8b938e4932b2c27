// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/updater/http_transfer.h"

#include <curl/curl.h>

#include <QLibrary>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <chrono>
#include <exception>
#include <type_traits>

// Only warnings and above from this category show by default, so the qCDebug in http_get stays
// silent unless the category is turned on.
Q_LOGGING_CATEGORY(lcHttp, "veridane.core.updater.http", QtWarningMsg)

namespace veridane {

namespace {

using Clock = std::chrono::steady_clock;

// How often the transfer loop looks at the cancel flag and the read time-out.
constexpr int POLL_MS = 50;

// The libcurl functions this file calls. libcurl brings some thirty libraries with it (TLS,
// Kerberos, LDAP, SSH) whose loading and relocation cost every start about 15 ms of CPU, while the
// first request runs seconds later: on Linux it is loaded then, not linked.
struct CurlLibrary
{
    // Each pointer has the exact type of the libcurl function it stands for, so every call through
    // it is checked against curl.h's declaration whether the library was linked or loaded at run
    // time.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_strerror) multi_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    // Empty when every function is present; otherwise it holds the first problem met, and curl()
    // turns it into a RuntimeError on each call.
    QString error;
};

#ifdef VERIDANE_CURL_LINKED
CurlLibrary load_curl()
{
    // The braces list the struct's members in declaration order; the trailing {} leaves error
    // empty.
    return {&::curl_global_init, &::curl_easy_init, &::curl_easy_cleanup, &::curl_easy_setopt,
            &::curl_easy_getinfo, &::curl_easy_strerror, &::curl_multi_init, &::curl_multi_cleanup,
            &::curl_multi_add_handle, &::curl_multi_remove_handle, &::curl_multi_perform, &::curl_multi_poll,
            &::curl_multi_info_read, &::curl_multi_strerror, &::curl_slist_append, &::curl_slist_free_all, {}};
}
#else
CurlLibrary load_curl()
{
    CurlLibrary curl;
    // Kept loaded for the life of the process: the functions are used from worker threads.
    static QLibrary file(QStringLiteral("curl"), 4);
    // When the library cannot be opened, only error is set and every pointer stays null.
    if (!file.load()) {
        curl.error = file.errorString();
        return curl;
    }
    // resolve keeps going past a missing symbol but records only the first one, so the error names
    // a single function.
    const auto resolve = [&curl](auto &function, const char *name) {
        // The cast target is the member's own pointer type, taken from the reference the generic
        // lambda was given.
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(file.resolve(name));
        if (!function && curl.error.isEmpty())
            curl.error = QStringLiteral("libcurl has no %1").arg(QLatin1String(name));
    };
    resolve(curl.global_init, "curl_global_init");
    resolve(curl.easy_init, "curl_easy_init");
    resolve(curl.easy_cleanup, "curl_easy_cleanup");
    resolve(curl.easy_setopt, "curl_easy_setopt");
    resolve(curl.easy_getinfo, "curl_easy_getinfo");
    resolve(curl.easy_strerror, "curl_easy_strerror");
    resolve(curl.multi_init, "curl_multi_init");
    resolve(curl.multi_cleanup, "curl_multi_cleanup");
    resolve(curl.multi_add_handle, "curl_multi_add_handle");
    resolve(curl.multi_remove_handle, "curl_multi_remove_handle");
    resolve(curl.multi_perform, "curl_multi_perform");
    resolve(curl.multi_poll, "curl_multi_poll");
    resolve(curl.multi_info_read, "curl_multi_info_read");
    resolve(curl.multi_strerror, "curl_multi_strerror");
    resolve(curl.slist_append, "curl_slist_append");
    resolve(curl.slist_free_all, "curl_slist_free_all");
    return curl;
}
#endif

// Loaded and initialised once; curl_global_init is not thread-safe and the check and the
// download threads may race to the first request, which the static's initialisation serialises.
const CurlLibrary &curl()
{
    static const CurlLibrary library = [] {
        CurlLibrary loaded = load_curl();
        // global_init is called only when loading succeeded, because its pointer may be null
        // otherwise.
        if (loaded.error.isEmpty())
            loaded.global_init(CURL_GLOBAL_DEFAULT);
        return loaded;
    }();
    // A failed load is remembered, so each later call raises the same error instead of trying to
    // load again.
    if (!library.error.isEmpty())
        throw RuntimeError(QStringLiteral("libcurl could not be loaded: %1").arg(library.error));
    return library;
}

// Per-request state shared between http_get's loop and the libcurl callbacks, which receive it as
// their user pointer; it lives on http_get's stack.
struct Transfer
{
    CURL *easy = nullptr;
    // Pointers to the caller's callbacks; they are only called while http_get is running, so the
    // references they point to are alive.
    const HeadFunction *on_head = nullptr;
    const DataFunction *on_data = nullptr;
    // Ensures on_head runs exactly once: before the first body byte, or after the loop when the
    // body was empty or cut short.
    bool head_delivered = false;
    // Set only when on_data returned false, which lets http_get tell that write error from a real
    // failure.
    bool stopped = false;
    // Stays false until the first header line or body chunk; until then the loop measures the wait
    // from the start against connect plus read time-out.
    bool any_activity = false;
    Clock::time_point last_activity;
    // An exception thrown by on_head or on_data, kept here because it cannot pass through libcurl;
    // http_get rethrows it after the loop.
    std::exception_ptr failure;

    void touch()
    {
        any_activity = true;
        last_activity = Clock::now();
    }

    void deliver_head()
    {
        head_delivered = true;
        HttpResponseHead head;
        // Read at the moment of the call, so after redirects this is the status of the last
        // response received.
        curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &head.status);
        // -1 is libcurl's unknown-length answer; only a non-negative value replaces head's default
        // -1, so a chunked reply keeps content_length at -1.
        curl_off_t length = -1;
        if (curl().easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
            head.content_length = qint64(length);
        (*on_head)(head);
    }
};

// Header lines are not parsed; each only counts as activity for the read time-out, and returning
// the full size lets libcurl go on.
size_t on_header(char *, size_t size, size_t count, void *user)
{
    static_cast<Transfer *>(user)->touch();
    return size * count;
}

size_t on_write(char *data, size_t size, size_t count, void *user)
{
    // Exceptions must not unwind through libcurl's C frames: keep them and abort the transfer.
    auto *transfer = static_cast<Transfer *>(user);
    // Returning any other count, such as CURL_WRITEFUNC_ERROR, makes libcurl end the transfer with
    // a write error.
    const size_t bytes = size * count;
    transfer->touch();
    try {
        // The first body chunk triggers on_head, so a refused status throws here before any byte
        // reaches on_data.
        if (!transfer->head_delivered)
            transfer->deliver_head();
        // Empty chunks are not passed on; false from on_data marks the transfer stopped, and
        // http_get maps the resulting write error to HttpEnd::Stopped.
        if (bytes > 0 && !(*transfer->on_data)(data, qsizetype(bytes))) {
            transfer->stopped = true;
            return CURL_WRITEFUNC_ERROR;
        }
        return bytes;
    } catch (...) {
        // The loop sees failure set after this multi_perform returns and breaks before any cancel
        // or time-out check.
        transfer->failure = std::current_exception();
        return CURL_WRITEFUNC_ERROR;
    }
}

// Why the loop ended early; each value but None becomes its own exception after the loop, while
// None means libcurl finished or a callback failed.
enum class Abort { None, Cancelled, Stopped, TimedOut, DeadlinePassed };

// The options that make the transfer safe: a libcurl without them must not run it at all.
void require(CURLcode code, const char *option)
{
    // Any refusal, for example from a libcurl without the string protocol options, raises before
    // the handle is added to the multi handle, so no request is sent.
    if (code != CURLE_OK)
        throw RuntimeError(QStringLiteral("libcurl cannot set %1 (%2): the update check needs HTTPS with certificate checks")
                               .arg(QLatin1String(option), QString::fromUtf8(curl().easy_strerror(code))));
}

} // namespace

HttpEnd http_get(const HttpRequest &request, const HeadFunction &on_head, const DataFunction &on_data)
{
    // Runs one easy handle inside a multi handle, polls it until it ends, is cancelled, stopped or
    // times out, then reports in order: callback exception, abort reason, libcurl's result code.
    const CurlLibrary &api = curl();
    CURL *easy = api.easy_init();
    CURLM *multi = api.multi_init();
    if (!easy || !multi) {
        api.easy_cleanup(easy);
        api.multi_cleanup(multi);
        throw RuntimeError(QStringLiteral("libcurl could not start a transfer"));
    }
    curl_slist *headers = nullptr;
    // Lines are appended in request order; with no headers the list stays null.
    for (const QByteArray &header : request.headers)
        headers = api.slist_append(headers, header.constData());
    // Runs on every exit after this point, return or throw, removing the easy handle from the
    // multi handle before freeing the handles and the header list.
    auto cleanup = qScopeGuard([&] {
        api.multi_remove_handle(multi, easy);
        api.easy_cleanup(easy);
        api.multi_cleanup(multi);
        api.slist_free_all(headers);
    });

    Transfer transfer;
    transfer.easy = easy;
    transfer.on_head = &on_head;
    transfer.on_data = &on_data;
    // Zeroed so that a first byte of zero means libcurl left no message and its generic text for
    // the code is used instead.
    char error_text[CURL_ERROR_SIZE] = {};
    // Held in named byte arrays for the whole function so the pointers handed to setopt stay
    // valid.
    const QByteArray url = request.url.toUtf8();
    const QByteArray ca_file = request.ca_file.toLocal8Bit();

    api.easy_setopt(easy, CURLOPT_URL, url.constData());
    api.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Keeps libcurl from using signals for its time-outs, which matters because this runs on
    // worker threads.
    api.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // HTTPS only, also after a redirect, and the certificate is always checked.
    require(api.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https"), "CURLOPT_PROTOCOLS_STR");
    require(api.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https"), "CURLOPT_REDIR_PROTOCOLS_STR");
    api.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // Each redirect target must also be HTTPS, because of the redirect protocol option set above.
    api.easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    require(api.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L), "CURLOPT_SSL_VERIFYPEER");
    // 2 requires the certificate's name to match the host; together with VERIFYPEER the chain must
    // lead to a known authority.
    require(api.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L), "CURLOPT_SSL_VERIFYHOST");
    // Only a non-empty ca_file replaces the default authorities.
    if (!ca_file.isEmpty())
        require(api.easy_setopt(easy, CURLOPT_CAINFO, ca_file.constData()), "CURLOPT_CAINFO");
    // Only the connect time-out is handed to libcurl; the read and total time-outs are enforced by
    // the loop below.
    api.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(request.connect_timeout_ms));
    api.easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    api.easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
    api.easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    api.easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_write);
    api.easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    api.easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text);
    // Nothing is sent until multi_perform is called in the loop.
    api.multi_add_handle(multi, easy);

    // The multi loop rather than curl_easy_perform: it wakes every POLL_MS, so a cancel and the
    // read time-out are noticed while a stalled server sends nothing at all.
    const auto started = Clock::now();
    const auto read_timeout = std::chrono::milliseconds(request.read_timeout_ms);
    // With the defaults of 20000 ms each, a server that accepts the connection but never answers
    // is given up after 40 s.
    const auto first_byte_limit = std::chrono::milliseconds(request.connect_timeout_ms) + read_timeout;
    Abort abort = Abort::None;
    int running = 0;
    for (;;) {
        // Each call moves the transfer on without blocking and runs the callbacks; running drops
        // to 0 once the only handle is done.
        const CURLMcode code = api.multi_perform(multi, &running);
        if (code != CURLM_OK)
            throw RuntimeError(QString::fromUtf8(api.multi_strerror(code)));
        if (running == 0 || transfer.failure)
            break;
        // cancel is checked before stop, so when both are set the caller gets DownloadCancelled.
        if (request.cancel && request.cancel->is_set()) {
            abort = Abort::Cancelled;
            break;
        }
        if (request.stop && request.stop->is_set()) {
            abort = Abort::Stopped;
            break;
        }
        const auto now = Clock::now();
        // After the first activity only the gap since the last header line or chunk counts: with a
        // 20 s read time-out, 21 s of silence ends the transfer.
        if (transfer.any_activity ? now - transfer.last_activity > read_timeout : now - started > first_byte_limit) {
            abort = Abort::TimedOut;
            break;
        }
        // Zero or less means no deadline; otherwise it counts from the start, so a server sending
        // a byte every second still ends here.
        if (request.total_timeout_ms > 0 && now - started > std::chrono::milliseconds(request.total_timeout_ms)) {
            abort = Abort::DeadlinePassed;
            break;
        }
        // Waits at most POLL_MS for socket activity, so the checks above run about every 50 ms
        // even when nothing arrives.
        api.multi_poll(multi, nullptr, 0, POLL_MS, nullptr);
    }

    CURLcode result = CURLE_OK;
    int left = 0;
    // Drains every queued message; only a DONE message carries a result, which stays CURLE_OK when
    // the loop broke early.
    while (CURLMsg *message = api.multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    }

    // A callback's own exception, such as on_head refusing HTTP 404, outranks the write error
    // libcurl recorded for it.
    if (transfer.failure)
        std::rethrow_exception(transfer.failure);
    switch (abort) {
    case Abort::Cancelled:
        throw DownloadCancelled(QStringLiteral("下载已取消"));
    case Abort::Stopped:
        throw TransferStopped(QStringLiteral("transfer stopped"));
    case Abort::TimedOut:
        throw RuntimeError(QStringLiteral("read timed out (no data for %1 s)")
                               .arg(request.read_timeout_ms / 1000.0, 0, 'f', 1));
    case Abort::DeadlinePassed:
        throw RuntimeError(QStringLiteral("timed out (not complete within %1 s)")
                               .arg(request.total_timeout_ms / 1000.0, 0, 'f', 1));
    case Abort::None:
        break;
    }
    // A write error caused by on_data returning false is a requested end, not a failure.
    if (result == CURLE_WRITE_ERROR && transfer.stopped)
        return HttpEnd::Stopped;
    if (result == CURLE_PARTIAL_FILE) {
        // When no body byte came, on_head still gets the head so the caller sees the status before
        // deciding about a cut answer.
        if (!transfer.head_delivered)
            transfer.deliver_head();
        return HttpEnd::Truncated;
    }
    if (result != CURLE_OK) {
        const QString text = error_text[0] ? QString::fromUtf8(error_text) : QString::fromUtf8(api.easy_strerror(result));
        qCDebug(lcHttp) << request.url << text;
        throw RuntimeError(text);
    }
    // A body with no bytes never calls on_write, so on_head runs here and can still throw to
    // refuse the status.
    if (!transfer.head_delivered)
        transfer.deliver_head();
    return HttpEnd::Complete;
}

QByteArray http_get_body(const HttpRequest &request, qsizetype max_bytes)
{
    QByteArray body;
    const HttpEnd end = http_get(
        request,
        [](const HttpResponseHead &head) {
            if (head.status < 200 || head.status >= 300)
                throw RuntimeError(QStringLiteral("HTTP %1").arg(head.status));
        },
        [&](const char *data, qsizetype size) {
            // Checked before appending, so the body never exceeds max_bytes: with 1000 allowed and
            // 900 held, a 200-byte chunk throws.
            if (body.size() + size > max_bytes)
                throw RuntimeError(QStringLiteral("answer larger than %1 bytes").arg(max_bytes));
            body.append(data, size);
            return true;
        });
    // A partial body is refused rather than returned.
    if (end == HttpEnd::Truncated)
        throw RuntimeError(QStringLiteral("answer cut short"));
    return body;
}

} // namespace veridane

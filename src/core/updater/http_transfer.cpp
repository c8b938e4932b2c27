// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/updater/http_transfer.h"

#include <curl/curl.h>

#include <QLoggingCategory>
#include <QScopeGuard>
#include <chrono>
#include <exception>
#include <mutex>

Q_LOGGING_CATEGORY(lcHttp, "veridane.core.updater.http", QtWarningMsg)

namespace veridane {

namespace {

using Clock = std::chrono::steady_clock;

// How often the transfer loop looks at the cancel flag and the read time-out.
constexpr int POLL_MS = 50;

void ensure_curl_initialised()
{
    // curl_global_init is not thread-safe; the check and the download threads may race to it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer
{
    CURL *easy = nullptr;
    const HeadFunction *on_head = nullptr;
    const DataFunction *on_data = nullptr;
    bool head_delivered = false;
    bool stopped = false;
    bool any_activity = false;
    Clock::time_point last_activity;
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
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &head.status);
        curl_off_t length = -1;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
            head.content_length = qint64(length);
        (*on_head)(head);
    }
};

size_t on_header(char *, size_t size, size_t count, void *user)
{
    static_cast<Transfer *>(user)->touch();
    return size * count;
}

size_t on_write(char *data, size_t size, size_t count, void *user)
{
    // Exceptions must not unwind through libcurl's C frames: keep them and abort the transfer.
    auto *transfer = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    transfer->touch();
    try {
        if (!transfer->head_delivered)
            transfer->deliver_head();
        if (bytes > 0 && !(*transfer->on_data)(data, qsizetype(bytes))) {
            transfer->stopped = true;
            return CURL_WRITEFUNC_ERROR;
        }
        return bytes;
    } catch (...) {
        transfer->failure = std::current_exception();
        return CURL_WRITEFUNC_ERROR;
    }
}

enum class Abort { None, Cancelled, Stopped, TimedOut, DeadlinePassed };

// The options that make the transfer safe: a libcurl without them must not run it at all.
void require(CURLcode code, const char *option)
{
    if (code != CURLE_OK)
        throw RuntimeError(QStringLiteral("libcurl cannot set %1 (%2): the update check needs HTTPS with certificate checks")
                               .arg(QLatin1String(option), QString::fromUtf8(curl_easy_strerror(code))));
}

} // namespace

HttpEnd http_get(const HttpRequest &request, const HeadFunction &on_head, const DataFunction &on_data)
{
    ensure_curl_initialised();
    CURL *easy = curl_easy_init();
    CURLM *multi = curl_multi_init();
    if (!easy || !multi) {
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        throw RuntimeError(QStringLiteral("libcurl could not start a transfer"));
    }
    curl_slist *headers = nullptr;
    for (const QByteArray &header : request.headers)
        headers = curl_slist_append(headers, header.constData());
    auto cleanup = qScopeGuard([&] {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    });

    Transfer transfer;
    transfer.easy = easy;
    transfer.on_head = &on_head;
    transfer.on_data = &on_data;
    char error_text[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toUtf8();
    const QByteArray ca_file = request.ca_file.toLocal8Bit();

    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // HTTPS only, also after a redirect, and the certificate is always checked.
    require(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https"), "CURLOPT_PROTOCOLS_STR");
    require(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https"), "CURLOPT_REDIR_PROTOCOLS_STR");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    require(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L), "CURLOPT_SSL_VERIFYPEER");
    require(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L), "CURLOPT_SSL_VERIFYHOST");
    if (!ca_file.isEmpty())
        require(curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file.constData()), "CURLOPT_CAINFO");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(request.connect_timeout_ms));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text);
    curl_multi_add_handle(multi, easy);

    // The multi loop rather than curl_easy_perform: it wakes every POLL_MS, so a cancel and the
    // read time-out are noticed while a stalled server sends nothing at all.
    const auto started = Clock::now();
    const auto read_timeout = std::chrono::milliseconds(request.read_timeout_ms);
    const auto first_byte_limit = std::chrono::milliseconds(request.connect_timeout_ms) + read_timeout;
    Abort abort = Abort::None;
    int running = 0;
    for (;;) {
        const CURLMcode code = curl_multi_perform(multi, &running);
        if (code != CURLM_OK)
            throw RuntimeError(QString::fromUtf8(curl_multi_strerror(code)));
        if (running == 0 || transfer.failure)
            break;
        if (request.cancel && request.cancel->is_set()) {
            abort = Abort::Cancelled;
            break;
        }
        if (request.stop && request.stop->is_set()) {
            abort = Abort::Stopped;
            break;
        }
        const auto now = Clock::now();
        if (transfer.any_activity ? now - transfer.last_activity > read_timeout : now - started > first_byte_limit) {
            abort = Abort::TimedOut;
            break;
        }
        if (request.total_timeout_ms > 0 && now - started > std::chrono::milliseconds(request.total_timeout_ms)) {
            abort = Abort::DeadlinePassed;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, POLL_MS, nullptr);
    }

    CURLcode result = CURLE_OK;
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    }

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
    if (result == CURLE_WRITE_ERROR && transfer.stopped)
        return HttpEnd::Stopped;
    if (result == CURLE_PARTIAL_FILE) {
        if (!transfer.head_delivered)
            transfer.deliver_head();
        return HttpEnd::Truncated;
    }
    if (result != CURLE_OK) {
        const QString text = error_text[0] ? QString::fromUtf8(error_text) : QString::fromUtf8(curl_easy_strerror(result));
        qCDebug(lcHttp) << request.url << text;
        throw RuntimeError(text);
    }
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
            if (body.size() + size > max_bytes)
                throw RuntimeError(QStringLiteral("answer larger than %1 bytes").arg(max_bytes));
            body.append(data, size);
            return true;
        });
    if (end == HttpEnd::Truncated)
        throw RuntimeError(QStringLiteral("answer cut short"));
    return body;
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/updater/release_check.h"

#include "core/updater/operator_message.h"

#include "core/errors.h"
#include "core/updater/http_transfer.h"
#include "core/updater/version_compare.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

// Detail for the log only when asked for (QT_LOGGING_RULES); an ordinary start prints nothing.
Q_LOGGING_CATEGORY(lcReleaseCheck, "veridane.core.updater.check", QtWarningMsg)

namespace veridane {

namespace {

// A release description is a few kilobytes; anything far larger is not one.
constexpr qsizetype MAX_RELEASE_BYTES = 4 * 1024 * 1024;

// Empty for a missing key or for a key holding another JSON type, so callers only need to test for
// empty.
QString text_field(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// A number must be finite, non-negative and below 9.0e15, which stays under 2^53, where doubles
// still hold every integer exactly. A string such as " 1048576 " is trimmed and then parsed. Any
// other type gives nothing.
std::optional<qint64> size_field(const QJsonObject &asset)
{
    const QJsonValue value = asset.value(QStringLiteral("size"));
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number >= 0 && number < 9.0e15)
            return qint64(number);
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok && number >= 0)
            return number;
    }
    return std::nullopt;
}

// Two passes: an exact, case-insensitive match of SETUP_FIXED wins even when an asset matching
// SETUP_NAME comes earlier in the list. Entries that are not objects become empty objects and
// never match.
std::optional<QJsonObject> installer_asset(const QJsonArray &assets)
{
    for (const QJsonValue &value : assets) {
        const QJsonObject asset = value.toObject();
        if (text_field(asset, QStringLiteral("name")).compare(SETUP_FIXED, Qt::CaseInsensitive) == 0)
            return asset;
    }
    for (const QJsonValue &value : assets) {
        const QJsonObject asset = value.toObject();
        if (SETUP_NAME.match(text_field(asset, QStringLiteral("name"))).hasMatch())
            return asset;
    }
    return std::nullopt;
}

} // namespace

std::optional<UpdateInfo> read_release(const QJsonObject &release)
{
    // tag_name first; the release's name only when tag_name is empty.
    QString tag = text_field(release, QStringLiteral("tag_name")).trimmed();
    if (tag.isEmpty())
        tag = text_field(release, QStringLiteral("name")).trimmed();
    if (tag.isEmpty())
        return std::nullopt;
    const QString notes = text_field(release, QStringLiteral("body")).trimmed();

    const std::optional<QJsonObject> asset = installer_asset(release.value(QStringLiteral("assets")).toArray());
    if (!asset)
        return std::nullopt;
    QString url;
    // The first non-empty value among these keys, in this order, is the download URL.
    for (const QString &key : {QStringLiteral("browser_download_url"), QStringLiteral("download_url"), QStringLiteral("url")}) {
        url = text_field(*asset, key).trimmed();
        if (!url.isEmpty())
            break;
    }
    if (url.isEmpty())
        return std::nullopt;
    QString name = text_field(*asset, QStringLiteral("name"));
    if (name.isEmpty())
        name = SETUP_FIXED;
    // Empty when the digest is missing or is not "sha256:" followed by 64 hex digits.
    const QString sha256 = parse_sha256_digest(text_field(*asset, QStringLiteral("digest")));
    return UpdateInfo(strip_version_prefix(tag), url, notes, name, size_field(*asset), sha256);
}

QStringList release_endpoints(const UpdaterSettings &settings)
{
    QStringList endpoints;
    // The proxy prefix is placed directly before api_url with no separator, and its endpoint is
    // asked first.
    if (!settings.api_proxy_prefix.trimmed().isEmpty())
        endpoints.append(settings.api_proxy_prefix.trimmed() + settings.api_url);
    endpoints.append(settings.api_url);
    return endpoints;
}

UpdateInfo fetch_latest_release(const UpdaterSettings &settings, const CancelEvent *cancel)
{
    QStringList notes;
    // The time-outs above are per read: a server sending a byte now and then would keep a check
    // that the operator waits for running for ever.
    const QDeadlineTimer deadline(settings.check_deadline_ms);
    // One deadline covers all endpoints together, not each one separately.
    for (const QString &api : release_endpoints(settings)) {
        // An endpoint reached after the deadline still gets a note, so the final error names every
        // endpoint.
        if (deadline.hasExpired()) {
            notes.append(api + QStringLiteral(": timed out (the check took over %1 s)").arg(settings.check_deadline_ms / 1000.0, 0, 'f', 1));
            continue;
        }
        try {
            HttpRequest request;
            request.url = api;
            request.headers = {"User-Agent: " + settings.user_agent().toUtf8(), "Accept: application/vnd.github+json"};
            request.connect_timeout_ms = settings.api_timeout_ms;
            request.read_timeout_ms = settings.api_timeout_ms;
            // Each request may use only what the deadline leaves, and at least 1 ms. With
            // check_deadline_ms 20000 and 15000 ms spent on the proxy, the direct endpoint gets
            // 5000 ms.
            request.total_timeout_ms = int(std::max<qint64>(1, deadline.remainingTime()));
            request.ca_file = settings.test_ca_file;
            request.cancel = cancel;
            // MAX_RELEASE_BYTES caps the body at 4 MiB.
            const QString text = QString::fromUtf8(http_get_body(request, MAX_RELEASE_BYTES)).trimmed();
            if (text.isEmpty()) {
                notes.append(api + u": empty body");
                continue;
            }
            QJsonParseError parse_error;
            const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parse_error);
            // Both messages start with "invalid JSON", which operator_update_message maps to its
            // unreadable-answer sentence.
            if (parse_error.error != QJsonParseError::NoError)
                throw RuntimeError(u"invalid JSON: " + parse_error.errorString());
            if (!document.isObject())
                throw RuntimeError(QStringLiteral("invalid JSON: not an object"));
            std::optional<UpdateInfo> info = read_release(document.object());
            if (!info) {
                // The text "setup asset" is what operator_update_message matches for its
                // unreadable-answer sentence.
                notes.append(api + u": no setup asset");
                continue;
            }
            // Only URLs on the code host are trusted as they stand; others become the host's own
            // release-download URL of the version.
            if (!info->version().isEmpty() && !settings.is_web_url(info->download_url()))
                info = info->with_download(settings.release_download_base(info->version()) + u'/' + SETUP_FIXED,
                                           info->asset_name().isEmpty() ? SETUP_FIXED : info->asset_name());
            // Returns at the first endpoint that yields a release; later endpoints are not asked.
            return *info;
        } catch (const DownloadCancelled &) {
            // A cancel ends the whole check instead of moving on to the next endpoint.
            throw;
        } catch (const Error &error) {
            qCInfo(lcReleaseCheck) << api << error.message();
            notes.append(api + u": " + error.message());
        }
    }
    // Every endpoint's note is joined with "；", for example "<proxy>: timed out…；<api>: empty
    // body".
    throw RuntimeError(notes.join(u"；"));
}

std::optional<UpdateInfo> check_for_update(const UpdaterSettings &settings, const CancelEvent *cancel)
{
    UpdateInfo info = fetch_latest_release(settings, cancel);
    // A release that is_newer rejects gives nothing, and that is not an error.
    if (is_newer(info.version()))
        return info;
    return std::nullopt;
}

std::pair<std::optional<UpdateInfo>, std::optional<QString>> check_for_update_safe(const UpdaterSettings &settings,
                                                                                   const CancelEvent *cancel)
{
    QString message;
    try {
        // Success has no message, whether or not a newer release was found.
        return {check_for_update(settings, cancel), std::nullopt};
    } catch (const Error &error) {
        message = error.message();
    } catch (const std::exception &error) {
        // what() is read as UTF-8.
        message = QString::fromUtf8(error.what());
    }
    // The operator reads one Chinese sentence; the request-by-request detail stays in the log.
    qCInfo(lcReleaseCheck) << "update check failed:" << message;
    // The technical text goes only to the log above; the operator gets the mapped sentence.
    message = operator_update_message(message);
    // Even an error with an empty message yields a readable sentence.
    if (message.trimmed().isEmpty())
        message = QStringLiteral("检查更新失败");
    return {std::nullopt, message};
}

} // namespace veridane

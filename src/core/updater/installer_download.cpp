// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/updater/installer_download.h"

#include "core/errors.h"
#include "core/updater/http_transfer.h"
#include "core/updater/installer_digest.h"
#include "core/updater/ranged_download.h"
#include "core/updater/version_compare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// Candidate failures and ranged fallbacks are logged at info level and hidden by default; a wrong
// digest is logged as a warning.
Q_LOGGING_CATEGORY(lcDownload, "veridane.core.updater.download", QtWarningMsg)

namespace veridane {

namespace {

// 1048576 bytes is 1 MiB: progress is reported once at least that much arrived since the last
// report.
constexpr qint64 SINGLE_BLOCK = 1048576;  // progress step of a single download

// Its own type so download_installer can tell a wrong file from a network failure and remember it
// across candidates.
class DigestMismatch : public RuntimeError
{
    using RuntimeError::RuntimeError;
};

QString url_segment(const QString &text)
{
    // Slashes are encoded too, so a version or asset name always stays a single path segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QString default_update_dir()
{
    return QDir(QDir::tempPath()).filePath(UPDATE_DIR_NAME);
}

QString prepare_update_dir(const QString &dir)
{
    const QFileInfo before(dir);
    // Checked before anything is created, so an existing link is never followed.
    if (before.isSymLink())
        throw RuntimeError(u"更新文件夹是符号链接，不能使用：" + dir);
    if (!before.exists()) {
        if (!QDir().mkpath(dir))
            throw RuntimeError(u"无法创建更新文件夹：" + dir);
        // A newly made folder is open only to its owner; an existing folder keeps its permissions.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Read again after creation: the path must now be a real folder, not a file or a link.
    const QFileInfo info(dir);
    if (!info.isDir() || info.isSymLink())
        throw RuntimeError(u"无法使用更新文件夹：" + dir);
#ifdef Q_OS_UNIX
    // In a shared temporary folder another account could have made the folder first.
    if (info.ownerId() != uint(::geteuid()))
        throw RuntimeError(u"更新文件夹属于其他用户：" + dir);
#endif
    // Absolute, so download_installer can compare it with the installer path's folder.
    return info.absoluteFilePath();
}

QString local_installer_name(const QString &asset_name)
{
    // Must start with a letter or digit, is at most 128 characters and has no slash:
    // "Setup-1.2.exe" is kept, "../x.exe" becomes SETUP_FIXED.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$"));
    return plain.match(asset_name).hasMatch() ? asset_name : SETUP_FIXED;
}

QStringList candidate_urls(const UpdateInfo &info, const UpdaterSettings &settings)
{
    QStringList urls;
    const QString version = strip_version_prefix(info.version());
    // Without a version only the release's own download_url can be tried.
    if (!version.isEmpty()) {
        const QString base = settings.release_download_base(version);
        const QString asset = info.asset_name().isEmpty() ? SETUP_FIXED : info.asset_name();
        // Order under the release's download base: the fixed name, the listed asset name, then the
        // name built from the version.
        urls << base + u'/' + SETUP_FIXED << base + u'/' + url_segment(asset)
             << base + u"/Veridane_" + url_segment(version) + u"_Setup.exe";
    }
    // A web download_url from the release goes first.
    if (!info.download_url().isEmpty() && settings.is_web_url(info.download_url()))
        urls.prepend(info.download_url());
    QStringList candidates;
    for (const QString &url : std::as_const(urls)) {
        const QString mirrored = settings.through_mirror(url);
        // Compared after mirroring, so two URLs that map to the same mirror address are tried
        // once, in first position.
        if (!candidates.contains(mirrored))
            candidates.append(mirrored);
    }
    // Reached only when nothing was collected above; download_url is then the sole candidate.
    if (candidates.isEmpty() && !info.download_url().isEmpty())
        candidates.append(settings.through_mirror(info.download_url()));
    return candidates;
}

void _download_single(const QString &url, const QString &part_path, std::optional<qint64> listed_size,
                      const ProgressFunction &on_progress, const CancelEvent *cancel, const UpdaterSettings &settings)
{
    QFile file(part_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw RuntimeError(u"无法写入 " + part_path + u": " + file.errorString());
    qint64 total = 0;
    qint64 done = 0;
    qint64 unreported = 0;
    // A server sending more than the release lists is not sending that installer: stop rather
    // than fill the disk.
    const std::optional<qint64> limit = listed_size ? std::optional<qint64>(*listed_size + DOWNLOAD_SIZE_MARGIN) : std::nullopt;
    const auto too_large = [&] {
        return RuntimeError(QStringLiteral("下载超出发布列出的大小（%1 字节），已停止").arg(*listed_size));
    };
    const auto report = [&] {
        unreported = 0;
        if (on_progress)
            on_progress(done, total);
    };
    try {
        HttpRequest request;
        request.url = url;
        // "Accept:" keeps libcurl from adding its own: the request carries the User-Agent only.
        request.headers = {"User-Agent: " + settings.user_agent().toUtf8(), "Accept:"};
        // The same value serves as connect and read time-out, and no total deadline is set.
        request.connect_timeout_ms = settings.single_timeout_ms;
        request.read_timeout_ms = settings.single_timeout_ms;
        request.ca_file = settings.test_ca_file;
        request.cancel = cancel;
        const HttpEnd end = http_get(
            request,
            [&](const HttpResponseHead &head) {
                if (head.status < 200 || head.status >= 300)
                    throw RuntimeError(QStringLiteral("HTTP %1").arg(head.status));
                if (limit && head.content_length > *limit)
                    throw too_large();
                // Progress total: the server's length, else the listed size, else 0 for unknown.
                total = head.content_length >= 0 ? head.content_length : listed_size.value_or(0);
            },
            [&](const char *data, qsizetype size) {
                // Checked at each chunk as well, so a cancel stops writing at the next chunk that
                // arrives.
                if (cancel && cancel->is_set())
                    throw DownloadCancelled(QStringLiteral("下载已取消"));
                // Counted on bytes actually received, so a server without Content-Length is held
                // to the limit too.
                if (limit && done + size > *limit)
                    throw too_large();
                if (file.write(data, size) != size)
                    throw RuntimeError(u"无法写入 " + part_path + u": " + file.errorString());
                done += size;
                unreported += size;
                // With 64 KiB chunks, for example, a report follows every 16th chunk.
                if (unreported >= SINGLE_BLOCK)
                    report();
                return true;
            });
        if (end == HttpEnd::Truncated)
            throw RuntimeError(QStringLiteral("下载不完整 %1/%2").arg(done).arg(total));
        // Flushed before closing so a full disk raises here instead of being lost.
        if (!file.flush())
            throw RuntimeError(u"无法写入 " + part_path + u": " + file.errorString());
        file.close();
        // A last report for the remainder, or for an empty body, so the callback sees the final
        // count.
        if (unreported > 0 || done == 0)
            report();
    } catch (const DownloadCancelled &) {
        // Only a cancel deletes the part file here; after other errors the callers remove it
        // before the next attempt.
        file.close();
        QFile::remove(part_path);
        throw;
    }
}

void _download_one(const QString &url, const QString &part_path, const UpdateInfo &info,
                   const ProgressFunction &on_progress, const CancelEvent *cancel, const UpdaterSettings &settings)
{
    // Ranged only when the release lists a size at or above the ranged threshold.
    if (info.size() && *info.size() >= settings.ranged_threshold) {
        try {
            _download_ranged(url, part_path, *info.size(), settings.range_parts, on_progress, cancel, settings);
            return;
        } catch (const DownloadCancelled &) {
            // A cancel is passed on, never answered with a single download.
            throw;
        } catch (const Error &error) {
            qCInfo(lcDownload) << "ranged download failed, single download follows:" << error.message();
            // The half-written part file is deleted before the single download starts over.
            QFile::remove(part_path);
        }
    }
    _download_single(url, part_path, info.size(), on_progress, cancel, settings);
}

QString download_installer(const UpdateInfo &info, const QString &dest_dir, const ProgressFunction &on_progress,
                           const CancelEvent *cancel, const UpdaterSettings &settings)
{
    // Nothing is fetched that could not be verified afterwards.
    if (info.sha256().isEmpty())
        throw RuntimeError(digest_missing_message(settings));
    // An empty dest_dir means the default folder.
    const QString dir = prepare_update_dir(dest_dir.isEmpty() ? default_update_dir() : dest_dir);
    const QString final_path = QDir(dir).filePath(local_installer_name(info.asset_name()));
    // The joined path must still lie directly in the update folder.
    if (QFileInfo(final_path).absolutePath() != dir)
        throw RuntimeError(u"安装包路径不在更新文件夹内：" + final_path);
    // Every attempt writes to the ".part" name; the final name is given only after the digest
    // matches.
    const QString part_path = final_path + u".part";

    const QStringList candidates = candidate_urls(info, settings);
    if (candidates.isEmpty())
        throw RuntimeError(QStringLiteral("下载失败"));
    QString last_error;
    bool digest_failed = false;
    for (const QString &url : candidates) {
        // Checked before each candidate, so a cancel between attempts ends the loop.
        if (cancel && cancel->is_set())
            throw DownloadCancelled(QStringLiteral("下载已取消"));
        try {
            _download_one(url, part_path, info, on_progress, cancel, settings);
            // The digest is checked on the part file, so final_path is only ever given a file that
            // matched.
            if (sha256_of_file(part_path) != info.sha256())
                throw DigestMismatch(digest_mismatch_message(settings));
            // An older installer with the same name is replaced.
            if (QFileInfo::exists(final_path) && !QFile::remove(final_path))
                throw RuntimeError(u"无法替换旧的安装包：" + final_path);
            if (!QFile::rename(part_path, final_path))
                throw RuntimeError(u"无法保存安装包：" + final_path);
            return final_path;
        } catch (const DownloadCancelled &) {
            QFile::remove(part_path);
            throw;
        } catch (const DigestMismatch &error) {
            qCWarning(lcDownload) << url << "gave a file with the wrong SHA-256";
            digest_failed = true;
            last_error = error.message();
        } catch (const Error &error) {
            qCInfo(lcDownload) << url << error.message();
            last_error = error.message();
        }
        // After any failure but a cancel, the part file is deleted before the next candidate.
        QFile::remove(part_path);
    }
    // A wrong file outranks a later network error: the operator must hear about it.
    throw RuntimeError(digest_failed ? digest_mismatch_message(settings) : last_error);
}

} // namespace veridane

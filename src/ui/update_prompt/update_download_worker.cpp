// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update_prompt/update_download_worker.h"

#include "core/errors.h"
#include "core/updater/installer_download.h"

namespace veridane {

// Everything is copied into members, so the worker does not depend on the caller's objects once it
// runs on its own thread.
UpdateDownloadWorker::UpdateDownloadWorker(const UpdateInfo &info, const QString &dest_dir,
                                           const UpdaterSettings &settings, CancelEventPtr cancel)
    : m_info(info), m_dest_dir(dest_dir), m_settings(settings), m_cancel(std::move(cancel))
{
}

// finished is emitted exactly once: with the path on success, with cancelled true on
// DownloadCancelled, or with an error text otherwise; progress is emitted from whichever thread
// download_installer calls the callback on.
void UpdateDownloadWorker::run()
{
    QString error;
    try {
        const QString path = download_installer(
            m_info, m_dest_dir, [this](qint64 done, qint64 total) { Q_EMIT progress(done, total); }, m_cancel.get(),
            m_settings);
        Q_EMIT finished(path, QString(), false);
        return;
    } catch (const DownloadCancelled &) {
        Q_EMIT finished(QString(), QString(), true);
        return;
    } catch (const Error &failure) {
        error = failure.message();
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    }
    // A blank or whitespace-only error is replaced, so a failure always carries text.
    Q_EMIT finished(QString(), error.trimmed().isEmpty() ? QStringLiteral("下载失败") : error, false);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs one installer download on its thread; progress may be emitted from the range threads.

#include "core/updater/cancel_event.h"
#include "core/updater/update_info.h"
#include "core/updater/updater_settings.h"

#include <QObject>

namespace veridane {

class UpdateDownloadWorker : public QObject
{
    Q_OBJECT
public:
    UpdateDownloadWorker(const UpdateInfo &info, const QString &dest_dir, const UpdaterSettings &settings,
                         CancelEventPtr cancel);

    void run();

Q_SIGNALS:
    void progress(qint64 done, qint64 total);
    // Exactly one of: a path (finished), cancelled, or an error text ("下载失败" when empty).
    void finished(const QString &path, const QString &error, bool cancelled);

private:
    UpdateInfo m_info;
    QString m_dest_dir;
    UpdaterSettings m_settings;
    CancelEventPtr m_cancel;
};

} // namespace veridane

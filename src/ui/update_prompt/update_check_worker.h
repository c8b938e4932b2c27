// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs one release check on its thread and reports the result once.

#include "core/updater/cancel_event.h"
#include "core/updater/update_info.h"
#include "core/updater/updater_settings.h"

#include <QObject>

namespace veridane {

class UpdateCheckWorker : public QObject
{
    Q_OBJECT
public:
    UpdateCheckWorker(const UpdaterSettings &settings, CancelEventPtr cancel);

    void run();

Q_SIGNALS:
    // The newer release or nothing; error is empty on success.
    void finished(const veridane::OptionalUpdateInfo &info, const QString &error);

private:
    UpdaterSettings m_settings;
    CancelEventPtr m_cancel;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update_prompt/update_check_worker.h"

#include "core/updater/release_check.h"

namespace veridane {

UpdateCheckWorker::UpdateCheckWorker(const UpdaterSettings &settings, CancelEventPtr cancel)
    : m_settings(settings), m_cancel(std::move(cancel))
{
    // Registering the optional type lets the queued finished connection carry it from the check
    // thread to the GUI thread.
    qRegisterMetaType<OptionalUpdateInfo>();
}

void UpdateCheckWorker::run()
{
    // The pair is the result and an optional error; the cancel event passed down is the one the
    // owning UpdateThread holds.
    const auto [info, error] = check_for_update_safe(m_settings, m_cancel.get());
    Q_EMIT finished(info, error.value_or(QString()));
}

} // namespace veridane

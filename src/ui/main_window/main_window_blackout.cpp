// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The black screen: the projection goes to black, text and background alike, and comes back on
// the second press. It belongs to an open projection; closing the projection ends it.
#include "ui/main_window/main_window.h"

#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/toolbar/tool_bar_widget.h"

namespace veridane {

void MainWindow::_toggle_blackout()
{
    if (!extension_window || !extension_window->isVisible()) {
        set_status_text(QStringLiteral("扩展显示未开启，无法黑屏"));
        return;
    }
    set_blackout(!m_blackout);
    set_status_text(m_blackout ? QStringLiteral("已黑屏 · 再按 B 恢复") : QStringLiteral("已恢复投影画面"));
}

void MainWindow::set_blackout(bool on)
{
    const bool visible = extension_window && extension_window->isVisible();
    // Without an open projection there is nothing to black out; the state never outlives it.
    if (on && !visible)
        return;
    m_blackout = on;
    if (extension_window)
        extension_window->set_blackout(on, visible);
    preview_host->set_blackout(on);
    toolbar->set_blackout_active(on);
}

} // namespace veridane

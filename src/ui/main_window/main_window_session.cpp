// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The projection's two channels, scripture and sermon, as far as the main window drives them.
// Sermon presentations themselves arrive with the sermon player; until then the controller is
// never active and these keep the scripture channel and the session chrome consistent.
#include "ui/main_window/main_window.h"

#include "ui/display/extension_window.h"
#include "ui/sermon/player/presentation_controller.h"
#include "ui/sermon/player/session_bar.h"
#include "ui/toolbar/tool_bar_widget.h"

namespace veridane {

bool MainWindow::sermon_session_active() const
{
    const bool editor_presenting = _sermon_editor && _sermon_editor->property("_presenting").toBool();
    return sermon_controller->active || editor_presenting;
}

void MainWindow::show_scripture_channel(bool ensure_extension)
{
    if (ensure_extension && !ensure_extension_visible())
        return;
    ++_channel_gen;
    _projection_channel = QStringLiteral("scripture");
    if (extension_window && extension_window->isVisible()) {
        extension_window->set_display_mode(QStringLiteral("scripture"), true);
        _set_extension_scroll_sync(true);
        _sync_extension_scroll();
    }
    _update_session_chrome();
}

void MainWindow::show_sermon_channel()
{
    if (!sermon_controller->active)
        return;
    ++_channel_gen;
    _projection_channel = QStringLiteral("sermon");
    if (extension_window && extension_window->isVisible()) {
        sermon_controller->resume_display();
        extension_window->set_display_mode(QStringLiteral("sermon"), true);
        _set_extension_scroll_sync(false);
    }
    _update_session_chrome();
}

void MainWindow::stop_sermon_presentation()
{
    sermon_controller->stop();
    _update_session_chrome();
}

void MainWindow::_presenter_next()
{
    if (sermon_controller->active)
        sermon_controller->advance();
}

void MainWindow::_presenter_prev()
{
    if (sermon_controller->active)
        sermon_controller->prev();
}

void MainWindow::_update_session_chrome(bool)
{
    const bool active = sermon_session_active();
    session_bar->setVisible(active);
    if (active)
        session_bar->set_channel(_projection_channel);
    _apply_shortcut_enabling();
    _update_mode_badge();
}

void MainWindow::_update_mode_badge()
{
    const bool active = sermon_session_active();
    if (!active)
        toolbar->set_mode_badge(QStringLiteral("经文"), QStringLiteral("投影显示经文"));
    else if (_projection_channel == u"sermon")
        toolbar->set_mode_badge(QStringLiteral("讲篇"), QStringLiteral("投影显示讲篇"));
    else
        toolbar->set_mode_badge(QStringLiteral("经文"), QStringLiteral("讲篇放映中，投影显示经文"));
}

} // namespace veridane

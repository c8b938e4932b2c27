// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The projection window: made here and wired to the session, placed by ProjectionScreens, its
// scripture kept at the preview's scroll position by ScrollMirror.
#include "ui/main_window/main_window.h"

#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/projection_screens.h"
#include "ui/main_window/scroll_mirror.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/sermon/session/sermon_session.h"
#include "ui/toolbar/tool_bar_widget.h"

namespace veridane {

// Builds the two helpers the projection needs and connects their signals. Both lambdas read
// `extension_window` each time they run, so the helpers always see the projection window that
// currently exists, or null, rather than one captured at build time. This must run after
// `scripture_display` and `preview_host` exist, because both are dereferenced here.
void MainWindow::_build_projection()
{
    m_scroll_mirror = std::make_unique<ScrollMirror>(*scripture_display, [this] { return extension_window.data(); });
    m_screens = std::make_unique<ProjectionScreens>(*this, *preview_host, settings, config,
                                                    [this](bool topmost) { return _make_extension_window(topmost); });
    connect(m_screens.get(), &ProjectionScreens::status_changed, this, &MainWindow::set_status_text);
    connect(m_screens.get(), &ProjectionScreens::opened, this, &MainWindow::_on_projection_opened);
    connect(m_screens.get(), &ProjectionScreens::closed, this, &MainWindow::_on_projection_closed);
    // Every scroll of the preview is forwarded with its value. Using the mirror as the context
    // object drops this connection once the mirror is destroyed.
    connect(scripture_display, &ScriptureDisplay::scroll_changed, m_scroll_mirror.get(),
            [this](int value) { m_scroll_mirror->sync(value); });
}

// Factory that ProjectionScreens calls to make a window, and the new window is stored in
// `extension_window`. The window's own requests (close, sermon next, previous, stop, black) go to
// the session or to `_close_extension`, not straight to the display. Settings and the translation
// credit are applied before returning, so the projection starts with the same footer as the
// preview.
ExtensionWindow *MainWindow::_make_extension_window(bool topmost)
{
    extension_window = new ExtensionWindow(topmost);
    // The session pointer is used as the receiver of the connections below, so `m_session` must
    // already be set whenever a projection window is made.
    SermonSession *session = m_session.get();
    connect(extension_window, &ExtensionWindow::close_requested, this, &MainWindow::_close_extension);
    connect(extension_window, &ExtensionWindow::sermon_next_requested, session, &SermonSession::next);
    connect(extension_window, &ExtensionWindow::sermon_prev_requested, session, &SermonSession::prev);
    connect(extension_window, &ExtensionWindow::sermon_stop_requested, session, &SermonSession::stop);
    connect(extension_window, &ExtensionWindow::blackout_toggle_requested, session, &SermonSession::toggle_black);
    connect(extension_window->slide_stage(), &SlideStage::anim_finished, session,
            &SermonSession::stage_animations_finished);
    connect(extension_window->slide_stage(), &SlideStage::hot_refresh_forced, session,
            &SermonSession::stage_refresh_forced);
    extension_window->apply_settings(settings);
    extension_window->scripture_display()->set_translation_credit(_translation_credit());
    return extension_window;
}

// The current passage is copied only when there are both a selection and rows to show. The
// projection's own scroll speed is set to 0, and its position is then taken from the preview
// through the mirror. The session is told last, once the scripture is already in place.
void MainWindow::_on_projection_opened()
{
    if (current_selection && !verses.isEmpty())
        extension_window->update_from_selection(*current_selection, verses);
    extension_window->set_scroll_speed(0);
    preview_host->_fit_view();
    _sync_extension_scroll();
    toolbar->set_extend_active(true);
    m_session->projection_opened();
}

void MainWindow::_on_projection_closed(bool hidden)
{
    // Only when the window was hidden do the mirror stop and the toolbar button go dark; the
    // session is told in either case.
    if (hidden) {
        m_scroll_mirror->stop();
        toolbar->set_extend_active(false);
    }
    // A presentation ends with its projection; the black screen does too.
    m_session->projection_closed();
}

// These forwarders dereference `m_screens` and `m_scroll_mirror`, so `_build_projection` must have
// run before any of them is called.
void MainWindow::_toggle_extension()
{
    m_screens->toggle();
}

bool MainWindow::_show_extension(bool allow_single_screen, std::optional<QString> preferred_name)
{
    return m_screens->show(allow_single_screen, std::move(preferred_name));
}

bool MainWindow::ensure_extension_visible(bool allow_single_screen)
{
    return m_screens->ensure_visible(allow_single_screen);
}

void MainWindow::_close_extension()
{
    m_screens->close();
}

void MainWindow::_fill_extend_screen_menu(QMenu *menu)
{
    m_screens->fill_menu(menu);
}

void MainWindow::_on_extend_screen_picked(const QString &name)
{
    m_screens->pick(name);
}

void MainWindow::_toggle_extension_topmost(bool on)
{
    m_screens->set_topmost(on);
}

void MainWindow::_set_extension_scroll_sync(bool on)
{
    m_scroll_mirror->follow(on);
}

void MainWindow::_sync_extension_scroll(std::optional<int> value)
{
    m_scroll_mirror->sync(value);
}

} // namespace veridane

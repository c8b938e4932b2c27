// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Output screens: choosing, placing and re-placing the projection window, the screen menu,
// stay-on-top, screens that disappear mid-service, and mirroring the preview's scroll position.
#include "ui/main_window/main_window.h"

#include "core/app_config.h"
#include "core/screen_rules.h"
#include "core/setting_values.h"
#include "platform/platform.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_display.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/sermon/session/sermon_session.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QActionGroup>
#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)

namespace veridane {

namespace {

bool topmost_setting(const DisplaySettings &settings)
{
    return setting_switch(settings.value(QStringLiteral("extension_topmost")), true);
}

QScreen *screen_named(const QList<QScreen *> &screens, const QString &name)
{
    for (QScreen *screen : screens) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

int position_of(const QList<QScreen *> &outputs, QScreen *screen)
{
    const qsizetype index = outputs.indexOf(screen);
    return index < 0 ? 1 : int(index) + 1;
}

QString label_of(const QList<QScreen *> &outputs, QScreen *screen)
{
    const QSize size = screen->geometry().size();
    return screen_choice_label(position_of(outputs, screen), size.width(), size.height());
}

} // namespace

QList<QScreen *> MainWindow::output_screens()
{
    QList<QScreen *> outputs = QGuiApplication::screens();
    outputs.removeAll(QGuiApplication::primaryScreen());
    return outputs;
}

void MainWindow::_remember_screen(const QString &name)
{
    const QString trimmed = name.trimmed();
    m_remembered_screen = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    settings.insert(QStringLiteral("extension_screen_name"), trimmed);
    config.save_display_settings({{QStringLiteral("extension_screen_name"), trimmed}});
}

void MainWindow::_fill_extend_screen_menu(QMenu *menu)
{
    // clear() deletes the entries but not the group that made them exclusive.
    qDeleteAll(menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    menu->clear();
    const QList<QScreen *> outputs = output_screens();
    if (outputs.isEmpty()) {
        QAction *none = menu->addAction(QStringLiteral("未检测到第二块屏幕"));
        none->setEnabled(false);
        return;
    }
    const QString current = m_remembered_screen.value_or(outputs.first()->name());
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    for (int i = 0; i < outputs.size(); ++i) {
        QScreen *screen = outputs[i];
        QAction *action = menu->addAction(
            screen_choice_label(i + 1, screen->geometry().width(), screen->geometry().height()));
        action->setCheckable(true);
        action->setData(screen->name());
        action->setToolTip(screen->name());
        group->addAction(action);
        if (screen->name() == current) {
            action->setChecked(true);
            menu->setDefaultAction(action);
        }
    }
}

void MainWindow::_on_extend_screen_picked(const QString &name)
{
    _remember_screen(name);
    const QList<QScreen *> outputs = output_screens();
    QScreen *screen = screen_named(outputs, name.trimmed());
    if (!screen) {
        set_status_text(QStringLiteral("找不到所选屏幕"));
        return;
    }
    if (extension_window && extension_window->isVisible()) {
        _place_extension_on_screen(screen, false);
        set_status_text(QStringLiteral("扩展显示: ") + label_of(outputs, screen));
        return;
    }
    _show_extension(false, screen->name());
}

void MainWindow::_toggle_extension()
{
    if (extension_window && extension_window->isVisible()) {
        _close_extension();
        return;
    }
    const QString mode = extension_open_mode(int(QGuiApplication::screens().size()));
    if (mode == u"none")
        set_status_text(QStringLiteral("未检测到第二块屏幕"));
    else if (mode == u"ask")
        toolbar->popup_extend_screen_menu();
    else
        _show_extension();
}

bool MainWindow::ensure_extension_visible(bool allow_single_screen)
{
    if (extension_window && extension_window->isVisible())
        return true;
    return _show_extension(allow_single_screen);
}

bool MainWindow::_show_extension(bool allow_single_screen, std::optional<QString> preferred_name)
{
    // The operator has decided where the projection goes now.
    m_return_screen.reset();
    const QList<QScreen *> screens = QGuiApplication::screens();
    const bool single = screens.size() < 2;
    if (single && !allow_single_screen) {
        set_status_text(QStringLiteral("未检测到第二块屏幕"));
        return false;
    }
    const bool topmost = topmost_setting(settings);
    if (!extension_window) {
        extension_window = new ExtensionWindow(topmost);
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
    } else {
        extension_window->apply_topmost(topmost);
    }

    const QList<QScreen *> outputs = output_screens();
    QStringList names;
    for (QScreen *screen : outputs)
        names.append(screen->name());
    const auto [chosen, fell_back] =
        resolve_saved_output(names, preferred_name.value_or(m_remembered_screen.value_or(QString())));
    QScreen *target = chosen ? screen_named(outputs, *chosen) : nullptr;
    if (!target && !outputs.isEmpty())
        target = outputs.first();
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (!target && !screens.isEmpty())
        target = screens.first();
    if (!target)
        return false;
    if (target != QGuiApplication::primaryScreen())
        _remember_screen(target->name());

    _place_extension_on_screen(target, single);

    QString status;
    if (single) {
        status = QStringLiteral("扩展显示(单屏): %1×%2").arg(target->geometry().width()).arg(target->geometry().height());
    } else {
        status = QStringLiteral("扩展显示: ") + label_of(outputs, target) + QStringLiteral("，预览已按副屏等比缩放");
        if (fell_back)
            status = QStringLiteral("找不到上次屏幕，已改投扩展屏 %1。").arg(position_of(outputs, target)) + status;
    }

    if (current_selection && !verses.isEmpty())
        extension_window->update_from_selection(*current_selection, verses);
    extension_window->set_scroll_speed(0);
    _fit_preview();
    _sync_extension_scroll();
    toolbar->set_extend_active(true);

    m_session->projection_opened();
    set_status_text(status);
    return true;
}

void MainWindow::_place_extension_on_screen(QScreen *target, bool single)
{
    if (!target || !extension_window)
        return;
    ExtensionWindow *window = extension_window;
    const QRect geometry = single ? target->availableGeometry() : target->geometry();
    const bool first_show = !window->isVisible();
    const bool operator_window_active = isActiveWindow();
    // A window that is not yet where it belongs must not flash on the wrong screen.
    if (first_show)
        window->setWindowOpacity(0.0);
    preview_host->set_stage_size(geometry.width(), geometry.height());
    window->scripture_display()->set_stage_size(geometry.width(), geometry.height());

    window->winId();
    if (QWindow *handle = window->windowHandle(); handle && handle->screen() != target)
        handle->setScreen(target);
    window->setGeometry(geometry);
    if (single)
        window->showMaximized();
    else
        window->showFullScreen();
    _native_place(target, single);
    _fit_preview();
    // Some window systems activate a new window regardless of what it asks for; the keyboard
    // belongs to the operator's window, so take it back for a moment after showing.
    if (operator_window_active) {
        m_keep_keyboard_until.start();
        if (!isActiveWindow())
            activateWindow();
    }

    QPointer<QScreen> target_guard(target);
    QTimer::singleShot(0, window, [this, window, target_guard, single, first_show] {
        if (first_show) {
            _reassert_geometry(target_guard, single, true);
            window->setWindowOpacity(1.0);
        } else {
            _reassert_geometry(target_guard, single, false);
        }
    });
}

void MainWindow::_reassert_geometry(QScreen *target, bool single, bool soft)
{
    ExtensionWindow *window = extension_window;
    if (!window || !window->isVisible() || !target)
        return;
    QWindow *handle = window->windowHandle();
    if (handle && handle->screen() != target)
        handle->setScreen(target);
    const QRect geometry = single ? target->availableGeometry() : target->geometry();
    window->setGeometry(geometry);
    const QPoint centre = window->frameGeometry().center();
    const bool on_target = handle && handle->screen() == target;
    if (!soft && (!on_target || !target->geometry().contains(centre))) {
        if (single)
            window->showMaximized();
        else
            window->showFullScreen();
    }
    QTimer::singleShot(0, window, [window] { window->slide_stage()->_fit_view(); });
    if (!on_target || !target->geometry().contains(centre))
        _native_place(target, single);
    if (!soft) {
        preview_host->set_stage_size(geometry.width(), geometry.height());
        window->scripture_display()->set_stage_size(geometry.width(), geometry.height());
        _fit_preview();
    }
}

void MainWindow::_native_place(QScreen *target, bool single)
{
    if (!extension_window || !target)
        return;
    const bool topmost = topmost_setting(settings);
    std::optional<platform::Rect> rect;
    const QString name = target->name();
    for (const platform::MonitorInfo &monitor : platform::enumerate_monitors()) {
        const QString device = QString::fromStdString(monitor.device_name);
        if (device == name || (!name.isEmpty() && device.contains(name)))
            rect = single ? monitor.work_area : monitor.geometry;
    }
    const auto handle = std::uintptr_t(extension_window->winId());
    const bool placed = rect ? platform::place_window(handle, *rect, topmost)
                             : platform::set_window_topmost(handle, topmost);
    if (!placed)
        qCDebug(lcMainWindow) << "native placement unavailable; Qt placement stands";
}

void MainWindow::_fit_preview()
{
    preview_host->_fit_view();
}

void MainWindow::_close_extension()
{
    m_return_screen.reset();
    bool closed = false;
    if (extension_window) {
        extension_window->slide_stage()->abort_playback();
        if (extension_window->isVisible()) {
            extension_window->hide();
            m_sync_timer.stop();
            toolbar->set_extend_active(false);
            closed = true;
        }
    }
    // A presentation ends with its projection; the black screen does too.
    m_session->projection_closed();
    // Said only when a window really went away: a stray Escape must not claim the projector closed.
    if (closed)
        set_status_text(QStringLiteral("扩展显示已关闭"));
}

void MainWindow::_toggle_extension_topmost(bool on)
{
    settings.insert(QStringLiteral("extension_topmost"), on);
    if (extension_window && extension_window->isVisible()) {
        extension_window->apply_topmost(on);
        const QList<QScreen *> outputs = output_screens();
        QScreen *target = m_remembered_screen ? screen_named(outputs, *m_remembered_screen) : nullptr;
        if (!target && !outputs.isEmpty())
            target = outputs.first();
        if (target)
            _place_extension_on_screen(target, QGuiApplication::screens().size() < 2);
        else
            extension_window->showFullScreen();
    }
    config.save_display_settings({{QStringLiteral("extension_topmost"), on}});
}

// A projector cable pulled mid-service: keep going on another output, or close the window.
// Qt reports the removal while the window is still on the departing screen.
void MainWindow::_on_screen_removed(QScreen *screen)
{
    if (!extension_window || !extension_window->isVisible())
        return;
    QWindow *handle = extension_window->windowHandle();
    if (!handle || handle->screen() != screen)
        return;
    const QString gone = screen->name();
    QTimer::singleShot(0, this, [this, gone] { _projection_screen_lost(gone); });
}

void MainWindow::_projection_screen_lost(const QString &gone)
{
    if (!extension_window || !extension_window->isVisible())
        return;
    QList<QScreen *> outputs = output_screens();
    outputs.removeIf([&gone](QScreen *output) { return output->name() == gone; });
    if (outputs.isEmpty()) {
        _close_extension();
    } else {
        QScreen *target = m_remembered_screen ? screen_named(outputs, *m_remembered_screen) : nullptr;
        if (!target)
            target = outputs.first();
        _place_extension_on_screen(target, false);
        set_status_text(QStringLiteral("找不到上次屏幕，已改投扩展屏 %1。").arg(position_of(outputs, target)));
    }
    // Set after closing: only the operator's own close forgets it.
    m_return_screen = gone;
}

// The screen the projection lost is back (a loose cable, a projector that restarted): the
// projection returns to it as the operator left it. Any decision of the operator's since then
// (closing, opening elsewhere) has cleared the wish.
void MainWindow::_output_screen_arrived(QScreen *screen)
{
    if (!screen || !m_return_screen || screen->name() != *m_return_screen
        || screen == QGuiApplication::primaryScreen())
        return;
    m_return_screen.reset();
    if (extension_window && extension_window->isVisible()) {
        _place_extension_on_screen(screen, false);
        set_status_text(QStringLiteral("扩展屏已重新连接，投影已移回"));
        return;
    }
    if (_show_extension(false, screen->name()))
        set_status_text(QStringLiteral("扩展屏已重新连接，投影已恢复"));
}

void MainWindow::_on_focus_window_changed(QWindow *focus)
{
    if (!extension_window || !focus || focus != extension_window->windowHandle())
        return;
    if (m_keep_keyboard_until.isValid() && m_keep_keyboard_until.elapsed() < 1000)
        activateWindow();
}

void MainWindow::_set_extension_scroll_sync(bool on)
{
    if (on && extension_window && extension_window->isVisible() && extension_window->display_mode() != u"sermon")
        m_sync_timer.start();
    else
        m_sync_timer.stop();
}

void MainWindow::_sync_extension_scroll(std::optional<int> value)
{
    if (m_sync_guard || !extension_window || !extension_window->isVisible()
        || extension_window->display_mode() == u"sermon")
        return;
    // While the preview auto-scrolls the 16 ms timer carries the motion.
    if (value && scripture_display->scroll_speed() > 0)
        return;
    m_sync_guard = true;
    const auto release = qScopeGuard([this] { m_sync_guard = false; });
    extension_window->sync_from_main(scripture_display);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/projection_screens.h"

#include "core/app_config.h"
#include "core/screen_rules.h"
#include "core/setting_values.h"
#include "platform/platform.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_display.h"
#include "ui/sermon/player/slide_stage.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>

// Only declared here; native_place writes to it when the platform layer cannot place the window.
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)

namespace veridane {

namespace {

// Read from the settings on every call, so a value that set_topmost has just inserted is already
// used by the show, place and native_place calls that follow it.
bool topmost_setting(const DisplaySettings &settings)
{
    return setting_switch(settings.value(QStringLiteral("extension_topmost")), true);
}

// Matches the exact name; null when no screen matches, and callers then fall back to the first
// output.
QScreen *screen_named(const QList<QScreen *> &screens, const QString &name)
{
    for (QScreen *screen : screens) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// 1-based position used in labels and status text. A screen missing from the list, such as the
// primary, counts as 1. For example, with outputs [A, B], B gives 2.
int position_of(const QList<QScreen *> &outputs, QScreen *screen)
{
    const qsizetype index = outputs.indexOf(screen);
    return index < 0 ? 1 : int(index) + 1;
}

// Labels with the full geometry, not the available area, so a single-screen placement still
// reports the screen's whole size.
QString label_of(const QList<QScreen *> &outputs, QScreen *screen)
{
    const QSize size = screen->geometry().size();
    return screen_choice_label(position_of(outputs, screen), size.width(), size.height());
}

} // namespace

// A blank or whitespace-only saved name leaves no remembered screen, so show falls through to the
// first output.
ProjectionScreens::ProjectionScreens(QWidget &operator_window, PreviewHost &preview, DisplaySettings &settings,
                                     AppConfig &config, WindowFactory make_window, QObject *parent)
    : QObject(parent), m_operator_window(operator_window), m_preview(preview), m_settings(settings), m_config(config),
      m_make_window(std::move(make_window))
{
    const QString name = settings.value(QStringLiteral("extension_screen_name")).toString().trimmed();
    if (!name.isEmpty())
        m_remembered_screen = name;
    // Removal is handled at once because on_screen_removed must look at the window while it is
    // still on the departing screen. It defers the rest itself.
    connect(qApp, &QGuiApplication::screenRemoved, this, &ProjectionScreens::on_screen_removed);
    // The QPointer guard turns a screen that vanishes before the deferred call into null, which
    // screen_arrived ignores.
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        // A new screen's geometry settles in the same turn; act once it has.
        QTimer::singleShot(0, this, [this, guard = QPointer<QScreen>(screen)] { screen_arrived(guard); });
    });
    // Feeds the short keyboard-reclaim window that place opens.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ProjectionScreens::on_focus_window_changed);
}

// With only one screen the list is empty. show then uses the primary only when single-screen use
// is allowed.
QList<QScreen *> ProjectionScreens::output_screens()
{
    QList<QScreen *> outputs = QGuiApplication::screens();
    outputs.removeAll(QGuiApplication::primaryScreen());
    return outputs;
}

bool ProjectionScreens::visible() const
{
    return m_window && m_window->isVisible();
}

// A blank name forgets the screen in memory, but the trimmed, possibly empty string is still
// written both to the live settings and to the saved configuration.
void ProjectionScreens::remember(const QString &name)
{
    const QString trimmed = name.trimmed();
    m_remembered_screen = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    m_settings.insert(QStringLiteral("extension_screen_name"), trimmed);
    m_config.save_display_settings({{QStringLiteral("extension_screen_name"), trimmed}});
}

// Rebuilt from the current screens each time, so entries for unplugged screens disappear.
void ProjectionScreens::fill_menu(QMenu *menu)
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
    // Checks the remembered screen, else the first output. If the remembered screen is not
    // connected, no entry is checked.
    const QString current = m_remembered_screen.value_or(outputs.first()->name());
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    // Numbers entries i+1, the same numbering position_of uses, so the menu and the status text
    // name a screen the same way.
    for (int i = 0; i < outputs.size(); ++i) {
        QScreen *screen = outputs[i];
        QAction *action = menu->addAction(
            screen_choice_label(i + 1, screen->geometry().width(), screen->geometry().height()));
        action->setCheckable(true);
        // The screen's name is what identifies it. The numbered label changes when screens are
        // added or removed.
        action->setData(screen->name());
        action->setToolTip(screen->name());
        group->addAction(action);
        if (screen->name() == current) {
            action->setChecked(true);
            menu->setDefaultAction(action);
        }
    }
}

void ProjectionScreens::pick(const QString &name)
{
    // Remembered before the lookup, so a name that is not connected now still becomes the
    // remembered screen.
    remember(name);
    const QList<QScreen *> outputs = output_screens();
    QScreen *screen = screen_named(outputs, name.trimmed());
    if (!screen) {
        Q_EMIT status_changed(QStringLiteral("找不到所选屏幕"));
        return;
    }
    // An already visible projection is only moved, so opened() is not emitted again.
    if (visible()) {
        place(screen, false);
        Q_EMIT status_changed(QStringLiteral("扩展显示: ") + label_of(outputs, screen));
        return;
    }
    // Passing false means a lone screen is refused here.
    show(false, screen->name());
}

void ProjectionScreens::toggle()
{
    if (visible()) {
        close();
        return;
    }
    // Branches on the open mode worked out from the screen count: a notice for none, the screen
    // menu for ask, and otherwise a direct show.
    const QString mode = extension_open_mode(int(QGuiApplication::screens().size()));
    if (mode == u"none")
        Q_EMIT status_changed(QStringLiteral("未检测到第二块屏幕"));
    else if (mode == u"ask")
        Q_EMIT screen_choice_wanted();
    else
        show();
}

bool ProjectionScreens::ensure_visible(bool allow_single_screen)
{
    // Short-circuits, so a visible projection is never re-placed here.
    return visible() || show(allow_single_screen);
}

bool ProjectionScreens::show(bool allow_single_screen, std::optional<QString> preferred_name)
{
    // The operator has decided where the projection goes now.
    m_return_screen.reset();
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Fewer than two screens means the only place left is the operator's own screen.
    const bool single = screens.size() < 2;
    if (single && !allow_single_screen) {
        Q_EMIT status_changed(QStringLiteral("未检测到第二块屏幕"));
        return false;
    }
    const bool topmost = topmost_setting(m_settings);
    // The window is made once; later shows only re-apply stay-on-top, so a changed setting takes
    // effect.
    if (!m_window)
        m_window = m_make_window(topmost);
    else
        m_window->apply_topmost(topmost);

    const QList<QScreen *> outputs = output_screens();
    QStringList names;
    for (QScreen *screen : outputs)
        names.append(screen->name());
    // The preferred name wins over the remembered one. fell_back only changes the status text.
    const auto [chosen, fell_back] =
        resolve_saved_output(names, preferred_name.value_or(m_remembered_screen.value_or(QString())));
    // Fallback chain: the resolved name, then the first output, then the primary (the
    // single-screen case), then any screen. With no screen at all, show fails.
    QScreen *target = chosen ? screen_named(outputs, *chosen) : nullptr;
    if (!target && !outputs.isEmpty())
        target = outputs.first();
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (!target && !screens.isEmpty())
        target = screens.first();
    if (!target)
        return false;
    // The primary is never remembered, so a single-screen show keeps the projector screen that was
    // remembered.
    if (target != QGuiApplication::primaryScreen())
        remember(target->name());

    place(target, single);

    QString status;
    if (single) {
        // Reports full geometry, although the window takes only the available area.
        status = QStringLiteral("扩展显示(单屏): %1×%2").arg(target->geometry().width()).arg(target->geometry().height());
    } else {
        status = QStringLiteral("扩展显示: ") + label_of(outputs, target) + QStringLiteral("，预览已按副屏等比缩放");
        if (fell_back)
            status = QStringLiteral("找不到上次屏幕，已改投扩展屏 %1。").arg(position_of(outputs, target)) + status;
    }
    Q_EMIT opened();
    Q_EMIT status_changed(status);
    return true;
}

void ProjectionScreens::place(QScreen *target, bool single)
{
    if (!target || !m_window)
        return;
    ExtensionWindow *window = m_window;
    // One screen: the available area, maximised, which keeps the taskbar. Otherwise: the whole
    // screen, full screen.
    const QRect geometry = single ? target->availableGeometry() : target->geometry();
    const bool first_show = !window->isVisible();
    // Captured before showing, because showing may take activation away.
    const bool operator_window_active = m_operator_window.isActiveWindow();
    // A window that is not yet where it belongs must not flash on the wrong screen.
    if (first_show)
        window->setWindowOpacity(0.0);
    // Preview and projection get the same stage size, so the preview scales like the projection.
    m_preview.set_stage_size(geometry.width(), geometry.height());
    window->scripture_display()->set_stage_size(geometry.width(), geometry.height());

    // Creates the native window so windowHandle() exists and setScreen applies before the first
    // show.
    window->winId();
    if (QWindow *handle = window->windowHandle(); handle && handle->screen() != target)
        handle->setScreen(target);
    window->setGeometry(geometry);
    if (single)
        window->showMaximized();
    else
        window->showFullScreen();
    // Runs after Qt's show so the platform's placement has the last word where it works.
    native_place(target, single);
    m_preview._fit_view();
    // Some window systems activate a new window regardless of what it asks for; the keyboard
    // belongs to the operator's window, so take it back for a moment after showing.
    if (operator_window_active) {
        // Opens the 1000 ms window in which on_focus_window_changed hands focus back.
        m_keep_keyboard_until.start();
        if (!m_operator_window.isActiveWindow())
            m_operator_window.activateWindow();
    }

    QPointer<QScreen> target_guard(target);
    // Deferred one turn to correct a move the window system makes after showing. A first show is
    // checked softly and only then made opaque. The window as context drops the call if the window
    // is destroyed.
    QTimer::singleShot(0, window, [this, window, target_guard, single, first_show] {
        if (first_show) {
            reassert(target_guard, single, true);
            window->setWindowOpacity(1.0);
        } else {
            reassert(target_guard, single, false);
        }
    });
}

// soft only re-applies screen, geometry and native placement. The full check also re-shows the
// window and re-sizes both stages.
void ProjectionScreens::reassert(QScreen *target, bool single, bool soft)
{
    ExtensionWindow *window = m_window;
    if (!window || !window->isVisible() || !target)
        return;
    QWindow *handle = window->windowHandle();
    if (handle && handle->screen() != target)
        handle->setScreen(target);
    const QRect geometry = single ? target->availableGeometry() : target->geometry();
    window->setGeometry(geometry);
    // A frame centre outside the target screen shows that the window system moved the window.
    const QPoint centre = window->frameGeometry().center();
    const bool on_target = handle && handle->screen() == target;
    if (!soft && (!on_target || !target->geometry().contains(centre))) {
        if (single)
            window->showMaximized();
        else
            window->showFullScreen();
    }
    // The slide stage is fitted a turn later, once the new geometry has applied.
    QTimer::singleShot(0, window, [window] { window->slide_stage()->_fit_view(); });
    if (!on_target || !target->geometry().contains(centre))
        native_place(target, single);
    if (!soft) {
        m_preview.set_stage_size(geometry.width(), geometry.height());
        window->scripture_display()->set_stage_size(geometry.width(), geometry.height());
        m_preview._fit_view();
    }
}

void ProjectionScreens::native_place(QScreen *target, bool single)
{
    if (!m_window || !target)
        return;
    const bool topmost = topmost_setting(m_settings);
    std::optional<platform::Rect> rect;
    const QString name = target->name();
    // The device name must equal or contain Qt's screen name. The last match wins, and an empty
    // name matches only an empty device name.
    for (const platform::MonitorInfo &monitor : platform::enumerate_monitors()) {
        const QString device = QString::fromStdString(monitor.device_name);
        if (device == name || (!name.isEmpty() && device.contains(name)))
            rect = single ? monitor.work_area : monitor.geometry;
    }
    const auto handle = std::uintptr_t(m_window->winId());
    // With no matching monitor, only stay-on-top is applied natively.
    const bool placed = rect ? platform::place_window(handle, *rect, topmost)
                             : platform::set_window_topmost(handle, topmost);
    if (!placed)
        qCDebug(lcMainWindow) << "native placement unavailable; Qt placement stands";
}

void ProjectionScreens::close()
{
    // The operator's close cancels any pending return to an unplugged screen.
    m_return_screen.reset();
    bool hidden = false;
    if (m_window) {
        // Playback is aborted even when the window is already hidden.
        m_window->slide_stage()->abort_playback();
        if (m_window->isVisible()) {
            m_window->hide();
            hidden = true;
        }
    }
    // Emitted even when nothing was shown, with hidden false.
    Q_EMIT closed(hidden);
    // Said only when a window really went away: a stray Escape must not claim the projector closed.
    if (hidden)
        Q_EMIT status_changed(QStringLiteral("扩展显示已关闭"));
}

void ProjectionScreens::set_topmost(bool on)
{
    // Inserted before placing so native_place reads the new value; saved to disk afterwards.
    m_settings.insert(QStringLiteral("extension_topmost"), on);
    if (visible()) {
        m_window->apply_topmost(on);
        const QList<QScreen *> outputs = output_screens();
        // Re-places on the remembered screen, else the first output. With no output, the window is
        // only made full screen where it is.
        QScreen *target = m_remembered_screen ? screen_named(outputs, *m_remembered_screen) : nullptr;
        if (!target && !outputs.isEmpty())
            target = outputs.first();
        if (target)
            place(target, QGuiApplication::screens().size() < 2);
        else
            m_window->showFullScreen();
    }
    m_config.save_display_settings({{QStringLiteral("extension_topmost"), on}});
}

// A projector cable pulled mid-service: keep going on another output, or close the window.
// Qt reports the removal while the window is still on the departing screen.
void ProjectionScreens::on_screen_removed(QScreen *screen)
{
    // Only a visible projection whose window sits on the removed screen is handled.
    if (!visible())
        return;
    QWindow *handle = m_window->windowHandle();
    if (!handle || handle->screen() != screen)
        return;
    // Only the name is kept, because the deferred handler runs after the QScreen is gone.
    const QString gone = screen->name();
    QTimer::singleShot(0, this, [this, gone] { screen_lost(gone); });
}

void ProjectionScreens::screen_lost(const QString &gone)
{
    if (!visible())
        return;
    QList<QScreen *> outputs = output_screens();
    // The lost screen is dropped by name in case it is still listed.
    outputs.removeIf([&gone](QScreen *output) { return output->name() == gone; });
    // close() clears m_return_screen, which the line below sets again.
    if (outputs.isEmpty()) {
        close();
    } else {
        // Uses place, not show, so opened() is not emitted and the pending return stays set.
        QScreen *target = m_remembered_screen ? screen_named(outputs, *m_remembered_screen) : nullptr;
        if (!target)
            target = outputs.first();
        place(target, false);
        Q_EMIT status_changed(QStringLiteral("找不到上次屏幕，已改投扩展屏 %1。").arg(position_of(outputs, target)));
    }
    // Set after closing: only the operator's own close forgets it.
    m_return_screen = gone;
}

// The screen the projection lost is back (a loose cable, a projector that restarted): the
// projection returns to it as the operator left it. Any decision of the operator's since then
// (closing, opening elsewhere) has cleared the wish.
void ProjectionScreens::screen_arrived(QScreen *screen)
{
    // Ignores a screen removed before the deferred call, no pending return, another screen's name,
    // and the primary.
    if (!screen || !m_return_screen || screen->name() != *m_return_screen
        || screen == QGuiApplication::primaryScreen())
        return;
    // Cleared first, so if show fails the projection does not try again.
    m_return_screen.reset();
    if (visible()) {
        place(screen, false);
        Q_EMIT status_changed(QStringLiteral("扩展屏已重新连接，投影已移回"));
        return;
    }
    if (show(false, screen->name()))
        Q_EMIT status_changed(QStringLiteral("扩展屏已重新连接，投影已恢复"));
}

void ProjectionScreens::on_focus_window_changed(QWindow *focus)
{
    if (!m_window || !focus || focus != m_window->windowHandle())
        return;
    // The timer is invalid until a place first starts it. After 1000 ms the projection may keep
    // focus.
    if (m_keep_keyboard_until.isValid() && m_keep_keyboard_until.elapsed() < 1000)
        m_operator_window.activateWindow();
}

} // namespace veridane

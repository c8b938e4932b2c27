// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the projection window is: choosing its output screen (the rules of screen_rules.h),
// showing it there full screen, keeping it there against window systems that move it, the screen
// menu, stay-on-top, and screens that go away or come back mid-service. Whoever owns the window
// makes it (the factory) and fills it once it is shown (opened).

#include "core/display_settings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QMenu;
class QScreen;
class QWindow;

namespace veridane {

class AppConfig;
class ExtensionWindow;
class PreviewHost;

class ProjectionScreens : public QObject
{
    Q_OBJECT
public:
    // Makes the projection window, the first time it is shown, with the stay-on-top setting.
    using WindowFactory = std::function<ExtensionWindow *(bool topmost)>;

    // operator_window keeps the keyboard while the projection comes up; the preview takes the
    // projection's stage size; the remembered screen and stay-on-top are read from and saved to
    // the settings.
    ProjectionScreens(QWidget &operator_window, PreviewHost &preview, DisplaySettings &settings, AppConfig &config,
                      WindowFactory make_window, QObject *parent = nullptr);

    // Every screen but the primary one, in Qt's order.
    static QList<QScreen *> output_screens();
    std::optional<QString> remembered_screen_name() const { return m_remembered_screen; }
    // The screen the projection was lost from (unplugged), to return to when it comes back.
    std::optional<QString> return_screen_name() const { return m_return_screen; }
    bool visible() const;

    // F12: close the shown projection, else open it (or let the operator pick among several).
    void toggle();
    // Shows the projection on the preferred screen, else the remembered one, else the first
    // output; with one screen only when allowed (maximised there). False when it cannot be.
    bool show(bool allow_single_screen = false, std::optional<QString> preferred_name = std::nullopt);
    bool ensure_visible(bool allow_single_screen = false);
    void close();
    void fill_menu(QMenu *menu);
    void pick(const QString &name);
    void set_topmost(bool on);
    // The projection's screen went away (cable pulled): move to another output or close, and
    // remember the screen so that the projection returns when it does.
    void screen_lost(const QString &gone);
    void screen_arrived(QScreen *screen);

Q_SIGNALS:
    void status_changed(const QString &text);
    // More than two screens: the operator chooses one from the screen menu.
    void screen_choice_wanted();
    // The projection was shown (again) on its screen: time to give it the picture.
    void opened();
    // The operator closed the projection; hidden is false when it was not shown anyway.
    void closed(bool hidden);

private:
    void remember(const QString &name);
    void place(QScreen *target, bool single);
    void reassert(QScreen *target, bool single, bool soft);
    void native_place(QScreen *target, bool single);
    void on_screen_removed(QScreen *screen);
    void on_focus_window_changed(QWindow *focus);

    QWidget &m_operator_window;
    PreviewHost &m_preview;
    DisplaySettings &m_settings;
    AppConfig &m_config;
    WindowFactory m_make_window;
    QPointer<ExtensionWindow> m_window;
    std::optional<QString> m_remembered_screen;
    std::optional<QString> m_return_screen; // lost by unplugging, not by the operator's choice
    QElapsedTimer m_keep_keyboard_until;    // started when the projection is shown over the operator's window
};

} // namespace veridane

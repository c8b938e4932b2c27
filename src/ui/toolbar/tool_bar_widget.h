// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's single toolbar: projection, stay-on-top, clear, black screen, headings,
// auto-scroll speed, display settings, theme, help and update check. It keeps only its speed, its
// theme and a copy of the display settings; every action goes out as a signal and the main window
// acts. When the window is too narrow for every button it folds rather than hiding anything: first
// the ten speed buttons become one speed menu, then the rarely used commands move into "更多".

#include "core/display_settings.h"
#include "ui/toolbar/display_settings_dialog.h"
#include "ui/toolbar/feature_options.h"
#include "ui/toolbar/help_shortcuts_dialog.h"

#include <QList>
// Complete, so that prepare_extend_menu's argument has a meta type (signal spies, queued calls).
#include <QMenu>
#include <QPointer>
#include <QToolBar>

class QToolButton;

#include <functional>

namespace veridane {

class ToolbarButton;

class ToolBarWidget : public QToolBar
{
    Q_OBJECT
public:
    static constexpr int MAX_SPEED = 9;

    explicit ToolBarWidget(QWidget *parent = nullptr, FeatureOptions options = {});

    // Copies the record and shows its theme, stay-on-top and headings switches, without signals.
    void load_settings(const DisplaySettings &settings);
    DisplaySettings settings() const { return m_settings; }

    // "dark" or "light"; setting it only updates the theme button.
    QString theme() const { return m_theme; }
    void set_theme(const QString &theme);

    // Clamps to 0..9, checks exactly that speed's button and emits scroll_speed_changed.
    void _set_speed(int speed);
    int current_speed() const { return m_speed; }

    // Also enables "置顶" and "黑屏", which only mean something while the projection is open.
    void set_extend_active(bool active);
    // Shows the black screen's state on its button, without a signal.
    void set_blackout_active(bool on);
    // Without a headings table the headings button is disabled and says why.
    void set_headings_available(bool available);
    // Fills the screen menu through prepare_extend_menu and shows it under the projection group.
    void popup_extend_screen_menu();
    // Opens the help modally over the main window; a second call while it is open raises it.
    void _open_help();
    // Opens the display settings modally; while it is open a second call only raises it.
    void _open_settings();
    // Where the settings dialog looks for second translations (the main window's folders).
    void set_translation_catalog(std::function<QList<TranslationEntry>()> catalog);
    // The toolbar shows no mode badge.
    void set_mode_badge(const QString &text, const QString &tip = QString());

    // The separator before which other panels insert their toolbar buttons.
    QAction *_search_anchor_action() const { return m_search_anchor_action; }
    const QList<ToolbarButton *> &speed_buttons() const { return m_speed_buttons; }
    // The speed control and the "更多" menu the narrow layouts use; hidden at full width.
    ToolbarButton *speed_menu_button() const { return m_speed_menu_button; }
    ToolbarButton *more_button() const { return m_more_button; }
    // 0: every button as designed; 1: the speed buttons folded into one menu; 2: also "更多".
    int compaction_level() const { return m_compaction; }
    // The width each level needs with the buttons the toolbar holds now (other panels' included).
    int needed_width(int level) const;
    static constexpr int MAX_COMPACTION = 2;
    QMenu *extend_menu() const { return m_extend_menu; }
    DisplaySettingsDialog *settings_dialog() const { return m_settings_dialog; }
    HelpShortcutsDialog *help_dialog() const { return m_help_dialog; }

    // Whether a switch value of the record reads as on: a true value, or a text that is "1",
    // "on", "yes" or "true" after trimming, in any letter case.
    static bool read_switch(const QVariant &value, bool fallback);

Q_SIGNALS:
    void settings_changed(const veridane::DisplaySettings &settings);
    void scroll_speed_changed(int speed);
    void extend_toggled();
    void prepare_extend_menu(QMenu *menu);
    void extend_screen_picked(const QString &name);
    void theme_changed(const QString &theme);
    void topmost_toggled(bool on);
    void clear_requested();
    void blackout_toggled();
    // "检查更新" in the toolbar or the help: the main window runs a check that is not quiet.
    void update_check_requested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void actionEvent(QActionEvent *event) override;

private:
    void _build_extend_group();
    void _build_speed_menu();
    void _build_more_menu();
    void _update_speed_menu();
    void _apply_compaction();
    void _set_compaction(int level);
    bool _visible_at(QAction *action, int level) const;
    void _build_speed_group();
    void _toggle_theme();
    void _update_theme_button();
    void _on_extend_action(QAction *action);

    FeatureOptions m_options;
    DisplaySettings m_settings;
    QString m_theme = QStringLiteral("dark");
    int m_speed = 0;
    // Set while popup_extend_screen_menu() fills the menu itself, so that the menu's own
    // about-to-show does not ask a second time.
    bool m_menu_prepared = false;

    QWidget *m_extend_wrap = nullptr;
    ToolbarButton *m_extend_button = nullptr;
    QToolButton *m_extend_arrow = nullptr;
    QMenu *m_extend_menu = nullptr;
    ToolbarButton *m_topmost_button = nullptr;
    ToolbarButton *m_clear_button = nullptr;
    ToolbarButton *m_blackout_button = nullptr;
    ToolbarButton *m_titles_button = nullptr;
    QAction *m_titles_action = nullptr;
    QAction *m_search_anchor_action = nullptr;
    QList<ToolbarButton *> m_speed_buttons;
    QAction *m_speed_group_action = nullptr;
    ToolbarButton *m_speed_menu_button = nullptr;
    QAction *m_speed_menu_action = nullptr;
    QMenu *m_speed_menu = nullptr;
    QList<QAction *> m_speed_menu_actions;
    ToolbarButton *m_more_button = nullptr;
    QAction *m_more_action = nullptr;
    QMenu *m_more_menu = nullptr;
    QList<QAction *> m_foldable_actions; // moved into "更多" at the last level
    QAction *m_spacer_action = nullptr;
    QAction *m_right_separator = nullptr;
    int m_compaction = 0;
    bool m_compacting = false; // set while the toolbar changes its own actions' visibility
    ToolbarButton *m_settings_button = nullptr;
    ToolbarButton *m_theme_button = nullptr;
    ToolbarButton *m_help_button = nullptr;
    ToolbarButton *m_update_button = nullptr;
    bool m_headings_available = true;
    QPointer<DisplaySettingsDialog> m_settings_dialog;
    std::function<QList<TranslationEntry>()> m_translation_catalog;
    QPointer<HelpShortcutsDialog> m_help_dialog;
};

} // namespace veridane

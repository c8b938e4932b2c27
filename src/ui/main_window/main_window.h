// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The operator's window and the owner of the live state: the current passage and its rows, the
// display settings, the theme and the projection window. Panels report through signals and this
// window acts. It composes: the work of each concern is done by a collaborator it owns (the
// session, the output screens, the scroll mirror, the keyboard, the second translation), and its
// operations, split by concern over main_window*.cpp, hand over to them.

#include "core/display_settings.h"
#include "core/bible_database.h"
#include "core/scripture_selection.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSplitter>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QPushButton;


namespace veridane {

class AppConfig;
class ExtensionWindow;
class NavigationPanel;
class OperatorKeys;
class PresentationController;
class PreviewHost;
class ProjectionOutput;
class ProjectionScreens;
class ScriptureDisplay;
class ScrollMirror;
class SearchWidget;
class SecondTranslation;
class SecondTranslationChoice;
class SermonEditorWindow;
class SermonSession;
class SessionBar;
class ToolBarWidget;
struct SermonDocument;
enum class KeyAction;
enum class OnAirKey;
enum class VerseStep;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(AppConfig &config, BibleDatabase &database, QWidget *parent = nullptr);
    ~MainWindow() override;

    // --- state other parts read (names as the rest of the program uses them) ---
    BibleDatabase &db;
    AppConfig &config;
    DisplaySettings settings;
    QString theme;
    std::optional<ScriptureSelection> current_selection;
    std::optional<QString> current_book;
    int current_chapter = 1;
    int current_start = 1;
    int current_end = 1;
    QList<VerseRow> verses;
    QPointer<ExtensionWindow> extension_window;
    // The session's controller (the session owns it).
    PresentationController *sermon_controller = nullptr;
    NavigationPanel *nav_panel = nullptr;
    PreviewHost *preview_host = nullptr;
    ScriptureDisplay *scripture_display = nullptr;
    ToolBarWidget *toolbar = nullptr;
    SessionBar *session_bar = nullptr;
    QLabel *status_label = nullptr;
    QSplitter *main_splitter = nullptr;
    QPointer<SearchWidget> search_widget;
    // Mounted after start-up; absent until then.
    QPointer<QWidget> scripture_search_button;
    QPointer<QPushButton> sermon_button;

    // --- passage loading (main_window.cpp) ---
    void _load_selection(const ScriptureSelection &selection, bool reset_scroll = true,
                         std::optional<double> restore_scroll_y = std::nullopt);
    // A ScriptureSelection, a four-value list or a history mapping; absent for anything else.
    static std::optional<ScriptureSelection> to_selection(const QVariant &value);
    void _update_status();
    void set_status_text(const QString &text);
    QString status_text() const;
    void _clear_display();
    void _apply_settings(const DisplaySettings &changes);
    void _on_settings_changed(const DisplaySettings &changes);
    void _on_verse_segmentation_changed(bool enabled);
    void _on_theme_changed(const QString &name);
    void _show_search();
    void _close_search();
    bool deferred_step_done() const { return m_deferred_done; }
    // The full-text search panel, made when it is first opened, and how it is closed (Escape).
    void set_scripture_search_panel(QWidget *panel, std::function<void()> close);

    // --- the second translation (main_window_translation.cpp) ---
    // The translation chosen in the settings once it is open; null for none or when it failed.
    SecondTranslation *second_translation() const;
    // The database file last opened or tried ("" for none); absent until then.
    const std::optional<QString> &second_translation_choice() const;
    // Opens the chosen translation (once; again after the choice changed) and shows it with the
    // current passage; a failure is said in the status bar and the Chinese text goes on alone.
    void _open_second_translation();
    // Opens it once the window has painted for the first time (called at construction).
    void _open_second_translation_after_first_paint();
    // The footer's naming of both texts; empty without a second translation.
    QString _translation_credit() const;
    // The chosen translation's text of each row.
    void _attach_second_texts(const ScriptureSelection &selection, QList<VerseRow> &rows);

    // --- output screens and scroll mirroring (main_window_screens.cpp) ---
    ProjectionScreens &screens() const { return *m_screens; }
    ScrollMirror &scroll_mirror() const { return *m_scroll_mirror; }
    void _toggle_extension();
    bool _show_extension(bool allow_single_screen = false, std::optional<QString> preferred_name = std::nullopt);
    bool ensure_extension_visible(bool allow_single_screen = false);
    void _close_extension();
    void _fill_extend_screen_menu(QMenu *menu);
    void _on_extend_screen_picked(const QString &name);
    void _toggle_extension_topmost(bool on);
    void _set_extension_scroll_sync(bool on);
    void _sync_extension_scroll(std::optional<int> value = std::nullopt);

    // --- keyboard (main_window_keys.cpp) ---
    OperatorKeys &keys() const { return *m_keys; }
    void _toggle_scroll_pause();
    void _step_next_verse();
    void _step_prev_verse();
    void _step_extend_start();
    void _step_shrink_start();
    bool _text_field_has_focus() const;
    // What a key that works the projection does now (the rule of on_air_keys.h), and doing it.
    KeyAction _key_action(OnAirKey key) const;
    void _press_on_air_key(OnAirKey key);
    // The projection to black (text and background) and back, with the channel cross-fade.
    void _toggle_blackout();
    void set_blackout(bool on);
    bool blackout() const;

    // --- the sermon editor overlay (main_window_sermon_editor.cpp) ---
    // The "讲篇" button; the editor itself is made when it is first opened.
    void attach_sermon_editor();
    // The editor, absent until it is first opened.
    SermonEditorWindow *sermon_editor() const;
    void _open_sermon_editor();
    void _toggle_sermon_editor();
    void _on_sermon_editor_closed();
    SermonEditorWindow *_ensure_sermon_editor();

    // --- sermon session (main_window_session.cpp) ---
    // What the audience sees: owned here, run by the session. The operations below are the
    // session's, under the names the rest of the program calls them by.
    SermonSession &sermon_session() const { return *m_session; }
    // Information boxes of the session go through here, so that tests answer them.
    std::function<void(const QString &title, const QString &text)> information_message;
    bool start_sermon_presentation(const SermonDocument &document, int index, const QString &assets_root);
    void sermon_presentation_hot_update(const SermonDocument &document, int index,
                                        std::optional<QString> assets_root = std::nullopt);
    void sermon_presentation_go_to(int index);
    bool sermon_session_active() const;
    int _channel_fade_wait() const;
    void show_scripture_channel(bool ensure_extension = true);
    void show_sermon_channel();
    void stop_sermon_presentation();
    void _presenter_next();
    void _presenter_prev();
    // The session bar, the badge and the black-screen signs follow the session.
    void _update_session_chrome();
    void _update_mode_badge();

Q_SIGNALS:
    // The theme changed; mounted panels restyle themselves.
    void theme_applied(const QString &theme);
    // The toolbar's or the help's "检查更新".
    void update_check_requested();
    // 4000 ms after the window came up: time for the quiet update check.
    void quiet_update_check_due();
    // Closing was accepted; background work must stop now (the updater's threads).
    void closing();
    // A second translation was opened, closed or failed; the full-text search offers the new one.
    void second_translation_changed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void _build_central();
    void _build_projection();
    void _build_toolbar();
    void _build_session();
    void _run_deferred_step();
    void _on_search_triggered(const ScriptureSelection &selection);
    void _on_book_selected(const QString &book, int chapter);
    void _on_range_selected(const ScriptureSelection &selection);
    void _on_history_opened(const ScriptureSelection &selection);
    void _on_scroll_speed_changed(int speed);

    ExtensionWindow *_make_extension_window(bool topmost);
    void _on_projection_opened();
    void _on_projection_closed(bool hidden);

    void _on_sermon_wanted();
    void _on_scripture_shown();
    bool _editor_visible() const;
    void _refit_session_chrome();

    void _replace_selection_keeping_text(const ScriptureSelection &selection);
    void _step_verse(VerseStep step);

    int m_last_speed = 3;
    int m_load_generation = 0;
    bool m_deferred_done = false;
    QPointer<SermonEditorWindow> m_sermon_editor;
    std::unique_ptr<SecondTranslationChoice> m_second_translation;
    // Declared in this order: the session refers to the projection output, so it goes first.
    std::unique_ptr<ProjectionOutput> m_projection_output;
    std::unique_ptr<SermonSession> m_session;
    std::unique_ptr<ScrollMirror> m_scroll_mirror;
    std::unique_ptr<ProjectionScreens> m_screens;
    std::unique_ptr<OperatorKeys> m_keys;
};

} // namespace veridane

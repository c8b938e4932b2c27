// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sermon editor: a plain widget laid over the main window's centre, with its own menu bar,
// tool bar and status bar. It owns the open SermonDocument (exactly one at a time) with its work
// folder, the slide list, the canvas, the presentation preview and the four side panels, the undo
// history and the element clipboard. It is hidden and shown, never closed: hiding keeps the
// document, its changes, its undo history and any presentation.
//
// The operations are spread by concern: construction and the theme (sermon_editor_window.cpp),
// what is shown of the document (…_view.cpp), documents (…_documents.cpp), templates and
// PowerPoint (…_files.cpp), undo and the clipboard (…_history.cpp), slides and backgrounds
// (…_slides.cpp), inserting and the format painter (…_insert.cpp), the canvas's and panels'
// notices and the keys (…_notices.cpp), presenting (…_presenting.cpp). While a presentation runs
// the editor is the sermon session's presenter view; it asks the session (through its host) to
// start, step, jump, update and stop.

#include "core/sermon/sermon_records.h"
#include "core/sermon/sermon_store.h"
#include "core/sermon/template_store.h"
#include "ui/sermon/editor/editor_dialogs.h"
#include "ui/sermon/editor/element_clipboard.h"
#include "ui/sermon/editor/undo_history.h"
#include "ui/sermon/session/presenter_view.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;

namespace veridane {

class AnimPanel;
class AppConfig;
class BackgroundPanel;
class PresentationController;
class PropertyPanel;
class SermonComboBox;
class SermonEditorHost;
class SermonSession;
class SlideCanvas;
class SlideListWidget;
class SlideStage;
class TransitionPanel;

class SermonEditorWindow : public QWidget, public PresenterView
{
    Q_OBJECT

public:
    static constexpr int THUMBNAIL_WIDTH = 336;
    static constexpr int TEMPLATE_THUMBNAIL_WIDTH = 320;
    static constexpr int THUMBNAIL_TICK_MS = 24;
    static constexpr int STYLE_SAVE_MS = 400;
    static constexpr int PROPERTY_BURST_MS = 700;
    static constexpr int WHEEL_GUARD_MS = 180;
    static constexpr int SIDE_RAIL_WIDTH = 340;
    static constexpr int ASPECT_BOX_WIDTH = 78;
    static inline const QString LOCK_HINT = QStringLiteral("放映中请先点「编辑」再操作");
    static inline const QString PICTURE_FILTER = QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.webp *.gif)");

    enum class StageLayout { Edit, Present, Split };

    // A null store means a default store (the data folder's "sermons"); the same for templates.
    explicit SermonEditorWindow(std::unique_ptr<SermonStore> store, QWidget *parent = nullptr,
                                SermonEditorHost *host = nullptr, std::unique_ptr<TemplateStore> templates = {});
    ~SermonEditorWindow() override;

    // --- what the window works with ---
    SermonStore &store() { return *m_store; }
    TemplateStore &template_store() { return *m_templates; }
    void set_host(SermonEditorHost *host) { m_host = host; }
    // The host set at creation, else the nearest ancestor that is one.
    SermonEditorHost *host() const;
    // Tests answer every box, prompt and file dialog through their own implementation.
    void set_dialogs(std::unique_ptr<EditorDialogs> dialogs);
    EditorDialogs &dialogs() { return *m_dialogs; }

    // --- document state ---
    SermonDocument doc;
    const std::optional<QString> &package_path() const { return m_package_path; }
    int slide_index() const { return m_slide_index; }
    bool is_modified() const { return m_dirty; }
    // doc.slides[slide index] with the index clamped; null without slides.
    Slide *current_slide();
    // The work folder of the open document (not created).
    QString work_folder() const;
    const ElementStyle &last_text_style() const { return m_last_text_style; }
    const UndoHistory &history() const { return m_history; }
    const ElementClipboard &clipboard() const { return m_clipboard; }

    // --- widgets (for the main window and tests) ---
    QStatusBar *statusBar() const { return m_status_bar; }
    QMenuBar *menuBar() const { return m_menu_bar; }
    QToolBar *tool_bar() const { return m_tool_bar; }
    SlideCanvas *canvas() const { return m_canvas; }
    SlideStage *preview_stage() const { return m_preview; }
    SlideListWidget *slide_list() const { return m_slide_list; }
    BackgroundPanel *background_panel() const { return m_background_panel; }
    PropertyPanel *property_panel() const { return m_property_panel; }
    AnimPanel *anim_panel() const { return m_anim_panel; }
    TransitionPanel *transition_panel() const { return m_transition_panel; }
    QTabWidget *side_tabs() const { return m_side_tabs; }
    QSplitter *canvas_split() const { return m_canvas_split; }
    QLabel *title_label() const { return m_title_label; }
    QLabel *caption_label() const { return m_caption; }
    SermonComboBox *aspect_box() const { return m_aspect_box; }
    QPushButton *insert_text_btn() const { return m_insert_text; }
    QPushButton *insert_image_btn() const { return m_insert_image; }
    QPushButton *insert_shape_btn() const { return m_insert_shape; }
    QPushButton *format_paint_btn() const { return m_format_paint; }
    QPushButton *save_btn() const { return m_save_button; }
    QPushButton *play_btn() const { return m_play; }
    QPushButton *edit_btn() const { return m_edit; }
    QPushButton *stop_btn() const { return m_stop; }
    QPushButton *back_btn() const { return m_back; }
    // The menu entry with this text (menus searched in order), or null.
    QAction *menu_action(const QString &text) const;
    QTimer *thumbnail_timer() { return &m_thumbnail_timer; }
    QTimer *style_save_timer() { return &m_style_save_timer; }
    QTimer *property_burst_timer() { return &m_burst_timer; }
    const QList<int> &thumbnail_queue() const { return m_thumbnail_queue; }

    // --- presenting state ---
    bool is_presenting() const { return m_presenting; }
    bool is_editing_canvas_open() const { return m_edit_canvas_open; }
    bool is_live_output_held() const { return m_live_held; }
    bool is_format_painter_armed() const;

    // --- documents (sermon_editor_window_documents.cpp, …_files.cpp) ---
    void new_document();
    void open_document();
    bool save();
    bool save_as();
    void rename_document();
    void save_as_template();
    void new_from_template();
    void manage_templates();
    void import_pptx();
    void export_pptx();
    // Opens a file the way "打开…" does once a file is chosen; false when it failed.
    bool open_path(const QString &path);

    // --- hiding and closing ---
    bool request_close();
    bool stash_and_hide();
    bool confirm_close_app();
    void apply_theme(const QString &theme = QStringLiteral("dark"));
    void fit_to_parent();
    void reload_last_text_style();
    // config.ini through the host; null without one.
    AppConfig *_config() const;
    QString theme() const { return m_theme; }

    // --- editing commands (…_history.cpp, …_slides.cpp, …_insert.cpp) ---
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void delete_selected();
    void select_all();
    void select_all_slides();
    void add_slide();
    void delete_slides();
    void duplicate_slides();
    void reorder_slides(const QStringList &slide_ids);
    void add_picture();
    void pick_background_image();
    void clear_background_image();
    void apply_background_to_all();
    // Starts the format painter (sticky keeps it armed after applying).
    void start_format_painter(bool sticky);
    // Ends it; an empty message shows nothing.
    void end_format_painter(const QString &message = QStringLiteral("已取消格式刷"));
    // The editing lock: false (with the hint in the status bar) while presenting without the canvas.
    bool _edit_allowed(const QString &hint = QString());
    // Shows the slide at index (clamped); sync_output asks the projection to follow while presenting.
    void show_slide(int index, bool sync_output = true);

    // --- keys and notices (…_notices.cpp) ---
    bool consume_escape();
    bool _focus_is_text_field() const;
    // One wheel step of the page (negative: the next slide).
    void _wheel_page(int step);
    // A wheel step that reached the window itself at now_ms: pages unless it follows the last
    // acted-on one within WHEEL_GUARD_MS. Returns whether it paged.
    bool _page_by_wheel(int step, qint64 now_ms);

    // --- presenting (…_presenting.cpp) ---
    void start_presentation();
    void stop_presentation();
    // The session's presenter view.
    void presentation_started() override;
    void presentation_stopped(bool reshow) override;
    void scripture_on_air() override;
    void sermon_back_on_air() override;
    void mirror_slide(const SermonDocument &document, int index, const QString &assets_root, int cursor,
                      bool reveal) override;
    void mirror_steps(const QList<AnimStep> &steps, int cursor) override;
    void mirror_reveal() override;
    void black_on_air(bool on) override;
    void follow_session() override { sync_from_controller(); }
    void flush_pending_edits() override;
    bool presenter_visible() const override { return isVisible(); }
    // Follows the presentation's slide and step (rebuild: the canvas shows the slide too).
    void sync_from_controller(bool rebuild_canvas = false);
    void _present_next();
    void _present_prev();
    // "编辑" / "预览".
    void toggle_present_edit();
    void show_scripture_from_menu();
    // Edits made while presenting that have not reached the projection yet.
    bool live_output_pending() const { return m_output_stale; }

Q_SIGNALS:
    // The overlay hid itself.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // construction and display (sermon_editor_window.cpp)
    void _build_tool_bar();
    void _build_body();
    void _build_menus();
    void _connect_parts();
    QString _parent_theme() const;
    void _apply_fixed_sizes();
    void _status(const QString &text, int ms);
    void _set_modified(bool modified);
    void _refresh_title_line();
    void _refresh_caption();
    void _refresh_current_thumbnail();
    void _schedule_current_thumbnail();
    void _refresh_all_thumbnails();
    void _thumbnail_tick();
    void _commit_geometry();
    void _commit_geometry_keeping_state();
    void _forget_slide_views();
    bool _slide_list_has_focus() const;
    void _hide_overlay();

    // documents (…_documents.cpp)
    void _load_document(SermonDocument document, bool mark_clean, const std::optional<QString> &package = std::nullopt);
    bool _confirm_discard();
    bool _write_package(const QString &path);
    void _on_aspect_chosen(int row);
    bool _refuse_while_presenting(const QString &title, const QString &text);

    // history (…_history.cpp)
    void _record_snapshot(bool document = false);
    EditorSnapshot _snapshot_now(bool document) const;
    EditorSnapshot _counterpart(const EditorSnapshot &snapshot) const;
    void _restore_snapshot(EditorSnapshot snapshot);
    void _remove_selected_with_snapshot();
    QList<int> _chosen_slide_rows() const;

    // inserting (…_insert.cpp)
    void _on_insert_toggled(const QString &kind, bool checked);
    void _uncheck_insert_buttons();
    void _on_rect_drawn(const QString &kind, double x, double y, double w, double h);
    void _begin_editing_new_text(const QString &element_id);
    std::optional<QString> _import_picture(const QString &title);
    void _on_format_paint_clicked(bool checked);
    void _on_format_paint_target(Element *element, bool cancel);
    void _set_format_button_checked(bool checked);
    void _remember_text_style(const ElementStyle &style);
    void _save_last_text_style();

    // notices (…_notices.cpp)
    void _on_canvas_selection_changed();
    void _on_slide_modified();
    void _on_canvas_status(const QString &text);
    void _on_edit_started();
    void _on_edit_finished();
    void _on_history_checkpoint();
    void _on_slide_selected(int row);
    void _on_background_changed();
    void _on_property_before_change();
    void _on_element_changed(const QList<Element *> &elements);
    void _on_layer_reorder(const QString &action);
    void _on_align_requested(const QString &mode);
    void _on_distribute_requested(const QString &axis);
    void _on_anim_before_change();
    void _on_anim_changed();
    void _on_transition_changed();
    void _prune_orphan_steps();
    void _record_snapshot_for_panel();

    // presenting (…_presenting.cpp)
    void _apply_stage_layout(StageLayout layout);
    void _open_editing_canvas(const QString &caption = QString());
    void _leave_preview();
    bool _canvas_wanted() const;
    bool _live_deferred() const;
    // True when the edit went out (and the preview shows it).
    bool _push_live_update();
    void _confirm_live_output();
    void _sync_live_preview();
    void _refresh_audience_preview(std::optional<int> index = std::nullopt, std::optional<int> cursor = std::nullopt);
    void _set_data_controls_enabled(bool on);
    void _present_step(bool forward);
    void _enter_present_preview();
    void _update_present_edit_btn();
    // The caption while presenting: this one, or that the audience sees scripture now.
    void _present_caption(const QString &caption);
    SermonSession *_session() const;
    PresentationController *_controller() const;
    // Where the slide on air stands in the editor's document (the editor's slide when it is gone).
    int _on_air_index() const;
    // An edit while presenting: it goes out once nothing defers it.
    void _note_live_edit();
    bool _typing_in_progress() const;
    void _show_overlay();

    // The stores first: the document's work folder must be known while the widgets are built.
    std::unique_ptr<SermonStore> m_store;
    std::unique_ptr<TemplateStore> m_templates;
    std::unique_ptr<EditorDialogs> m_dialogs;
    SermonEditorHost *m_host = nullptr;
    QString m_theme = QStringLiteral("dark");

    std::optional<QString> m_package_path;
    int m_slide_index = 0;
    bool m_dirty = false;
    ElementStyle m_last_text_style;

    UndoHistory m_history;
    bool m_restoring = false;
    // A side panel is about to write into the records: its controls must not be reloaded.
    bool m_panel_writing = false;
    // The canvas settles a slide just shown; its notice is no change of the document.
    bool m_settling = false;
    // Inside a command that finishes its change itself (marks, thumbnail, live output): the
    // canvas's notice of the change it makes must not do that work a second time.
    int m_command_depth = 0;
    ElementClipboard m_clipboard;
    // Property edits within PROPERTY_BURST_MS of a recorded one share its snapshot.
    QTimer m_burst_timer;

    // format painter
    std::optional<ElementStyle> m_sampled_style;
    bool m_painter_sticky = false;
    bool m_painter_picking = false;

    QTimer m_thumbnail_timer;
    QList<int> m_thumbnail_queue;
    bool m_current_thumbnail_pending = false;
    QTimer m_style_save_timer;
    QElapsedTimer m_clock;
    std::optional<qint64> m_last_wheel_ms;

    // presenting
    bool m_presenting = false;
    bool m_edit_canvas_open = false;
    bool m_syncing_from_controller = false;
    bool m_live_held = false;
    bool m_suppress_reshow = false;
    // An edit made while presenting has not been handed to the session yet.
    bool m_output_stale = false;
    // The presentation goes on while the audience sees scripture.
    bool m_scripture_on_air = false;
    bool m_live_push_scheduled = false;

    // widgets, owned by their parents
    QMenuBar *m_menu_bar = nullptr;
    QToolBar *m_tool_bar = nullptr;
    QStatusBar *m_status_bar = nullptr;
    QLabel *m_title_label = nullptr;
    SermonComboBox *m_aspect_box = nullptr;
    QPushButton *m_insert_text = nullptr;
    QPushButton *m_insert_image = nullptr;
    QPushButton *m_insert_shape = nullptr;
    QPushButton *m_format_paint = nullptr;
    QPushButton *m_save_button = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_back = nullptr;
    SlideListWidget *m_slide_list = nullptr;
    QLabel *m_caption = nullptr;
    QSplitter *m_canvas_split = nullptr;
    SlideCanvas *m_canvas = nullptr;
    SlideStage *m_preview = nullptr;
    QTabWidget *m_side_tabs = nullptr;
    BackgroundPanel *m_background_panel = nullptr;
    PropertyPanel *m_property_panel = nullptr;
    AnimPanel *m_anim_panel = nullptr;
    TransitionPanel *m_transition_panel = nullptr;
    QList<QMenu *> m_menus;
};

} // namespace veridane

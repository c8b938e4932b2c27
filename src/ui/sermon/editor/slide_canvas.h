// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editing surface of the sermon editor: a graphics view onto one slide of the open document,
// at the document's logical canvas size (scene units are canvas pixels, so an element's x, y, w, h
// are scene coordinates). It writes geometry and edited text straight back into the slide's
// Element records and announces every change; the window that owns document and slide hangs undo,
// dirty marks, thumbnails and live output on those signals. It also renders thumbnails, of its
// own slide and, through a throw-away scene, of any slide.

#include "core/sermon/sermon_records.h"

#include <QColor>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QGraphicsPixmapItem;
class QStyle;
class QGraphicsRectItem;

namespace veridane {

class ResizeHandle;
class TextElementItem;

class SlideCanvas : public QGraphicsView
{
    Q_OBJECT
public:
    static inline const QColor DEFAULT_STAGE_MATTE{0x12, 0x16, 0x1E};
    // Stage matte shown around the slide, in scene units.
    static constexpr double VIEW_MARGIN = 24.0;
    static constexpr double DRAW_RUBBER_Z = 100000.0;
    static constexpr int WHEEL_GUARD_MS = 180;
    // Below this drag size a drawn box is a click, and gets the default box of its kind.
    static constexpr double DRAW_CLICK_WIDTH = 20.0;
    static constexpr double DRAW_CLICK_HEIGHT = 16.0;
    static constexpr double DRAWN_MIN_WIDTH = 40.0;
    static constexpr double DRAWN_MIN_HEIGHT = 24.0;
    // Write-back ignores differences up to this many units.
    static constexpr double COMMIT_TOLERANCE = 0.5;

    // What the canvas asks of the window that owns it. Each hook may stay empty: without
    // wheel_page the wheel does what a graphics view does; without remove_selected the Delete and
    // Backspace keys call remove_selected() directly.
    struct OwnerHooks
    {
        // Page by a wheel step (negative = towards the next slide).
        std::function<void(int step)> wheel_page;
        // Focus is in a line edit, text edit, spin box or a text box being edited.
        std::function<bool()> focus_is_text_field;
        // The window's removal for Delete/Backspace: records an undo snapshot, then calls
        // remove_selected().
        std::function<void()> remove_selected;
    };

    explicit SlideCanvas(QWidget *parent = nullptr);
    ~SlideCanvas() override;

    void set_owner_hooks(OwnerHooks hooks) { m_hooks = std::move(hooks); }

    // --- scene ---
    // The sermon's work folder (or its "assets" folder) against which picture paths resolve.
    void set_assets_root(const std::optional<QString> &root) { m_assets_root = root; }
    const std::optional<QString> &assets_root() const { return m_assets_root; }
    // Shows the slide, which must be one of the document's slides; both stay owned by the caller
    // and are looked up again on every use, so the window may append or replace slides freely.
    // A null slide clears the canvas.
    void load_slide(SermonDocument *document, Slide *slide);
    // The slide on the canvas (found by id in the document), or null.
    Slide *current_slide() const;
    SermonDocument *document() const { return m_document; }
    void clear_canvas();
    // A valid colour (text or colour) becomes the matte around the slide; anything else is ignored.
    void set_stage_matte(const QColor &color);
    void set_stage_matte(const QString &color);
    QColor stage_matte() const { return m_stage_matte; }
    QSize logical_size() const { return {m_logical_width, m_logical_height}; }
    // Item positions, sizes and edited text into the records; slide_modified when anything changed.
    void commit_geometry();
    void refresh_background();
    void update_selected_from_element(Element *element);
    void update_elements_from_model(const QList<Element *> &elements);
    // The canvas's own slide as it stands (without selection marks); size × 9/16 of "#333333"
    // when no slide is loaded.
    QPixmap render_thumbnail(int size = 160);
    // Any slide of any document, off-screen, pictures resolved against this canvas's assets root.
    QPixmap render_slide_thumbnail(const SermonDocument &document, const Slide &slide, int size = 168) const;

    // --- items ---
    QGraphicsItem *element_item(const QString &element_id) const { return m_items.value(element_id); }
    TextElementItem *text_item(const QString &element_id) const;
    // Element ids with items, in the order the items were made.
    const QStringList &item_ids() const { return m_item_order; }
    QGraphicsRectItem *background_item() const { return m_background; }
    QGraphicsPixmapItem *background_picture_item() const { return m_background_picture; }
    const QList<ResizeHandle *> &handles() const { return m_handles; }
    // The record shown by an item, or null.
    Element *element_of(const QGraphicsItem *item) const;
    Element *element_by_id(const QString &element_id) const;

    // --- selection ---
    Element *selected_element() const;
    // Each selected element once, in the order it was selected.
    QList<Element *> selected_elements() const;
    QStringList selected_ids() const;
    void select_all();
    // Selects exactly these elements (those that have items); one selection notice.
    void select_ids(const QStringList &ids);
    // The element id Shift-clicks extend from.
    const std::optional<QString> &selection_anchor() const { return m_anchor; }
    // The box of the one selected element (x, y, at least 20 × 16), or nothing.
    std::optional<QRectF> selection_box() const;

    // --- editing ---
    bool nudge_selected(double dx, double dy);
    void align_selected(const QString &mode, const QString &relative = QStringLiteral("slide"));
    void distribute_selected(const QString &axis);
    void begin_draw(const QString &kind);
    void cancel_draw();
    bool is_drawing() const { return m_draw_kind.has_value(); }
    std::optional<QString> draw_kind() const { return m_draw_kind; }
    void set_format_paint(bool on);
    bool is_format_painting() const { return m_format_painting; }
    // Adds the element on top of the slide and selects it alone; returns its record in the slide.
    Element *add_element(const Element &element);
    void reorder_selected(const QString &action);
    void remove_selected();

    // --- in-place text editing ---
    // Starts editing the text element (a newly drawn box): emits edit_started, so the window's
    // handler records the snapshot and holds live output as for a double-click.
    bool begin_text_editing(const QString &element_id);
    // Ends editing, which commits the text and emits edit_finished.
    void end_text_editing();
    TextElementItem *editing_text_item() const;
    bool is_editing_text() const { return editing_text_item() != nullptr; }

    // --- used by the items and handles of this canvas ---
    bool is_syncing() const { return m_syncing; }
    void _place_handles();
    void _on_handle_pressed();
    // One step of a handle drag: the selected element takes the box.
    void _resize_selected_to(const QRectF &box);
    void _on_handle_released();
    void _on_text_edit_begin();
    void _on_text_edit_end();
    void _fit_view();
    // One wheel step at a time in milliseconds: pages unless it follows the last acted-on step
    // within WHEEL_GUARD_MS. Returns whether it paged.
    bool _wheel_step(int step, qint64 now_ms);

Q_SIGNALS:
    // The element of the first selected item, or null.
    void selection_changed(veridane::Element *element);
    void slide_modified();
    void status_message(const QString &text);
    void rect_drawn(const QString &kind, double x, double y, double w, double h);
    // A click while the format painter is armed: the text element clicked, or null when the click
    // hit no text element; cancel is true (and element null) for a right click or Esc.
    void format_paint_target(veridane::Element *element, bool cancel);
    void edit_finished();
    void edit_started();
    void history_checkpoint();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    // scene building (slide_canvas.cpp)
    void _rebuild();
    void _forget_scene();
    QGraphicsItem *_create_item(const Element &element);
    void _apply_background();
    void _ensure_handles();
    void _reapply(const Element &element);
    void _emit_selection();

    // selection (slide_canvas_selection.cpp)
    void _on_scene_selection_changed();
    QStringList _layer_order() const;
    void _set_selected_ids(const QStringList &ids, bool keep_existing);
    QGraphicsItem *_element_item_at(QPointF view_pos) const;

    // pointer (slide_canvas_pointer.cpp)
    bool _press_on_visible_handle(QPointF view_pos) const;
    void _press_element(QMouseEvent *event, QGraphicsItem *hit);
    void _start_draw_rubber(QPointF scene_pos);
    void _finish_draw(QPointF scene_pos);
    void _pass_without_modifiers(QMouseEvent *event);

    // arranging (slide_canvas_arrange.cpp)
    void _move_items_to_records(const QList<Element *> &elements);

    OwnerHooks m_hooks;
    SermonDocument *m_document = nullptr;
    QString m_slide_id;
    mutable int m_slide_index_hint = -1;
    std::optional<QString> m_assets_root;
    QGraphicsScene *m_scene = nullptr;
    QGraphicsRectItem *m_background = nullptr;
    QGraphicsPixmapItem *m_background_picture = nullptr;
    QHash<QString, QGraphicsItem *> m_items;
    QStringList m_item_order;
    QList<ResizeHandle *> m_handles;
    bool m_syncing = false;
    int m_logical_width = 1920;
    int m_logical_height = 1080;
    QColor m_stage_matte = DEFAULT_STAGE_MATTE;

    // selection order: ids in the order they were selected
    QStringList m_selection_order;
    std::optional<QString> m_anchor;
    std::optional<QStringList> m_rubber_keep_ids;
    // The press decided the selection itself (Ctrl/Shift); its release must not change it.
    bool m_press_set_selection = false;

    std::optional<QString> m_draw_kind;
    std::optional<QPointF> m_draw_origin;
    QGraphicsRectItem *m_draw_rubber = nullptr;
    bool m_format_painting = false;

    QStyle *m_band_style = nullptr; // owned as a child; only the rubber band differs
    QElapsedTimer m_clock;
    qint64 m_wheel_guard_ms = 0;
    bool m_wheel_acted = false;
};

// The run of the layer order from the anchor to the target, both included (Shift-click). The
// target alone when the anchor is empty or not in the order; nothing for an empty target.
QStringList selection_range_ids(const QStringList &order, const std::optional<QString> &anchor, const QString &target);

// A thumbnail of any slide, built in a throw-away scene with the canvas's item classes: size
// pixels wide, as high as the document's aspect gives (168 → 94 for "16:9").
QPixmap render_slide_thumbnail(const SermonDocument &document, const Slide &slide, int size = 168,
                               const std::optional<QString> &assets_root = std::nullopt);

} // namespace veridane

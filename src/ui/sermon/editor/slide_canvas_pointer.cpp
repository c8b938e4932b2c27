// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer, keys and wheel on the slide canvas: selecting (Ctrl toggles, Shift spans in layer
// order, rubber band), dragging, drawing a new box, the format painter's clicks, nudging.

#include "ui/sermon/editor/slide_canvas.h"

#include "ui/sermon/editor/element_item_mixin.h"
#include "ui/sermon/editor/resize_handle.h"
#include "ui/sermon/editor/text_element_item.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPen>
#include <QScopedValueRollback>
#include <QWheelEvent>

#include <algorithm>

namespace veridane {

namespace {

// Look of the box shown while a new element is being drawn. An alpha of 40 out of 255 keeps the
// slide visible under the fill.
const QColor DRAW_RUBBER_COLOR{0x4F, 0xC3, 0xF7};
constexpr double DRAW_RUBBER_PEN_WIDTH = 6.0;
constexpr int DRAW_RUBBER_FILL_ALPHA = 40;

// Size used when a click or a tiny drag draws: 400×80 for text and 320×160 for a shape.
QSizeF default_drawn_box(const QString &kind)
{
    return kind == u"text" ? QSizeF(400, 80) : QSizeF(320, 160);
}

// Copy of a mouse event with the same positions, buttons and device but no modifiers, so the base
// view treats it as a plain click.
QMouseEvent without_modifiers(const QMouseEvent *event)
{
    return QMouseEvent(event->type(), event->position(), event->scenePosition(), event->globalPosition(),
                       event->button(), event->buttons(), Qt::NoModifier, event->pointingDevice());
}

} // namespace

// --- modes --------------------------------------------------------------------------------

void SlideCanvas::begin_draw(const QString &kind)
{
    // Only "text" and "shape" arm drawing; any other kind leaves the current mode untouched.
    // Arming turns off the format painter and any earlier draw. It also switches off rubber-band
    // selection, so a left drag draws instead of selecting.
    if (kind != u"text" && kind != u"shape")
        return;
    cancel_draw();
    m_format_painting = false;
    m_draw_kind = kind;
    setDragMode(QGraphicsView::NoDrag);
    viewport()->setCursor(Qt::CrossCursor);
    Q_EMIT status_message(kind == u"text" ? QStringLiteral("拖出文本框，打完字后点空白或 Esc 确认")
                                          : QStringLiteral("拖拽画出形状，Esc 取消"));
}

// Removes the rubber box, clears the kind and origin, and restores rubber-band selection. It can
// be called when nothing is being drawn, since deleting a null pointer does nothing. The cross
// cursor stays while the painter is armed.
void SlideCanvas::cancel_draw()
{
    delete m_draw_rubber;
    m_draw_rubber = nullptr;
    m_draw_kind.reset();
    m_draw_origin.reset();
    setDragMode(QGraphicsView::RubberBandDrag);
    if (!m_format_painting)
        viewport()->unsetCursor();
}

// The painter and drawing shut each other out: turning the painter on cancels any draw.
void SlideCanvas::set_format_paint(bool on)
{
    if (on) {
        cancel_draw();
        m_format_painting = true;
        viewport()->setCursor(Qt::CrossCursor);
    } else {
        m_format_painting = false;
        viewport()->unsetCursor();
    }
}

// --- pointer ------------------------------------------------------------------------------

QGraphicsItem *SlideCanvas::_element_item_at(QPointF view_pos) const
{
    // items() lists the topmost item first, so the first item with an element id is the topmost
    // element. Items without an id are skipped.
    for (QGraphicsItem *item : items(view_pos.toPoint())) {
        if (!ElementItemMixin::id_of(item).isEmpty())
            return item;
    }
    return nullptr;
}

bool SlideCanvas::_press_on_visible_handle(QPointF view_pos) const
{
    // Only the topmost item counts, and a hidden handle does not count.
    const QList<QGraphicsItem *> under = items(view_pos.toPoint());
    return !under.isEmpty() && under.front()->type() == ResizeHandle::Type && under.front()->isVisible();
}

// Sends the plain copy to the base release handler for a release and to the base press handler
// otherwise, which includes a double click. The acceptance is then copied back so the caller sees
// the base view's answer.
void SlideCanvas::_pass_without_modifiers(QMouseEvent *event)
{
    QMouseEvent plain = without_modifiers(event);
    if (event->type() == QEvent::MouseButtonRelease)
        QGraphicsView::mouseReleaseEvent(&plain);
    else
        QGraphicsView::mousePressEvent(&plain);
    event->setAccepted(plain.isAccepted());
}

// Checks run in this order: painter, drawing, buttons other than left, handles, empty space,
// element. The flag is cleared on every press so that a stale value cannot steer the next release.
void SlideCanvas::mousePressEvent(QMouseEvent *event)
{
    m_press_set_selection = false;
    const Qt::MouseButton button = event->button();
    if (m_format_painting && (button == Qt::LeftButton || button == Qt::RightButton)) {
        event->accept();
        // A right click reports a null target with true, just as Escape does.
        if (button == Qt::RightButton) {
            Q_EMIT format_paint_target(nullptr, true);
            return;
        }
        // The topmost thing under the pointer, editing marks aside: a shape over a text box
        // hides it from the painter as it hides it from the eye.
        Element *target = nullptr;
        // The loop stops at the first item that is neither a handle nor the rubber box. The target
        // stays null when that item is not a text element.
        for (QGraphicsItem *item : items(event->position().toPoint())) {
            if (item->type() == ResizeHandle::Type || item == m_draw_rubber)
                continue;
            Element *element = element_of(item);
            if (element && element->type == u"text")
                target = element;
            break;
        }
        Q_EMIT format_paint_target(target, false);
        return;
    }
    // A left press starts the rubber box only when there is a slide. A left press without a slide,
    // or a middle click, falls through to the handling below.
    if (m_draw_kind) {
        if (button == Qt::LeftButton && current_slide()) {
            event->accept();
            _start_draw_rubber(mapToScene(event->position().toPoint()));
            return;
        }
        if (button == Qt::RightButton) {
            event->accept();
            cancel_draw();
            Q_EMIT status_message(QStringLiteral("已取消画框"));
            return;
        }
    }
    if (button != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    // A handle does its own undo checkpoint and resize.
    if (_press_on_visible_handle(event->position())) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    QGraphicsItem *hit = _element_item_at(event->position());
    // An empty-space press lets the base view start a rubber band. With Ctrl held, the current
    // selection is remembered so the release can select again any of it the band left out.
    if (!hit) {
        if (event->modifiers() & Qt::ControlModifier)
            m_rubber_keep_ids = m_selection_order;
        QGraphicsView::mousePressEvent(event);
        return;
    }
    _press_element(event, hit);
}

void SlideCanvas::_press_element(QMouseEvent *event, QGraphicsItem *hit)
{
    const QString id = ElementItemMixin::id_of(hit);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // A plain press sets the Shift anchor and an undo point, and the base view picks the selection
    // and starts any drag.
    if (!ctrl && !shift) {
        m_anchor = id;
        Q_EMIT history_checkpoint();
        // Selects the hit alone, unless it is part of the selection, which then drags as a whole.
        QGraphicsView::mousePressEvent(event);
        return;
    }
    if (shift) {
        // The anchor counts only while its item still exists. Example: in layer order a, b, c, d
        // with anchor b, Shift-clicking d selects b, c and d; with Ctrl also held, these are added
        // to the kept selection.
        const bool anchored = m_anchor && m_items.contains(*m_anchor);
        if (!anchored) {
            m_anchor = id;
            _set_selected_ids({id}, ctrl);
        } else {
            // The anchor stays, so successive Shift-clicks re-span from it.
            _set_selected_ids(selection_range_ids(_layer_order(), m_anchor, id), ctrl);
        }
    } else {
        // Ctrl toggles the hit, and the anchor moves only when the hit becomes selected.
        const bool select = !hit->isSelected();
        {
            QScopedValueRollback<bool> syncing(m_syncing, true);
            hit->setSelected(select);
        }
        if (select)
            m_anchor = id;
        _place_handles();
        _emit_selection();
    }
    // A Ctrl press that unselected the hit ends here, so nothing is dragged.
    if (!hit->isSelected()) {
        event->accept();
        return;
    }
    // When the hit is selected, the press goes on as a drag. An undo point is taken and the
    // release is flagged, and the press is passed on without modifiers so the base view drags
    // without reapplying Ctrl or Shift to the selection.
    Q_EMIT history_checkpoint();
    m_press_set_selection = true;
    _pass_without_modifiers(event);
}

void SlideCanvas::_start_draw_rubber(QPointF scene_pos)
{
    // Replaces any earlier rubber box with one of zero size at the press point.
    delete m_draw_rubber;
    m_draw_origin = scene_pos;
    m_draw_rubber = new QGraphicsRectItem(QRectF(scene_pos, QSizeF(0, 0)));
    QPen pen(DRAW_RUBBER_COLOR, DRAW_RUBBER_PEN_WIDTH, Qt::DashLine);
    m_draw_rubber->setPen(pen);
    QColor fill = DRAW_RUBBER_COLOR;
    fill.setAlpha(DRAW_RUBBER_FILL_ALPHA);
    m_draw_rubber->setBrush(fill);
    m_draw_rubber->setZValue(DRAW_RUBBER_Z);
    m_scene->addItem(m_draw_rubber);
}

void SlideCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // The painter swallows moves so that nothing is dragged while it is armed.
    if (m_format_painting) {
        event->accept();
        return;
    }
    if (m_draw_kind && m_draw_origin) {
        event->accept();
        if (m_draw_rubber)
            m_draw_rubber->setRect(QRectF(*m_draw_origin, mapToScene(event->position().toPoint())).normalized());
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
    // Handles follow an item while it is being dragged, but only when they are showing.
    if (!m_handles.isEmpty() && m_handles.front()->isVisible())
        _place_handles();
}

// The kind is copied before cancel_draw clears it. Example: a click for text at (500, 300) gives
// the box (300, 260, 400, 80). The result is clamped to DRAWN_MIN_WIDTH and DRAWN_MIN_HEIGHT and
// only reported through rect_drawn; no element is made here.
void SlideCanvas::_finish_draw(QPointF scene_pos)
{
    QRectF box = QRectF(*m_draw_origin, scene_pos).normalized();
    const QString kind = *m_draw_kind;
    cancel_draw();
    if (box.width() < DRAW_CLICK_WIDTH || box.height() < DRAW_CLICK_HEIGHT) {
        // A click, or a drag too small to mean a size: a box of the usual size at the pointer.
        const QSizeF size = default_drawn_box(kind);
        box = QRectF(scene_pos - QPointF(size.width() / 2, size.height() / 2), size);
    }
    Q_EMIT rect_drawn(kind, box.x(), box.y(), std::max(DRAWN_MIN_WIDTH, box.width()),
                      std::max(DRAWN_MIN_HEIGHT, box.height()));
}

void SlideCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_format_painting) {
        event->accept();
        return;
    }
    if (m_draw_kind && m_draw_origin && event->button() == Qt::LeftButton) {
        event->accept();
        _finish_draw(mapToScene(event->position().toPoint()));
        return;
    }
    if (m_press_set_selection) {
        // A Ctrl or Shift press already chose the selection; Qt's release would choose again
        // (a click without a drag keeps only the clicked item, Ctrl toggles it once more).
        m_press_set_selection = false;
        // The order is copied first, because the base release and clearSelection rewrite
        // m_selection_order through the selection handler even while syncing. It is put back after
        // the items are selected again.
        const QStringList chosen = m_selection_order;
        {
            QScopedValueRollback<bool> syncing(m_syncing, true);
            _pass_without_modifiers(event);
            m_scene->clearSelection();
            for (const QString &id : chosen) {
                if (QGraphicsItem *item = m_items.value(id))
                    item->setSelected(true);
            }
        }
        m_selection_order = chosen;
        _place_handles();
    } else {
        QGraphicsView::mouseReleaseEvent(event);
    }
    // After a Ctrl rubber band, earlier selected items the band left unselected are added back
    // after the band's picks.
    if (m_rubber_keep_ids) {
        const QStringList keep = *m_rubber_keep_ids;
        m_rubber_keep_ids.reset();
        QStringList missing;
        for (const QString &id : keep) {
            const QGraphicsItem *item = m_items.value(id);
            if (item && !item->isSelected())
                missing.append(id);
        }
        if (!missing.isEmpty())
            _set_selected_ids(missing, true);
    }
    // Runs after every release, so a finished drag lands in the records.
    commit_geometry();
}

void SlideCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // While the painter or drawing is armed a quick second click is another click, never the
    // start of text editing.
    if (m_format_painting || m_draw_kind) {
        mousePressEvent(event);
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

// --- keys and wheel -----------------------------------------------------------------------

void SlideCanvas::keyPressEvent(QKeyEvent *event)
{
    // Escape ends the painter and then drawing. Delete and Backspace remove the selection unless
    // text is being edited, through the hook when one is set. An arrow nudges by 1, or 10 with
    // Shift, and goes on to the base view when nothing moved.
    const int key = event->key();
    if (key == Qt::Key_Escape && m_format_painting) {
        event->accept();
        Q_EMIT format_paint_target(nullptr, true);
        return;
    }
    if (key == Qt::Key_Escape && m_draw_kind) {
        event->accept();
        cancel_draw();
        Q_EMIT status_message(QStringLiteral("已取消画框"));
        return;
    }
    const bool editing = is_editing_text();
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && !editing) {
        event->accept();
        if (m_hooks.remove_selected)
            m_hooks.remove_selected();
        else
            remove_selected();
        return;
    }
    if (!editing && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        const double step = (event->modifiers() & Qt::ShiftModifier) ? 10.0 : 1.0;
        const double dx = key == Qt::Key_Left ? -step : (key == Qt::Key_Right ? step : 0.0);
        const double dy = key == Qt::Key_Up ? -step : (key == Qt::Key_Down ? step : 0.0);
        if (nudge_selected(dx, dy)) {
            event->accept();
            return;
        }
    }
    QGraphicsView::keyPressEvent(event);
}

void SlideCanvas::wheelEvent(QWheelEvent *event)
{
    // The wheel pages only when a paging hook is set and focus is not in text; otherwise the view
    // scrolls as usual.
    const bool in_text = m_hooks.focus_is_text_field ? m_hooks.focus_is_text_field() : is_editing_text();
    if (!m_hooks.wheel_page || in_text) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    event->accept();
    int step = event->angleDelta().y();
    // Falls back to the pixel delta when the wheel reports no vertical angle.
    if (step == 0)
        step = event->pixelDelta().y();
    _wheel_step(step, m_clock.elapsed());
}

// Returns whether a page turn happened; the sign of step is passed through. The guard time runs
// from the last step that acted, not from the last event. Example: a step at t acts, one at t +
// WHEEL_GUARD_MS / 2 is dropped, and one at t + WHEEL_GUARD_MS acts again.
bool SlideCanvas::_wheel_step(int step, qint64 now_ms)
{
    if (step == 0 || !m_hooks.wheel_page)
        return false;
    // One notch of a free-spinning wheel sends a burst; page once per burst.
    if (m_wheel_acted && now_ms - m_wheel_guard_ms < WHEEL_GUARD_MS)
        return false;
    m_wheel_acted = true;
    m_wheel_guard_ms = now_ms;
    m_hooks.wheel_page(step);
    return true;
}

} // namespace veridane

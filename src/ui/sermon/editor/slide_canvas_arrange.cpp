// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Changes the slide canvas makes to the records on command: nudging, aligning, distributing,
// stacking, adding and removing elements, resizing by a handle, and in-place text editing.

#include "ui/sermon/editor/slide_canvas.h"

#include "core/sermon/asset_cache.h"
#include "core/sermon/sermon_ids.h"
#include "ui/sermon/editor/image_element_item.h"
#include "ui/sermon/editor/shape_element_item.h"
#include "ui/sermon/editor/text_element_item.h"
#include "ui/sermon/text_typesetting.h"

#include <QGraphicsScene>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>
#include <limits>

namespace veridane {

bool SlideCanvas::nudge_selected(double dx, double dy)
{
    bool moved = false;
    for (const QString &id : std::as_const(m_selection_order)) {
        if (QGraphicsItem *item = m_items.value(id)) {
            item->moveBy(dx, dy);
            moved = true;
        }
    }
    if (moved)
        commit_geometry();
    return moved;
}

// Copies record positions onto their scene items with m_syncing raised for the whole loop; the
// rollback puts the previous value back when the scope ends. Records with no item are skipped.
void SlideCanvas::_move_items_to_records(const QList<Element *> &elements)
{
    QScopedValueRollback<bool> syncing(m_syncing, true);
    for (const Element *element : elements) {
        if (QGraphicsItem *item = m_items.value(element->id))
            item->setPos(element->x, element->y);
    }
}

// Aligns the selected records either to the slide, using its logical width and height, or, with
// relative "selection", to the bounding box of the selected records. commit_geometry runs first so
// that the records hold any item moves still pending before they are read.
void SlideCanvas::align_selected(const QString &mode, const QString &relative)
{
    commit_geometry();
    const QList<Element *> selected = selected_elements();
    if (selected.isEmpty())
        return;
    QRectF box(0, 0, m_logical_width, m_logical_height);
    if (relative == u"selection") {
        // Aligning a single element to its own box would change nothing, so relative "selection"
        // needs at least two elements.
        if (selected.size() < 2)
            return;
        // The extremes start at opposite limits so the first element sets all four. Example: x 10
        // w 50 and x 100 w 20 give left 10, right 120 and a box 110 wide.
        double left = std::numeric_limits<double>::max();
        double top = left;
        double right = std::numeric_limits<double>::lowest();
        double bottom = right;
        for (const Element *element : selected) {
            left = std::min(left, element->x);
            top = std::min(top, element->y);
            right = std::max(right, element->x + element->w);
            bottom = std::max(bottom, element->y + element->h);
        }
        box = QRectF(left, top, right - left, bottom - top);
    }
    // Example for "hcenter" on a 1920-wide slide: mid_x is 960, so an element 400 wide moves to x
    // 760.
    const double mid_x = box.x() + box.width() / 2;
    const double mid_y = box.y() + box.height() / 2;
    for (Element *element : selected) {
        if (mode == u"left")
            element->x = box.x();
        else if (mode == u"hcenter")
            element->x = mid_x - element->w / 2;
        else if (mode == u"right")
            element->x = box.x() + box.width() - element->w;
        else if (mode == u"top")
            element->y = box.y();
        else if (mode == u"vcenter")
            element->y = mid_y - element->h / 2;
        else if (mode == u"bottom")
            element->y = box.y() + box.height() - element->h;
        else
            return; // an unknown mode changes nothing
    }
    // The records were changed directly, so the items are moved to match them before the handles
    // are placed and the modified notice goes out.
    _move_items_to_records(selected);
    _place_handles();
    Q_EMIT slide_modified();
}

// Spaces three or more selected elements evenly along x when axis is "h" and along y for any other
// value. The first and last elements by start position keep their places. Example: starts 0, 100
// and 400 with sizes 50, 50 and 100 give a span of 0 to 500 and sizes of 200. The gap is (500 -
// 200) / 2 = 150, so the starts become 0, 200 and 400.
void SlideCanvas::distribute_selected(const QString &axis)
{
    commit_geometry();
    QList<Element *> selected = selected_elements();
    // With fewer than three elements there is no inner element to move.
    if (selected.size() < 3)
        return;
    const bool horizontal = axis == u"h";
    auto start_of = [horizontal](const Element *e) { return horizontal ? e->x : e->y; };
    auto size_of = [horizontal](const Element *e) { return horizontal ? e->w : e->h; };
    // A stable sort keeps selection order among elements that start at the same place.
    std::stable_sort(selected.begin(), selected.end(),
                     [&](const Element *a, const Element *b) { return start_of(a) < start_of(b); });
    // The span ends at the last element by position, not at whichever reaches furthest.
    const double span_start = start_of(selected.front());
    const double span_end = start_of(selected.back()) + size_of(selected.back());
    double sizes = 0;
    for (const Element *element : std::as_const(selected))
        sizes += size_of(element);
    // The divisor is at least 2 here. The gap goes negative when the sizes exceed the span, and
    // the elements then overlap by equal amounts.
    const double gap = (span_end - span_start - sizes) / double(selected.size() - 1);
    double position = span_start;
    for (Element *element : std::as_const(selected)) {
        (horizontal ? element->x : element->y) = position;
        position += size_of(element) + gap;
    }
    _move_items_to_records(selected);
    _place_handles();
    Q_EMIT slide_modified();
}

// Restacks only the first selected element. It builds the slide's full layer order by z, with ties
// broken by id so equal z values get a fixed order. It then moves the element and renumbers every
// z from 0 to n-1, which keeps the values dense and unique. Example: z values 0, 5 and 5 become 0,
// 1 and 2.
void SlideCanvas::reorder_selected(const QString &action)
{
    Slide *slide = current_slide();
    Element *moving = selected_element();
    if (!slide || !moving)
        return;
    QList<Element *> order;
    for (Element &element : slide->elements)
        order.append(&element);
    std::sort(order.begin(), order.end(),
              [](const Element *a, const Element *b) { return a->z != b->z ? a->z < b->z : a->id < b->id; });
    const qsizetype at = order.indexOf(moving);
    if (action == u"up") {
        // An element already on top (or at the bottom, for "down") stays put, and no modified
        // notice is sent.
        if (at + 1 >= order.size())
            return;
        order.swapItemsAt(at, at + 1);
    } else if (action == u"down") {
        if (at <= 0)
            return;
        order.swapItemsAt(at, at - 1);
    } else if (action == u"front") {
        // "front" and "back" have no such early exit: even an element already in place still
        // triggers the renumbering and the notice.
        order.move(at, order.size() - 1);
    } else if (action == u"back") {
        order.move(at, 0);
    } else {
        return;
    }
    for (int i = 0; i < order.size(); ++i) {
        order[i]->z = i;
        if (QGraphicsItem *item = m_items.value(order[i]->id))
            item->setZValue(i);
    }
    Q_EMIT slide_modified();
}

// Appends a copy of element to the current slide, above every existing element. It returns the
// stored record, or nullptr when there is no slide.
Element *SlideCanvas::add_element(const Element &element)
{
    Slide *slide = current_slide();
    if (!slide)
        return nullptr;
    Element added = element;
    // The item map is keyed by id: an element without one, or with one already on the slide,
    // would lose its item.
    const bool id_taken = std::any_of(slide->elements.cbegin(), slide->elements.cend(),
                                      [&added](const Element &other) { return other.id == added.id; });
    if (added.id.isEmpty() || id_taken)
        added.id = new_id(QStringLiteral("el_"));
    // Example: existing z values 0 and 3 give the new element z 4. On an empty slide it gets z 0.
    int top = -1;
    for (const Element &other : slide->elements)
        top = std::max(top, other.z);
    added.z = slide->elements.isEmpty() ? 0 : top + 1;
    slide->elements.append(added);
    // The returned pointer points into slide->elements, so a later append or removal on that list
    // can invalidate it.
    Element *record = &slide->elements.last();
    // The new element is selected alone only when its item was created. The record is kept and the
    // notice is sent either way.
    if (_create_item(*record))
        _set_selected_ids({record->id}, false);
    Q_EMIT slide_modified();
    return record;
}

// Deletes every selected element that has a scene item, both the item and its record.
void SlideCanvas::remove_selected()
{
    Slide *slide = current_slide();
    if (!slide)
        return;
    // A set, so an id listed twice is removed once.
    QSet<QString> ids;
    for (const QString &id : std::as_const(m_selection_order)) {
        if (m_items.contains(id))
            ids.insert(id);
    }
    if (ids.isEmpty())
        return;
    {
        // Deleting selected items changes the scene selection. Raising m_syncing stops the
        // selection handler from placing handles or sending notices while this runs.
        QScopedValueRollback<bool> syncing(m_syncing, true);
        for (const QString &id : std::as_const(ids)) {
            QGraphicsItem *item = m_items.take(id);
            m_item_order.removeAll(id);
            m_scene->removeItem(item);
            delete item;
        }
        // Removes every record carrying one of the ids, after the items are gone.
        slide->elements.removeIf([&ids](const Element &element) { return ids.contains(element.id); });
    }
    // The selection is emptied outright, and listeners are told that nothing is selected.
    m_selection_order.clear();
    _place_handles();
    Q_EMIT slide_modified();
    Q_EMIT selection_changed(nullptr);
}

// --- resizing -----------------------------------------------------------------------------

void SlideCanvas::_on_handle_pressed()
{
    // Gives the undo history a point before the drag of a handle changes any record.
    Q_EMIT history_checkpoint();
}

// Writes box into the first selected record and then updates its item by kind. A text item gets
// its position and wrap width, a shape applies the whole record, and any other item goes through
// _reapply. No minimum size is enforced here.
void SlideCanvas::_resize_selected_to(const QRectF &box)
{
    Element *element = selected_element();
    QGraphicsItem *item = element ? m_items.value(element->id) : nullptr;
    if (!item)
        return;
    element->x = box.x();
    element->y = box.y();
    element->w = box.width();
    element->h = box.height();
    {
        QScopedValueRollback<bool> syncing(m_syncing, true);
        switch (item->type()) {
        case TextElementItem::Type: {
            auto *text = static_cast<TextElementItem *>(item);
            text->setPos(element->x, element->y);
            text->setTextWidth(element->w);
            // A box whose text sits in its middle or at its bottom keeps it there at its new height.
            apply_text_vertical_alignment(text, element->style.v_align, element->h);
            break;
        }
        case ShapeElementItem::Type:
            static_cast<ShapeElementItem *>(item)->apply_element(*element);
            break;
        default:
            _reapply(*element);
            break;
        }
    }
    _place_handles();
    Q_EMIT slide_modified();
}

void SlideCanvas::_on_handle_released()
{
    // On release, geometry is committed and the handles are placed again around the final box.
    commit_geometry();
    _place_handles();
}

// --- in-place text editing ----------------------------------------------------------------

bool SlideCanvas::begin_text_editing(const QString &element_id)
{
    // Returns false when the id names no text item. Otherwise the item is made the only selection
    // if it is not already selected. Editing starts only if it is not already under way, so
    // edit_started fires once per session. The view takes keyboard focus so that keys reach the
    // item.
    TextElementItem *text = text_item(element_id);
    if (!text)
        return false;
    if (!text->isSelected())
        _set_selected_ids({element_id}, false);
    if (!text->is_editing()) {
        _on_text_edit_begin();
        text->begin_editing();
    }
    setFocus(Qt::OtherFocusReason);
    _place_handles();
    return true;
}

void SlideCanvas::end_text_editing()
{
    // Does nothing when no text item is being edited.
    if (TextElementItem *text = editing_text_item())
        text->end_editing();
}

void SlideCanvas::_on_text_edit_begin()
{
    Q_EMIT edit_started();
    _place_handles();
}

void SlideCanvas::_on_text_edit_end()
{
    // Geometry is committed before edit_finished goes out. The handles are placed last, because
    // _place_handles hides them while text is being edited.
    commit_geometry();
    Q_EMIT edit_finished();
    _place_handles();
}

} // namespace veridane

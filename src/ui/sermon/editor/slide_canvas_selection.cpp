// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Selection of the slide canvas: what is selected and in which order, the selection box with its
// handles, and the notices to the window.

#include "ui/sermon/editor/slide_canvas.h"

#include "ui/sermon/editor/element_item_mixin.h"
#include "ui/sermon/editor/image_element_item.h"
#include "ui/sermon/editor/resize_handle.h"
#include "ui/sermon/editor/shape_element_item.h"
#include "ui/sermon/editor/text_element_item.h"

#include <QGraphicsScene>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>

namespace veridane {

// Returns the ids from anchor to target inclusive, in the given order, whichever way they run.
// Example: in order a, b, c, d, e with anchor d, target b gives b, c, d. A target not in the
// order, or a missing or unknown anchor, gives just the target; an empty target gives nothing.
QStringList selection_range_ids(const QStringList &order, const std::optional<QString> &anchor, const QString &target)
{
    if (target.isEmpty())
        return {};
    const qsizetype to = order.indexOf(target);
    if (to < 0)
        return {target};
    const qsizetype from = anchor && !anchor->isEmpty() ? order.indexOf(*anchor) : -1;
    if (from < 0)
        return {target};
    return order.mid(std::min(from, to), std::abs(to - from) + 1);
}

QStringList SlideCanvas::selected_ids() const
{
    return m_selection_order;
}

// The first selected id that still resolves to a record is the one reported to the window and
// restacked.
Element *SlideCanvas::selected_element() const
{
    for (const QString &id : m_selection_order) {
        if (Element *element = element_by_id(id))
            return element;
    }
    return nullptr;
}

// Skips ids with no record and gives a record at most once.
QList<Element *> SlideCanvas::selected_elements() const
{
    QList<Element *> elements;
    for (const QString &id : m_selection_order) {
        Element *element = element_by_id(id);
        if (element && !elements.contains(element))
            elements.append(element);
    }
    return elements;
}

void SlideCanvas::_on_scene_selection_changed()
{
    // The order is kept in step even while syncing, so that it never names an unselected item.
    QSet<QString> now;
    for (QGraphicsItem *item : m_scene->selectedItems()) {
        const QString id = ElementItemMixin::id_of(item);
        if (!id.isEmpty())
            now.insert(id);
    }
    // Drops ids that are no longer selected and keeps the order of the rest.
    m_selection_order.removeIf([&now](const QString &id) { return !now.contains(id); });
    if (now.size() > m_selection_order.size()) {
        // Items selected together (a rubber band) join in layer order.
        for (const QString &id : _layer_order()) {
            if (now.contains(id) && !m_selection_order.contains(id))
                m_selection_order.append(id);
        }
    }
    // Callers that raise m_syncing place the handles and send the notice themselves.
    if (m_syncing)
        return;
    _place_handles();
    _emit_selection();
}

void SlideCanvas::_emit_selection()
{
    Q_EMIT selection_changed(selected_element());
}

// The current slide's record list order, limited to ids that have items. Without a slide,
// m_item_order is used instead.
QStringList SlideCanvas::_layer_order() const
{
    const Slide *slide = current_slide();
    if (!slide)
        return m_item_order;
    QStringList order;
    order.reserve(slide->elements.size());
    for (const Element &element : slide->elements) {
        if (m_items.contains(element.id) && !order.contains(element.id))
            order.append(element.id);
    }
    return order;
}

// Ids with no item are skipped. Example: with a and b kept, asking for c and then a gives a, b, c.
void SlideCanvas::_set_selected_ids(const QStringList &ids, bool keep_existing)
{
    const QStringList before = keep_existing ? m_selection_order : QStringList();
    {
        QScopedValueRollback<bool> syncing(m_syncing, true);
        if (!keep_existing)
            m_scene->clearSelection();
        for (const QString &id : ids) {
            if (QGraphicsItem *item = m_items.value(id))
                item->setSelected(true);
        }
    }
    // In the order asked for, after what was kept.
    QStringList ordered = before;
    for (const QString &id : ids) {
        const QGraphicsItem *item = m_items.value(id);
        if (item && item->isSelected() && !ordered.contains(id))
            ordered.append(id);
    }
    m_selection_order = ordered;
    _place_handles();
    _emit_selection();
}

// The selection handler still fills m_selection_order while syncing. The window gets an element
// only when exactly one is selected, unlike _emit_selection, which sends the first selected
// element.
void SlideCanvas::select_all()
{
    {
        QScopedValueRollback<bool> syncing(m_syncing, true);
        for (const QString &id : std::as_const(m_item_order)) {
            if (QGraphicsItem *item = m_items.value(id))
                item->setSelected(true);
        }
    }
    _place_handles();
    const QList<Element *> elements = selected_elements();
    Q_EMIT selection_changed(elements.size() == 1 ? elements.front() : nullptr);
}

void SlideCanvas::select_ids(const QStringList &ids)
{
    _set_selected_ids(ids, false);
}

// A box exists only for exactly one selected element item, so handles hide for none or several.
// Text with no wrap width is measured by its bounding width. The 20×16 minimum keeps the handles
// from piling up on one another.
std::optional<QRectF> SlideCanvas::selection_box() const
{
    QGraphicsItem *only = nullptr;
    for (QGraphicsItem *item : m_scene->selectedItems()) {
        if (ElementItemMixin::id_of(item).isEmpty())
            continue;
        if (only)
            return std::nullopt;
        only = item;
    }
    if (!only)
        return std::nullopt;
    double width = 0;
    double height = 0;
    switch (only->type()) {
    case TextElementItem::Type: {
        auto *text = static_cast<TextElementItem *>(only);
        width = text->textWidth() > 0 ? text->textWidth() : text->boundingRect().width();
        height = text->boundingRect().height();
        break;
    }
    case ShapeElementItem::Type:
        width = static_cast<ShapeElementItem *>(only)->rect().width();
        height = static_cast<ShapeElementItem *>(only)->rect().height();
        break;
    case ImageElementItem::Type: {
        const QSizeF size = static_cast<ImageElementItem *>(only)->displayed_size();
        width = size.width();
        height = size.height();
        break;
    }
    default:
        return std::nullopt;
    }
    return QRectF(only->pos().x(), only->pos().y(), std::max(20.0, width), std::max(16.0, height));
}

TextElementItem *SlideCanvas::editing_text_item() const
{
    // The focused item is checked first; the scan below catches an editing text item that lacks
    // focus.
    if (auto *focused = m_scene->focusItem(); focused && focused->type() == TextElementItem::Type) {
        auto *text = static_cast<TextElementItem *>(focused);
        if (text->is_editing())
            return text;
    }
    for (QGraphicsItem *item : m_items) {
        if (item->type() == TextElementItem::Type && static_cast<TextElementItem *>(item)->is_editing())
            return static_cast<TextElementItem *>(item);
    }
    return nullptr;
}

// Does nothing before the handles exist. They hide without a single-element box or while text is
// being edited.
void SlideCanvas::_place_handles()
{
    if (m_handles.isEmpty())
        return;
    const std::optional<QRectF> box = selection_box();
    if (!box || is_editing_text()) {
        for (ResizeHandle *handle : std::as_const(m_handles))
            handle->hide();
        return;
    }
    for (ResizeHandle *handle : std::as_const(m_handles)) {
        handle->setPos(ResizeHandle::point_on(handle->role(), *box));
        handle->show();
    }
}

} // namespace veridane

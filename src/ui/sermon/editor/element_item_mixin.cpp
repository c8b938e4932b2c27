// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/element_item_mixin.h"

#include "ui/sermon/editor/image_element_item.h"
#include "ui/sermon/editor/shape_element_item.h"
#include "ui/sermon/editor/text_element_item.h"

#include <QPainter>
#include <QPen>

namespace veridane {

// It is a counter rather than a flag so that nested PlainPaintingScope objects work. Painting is
// plain only while it is above zero.
int ElementItemMixin::plain_painting = 0;

ElementItemMixin *ElementItemMixin::from_item(QGraphicsItem *item)
{
    if (!item)
        return nullptr;
    // The switch relies on each element item class returning its own enum value from type().
    // Casting to the concrete class first lets the conversion to ElementItemMixin apply the right
    // base offset under multiple inheritance.
    switch (item->type()) {
    case TEXT_ITEM_TYPE:
        return static_cast<TextElementItem *>(item);
    case SHAPE_ITEM_TYPE:
        return static_cast<ShapeElementItem *>(item);
    case IMAGE_ITEM_TYPE:
        return static_cast<ImageElementItem *>(item);
    default:
        return nullptr;
    }
}

QString ElementItemMixin::id_of(const QGraphicsItem *item)
{
    // The const_cast only reuses from_item. The item is read, never changed.
    const ElementItemMixin *mixin = from_item(const_cast<QGraphicsItem *>(item));
    return mixin ? mixin->element_id : QString();
}

QStyleOptionGraphicsItem ElementItemMixin::painting_option(const QStyleOptionGraphicsItem *option)
{
    // The option is copied so the caller's option keeps its state bits.
    QStyleOptionGraphicsItem copy(*option);
    if (plain_painting > 0)
        copy.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    return copy;
}

void ElementItemMixin::paint_selection_outline(QPainter *painter, const QStyleOptionGraphicsItem *option,
                                               const QRectF &rect)
{
    if (plain_painting > 0 || !(option->state & QStyle::State_Selected))
        return;
    // The same two-pass outline Qt draws for its standard items: a solid line in the contrasting
    // colour under a dashed line in the text colour, so it shows on any fill.
    const QColor foreground = option->palette.windowText().color();
    // Each channel flips to 0 or 255 at the threshold 127. For example, a foreground of (200, 50,
    // 130) gives a contrast of (0, 255, 0).
    const QColor contrast(foreground.red() > 127 ? 0 : 255, foreground.green() > 127 ? 0 : 255,
                          foreground.blue() > 127 ? 0 : 255);
    // save and restore keep the item's own pen and brush for whatever it paints next.
    painter->save();
    painter->setBrush(Qt::NoBrush);
    // Pen width 0 is cosmetic: one device pixel wide whatever the item's scale.
    painter->setPen(QPen(contrast, 0, Qt::SolidLine));
    painter->drawRect(rect);
    painter->setPen(QPen(option->palette.windowText(), 0, Qt::DashLine));
    painter->drawRect(rect);
    painter->restore();
}

} // namespace veridane

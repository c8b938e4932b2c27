// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The common part of the three slide element items: which element an item shows. A scene item
// without an element id (background, background picture, resize handles, the drawing rubber band)
// is not an element, and hit tests, selection lists and the item map pass it over.

#include <QGraphicsItem>
#include <QString>
#include <QStyleOptionGraphicsItem>

namespace veridane {

class ElementItemMixin
{
public:
    // Graphics item types of the element items, so that a QGraphicsItem is recognised without RTTI.
    enum ItemType {
        TEXT_ITEM_TYPE = QGraphicsItem::UserType + 101,
        SHAPE_ITEM_TYPE = QGraphicsItem::UserType + 102,
        IMAGE_ITEM_TYPE = QGraphicsItem::UserType + 103,
    };

    virtual ~ElementItemMixin() = default;

    QString element_id;

    // The element part of a scene item, or null when the item is none of the element items.
    static ElementItemMixin *from_item(QGraphicsItem *item);
    // The element id of a scene item; empty for anything that is not an element.
    static QString id_of(const QGraphicsItem *item);

    // While positive, element items paint without the selection outline, so that renders of the
    // editing scene (thumbnails) show the slide as the audience sees it.
    static int plain_painting;

    // The option an element item paints with: the selection and focus marks removed while
    // painting plainly.
    static QStyleOptionGraphicsItem painting_option(const QStyleOptionGraphicsItem *option);
    // Qt's dashed selection outline around rect (for items whose own painting draws none).
    static void paint_selection_outline(QPainter *painter, const QStyleOptionGraphicsItem *option, const QRectF &rect);

protected:
    ElementItemMixin() = default;
    ElementItemMixin(const ElementItemMixin &) = default;
    ElementItemMixin &operator=(const ElementItemMixin &) = default;
};

// Counts plain painting up for its lifetime.
class PlainPaintingScope
{
public:
    PlainPaintingScope() { ++ElementItemMixin::plain_painting; }
    ~PlainPaintingScope() { --ElementItemMixin::plain_painting; }
    PlainPaintingScope(const PlainPaintingScope &) = delete;
    PlainPaintingScope &operator=(const PlainPaintingScope &) = delete;
};

} // namespace veridane

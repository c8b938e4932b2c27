// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/shape_element_item.h"

#include "ui/sermon/shape_look.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veridane {

ShapeElementItem::ShapeElementItem()
{
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setPen(Qt::NoPen);
}

void ShapeElementItem::apply_element(const Element &element)
{
    m_kind = shape_kind(element);
    setRect(0, 0, std::max(1.0, element.w), std::max(1.0, element.h));
    setBrush(shape_brush(element.style));
    setPen(shape_pen(element.style));
    setPos(element.x, element.y);
    setRotation(element.rotation);
    setZValue(element.z);
}

void ShapeElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QStyleOptionGraphicsItem plain = painting_option(option);
    if (m_kind == u"rect") {
        QGraphicsRectItem::paint(painter, &plain, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(pen());
    painter->setBrush(brush());
    painter->drawPath(shape_path(m_kind, rect()));
    painter->restore();
    // An ellipse or a rounded box outlines its box like a rectangle, so it shows among other
    // selected shapes.
    paint_selection_outline(painter, &plain, rect());
}

} // namespace veridane

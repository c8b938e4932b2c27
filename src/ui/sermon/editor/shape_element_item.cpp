// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/shape_element_item.h"

#include <QBrush>
#include <QColor>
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
    m_kind = element.shape == u"ellipse" ? QStringLiteral("ellipse") : QStringLiteral("rect");
    setRect(0, 0, std::max(1.0, element.w), std::max(1.0, element.h));
    QColor fill = QColor::fromString(element.style.color);
    if (element.style.color.isEmpty() || !fill.isValid())
        fill = Qt::black;
    const double opacity = std::isnan(element.style.opacity) ? 1.0 : element.style.opacity;
    fill.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    setBrush(fill);
    setPen(Qt::NoPen);
    setPos(element.x, element.y);
    setRotation(element.rotation);
    setZValue(element.z);
}

void ShapeElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QStyleOptionGraphicsItem plain = painting_option(option);
    if (m_kind != u"ellipse") {
        QGraphicsRectItem::paint(painter, &plain, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush());
    painter->drawEllipse(rect());
    painter->restore();
    // An ellipse outlines its box like a rectangle, so it shows among other selected shapes.
    paint_selection_outline(painter, &plain, rect());
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/shape_look.h"

#include "core/sermon/sermon_vocabulary.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veridane {

// Any shape value outside SHAPE_KINDS falls back to "rect", so a stored kind that is unknown or
// misspelt still draws as a plain rectangle.
QString shape_kind(const Element &element)
{
    return in_vocabulary(SHAPE_KINDS, element.shape) ? element.shape : QStringLiteral("rect");
}

QBrush shape_brush(const ElementStyle &style)
{
    // A colour string that is empty or that QColor cannot parse gives a black fill.
    QColor color = QColor::fromString(style.color);
    if (style.color.isEmpty() || !color.isValid())
        color = Qt::black;
    // A NaN opacity counts as fully opaque, and the clamp keeps the rest in range: 1.5 becomes
    // 1.0, and -0.2 becomes 0.0, which is a fully transparent fill.
    const double opacity = std::isnan(style.opacity) ? 1.0 : style.opacity;
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return QBrush(color);
}

QPen shape_pen(const ElementStyle &style)
{
    // An outline needs both a colour and a width. Written as !(width > 0), the test also turns
    // away a NaN width, because every comparison with NaN is false.
    if (!style.line_color || !style.line_width || !(*style.line_width > 0))
        return Qt::NoPen;
    const QColor color = QColor::fromString(*style.line_color);
    if (!color.isValid())
        return Qt::NoPen;
    // A width of 0.05 is drawn at 0.1, and a width of 500 is drawn at 200.
    QPen pen(color, std::clamp(*style.line_width, 0.1, 200.0));
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QPainterPath shape_path(const QString &kind, const QRectF &rect)
{
    QPainterPath path;
    if (kind == u"ellipse") {
        path.addEllipse(rect);
    } else if (kind == u"round-rect") {
        // A 300 × 120 rectangle gets corners of about 120 × 0.16667 ≈ 20 pixels on both axes.
        const double radius = std::min(rect.width(), rect.height()) * ROUND_RECT_CORNER;
        path.addRoundedRect(rect, radius, radius);
    } else {
        path.addRect(rect);
    }
    return path;
}

void paint_shape(QPainter *painter, const Element &element, const QRectF &rect)
{
    // The save and restore pair keeps this pen, brush and antialiasing from leaking into whatever
    // the painter draws next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(shape_pen(element.style));
    painter->setBrush(shape_brush(element.style));
    painter->drawPath(shape_path(shape_kind(element), rect));
    painter->restore();
}

} // namespace veridane

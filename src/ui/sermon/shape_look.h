// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a shape element is drawn, the same on the canvas, the stage and in thumbnails: its fill
// (style colour at the style's opacity), its outline (the style's optional line colour and width,
// centred on the edge as PowerPoint draws it) and its outline path (rectangle, ellipse, rounded
// rectangle).

#include "core/sermon/sermon_records.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

namespace veridane {

// The corner radius of a rounded rectangle, as a share of its shorter side (PowerPoint's default).
inline constexpr double ROUND_RECT_CORNER = 0.16667;

// "rect", "ellipse" or "round-rect"; anything else is drawn as "rect".
QString shape_kind(const Element &element);

QBrush shape_brush(const ElementStyle &style);
// Qt::NoPen for a shape without an outline.
QPen shape_pen(const ElementStyle &style);
QPainterPath shape_path(const QString &kind, const QRectF &rect);

// Fill and outline of the shape in the rectangle, antialiased.
void paint_shape(QPainter *painter, const Element &element, const QRectF &rect);

} // namespace veridane

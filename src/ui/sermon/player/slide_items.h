// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Graphics items of one slide, built the same way for the live stage and for its off-screen
// renders: the background, one item per element, and the start state of an entrance.

#include "core/sermon/sermon_records.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QString>

#include <optional>

class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsScene;

namespace veridane::slide_items {

inline constexpr double FLY_OFFSET = 160.0;
inline constexpr double ZOOM_START_SCALE = 0.15;
inline constexpr double BACKGROUND_Z = -1000.0;
inline constexpr double BACKGROUND_PICTURE_Z = -999.0;
inline const QColor MISSING_PICTURE_COLOR{0x44, 0x44, 0x44};
inline const QColor BACKGROUND_FALLBACK_COLOR{0x1A, 0x1A, 0x2E};

bool is_wipe(const QString &kind);
bool is_fly(const QString &kind);

// The canvas rectangle at z -1000, filled later by paint_background.
QGraphicsRectItem *add_background_rect(QGraphicsScene *scene, QSize canvas);
// Fills the rectangle (black under a picture, else the colour) and adds the picture item at z -999
// when the background picture loads; returns that item or null.
QGraphicsPixmapItem *paint_background(QGraphicsScene *scene, QGraphicsRectItem *rect, const Background &background,
                                      QSize canvas, const std::optional<QString> &assets_root);

// A new item for the element at its place, rotation and z; null for a type that draws nothing.
QGraphicsItem *make_element_item(const Element &element, const std::optional<QString> &assets_root);
// Whether an existing item is of the kind the element needs (text, picture, ellipse, rectangle).
bool item_matches(const QGraphicsItem *item, const Element &element);
// Gives an existing matching item the element's current look, size, place, rotation and z.
void apply_element_look(QGraphicsItem *item, const Element &element, const std::optional<QString> &assets_root);

// The slide's elements in ascending z, equal z in list order.
QList<Element> elements_by_z(const Slide &slide);
// Element id → its first step in play order.
QHash<QString, AnimStep> first_steps(const Slide &slide);
// Where a step's motion starts for an element whose place is target.
QPointF entrance_start(const QString &kind, QPointF target);

// Zoom about the item's own centre, kept apart from the element's rotation about its corner.
void set_zoom(QGraphicsItem *item, double scale);
double zoom(const QGraphicsItem *item);

// Puts an element waiting for its entrance into its start state. A wipe on the live stage is
// left to the caller (it needs a clipping host); off-screen the element simply stays hidden.
void prepare_entrance(QGraphicsItem *item, const AnimStep &first, QPointF target);

// The canvas rectangle of a scene drawn into a picture of the canvas size, as the live stage draws it.
QPixmap render_canvas(QGraphicsScene &scene, QSize canvas);
// The slide drawn into a picture of the canvas size, with entrance elements hidden when prepare.
QPixmap render_offscreen(const SermonDocument &document, const Slide &slide, bool prepare,
                         const std::optional<QString> &assets_root);

} // namespace veridane::slide_items

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Building a slide's scene with the canvas's item classes: the background rectangle and picture,
// one item per element, and the render of a scene into a thumbnail. The editing canvas and the
// off-screen thumbnails both build through these, so a thumbnail looks exactly like the canvas.

#include "core/sermon/sermon_records.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <optional>

class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsScene;

namespace veridane {

class SlideCanvas;

namespace canvas_scene {

inline constexpr double BACKGROUND_Z = -1000.0;
inline constexpr double BACKGROUND_PICTURE_Z = -999.0;
inline const QColor BACKGROUND_FALLBACK_COLOR{0x1A, 0x1A, 0x2E};
inline const QColor NO_SLIDE_THUMBNAIL_COLOR{0x33, 0x33, 0x33};

// The rectangle covering (0, 0, width, height) at z -1000, without outline.
QGraphicsRectItem *add_background_rect(QGraphicsScene *scene, QSize logical);

// Fills the rectangle and, for a picture background that loads, adds the picture as its child
// (smooth, "contain" when no fit is given, centred, z -999, clipped to the slide) over a black
// fill; returns the picture item or null. Any other background (or one that fails to load) is its
// colour, "#1A1A2E" when not a valid colour.
QGraphicsPixmapItem *apply_background(QGraphicsRectItem *rect, const Background &background, QSize logical,
                                      const std::optional<QString> &assets_root);

// The item for the element, set up from its record; null for a type that has none. Text items
// edit in place only when a canvas is given.
QGraphicsItem *make_element_item(const Element &element, const std::optional<QString> &assets_root,
                                 SlideCanvas *canvas = nullptr);

// The slide's elements in ascending z; equal z keeps list order.
QList<const Element *> elements_in_z_order(const Slide &slide);

// The thumbnail's pixel size for a logical size: size wide, max(1, size × height / width) high.
QSize thumbnail_size(int size, QSize logical);

// The scene's slide rectangle rendered into a black picture of thumbnail_size, antialiased and
// with smooth picture scaling.
QPixmap render_scene(QGraphicsScene *scene, QSize logical, int size);

} // namespace canvas_scene
} // namespace veridane

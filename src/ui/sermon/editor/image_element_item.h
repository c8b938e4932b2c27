// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The item of a picture element. Its pixmap is the picture already stretched to the element's
// box, so the pixmap's size is the element's displayed size.

#include "ui/sermon/editor/element_item_mixin.h"

#include "core/sermon/sermon_records.h"

#include <QGraphicsPixmapItem>
#include <QPixmap>

namespace veridane {

class ImageElementItem : public QGraphicsPixmapItem, public ElementItemMixin
{
public:
    enum { Type = IMAGE_ITEM_TYPE };
    static inline const QColor MISSING_PICTURE_COLOR{0x44, 0x44, 0x44};
    // A pixmap side is held to this; a larger element shows its pixmap scaled up by the item's
    // transform, so an absurd size in a file cannot ask for gigabytes.
    static constexpr int MAX_PIXMAP_SIDE = 8192;

    explicit ImageElementItem(const QPixmap &pixmap = QPixmap());

    int type() const override { return Type; }

    // With a picture, the pixmap becomes it stretched (smoothly) to the element's box; without one
    // the current pixmap stays. Then place, rotation and stacking.
    void apply_element(const Element &element, const QPixmap &picture = QPixmap());

    // The grey block a picture that cannot be loaded shows, the size of its element.
    static QPixmap missing_picture(const Element &element);
    // Shows that block instead of a picture, then place, rotation and stacking.
    void apply_missing_picture(const Element &element);
    // The size the picture covers in the scene (the pixmap's size, unless it was held smaller).
    QSizeF displayed_size() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void _show(const QPixmap &pixmap, const Element &element);
};

} // namespace veridane

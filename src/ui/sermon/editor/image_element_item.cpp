// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/image_element_item.h"

#include "core/sermon/asset_cache.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace veridane {

namespace {

// The element's side as a pixmap side: truncated, at least 1 (NaN and negatives too).
double element_side(double value)
{
    // Examples: 99.7 gives 99, 0.4 gives 1, -5 gives 1, and NaN or infinity gives 1.
    return std::isfinite(value) ? std::max(1.0, std::trunc(value)) : 1.0;
}

int pixmap_side(double side)
{
    // A side over the limit is cut, e.g. 10000 becomes 8192. Inputs from element_side are already
    // at least 1.
    return int(std::min(side, double(ImageElementItem::MAX_PIXMAP_SIDE)));
}

} // namespace

ImageElementItem::ImageElementItem(const QPixmap &pixmap)
    : QGraphicsPixmapItem(pixmap)
{
    // ItemSendsGeometryChanges is needed for Qt to report position changes to itemChange.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setTransformationMode(Qt::SmoothTransformation);
}

void ImageElementItem::apply_element(const Element &element, const QPixmap &picture)
{
    if (!picture.isNull()) {
        const double w = element_side(element.w);
        const double h = element_side(element.h);
        // The picture is scaled to the held sides. If the element is larger than the limit, _show
        // then scales the pixmap up with the item's transform.
        _show(scaled_pixmap(picture, pixmap_side(w), pixmap_side(h), QString(), true), element);
    }
    // Place, rotation and stacking are set even when no picture is given. apply_missing_picture
    // depends on this.
    setPos(element.x, element.y);
    setRotation(element.rotation);
    setZValue(element.z);
}

QPixmap ImageElementItem::missing_picture(const Element &element)
{
    QPixmap block(pixmap_side(element_side(element.w)), pixmap_side(element_side(element.h)));
    block.fill(MISSING_PICTURE_COLOR);
    return block;
}

void ImageElementItem::apply_missing_picture(const Element &element)
{
    // The block is shown first, then apply_element runs with no picture, so the block stays and
    // only the geometry is set.
    _show(missing_picture(element), element);
    apply_element(element);
}

QSizeF ImageElementItem::displayed_size() const
{
    // The pixmap rectangle is mapped through the item's transform. An element 20000 wide has an
    // 8192 pixmap scaled by 20000 / 8192, which covers 20000.
    return transform().mapRect(QRectF(QPointF(0, 0), pixmap().size())).size();
}

void ImageElementItem::_show(const QPixmap &pixmap, const Element &element)
{
    setPixmap(pixmap);
    const double w = element_side(element.w);
    const double h = element_side(element.h);
    // The transform only stretches, and only when the element exceeds the pixmap. Otherwise it is
    // reset to identity, so a transform left from an earlier larger size is cleared.
    if (pixmap.width() > 0 && pixmap.height() > 0 && (w > pixmap.width() || h > pixmap.height()))
        setTransform(QTransform::fromScale(w / pixmap.width(), h / pixmap.height()));
    else
        setTransform(QTransform());
}

void ImageElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The plain option drops the selection outline QGraphicsPixmapItem draws itself while
    // plain_painting is raised.
    const QStyleOptionGraphicsItem plain = painting_option(option);
    QGraphicsPixmapItem::paint(painter, &plain, widget);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/canvas_scene.h"

#include "core/sermon/asset_cache.h"
#include "ui/sermon/editor/image_element_item.h"
#include "ui/sermon/editor/shape_element_item.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/editor/text_element_item.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>

namespace veridane::canvas_scene {

QGraphicsRectItem *add_background_rect(QGraphicsScene *scene, QSize logical)
{
    auto *rect = new QGraphicsRectItem(0, 0, logical.width(), logical.height());
    rect->setPen(Qt::NoPen);
    // BACKGROUND_Z keeps the rectangle under every element whose z is above -1000.
    rect->setZValue(BACKGROUND_Z);
    // A "cover" picture is larger than the slide; what lies beyond the edge is not part of it.
    rect->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    // From here the scene owns the rectangle and deletes it with itself.
    scene->addItem(rect);
    return rect;
}

QGraphicsPixmapItem *apply_background(QGraphicsRectItem *rect, const Background &background, QSize logical,
                                      const std::optional<QString> &assets_root)
{
    // Only an image background with a value tries to load a picture. A load that fails falls
    // through to the colour path below.
    if (background.type == u"image" && !background.value.isEmpty()) {
        const QPixmap source = load_pixmap(background.value, assets_root.value_or(QString()));
        if (!source.isNull()) {
            const QString fit = background.fit.isEmpty() ? QStringLiteral("contain") : background.fit;
            const QPixmap scaled = scaled_pixmap(source, logical.width(), logical.height(), fit, true);
            // The black fill shows wherever the scaled picture does not cover the slide.
            rect->setBrush(Qt::black);
            // A child of the rectangle so that it is clipped to the slide; it stacks just above it.
            auto *picture = new QGraphicsPixmapItem(scaled, rect);
            picture->setTransformationMode(Qt::SmoothTransformation);
            picture->setZValue(BACKGROUND_PICTURE_Z);
            // The half-difference offset centres the picture. For example, a 1920×1080 slide with
            // a 1440×1080 picture gives x = 240, y = 0. A picture larger than the slide gets
            // negative offsets, and its overflow is clipped by the parent rectangle.
            picture->setPos((logical.width() - scaled.width()) / 2.0, (logical.height() - scaled.height()) / 2.0);
            return picture;
        }
    }
    // An image background also lands here when its picture fails to load. It then gets the
    // fallback colour, even if its value would parse as a colour.
    QColor color = QColor::fromString(background.value);
    if (background.type == u"image" || background.value.isEmpty() || !color.isValid())
        color = BACKGROUND_FALLBACK_COLOR;
    rect->setBrush(color);
    // Null tells the caller that no picture item was added.
    return nullptr;
}

QGraphicsItem *make_element_item(const Element &element, const std::optional<QString> &assets_root,
                                 SlideCanvas *canvas)
{
    if (element.type == u"text") {
        auto *item = new TextElementItem(canvas);
        // The id is set before apply_element in each branch. Without an id, id_of and the hit
        // tests treat the item as no element at all.
        item->element_id = element.id;
        item->apply_element(element);
        return item;
    }
    if (element.type == u"shape") {
        auto *item = new ShapeElementItem;
        item->element_id = element.id;
        item->apply_element(element);
        return item;
    }
    if (element.type == u"image") {
        auto *item = new ImageElementItem;
        item->element_id = element.id;
        const QPixmap picture = load_pixmap(element.content, assets_root.value_or(QString()));
        // A picture that cannot be loaded still gets an item, a grey block of the element's size,
        // so the slide keeps its layout.
        if (picture.isNull())
            item->apply_missing_picture(element);
        else
            item->apply_element(element, picture);
        return item;
    }
    // An unknown element type yields no item. render_slide_thumbnail skips these.
    return nullptr;
}

QList<const Element *> elements_in_z_order(const Slide &slide)
{
    QList<const Element *> ordered;
    ordered.reserve(slide.elements.size());
    // The list holds pointers into slide.elements. They are valid only while that list is left
    // unchanged.
    for (const Element &element : slide.elements)
        ordered.append(&element);
    // stable_sort keeps list order among equal z. For example, z values [2, 1, 2] come out as the
    // second, the first, then the third element.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Element *a, const Element *b) { return a->z < b->z; });
    return ordered;
}

QSize thumbnail_size(int size, QSize logical)
{
    const int width = std::max(1, size);
    // The product is taken in 64 bits so a huge width times height cannot overflow, and a logical
    // width of zero is treated as 1. For example, size 320 and logical 1920×1080 give 320 × 1080 /
    // 1920 = 180.
    const qint64 height = qint64(width) * logical.height() / std::max(1, logical.width());
    // The height is held between 1 and 32768 pixels.
    return {width, int(std::clamp<qint64>(height, 1, 1 << 15))};
}

QPixmap render_scene(QGraphicsScene *scene, QSize logical, int size)
{
    const QSize pixels = thumbnail_size(size, logical);
    QPixmap picture(pixels);
    // The black fill shows through any part of the picture the scene leaves unpainted.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The slide rectangle is mapped onto the whole pixmap. The aspect ratio is ignored, which
    // stretches the slide by at most integer rounding, since thumbnail_size already keeps the
    // ratio.
    scene->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)), QRectF(0, 0, logical.width(), logical.height()),
                  Qt::IgnoreAspectRatio);
    return picture;
}

} // namespace veridane::canvas_scene

namespace veridane {

QPixmap render_slide_thumbnail(const SermonDocument &document, const Slide &slide, int size,
                               const std::optional<QString> &assets_root)
{
    const QSize logical = document.canvas_size();
    // The scene is local, so it deletes every item added to it when the function returns.
    QGraphicsScene scene;
    scene.setSceneRect(0, 0, logical.width(), logical.height());
    QGraphicsRectItem *rect = canvas_scene::add_background_rect(&scene, logical);
    canvas_scene::apply_background(rect, slide.background, logical, assets_root);
    for (const Element *element : canvas_scene::elements_in_z_order(slide)) {
        // Adding in ascending z matters for ties: Qt stacks siblings with equal z in insertion
        // order, which here is list order.
        if (QGraphicsItem *item = canvas_scene::make_element_item(*element, assets_root))
            scene.addItem(item);
    }
    // The scope keeps plain_painting raised for the render so that no selection outline reaches
    // the thumbnail. It drops back on return.
    const PlainPaintingScope plain;
    return canvas_scene::render_scene(&scene, logical, size);
}

} // namespace veridane

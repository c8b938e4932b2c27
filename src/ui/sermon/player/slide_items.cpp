// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/player/slide_items.h"

#include "core/sermon/asset_cache.h"
#include "ui/sermon/shape_look.h"
#include "ui/sermon/text_typesetting.h"

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace veridane::slide_items {

namespace {

// Both sides are at least 1, so a zero or negative width or height in the document still gives a
// drawable item and a non-empty picture.
QSizeF element_size(const Element &element)
{
    return {std::max(1.0, element.w), std::max(1.0, element.h)};
}

// Loads element.content against the assets root, or against an empty root when there is none, and
// scales it to the element's box.
QPixmap element_picture(const Element &element, const std::optional<QString> &assets_root)
{
    const QSizeF size = element_size(element);
    const QPixmap picture = load_pixmap(element.content, assets_root.value_or(QString()));
    if (!picture.isNull())
        return scaled_pixmap(picture, size.width(), size.height(), QString(), false);
    // A picture that cannot be loaded never fails the slide: a grey block keeps its place.
    QPixmap block(std::max(1, int(size.width())), std::max(1, int(size.height())));
    block.fill(MISSING_PICTURE_COLOR);
    return block;
}

// Position is the element's top-left corner in canvas coordinates. The rotation turns about the
// item's own origin, which is that corner, because no transform origin is set. z orders it among
// the slide's items.
void place(QGraphicsItem *item, const Element &element)
{
    item->setPos(element.x, element.y);
    item->setRotation(element.rotation);
    item->setZValue(element.z);
}

// The graphics item type a shape is drawn with: the plain items for rectangles and ellipses, a
// path for a rounded rectangle.
int shape_item_type(const Element &element)
{
    // Any kind other than "ellipse" or "round-rect", including an empty one, is drawn as a plain
    // rectangle.
    const QString kind = shape_kind(element);
    if (kind == u"ellipse")
        return QGraphicsEllipseItem::Type;
    if (kind == u"round-rect")
        return QGraphicsPathItem::Type;
    return QGraphicsRectItem::Type;
}

} // namespace

// Any kind beginning with "wipe-" counts, whatever follows the prefix.
bool is_wipe(const QString &kind)
{
    return kind.startsWith(u"wipe-");
}

// Only these four exact names count; any other kind has no start offset in entrance_start.
bool is_fly(const QString &kind)
{
    return kind == u"fly-up" || kind == u"fly-down" || kind == u"fly-left" || kind == u"fly-right";
}

// No outline, spanning the canvas from the origin. BACKGROUND_Z keeps it under every element and
// under the background picture.
QGraphicsRectItem *add_background_rect(QGraphicsScene *scene, QSize canvas)
{
    auto *rect = scene->addRect(QRectF(0, 0, canvas.width(), canvas.height()), Qt::NoPen);
    rect->setZValue(BACKGROUND_Z);
    return rect;
}

// The picture path is taken only for an "image" background whose picture loads. The fit defaults
// to "cover", and the scaled picture is centred. For example, a 1440x1080 result on a 1920x1080
// canvas sits at x 240, y 0. The rectangle turns black, so bands left uncovered show black.
QGraphicsPixmapItem *paint_background(QGraphicsScene *scene, QGraphicsRectItem *rect, const Background &background,
                                      QSize canvas, const std::optional<QString> &assets_root)
{
    if (background.type == u"image" && !background.value.isEmpty()) {
        const QPixmap source = load_pixmap(background.value, assets_root.value_or(QString()));
        if (!source.isNull()) {
            const QString fit = background.fit.isEmpty() ? QStringLiteral("cover") : background.fit;
            const QPixmap scaled = scaled_pixmap(source, canvas.width(), canvas.height(), fit, false);
            rect->setBrush(Qt::black);
            auto *item = scene->addPixmap(scaled);
            item->setTransformationMode(Qt::FastTransformation);
            item->setPos((canvas.width() - scaled.width()) / 2.0, (canvas.height() - scaled.height()) / 2.0);
            item->setZValue(BACKGROUND_PICTURE_Z);
            return item;
        }
    }
    QColor color(background.value);
    // An image background that failed to load must not have its path read as a colour. Failed
    // images, empty values and unparsable colours all get the fallback.
    if (background.type == u"image" || background.value.isEmpty() || !color.isValid())
        color = BACKGROUND_FALLBACK_COLOR;
    rect->setBrush(color);
    return nullptr;
}

// Returns a new, unparented item that the caller must add to a scene or delete. Element types
// other than text, image and shape give null, and callers skip those elements.
QGraphicsItem *make_element_item(const Element &element, const std::optional<QString> &assets_root)
{
    QGraphicsItem *item = nullptr;
    if (element.type == u"text")
        item = new QGraphicsTextItem;
    else if (element.type == u"image")
        item = new QGraphicsPixmapItem;
    else if (element.type == u"shape") {
        switch (shape_item_type(element)) {
        case QGraphicsEllipseItem::Type:
            item = new QGraphicsEllipseItem;
            break;
        case QGraphicsPathItem::Type:
            item = new QGraphicsPathItem;
            break;
        default:
            item = new QGraphicsRectItem;
            break;
        }
    }
    if (item)
        apply_element_look(item, element, assets_root);
    return item;
}

// Lets an in-place refresh reuse an item only when its Qt type still fits. A shape changed from
// ellipse to round-rect fails here, because the path item differs from the ellipse item, so it
// gets rebuilt.
bool item_matches(const QGraphicsItem *item, const Element &element)
{
    if (!item)
        return false;
    if (element.type == u"text")
        return item->type() == QGraphicsTextItem::Type;
    if (element.type == u"image")
        return item->type() == QGraphicsPixmapItem::Type;
    if (element.type == u"shape")
        return item->type() == shape_item_type(element);
    return false;
}

// Ellipse, rectangle and path items all derive from QAbstractGraphicsShapeItem, so they share the
// third branch. The box always starts at the item's origin, which leaves position, rotation and z
// to place alone.
void apply_element_look(QGraphicsItem *item, const Element &element, const std::optional<QString> &assets_root)
{
    if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item)) {
        text->setTextInteractionFlags(Qt::NoTextInteraction);
        apply_text_element(text, element);
    } else if (auto *picture = qgraphicsitem_cast<QGraphicsPixmapItem *>(item)) {
        picture->setPixmap(element_picture(element, assets_root));
        picture->setTransformationMode(Qt::FastTransformation);
    } else if (auto *shape = qgraphicsitem_cast<QAbstractGraphicsShapeItem *>(item)) {
        const QRectF rect(QPointF(0, 0), element_size(element));
        if (auto *ellipse = qgraphicsitem_cast<QGraphicsEllipseItem *>(item))
            ellipse->setRect(rect);
        else if (auto *box = qgraphicsitem_cast<QGraphicsRectItem *>(item))
            box->setRect(rect);
        else if (auto *path = qgraphicsitem_cast<QGraphicsPathItem *>(item))
            path->setPath(shape_path(shape_kind(element), rect));
        shape->setPen(shape_pen(element.style));
        shape->setBrush(shape_brush(element.style));
    }
    place(item, element);
}

// Works on a copy, leaving the slide untouched. Equal z keeps list order, and items added later at
// the same z stack above earlier ones, so list order decides ties.
QList<Element> elements_by_z(const Slide &slide)
{
    QList<Element> elements = slide.elements;
    std::stable_sort(elements.begin(), elements.end(), [](const Element &a, const Element &b) { return a.z < b.z; });
    return elements;
}

// Keeps only each element's first step in sorted order. For example, steps [A fade, B fly-up, A
// zoom] give A → fade and B → fly-up. Elements with no step are absent.
QHash<QString, AnimStep> first_steps(const Slide &slide)
{
    QHash<QString, AnimStep> first;
    for (const AnimStep &step : slide.sorted_animations()) {
        if (!first.contains(step.element_id))
            first.insert(step.element_id, step);
    }
    return first;
}

// Scene y grows downward, so fly-up starts FLY_OFFSET below: target (100, 200) gives (100, 360).
// Wipes, zoom and every other kind start at the target itself.
QPointF entrance_start(const QString &kind, QPointF target)
{
    if (kind == u"fly-up")
        return target + QPointF(0, FLY_OFFSET);
    if (kind == u"fly-down")
        return target - QPointF(0, FLY_OFFSET);
    if (kind == u"fly-left")
        return target + QPointF(FLY_OFFSET, 0);
    if (kind == u"fly-right")
        return target - QPointF(FLY_OFFSET, 0);
    return target;
}

// Translating to the centre, scaling, then translating back keeps the centre fixed. A 200x100 item
// at 0.15 shrinks about (100, 50). Scale 1.0 resets to the identity, which drops any other
// transform on the item.
void set_zoom(QGraphicsItem *item, double scale)
{
    if (scale == 1.0) {
        item->setTransform(QTransform());
        return;
    }
    const QPointF centre = item->boundingRect().center();
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.scale(scale, scale);
    transform.translate(-centre.x(), -centre.y());
    item->setTransform(transform);
}

// Rotation is set with setRotation, not through the transform, so m11 holds only the scale that
// set_zoom wrote.
double zoom(const QGraphicsItem *item)
{
    return item->transform().m11();
}

// The zoom is cleared first so a leftover scale cannot carry over. The item is then moved to its
// start point and, for "zoom", shrunk. It stays hidden and fully transparent until its step plays.
void prepare_entrance(QGraphicsItem *item, const AnimStep &first, QPointF target)
{
    item->setOpacity(0.0);
    item->hide();
    set_zoom(item, 1.0);
    item->setPos(entrance_start(first.kind, target));
    if (first.kind == u"zoom")
        set_zoom(item, ZOOM_START_SCALE);
}

// The black fill shows wherever the scene draws nothing. Source and target rectangles are the
// same, so the scene maps one to one onto the picture.
QPixmap render_canvas(QGraphicsScene &scene, QSize canvas)
{
    QPixmap picture(canvas);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // Drawn as the live stage draws, so that the live scene replacing this picture never shifts a pixel.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF rect(0, 0, canvas.width(), canvas.height());
    scene.render(&painter, rect, rect);
    return picture;
}

// Builds a throwaway scene on the stack, and its items are deleted with it on return. With
// prepare, every element that has any step is left out, which matches the live stage before its
// first step.
QPixmap render_offscreen(const SermonDocument &document, const Slide &slide, bool prepare,
                         const std::optional<QString> &assets_root)
{
    const QSize canvas = document.canvas_size();
    QGraphicsScene scene;
    scene.setSceneRect(0, 0, canvas.width(), canvas.height());
    QGraphicsRectItem *rect = add_background_rect(&scene, canvas);
    paint_background(&scene, rect, slide.background, canvas, assets_root);
    const QHash<QString, AnimStep> first = prepare ? first_steps(slide) : QHash<QString, AnimStep>();
    for (const Element &element : elements_by_z(slide)) {
        // Elements waiting for their entrance are not drawn at all; hidden items cost nothing.
        if (first.contains(element.id))
            continue;
        if (QGraphicsItem *item = make_element_item(element, assets_root))
            scene.addItem(item);
    }
    return render_canvas(scene, canvas);
}

} // namespace veridane::slide_items

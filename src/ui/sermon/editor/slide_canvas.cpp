// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/slide_canvas.h"

#include "core/sermon/asset_cache.h"
#include "core/sermon/rich_text.h"
#include "ui/sermon/editor/canvas_rubber_band_style.h"
#include "ui/sermon/editor/canvas_scene.h"
#include "ui/sermon/editor/element_item_mixin.h"
#include "ui/sermon/editor/image_element_item.h"
#include "ui/sermon/editor/resize_handle.h"
#include "ui/sermon/editor/shape_element_item.h"
#include "ui/sermon/editor/text_element_item.h"
#include "ui/sermon/text_typesetting.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace veridane {

namespace {

bool differs(double item_value, double record_value)
{
    return std::abs(item_value - record_value) > SlideCanvas::COMMIT_TOLERANCE;
}

} // namespace

// The scene is a child of the view and dies with it. Until load_slide reads the document's size,
// the scene rect uses the default 1920 × 1080.
SlideCanvas::SlideCanvas(QWidget *parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("sermonCanvas"));
    // Items move all the time while the operator drags; a few dozen need no spatial index.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_scene->setSceneRect(0, 0, m_logical_width, m_logical_height);
    setScene(m_scene);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setDragMode(QGraphicsView::RubberBandDrag);
    // A band selects what it encloses, so sweeping over text on a full-slide picture leaves the
    // picture alone.
    setRubberBandSelectionMode(Qt::ContainsItemShape);
    // Made without a parent and then parented to the canvas, so the canvas owns and deletes it;
    // the viewport only uses it.
    m_band_style = new CanvasRubberBandStyle;
    m_band_style->setParent(this);
    viewport()->setStyle(m_band_style); // the view draws its band with the viewport's style
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundBrush(m_stage_matte);
    setFocusPolicy(Qt::StrongFocus);
    // Every selection change in the scene, from clicks, bands or code, goes through
    // _on_scene_selection_changed.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &SlideCanvas::_on_scene_selection_changed);
    m_clock.start();
}

// The lists are emptied before the scene deletes the items. Item callbacks during deletion then
// find no stale pointers, and with m_syncing set, commit_geometry returns at once.
SlideCanvas::~SlideCanvas()
{
    // Items call back into the canvas while the scene deletes them (a text item losing focus).
    QScopedValueRollback<bool> syncing(m_syncing, true);
    m_handles.clear();
    m_items.clear();
    m_scene->clear();
}

// --- scene --------------------------------------------------------------------------------

void SlideCanvas::load_slide(SermonDocument *document, Slide *slide)
{
    // A null document or slide drops the previous document as well as the items.
    if (!document || !slide) {
        clear_canvas();
        return;
    }
    m_document = document;
    m_slide_id = slide->id;
    // The slide's position is found by address. It stays -1 when the pointer is not in the list,
    // and current_slide then falls back to searching by id.
    m_slide_index_hint = -1;
    for (int i = 0; i < document->slides.size(); ++i) {
        if (&document->slides[i] == slide) {
            m_slide_index_hint = i;
            break;
        }
    }
    // The logical size is set before _rebuild, which uses it for the scene rect, the background
    // and the view fit.
    const QSize size = document->canvas_size();
    m_logical_width = size.width();
    m_logical_height = size.height();
    _rebuild();
}

// The hint is trusted only when the slide at that index still has the id. Otherwise a linear
// search runs and refreshes the mutable hint: if a slide is inserted at 0, a hint of 3 now shows
// another id, and the search finds the slide at 4.
Slide *SlideCanvas::current_slide() const
{
    if (!m_document || m_slide_id.isNull())
        return nullptr;
    QList<Slide> &slides = m_document->slides;
    if (m_slide_index_hint >= 0 && m_slide_index_hint < slides.size() && slides[m_slide_index_hint].id == m_slide_id)
        return &slides[m_slide_index_hint];
    for (int i = 0; i < slides.size(); ++i) {
        if (slides[i].id == m_slide_id) {
            m_slide_index_hint = i;
            return &slides[i];
        }
    }
    return nullptr;
}

void SlideCanvas::clear_canvas()
{
    {
        QScopedValueRollback<bool> syncing(m_syncing, true);
        _forget_scene();
    }
    m_document = nullptr;
    m_slide_id.clear();
    m_slide_index_hint = -1;
}

void SlideCanvas::set_stage_matte(const QColor &color)
{
    // An unparsable string gives an invalid QColor, which leaves the matte as it was.
    if (!color.isValid())
        return;
    m_stage_matte = color;
    setBackgroundBrush(color);
}

void SlideCanvas::set_stage_matte(const QString &color)
{
    set_stage_matte(QColor::fromString(color));
}

// The item pointers are dropped together with scene->clear(), which deletes the items. The
// selection state is reset so that no id refers to an item that is gone.
void SlideCanvas::_forget_scene()
{
    // The scene deletes every item, handles and the drawing rubber band included.
    m_handles.clear();
    m_draw_rubber = nullptr;
    m_draw_origin.reset();
    m_background = nullptr;
    m_background_picture = nullptr;
    m_items.clear();
    m_item_order.clear();
    m_scene->clear();
    m_selection_order.clear();
    m_rubber_keep_ids.reset();
    m_press_set_selection = false;
}

void SlideCanvas::_rebuild()
{
    {
        // Items built here must not trigger write-back, so syncing stays on until the rebuild is
        // done.
        QScopedValueRollback<bool> syncing(m_syncing, true);
        _forget_scene();
        m_scene->setSceneRect(0, 0, m_logical_width, m_logical_height);
        m_background = canvas_scene::add_background_rect(m_scene, logical_size());
        _apply_background();
        if (Slide *slide = current_slide()) {
            for (const Element *element : canvas_scene::elements_in_z_order(*slide))
                _create_item(*element);
            // A stored height smaller than the text would cut lines off in other programs.
            for (Element &element : slide->elements) {
                if (auto *text = text_item(element.id))
                    element.h = fit_text_item_height(text, element.h);
            }
        }
    }
    // _forget_scene emptied m_handles, so _ensure_handles makes a full new set here, after syncing
    // has ended.
    _ensure_handles();
    _place_handles();
    _fit_view();
    // A rebuild leaves nothing selected, and listeners learn this through a null element.
    Q_EMIT selection_changed(nullptr);
}

QGraphicsItem *SlideCanvas::_create_item(const Element &element)
{
    // When make_element_item gives no item, the element simply has none. A second item for the
    // same id replaces the first in m_items, while m_item_order keeps the id once.
    QGraphicsItem *item = canvas_scene::make_element_item(element, m_assets_root, this);
    if (!item)
        return nullptr;
    m_scene->addItem(item);
    if (!m_items.contains(element.id))
        m_item_order.append(element.id);
    m_items.insert(element.id, item);
    return item;
}

void SlideCanvas::_apply_background()
{
    // Without the background rect, which exists only after _rebuild, there is nothing to paint
    // onto.
    if (!m_background)
        return;
    // The previous picture item is deleted before canvas_scene makes a new one. A missing slide
    // paints a default Background.
    delete m_background_picture;
    m_background_picture = nullptr;
    const Slide *slide = current_slide();
    m_background_picture = canvas_scene::apply_background(m_background,
                                                          slide ? slide->background : Background(), logical_size(),
                                                          m_assets_root);
    // Scaled once to the screen and kept: every repaint under a dragged element would otherwise
    // resample the full-size picture.
    if (m_background_picture)
        m_background_picture->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    // The view's background brush is reset to the current matte.
    setBackgroundBrush(m_stage_matte);
}

void SlideCanvas::_ensure_handles()
{
    // The existing handles are kept only when there is one per role and all still belong to this
    // scene. After _forget_scene the list is empty, so the size check fails and a full set is made
    // again.
    const bool usable = m_handles.size() == int(HANDLE_ROLES.size())
                        && std::all_of(m_handles.cbegin(), m_handles.cend(),
                                       [this](ResizeHandle *handle) { return handle->scene() == m_scene; });
    if (usable)
        return;
    m_handles.clear();
    for (QStringView role : HANDLE_ROLES) {
        auto *handle = new ResizeHandle(role.toString(), this);
        handle->hide();
        m_scene->addItem(handle);
        m_handles.append(handle);
    }
}

// For 1920 × 1080 with a margin of 24, the fitted rect is 1968 × 1128 at (-24, -24), scaled
// without distortion.
void SlideCanvas::_fit_view()
{
    if (m_logical_width <= 0)
        return;
    fitInView(QRectF(-VIEW_MARGIN, -VIEW_MARGIN, m_logical_width + 2 * VIEW_MARGIN,
                     m_logical_height + 2 * VIEW_MARGIN),
              Qt::KeepAspectRatio);
}

void SlideCanvas::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // The fit runs again on every resize, so the whole slide and its margin always stay in view.
    _fit_view();
}

void SlideCanvas::drawBackground(QPainter *painter, const QRectF &rect)
{
    // Before a scene is built there is no slide to spare, so the whole exposed area is filled with
    // the matte.
    if (!m_background) {
        painter->fillRect(rect, m_stage_matte);
        return;
    }
    const QRectF slide(0, 0, m_logical_width, m_logical_height);
    // The scale is clamped at 0.01, so unit never exceeds 100. At a scale of 0.5, one screen pixel
    // is 2 scene units.
    const double unit = 1.0 / std::max(0.01, transform().m11()); // one screen pixel in scene units
    // Only the matte around the slide: the slide's own background covers the rest, and painting
    // the whole view twice is most of what a repaint costs. The strips reach a pixel under the
    // slide's edge so no seam shows between them.
    const QRectF inner = slide.adjusted(unit, unit, -unit, -unit);
    // The top and bottom strips span the full exposed width. The left and right strips cover only
    // the band between inner's top and bottom, so the corners are not filled twice.
    const QRectF strips[] = {
        QRectF(rect.left(), rect.top(), rect.width(), inner.top() - rect.top()),
        QRectF(rect.left(), inner.bottom(), rect.width(), rect.bottom() - inner.bottom()),
        QRectF(rect.left(), inner.top(), inner.left() - rect.left(), inner.height()),
        QRectF(inner.right(), inner.top(), rect.right() - inner.right(), inner.height()),
    };
    for (const QRectF &strip : strips) {
        const QRectF visible = strip.intersected(rect);
        // Strips that come out empty, for example when the exposed rect lies wholly inside the
        // slide, are skipped.
        if (visible.width() > 0 && visible.height() > 0)
            painter->fillRect(visible, m_stage_matte);
    }
    // A soft shadow under the slide lifts it off the matte, as paper on a desk: rings of one
    // screen pixel, fading outwards, a little lower than the slide.
    painter->save();
    painter->setBrush(Qt::NoBrush);
    // A dark matte (lightness below 0.5) gets a stronger shadow. Alpha is strongest × (7 − ring) /
    // 7 in integers: with 90, ring 1 gives 77 and ring 6 gives 12.
    const int strongest = m_stage_matte.lightnessF() < 0.5 ? 90 : 50;
    for (int ring = 1; ring <= 6; ++ring) {
        QPen pen(QColor(0, 0, 0, strongest * (7 - ring) / 7), unit);
        painter->setPen(pen);
        // Ring 1 sits half a pixel out and ring 6 sits 5.5 pixels out. The top edge moves down by
        // one unit and the bottom edge by two, so the shadow falls below the slide.
        const double grow = (ring - 0.5) * unit;
        painter->drawRoundedRect(slide.adjusted(-grow, -grow + unit, grow, grow + 2 * unit), grow, grow);
    }
    painter->restore();
}

// --- records ------------------------------------------------------------------------------

Element *SlideCanvas::element_by_id(const QString &element_id) const
{
    Slide *slide = current_slide();
    // An empty id never matches. The pointer returned points into slide->elements and holds only
    // until that list changes.
    if (!slide || element_id.isEmpty())
        return nullptr;
    for (Element &element : slide->elements) {
        if (element.id == element_id)
            return &element;
    }
    return nullptr;
}

Element *SlideCanvas::element_of(const QGraphicsItem *item) const
{
    return element_by_id(ElementItemMixin::id_of(item));
}

TextElementItem *SlideCanvas::text_item(const QString &element_id) const
{
    QGraphicsItem *item = m_items.value(element_id);
    // Null when the id has no item or its item is not a text item.
    return item && item->type() == TextElementItem::Type ? static_cast<TextElementItem *>(item) : nullptr;
}

void SlideCanvas::commit_geometry()
{
    Slide *slide = current_slide();
    // While syncing, the items are being set from the records, so writing them back would only
    // echo those values.
    if (!slide || m_syncing)
        return;
    bool changed = false;
    for (Element &element : slide->elements) {
        QGraphicsItem *item = m_items.value(element.id);
        if (!item)
            continue;
        const QPointF pos = item->pos();
        if (differs(pos.x(), element.x) || differs(pos.y(), element.y)) {
            element.x = pos.x();
            element.y = pos.y();
            changed = true;
        }
        if (item->type() == TextElementItem::Type) {
            auto *text = static_cast<TextElementItem *>(item);
            const QString visible = text->toPlainText();
            // The comparison is with the text as shown, so an unchanged rich record is not
            // flattened to plain text.
            if (visible != TextElementItem::shown_text(element.content)) {
                // Edited runs stay runs, each stretch keeping its colour, weight and size.
                element.content = is_rich_runs(element.content) ? content_from_item(text) : visible;
                changed = true;
            }
            const double width = text->textWidth();
            // A zero or negative textWidth is not written back, so the record keeps its width.
            if (width > 0 && differs(width, element.w)) {
                element.w = width;
                changed = true;
            }
            // Text height always follows the laid-out height, so a record can shrink as well as
            // grow.
            const double height = text->boundingRect().height();
            if (height > 0 && differs(height, element.h)) {
                element.h = height;
                changed = true;
            }
        } else if (item->type() == ShapeElementItem::Type) {
            const QRectF rect = static_cast<ShapeElementItem *>(item)->rect();
            if (differs(rect.width(), element.w) || differs(rect.height(), element.h)) {
                element.w = rect.width();
                element.h = rect.height();
                changed = true;
            }
        }
    }
    if (changed)
        Q_EMIT slide_modified();
    // The handles are placed even when nothing changed, so they always follow the items.
    _place_handles();
}

void SlideCanvas::refresh_background()
{
    // Nothing is emitted when there is no built scene or the slide has gone.
    if (!m_background || !current_slide())
        return;
    _apply_background();
    Q_EMIT slide_modified();
}

void SlideCanvas::update_selected_from_element(Element *element)
{
    update_elements_from_model({element});
}

void SlideCanvas::update_elements_from_model(const QList<Element *> &elements)
{
    // An empty list emits nothing. A list holding only nulls still emits slide_modified.
    if (elements.isEmpty())
        return;
    {
        // Applying records moves and resizes the items; syncing keeps those moves from being
        // committed back.
        QScopedValueRollback<bool> syncing(m_syncing, true);
        for (const Element *element : elements) {
            if (element)
                _reapply(*element);
        }
    }
    _place_handles();
    Q_EMIT slide_modified();
}

void SlideCanvas::_reapply(const Element &element)
{
    QGraphicsItem *item = m_items.value(element.id);
    // Records without an item, such as new ones not yet built, are ignored.
    if (!item)
        return;
    switch (item->type()) {
    case TextElementItem::Type:
        static_cast<TextElementItem *>(item)->apply_element(element);
        break;
    case ShapeElementItem::Type:
        static_cast<ShapeElementItem *>(item)->apply_element(element);
        break;
    case ImageElementItem::Type: {
        auto *image = static_cast<ImageElementItem *>(item);
        // From the file, not from the scaled copy, so a picture is never stretched twice.
        const QPixmap picture = load_pixmap(element.content, m_assets_root.value_or(QString()));
        if (picture.isNull())
            image->apply_missing_picture(element);
        else
            image->apply_element(element, picture);
        break;
    }
    default:
        break;
    }
}

// --- thumbnails ---------------------------------------------------------------------------

QPixmap SlideCanvas::render_thumbnail(int size)
{
    if (!current_slide()) {
        // The width is clamped to at least 1 and the height is width × 9/16 in integers: 160 gives
        // 160 × 90, and 0 gives 1 × 1.
        const int width = std::max(1, size);
        QPixmap empty(width, std::max(1, width * 9 / 16));
        empty.fill(canvas_scene::NO_SLIDE_THUMBNAIL_COLOR);
        return empty;
    }
    // Handles and the drawing band are editing marks, not part of the slide.
    QList<QGraphicsItem *> hidden;
    // Only the marks visible now are hidden and later shown again, so hidden handles stay hidden
    // after the render.
    for (ResizeHandle *handle : std::as_const(m_handles)) {
        if (handle->isVisible())
            hidden.append(handle);
    }
    if (m_draw_rubber && m_draw_rubber->isVisible())
        hidden.append(m_draw_rubber);
    for (QGraphicsItem *item : std::as_const(hidden))
        item->setVisible(false);
    QPixmap picture;
    {
        // Rendering happens while the PlainPaintingScope object lives; the scope ends before the
        // marks are restored.
        const PlainPaintingScope plain;
        picture = canvas_scene::render_scene(m_scene, logical_size(), size);
    }
    for (QGraphicsItem *item : std::as_const(hidden))
        item->setVisible(true);
    return picture;
}

QPixmap SlideCanvas::render_slide_thumbnail(const SermonDocument &document, const Slide &slide, int size) const
{
    // The same free function renders any slide, with pictures resolved against this canvas's
    // assets root.
    return veridane::render_slide_thumbnail(document, slide, size, m_assets_root);
}

} // namespace veridane

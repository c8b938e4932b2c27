// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/player/slide_stage.h"

#include "core/sermon/asset_cache.h"
#include "ui/sermon/player/page_transition.h"
#include "ui/sermon/player/slide_items.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>

#include <algorithm>

namespace veridane {

using namespace slide_items;

// The entrance helper is given the scene and the item table, and the page transition is given the
// scene. Their finish signals come back here as anim_finished and as the end of a transition.
SlideStage::SlideStage(QWidget *parent)
    : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("sermonSlideStage"));
    m_scene = new QGraphicsScene(this);
    // Items move every frame during entrances; an index would only be rebuilt again and again.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_scene->setSceneRect(0, 0, m_logical.width(), m_logical.height());
    setScene(m_scene);
    m_entrances = new EntranceAnimations(m_scene, m_items, this);
    m_transition = new PageTransition(m_scene, this);
    connect(m_entrances, &EntranceAnimations::step_finished, this, &SlideStage::anim_finished);
    connect(m_transition, &PageTransition::finished, this, &SlideStage::_complete_transition);

    setOptimizationFlag(QGraphicsView::DontSavePainterState, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent; border: none; border-radius: 0;"));
    setInteractive(false);
    // Starts at full quality with no edit cursor or tooltip.
    set_preview_quality(false);
    setBackgroundBrush(m_matte);

    // The fallback deadline for a hot refresh that is waiting behind a transition or a cover.
    m_flush_timer.set_interval(HOT_FLUSH_MS);
    m_flush_timer.set_expiry([this] { _on_hot_flush_timeout(); });
    // Only a fallback time source for wheelEvent when an event carries no timestamp.
    m_clock.start();
}

// The entrance helper is deleted while the items it tracks still exist. The transition forgets its
// items before the scene and its items go.
SlideStage::~SlideStage()
{
    // The helpers refer to the scene's items; let them go before the scene does.
    delete m_entrances;
    m_entrances = nullptr;
    m_transition->forget();
}

// --- settings ----------------------------------------------------------------------------------

void SlideStage::set_stage_matte(const QColor &color)
{
    // An invalid colour is ignored and the current matte stays.
    if (!color.isValid())
        return;
    m_matte = color;
    setBackgroundBrush(m_matte);
    viewport()->update();
}

// Light mode draws more cheaply and makes a click ask for the editor (see mousePressEvent). Full
// mode antialiases shapes as well as text.
void SlideStage::set_preview_quality(bool light)
{
    m_preview = light;
    if (light) {
        setRenderHints(QPainter::TextAntialiasing);
        setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
        setCursor(Qt::ArrowCursor);
        setToolTip(QStringLiteral("放映预览 · 请点工具栏「编辑」再改内容"));
    } else {
        setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
        unsetCursor();
        setToolTip(QString());
    }
}

std::optional<QString> SlideStage::current_slide_id() const
{
    if (!m_slide)
        return std::nullopt;
    return m_slide->id;
}

bool SlideStage::transition_running() const
{
    return m_transition->running();
}

// --- the live scene ----------------------------------------------------------------------------

void SlideStage::_forget_scene()
{
    m_hidden_live.clear();
    m_entrances->forget();
    m_transition->forget();
    m_transition_done = nullptr;
    m_items = StageItems();
    m_background = nullptr;
    m_background_picture = nullptr;
    m_cover = nullptr;
    m_scene->clear();
}

// The background rectangle survives across slides and is only resized to the current canvas. The
// picture item is always replaced, or left null for a colour background.
void SlideStage::_repaint_background(const Slide &slide)
{
    if (m_background_picture) {
        m_scene->removeItem(m_background_picture);
        delete m_background_picture;
        m_background_picture = nullptr;
    }
    if (!m_background)
        m_background = add_background_rect(m_scene, m_logical);
    m_background->setRect(0, 0, m_logical.width(), m_logical.height());
    m_background_picture = paint_background(m_scene, m_background, slide.background, m_logical, m_assets_root);
}

// Each element's target position and rotation are recorded beside its item, for the entrance
// helper. Elements that draw nothing leave no entry at all.
void SlideStage::_populate(const Slide &slide, bool prepare)
{
    _repaint_background(slide);
    for (const Element &element : elements_by_z(slide)) {
        QGraphicsItem *item = make_element_item(element, m_assets_root);
        if (!item)
            continue;
        m_scene->addItem(item);
        m_items.items.insert(element.id, item);
        m_items.targets.insert(element.id, QPointF(element.x, element.y));
        m_items.rotations.insert(element.id, element.rotation);
    }
    if (!prepare)
        return;
    const QHash<QString, AnimStep> first = first_steps(slide);
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        m_entrances->prepare(it.key(), it.value());
}

// The cover picture is copied out before _forget_scene deletes its item. Entrances stop without
// applying their end states, because the items are about to be destroyed.
void SlideStage::show_slide(const SermonDocument &document, const Slide &slide, bool prepare)
{
    m_entrances->stop(false);
    const QPixmap cover = m_cover ? m_cover->pixmap() : QPixmap();
    _stop_transition();
    m_logical = document.canvas_size();
    m_slide = slide;
    _forget_scene();
    m_scene->setSceneRect(0, 0, m_logical.width(), m_logical.height());
    _populate(slide, prepare);
    _fit_view();
    // The picture that covered the old scene covers the rebuilt one until the host releases it.
    if (!cover.isNull())
        hold_pixmap(cover);
}

// Fits the canvas inside the viewport, keeping its aspect ratio. For example, a 1280x800 viewport
// and a 1920x1080 canvas give sx 0.667 and sy 0.741, so s is 0.667 with bands above and below. The
// counter grows even when an empty canvas returns early.
void SlideStage::_fit_view()
{
    ++m_fit_count;
    if (m_logical.width() <= 0 || m_logical.height() <= 0)
        return;
    const QRectF canvas(0, 0, m_logical.width(), m_logical.height());
    setSceneRect(canvas);
    resetTransform();
    const double sx = std::max(1, viewport()->width()) / canvas.width();
    const double sy = std::max(1, viewport()->height()) / canvas.height();
    const double s = std::min(sx, sy);
    scale(s, s);
    centerOn(canvas.center());
}

// The four strips are the parts of the exposed rect above, below, left and right of the canvas.
// Empty strips are skipped. Black is painted in the foreground, so it hides items and the cover
// alike.
void SlideStage::drawForeground(QPainter *painter, const QRectF &rect)
{
    // Whatever lies beyond the canvas (a fly-in's start, a pushed-out slide) stays under the matte.
    const QRectF canvas(0, 0, m_logical.width(), m_logical.height());
    const QRectF strips[] = {QRectF(rect.left(), rect.top(), rect.width(), canvas.top() - rect.top()),
                             QRectF(rect.left(), canvas.bottom(), rect.width(), rect.bottom() - canvas.bottom()),
                             QRectF(rect.left(), canvas.top(), canvas.left() - rect.left(), canvas.height()),
                             QRectF(canvas.right(), canvas.top(), rect.right() - canvas.right(), canvas.height())};
    for (const QRectF &strip : strips) {
        if (strip.width() > 0 && strip.height() > 0)
            painter->fillRect(strip, m_matte);
    }
    if (m_black)
        painter->fillRect(canvas.intersected(rect), Qt::black);
}

// Repeating the current state triggers no repaint.
void SlideStage::set_black(bool on)
{
    if (on == m_black)
        return;
    m_black = on;
    viewport()->update();
}

// --- entrance steps ----------------------------------------------------------------------------

int SlideStage::play_steps(const QList<AnimStep> &steps)
{
    return m_entrances->play(steps);
}

void SlideStage::stop_animations(bool apply_end)
{
    m_entrances->stop(apply_end);
}

void SlideStage::reveal_all()
{
    m_entrances->reveal_all();
}

// Puts the given steps into their played end state, without motion.
void SlideStage::apply_played_steps(const QList<AnimStep> &steps)
{
    m_entrances->apply_played(steps);
}

// --- hot refresh -------------------------------------------------------------------------------

void SlideStage::hot_refresh(const SermonDocument &document, const Slide &slide, int anim_cursor)
{
    if (m_transition->running() || m_cover) {
        m_pending = PendingHot{document, slide, anim_cursor};
        if (!m_flush_timer.isActive())
            m_flush_timer.start();
        return;
    }
    _perform_hot(document, slide, anim_cursor);
}

// The cursor is clamped: 7 with 5 steps gives 5, and -2 gives 0. A different slide id is a full
// rebuild with entrances prepared, followed by the played steps.
void SlideStage::_perform_hot(const SermonDocument &document, const Slide &slide, int cursor)
{
    const QList<AnimStep> steps = slide.sorted_animations();
    const int played = std::clamp(cursor, 0, int(steps.size()));
    if (!m_slide || m_slide->id != slide.id) {
        show_slide(document, slide, true);
        apply_played_steps(steps.mid(0, played));
        return;
    }
    _refresh_in_place(document, slide, played);
}

// Keeps items whose element still exists and still has a fitting kind, rebuilds those whose kind
// changed, and deletes those whose element is gone. Then it re-derives which elements wait and
// which steps count as played.
void SlideStage::_refresh_in_place(const SermonDocument &document, const Slide &slide, int cursor)
{
    // What runs would fight the states set below.
    m_entrances->stop(false);
    m_logical = document.canvas_size();
    m_scene->setSceneRect(0, 0, m_logical.width(), m_logical.height());
    m_slide = slide;
    _repaint_background(slide);

    QSet<QString> present;
    for (const Element &element : slide.elements)
        present.insert(element.id);
    for (const QString &id : m_items.items.keys()) {
        if (present.contains(id))
            continue;
        m_entrances->release_host(id);
        QGraphicsItem *item = m_items.items.take(id);
        m_items.targets.remove(id);
        m_items.rotations.remove(id);
        m_scene->removeItem(item);
        delete item;
    }
    for (const Element &element : elements_by_z(slide)) {
        QGraphicsItem *item = m_items.items.value(element.id);
        // The entrance helper's host for this id is released before the item is restyled, replaced
        // or kept.
        m_entrances->release_host(element.id);
        if (item && !item_matches(item, element)) {
            m_items.items.remove(element.id);
            m_scene->removeItem(item);
            delete item;
            item = nullptr;
        }
        if (item) {
            apply_element_look(item, element, m_assets_root);
        } else {
            item = make_element_item(element, m_assets_root);
            if (!item) {
                m_items.targets.remove(element.id);
                m_items.rotations.remove(element.id);
                continue;
            }
            m_scene->addItem(item);
            m_items.items.insert(element.id, item);
        }
        m_items.targets.insert(element.id, QPointF(element.x, element.y));
        m_items.rotations.insert(element.id, element.rotation);
        // An element that was waiting or mid-entrance before the edit starts from its final state.
        item->show();
        item->setOpacity(1.0);
        set_zoom(item, 1.0);
    }
    // Edits may touch any slide of the deck; a stale render must never be played in a transition.
    m_render_cache.clear();

    // Example: steps [A, B, A, C] with cursor 2 give before_cursor {A, B}. From index 2, A is
    // skipped and only C is prepared. An element that has already entered is never hidden again,
    // and one with several later steps is prepared only once.
    const QList<AnimStep> steps = slide.sorted_animations();
    QSet<QString> before_cursor;
    for (int i = 0; i < cursor && i < steps.size(); ++i)
        before_cursor.insert(steps.at(i).element_id);
    QSet<QString> prepared;
    for (int i = cursor; i < steps.size(); ++i) {
        const AnimStep &step = steps.at(i);
        if (before_cursor.contains(step.element_id) || prepared.contains(step.element_id))
            continue;
        prepared.insert(step.element_id);
        m_entrances->prepare(step.element_id, step);
    }
    apply_played_steps(steps.mid(0, cursor));
    _fit_view();
}

// Does nothing while still blocked. Otherwise it stops the fallback timer so the edit cannot be
// applied twice.
void SlideStage::flush_pending_hot()
{
    if (!m_pending || m_transition->running() || m_cover)
        return;
    m_flush_timer.stop();
    const PendingHot pending = std::move(*m_pending);
    m_pending.reset();
    _perform_hot(pending.document, pending.slide, pending.cursor);
}

// Runs when a transition or cover outlasted HOT_FLUSH_MS.
void SlideStage::_on_hot_flush_timeout()
{
    m_flush_timer.stop();
    if (!m_pending)
        return;
    // The cover was never released: the edit is shown anyway rather than lost.
    m_entrances->stop(false);
    // Read before _stop_transition and _remove_cover, which clear the state this depends on.
    const bool cut_short = m_transition->in_place() || m_cover;
    _stop_transition();
    _remove_cover();
    const PendingHot pending = std::move(*m_pending);
    m_pending.reset();
    _perform_hot(pending.document, pending.slide, pending.cursor);
    // The host's commit of the page change that was cut short never comes, and with it the picture
    // the next transition starts from: what stands now is that picture.
    if (cut_short) {
        snapshot_current();
        Q_EMIT hot_refresh_forced();
    }
}

// --- cover -------------------------------------------------------------------------------------

void SlideStage::_remove_cover()
{
    if (!m_cover)
        return;
    m_scene->removeItem(m_cover);
    delete m_cover;
    m_cover = nullptr;
}

// Any older cover is removed first. A null picture just leaves no cover. COVER_Z keeps the picture
// over the live items, and it is scaled to the canvas width.
void SlideStage::hold_pixmap(const QPixmap &picture)
{
    _remove_cover();
    if (picture.isNull())
        return;
    m_cover = m_scene->addPixmap(picture);
    m_cover->setTransformationMode(Qt::FastTransformation);
    m_cover->setPos(0, 0);
    m_cover->setZValue(COVER_Z);
    fit_picture_item_to_canvas(m_cover, picture.width(), m_logical.width());
}

// With no transition running, ending it clears anything left over and shows the hidden live items.
// A waiting edit is flushed on a later turn of the clock, after this call has returned.
void SlideStage::release_hold()
{
    _remove_cover();
    if (!m_transition->running()) {
        m_transition->end();
        _restore_live_scene();
    }
    if (m_pending && !m_transition->running())
        Clock::current().call_after(0, this, [this] { flush_pending_hot(); });
}

// --- snapshots and off-screen renders ----------------------------------------------------------

void SlideStage::set_old_snapshot(const QPixmap &picture)
{
    if (!picture.isNull())
        m_old_snapshot = picture;
}

// A viewport under 8 px on either side yields a null picture, and play_dual_pixmap_transition
// treats a null picture as no transition.
QPixmap SlideStage::grab_slide_pixmap()
{
    if (viewport()->width() < 8 || viewport()->height() < 8)
        return QPixmap();
    return viewport()->grab();
}

// Skipped while a cover stands or an in-place transition runs, so the previous snapshot stays.
void SlideStage::snapshot_current()
{
    if (m_cover || m_transition->in_place())
        return;
    // The canvas alone at its own size, like every other picture a transition plays: a grab of the
    // whole viewport would carry the matte of a screen of another shape into the next transition.
    if (m_slide && m_logical.width() > 0 && m_logical.height() > 0)
        set_old_snapshot(render_canvas(*m_scene, m_logical));
}

// The same slide under another prepare flag, canvas size or assets root has its own entry. Content
// is not part of the key, so _refresh_in_place clears the whole cache on edits.
SlideStage::RenderKey SlideStage::_render_key(const SermonDocument &document, const Slide &slide, bool prepare) const
{
    const QSize canvas = document.canvas_size();
    return RenderKey{slide.id, prepare, canvas.width(), canvas.height(), m_assets_root.value_or(QString())};
}

// A linear scan; null pictures never count as hits.
QPixmap SlideStage::cached_slide_pixmap(const SermonDocument &document, const Slide &slide, bool prepare) const
{
    const RenderKey key = _render_key(document, slide, prepare);
    for (const auto &entry : m_render_cache) {
        if (entry.first == key && !entry.second.isNull())
            return entry.second;
    }
    return QPixmap();
}

// New renders go to the back, and the front is evicted beyond RENDER_CACHE_SIZE. A hit does not
// move its entry, so eviction follows insertion order.
QPixmap SlideStage::render_slide_pixmap(const SermonDocument &document, const Slide &slide, bool prepare)
{
    const QPixmap cached = cached_slide_pixmap(document, slide, prepare);
    if (!cached.isNull())
        return cached;
    const RenderKey key = _render_key(document, slide, prepare);
    m_render_cache.removeIf([&key](const auto &entry) { return entry.first == key; });
    const QPixmap picture = render_offscreen(document, slide, prepare, m_assets_root);
    m_render_cache.append({key, picture});
    while (m_render_cache.size() > RENDER_CACHE_SIZE)
        m_render_cache.removeFirst();
    return picture;
}

// The scaled pictures are thrown away. The same load and scale calls that paint_background and
// element_picture make are only run ahead, with the same arguments, before the render itself is
// cached.
void SlideStage::prefetch_slide(const SermonDocument &document, const Slide &slide, bool prepare)
{
    const QSize canvas = document.canvas_size();
    if (slide.background.type == u"image" && !slide.background.value.isEmpty()) {
        const QString fit = slide.background.fit.isEmpty() ? QStringLiteral("cover") : slide.background.fit;
        scaled_pixmap(load_pixmap(slide.background.value, m_assets_root.value_or(QString())), canvas.width(), canvas.height(), fit, false);
    }
    for (const Element &element : slide.elements) {
        if (element.type == u"image")
            scaled_pixmap(load_pixmap(element.content, m_assets_root.value_or(QString())), std::max(1.0, element.w),
                          std::max(1.0, element.h), QString(), false);
    }
    render_slide_pixmap(document, slide, prepare);
}

// --- page transition ---------------------------------------------------------------------------

bool SlideStage::play_dual_pixmap_transition(const QString &kind, int duration_ms, const QPixmap &old_picture,
                                             const QPixmap &new_picture, bool forward, std::function<void()> on_done,
                                             const QString &direction)
{
    _stop_transition();
    if (old_picture.isNull() || new_picture.isNull()) {
        if (on_done)
            on_done();
        return false;
    }
    _remove_cover();
    m_transition_done = std::move(on_done);
    if (!m_transition->begin(kind, duration_ms, old_picture, new_picture, forward, m_logical, direction)) {
        _complete_transition();
        return false;
    }
    _hide_live_scene();
    return true;
}

// Restores first so a repeated call never lists an item twice. The 2 px tolerance absorbs
// rounding. Child items follow their parents, invisible items must stay hidden afterwards, and
// items at NEW_Z or above belong to the transition, so all three are skipped.
void SlideStage::_hide_live_scene()
{
    _restore_live_scene();
    // Only when the new picture covers the whole canvas, which it does unless it is smaller.
    const QGraphicsPixmapItem *base = m_transition->base();
    if (!base || base->sceneBoundingRect().width() < m_logical.width() - 2
        || base->sceneBoundingRect().height() < m_logical.height() - 2)
        return;
    const QList<QGraphicsItem *> items = m_scene->items();
    for (QGraphicsItem *item : items) {
        if (item->parentItem() || !item->isVisible() || item->zValue() >= PageTransition::NEW_Z)
            continue;
        item->hide();
        m_hidden_live.append(item);
    }
}

void SlideStage::_restore_live_scene()
{
    for (QGraphicsItem *item : std::as_const(m_hidden_live))
        item->show();
    m_hidden_live.clear();
}

// The callback is moved out before it runs, so it can start another transition without losing its
// own. The final picture becomes the cover until the host releases it.
void SlideStage::_complete_transition()
{
    std::function<void()> done = std::move(m_transition_done);
    m_transition_done = nullptr;
    const QPixmap picture = m_transition->end();
    _restore_live_scene();
    hold_pixmap(picture);
    if (done)
        done();
}

// Drops the callback without calling it.
void SlideStage::_stop_transition()
{
    m_transition_done = nullptr;
    m_transition->end();
    _restore_live_scene();
}

void SlideStage::abort_playback()
{
    m_entrances->stop(false);
    _stop_transition();
    _remove_cover();
}

// Any waiting edit, the old snapshot and the cached renders are dropped along with the scene.
void SlideStage::clear_stage()
{
    abort_playback();
    m_flush_timer.stop();
    m_pending.reset();
    m_slide.reset();
    m_old_snapshot = QPixmap();
    m_render_cache.clear();
    _forget_scene();
    viewport()->update();
}

// --- input -------------------------------------------------------------------------------------

void SlideStage::mousePressEvent(QMouseEvent *event)
{
    // In preview, a left click only asks for the editor and never reaches the items.
    if (m_preview && event->button() == Qt::LeftButton) {
        Q_EMIT edit_requested();
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void SlideStage::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_preview) {
        Q_EMIT edit_requested();
        event->accept();
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

// Always accepted, so the view never scrolls. Positive delta (away from the user) asks for -1. A
// notch within WHEEL_GUARD_MS of the last accepted one is ignored and does not move that mark. A
// time earlier than the mark is accepted.
void SlideStage::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (!m_wheel_pages)
        return;
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->pixelDelta().y();
    if (delta == 0)
        return;
    // The event's own time when it has one, so a burst of wheel notches is judged as it happened.
    const qint64 now = event->timestamp() != 0 ? qint64(event->timestamp()) : m_clock.elapsed();
    if (m_last_wheel_ms && now - *m_last_wheel_ms < WHEEL_GUARD_MS && now >= *m_last_wheel_ms)
        return;
    m_last_wheel_ms = now;
    Q_EMIT page_step_requested(delta > 0 ? -1 : 1);
}

// Refits on every resize so the canvas keeps its aspect ratio and stays centred.
void SlideStage::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    _fit_view();
}

} // namespace veridane

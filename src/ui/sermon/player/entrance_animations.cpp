// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/player/entrance_animations.h"

#include "ui/sermon/player/slide_items.h"

#include <QEasingCurve>
#include <QGraphicsItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPen>
#include <QVariantAnimation>

#include <algorithm>

namespace veridane {

using namespace slide_items;

// Bookkeeping for one started step. remaining counts its animations that have not finished yet.
// done is set once the step has been completed or stopped, and later finish handling then does
// nothing. Lambdas capture it through shared_ptr, so it lives as long as any connection does.
struct EntranceAnimations::Step
{
    QString element_id;
    QList<QVariantAnimation *> animations;
    int remaining = 0;
    bool done = false;
};

namespace {

// Smallest side of a wipe clip: at t near 0 the host rect is e by e, never empty.
constexpr double WIPE_EPSILON = 0.01;
// Step durations are raised to this, so a 0 ms step plays for 50 ms.
constexpr int MIN_STEP_MS = 50;

} // namespace

EntranceAnimations::EntranceAnimations(QGraphicsScene *scene, StageItems &items, QObject *parent)
    : QObject(parent)
    , m_scene(scene)
    , m_items(items)
{
}

EntranceAnimations::~EntranceAnimations()
{
    // The scene and its items may already be gone; only the animations are ours.
    for (const auto &record : std::as_const(m_steps)) {
        // Marking every step done makes a finish handler that still arrives return early;
        // disconnecting keeps later signals from reaching this object.
        record->done = true;
        for (QVariantAnimation *animation : std::as_const(record->animations))
            animation->disconnect(this);
    }
}

// Returns the element's existing clip host, or builds one: the host takes the item's target
// position and rotation, and the item moves into it at (0, 0) with no rotation. Returns null when
// the id has no item.
QGraphicsRectItem *EntranceAnimations::_host(const QString &element_id)
{
    if (QGraphicsRectItem *host = m_items.wipe_hosts.value(element_id))
        return host;
    QGraphicsItem *item = m_items.items.value(element_id);
    if (!item)
        return nullptr;
    // Where the item stood is drawn again: the scene forgets the item's old place once a clipping
    // parent takes it, and a wiped element stepped back over would stay on screen.
    m_scene->update(item->sceneBoundingRect());
    auto *host = new QGraphicsRectItem;
    host->setPen(Qt::NoPen);
    host->setBrush(Qt::NoBrush);
    host->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    host->setZValue(item->zValue());
    // The target position comes from targets, and the item's current position stands in when the
    // id has none.
    host->setPos(m_items.targets.value(element_id, item->pos()));
    // The host carries the rotation, so the clip turns with the element.
    host->setRotation(m_items.rotations.value(element_id, 0.0));
    m_scene->addItem(host);
    item->setParentItem(host);
    // With the item at the host's origin and unrotated, the host rect is laid out in the item's
    // own coordinates, which set_wipe_progress relies on.
    item->setPos(0, 0);
    item->setRotation(0.0);
    m_items.wipe_hosts.insert(element_id, host);
    return host;
}

// Undoes _host. The item is restored only while it is still this host's child. It then returns to
// its target, or to (0, 0) when targets has no entry, and to its stored rotation. The host is
// deleted.
void EntranceAnimations::release_host(const QString &element_id)
{
    QGraphicsRectItem *host = m_items.wipe_hosts.take(element_id);
    if (!host)
        return;
    if (QGraphicsItem *item = m_items.items.value(element_id); item && item->parentItem() == host) {
        item->setParentItem(nullptr);
        item->setPos(m_items.targets.value(element_id));
        item->setRotation(m_items.rotations.value(element_id, 0.0));
    }
    m_scene->removeItem(host);
    delete host;
}

// Sets the host rect to the revealed strip. For an item 200 wide at t = 0.25, wipe-right gives (0,
// 0, 50, h) and wipe-left gives (150, 0, 50, h). wipe-up grows from the bottom edge, and any other
// kind grows down from the top.
void EntranceAnimations::set_wipe_progress(const QString &element_id, const QString &kind, double t)
{
    QGraphicsRectItem *host = m_items.wipe_hosts.value(element_id);
    QGraphicsItem *item = m_items.items.value(element_id);
    if (!host || !item)
        return;
    t = std::clamp(t, 0.0, 1.0);
    const QRectF bounds = item->boundingRect();
    // Zero-size items still get a positive strip, since width and height are at least 1.
    const double w = std::max(1.0, bounds.width());
    const double h = std::max(1.0, bounds.height());
    const double e = WIPE_EPSILON;
    QRectF rect;
    // At or below 0.001 the clip collapses to the e by e corner, whatever the kind.
    if (t <= 0.001)
        rect = QRectF(0, 0, e, e);
    else if (kind == u"wipe-up")
        rect = QRectF(0, h * (1 - t), w, std::max(e, h * t));
    else if (kind == u"wipe-right")
        rect = QRectF(0, 0, std::max(e, w * t), h);
    else if (kind == u"wipe-left")
        rect = QRectF(w * (1 - t), 0, std::max(e, w * t), h);
    else
        rect = QRectF(0, 0, w, std::max(e, h * t));
    host->setRect(rect);
}

// The start state comes from prepare_entrance. A wipe then overrides it: the item stands at its
// target, fully opaque and shown, and stays hidden only through a zero-progress clip.
void EntranceAnimations::prepare(const QString &element_id, const AnimStep &first)
{
    QGraphicsItem *item = m_items.items.value(element_id);
    if (!item)
        return;
    const QPointF target = m_items.targets.value(element_id, item->pos());
    prepare_entrance(item, first, target);
    if (is_wipe(first.kind)) {
        item->setPos(target);
        item->setOpacity(1.0);
        item->show();
        _host(element_id);
        set_wipe_progress(element_id, first.kind, 0.0);
    }
}

// Each animation runs from 0 to 1, is owned by this object and counts toward record->remaining.
// Its finish lambda holds the shared_ptr, so the Step outlives m_steps if needed.
QVariantAnimation *EntranceAnimations::_animation(const std::shared_ptr<Step> &record, int duration)
{
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(duration);
    record->animations.append(animation);
    ++record->remaining;
    connect(animation, &QVariantAnimation::finished, this,
            [this, record, animation] { _on_animation_finished(record, animation); });
    return animation;
}

// Returns false, starting nothing, when the id has no item.
bool EntranceAnimations::_start(const AnimStep &step)
{
    QGraphicsItem *item = m_items.items.value(step.element_id);
    if (!item)
        return false;
    const QString id = step.element_id;
    const QString kind = step.kind;
    const QPointF target = m_items.targets.value(id, item->pos());
    const int duration = std::max(MIN_STEP_MS, step.duration_ms);
    // The element is reset while hidden. Any host left from an earlier wipe is released first, so
    // the wipe below builds a fresh host at the target.
    item->hide();
    item->setOpacity(0.0);
    release_host(id);

    const bool wipe = is_wipe(kind);
    const bool fly = is_fly(kind);
    set_zoom(item, 1.0);
    item->setPos(fly ? entrance_start(kind, target) : target);
    if (kind == u"zoom")
        set_zoom(item, ZOOM_START_SCALE);
    if (wipe) {
        item->setOpacity(1.0);
        _host(id);
        set_wipe_progress(id, kind, 0.0);
    }
    item->show();

    auto record = std::make_shared<Step>();
    record->element_id = id;
    // Each frame looks the item up again, so an element dropped from items is skipped instead of
    // updated.
    const auto lookup = [this, id] { return m_items.items.value(id); };
    // A wipe uses one progress animation. Other kinds get an opacity animation plus one motion
    // animation for a fly or one scale animation for zoom, so remaining ends at 1 or 2.
    if (wipe) {
        QVariantAnimation *progress = _animation(record, duration);
        progress->setEasingCurve(QEasingCurve::InOutQuad);
        connect(progress, &QVariantAnimation::valueChanged, this,
                [this, id, kind](const QVariant &v) { set_wipe_progress(id, kind, v.toDouble()); });
    } else {
        QVariantAnimation *opacity = _animation(record, duration);
        opacity->setEasingCurve(QEasingCurve::OutCubic);
        connect(opacity, &QVariantAnimation::valueChanged, this, [lookup](const QVariant &v) {
            if (QGraphicsItem *target_item = lookup())
                target_item->setOpacity(v.toDouble());
        });
        if (fly) {
            const QPointF from = entrance_start(kind, target);
            QVariantAnimation *motion = _animation(record, duration);
            motion->setEasingCurve(QEasingCurve::OutCubic);
            connect(motion, &QVariantAnimation::valueChanged, this, [lookup, from, target](const QVariant &v) {
                if (QGraphicsItem *target_item = lookup())
                    target_item->setPos(from + (target - from) * v.toDouble());
            });
        } else if (kind == u"zoom") {
            QVariantAnimation *scale = _animation(record, duration);
            scale->setEasingCurve(QEasingCurve::OutBack);
            connect(scale, &QVariantAnimation::valueChanged, this, [lookup](const QVariant &v) {
                if (QGraphicsItem *target_item = lookup())
                    set_zoom(target_item, ZOOM_START_SCALE + (1.0 - ZOOM_START_SCALE) * v.toDouble());
            });
        }
    }
    m_steps.append(record);
    // All of a step's animations start together with the same duration.
    for (QVariantAnimation *animation : std::as_const(record->animations)) {
        m_running.append(animation);
        animation->start();
    }
    return true;
}

// An empty list returns 0 and leaves running steps alone. Otherwise stop(true) first puts every
// earlier step at its end state. The result counts only steps whose element exists.
int EntranceAnimations::play(const QList<AnimStep> &steps)
{
    if (steps.isEmpty())
        return 0;
    stop(true);
    int started = 0;
    for (const AnimStep &step : steps) {
        if (_start(step))
            ++started;
    }
    return started;
}

void EntranceAnimations::_on_animation_finished(const std::shared_ptr<Step> &record, QVariantAnimation *animation)
{
    m_running.removeOne(animation);
    if (record->done)
        return;
    // Only the step's last animation to finish completes it.
    if (--record->remaining > 0)
        return;
    _complete(record);
}

// The done flag makes this run once per step, whether it is reached from a natural finish or from
// stop.
void EntranceAnimations::_complete(const std::shared_ptr<Step> &record)
{
    if (record->done)
        return;
    record->done = true;
    for (QVariantAnimation *animation : std::as_const(record->animations)) {
        m_running.removeOne(animation);
        animation->disconnect(this);
        animation->stop();
        // deleteLater, since this can run inside the finished signal of one of these animations.
        animation->deleteLater();
    }
    m_steps.removeOne(record);
    // The host is released before _final_state so the item's position and rotation are restored
    // outside the clip.
    release_host(record->element_id);
    _final_state(record->element_id);
    // Emitted once per step, so a batch of three steps emits three times.
    Q_EMIT step_finished();
}

void EntranceAnimations::_final_state(const QString &element_id)
{
    QGraphicsItem *item = m_items.items.value(element_id);
    if (!item)
        return;
    item->show();
    item->setOpacity(1.0);
    item->setPos(m_items.targets.value(element_id, item->pos()));
    set_zoom(item, 1.0);
}

void EntranceAnimations::stop(bool apply_end)
{
    // A copy is walked because _complete removes records from m_steps during the loop.
    const QList<std::shared_ptr<Step>> steps = m_steps;
    m_running.clear();
    for (const auto &record : steps) {
        if (apply_end && !record->done) {
            // Every value reaches its end exactly as a natural end would leave it.
            for (QVariantAnimation *animation : std::as_const(record->animations)) {
                if (!record->done)
                    animation->setCurrentTime(animation->duration());
            }
            _complete(record);
            continue;
        }
        // Without apply_end, elements stay exactly where the interrupted frame left them.
        record->done = true;
        for (QVariantAnimation *animation : std::as_const(record->animations)) {
            animation->disconnect(this);
            animation->stop();
            animation->deleteLater();
        }
    }
    m_steps.clear();
}

// Unlike apply_played, this covers every element in items, not only animated ones, and also
// restores each rotation.
void EntranceAnimations::reveal_all()
{
    stop(false);
    for (auto it = m_items.items.cbegin(); it != m_items.items.cend(); ++it) {
        release_host(it.key());
        _final_state(it.key());
        it.value()->setRotation(m_items.rotations.value(it.key(), 0.0));
    }
}

// Jumps the listed steps to their end state without animating. Ids with no item are skipped.
void EntranceAnimations::apply_played(const QList<AnimStep> &steps)
{
    for (const AnimStep &step : steps) {
        if (!m_items.items.contains(step.element_id))
            continue;
        release_host(step.element_id);
        _final_state(step.element_id);
    }
}

// Only the animations are deleted. The hosts are dropped from the hash without removeItem or
// delete, because the scene already destroyed them.
void EntranceAnimations::forget()
{
    stop(false);
    m_items.wipe_hosts.clear();
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/player/page_transition.h"

#include <QEasingCurve>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPen>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace veridane {

// A 1920-wide picture on a 1280 canvas is scaled by 0.667, while one 1281 wide is left alone. A
// width of 0 or less is ignored.
void fit_picture_item_to_canvas(QGraphicsPixmapItem *item, int picture_width, int canvas_width)
{
    if (picture_width > 0 && std::abs(picture_width - canvas_width) > 2)
        item->setScale(double(canvas_width) / picture_width);
}

PageTransition::PageTransition(QGraphicsScene *scene, QObject *parent)
    : QObject(parent)
    , m_scene(scene)
{
}

// Only disconnects: the animation is a QObject child of this and is destroyed with it.
PageTransition::~PageTransition()
{
    if (m_animation)
        m_animation->disconnect(this);
}

QGraphicsPixmapItem *PageTransition::_picture_item(const QPixmap &picture, double z)
{
    auto *item = new QGraphicsPixmapItem(picture);
    item->setTransformationMode(Qt::FastTransformation);
    item->setPos(0, 0);
    item->setZValue(z);
    fit_picture_item_to_canvas(item, picture.width(), m_canvas.width());
    return item;
}

QGraphicsRectItem *PageTransition::_clip_host(QRectF rect, double z)
{
    auto *host = new QGraphicsRectItem(rect);
    host->setPen(Qt::NoPen);
    host->setBrush(Qt::NoBrush);
    host->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    host->setZValue(z);
    return host;
}

// end() runs first, so a previous change is cleared. Both pictures are placed even when false is
// returned, so the caller still has to end it.
bool PageTransition::begin(const QString &kind, int duration_ms, const QPixmap &old_picture,
                           const QPixmap &new_picture, bool forward, QSize canvas, const QString &direction)
{
    end();
    m_kind = kind;
    m_forward = forward;
    m_direction = direction;
    m_canvas = canvas;
    m_new = new_picture;

    // The new picture lies below at NEW_Z. For push and wipe it sits in a clip host that apply
    // narrows to the uncovered strip.
    m_base = _picture_item(new_picture, NEW_Z);
    if (kind == u"push" || kind == u"wipe") {
        m_base_host = _clip_host(QRectF(0, 0, canvas.width(), canvas.height()), NEW_Z);
        m_scene->addItem(m_base_host);
        m_base->setParentItem(m_base_host);
    } else {
        m_scene->addItem(m_base);
    }
    // The old picture lies on top at OLD_Z. Only a wipe puts it in its own clip host, which apply
    // shrinks to the part still kept.
    m_overlay = _picture_item(old_picture, OLD_Z);
    if (kind == u"wipe") {
        m_host = _clip_host(QRectF(0, 0, canvas.width(), canvas.height()), OLD_Z);
        m_scene->addItem(m_host);
        m_overlay->setParentItem(m_host);
    } else {
        m_scene->addItem(m_overlay);
    }

    // With MIN_PLAYED_MS 40, 30 ms returns false and 60 ms plays, but is raised to 80 ms by
    // MIN_DURATION_MS.
    if (kind.isEmpty() || kind == u"none" || duration_ms < MIN_PLAYED_MS)
        return false;

    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(std::max(MIN_DURATION_MS, duration_ms));
    m_animation->setEasingCurve(kind == u"push" || kind == u"wipe" ? QEasingCurve::InOutCubic
                                                                    : QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { apply(v.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this, &PageTransition::finished);
    m_animation->start();
    return true;
}

namespace {

// The side the new slide comes in from: the stored one going forward (the right when none is
// stored), the opposite one going back.
QString entry_side(const QString &direction, bool forward)
{
    // Going back from "bottom" gives "top". Going back with no direction stored gives "left", and
    // any unlisted side also maps to "left".
    const QString side = direction.isEmpty() ? QStringLiteral("right") : direction;
    if (forward)
        return side;
    if (side == u"left")
        return QStringLiteral("right");
    if (side == u"bottom")
        return QStringLiteral("top");
    if (side == u"top")
        return QStringLiteral("bottom");
    return QStringLiteral("left");
}

} // namespace

// For side "right", w = 1000 and t = 0.25, the uncovered strip is x 750 to 1000 and 0 to 750 is
// kept. The old picture moves to x = -250, so a push slides it out to the left.
void PageTransition::apply(double t)
{
    if (!m_overlay)
        return;
    const double w = m_canvas.width();
    const double h = m_canvas.height();
    const QString side = entry_side(m_direction, m_forward);
    // Both kinds uncover the new slide from its side over a strip growing with t; the old slide
    // keeps the rest.
    QRectF uncovered;
    QRectF kept;
    QPointF away;
    if (side == u"left") {
        uncovered = QRectF(0, 0, w * t, h);
        // The kept rect is at least 1 pixel deep, so it stays non-empty at t = 1.
        kept = QRectF(w * t, 0, std::max(1.0, w * (1.0 - t)), h);
        away = QPointF(w * t, 0);
    } else if (side == u"bottom") {
        uncovered = QRectF(0, h * (1.0 - t), w, h * t);
        kept = QRectF(0, 0, w, std::max(1.0, h * (1.0 - t)));
        away = QPointF(0, -h * t);
    } else if (side == u"top") {
        uncovered = QRectF(0, 0, w, h * t);
        kept = QRectF(0, h * t, w, std::max(1.0, h * (1.0 - t)));
        away = QPointF(0, h * t);
    } else {
        uncovered = QRectF(w * (1.0 - t), 0, w * t, h);
        kept = QRectF(0, 0, std::max(1.0, w * (1.0 - t)), h);
        away = QPointF(-w * t, 0);
    }
    // push moves the unclipped overlay, and wipe leaves it still and clips it. Any other kind, and
    // a wipe without a host, only fades the overlay.
    if (m_kind == u"push") {
        m_overlay->setPos(away);
        if (m_base_host)
            m_base_host->setRect(uncovered);
    } else if (m_kind == u"wipe" && m_host) {
        m_host->setRect(kept);
        if (m_base_host)
            m_base_host->setRect(uncovered);
    } else {
        m_overlay->setOpacity(1.0 - t);
    }
}

// The animation is taken out of m_animation before it is stopped, so running() is already false if
// stopping triggers anything.
QPixmap PageTransition::end()
{
    if (m_animation) {
        QVariantAnimation *animation = m_animation;
        m_animation = nullptr;
        animation->disconnect(this);
        animation->stop();
        animation->deleteLater();
    }
    // The overlay may be the host's child: it goes with the host.
    if (m_host) {
        m_scene->removeItem(m_host);
        delete m_host;
        // Deleting the host deleted the overlay too. Clearing the pointer keeps the next block
        // from deleting it a second time.
        m_overlay = nullptr;
    }
    if (m_overlay) {
        m_scene->removeItem(m_overlay);
        delete m_overlay;
    }
    if (m_base_host) {
        m_scene->removeItem(m_base_host);
        delete m_base_host;
        m_base = nullptr;
    }
    if (m_base) {
        m_scene->removeItem(m_base);
        delete m_base;
    }
    m_base_host = nullptr;
    m_host = nullptr;
    m_overlay = nullptr;
    m_base = nullptr;
    // The new picture is handed back and dropped here, so a second end() returns a null pixmap.
    QPixmap picture = m_new;
    m_new = QPixmap();
    return picture;
}

// The items went with the scene, so pointers are dropped without removeItem or delete; only the
// animation is stopped and deleted.
void PageTransition::forget()
{
    if (m_animation) {
        m_animation->disconnect(this);
        m_animation->stop();
        m_animation->deleteLater();
    }
    m_animation = nullptr;
    m_host = nullptr;
    m_base_host = nullptr;
    m_overlay = nullptr;
    m_base = nullptr;
    m_new = QPixmap();
}

} // namespace veridane

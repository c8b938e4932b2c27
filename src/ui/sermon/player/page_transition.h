// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The change from one slide to the next, played on two finished pictures above the live scene:
// the new slide lies still underneath while the old one dissolves, slides away or is wiped off.

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QVariantAnimation;

namespace veridane {

class PageTransition : public QObject
{
    Q_OBJECT
public:
    static constexpr double NEW_Z = 99990.0;
    static constexpr double OLD_Z = 100000.0;
    // Shorter transitions are not played; the new slide appears at once.
    static constexpr int MIN_PLAYED_MS = 40;
    static constexpr int MIN_DURATION_MS = 80;

    explicit PageTransition(QGraphicsScene *scene, QObject *parent = nullptr);
    ~PageTransition() override;

    // Puts both pictures in place. Returns true when an animation runs; false when the change
    // is to complete at once (kind "none" or too short), which the caller then does. The
    // direction (TRANSITION_DIRECTIONS) is the side a push or wipe brings the new slide in from
    // going forward, the right when empty; going back it comes from the opposite side.
    bool begin(const QString &kind, int duration_ms, const QPixmap &old_picture, const QPixmap &new_picture,
               bool forward, QSize canvas, const QString &direction = {});
    // Removes the pictures; returns the new one (null when nothing was in place).
    QPixmap end();
    bool running() const { return m_animation != nullptr; }
    bool in_place() const { return m_base != nullptr; }
    // The scene was emptied under us.
    void forget();

    QVariantAnimation *animation() const { return m_animation; }
    QGraphicsPixmapItem *overlay() const { return m_overlay; }
    QGraphicsPixmapItem *base() const { return m_base; }
    QGraphicsRectItem *host() const { return m_host; }

    // Sets the frame for t in 0 … 1; public so that a frame can be drawn at any fraction.
    void apply(double t);

Q_SIGNALS:
    void finished();

private:
    QGraphicsPixmapItem *_picture_item(const QPixmap &picture, double z);
    static QGraphicsRectItem *_clip_host(QRectF rect, double z);

    QGraphicsScene *m_scene;
    QString m_kind;
    bool m_forward = true;
    QString m_direction;
    QSize m_canvas;
    QVariantAnimation *m_animation = nullptr;
    QGraphicsPixmapItem *m_overlay = nullptr;
    QGraphicsPixmapItem *m_base = nullptr;
    QGraphicsRectItem *m_host = nullptr;
    // Clips the new picture to the part the old one has uncovered, so a push or wipe frame
    // draws about one screenful instead of two.
    QGraphicsRectItem *m_base_host = nullptr;
    QPixmap m_new;
};

// A picture meant to cover the canvas is scaled to it when its width is off by more than 2 pixels.
void fit_picture_item_to_canvas(QGraphicsPixmapItem *item, int picture_width, int canvas_width);

} // namespace veridane

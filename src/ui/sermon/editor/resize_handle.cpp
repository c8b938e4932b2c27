// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/resize_handle.h"

#include "ui/sermon/editor/slide_canvas.h"

#include <QBrush>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace veridane {

namespace {

// These four tests sort the eight roles by the edges they move: a side role such as "n" moves one
// edge, a corner moves two, and an unknown role moves none.
bool moves_left(QStringView role)
{
    return role == u"nw" || role == u"w" || role == u"sw";
}

bool moves_right(QStringView role)
{
    return role == u"ne" || role == u"e" || role == u"se";
}

bool moves_top(QStringView role)
{
    return role == u"nw" || role == u"n" || role == u"ne";
}

bool moves_bottom(QStringView role)
{
    return role == u"sw" || role == u"s" || role == u"se";
}

} // namespace

// The rect is centred on the item's origin, so the item's position is the middle of the square.
// ItemIgnoresTransformations keeps the square SIZE pixels at every zoom.
ResizeHandle::ResizeHandle(const QString &role, SlideCanvas *canvas)
    : QGraphicsRectItem(-SIZE / 2, -SIZE / 2, SIZE, SIZE)
    , m_role(role)
    , m_canvas(canvas)
{
    setBrush(FILL);
    setPen(QPen(Qt::white, 1));
    setZValue(Z);
    setFlag(ItemIgnoresTransformations, true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(cursor_for(role));
}

// The nw–se corners get the forward-diagonal cursor and the ne–sw corners the back-diagonal one;
// "e", "w" and any unrecognised role fall through to the horizontal cursor.
Qt::CursorShape ResizeHandle::cursor_for(QStringView role)
{
    if (role == u"nw" || role == u"se")
        return Qt::SizeFDiagCursor;
    if (role == u"ne" || role == u"sw")
        return Qt::SizeBDiagCursor;
    if (role == u"n" || role == u"s")
        return Qt::SizeVerCursor;
    return Qt::SizeHorCursor;
}

// On an axis where the role moves neither edge, the handle sits at the box centre. For example,
// "n" on a 100×50 box at (0,0) gives (50, 0).
QPointF ResizeHandle::point_on(QStringView role, const QRectF &box)
{
    const double x = moves_left(role) ? box.left() : (moves_right(role) ? box.right() : box.center().x());
    const double y = moves_top(role) ? box.top() : (moves_bottom(role) ? box.bottom() : box.center().y());
    return {x, y};
}

// Each moved edge is clamped against the opposite edge, which has not moved from the start box.
// Example: start (0,0,100,50), role "w", delta (90,0): left = min(100 − 24, 90) = 76, so the width
// is 24 and the left edge stops there.
QRectF ResizeHandle::resized_box(QStringView role, const QRectF &start, QPointF delta)
{
    double left = start.x();
    double top = start.y();
    double right = start.x() + start.width();
    double bottom = start.y() + start.height();
    if (moves_left(role))
        left = std::min(right - MIN_SIDE, start.x() + delta.x());
    if (moves_right(role))
        right = std::max(left + MIN_SIDE, start.x() + start.width() + delta.x());
    if (moves_top(role))
        top = std::min(bottom - MIN_SIDE, start.y() + delta.y());
    if (moves_bottom(role))
        bottom = std::max(top + MIN_SIDE, start.y() + start.height() + delta.y());
    return {left, top, right - left, bottom - top};
}

void ResizeHandle::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    // Square pixels: antialiased, a 9-pixel square at a fractional place comes out blurred.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(pen());
    painter->setBrush(brush());
    painter->drawRect(rect());
    painter->restore();
}

// The canvas is told about the press before the box is captured. A null selection box leaves
// m_start_box empty, so later moves and the release do nothing.
void ResizeHandle::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_canvas) {
        event->ignore();
        return;
    }
    m_canvas->_on_handle_pressed();
    m_start_box = m_canvas->selection_box();
    m_press_scene_pos = event->scenePos();
    // Without a box the press is swallowed all the same, so it starts no rubber band.
    event->accept();
}

void ResizeHandle::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // m_canvas is a QPointer, so a canvas that has been destroyed reads as null here and the move
    // is dropped.
    if (!m_start_box || !m_canvas)
        return;
    m_canvas->_resize_selected_to(resized_box(m_role, *m_start_box, event->scenePos() - m_press_scene_pos));
}

void ResizeHandle::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event);
    // The start box is cleared before the canvas is notified, so is_dragging() is already false
    // while the canvas handles the release.
    if (!m_start_box)
        return;
    m_start_box.reset();
    if (m_canvas)
        m_canvas->_on_handle_released();
}

} // namespace veridane

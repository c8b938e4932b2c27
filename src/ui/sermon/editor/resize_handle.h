// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One of the eight squares around the single selected element that resize it. Not an element:
// it keeps its screen size at every zoom and answers the left button only. During a drag it
// holds the box it started from and where the drag began, so every step is computed afresh from
// the start and a drag back returns to the exact starting box.

#include <QGraphicsRectItem>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace veridane {

class SlideCanvas;

inline constexpr std::array<QStringView, 8> HANDLE_ROLES{u"nw", u"n", u"ne", u"e", u"se", u"s", u"sw", u"w"};

class ResizeHandle : public QGraphicsRectItem
{
public:
    enum { Type = QGraphicsItem::UserType + 110 };
    static constexpr double SIZE = 9.0;
    static constexpr double Z = 1000000.0;
    // Neither side of a resized box gets smaller than this.
    static constexpr double MIN_SIDE = 24.0;
    static inline const QColor FILL{0x21, 0x96, 0xF3};

    ResizeHandle(const QString &role, SlideCanvas *canvas);

    int type() const override { return Type; }
    const QString &role() const { return m_role; }
    bool is_dragging() const { return m_start_box.has_value(); }

    // The cursor shown over a handle of the role.
    static Qt::CursorShape cursor_for(QStringView role);
    // Where the handle of the role sits on a box.
    static QPointF point_on(QStringView role, const QRectF &box);
    // The box a drag by delta makes of the start box: the edges the role names follow the
    // pointer, the others stay, and no side gets below MIN_SIDE (the dragged edge stops).
    static QRectF resized_box(QStringView role, const QRectF &start, QPointF delta);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QString m_role;
    QPointer<SlideCanvas> m_canvas;
    std::optional<QRectF> m_start_box;
    QPointF m_press_scene_pos;
};

} // namespace veridane

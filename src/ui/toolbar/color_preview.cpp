// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolbar/color_preview.h"

#include "core/display_settings.h"

#include <QMouseEvent>
#include <QPainter>

namespace veridane {

ColorPreview::ColorPreview(const QVariant &color, QWidget *parent)
    : QWidget(parent)
    , m_color(shown_color(color))
{
    // MIN_HEIGHT equals ColorPreviewSlot::HEIGHT, so a bar exactly fills its slot.
    setMinimumHeight(MIN_HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("点击选择颜色"));
}

QColor ColorPreview::shown_color(const QVariant &value)
{
    const QColor color = to_color(value);
    // Anything to_color cannot turn into a valid colour shows as white, and color_name then
    // reports "#FFFFFF".
    return color.isValid() ? color : QColor(Qt::white);
}

QString ColorPreview::color_name() const
{
    // For example, a stored "#87ceeb" is shown as "#87CEEB".
    return m_color.name(QColor::HexRgb).toUpper();
}

void ColorPreview::set_color(const QVariant &color)
{
    m_color = shown_color(color);
    setToolTip(QStringLiteral("当前颜色：%1，点击修改").arg(color_name()));
    update();
}

void ColorPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rectangle is inset by one pixel so the 1 px border is not clipped at the widget edge.
    const QRectF bar = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(m_color.darker(115), 1));
    painter.setBrush(m_color);
    painter.drawRoundedRect(bar, 5, 5);
    // The label colour follows HSL lightness on a 0–255 scale. "#CCCCCC" (204) gets black text,
    // while "#FFD700" ((255 + 0) / 2 = 127) gets white text.
    painter.setPen(m_color.lightness() > 160 ? QColor(Qt::black) : QColor(Qt::white));
    painter.drawText(rect(), Qt::AlignCenter, color_name());
}

void ColorPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    // Presses of other buttons go to QWidget, which ignores them so they reach the parent.
    QWidget::mousePressEvent(event);
}

} // namespace veridane

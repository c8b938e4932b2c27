// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/canvas_rubber_band_style.h"

#include <QPainter>
#include <QPen>
#include <QStyleOption>

namespace veridane {

// Passing no base style makes QProxyStyle work over the application's style, so every element
// except the rubber band keeps the application's look.
CanvasRubberBandStyle::CanvasRubberBandStyle()
    : QProxyStyle(nullptr)
{
}

void CanvasRubberBandStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                        const QWidget *widget) const
{
    if (element != CE_RubberBand) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The tint is the line colour at alpha 36 out of 255, so the elements under the band stay
    // visible.
    QColor fill = LINE;
    fill.setAlpha(FILL_ALPHA);
    painter->save();
    // Antialiasing is off so the 1-pixel outline falls on whole pixels. A drawn rectangle reaches
    // one pixel past its width and height, so the adjusted rectangle keeps the outline inside
    // option->rect.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(option->rect, fill);
    painter->setPen(QPen(LINE, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace veridane

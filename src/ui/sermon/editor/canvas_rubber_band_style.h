// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The look of the selection rubber band on the slide canvas: a thin line in the drawing colour
// over a faint tint, so the elements under it stay readable while the band is dragged. Every other
// element of the style is the application's.

#include <QColor>
#include <QProxyStyle>

namespace veridane {

class CanvasRubberBandStyle : public QProxyStyle
{
public:
    static inline const QColor LINE{0x4F, 0xC3, 0xF7};
    static constexpr int FILL_ALPHA = 36;

    CanvasRubberBandStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace veridane

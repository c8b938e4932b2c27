// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a PowerPoint shape is filled and outlined: its own p:spPr fill and a:ln, else what its
// shape style (p:style fillRef / lnRef) takes from the theme's fill and line styles in the style's
// colour; and which of the program's shape kinds its geometry is drawn as.

#include "core/sermon/pptx_theme.h"

#include <QColor>
#include <QString>

#include <optional>

namespace veridane::pptx {

struct ShapeLine
{
    QColor color;
    double width_emu = 9525; // 0.75 pt when the file gives no width
};

struct ShapeLook
{
    std::optional<QColor> fill; // alpha is the fill's opacity; a gradient gives its first stop
    std::optional<ShapeLine> line;
    QString kind = QStringLiteral("rect"); // "rect", "ellipse" or "round-rect"
};

ShapeLook read_shape_look(const XmlNode *shape_element, const ColorResolver &colors);

// The colour of a fill element (a:solidFill, the first stop of a:gradFill, a:pattFill's
// foreground); nothing for a:noFill, pictures and anything else. `placeholder` is the colour a
// style reference puts in for "phClr".
std::optional<QColor> fill_color(const XmlNode *fill, const ColorResolver &colors,
                                 const std::optional<QColor> &placeholder = {});

// The theme style an idx of a style reference names: 1 … 999 the fill (or line) styles, 1001 and
// up the background fill styles; null for 0 and anything out of range.
const XmlNode *theme_style(const QList<XmlNode *> &styles, const QList<XmlNode *> &background_styles, qint64 idx);

} // namespace veridane::pptx

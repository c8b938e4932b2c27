// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the import reads colours and text frames of PowerPoint shapes: theme colours through a fixed
// table (the presentation's own theme is not read), solid fills with their opacity, and a text
// frame turned into an element's content (plain, or coloured runs) and ElementStyle.

#include "core/sermon/pptx_reader.h"
#include "core/sermon/sermon_records.h"

#include <QString>

#include <optional>

namespace veridane::pptx {

// "#RRGGBB" of a scheme colour name (dk1, accent2, text1, folHlink…), compared without letter case
// and underscores; empty for a name not in the table.
QString theme_color(const QString &name);

// A colour as the import writes it: "#" + the RGB value (a leading "#" not doubled, upper case),
// or the theme colour; empty when the colour is unset or not a plain RGB or scheme colour.
QString color_text(const Color &color);

// The solid fill of a shape's p:spPr: colour and opacity, or nothing for no fill.
struct SolidFill
{
    QString color;
    double opacity = 1.0;
};
std::optional<SolidFill> shape_solid_fill(const XmlNode *shape_element);

// Rounds to the nearest integer, halves to the even neighbour.
int round_half_even(double value);

struct TextImport
{
    QString content; // plain text, or the runs encoding when the text has two or more colours
    ElementStyle style;
};

// The text of a shape with a text frame, or nothing when its text is empty. sx is the canvas
// pixels per EMU of the slide (font sizes and tab stops ignore group scaling).
std::optional<TextImport> import_text(const Shape &shape, const QList<Paragraph> &paragraphs, double sx);

} // namespace veridane::pptx

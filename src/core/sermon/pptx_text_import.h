// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the import turns a text frame of a PowerPoint shape into an element's content (plain, or
// runs with their colours and styles) and ElementStyle; the fixed table of theme colours used
// when a presentation's own theme cannot be read.

#include "core/sermon/pptx_reader.h"
#include "core/sermon/pptx_text_style.h"
#include "core/sermon/pptx_theme.h"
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

// Rounds to the nearest integer, halves to the even neighbour.
int round_half_even(double value);

struct TextImport
{
    QString content; // plain text, or the runs encoding when the text has two or more colours
    ElementStyle style;
};

struct TextContext
{
    const ColorResolver &colors;
    const BodyLayout &layout;
    double sx; // canvas pixels per EMU of the slide (font sizes and tab stops ignore group scaling)
};

// The text of a text body (p:txBody, a table cell's a:txBody) whose paragraphs have had their
// inherited properties filled in, or nothing when its text is empty. Runs that differ from the
// element's style in colour, weight, slant or size make the content the runs encoding.
std::optional<TextImport> import_text(const XmlNode *text_body, const QList<Paragraph> &paragraphs, const TextContext &context);

} // namespace veridane::pptx

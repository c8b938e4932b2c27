// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turns a text element into a Qt text item. The editor canvas, the slide stage and the slide
// renderer all set up their text items through apply_text_element, so a slide looks the same in
// the editor, in the preview and on the projector.

#include "core/sermon/sermon_records.h"

#include <QString>

#include <optional>

class QGraphicsTextItem;

namespace veridane {

// The tab-stop distance of the item's document: the distance (192 when absent or not a number)
// clamped to 24 … 800.
void apply_text_tab_stops(QGraphicsTextItem *item, std::optional<double> distance = std::nullopt);

// Fills the item's document from a content: coloured runs (each run's colour on exactly its own
// characters, the style colour for a colour that is not one), legacy HTML decoded into runs, or
// plain text (a placeholder shows as nothing). Re-applying an unchanged plain content leaves the
// document alone, so an item being edited is not reset.
void apply_text_content(QGraphicsTextItem *item, const QString &content, const ElementStyle &style);

// A proportional line height of the percent (120 when absent), clamped to 80 … 300, on every
// paragraph, in one undo step.
void apply_text_line_spacing(QGraphicsTextItem *item, std::optional<int> percent = std::nullopt);

// A fixed line height in pixels (8 … 2000) on every paragraph, in one undo step: the exact line
// spacing of an imported box.
void apply_text_line_height(QGraphicsTextItem *item, int pixels);

// Moves the laid-out text down inside a box of the given height: "middle" by half the room the
// text leaves, "bottom" by all of it, anything else not at all. The room becomes the top margin
// of the document, so the item is then exactly as tall as the box (or as its text, when the text
// is the taller) and the text still starts at the item's top-left for a top-aligned box.
void apply_text_vertical_alignment(QGraphicsTextItem *item, const QString &v_align, double box_height);

// What an edited box of coloured or styled runs is stored as, so that editing its words keeps how
// they were set: the runs encoding, each stretch with its colour and, where they differ from the
// item's font, its own bold, italic and size; plain text when everything is in the item's own
// colour and font.
QString content_from_item(const QGraphicsTextItem *item);

// The larger of the minimum, the laid-out text height and 8: how tall the element must be so that
// no line is cut.
double fit_text_item_height(const QGraphicsTextItem *item, double minimum_height);

// The whole set-up of a text element's item: font, default colour with the style's opacity, tab
// stops, content (runs with their own bold, italic and size), alignment, wrapping width, line
// spacing (the exact line height when the style has one), vertical alignment within the
// element's height, then position, rotation and z. A top-aligned item is as tall as its text.
void apply_text_element(QGraphicsTextItem *item, const Element &element);

} // namespace veridane

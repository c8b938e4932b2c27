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

// The larger of the minimum, the laid-out text height and 8: how tall the element must be so that
// no line is cut.
double fit_text_item_height(const QGraphicsTextItem *item, double minimum_height);

// The whole set-up of a text element's item: font, default colour with the style's opacity, tab
// stops, content, alignment, wrapping width, line spacing, then position, rotation and z. The
// item's height is its text's height; vertical alignment takes no part.
void apply_text_element(QGraphicsTextItem *item, const Element &element);

} // namespace veridane

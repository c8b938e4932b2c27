// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A PowerPoint table (a:tbl in a graphic frame) laid out as the program's elements: a shape per
// cell for its fill, its borders as outlines (or as thin bars where a cell's sides differ), and
// the places and anchoring of the cell texts, in the frame's box on the canvas.

#include "core/sermon/pptx_theme.h"
#include "core/sermon/sermon_records.h"

#include <QList>
#include <QRectF>

namespace veridane::pptx {

struct TableCellText
{
    const XmlNode *body = nullptr; // the cell's a:txBody
    QRectF box;                    // the cell less its margins, canvas pixels
    QString v_align;               // ElementStyle::v_align words
};

struct TableLayout
{
    QList<Element> shapes; // fills, then borders, in drawing order
    QList<TableCellText> texts;
};

// The table of a graphic frame placed at `origin` (canvas pixels) with `scale_x` / `scale_y` canvas
// pixels per EMU (the slide's, times enclosing groups'). Cells covered by a merge are left out.
TableLayout layout_table(const XmlNode *graphic_frame, QPointF origin, double scale_x, double scale_y,
                         const ColorResolver &colors);

} // namespace veridane::pptx

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PowerPoint export: a static .pptx of a sermon (backgrounds, pictures, filled rectangles and
// ovals, text boxes with their font, colour, alignment and wrapping). Animations, transitions,
// rotation, line spacing, tab stops and per-run colours are not written.

#include "core/sermon/sermon_records.h"

#include <QString>

#include <functional>

namespace veridane {

class SermonStore;

// Writes the document to the destination (its folder created when missing) and returns the path.
// The file is replaced only when the new one is complete: on any failure an existing file stays
// untouched. Throws PptxError for writing failures, the store's ValueError for a picture path that
// leaves the work folder, and ValueError for a text colour that is not hexadecimal.
QString export_pptx(const SermonDocument &document, const QString &destination, const SermonStore &store);

namespace pptx {

// The export over any way of finding a picture path's file (SermonStore::resolve_asset in the
// program): the function returns the absolute path, or throws for a path that is not allowed.
QString export_presentation(const SermonDocument &document, const QString &destination,
                            const std::function<QString(const QString &relative_path)> &resolve);

// Slide size in EMU of an aspect: 4:3 is 10 × 7.5 in, 16:9 13.333333 × 7.5 in (width truncated).
QSize export_slide_size(const QString &aspect);

} // namespace pptx

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PowerPoint import: a .pptx file becomes a new SermonDocument saved in a work folder of its own,
// with the Chinese notes of what was simplified or skipped. A failed import leaves no work folder.

#include "core/sermon/pptx_import_limits.h"
#include "core/sermon/pptx_package.h"
#include "core/sermon/sermon_records.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace veridane {

class SermonStore;

// Imports the file into a new work folder of the store and returns the saved document, its
// import_notes and import_skip_count filled. Throws the reader's PptxError for a file that cannot
// be read, and whatever saving throws; the new work folder is removed on any failure.
SermonDocument import_pptx(const QString &path, SermonStore &store, const std::optional<QString> &title = std::nullopt);

// The notes to show: the notes, "共跳过 {k} 处对象" when there are only skips, and a closing
// "……共 {k} 处需注意" when notes and skips are both present.
QStringList import_notes_list(const SermonDocument &document);

// The body of the "导入说明" information box, or nothing when the losses are too small for one.
std::optional<QString> import_dialog_body(const SermonDocument &document, int max_lines = 12);

namespace pptx {

// Where an import keeps its document: SermonStore in the program, anything in tests.
struct ImportTarget
{
    std::function<void(SermonDocument &)> save;                 // the work copy; may change the id
    std::function<QString(const QString &id)> assets_dir;       // created when missing
    std::function<void(const QString &id)> remove;              // the whole work folder
};

SermonDocument import_presentation(const QString &path, const ImportTarget &target,
                                   const std::optional<QString> &title = std::nullopt,
                                   const PptxLimits &limits = {}, const ImportLimits &import_limits = {});

// "16:9" or "4:3", whichever is nearer the slide's proportions ("4:3" on a tie, "16:9" for a
// slide without size).
QString nearest_aspect(qint64 width_emu, qint64 height_emu);

} // namespace pptx

} // namespace veridane

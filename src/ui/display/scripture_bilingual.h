// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A passage with its second translation, laid out in one document: each verse as its own
// paragraph with the second text beneath it (after a line break, in the second text's size and
// colour), or a table of two columns with the Chinese verse on the left and the second text on
// the right, one row per logical verse. Verse numbers and headings are the Chinese text's, in the
// same formats as the passage without a second text.

#include "ui/display/scripture_document.h"

#include <QList>

#include <memory>

class QTextDocument;

namespace veridane {

// Whether any row carries a second text: only then is the passage laid out in two texts.
bool has_second_texts(const QList<VerseRow> &rows);

// Pixels between one verse (with its second text) and the next, and between the two columns.
int second_text_pair_gap(const ScriptureLook &look, double scale);
int second_text_column_gap(const ScriptureLook &look, double scale);

// The document of a passage whose rows carry second texts; null when the look's formats cannot
// be taken (the caller then shows the Chinese text alone).
std::unique_ptr<QTextDocument> build_bilingual_document(const ScriptureDocumentRequest &request);

} // namespace veridane

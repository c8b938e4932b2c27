// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The laid-out passage as a text document, built without parsing the passage's markup, and shared
// between displays: the preview and the projection lay out at the same stage size, so the second
// one to ask for a passage draws the document the first one built.

#include "core/bible_database.h"
#include "ui/display/scripture_render.h"

#include <QList>

#include <memory>

class QTextDocument;

namespace veridane {

// Everything a passage's document depends on.
struct ScriptureDocumentRequest
{
    QList<VerseRow> rows;
    ScriptureLook look;
    double scale = 1.0;
    bool verse_segmentation = false;
    bool show_chapter_nums = false;
    double text_width = 1.0;
    friend bool operator==(const ScriptureDocumentRequest &, const ScriptureDocumentRequest &) = default;
};

// The document of the passage's markup (build_scripture_html), read the way the markup reader
// reads it but without parsing the markup of every verse: the formats are taken from a few verses
// of markup in the same look and the text is inserted with them. Text the markup reader would
// change (runs of white space, control characters) goes through the markup instead. Margin 0,
// no undo, the shaped text of every paragraph kept for painting.
std::unique_ptr<QTextDocument> build_scripture_document(const ScriptureDocumentRequest &request);

// The same document read from the whole markup, as the display always did before.
std::unique_ptr<QTextDocument> scripture_document_from_markup(const ScriptureDocumentRequest &request);

// A document for the request that nobody changes: the one another display is already showing for
// the same request, else a new one. Kept only while someone holds it.
std::shared_ptr<QTextDocument> shared_scripture_document(const ScriptureDocumentRequest &request);

// Same paragraphs, paragraph formats, text and character formats, run by run.
bool same_scripture_document(const QTextDocument &a, const QTextDocument &b);

// How many documents were read from markup (whole passages and format samples) since the start;
// a measure of how often the fast path was left.
int scripture_markup_reads();

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the passage document builders share: the formats of a verse's pieces as the markup reader
// gives them for one look (sampled once, see scripture_document.cpp), and the document set-up.

#include "ui/display/scripture_render.h"

#include <QTextCharFormat>
#include <QTextFormat>

#include <array>
#include <memory>
#include <optional>

class QTextDocument;

namespace veridane::scripture_pieces {

inline constexpr char16_t GAP = 0x00A0;        // &nbsp; between a verse number and its text
inline constexpr char16_t LINE_BREAK = 0x2028; // <br>

enum Kind { NONE = 0, HEADING = 1, VERSE = 2 };

struct Paragraph
{
    QTextBlockFormat block;
    QTextCharFormat chars;
    bool found = false;
};

struct PieceFormats
{
    QTextCharFormat number;
    QTextCharFormat gap;
    QTextCharFormat text;
    QTextCharFormat space;
    QTextCharFormat line_break;
    QTextCharFormat heading;
    // By what a paragraph holds and what came before it: the markup reader writes the same style
    // slightly differently at the start of the document than after another paragraph.
    std::array<std::array<Paragraph, 3>, 3> paragraphs; // [kind][previous kind]
};

// Formats alike in every property draw alike, whatever order the properties were set in.
bool same_format(const QTextFormat &a, const QTextFormat &b);

// The formats of a look at a scale, absent when they cannot be sampled (the passage is then read
// from its markup).
const std::optional<PieceFormats> &formats_for(const ScriptureLook &look, double scale, bool verse_segmentation);

// An empty document at the text width: margin 0, no undo.
std::unique_ptr<QTextDocument> empty_document(double text_width);
// Keeps every paragraph's shaping for painting and lays the whole document out now.
void keep_shaping_and_lay_out(QTextDocument &document);

} // namespace veridane::scripture_pieces

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/scripture_bilingual.h"

#include "ui/display/scripture_pieces.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace veridane {

using namespace scripture_pieces;

namespace {

// Text as the markup reader shows it: every run of white space one space, none at the ends, and
// no character that means something of its own in a document.
QString shown_text(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029 || u == 0xFFFC || u == 0xFEFF || u == 0xFDD0
            || u == 0xFDD1)
            c = u' ';
    }
    return shown.simplified();
}

QString shown_heading(const QString &heading)
{
    QStringList lines;
    for (const QString &line : heading.split(u'\n')) {
        const QString shown = shown_text(line);
        if (!shown.isEmpty())
            lines.append(shown);
    }
    return lines.join(QChar(LINE_BREAK));
}

QString verse_label(const VerseRow &row, bool show_chapter_nums)
{
    return shown_text(show_chapter_nums && row.chapter != 0 ? QString::number(row.chapter) + u':' + row.label
                                                           : row.label);
}

class BilingualWriter
{
public:
    BilingualWriter(QTextDocument &document, const PieceFormats &formats, const ScriptureDocumentRequest &request)
        : m_document(document), m_formats(formats), m_request(request)
    {
        const ScriptureLook &look = request.look;
        const int size = scale_design_size(look.font_size, request.scale);
        m_second = formats.text;
        m_second.setProperty(QTextFormat::FontPixelSize,
                             std::max(1, int(round_half_even(size * std::clamp(look.second_size, 10, 400) / 100.0))));
        m_second.setForeground(look.second_color.isValid() ? look.second_color : QColor(0xCC, 0xCC, 0xCC));
        // A Latin face first: a Chinese face sets Latin punctuation (’ “ ”) full width. Text in
        // other scripts falls back to the Chinese face.
        m_second.setFontFamilies(QStringList{QStringLiteral("Segoe UI"), look.font_family});
        // Latin text needs no shaping to be read; skipping it (kerning, ligatures) halves the
        // layout of a long passage. Scripts that need shaping are shaped all the same.
        m_second.setFontStyleStrategy(QFont::PreferNoShaping);
        m_pair_gap = second_text_pair_gap(look, request.scale);
        m_column_gap = second_text_column_gap(look, request.scale);
    }

    bool write()
    {
        for (const Paragraph &paragraph : {m_formats.paragraphs[VERSE][NONE], m_formats.paragraphs[VERSE][VERSE]}) {
            if (!paragraph.found)
                return false;
        }
        QTextCursor cursor(&m_document);
        // One edit: otherwise every insertion places the cursor and lays the paragraph out again.
        cursor.beginEditBlock();
        const bool written = m_request.look.second_beside ? _beside(cursor) : _beneath(cursor);
        cursor.endEditBlock();
        return written;
    }

private:
    bool headings() const { return m_request.look.show_scripture_titles; }

    // Each heading, then the verse with its second text under it after a line break.
    bool _beneath(QTextCursor &cursor)
    {
        Kind previous = NONE;
        for (const VerseRow &row : m_request.rows) {
            if (headings()) {
                for (const QString &heading : row.titles) {
                    if (!_paragraph(cursor, HEADING, previous, 0))
                        return false;
                    cursor.insertText(shown_heading(heading), m_formats.heading);
                    previous = HEADING;
                }
            }
            if (!_paragraph(cursor, VERSE, previous, m_pair_gap))
                return false;
            previous = VERSE;
            _verse(cursor, row);
            const QString second = shown_text(row.second_text);
            if (!second.isEmpty())
                cursor.insertText(QChar(LINE_BREAK) + second, m_second);
        }
        return true;
    }

    // A table of two equal columns: the verse on the left, its second text on the right; a
    // heading takes a row of its own across both columns.
    bool _beside(QTextCursor &cursor)
    {
        int rows = 0;
        for (const VerseRow &row : m_request.rows)
            rows += 1 + (headings() ? int(row.titles.size()) : 0);
        // The paragraph before the table takes no height of its own.
        QTextBlockFormat before = m_formats.paragraphs[VERSE][NONE].block;
        before.setLineHeight(0, QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(before);

        QTextTableFormat format;
        format.setBorder(0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        format.setCellPadding(0);
        format.setCellSpacing(0);
        format.setMargin(0);
        format.setPadding(0);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 50),
                                          QTextLength(QTextLength::PercentageLength, 50)});
        QTextTable *table = cursor.insertTable(std::max(1, rows), 2, format);

        int at = 0;
        for (const VerseRow &row : m_request.rows) {
            if (headings()) {
                for (const QString &heading : row.titles) {
                    table->mergeCells(at, 0, 1, 2);
                    QTextCursor cell = table->cellAt(at, 0).firstCursorPosition();
                    cell.setBlockFormat(m_formats.paragraphs[HEADING][VERSE].found
                                            ? m_formats.paragraphs[HEADING][VERSE].block
                                            : m_formats.paragraphs[VERSE][VERSE].block);
                    cell.insertText(shown_heading(heading), m_formats.heading);
                    ++at;
                }
            }
            QTextTableCell left = table->cellAt(at, 0);
            QTextTableCell right = table->cellAt(at, 1);
            QTextCursor left_cursor = left.firstCursorPosition();
            left_cursor.setBlockFormat(m_formats.paragraphs[VERSE][VERSE].block);
            left_cursor.setBlockCharFormat(m_formats.paragraphs[VERSE][VERSE].chars);
            _verse(left_cursor, row);
            QTextCursor right_cursor = right.firstCursorPosition();
            right_cursor.setBlockFormat(m_formats.paragraphs[VERSE][VERSE].block);
            right_cursor.setBlockCharFormat(m_second);
            right_cursor.insertText(shown_text(row.second_text), m_second);
            // A cell's format is its first paragraph's character format: set after that one.
            _pad(left, 0, m_column_gap / 2);
            _pad(right, m_column_gap - m_column_gap / 2, 0);
            ++at;
        }
        return true;
    }

    void _pad(QTextTableCell &cell, int left, int right) const
    {
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        format.setLeftPadding(left);
        format.setRightPadding(right);
        format.setTopPadding(0);
        format.setBottomPadding(m_pair_gap);
        cell.setFormat(format);
    }

    bool _paragraph(QTextCursor &cursor, Kind kind, Kind previous, int extra_bottom)
    {
        const Paragraph &paragraph = m_formats.paragraphs[kind][previous];
        if (!paragraph.found)
            return false;
        QTextBlockFormat block = paragraph.block;
        if (extra_bottom > 0)
            block.setBottomMargin(block.bottomMargin() + extra_bottom);
        if (previous == NONE) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(paragraph.chars);
        } else {
            cursor.insertBlock(block, paragraph.chars);
        }
        return true;
    }

    void _verse(QTextCursor &cursor, const VerseRow &row)
    {
        cursor.insertText(verse_label(row, m_request.show_chapter_nums), m_formats.number);
        cursor.insertText(QString(QChar(GAP)), m_formats.gap);
        const QString text = shown_text(row.text);
        if (!text.isEmpty())
            cursor.insertText(text, m_formats.text);
    }

    QTextDocument &m_document;
    const PieceFormats &m_formats;
    const ScriptureDocumentRequest &m_request;
    QTextCharFormat m_second;
    int m_pair_gap = 0;
    int m_column_gap = 0;
};

} // namespace

bool has_second_texts(const QList<VerseRow> &rows)
{
    return std::any_of(rows.cbegin(), rows.cend(), [](const VerseRow &row) { return !row.second_text.isEmpty(); });
}

int second_text_pair_gap(const ScriptureLook &look, double scale)
{
    return std::max(4, int(scale_design_size(look.font_size, scale) * 0.5));
}

int second_text_column_gap(const ScriptureLook &look, double scale)
{
    return std::max(8, scale_design_size(look.font_size, scale));
}

std::unique_ptr<QTextDocument> build_bilingual_document(const ScriptureDocumentRequest &request)
{
    // Paragraphs of one verse each, as with verse segmentation, whatever the switch says.
    const std::optional<PieceFormats> &formats = formats_for(request.look, request.scale, true);
    if (!formats)
        return nullptr;
    auto document = empty_document(request.text_width);
    if (!BilingualWriter(*document, *formats, request).write())
        return nullptr;
    keep_shaping_and_lay_out(*document);
    return document;
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/scripture_document.h"

#include "ui/display/scripture_bilingual.h"
#include "ui/display/scripture_pieces.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace veridane {

using namespace scripture_pieces;

bool scripture_pieces::same_format(const QTextFormat &a, const QTextFormat &b)
{
    return a.type() == b.type() && a.properties() == b.properties();
}

std::unique_ptr<QTextDocument> scripture_pieces::empty_document(double text_width)
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    document->setTextWidth(std::max(1.0, text_width));
    return document;
}

// Qt drops a paragraph's shaping after layout and shapes the text again at every paint unless
// asked to keep it; a passage is painted many times. Then the whole passage is laid out at once,
// as a shown passage is needed whole (its height places the scroll) and Qt would otherwise finish
// the layout in timer steps.
void scripture_pieces::keep_shaping_and_lay_out(QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    (void)document.size();
}

namespace {

int g_markup_reads = 0;

// Marker characters of the sample verses: each stands for one kind of piece, so the format the
// markup reader gave a piece is the format of its marker.
constexpr char16_t SAMPLE_TEXT = u'甲';
constexpr char16_t SAMPLE_HEADING = u'乙';

std::unique_ptr<QTextDocument> read_markup(const QList<VerseRow> &rows, const ScriptureLook &look, double scale,
                                           bool verse_segmentation, bool show_chapter_nums, double text_width)
{
    ++g_markup_reads;
    // The width is set before the text so that the passage is laid out once, at its own width.
    auto document = empty_document(text_width);
    document->setHtml(build_scripture_html(rows, look, scale, verse_segmentation, show_chapter_nums));
    keep_shaping_and_lay_out(*document);
    return document;
}

QString verse_label(const VerseRow &row, bool show_chapter_nums)
{
    return show_chapter_nums && row.chapter != 0 ? QString::number(row.chapter) + u':' + row.label : row.label;
}

// Text the markup reader keeps exactly as written: not empty, no control characters or characters
// with a meaning of their own in a document, white space only as single spaces (and, in headings,
// line feeds) between other characters. Anything else is left to the markup reader itself.
bool reads_as_written(const QString &text, bool line_feeds)
{
    if (text.isEmpty())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u == u' ' || (line_feeds && u == u'\n')) {
            if (i == 0 || i + 1 == text.size() || text.at(i - 1).isSpace() || text.at(i + 1).isSpace())
                return false;
            continue;
        }
        if (u < 0x20 || u == 0x7F || c.isSpace() || u == 0xFFFC || u == 0xFEFF || u == 0xFDD0 || u == 0xFDD1)
            return false;
    }
    return true;
}

bool rows_read_as_written(const ScriptureDocumentRequest &request)
{
    for (const VerseRow &row : request.rows) {
        if (!reads_as_written(verse_label(row, request.show_chapter_nums), false) || !reads_as_written(row.text, false))
            return false;
        if (request.look.show_scripture_titles) {
            for (const QString &heading : row.titles) {
                if (!reads_as_written(heading, true))
                    return false;
            }
        }
    }
    return true;
}

// Writes a passage with the sampled formats, piece by piece in the order the markup has them.
class PassageWriter
{
public:
    PassageWriter(QTextDocument &document, const PieceFormats &formats)
        : m_cursor(&document), m_formats(formats)
    {
    }

    // One edit: otherwise every insertion places the cursor and so lays the paragraph out again.
    bool write(const QList<VerseRow> &rows, bool verse_segmentation, bool headings, bool show_chapter_nums)
    {
        m_cursor.beginEditBlock();
        const bool written = _write(rows, verse_segmentation, headings, show_chapter_nums);
        m_cursor.endEditBlock();
        return written;
    }

private:
    bool _write(const QList<VerseRow> &rows, bool verse_segmentation, bool headings, bool show_chapter_nums)
    {
        if (verse_segmentation) {
            for (const VerseRow &row : rows) {
                if (headings) {
                    for (const QString &heading : row.titles) {
                        if (!_paragraph(HEADING))
                            return false;
                        _heading(heading);
                    }
                }
                if (!_paragraph(VERSE))
                    return false;
                _verse(row, show_chapter_nums);
            }
            return true;
        }
        if (!_paragraph(VERSE))
            return false;
        bool written = false;
        for (const VerseRow &row : rows) {
            if (headings) {
                for (const QString &heading : row.titles) {
                    if (written)
                        _insert(QString(QChar(LINE_BREAK)), m_formats.line_break);
                    _insert(QString(QChar(LINE_BREAK)), m_formats.line_break);
                    _heading(heading);
                    _insert(QString(QChar(LINE_BREAK)), m_formats.line_break);
                    written = true;
                }
            } else if (written) {
                _insert(QStringLiteral(" "), m_formats.space);
            }
            _verse(row, show_chapter_nums);
            if (headings)
                _insert(QStringLiteral(" "), m_formats.space);
            written = true;
        }
        return true;
    }

    bool _paragraph(Kind kind)
    {
        const Paragraph &paragraph = m_formats.paragraphs[kind][m_previous];
        if (!paragraph.found)
            return false;
        if (m_previous == NONE) {
            m_cursor.setBlockFormat(paragraph.block);
            m_cursor.setBlockCharFormat(paragraph.chars);
        } else {
            m_cursor.insertBlock(paragraph.block, paragraph.chars);
        }
        m_previous = kind;
        return true;
    }

    void _verse(const VerseRow &row, bool show_chapter_nums)
    {
        _insert(verse_label(row, show_chapter_nums), m_formats.number);
        _insert(QString(QChar(GAP)), m_formats.gap);
        _insert(row.text, m_formats.text);
    }

    void _heading(QString heading)
    {
        heading.replace(u'\n', QChar(LINE_BREAK));
        _insert(heading, m_formats.heading);
    }

    void _insert(const QString &text, const QTextCharFormat &format) { m_cursor.insertText(text, format); }

    QTextCursor m_cursor;
    const PieceFormats &m_formats;
    Kind m_previous = NONE;
};

// Reads every marker's format and every paragraph's format out of a sample document. False when
// a marker turns up in two formats, which the writer could not reproduce.
bool collect_formats(const QTextDocument &sample, bool verse_segmentation, PieceFormats &formats,
                     std::array<bool, 6> &seen)
{
    const auto take = [&](QTextCharFormat &slot, bool &was_seen, const QTextCharFormat &format) {
        if (was_seen && !same_format(slot, format))
            return false;
        slot = format;
        was_seen = true;
        return true;
    };
    Kind previous = NONE;
    for (QTextBlock block = sample.begin(); block.isValid(); block = block.next()) {
        const Kind kind = verse_segmentation && block.text().contains(QChar(SAMPLE_HEADING)) ? HEADING : VERSE;
        Paragraph &paragraph = formats.paragraphs[kind][previous];
        if (paragraph.found
            && !(same_format(paragraph.block, block.blockFormat()) && same_format(paragraph.chars, block.charFormat())))
            return false;
        paragraph = {block.blockFormat(), block.charFormat(), true};
        previous = kind;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            for (const QChar c : fragment.text()) {
                bool ok = true;
                if (c.isDigit())
                    ok = take(formats.number, seen[0], fragment.charFormat());
                else if (c == QChar(GAP))
                    ok = take(formats.gap, seen[1], fragment.charFormat());
                else if (c == QChar(SAMPLE_TEXT))
                    ok = take(formats.text, seen[2], fragment.charFormat());
                else if (c == u' ')
                    ok = take(formats.space, seen[3], fragment.charFormat());
                else if (c == QChar(LINE_BREAK))
                    ok = take(formats.line_break, seen[4], fragment.charFormat());
                else if (c == QChar(SAMPLE_HEADING))
                    ok = take(formats.heading, seen[5], fragment.charFormat());
                else
                    ok = false;
                if (!ok)
                    return false;
            }
        }
    }
    return true;
}

// The formats of one look, sampled from a few verses of its markup that hold every piece and
// every order of paragraphs; absent when writing the samples back does not give the same
// documents, so that such a look is always read from its markup.
std::optional<PieceFormats> sample_formats(const ScriptureLook &look, double scale, bool verse_segmentation)
{
    const auto row = [](int label, int headings) {
        return VerseRow{0, QString::number(label), QString(QChar(SAMPLE_TEXT)),
                        QStringList(headings, QString(QChar(SAMPLE_HEADING)))};
    };
    QList<QList<VerseRow>> samples;
    if (!look.show_scripture_titles)
        samples.append({row(1, 0), row(2, 0)});
    else if (verse_segmentation)
        samples.append({{row(1, 2), row(2, 0), row(3, 1)}, {row(1, 0)}});
    else
        samples.append({row(1, 1), row(2, 2), row(3, 0)});

    PieceFormats formats;
    std::array<bool, 6> seen{};
    std::vector<std::unique_ptr<QTextDocument>> read;
    for (const QList<VerseRow> &rows : samples) {
        read.push_back(read_markup(rows, look, scale, verse_segmentation, false, 1000.0));
        if (!collect_formats(*read.back(), verse_segmentation, formats, seen))
            return std::nullopt;
    }
    for (qsizetype i = 0; i < samples.size(); ++i) {
        auto written = empty_document(1000.0);
        if (!PassageWriter(*written, formats).write(samples[i], verse_segmentation, look.show_scripture_titles, false)
            || !same_scripture_document(*written, *read[size_t(i)]))
            return std::nullopt;
    }
    return formats;
}

} // namespace

const std::optional<PieceFormats> &scripture_pieces::formats_for(const ScriptureLook &look, double scale, bool verse_segmentation)
{
    struct Entry
    {
        ScriptureLook look;
        double scale;
        bool verse_segmentation;
        std::optional<PieceFormats> formats;
    };
    // The preview and the projection share one look; a second entry covers switching back and forth.
    static std::vector<Entry> entries;
    for (const Entry &entry : entries) {
        if (entry.look == look && entry.scale == scale && entry.verse_segmentation == verse_segmentation)
            return entry.formats;
    }
    if (entries.size() >= 2)
        entries.erase(entries.begin());
    entries.push_back({look, scale, verse_segmentation, sample_formats(look, scale, verse_segmentation)});
    return entries.back().formats;
}

std::unique_ptr<QTextDocument> scripture_document_from_markup(const ScriptureDocumentRequest &request)
{
    return read_markup(request.rows, request.look, request.scale, request.verse_segmentation,
                       request.show_chapter_nums, request.text_width);
}

std::unique_ptr<QTextDocument> build_scripture_document(const ScriptureDocumentRequest &request)
{
    if (has_second_texts(request.rows)) {
        if (std::unique_ptr<QTextDocument> document = build_bilingual_document(request))
            return document;
    }
    if (request.rows.isEmpty() || !rows_read_as_written(request))
        return scripture_document_from_markup(request);
    const std::optional<PieceFormats> &formats = formats_for(request.look, request.scale, request.verse_segmentation);
    if (!formats)
        return scripture_document_from_markup(request);
    auto document = empty_document(request.text_width);
    if (!PassageWriter(*document, *formats)
             .write(request.rows, request.verse_segmentation, request.look.show_scripture_titles,
                    request.show_chapter_nums))
        return scripture_document_from_markup(request);
    keep_shaping_and_lay_out(*document);
    return document;
}

std::shared_ptr<QTextDocument> shared_scripture_document(const ScriptureDocumentRequest &request)
{
    struct Entry
    {
        ScriptureDocumentRequest request;
        std::weak_ptr<QTextDocument> document;
    };
    // Weak: a document lives as long as a display shows it, not longer.
    static std::vector<Entry> entries;
    std::erase_if(entries, [](const Entry &entry) { return entry.document.expired(); });
    for (const Entry &entry : entries) {
        if (entry.request == request) {
            if (std::shared_ptr<QTextDocument> document = entry.document.lock())
                return document;
        }
    }
    std::shared_ptr<QTextDocument> document(build_scripture_document(request));
    entries.insert(entries.begin(), Entry{request, document});
    if (entries.size() > 4)
        entries.pop_back();
    return document;
}

bool same_scripture_document(const QTextDocument &a, const QTextDocument &b)
{
    if (a.blockCount() != b.blockCount() || a.documentMargin() != b.documentMargin()
        || !same_format(a.rootFrame()->frameFormat(), b.rootFrame()->frameFormat())
        || a.rootFrame()->childFrames().size() != b.rootFrame()->childFrames().size())
        return false;
    for (QTextBlock x = a.begin(), y = b.begin(); x.isValid() && y.isValid(); x = x.next(), y = y.next()) {
        if (!same_format(x.blockFormat(), y.blockFormat()) || !same_format(x.charFormat(), y.charFormat()))
            return false;
        auto i = x.begin();
        auto j = y.begin();
        for (; !i.atEnd() && !j.atEnd(); ++i, ++j) {
            if (i.fragment().text() != j.fragment().text()
                || !same_format(i.fragment().charFormat(), j.fragment().charFormat()))
                return false;
        }
        if (!i.atEnd() || !j.atEnd())
            return false;
    }
    return true;
}

int scripture_markup_reads()
{
    return g_markup_reads;
}

} // namespace veridane

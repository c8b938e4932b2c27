// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/scripture_render.h"

#include "core/display_settings.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace veridane {

namespace {

// The book 诗篇 counts its chapters with 篇; every other book uses 章.
QString unit_word(const QString &book)
{
    return book == u"诗篇" ? QStringLiteral("篇") : QStringLiteral("章");
}

// Inline style strings, built once per passage and pasted into every span and paragraph of its
// markup.
struct Styles
{
    QString verse_num;
    QString verse_text;
    QString heading;
    QString segment_paragraph;
    QString heading_paragraph;
};

Styles make_styles(const ScriptureLook &look, double scale, int fs)
{
    const QString line_spacing = QString::number(look.line_spacing);
    Styles styles;
    styles.verse_num = u"color:" + color_to_text(look.verse_num_color) + u";font-size:"
                       + QString::number(scale_design_size(look.verse_num_size, scale)) + u"px;font-family:&quot;"
                       + look.verse_num_font_family + u"&quot;;font-weight:bold;vertical-align:super;";
    styles.verse_text = u"color:" + color_to_text(look.font_color) + u";font-size:" + QString::number(fs)
                        + u"px;font-family:&quot;" + look.font_family + u"&quot;;";
    styles.heading = u"color:" + color_to_text(look.scripture_title_color) + u";font-size:"
                     + QString::number(scale_design_size(look.scripture_title_size, scale))
                     + u"px;font-family:&quot;" + look.scripture_title_font_family + u"&quot;;font-weight:bold;";
    // line_spacing is written as a percentage, so 150 gives line-height:150%.
    styles.segment_paragraph = u"margin:0;padding:0;text-align:justify;line-height:" + line_spacing + u"%;";
    styles.heading_paragraph = u"margin:0 0 8px 0;padding:0;line-height:" + line_spacing + u"%;";
    return styles;
}

// The label gets its chapter only when chapter numbers are on and the row's chapter is not 0:
// chapter 3 with label "16" gives "3:16". The non-breaking space keeps the number on the same line
// as its text.
void append_verse(QString &html, const VerseRow &row, const Styles &styles, bool show_chapter_nums)
{
    const QString label = show_chapter_nums && row.chapter != 0
                              ? QString::number(row.chapter) + u':' + row.label
                              : row.label;
    html += u"<span style=\"" + styles.verse_num + u"\">" + escape_scripture_text(label) + u"</span>&nbsp;<span style=\""
            + styles.verse_text + u"\">" + escape_scripture_text(row.text) + u"</span>";
}

// Escaping comes first so that the <br> put in for each line feed stays real markup.
QString heading_span(const QString &heading, const Styles &styles)
{
    QString text = escape_scripture_text(heading);
    text.replace(u'\n', QStringLiteral("<br>"));
    return u"<span style=\"" + styles.heading + u"\">" + text + u"</span>";
}

} // namespace

qint64 round_half_even(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double floor = std::floor(value);
    const double diff = value - floor;
    double result = floor;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0))
        result = floor + 1.0;
    return static_cast<qint64>(result);
}

// Uses the stage height when one is set, otherwise the widget's own height (at least 1). That
// height is divided by DESIGN_HEIGHT and the result is clamped to the allowed scale range.
double layout_scale(const std::optional<QSize> &reference, int own_height)
{
    const double height = reference ? double(reference->height()) : double(std::max(1, own_height));
    return std::clamp(height / DESIGN_HEIGHT, MIN_LAYOUT_SCALE, MAX_LAYOUT_SCALE);
}

// Never below 1: a size of 1 at scale 0.4 rounds to 0 and is raised to 1.
int scale_design_size(int value, double scale)
{
    return int(std::max<qint64>(1, round_half_even(double(value) * scale)));
}

// With no start the title names the whole chapter. With no end it runs open to the last verse
// ("-末节"). When start equals end it is a single verse. Otherwise it is a range: chapter 3, verses
// 16 to 18 gives book + "3章16-18节".
QString built_title(const QString &book, int chapter, std::optional<int> start, std::optional<int> end)
{
    QString title = book + QString::number(chapter) + unit_word(book);
    if (!start)
        return title;
    title += QString::number(*start);
    if (!end)
        return title + u"-末节";
    if (*start == *end)
        return title + u"节";
    return title + u'-' + QString::number(*end) + u"节";
}

// Accepts "5" or "5-7" after trimming; a single number gives (5, 5). A number too large for int
// makes the label count as unparsed.
std::optional<std::pair<int, int>> parse_verse_label(const QString &label)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(?:-(\\d+))?$"));
    const QRegularExpressionMatch match = pattern.match(label.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    bool ok_start = false;
    bool ok_end = true;
    const int start = match.captured(1).toInt(&ok_start);
    const int end = match.hasCaptured(2) ? match.captured(2).toInt(&ok_end) : start;
    if (!ok_start || !ok_end)
        return std::nullopt;
    return std::pair{start, end};
}

// For a simple selection, the title spans the smallest and largest verse numbers actually present
// in the rows, with the chapter taken from the first span. Labels "3" and "4-6" give verses 3-6.
// Labels that don't parse are skipped. If the selection is not simple, there are no rows, or no
// label parses, the selection's own title is used.
QString logical_title(const ScriptureSelection &selection, const QList<VerseRow> &rows)
{
    if (!selection.is_simple() || rows.isEmpty())
        return selection.title();
    std::optional<int> smallest;
    std::optional<int> largest;
    for (const VerseRow &row : rows) {
        const auto range = parse_verse_label(row.label);
        if (!range)
            continue;
        smallest = smallest ? std::min(*smallest, range->first) : range->first;
        largest = largest ? std::max(*largest, range->second) : range->second;
    }
    if (!smallest)
        return selection.title();
    QString title = selection.book() + QString::number(selection.spans().first().chapter())
                    + unit_word(selection.book()) + QString::number(*smallest);
    if (*largest != *smallest)
        title += u'-' + QString::number(*largest);
    return title + u"节";
}

// Only &, < and > are replaced; every other character, quotes included, is copied as it is.
QString escape_scripture_text(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 16);
    for (const QChar ch : text) {
        if (ch == u'&')
            escaped += u"&amp;";
        else if (ch == u'<')
            escaped += u"&lt;";
        else if (ch == u'>')
            escaped += u"&gt;";
        else
            escaped += ch;
    }
    return escaped;
}

// The outer padding follows the text size and has minimums. fs 40 gives top 14 and bottom 18. fs
// 20 would give 7 and 9, which are raised to 10 and 12.
QString build_scripture_html(const QList<VerseRow> &rows, const ScriptureLook &look, double scale,
                             bool verse_segmentation, bool show_chapter_nums)
{
    const int fs = scale_design_size(look.font_size, scale);
    const int top = std::max(10, int(fs * 0.35));
    const int bottom = std::max(12, int(fs * 0.45));
    const Styles styles = make_styles(look, scale, fs);
    const bool headings = look.show_scripture_titles;

    QString html;
    // One verse of 诗篇 119 takes roughly 400 characters of markup; reserving avoids regrowth.
    html.reserve(256 + rows.size() * 480);
    html += u"<div style=\"padding-top:" + QString::number(top) + u"px;padding-bottom:" + QString::number(bottom)
            + u"px;margin:0;line-height:" + QString::number(look.line_spacing) + u"%;text-align:justify;\">";

    // Each heading and each verse becomes its own paragraph, with each heading placed before its
    // verse.
    if (verse_segmentation) {
        for (const VerseRow &row : rows) {
            if (headings) {
                for (const QString &heading : row.titles)
                    html += u"<p style=\"" + styles.heading_paragraph + u"\">" + heading_span(heading, styles) + u"</p>";
            }
            html += u"<p style=\"" + styles.segment_paragraph + u"\">";
            append_verse(html, row, styles, show_chapter_nums);
            html += u"</p>";
        }
    } else if (headings) {
        html += u"<p style=\"margin:0;padding:0;white-space:normal;text-align:justify;\">";
        bool written = false;
        for (const VerseRow &row : rows) {
            for (const QString &heading : row.titles) {
                if (written)
                    html += u"<br>";
                html += u"<br>" + heading_span(heading, styles) + u"<br>";
                written = true;
            }
            append_verse(html, row, styles, show_chapter_nums);
            html += u' ';
            written = true;
        }
        html += u"</p>";
    } else {
        html += u"<p style=\"margin:0;padding:0;white-space:normal;text-align:justify;\">";
        // Without headings the verses run on in a single paragraph, separated by single spaces.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i > 0)
                html += u' ';
            append_verse(html, rows.at(i), styles, show_chapter_nums);
        }
        html += u"</p>";
    }
    html += u"</div>";
    return html;
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/text_typesetting.h"

#include "core/sermon/font_resolution.h"
#include "core/sermon/rich_text.h"

#include <QColor>
#include <QGraphicsTextItem>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace veridane {

namespace {

// Set on a document while it holds coloured runs: a plain content with the same visible text
// must still replace it, or the old colours would stay.
constexpr char RUNS_APPLIED[] = "veridane_runs_applied";

constexpr int DEFAULT_TAB_STOP = 192;
constexpr int DEFAULT_LINE_SPACING = 120;

QColor color_or(const QString &text, const QColor &fallback)
{
    const QColor color = QColor::fromString(text);
    return color.isValid() ? color : fallback;
}

// Straight on the document: the item's own setPlainText keeps the format its cursor last stood
// on, which after runs would paint the new plain text in a run's colour.
void set_plain_text(QGraphicsTextItem *item, const QString &text)
{
    item->document()->setPlainText(text);
    item->document()->setProperty(RUNS_APPLIED, false);
}

// The font of a run that sets its own bold, italic or size; the element's font otherwise. A run
// that says it is not bold is drawn at normal weight even where the element's family names a
// heavy weight: that is how a box mixing a heavy face with plain text was set.
QFont run_font(const QFont &element_font, const RichRun &run, const ElementStyle &style)
{
    if (!run.has_own_style())
        return element_font;
    QFont font = resolve_qfont(style.font_family, std::max(8, run.size.value_or(style.font_size)),
                               run.bold.value_or(style.bold), run.italic.value_or(style.italic));
    if (run.bold == false)
        font.setWeight(QFont::Normal);
    return font;
}

// Each run is inserted with its own format, so its colour covers exactly its characters whatever
// they are (surrogate pairs, line breaks).
void apply_runs(QGraphicsTextItem *item, const RichRuns &runs, const QColor &fallback, const ElementStyle &style)
{
    set_plain_text(item, QString());
    QTextDocument *document = item->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    QTextCharFormat format;
    const QFont element_font = item->font();
    for (const RichRun &run : runs) {
        // Runs are drawn opaque: the style's opacity belongs to plain text in the default colour.
        QColor color = color_or(run.color, fallback);
        color.setAlpha(255);
        format.setFont(run_font(element_font, run, style));
        format.setForeground(color);
        cursor.insertText(run.text, format);
    }
    cursor.endEditBlock();
    document->setProperty(RUNS_APPLIED, true);
}

void set_tab_stop_distance(QTextDocument *document, double distance)
{
    QTextOption option = document->defaultTextOption();
    option.setTabStopDistance(distance);
    document->setDefaultTextOption(option);
}

Qt::Alignment horizontal_alignment(const QString &align)
{
    if (align == u"center")
        return Qt::AlignHCenter;
    if (align == u"right")
        return Qt::AlignRight;
    return Qt::AlignLeft; // "justify" too: justified Chinese lines look stretched on a projector
}

} // namespace

void apply_text_tab_stops(QGraphicsTextItem *item, std::optional<double> distance)
{
    const double value = distance && std::isfinite(*distance) ? *distance : DEFAULT_TAB_STOP;
    set_tab_stop_distance(item->document(), std::clamp(value, 24.0, 800.0));
}

void apply_text_content(QGraphicsTextItem *item, const QString &content, const ElementStyle &style)
{
    const QColor fallback = color_or(style.color.isEmpty() ? QStringLiteral("#FFFFFF") : style.color, Qt::white);
    if (is_rich_runs(content) || is_rich_html(content)) {
        const RichRuns runs = is_rich_runs(content)
                                  ? parse_rich_runs(content)
                                  : decode_legacy_html(QStringView(content).mid(RICH_HTML_MARK.size()), fallback.name());
        if (runs.isEmpty())
            set_plain_text(item, QString());
        else
            apply_runs(item, runs, fallback, style);
        return;
    }
    const QString text = is_text_placeholder(content) ? QString() : content;
    if (text != item->toPlainText() || item->document()->property(RUNS_APPLIED).toBool())
        set_plain_text(item, text);
}

void apply_text_line_spacing(QGraphicsTextItem *item, std::optional<int> percent)
{
    const int value = std::clamp(percent.value_or(DEFAULT_LINE_SPACING), 80, 300);
    QTextCursor cursor(item->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(value, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    cursor.endEditBlock();
}

void apply_text_line_height(QGraphicsTextItem *item, int pixels)
{
    QTextCursor cursor(item->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(std::clamp(pixels, 8, 2000), QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    cursor.endEditBlock();
}

void apply_text_vertical_alignment(QGraphicsTextItem *item, const QString &v_align, double box_height)
{
    QTextDocument *document = item->document();
    QTextFrame *root = document->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const double margin = document->documentMargin();
    if (format.topMargin() != margin || format.bottomMargin() != margin) {
        format.setTopMargin(margin);
        format.setBottomMargin(margin);
        root->setFrameFormat(format);
    }
    const double share = v_align == u"middle" ? 0.5 : v_align == u"bottom" ? 1.0 : 0.0;
    if (share == 0.0)
        return;
    // The room the box leaves beside the text's own height, shared above and below it: the text
    // moves down while the item stays exactly as tall as the box.
    const double room = box_height - document->size().height();
    if (room <= 0.5)
        return;
    format.setTopMargin(margin + room * share);
    format.setBottomMargin(margin + room * (1.0 - share));
    root->setFrameFormat(format);
    // The layout does not always grow by exactly its margins: what is left over goes below, so
    // the item is the box's height and writing it back changes nothing.
    // The layout places its last line on whole pixels, so a correction may overshoot: the nearest
    // of the tries stays.
    double best_margin = format.bottomMargin();
    double best_error = box_height - document->size().height();
    for (int pass = 0; pass < 2 && std::abs(best_error) > 0.01; ++pass) {
        const double margin_try = format.bottomMargin() + (box_height - document->size().height());
        if (margin_try < 0)
            break;
        format.setBottomMargin(margin_try);
        root->setFrameFormat(format);
        const double error = box_height - document->size().height();
        if (std::abs(error) < std::abs(best_error)) {
            best_error = error;
            best_margin = margin_try;
        }
    }
    if (format.bottomMargin() != best_margin) {
        format.setBottomMargin(best_margin);
        root->setFrameFormat(format);
    }
}

QString content_from_item(const QGraphicsTextItem *item)
{
    const QTextDocument *document = item->document();
    const QFont element_font = item->font();
    QColor default_color = item->defaultTextColor();
    default_color.setAlpha(255);
    RichRuns runs;
    auto add = [&runs](RichRun run) {
        if (!runs.isEmpty()) {
            RichRun &last = runs.last();
            if (last.color == run.color && last.bold == run.bold && last.italic == run.italic && last.size == run.size) {
                last.text += run.text;
                return;
            }
        }
        runs.append(std::move(run));
    };
    bool pending_break = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QColor color = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : default_color;
            color.setAlpha(255);
            RichRun run{fragment.text(), color.name().toUpper()};
            const QFont font = format.font();
            if (format.hasProperty(QTextFormat::FontWeight) && font.weight() != element_font.weight())
                run.bold = font.weight() >= QFont::DemiBold;
            if (format.hasProperty(QTextFormat::FontItalic) && font.italic() != element_font.italic())
                run.italic = font.italic();
            if (format.hasProperty(QTextFormat::FontPixelSize) && font.pixelSize() != element_font.pixelSize()
                && font.pixelSize() > 0)
                run.size = font.pixelSize();
            // The break before a paragraph takes the colour and style of the text after it.
            if (pending_break) {
                RichRun line_break = run;
                line_break.text = QStringLiteral("\n");
                add(line_break);
                pending_break = false;
            }
            add(run);
        }
        if (block.next().isValid()) {
            if (pending_break)
                add(RichRun{QStringLiteral("\n"), runs.isEmpty() ? default_color.name().toUpper() : runs.last().color});
            pending_break = true;
        }
    }
    if (pending_break)
        add(RichRun{QStringLiteral("\n"), runs.isEmpty() ? default_color.name().toUpper() : runs.last().color});
    // Text in the item's own colour and font throughout (a placeholder typed over, the last
    // coloured word deleted) is plain text again.
    const QString plain_color = default_color.name().toUpper();
    const bool plain = std::all_of(runs.cbegin(), runs.cend(), [&](const RichRun &run) {
        return run.color == plain_color && !run.has_own_style();
    });
    return plain ? item->toPlainText() : encode_rich_runs(runs);
}

double fit_text_item_height(const QGraphicsTextItem *item, double minimum_height)
{
    return std::max({minimum_height, item->document()->size().height(), 8.0});
}

void apply_text_element(QGraphicsTextItem *item, const Element &element)
{
    const ElementStyle &style = element.style;
    item->setFont(resolve_qfont(style.font_family, std::max(8, style.font_size), style.bold, style.italic));

    QColor color = QColor::fromString(style.color);
    if (color.isValid())
        color.setAlphaF(float(std::clamp(std::isnan(style.opacity) ? 1.0 : style.opacity, 0.0, 1.0)));
    else
        color = Qt::white; // an unreadable colour is drawn as the default text colour, opaque
    item->setDefaultTextColor(color);

    apply_text_tab_stops(item, style.tab_stop);
    apply_text_content(item, element.content, style);

    QTextDocument *document = item->document();
    QTextOption option = document->defaultTextOption();
    option.setAlignment(horizontal_alignment(style.align));
    option.setTabStopDistance(std::max(24, style.tab_stop == 0 ? DEFAULT_TAB_STOP : style.tab_stop));
    document->setDefaultTextOption(option);

    item->setTextWidth(style.wrap ? std::max(40.0, element.w) : -1.0);
    if (style.line_height)
        apply_text_line_height(item, *style.line_height);
    else
        apply_text_line_spacing(item, style.line_spacing == 0 ? DEFAULT_LINE_SPACING : style.line_spacing);
    apply_text_vertical_alignment(item, style.v_align, element.h);

    item->setPos(element.x, element.y);
    item->setRotation(element.rotation);
    item->setZValue(element.z);
}

} // namespace veridane

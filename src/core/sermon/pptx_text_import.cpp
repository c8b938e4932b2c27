// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/sermon/pptx_text_import.h"

#include "core/sermon/pptx_log.h"
#include "core/sermon/rich_text.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace veridane::pptx {

namespace {

// A colour that the colour choice below treats like an unset one and replaces when a better colour
// exists.
const QString WHITE = QStringLiteral("#FFFFFF");

// Lower-cases the name and drops underscores, so that "Accent_1" and "accent1" find the same
// entry.
QString table_key(const QString &name)
{
    QString key = name.toLower();
    key.remove(u'_');
    return key;
}

// The paragraph's default colour as written (a:pPr/a:defRPr, else a:endParaRPr), else what its
// level's styles give; empty if none.
QString written_default_color(const Paragraph &paragraph, const ColorResolver &colors)
{
    const XmlNode *ppr = xml::child(paragraph.element, Ns::A, "pPr");
    QString color = colors.text(read_color(xml::path(ppr, {{Ns::A, "defRPr"}, {Ns::A, "solidFill"}})));
    if (color.isEmpty())
        color = colors.text(read_color(xml::path(paragraph.element, {{Ns::A, "endParaRPr"}, {Ns::A, "solidFill"}})));
    if (color.isEmpty())
        color = colors.text(paragraph.inherited_color);
    return color;
}

// Text that no run, paragraph or style gives a colour is drawn in the theme's text colour, as
// PowerPoint draws it (black where there is no theme).
QString fallback_color(const ColorResolver &colors)
{
    const std::optional<QColor> text = colors.scheme_color(QStringLiteral("tx1"));
    return text ? hex(*text) : QStringLiteral("#000000");
}

QString default_color(const Paragraph &paragraph, const ColorResolver &colors)
{
    const QString color = written_default_color(paragraph, colors);
    return color.isEmpty() ? fallback_color(colors) : color;
}

bool is_blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Only a:r and a:br count here. A paragraph with neither, such as one holding only fields, falls
// back to its precomputed text.
bool has_runs_or_breaks(const Paragraph &paragraph)
{
    return xml::child(paragraph.element, Ns::A, "r") || xml::child(paragraph.element, Ns::A, "br");
}

// Run text and breaks are read straight from the XML in document order, and paragraphs are joined
// by newlines. Only leading and trailing newlines are trimmed, so inner blank lines stay; the
// paragraphs "", "A", "" give "A".
QString plain_text(const QList<Paragraph> &paragraphs)
{
    QStringList lines;
    for (const Paragraph &paragraph : paragraphs) {
        if (!has_runs_or_breaks(paragraph)) {
            lines.append(paragraph.text);
            continue;
        }
        QString line;
        for (XmlNode *c = xml::first_child(paragraph.element); c; c = xml::next_sibling(c)) {
            if (xml::is(c, Ns::A, "r"))
                line += xml::text(xml::child(c, Ns::A, "t"));
            else if (xml::is(c, Ns::A, "br"))
                line += u'\n';
        }
        lines.append(line);
    }
    QString text = lines.join(u'\n');
    while (text.startsWith(u'\n'))
        text.remove(0, 1);
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// An unknown value gives left when any_other_is_left is set and an empty string otherwise; both
// calls here pass true.
QString alignment_word(const QString &algn, bool any_other_is_left)
{
    if (algn == u"l" || algn == u"left")
        return QStringLiteral("left");
    if (algn == u"ctr" || algn == u"center")
        return QStringLiteral("center");
    if (algn == u"r" || algn == u"right")
        return QStringLiteral("right");
    return any_other_is_left ? QStringLiteral("left") : QString();
}

// The first paragraph decides when it says l, ctr or r, and just counts as left. Otherwise the
// first a:pPr anywhere in the body with an algn attribute decides, even if it belongs to a later
// paragraph. With no such attribute the result is left.
QString import_alignment(const XmlNode *text_body, const QList<Paragraph> &paragraphs)
{
    const QString first = paragraphs.isEmpty() ? QString() : paragraphs.first().alignment;
    if (first == u"l" || first == u"ctr" || first == u"r")
        return alignment_word(first, true);
    if (first == u"just")
        return QStringLiteral("left");
    for (const XmlNode *ppr : xml::descendants(text_body, Ns::A, "pPr")) {
        const QString algn = xml::attr(ppr, "algn");
        if (!algn.isEmpty())
            return alignment_word(algn, true);
    }
    return QStringLiteral("left");
}

// A family name containing a weight word, such as "Arial Black", makes the text bold.
bool weight_word_in(const QString &family)
{
    const QString lower = family.toLower();
    for (const char *word : {"extrabold", "ultrabold", "semibold", "demibold", "heavy", "black", "bold"}) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

} // namespace

// The table is built once on first use. The long names copy the values of their short names, so
// "text1" and "tx1" agree. An unknown name gives an empty string.
QString theme_color(const QString &name)
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t{
            {QStringLiteral("dk1"), QStringLiteral("#000000")},     {QStringLiteral("lt1"), QStringLiteral("#FFFFFF")},
            {QStringLiteral("dk2"), QStringLiteral("#1F497D")},     {QStringLiteral("lt2"), QStringLiteral("#EEECE1")},
            {QStringLiteral("tx1"), QStringLiteral("#000000")},     {QStringLiteral("tx2"), QStringLiteral("#1F497D")},
            {QStringLiteral("bg1"), QStringLiteral("#FFFFFF")},     {QStringLiteral("bg2"), QStringLiteral("#EEECE1")},
            {QStringLiteral("accent1"), QStringLiteral("#4F81BD")}, {QStringLiteral("accent2"), QStringLiteral("#C0504D")},
            {QStringLiteral("accent3"), QStringLiteral("#9BBB59")}, {QStringLiteral("accent4"), QStringLiteral("#8064A2")},
            {QStringLiteral("accent5"), QStringLiteral("#4BACC6")}, {QStringLiteral("accent6"), QStringLiteral("#F79646")},
            {QStringLiteral("hlink"), QStringLiteral("#0000FF")},   {QStringLiteral("folhlink"), QStringLiteral("#800080")},
        };
        const std::pair<const char *, const char *> long_names[] = {
            {"dark1", "dk1"},  {"light1", "lt1"},      {"dark2", "dk2"},       {"light2", "lt2"},
            {"text1", "tx1"},  {"text2", "tx2"},       {"background1", "bg1"}, {"background2", "bg2"},
            {"hyperlink", "hlink"}, {"followedhyperlink", "folhlink"}};
        for (const auto &[long_name, short_name] : long_names)
            t.insert(QString::fromLatin1(long_name), t.value(QString::fromLatin1(short_name)));
        return t;
    }();
    return table.value(table_key(name));
}

// An Rgb value is trimmed, a leading # is removed, and the rest is upper-cased with # put back, so
// " #ab12cd" becomes "#AB12CD". A Theme colour uses the fixed table above, and the other kinds
// give an empty string.
QString color_text(const Color &color)
{
    switch (color.kind) {
    case Color::Kind::Rgb: {
        QString value = color.value.trimmed();
        if (value.startsWith(u'#'))
            value.remove(0, 1);
        return value.isEmpty() ? QString() : u'#' + value.toUpper();
    }
    case Color::Kind::Theme:
        return theme_color(color.value);
    case Color::Kind::Other:
    case Color::Kind::None:
        break;
    }
    return {};
}

// NaN and infinities give 0. A finite value outside int range is clamped before the cast. With the
// default mode, 2.5 rounds to 2 and 3.5 rounds to 4.
int round_half_even(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::nearbyint(value); // the default rounding mode: to nearest, ties to even
    return int(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
}

// First the element style is taken from one model run. Then the paragraphs' XML is walked again to
// collect each run's colour and own style. Plain text is returned when all text shares one colour
// and no run has a style of its own; otherwise rich runs are returned. Empty plain text gives
// nothing.
std::optional<TextImport> import_text(const XmlNode *text_body, const QList<Paragraph> &paragraphs, const TextContext &context)
{
    const QString plain = plain_text(paragraphs);
    if (plain.isEmpty())
        return std::nullopt;
    const ColorResolver &colors = context.colors;
    const BodyLayout &layout = context.layout;
    const double sx = context.sx;
    // Converts points to canvas pixels: 12700 EMU per point times sx pixels per EMU, after the
    // body's font_scale, and at least 12. For example, 24 pt at font_scale 1 and sx = 1/6350 gives
    // 48.
    auto pixels = [&](double points) {
        return std::max(12, round_half_even(points * layout.font_scale * 12700.0 * sx));
    };

    TextImport result;
    ElementStyle &style = result.style;
    style.wrap = layout.wrap;
    style.v_align = layout.v_align;
    // 914400 EMU is one inch, so the tab stop is one inch on the canvas, but never under 24
    // pixels.
    style.tab_stop = std::max(24, round_half_even(914400.0 * sx));
    style.align = import_alignment(text_body, paragraphs);
    // Text without a spacing of its own is set single, as PowerPoint sets it.
    style.line_spacing = 100;

    // The run that sets the style: the first with visible text, else the very first one.
    const Run *model = nullptr;
    const Paragraph *model_paragraph = nullptr;
    for (const Paragraph &paragraph : paragraphs) {
        for (const Run &run : paragraph.runs) {
            if (!is_blank(run.text)) {
                model = &run;
                model_paragraph = &paragraph;
                break;
            }
        }
        if (model)
            break;
    }
    // When every run is blank, the model is the first paragraph's first run. If that paragraph has
    // no runs, there is no model, even when later paragraphs have runs.
    if (!model && !paragraphs.isEmpty() && !paragraphs.first().runs.isEmpty()) {
        model = &paragraphs.first().runs.first();
        model_paragraph = &paragraphs.first();
    }
    if (!model) {
        // Fields only (a slide number): the first paragraph's colour.
        const QString first_default = paragraphs.isEmpty() ? QString() : written_default_color(paragraphs.first(), colors);
        style.color = first_default.isEmpty() ? fallback_color(colors) : first_default;
    } else {
        const std::optional<double> points = model->size_pt ? model->size_pt : model_paragraph->default_size_pt;
        if (points)
            style.font_size = pixels(*points);
        // A weight word in the family makes the text bold even when the run says bold is off.
        style.bold = weight_word_in(model->family) || model->bold.value_or(false);
        if (model->italic)
            style.italic = *model->italic;
        if (!model->family.isEmpty())
            style.font_family = model->family;
        QString color = colors.text(model->color);
        if (color.isEmpty())
            color = written_default_color(*model_paragraph, colors);
        style.color = color.isEmpty() ? fallback_color(colors) : color;
        if (const auto &spacing = model_paragraph->line_spacing) {
            const double base = model_paragraph->default_size_pt.value_or(18.0);
            // In lines, the value times 100 is reduced by the body's spacing_reduction: 1.5 lines
            // with 0.1 gives 135. In points, it is a percentage of the paragraph's default size,
            // or of 18 pt when that is unknown: 24 pt over 18 pt gives 133. The result is clamped
            // to 80 through 300.
            const double percent = spacing->in_lines ? spacing->value * 100.0 * (1.0 - layout.spacing_reduction)
                                                     : (base > 0 ? spacing->value / base * 100.0 : 120.0);
            style.line_spacing = std::clamp(round_half_even(percent), 80, 300);
            // Exact spacing is kept exactly: its height in canvas pixels.
            if (!spacing->in_lines && spacing->value > 0)
                style.line_height = std::clamp(round_half_even(spacing->value * 12700.0 * sx), 8, 2000);
        }
    }

    // A run's own weight, slant and size where they differ from the element's style.
    auto own_style = [&](const Run &run, RichRun &rich) {
        const bool bold = run.family.isEmpty() ? run.bold.value_or(style.bold)
                                               : weight_word_in(run.family) || run.bold.value_or(false);
        if (bold != style.bold)
            rich.bold = bold;
        const bool italic = run.italic.value_or(false);
        if (italic != style.italic)
            rich.italic = italic;
        if (run.size_pt) {
            const int size = pixels(*run.size_pt);
            if (size != style.font_size)
                rich.size = size;
        }
    };

    RichRuns runs;
    QStringList distinct;
    QStringList colours_in_order; // of the runs the rules look at: text runs and breaks
    bool styled = false;
    auto add = [&](const RichRun &run) {
        runs.append(run);
        colours_in_order.append(run.color);
    };
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const Paragraph &paragraph = paragraphs.at(i);
        const QString paragraph_color = default_color(paragraph, colors);
        // The separator between paragraphs takes the new paragraph's colour. It counts in
        // colours_in_order but not in distinct.
        if (i > 0)
            add({QStringLiteral("\n"), paragraph_color});
        // A paragraph of fields only (a slide number, a date) is in the plain text; the runs keep it
        // too, in the paragraph's colour, without a say in the colour rules below.
        if (!has_runs_or_breaks(paragraph)) {
            // Appended directly rather than through add, so field text has no say in the colour
            // choice.
            if (!paragraph.text.isEmpty())
                runs.append({paragraph.text, paragraph_color});
            continue;
        }
        qsizetype next_run = 0;
        for (XmlNode *c = xml::first_child(paragraph.element); c; c = xml::next_sibling(c)) {
            if (xml::is(c, Ns::A, "br")) {
                add({QStringLiteral("\n"), paragraph_color});
            } else if (xml::is(c, Ns::A, "r")) {
                // Runs are matched to a:r elements by position. next_run counts every a:r,
                // including empty ones, so the two stay aligned. An a:r past the end of the list
                // gets the paragraph colour and no own style.
                const Run *run = next_run < paragraph.runs.size() ? &paragraph.runs.at(next_run) : nullptr;
                ++next_run;
                const QString text = xml::text(xml::child(c, Ns::A, "t"));
                if (text.isEmpty())
                    continue;
                QString color = run ? colors.text(run->color) : QString();
                if (color.isEmpty())
                    color = paragraph_color;
                RichRun rich{text, color};
                if (run)
                    own_style(*run, rich);
                styled = styled || rich.has_own_style();
                add(rich);
                // Colours are collected upper-cased and only for non-empty text runs; breaks and
                // separators are left out.
                if (!distinct.contains(color.toUpper()))
                    distinct.append(color.toUpper());
            }
        }
    }

    // With no text run at all, for example only fields and breaks, distinct is empty. A white or
    // empty element colour then gives way to the first paragraph's written default, when it has
    // one.
    if (distinct.size() <= 1 && !styled) {
        result.content = plain;
        if (distinct.size() == 1) {
            style.color = distinct.first();
        } else if (style.color.isEmpty() || style.color.toUpper() == WHITE) {
            const QString first_default = paragraphs.isEmpty() ? QString() : written_default_color(paragraphs.first(), colors);
            if (!first_default.isEmpty())
                style.color = first_default;
        }
        return result;
    }
    result.content = encode_rich_runs(runs);
    // The encoding is checked by parsing it back. If it fails or yields nothing, the plain text is
    // kept, while the colour choice below still applies.
    if (!is_rich_runs(result.content) || parse_rich_runs(result.content).isEmpty()) {
        qCWarning(lcPptx) << "coloured runs could not be encoded; plain text kept";
        result.content = plain;
    }
    if (distinct.size() == 1) {
        style.color = distinct.first();
    } else if (style.color.isEmpty() || style.color.toUpper() == WHITE) {
        for (const QString &color : colours_in_order) {
            if (color.toUpper() != WHITE) {
                style.color = color;
                break;
            }
        }
    }
    return result;
}

} // namespace veridane::pptx

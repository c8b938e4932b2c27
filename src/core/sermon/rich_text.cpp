// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/rich_text.h"

#include "core/ordered_json.h"
#include "core/sermon/sermon_json_fields.h"
#include "core/sermon/sermon_vocabulary.h"

#include <QRegularExpression>

#include <algorithm>

namespace veridane {

using namespace sermon_fields;

namespace {

// The members of the JSON array after the runs marker; empty for anything else.
QVariantList runs_payload(const QString &content)
{
    // Anything that does not start with the runs marker yields an empty list, so the callers in
    // this file never check the marker a second time.
    if (!is_rich_runs(content))
        return {};
    bool ok = false;
    // Only the text after the marker is parsed. A parse failure and a result that is not an array
    // (list_of gives nothing) both end up as no members.
    const QVariant parsed = parse_json(QStringView(content).mid(RICH_RUNS_MARK.size()).toString(), &ok);
    return ok ? list_of(parsed) : QVariantList();
}

// The colour is normalized in steps. For example, "ff8800" gains a "#" and, being 7 characters
// long, becomes "#FF8800". "#abc" keeps its case, because only 7-character colours are
// upper-cased.
QString normalized_run_color(const QVariant &value)
{
    // text_form also turns numbers into text. Null, arrays and objects give an empty string, which
    // becomes white.
    QString color = text_form(value);
    if (color.isEmpty())
        return QStringLiteral("#FFFFFF");
    if (!color.startsWith(u'#'))
        color.prepend(u'#');
    if (color.size() == 7)
        color = color.toUpper();
    return color;
}

// The entities the old editor wrote, replaced one after another in this order ("&amp;nbsp;"
// therefore stays "&nbsp;", as it was meant).
QString replace_entities(QString text)
{
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // The numeric entity decodes to U+3000, the ideographic space.
    text.replace(QStringLiteral("&#12288;"), QString(QChar(0x3000)));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    return text;
}

QString without_tags(QStringView body)
{
    // Each "<" up to the next ">" is removed. A "<" with no later ">" stays in the text, because
    // the pattern needs the closing ">".
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return body.toString().remove(tag);
}

} // namespace

bool is_rich_runs(const QString &content)
{
    return content.startsWith(RICH_RUNS_MARK);
}

bool is_rich_html(const QString &content)
{
    return content.startsWith(RICH_HTML_MARK);
}

RichRuns parse_rich_runs(const QString &content)
{
    RichRuns runs;
    for (const QVariant &member : runs_payload(content)) {
        if (!is_json_object(member))
            continue;
        const JsonObject object(member);
        const QString text = text_form(object.value(QStringLiteral("t")));
        // A member with empty text is dropped whole, including any b, i or s it carries.
        if (text.isEmpty())
            continue;
        RichRun run{text, normalized_run_color(object.value(QStringLiteral("c")))};
        const QVariant bold = object.value(QStringLiteral("b"));
        // Only an absent key or JSON null leaves bold unset. Any other value is read by truth, so
        // "b": "" or "b": 0 sets bold to false explicitly.
        if (!is_null(bold))
            run.bold = truth(bold);
        const QVariant italic = object.value(QStringLiteral("i"));
        if (!is_null(italic))
            run.italic = truth(italic);
        // Sizes are truncated, then clamped. "s": 12.7 gives 12, 5 gives 8 and 5000 gives 2000.
        // Zero and negative sizes leave the size unset.
        if (const std::optional<int> size = to_integer(object.value(QStringLiteral("s"))); size && *size > 0)
            run.size = std::clamp(*size, 8, 2000);
        runs.append(run);
    }
    return runs;
}

QString encode_rich_runs(const RichRuns &runs)
{
    QVariantList array;
    array.reserve(runs.size());
    for (const RichRun &run : runs) {
        // Empty runs are skipped here because parse_rich_runs would drop them anyway.
        if (run.text.isEmpty())
            continue;
        // "t" and "c" are written for every run. The colour is written as held, without the
        // normalizing that parse_rich_runs applies.
        OrderedMap object{{QStringLiteral("t"), run.text}, {QStringLiteral("c"), run.color}};
        if (run.bold)
            object.insert(QStringLiteral("b"), *run.bold);
        if (run.italic)
            object.insert(QStringLiteral("i"), *run.italic);
        if (run.size)
            object.insert(QStringLiteral("s"), *run.size);
        array.append(QVariant::fromValue(object));
    }
    return RICH_RUNS_MARK + to_json(array, JsonStyle::Compact);
}

RichRuns decode_legacy_html(QStringView body, const QString &fallback_color)
{
    // Only spans whose style attribute is exactly color:… in double quotes match. The captured
    // text stops at the next "<", so a tag nested inside a span cuts that run's text short.
    static const QRegularExpression span(QStringLiteral("<span style=\"color:([^\"]*)\">([^<]*)"));
    RichRuns runs;
    QRegularExpressionMatchIterator matches = span.globalMatch(body);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString text = replace_entities(match.captured(2));
        // A span whose text is empty after entity decoding adds no run.
        if (text.isEmpty())
            continue;
        // The colour is trimmed and given a "#", but unlike in parse_rich_runs it is not
        // upper-cased.
        QString color = match.captured(1).trimmed();
        if (!color.startsWith(u'#'))
            color.prepend(u'#');
        runs.append({text, color});
    }
    // The tag-stripped fallback is used only when no span produced a run.
    if (!runs.isEmpty())
        return runs;
    // Tags are removed before entities are decoded, so "&lt;b&gt;" survives as the literal text
    // "<b>".
    const QString text = replace_entities(without_tags(body));
    if (!text.isEmpty())
        runs.append({text, fallback_color});
    return runs;
}

QString plain_from_content(const QString &content)
{
    RichRuns runs;
    // Rich contents are flattened by joining their run texts, which keeps any "\n" inside them and
    // loses colours and styles. Plain content is returned unchanged.
    if (is_rich_runs(content))
        runs = parse_rich_runs(content);
    else if (is_rich_html(content))
        runs = decode_legacy_html(QStringView(content).mid(RICH_HTML_MARK.size()), QStringLiteral("#FFFFFF"));
    else
        return content;
    QString text;
    for (const RichRun &run : runs)
        text += run.text;
    return text;
}

bool is_text_placeholder(const QString &content)
{
    QString visible;
    if (is_rich_runs(content)) {
        // The raw "t" of every object member is joined. Empty texts add nothing, so this matches
        // what parse_rich_runs would keep.
        for (const QVariant &member : runs_payload(content)) {
            if (is_json_object(member))
                visible += text_form(JsonObject(member).value(QStringLiteral("t")));
        }
    } else if (is_rich_html(content)) {
        visible = without_tags(QStringView(content).mid(RICH_HTML_MARK.size()));
    } else {
        visible = content;
    }
    // Trimming makes surrounding spaces and line breaks irrelevant to the match.
    return in_vocabulary(TEXT_PLACEHOLDERS, visible.trimmed());
}

} // namespace veridane

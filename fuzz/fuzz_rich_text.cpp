// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The parsers of a text element's content and of font family names, on any text. The first byte
// chooses what the rest is: the body of a runs content (the marker is put in front), the body of
// a legacy HTML content, a content as it stands, or a family name. Properties: runs written and
// read again are the runs read; the visible text of runs is their concatenation; a family name
// always yields distinct candidates, the trimmed name first and the fallbacks among them, and
// an installed family.

#include "core/sermon/font_resolution.h"
#include "core/sermon/rich_text.h"
#include "fuzz_support.h"

#include <QSet>

#include <cstdint>

using namespace veridane;

namespace {

void check_runs(const QString &content, const QByteArray &input)
{
    const RichRuns runs = parse_rich_runs(content);
    QString visible;
    for (const RichRun &run : runs) {
        FUZZ_CHECK(!run.text.isEmpty(), input);
        FUZZ_CHECK(run.color.startsWith(u'#'), input);
        FUZZ_CHECK(run.color.size() != 7 || run.color == run.color.toUpper(), input);
        visible += run.text;
    }
    FUZZ_CHECK(plain_from_content(content) == visible || runs.isEmpty(), input);
    const QString encoded = encode_rich_runs(runs);
    FUZZ_CHECK(is_rich_runs(encoded), input);
    FUZZ_CHECK(parse_rich_runs(encoded) == runs, input);
    FUZZ_CHECK(encode_rich_runs(parse_rich_runs(encoded)) == encoded, input);
    is_text_placeholder(content);
}

void check_html(const QString &body, const QByteArray &input)
{
    const RichRuns runs = decode_legacy_html(body, QStringLiteral("#FFFFFF"));
    for (const RichRun &run : runs) {
        FUZZ_CHECK(!run.text.isEmpty(), input);
        FUZZ_CHECK(run.color.startsWith(u'#'), input);
    }
    const QString content = RICH_HTML_MARK.toString() + body;
    FUZZ_CHECK(is_rich_html(content) && !is_rich_runs(content), input);
    QString visible;
    for (const RichRun &run : runs)
        visible += run.text;
    FUZZ_CHECK(plain_from_content(content) == visible, input);
    is_text_placeholder(content);
}

void check_family(const QString &family, const QByteArray &input)
{
    weight_from_font_name(family);
    const QStringList candidates = font_family_candidates(family);
    FUZZ_CHECK(!candidates.isEmpty(), input);
    FUZZ_CHECK(family.trimmed().isEmpty() || candidates.first() == family.trimmed(), input);
    FUZZ_CHECK(candidates.contains(QStringLiteral("Arial")), input);
    FUZZ_CHECK(candidates.size() == QSet<QString>(candidates.cbegin(), candidates.cend()).size(), input);
    static const QStringList installed{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"),
                                       QStringLiteral("DejaVu Sans")};
    FUZZ_CHECK(installed.contains(choose_installed_family(candidates, installed)), input);
    FUZZ_CHECK(choose_installed_family(candidates, {}) == u"微软雅黑", input);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    veridane::fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(input.constData() + 1, input.size() - 1);
    switch (data[0] % 4) {
    case 0:
        check_runs(RICH_RUNS_MARK.toString() + text, input);
        break;
    case 1:
        check_html(text, input);
        break;
    case 2:
        check_runs(text, input);
        plain_from_content(text);
        break;
    default:
        check_family(text, input);
        break;
    }
    return 0;
}

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Text element contents and font resolution: coloured runs from PPTX imports must survive a
// save, old HTML contents must still read, placeholders must show empty, and the family name
// of an imported font must always end in an installed family (else every glyph is a box).

#include "core/sermon/font_resolution.h"
#include "core/sermon/rich_text.h"
#include "support/widget_checks.h"

#include <QFontInfo>
#include <QTest>

#include <limits>

using namespace veridane;

// Checks the rich-text layer of sermon text elements with Qt Test's data-driven slots: each *_data
// slot fills a table of named rows, and its partner slot fetches one row at a time and compares
// the library's answer. Stored content is either plain text, the runs form (a marker such as
// "<!--vd-runs-->" followed by a JSON array of objects with keys t, c and optional b, i, s), or
// the older "<!--vd-html-->" form. parse_rich_runs, encode_rich_runs, plain_from_content and
// is_text_placeholder all take such content, while decode_legacy_html reads the HTML body. The
// font half checks how a family name yields a weight and a candidate list, how candidates are
// matched against installed families, and that resolve_qfont ends in a font that draws the sample
// text. The metatype declaration lets RichRuns travel through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(veridane::RichRuns)

namespace {

// "text|color;text|color" as a run list; "\n" may appear in texts.
RichRuns runs_of(const QString &spec)
{
    // Builds an expected run list from a compact spec so table rows stay short. An empty spec
    // returns an empty list because split would otherwise yield one part and so one run with empty
    // text.
    RichRuns runs;
    if (spec.isEmpty())
        return runs;
    for (const QString &part : spec.split(u';')) {
        // lastIndexOf lets a text contain '|' itself, because only the final bar splits text from
        // colour: "a|b|#FF0000" gives the text "a|b". With no bar the index is -1, so left(-1) and
        // mid(0) both return the whole part.
        const qsizetype bar = part.lastIndexOf(u'|');
        runs.append({part.left(bar), part.mid(bar + 1)});
    }
    return runs;
}

// The payload is written with single quotes so JSON fits in C string literals without escaping.
// Every ' is turned into " after the conversion to QString, so the marker is left untouched and a
// payload cannot carry a literal single quote.
QString runs_content(const char *payload)
{
    return RICH_RUNS_MARK + QString::fromUtf8(payload).replace(u'\'', u'"');
}

} // namespace

// QTest runs each slot pair once per data row, and each slot without a _data partner once.
class TestRichText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_rich_runs_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<RichRuns>("expected");
        // The rows that must not parse expect an empty list. These are plain text that only looks
        // like JSON, a marker not at offset 0, the marker in upper case (so matching is
        // case-sensitive), broken JSON and a top-level object.
        QTest::newRow("plain text") << QStringLiteral("[{\"t\":\"a\",\"c\":\"#FF0000\"}]") << RichRuns();
        QTest::newRow("marker not at the start") << (QStringLiteral(" ") + runs_content("[{'t':'a'}]")) << RichRuns();
        QTest::newRow("marker in other case") << QStringLiteral("<!--VD-RUNS-->[{\"t\":\"a\"}]") << RichRuns();
        QTest::newRow("malformed JSON") << runs_content("[{'t':'a',") << RichRuns();
        QTest::newRow("object instead of array") << runs_content("{'t':'a','c':'#FF0000'}") << RichRuns();
        // Array items that are not objects are dropped without failing the whole parse. The one
        // object left keeps its colour and its CJK text.
        QTest::newRow("non-objects skipped") << runs_content("[1,'x',null,{'t':'好','c':'#00FF00'}]")
                                             << runs_of(QStringLiteral("好|#00FF00"));
        // A run with empty or absent t is dropped, so {'c':'#000000'} contributes nothing, and the
        // remaining run without c is given white.
        QTest::newRow("empty and missing texts skipped") << runs_content("[{'t':''},{'c':'#000000'},{'t':'a'}]")
                                                         << runs_of(QStringLiteral("a|#FFFFFF"));
        QTest::newRow("missing, null and empty colours are white")
            << runs_content("[{'t':'a'},{'t':'b','c':null},{'t':'c','c':''}]")
            << runs_of(QStringLiteral("a|#FFFFFF;b|#FFFFFF;c|#FFFFFF"));
        // These rows pin how colours are normalised. Six hex digits without # gain # and upper
        // case, '#abc' stays as written, and 'red' only gains a leading #, giving '#red'.
        QTest::newRow("six digits get # and capitals") << runs_content("[{'t':'a','c':'ff00aa'}]")
                                                       << runs_of(QStringLiteral("a|#FF00AA"));
        QTest::newRow("short colour stays as written") << runs_content("[{'t':'a','c':'#abc'}]")
                                                       << runs_of(QStringLiteral("a|#abc"));
        QTest::newRow("word colour kept") << runs_content("[{'t':'a','c':'red'}]") << runs_of(QStringLiteral("a|#red"));
        // In the C++ source '\\n' puts a backslash and n into the JSON, which the parser reads as
        // a newline. The line break is kept as a run of its own with its own colour rather than
        // dropped as whitespace.
        QTest::newRow("line break run") << runs_content("[{'t':'一','c':'#111111'},{'t':'\\n','c':'#222222'}]")
                                        << runs_of(QStringLiteral("一|#111111;\n|#222222"));
    }
    void parse_rich_runs()
    {
        QFETCH(QString, content);
        QFETCH(RichRuns, expected);
        QCOMPARE(veridane::parse_rich_runs(content), expected);
    }

    // A run's own bold, italic and size are optional keys: absent (or null, or unusable) means the
    // element's style, so every runs content written before they existed reads as it did.
    void run_styles_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("styles"); // "b i s" of the one run, "-" for unset
        // The expected string holds bold, italic and size of the single run as 1/0 or a number,
        // with '-' for an empty optional.
        QTest::newRow("none") << runs_content("[{'t':'a','c':'#FFFFFF'}]") << "- - -";
        QTest::newRow("all three") << runs_content("[{'t':'a','c':'#FFFFFF','b':true,'i':false,'s':96}]") << "1 0 96";
        QTest::newRow("null is unset") << runs_content("[{'t':'a','b':null,'i':null,'s':null}]") << "- - -";
        // Non-boolean flags are read by truthiness: 1 counts as true and an empty string as false.
        // The numeric string '40' is read as size 40.
        QTest::newRow("truth values and numeric text") << runs_content("[{'t':'a','b':1,'i':'','s':'40'}]") << "1 0 40";
        // Sizes are clamped into a range whose ends these rows pin: 99999 drops to 2000 and 3
        // rises to 8. A size of 0 or a word leaves the size unset instead.
        QTest::newRow("sizes clamped, nonsense unset") << runs_content("[{'t':'a','s':99999}]") << "- - 2000";
        QTest::newRow("a zero or a word is no size") << runs_content("[{'t':'a','s':0}]") << "- - -";
        QTest::newRow("tiny sizes raised") << runs_content("[{'t':'a','s':3}]") << "- - 8";
        QTest::newRow("a word") << runs_content("[{'t':'a','s':'big'}]") << "- - -";
    }
    void run_styles()
    {
        QFETCH(QString, content);
        QFETCH(QString, styles);
        const RichRuns runs = veridane::parse_rich_runs(content);
        // Every row holds exactly one run with text 'a'. Checking the count first means first() is
        // never called on an empty list.
        QCOMPARE(runs.size(), 1);
        const RichRun &run = runs.first();
        // Renders an optional bool as 0 or 1, or '-' when unset. All three styles then collapse
        // into one string, so a mismatch shows every field at once.
        auto flag = [](const std::optional<bool> &value) { return value ? QString::number(int(*value)) : QStringLiteral("-"); };
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(flag(run.bold), flag(run.italic), run.size ? QString::number(*run.size) : QStringLiteral("-")),
                 styles);
    }

    // Written after "t" and "c", only when set; read back the same.
    void encode_rich_runs_writes_run_styles()
    {
        // Bold is set to false, size to 72 and italic is left unset. The expected JSON therefore
        // shows that a false flag is still written while the unset italic is omitted, and the
        // second run, with no styles, gets only t and c.
        RichRun styled{QStringLiteral("粗"), QStringLiteral("#FFFF00")};
        styled.bold = false;
        styled.size = 72;
        const RichRuns runs{styled, {QStringLiteral("常"), QStringLiteral("#FFFFFF")}};
        // The key order t, c, b, s, the compact form and the unescaped CJK text are all pinned
        // character for character.
        QCOMPARE(veridane::encode_rich_runs(runs),
                 QStringLiteral("<!--vd-runs-->[{\"t\":\"粗\",\"c\":\"#FFFF00\",\"b\":false,\"s\":72},{\"t\":\"常\",\"c\":\"#FFFFFF\"}]"));
        // Round trip: parsing the encoding gives back runs equal to the input, optional styles
        // included.
        QCOMPARE(veridane::parse_rich_runs(veridane::encode_rich_runs(runs)), runs);
    }

    // Other versions and the PPTX export read this text: compact, Chinese as itself, no empties.
    void encode_rich_runs_writes_compact_json()
    {
        // The second part has empty text. The third part's text is a newline, a tab and a
        // backslash, and the first colour is in lower case.
        const RichRuns runs = runs_of(QStringLiteral("主“说”|#ff0000;|#00FF00;\n\t\\|#0000FF"));
        // In the expected output the empty-text run is left out and the curly quotes stay as
        // themselves. Newline, tab and backslash take JSON escapes, and the lower-case colour is
        // written as given.
        QCOMPARE(veridane::encode_rich_runs(runs),
                 QStringLiteral("<!--vd-runs-->[{\"t\":\"主“说”\",\"c\":\"#ff0000\"},{\"t\":\"\\n\\t\\\\\",\"c\":\"#0000FF\"}]"));
        // Parsing normalises colours and drops empties. The round trip therefore equals the input
        // minus the empty run, with the first colour in upper case.
        RichRuns upper = runs;
        upper.removeAt(1);
        upper[0].color = QStringLiteral("#FF0000");
        QCOMPARE(veridane::parse_rich_runs(veridane::encode_rich_runs(runs)), upper);
        // An empty list still produces the marker and an empty array, never an empty string.
        QCOMPARE(veridane::encode_rich_runs({}), QStringLiteral("<!--vd-runs-->[]"));
    }

    void plain_from_content_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");
        // Plain content comes back untouched, leading and trailing spaces included.
        QTest::newRow("plain placeholder unchanged") << QStringLiteral("  在此输入 ") << QStringLiteral("  在此输入 ");
        // Run texts are joined with nothing between them; the middle run supplies the newline.
        QTest::newRow("runs concatenated") << runs_content("[{'t':'第一','c':'#FF0000'},{'t':'\\n'},{'t':'第二'}]")
                                           << QStringLiteral("第一\n第二");
        // Content that carries the runs marker but holds broken JSON yields an empty string, not
        // the raw text.
        QTest::newRow("malformed runs") << runs_content("[{") << QString();
        // In the legacy HTML, &nbsp; becomes a plain space, &lt; &gt; &quot; decode, and &#12288;
        // becomes U+3000. A colour written without # still makes a span count.
        QTest::newRow("html spans")
            << QStringLiteral("<!--vd-html--><p><span style=\"color:#FF0000\">A&nbsp;B</span><span style=\"color:00ff00\">&lt;C&gt;&#12288;&quot;</span></p>")
            << QStringLiteral("A B<C>\u3000\"");
        // Entities are decoded in a single pass, so '&amp;nbsp;' becomes the literal '&nbsp;' and
        // is not decoded again into a space.
        QTest::newRow("html entities in order") << QStringLiteral("<!--vd-html--><span style=\"color:#FF0000\">&amp;nbsp;&amp;amp;</span>")
                                                << QStringLiteral("&nbsp;&amp;");
        // Without spans, the text between the tags is taken. Here <br/> contributes no newline,
        // and entities still decode.
        QTest::newRow("html without spans") << QStringLiteral("<!--vd-html--><p>你好<br/>&lt;世界&gt;</p>")
                                            << QStringLiteral("你好<世界>");
        // A span whose style holds no colour still gives its text.
        QTest::newRow("html span with other style is no run")
            << QStringLiteral("<!--vd-html--><span style=\"font-weight:bold\">粗</span>") << QStringLiteral("粗");
    }
    void plain_from_content()
    {
        QFETCH(QString, content);
        QFETCH(QString, expected);
        QCOMPARE(veridane::plain_from_content(content), expected);
    }

    void decode_legacy_html_keeps_span_colours()
    {
        // Empty spans are dropped, and span colours are kept exactly as written, the last one
        // without # and in lower case. The second argument colours only text outside any coloured
        // span: <p>x</p> gets #ABCDEF, and an empty paragraph gives no runs at all.
        const RichRuns runs = decode_legacy_html(
            u"<span style=\"color:#FF0000\">红</span><span style=\"color:#00FF00\"></span><span style=\"color:0000ff\">蓝</span>",
            QStringLiteral("#ABCDEF"));
        QCOMPARE(runs, runs_of(QStringLiteral("红|#FF0000;蓝|#0000ff")));
        QCOMPARE(decode_legacy_html(u"<p>x</p>", QStringLiteral("#ABCDEF")), runs_of(QStringLiteral("x|#ABCDEF")));
        QCOMPARE(decode_legacy_html(u"<p></p>", QStringLiteral("#ABCDEF")), RichRuns());
    }

    void is_text_placeholder_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("expected");
        // Surrounding spaces and newlines are ignored when matching a placeholder, but extra
        // characters after it make it real text.
        QTest::newRow("plain with spaces") << QStringLiteral(" 在此输入\n") << true;
        QTest::newRow("other placeholder") << QStringLiteral("双击编辑文字") << true;
        QTest::newRow("more text") << QStringLiteral("在此输入吧") << false;
        // Empty content is not a placeholder.
        QTest::newRow("empty") << QString() << false;
        // For runs content the texts are joined before matching. A placeholder split across runs,
        // with an empty run between them, therefore still matches.
        QTest::newRow("runs split placeholder") << runs_content("[{'t':' 在此'},{'t':'','c':'#FF0000'},{'t':'输入'}]") << true;
        // Broken runs JSON is never treated as a placeholder, even when its text would match.
        QTest::newRow("malformed runs") << runs_content("[{'t':'在此输入'") << false;
        // HTML tags are stripped before matching but entities are not decoded. A leading &nbsp;
        // therefore leaves text that does not match, as the next row shows.
        QTest::newRow("html tags removed") << QStringLiteral("<!--vd-html--><span style=\"color:#FFF\">在此输入</span>") << true;
        QTest::newRow("html entities not decoded") << QStringLiteral("<!--vd-html-->&nbsp;在此输入") << false;
    }
    void is_text_placeholder()
    {
        QFETCH(QString, content);
        QFETCH(bool, expected);
        QCOMPARE(veridane::is_text_placeholder(content), expected);
    }

    void weight_from_font_name_data()
    {
        QTest::addColumn<QString>("family");
        // -1 stands for no weight word found, since the function returns an empty optional.
        QTest::addColumn<int>("weight"); // -1: none
        // Longer weight words win over the shorter ones they contain. 'ExtraBold' gives ExtraBold
        // rather than Bold, and 'ExtraLight' gives ExtraLight rather than Light.
        QTest::newRow("extra bold beats bold") << QStringLiteral("方正粗黑宋简体 95 ExtraBold") << int(QFont::ExtraBold);
        QTest::newRow("extra light beats light") << QStringLiteral("Foo ExtraLight") << int(QFont::ExtraLight);
        // The 'Ultra' forms map to the 'Extra' weights, and 'Semibold' and 'DemiBold' both map to
        // DemiBold.
        QTest::newRow("ultra light") << QStringLiteral("Foo UltraLight") << int(QFont::ExtraLight);
        QTest::newRow("semibold") << QStringLiteral("Segoe UI Semibold") << int(QFont::DemiBold);
        QTest::newRow("demibold") << QStringLiteral("X DemiBold") << int(QFont::DemiBold);
        QTest::newRow("ultrabold") << QStringLiteral("X UltraBold") << int(QFont::ExtraBold);
        QTest::newRow("light") << QStringLiteral("Source Han Sans SC Light") << int(QFont::Light);
        QTest::newRow("thin") << QStringLiteral("X Thin") << int(QFont::Thin);
        QTest::newRow("medium") << QStringLiteral("PingFang SC Medium") << int(QFont::Medium);
        // 'Heavy' maps to Black, not to ExtraBold.
        QTest::newRow("heavy") << QStringLiteral("思源黑体 Heavy") << int(QFont::Black);
        QTest::newRow("black inside a word") << QStringLiteral("Arial Black") << int(QFont::Black);
        // Matching ignores case and accepts a hyphen before the word, so 'X-BOLD' gives Bold.
        QTest::newRow("bold") << QStringLiteral("X-BOLD") << int(QFont::Bold);
        QTest::newRow("regular") << QStringLiteral("X Regular") << int(QFont::Normal);
        // A name with no known weight word gives no weight.
        QTest::newRow("none") << QStringLiteral("微软雅黑") << -1;
    }
    void weight_from_font_name()
    {
        QFETCH(QString, family);
        QFETCH(int, weight);
        const std::optional<QFont::Weight> found = veridane::weight_from_font_name(family);
        QCOMPARE(found ? int(*found) : -1, weight);
    }

    void font_family_candidates_data()
    {
        QTest::addColumn<QString>("family");
        // Each row lists only the leading candidates; the test appends the fixed fallback families
        // itself.
        QTest::addColumn<QStringList>("first"); // the candidates before the fallbacks
        // The input is trimmed first. The candidates are then the full name, then the name cut
        // before the size number and weight word, then the name without only the weight word.
        QTest::newRow("weight word and size number")
            << QStringLiteral(" 方正粗黑宋简体 95 ExtraBold ")
            << QStringList{QStringLiteral("方正粗黑宋简体 95 ExtraBold"), QStringLiteral("方正粗黑宋简体"),
                           QStringLiteral("方正粗黑宋简体 95")};
        // Shorter word prefixes follow, longest first, down to the first word, and each name
        // appears once.
        QTest::newRow("prefixes longest first")
            << QStringLiteral("Source Han Serif Heavy")
            << QStringList{QStringLiteral("Source Han Serif Heavy"), QStringLiteral("Source Han Serif"),
                           QStringLiteral("Source Han"), QStringLiteral("Source")};
        // Underscore and hyphen separators in front of a weight word are cut along with it. The
        // leading part before '_-Bold' comes second, and the name without its trailing number
        // comes third.
        QTest::newRow("separators before a weight word")
            << QStringLiteral("HYQiHei_-Bold 2.5")
            << QStringList{QStringLiteral("HYQiHei_-Bold 2.5"), QStringLiteral("HYQiHei"), QStringLiteral("HYQiHei_-Bold")};
        // A weight word counts only as a whole word. 'Blackadder' is not cut at 'Black', so only
        // the full name and its first word appear.
        QTest::newRow("weight word inside a longer word stays")
            << QStringLiteral("Blackadder ITC") << QStringList{QStringLiteral("Blackadder ITC"), QStringLiteral("Blackadder")};
        QTest::newRow("fallback named") << QStringLiteral("Arial Black") << QStringList{QStringLiteral("Arial Black"), QStringLiteral("Arial")};
        // A blank name gives no candidates of its own, only the fallbacks.
        QTest::newRow("blank") << QStringLiteral("  ") << QStringList{};
    }
    void font_family_candidates()
    {
        QFETCH(QString, family);
        QFETCH(QStringList, first);
        QStringList expected = first;
        // The expected list ends with the fallbacks in their order, skipping any already present,
        // so the rows need not repeat them.
        for (QStringView fallback : FALLBACK_FONT_FAMILIES) {
            if (!expected.contains(fallback.toString()))
                expected.append(fallback.toString());
        }
        QCOMPARE(veridane::font_family_candidates(family), expected);
    }

    void choose_installed_family_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("expected");
        // The installed list is shared by most rows. Its first entry is what comes back when no
        // candidate matches.
        const QStringList installed{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
                                    QStringLiteral("Source Han Sans SC Heavy"), QStringLiteral("SimHei")};
        // Exact matches ignore case and return the spelling from the installed list.
        QTest::newRow("exact ignores case, keeps the database's spelling")
            << QStringList{QStringLiteral("simhei")} << installed << QStringLiteral("SimHei");
        // Every candidate is tried for an exact match before any candidate is tried loosely, so
        // the later exact match wins.
        QTest::newRow("a later exact candidate beats an earlier similar one")
            << QStringList{QStringLiteral("Source Han Sans SC"), QStringLiteral("Noto Sans CJK SC")} << installed
            << QStringLiteral("Noto Sans CJK SC");
        // The candidate in lower case and without spaces is found inside a longer installed name,
        // so loose matching ignores both case and spaces.
        QTest::newRow("similar: installed contains the candidate")
            << QStringList{QStringLiteral("sourcehansans SC")} << installed << QStringLiteral("Source Han Sans SC Heavy");
        // Loose matching works in both directions: an installed name found inside the candidate
        // also counts.
        QTest::newRow("similar: candidate contains the installed name")
            << QStringList{QStringLiteral("SimHei Pro")} << QStringList{QStringLiteral("Arial"), QStringLiteral("SimHei")}
            << QStringLiteral("SimHei");
        // A three-letter candidate is not matched loosely against an installed name that starts
        // with it. The answer falls to the first installed family.
        QTest::newRow("short candidates are not matched loosely")
            << QStringList{QStringLiteral("Sim")} << installed << QStringLiteral("DejaVu Sans");
        QTest::newRow("nothing matches: first installed") << QStringList{QStringLiteral("Wingdings")} << installed
                                                          << QStringLiteral("DejaVu Sans");
        // With an empty installed list, the fixed default family is returned as is.
        QTest::newRow("no font database") << QStringList{QStringLiteral("Arial")} << QStringList{} << QStringLiteral("微软雅黑");
    }
    void choose_installed_family()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QStringList, installed);
        QFETCH(QString, expected);
        QCOMPARE(veridane::choose_installed_family(candidates, installed), expected);
    }

    // On this system the Windows families are missing: an imported Chinese font must still end in
    // an installed CJK family that draws every glyph.
    void resolve_qfont_uses_installed_families_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("weight");
        QTest::addColumn<int>("pixel_size");
        // The weight taken from the family name is kept when bold is false.
        QTest::newRow("imported extra bold") << QStringLiteral("方正粗黑宋简体 95 ExtraBold") << 60.0 << false
                                             << int(QFont::ExtraBold) << 60;
        // Bold raises a lighter weight to Bold but leaves a heavier one such as Black alone. The
        // size 36.9 truncates to pixel size 36.
        QTest::newRow("bold overrides light") << QStringLiteral("微软雅黑 Light") << 36.9 << true << int(QFont::Bold) << 36;
        QTest::newRow("bold keeps heavier") << QStringLiteral("黑体 Heavy") << 48.0 << true << int(QFont::Black) << 48;
        // Sizes below 8, NaN and hugely negative values all give pixel size 8. A hugely positive
        // size clamps to the int maximum instead of overflowing the double-to-int conversion.
        QTest::newRow("tiny size") << QStringLiteral("微软雅黑") << 4.0 << false << int(QFont::Normal) << 8;
        QTest::newRow("nan size") << QStringLiteral("微软雅黑") << qQNaN() << false << int(QFont::Normal) << 8;
        QTest::newRow("size far below the int range") << QStringLiteral("微软雅黑") << -1e300 << false << int(QFont::Normal) << 8;
        QTest::newRow("size far above the int range") << QStringLiteral("微软雅黑") << 1e300 << false << int(QFont::Normal)
                                                      << std::numeric_limits<int>::max();
    }
    void resolve_qfont_uses_installed_families()
    {
        QFETCH(QString, family);
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(int, weight);
        QFETCH(int, pixel_size);
        // Italic is requested in every row, so each row also checks that the flag survives
        // resolution.
        const QFont font = resolve_qfont(family, size, bold, true);
        // Whatever the imported name, the resolved family must be one that
        // installed_font_families() reports.
        QVERIFY(installed_font_families().contains(font.family()));
        QCOMPARE(int(font.weight()), weight);
        QCOMPARE(font.pixelSize(), pixel_size);
        QVERIFY(font.italic());
        // missing_glyphs counts the characters of the CJK sample that the font cannot draw. A
        // count of zero shows that the chosen family covers all of them.
        QCOMPARE(test::missing_glyphs(font, QStringLiteral("耶和华是我的牧者，我必不致缺乏。")), 0);
        QCOMPARE(resolve_qfont(family, size, bold, true), font); // remembered, same answer
    }
};

// QTEST_MAIN creates a GUI application object, which font resolution and glyph checks rely on.
QTEST_MAIN(TestRichText)
#include "tst_rich_text.moc"

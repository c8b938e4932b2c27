// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The widget-free half of the scripture display: size conversion, titles and the exact rich text
// each mode produces. A wrong rounding or a changed style string moves every line on the projector.

#include "ui/display/scripture_render.h"
#include "core/setting_values.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace veridane;

namespace {

// Expected markup for a verse number, built the same way as the renderer so each test compares
// whole strings: gold, bold, superscript, with the 24px default being the design size at scale
// 1.0. Reordering any style property makes every exact comparison fail.
QString num_span(const QString &label, int px = 24)
{
    return u"<span style=\"color:#ffd700;font-size:" + QString::number(px)
           + u"px;font-family:&quot;微软雅黑&quot;;font-weight:bold;vertical-align:super;\">" + label + u"</span>";
}

// Expected markup for verse text: white, and 24px at scale 1.0. The text passed in must already be
// escaped, as the tests below do by hand.
QString text_span(const QString &text, int px = 24)
{
    return u"<span style=\"color:#ffffff;font-size:" + QString::number(px) + u"px;font-family:&quot;微软雅黑&quot;;\">"
           + text + u"</span>";
}

// Expected markup for a heading. It is 30px at scale 1.0, and its colour is what the scale test
// looks for to prove headings are absent.
QString heading_span(const QString &text, int px = 30)
{
    return u"<span style=\"color:#87ceeb;font-size:" + QString::number(px)
           + u"px;font-family:&quot;微软雅黑&quot;;font-weight:bold;\">" + text + u"</span>";
}

// Wrapper around every document. The paddings are 10 and 12 pixels and the line height is 160%
// when the look is the default and the scale is 1.0.
const QString OUTER = QStringLiteral(
    "<div style=\"padding-top:10px;padding-bottom:12px;margin:0;line-height:160%;text-align:justify;\">");
// The single paragraph that holds all verses in continuous mode.
const QString CONTINUOUS = QStringLiteral("<p style=\"margin:0;padding:0;white-space:normal;text-align:justify;\">");

// The first row has one heading equal to its text. The second row has none, and its text holds &,
// < and > so the tests can check escaping.
QList<VerseRow> two_rows()
{
    return {VerseRow{3, QStringLiteral("16"), QStringLiteral("神爱世人"), {QStringLiteral("神爱世人")}},
            VerseRow{3, QStringLiteral("17"), QStringLiteral("A & <b> > c"), {}}};
}

} // namespace

class TestScriptureRender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Ties go to the even neighbour on both signs: 0.5 gives 0, 2.5 gives 2, -0.5 gives 0 and -1.5
    // gives -2. NaN gives 0 instead of failing.
    void round_half_even_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("0.5") << 0.5 << qint64(0);
        QTest::newRow("1.5") << 1.5 << qint64(2);
        QTest::newRow("2.5") << 2.5 << qint64(2);
        QTest::newRow("870.5") << 870.5 << qint64(870);
        QTest::newRow("871.1") << 871.1 << qint64(871);
        QTest::newRow("-0.5") << -0.5 << qint64(0);
        QTest::newRow("-1.5") << -1.5 << qint64(-2);
        QTest::newRow("2.4999") << 2.4999 << qint64(2);
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    }

    void round_half_even()
    {
        QFETCH(double, value);
        QFETCH(qint64, expected);
        QCOMPARE(veridane::round_half_even(value), expected);
    }

    // The design sizes are for a 1080-pixel stage; the preview and the projection must agree on the
    // scale, and tiny or huge screens must not produce unreadable or absurd text.
    void layout_scale_and_sizes_data()
    {
        // Each row checks the scale and then two design sizes, 24 and 60, converted at that scale.
        QTest::addColumn<int>("stage_height"); // 0: no stage
        QTest::addColumn<int>("own_height");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("font_24");
        QTest::addColumn<int>("margin_60");
        QTest::newRow("1080 stage") << 1080 << 300 << 1.0 << 24 << 60;
        // 720/1080 is about 0.667, so 24 becomes 16 and 60 becomes 40.
        QTest::newRow("720 stage") << 720 << 300 << 720.0 / 1080 << 16 << 40;
        // 400/1080 is about 0.37, which is below the floor, so the scale is held at 0.55. Then 24
        // × 0.55 = 13.2 rounds to 13, and 60 × 0.55 = 33.
        QTest::newRow("400 stage held at 0.55") << 400 << 300 << 0.55 << 13 << 33;
        // 4000/1080 is about 3.7, held at the ceiling of 3, so 24 becomes 72 and 60 becomes 180.
        QTest::newRow("4000 stage held at 3") << 4000 << 300 << 3.0 << 72 << 180;
        // With no stage the widget's own height is used, so 2160/1080 = 2.
        QTest::newRow("own height without stage") << 0 << 2160 << 2.0 << 48 << 120;
        // No stage and zero height fall to the 0.55 floor, not to zero.
        QTest::newRow("zero own height") << 0 << 0 << 0.55 << 13 << 33;
    }

    void layout_scale_and_sizes()
    {
        QFETCH(int, stage_height);
        QFETCH(int, own_height);
        QFETCH(double, scale);
        QFETCH(int, font_24);
        QFETCH(int, margin_60);
        // Only the height varies between rows; the width is fixed at 1920.
        const std::optional<QSize> stage = stage_height ? std::optional<QSize>(QSize(1920, stage_height)) : std::nullopt;
        const double actual = layout_scale(stage, own_height);
        // Compared with a tolerance because the expected scale is itself a division result.
        QVERIFY2(std::abs(actual - scale) < 1e-12, qPrintable(QString::number(actual)));
        QCOMPARE(scale_design_size(24, actual), font_24);
        QCOMPARE(scale_design_size(60, actual), margin_60);
        // Nothing ever scales to zero pixels.
        QCOMPARE(scale_design_size(0, actual), 1);
        // Negative design sizes are clamped to one pixel as well.
        QCOMPARE(scale_design_size(-20, actual), 1);
    }

    void built_title_data()
    {
        QTest::addColumn<QString>("book");
        // 0 stands for an absent optional start or end; the chapter is always 3 in this test.
        QTest::addColumn<int>("start"); // 0: absent
        QTest::addColumn<int>("end");   // 0: absent
        QTest::addColumn<QString>("expected");
        QTest::newRow("chapter only") << u"约翰福音"_qs << 0 << 0 << u"约翰福音3章"_qs;
        // A start without an end gives the open-ended form.
        QTest::newRow("open end") << u"约翰福音"_qs << 16 << 0 << u"约翰福音3章16-末节"_qs;
        QTest::newRow("one verse") << u"约翰福音"_qs << 16 << 16 << u"约翰福音3章16节"_qs;
        QTest::newRow("range") << u"约翰福音"_qs << 16 << 18 << u"约翰福音3章16-18节"_qs;
        // This book name produces a different chapter unit in the title.
        QTest::newRow("psalm unit") << u"诗篇"_qs << 1 << 6 << u"诗篇3篇1-6节"_qs;
    }

    void built_title()
    {
        QFETCH(QString, book);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, expected);
        QCOMPARE(veridane::built_title(book, 3, start ? std::optional<int>(start) : std::nullopt,
                                       end ? std::optional<int>(end) : std::nullopt),
                 expected);
    }

    // The title must name what is actually on screen after widening to whole logical verses.
    void logical_title_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QList<VerseSpan>>("spans");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("expected");
        // A single span covering chapter 3, verses 17 to 20.
        const QList<VerseSpan> one{VerseSpan(3, 17, 20)};
        // The merged label 16-17 pulls the start back to 16, so the title covers 16 to 20 rather
        // than the selected 17 to 20.
        QTest::newRow("widened by a merged verse")
            << u"约翰福音"_qs << one << QStringList{u"16-17"_qs, u"18"_qs, u"19"_qs, u"20"_qs} << u"约翰福音3章16-20节"_qs;
        // Labels are trimmed before parsing, and start equal to end gives the one-verse form.
        QTest::newRow("single verse") << u"约翰福音"_qs << QList<VerseSpan>{VerseSpan(3, 16, 16)}
                                      << QStringList{u" 16 "_qs} << u"约翰福音3章16节"_qs;
        // Labels need not be in order: the title uses the smallest (1) and the largest (6).
        QTest::newRow("psalm") << u"诗篇"_qs << QList<VerseSpan>{VerseSpan(23, 1, 6)}
                               << QStringList{u"1"_qs, u"6"_qs, u"3"_qs} << u"诗篇23篇1-6节"_qs;
        // "x" and "19a" do not parse, so only 18 is left, and the title names that one verse.
        QTest::newRow("unparsable labels skipped")
            << u"约翰福音"_qs << one << QStringList{u"x"_qs, u"18"_qs, u"19a"_qs} << u"约翰福音3章18节"_qs;
        // When no label parses, or there are no rows, the title falls back to the selected span.
        QTest::newRow("nothing parses") << u"约翰福音"_qs << one << QStringList{u"x"_qs} << u"约翰福音3章17-20节"_qs;
        QTest::newRow("no rows") << u"约翰福音"_qs << one << QStringList{} << u"约翰福音3章17-20节"_qs;
        // With more than one span the widened form is not used, and the selection's own title is
        // returned.
        QTest::newRow("several spans keep the selection title")
            << u"约翰福音"_qs << QList<VerseSpan>{VerseSpan(3, 16, 18), VerseSpan(3, 20, 20)}
            << QStringList{u"16"_qs, u"20"_qs} << u"约翰福音 3:16-18,20"_qs;
    }

    void logical_title()
    {
        QFETCH(QString, book);
        QFETCH(QList<VerseSpan>, spans);
        QFETCH(QStringList, labels);
        QFETCH(QString, expected);
        QList<VerseRow> rows;
        // Every row is placed in the first span's chapter with placeholder text; only the labels
        // matter here.
        for (const QString &label : labels)
            rows.append(VerseRow{spans.first().chapter(), label, u"text"_qs, {}});
        QCOMPARE(veridane::logical_title(ScriptureSelection(book, spans), rows), expected);
    }

    void continuous_html_is_exact()
    {
        // Default look at scale 1.0, not segmented, and with the last flag off the labels are the
        // bare verse numbers.
        const QString html = build_scripture_html(two_rows(), ScriptureLook(), 1.0, false, false);
        // A verse number is joined to its text by a non-breaking space, and verses are separated
        // by one plain space. The second row's markup characters come out escaped.
        const QString expected = OUTER + CONTINUOUS + num_span(u"16"_qs) + u"&nbsp;" + text_span(u"神爱世人"_qs) + u' '
                                 + num_span(u"17"_qs) + u"&nbsp;" + text_span(u"A &amp; &lt;b&gt; &gt; c"_qs)
                                 + u"</p></div>";
        QCOMPARE(html, expected);
    }

    // Headings in continuous mode sit on their own lines inside the one paragraph; a line feed in a
    // heading breaks it too, and its markup characters are shown, not interpreted.
    void continuous_html_with_headings_is_exact()
    {
        ScriptureLook look;
        look.show_scripture_titles = true;
        QList<VerseRow> rows = two_rows();
        // The line feed in this heading must become a line break, and the <i> inside it must come
        // out escaped.
        rows[1].titles = {u"上行\n下行 <i>"_qs};
        const QString html = build_scripture_html(rows, look, 1.0, false, true);
        // A heading is enclosed by line breaks within the single paragraph. With the last flag on,
        // labels become chapter:verse. The space after the first verse comes before the next
        // heading's break, and the last verse keeps its trailing space before the closing tags.
        const QString expected = OUTER + CONTINUOUS + u"<br>" + heading_span(u"神爱世人"_qs) + u"<br>"
                                 + num_span(u"3:16"_qs) + u"&nbsp;" + text_span(u"神爱世人"_qs) + u' ' + u"<br>"
                                 + u"<br>" + heading_span(u"上行<br>下行 &lt;i&gt;"_qs) + u"<br>" + num_span(u"3:17"_qs)
                                 + u"&nbsp;" + text_span(u"A &amp; &lt;b&gt; &gt; c"_qs) + u" </p></div>";
        QCOMPARE(html, expected);
    }

    void segmented_html_is_exact()
    {
        ScriptureLook look;
        look.show_scripture_titles = true;
        // 150 replaces the 160% line height both on the wrapper and on every verse paragraph.
        look.line_spacing = 150;
        const QString html = build_scripture_html(two_rows(), look, 1.0, true, false);
        const QString outer = QStringLiteral(
            "<div style=\"padding-top:10px;padding-bottom:12px;margin:0;line-height:150%;text-align:justify;\">");
        const QString verse_p = QStringLiteral("<p style=\"margin:0;padding:0;text-align:justify;line-height:150%;\">");
        // A heading gets its own paragraph with an 8px bottom margin. Each verse gets its own
        // paragraph, so no space separates the verses.
        const QString expected = outer + u"<p style=\"margin:0 0 8px 0;padding:0;line-height:150%;\">"
                                 + heading_span(u"神爱世人"_qs) + u"</p>" + verse_p + num_span(u"16"_qs) + u"&nbsp;"
                                 + text_span(u"神爱世人"_qs) + u"</p>" + verse_p + num_span(u"17"_qs) + u"&nbsp;"
                                 + text_span(u"A &amp; &lt;b&gt; &gt; c"_qs) + u"</p></div>";
        QCOMPARE(html, expected);
    }

    // Every size in the document follows the stage: at 720 pixels the text is two thirds as large,
    // the paddings keep their minimums, and headings off means no heading text at all.
    void html_follows_scale_and_look()
    {
        ScriptureLook look;
        look.font_size = 60;
        look.verse_num_size = 30;
        // The colour is given in upper case; the test below expects lower case in the output.
        look.font_color = QColor(QStringLiteral("#ABCDEF"));
        look.font_family = u"Noto Serif CJK SC"_qs;
        const QString html = build_scripture_html(two_rows(), look, 720.0 / 1080, false, false);
        QVERIFY(html.startsWith(QStringLiteral(
            "<div style=\"padding-top:14px;padding-bottom:18px;margin:0;line-height:160%;text-align:justify;\">")));
        QVERIFY(html.contains(u"color:#abcdef;font-size:40px;font-family:&quot;Noto Serif CJK SC&quot;;"));
        QVERIFY(html.contains(u"font-size:20px;font-family:&quot;微软雅黑&quot;;font-weight:bold;vertical-align:super;"));
        // Headings are off in a default look, so the heading colour must not appear anywhere.
        QVERIFY(!html.contains(u"#87ceeb"));
    }

    void rows_without_chapter_show_the_label_alone()
    {
        // Chapter 0 means the label is shown without a chapter prefix, even with the chapter flag
        // on.
        const QList<VerseRow> rows{VerseRow{0, u"5"_qs, u"x"_qs, {}}};
        QVERIFY(build_scripture_html(rows, ScriptureLook(), 1.0, false, true).contains(u">5</span>"));
    }

    void setting_values_data()
    {
        QTest::addColumn<QVariant>("value");
        // INT_MIN stands for an empty optional in both number columns.
        QTest::addColumn<int>("whole");      // INT_MIN: absent
        QTest::addColumn<int>("lenient");    // INT_MIN: absent
        QTest::addColumn<bool>("boolean");
        const int none = std::numeric_limits<int>::min();
        QTest::newRow("int") << QVariant(24) << 24 << 24 << true;
        QTest::newRow("zero") << QVariant(0) << 0 << 0 << false;
        // Doubles are truncated toward zero, so 28.9 gives 28 and -2.5 gives -2; any nonzero
        // number is true.
        QTest::newRow("double truncates") << QVariant(28.9) << 28 << 28 << true;
        QTest::newRow("negative double") << QVariant(-2.5) << -2 << -2 << true;
        // NaN has no whole number, yet it still counts as true.
        QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN()) << none << none << true;
        // Numeric text is trimmed and parsed, but it is never true as a boolean.
        QTest::newRow("text") << QVariant(u" 30 "_qs) << 30 << 30 << false;
        // The strict conversion rejects a fraction in text, while the lenient one truncates 32.7
        // to 32.
        QTest::newRow("text with fraction") << QVariant(u"32.7"_qs) << none << 32 << false;
        QTest::newRow("not a number") << QVariant(u"abc"_qs) << none << none << false;
        // Words are trimmed and matched without case, so " YES " and "on" are true.
        QTest::newRow("yes") << QVariant(u" YES "_qs) << none << none << true;
        QTest::newRow("on") << QVariant(u"on"_qs) << none << none << true;
        QTest::newRow("true") << QVariant(true) << none << none << true;
        QTest::newRow("invalid") << QVariant() << none << none << false;
    }

    void setting_values()
    {
        QFETCH(QVariant, value);
        QFETCH(int, whole);
        QFETCH(int, lenient);
        QFETCH(bool, boolean);
        const int none = std::numeric_limits<int>::min();
        // value_or maps an empty result to the sentinel so it can be compared with the data
        // column.
        QCOMPARE(to_whole_number(value).value_or(none), whole);
        QCOMPARE(to_whole_number_lenient(value).value_or(none), lenient);
        QCOMPARE(to_setting_bool(value), boolean);
    }

    void colour_values_fall_back()
    {
        const QColor fallback(0x87, 0xCE, 0xEB);
        QCOMPARE(to_setting_color(u"#123456"_qs, fallback), QColor(0x12, 0x34, 0x56));
        QCOMPARE(to_setting_color(QVariant::fromValue(QColor(Qt::red)), fallback), QColor(Qt::red));
        // An unparsable name, an invalid QColor and a non-colour type all give the fallback.
        QCOMPARE(to_setting_color(u"no colour"_qs, fallback), fallback);
        QCOMPARE(to_setting_color(QVariant::fromValue(QColor()), fallback), fallback);
        QCOMPARE(to_setting_color(QVariant(12), fallback), fallback);
    }
};

// No widgets are built, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestScriptureRender)
#include "tst_scripture_render.moc"

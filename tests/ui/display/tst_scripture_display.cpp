// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The scripture display: what the congregation reads (titles, verse numbers, glyphs, background),
// how the look follows the settings record and the stage, and an auto-scroll driven by elapsed time.

#include "support/fixture_db.h"
#include "ui/fonts.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <cmath>
#include <limits>

using namespace veridane;

namespace {

// Tests ScriptureDisplay through rendering, layout, settings and auto-scroll checks. init builds a
// fresh 1920 × 1080 display whose clock is a lambda returning m_now, so auto-scroll is advanced by
// adding milliseconds and calling _tick rather than by waiting for the timer; cleanup deletes it.
// initTestCase installs the font substitutions and builds the fixture database once, in a
// temporary directory kept for the whole run. The helpers make synthetic verse rows of one fixed
// text, save grabbed pictures, and count pixels near a colour. The rendering tests use that count
// to find the title, the numbers and the footer in the picture.
QList<VerseRow> synthetic_rows(int count, int chapter = 1)
{
    QList<VerseRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(VerseRow{chapter, QString::number(i),
                             u"耶和华是我的牧者，我必不致缺乏。他使我躺卧在青草地上，领我在可安歇的水边。"_qs, {}});
    return rows;
}

// Saves a picture for the operator's eye; also copied where VERIDANE_DISPLAY_PNG_DIR points.
void save_png(const QImage &image, const QString &dir, const QString &name)
{
    // A failed QVERIFY here returns only from this helper, but the failure is still recorded
    // against the running test. The extra copy below is not checked.
    QVERIFY(image.save(dir + u'/' + name));
    const QString extra = qEnvironmentVariable("VERIDANE_DISPLAY_PNG_DIR");
    if (!extra.isEmpty())
        image.save(extra + u'/' + name);
}

// Counts pixels whose red, green and blue channels each lie within tolerance of the colour.
// Converting to RGB32 first makes every scanline a row of 32-bit QRgb values, which the cast below
// relies on, and means alpha plays no part.
int count_pixels_near(const QImage &image, const QColor &colour, int tolerance)
{
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (std::abs(qRed(line[x]) - colour.red()) <= tolerance && std::abs(qGreen(line[x]) - colour.green()) <= tolerance
                && std::abs(qBlue(line[x]) - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestScriptureDisplay : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db_path;
    ScriptureDisplay *m_display = nullptr;
    // Fake time in milliseconds. The clock set in make_display returns this value, so tests
    // advance auto-scroll by adding to it before calling _tick.
    qint64 m_now = 0;

    // A display of stage size, on screen, with a controllable clock.
    void make_display(int width = 1920, int height = 1080)
    {
        // Replaces any earlier display, so a test can call this again with another size, as the
        // background test does with 300 × 300.
        delete m_display;
        m_display = new ScriptureDisplay;
        m_display->set_stage_size(width, height);
        m_display->setFixedSize(width, height);
        // The lambda captures this, so the display reads m_now every time it asks for the current
        // time.
        m_display->set_clock([this] { return m_now; });
        m_display->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_display));
    }

private Q_SLOTS:
    void initTestCase()
    {
        install_font_substitutions();
        QVERIFY(m_dir.isValid());
        // The fixture database is built once in the temporary directory, which lives for the whole
        // run, and is shared by every test.
        m_db_path = test::make_standard_fixture(m_dir.path());
    }

    void init()
    {
        // Each test starts from a clock at 1000 and a freshly built 1920 × 1080 display.
        m_now = 1000;
        make_display();
    }

    void cleanup()
    {
        delete m_display;
        m_display = nullptr;
    }

    // 约翰福音 3 at a 1920 × 1080 stage: every glyph of the laid-out document must come from a real
    // font (index 0 is the missing-glyph box), the Chinese must use the simplified-Chinese face, and
    // the picture must carry the gold superscript numbers, the title and the footer where they belong.
    void john_3_renders_without_missing_glyphs_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("fixture database") << u"fixture"_qs;
        QTest::newRow("full scripture text") << u"real"_qs;
    }

    void john_3_renders_without_missing_glyphs()
    {
        QFETCH(QString, source);
        // The real row needs a database built from the full text; an empty path means that
        // database is absent, and the row is skipped.
        const QString path = source == u"fixture" ? m_db_path : test::real_database_path();
        if (path.isEmpty())
            QSKIP("the database built from the full scripture text is not present (VERIDANE_REAL_DB)");
        BibleDatabase db(path);
        // Chapter 3, verses 1 to 36, which the title must render as a single range.
        const ScriptureSelection selection = ScriptureSelection::single_chapter(u"约翰福音"_qs, 3, 1, 36);
        const QList<VerseRow> rows = db.get_selection_verses(selection);
        QCOMPARE(rows.size(), 36);
        DisplaySettings settings = default_display_settings();
        settings.insert(u"footer_text"_qs, u"主日崇拜 · 约翰福音查经"_qs);
        settings.insert(u"show_scripture_titles"_qs, true);
        m_display->apply_settings(settings);
        m_display->set_from_selection(selection, rows);
        QCOMPARE(m_display->title_text(), u"约翰福音3章1-36节"_qs);
        // Index 15 is verse 16; this fixed point checks that the rows come back in verse order.
        QVERIFY(rows.at(15).text.startsWith(u"神爱世人"));

        QTextDocument *document = m_display->text_display()->document();
        int glyphs = 0;
        QSet<QString> cjk_families;
        // Walks every line of every block's layout, so only text the document actually laid out is
        // checked, including wrapped lines.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QTextLayout *layout = block.layout();
            QVERIFY(layout);
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                for (const QGlyphRun &run : line.glyphRuns()) {
                    const QList<quint32> indexes = run.glyphIndexes();
                    // The failure message names the affected text and the font, so a failure
                    // points at the character whose glyph is missing.
                    QVERIFY2(!indexes.contains(0u), qPrintable(u"missing glyph in " + block.text().mid(line.textStart(), line.textLength())
                                                               + u" font " + run.rawFont().familyName()));
                    glyphs += indexes.size();
                    // Runs drawn with a font that has Chinese glyphs are the Chinese ones.
                    if (run.rawFont().supportsCharacter(QChar(0x795E)))
                        cjk_families.insert(run.rawFont().familyName());
                }
            }
        }
        // More than 20 glyphs per verse on average shows that the whole chapter was laid out, not
        // just a fragment of it.
        QVERIFY2(glyphs > 36 * 20, qPrintable(QString::number(glyphs)));
        QVERIFY(!cjk_families.isEmpty());
        // A family name containing JP or KR would mean the Chinese text fell back to a Japanese or
        // Korean face.
        for (const QString &family : cjk_families)
            QVERIFY2(!family.contains(u"JP") && !family.contains(u"KR"), qPrintable(family));

        // Verse numbers are raised and coloured, verse text is white.
        bool superscript_seen = false;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                // Verse numbers are identified by superscript alignment. Each such fragment must
                // carry the same value as the verse_num_color default seen in the settings rows.
                if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) {
                    superscript_seen = true;
                    QCOMPARE(format.foreground().color(), QColor(0xFF, 0xD7, 0x00));
                }
            }
        }
        QVERIFY(superscript_seen);

        const QImage picture = m_display->grab().toImage();
        save_png(picture, m_dir.path(), u"display_john3_" + source + u".png");
        QCOMPARE(picture.size(), QSize(1920, 1080));
        // More than 50 pixels in the verse-number colour show that the numbers were actually
        // painted, not only formatted.
        QVERIFY(count_pixels_near(picture, QColor(0xFF, 0xD7, 0x00), 10) > 50);
        // The title bar is at the top and the footer strip at the bottom, both drawn.
        const QRect title_area(0, 0, 1920, m_display->title_bar()->height());
        // The title_color default is searched for only inside the bar's height at the top of the
        // picture.
        QVERIFY(count_pixels_near(picture.copy(title_area), QColor(0x87, 0xCE, 0xEB), 12) > 100);
        // The footer keeps its default height of 45, spans the full width and sits flush with the
        // bottom edge.
        QCOMPARE(m_display->footer()->geometry(), QRect(0, 1080 - 45, 1920, 45));
        // Footer text is found by the footer_color default, needing more than 20 matching pixels
        // inside its strip.
        QVERIFY(count_pixels_near(picture.copy(m_display->footer()->geometry()), QColor(0xAA, 0xAA, 0xAA), 12) > 20);
        // No verse text is painted into the footer strip.
        QCOMPARE(count_pixels_near(picture.copy(m_display->footer()->geometry()), QColor(0xFF, 0xFF, 0xFF), 40), 0);
    }

    void stage_sets_the_scale_data()
    {
        QTest::addColumn<double>("stage_height");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("text_px");
        QTest::addColumn<int>("margin");
        // Expected values follow scale = stage height ÷ 1080 with a floor of 0.55; the text size
        // and side margin are 24 and 60 scaled by it. For example, 720 gives 16 and 40, while 400
        // would give about 0.37, is held at 0.55, and gives 13 and 33.
        QTest::newRow("1080") << 1080.0 << 1.0 << 24 << 60;
        QTest::newRow("720") << 720.0 << 720.0 / 1080 << 16 << 40;
        QTest::newRow("400 held") << 400.0 << 0.55 << 13 << 33;
        // Zero and negative heights are counted as 1 pixel, which then meets the same 0.55 floor.
        QTest::newRow("zero counts as 1") << 0.0 << 0.55 << 13 << 33;
        QTest::newRow("negative counts as 1") << -500.0 << 0.55 << 13 << 33;
        // Not a number clears the stage: the display's own 1080 pixels decide.
        QTest::newRow("nan clears") << std::numeric_limits<double>::quiet_NaN() << 1.0 << 24 << 60;
    }

    void stage_sets_the_scale()
    {
        QFETCH(double, stage_height);
        QFETCH(double, scale);
        QFETCH(int, text_px);
        QFETCH(int, margin);
        // A one-verse passage gives a document whose last block ends with the verse text read
        // below.
        m_display->set_scripture(u"约翰福音"_qs, 3, 16, 16, synthetic_rows(1, 3));
        // The width stays 1280 in every row, so the text width is 1280 less both margins, for
        // example 1280 − 120 = 1160 at scale 1.
        m_display->set_stage_size(1280, stage_height);
        QVERIFY(std::abs(m_display->layout_scale() - scale) < 1e-9);
        QCOMPARE(m_display->text_display()->left_pad(), margin);
        QCOMPARE(m_display->text_display()->right_pad(), margin);
        const QTextBlock block = m_display->text_display()->document()->lastBlock();
        QTextCharFormat text_format; // the verse text is the block's last fragment
        for (auto it = block.begin(); !it.atEnd(); ++it)
            text_format = it.fragment().charFormat();
        QCOMPARE(text_format.property(QTextFormat::FontPixelSize).toInt(), text_px);
        // A NaN height clears the stage, so the text width then follows the widget instead and is
        // not checked here.
        if (!std::isnan(stage_height))
            QCOMPARE(m_display->text_display()->text_width(), double(std::max(1, 1280 - 2 * margin)));
    }

    // The projection and the preview must wrap identically even if one of them has not been laid
    // out at its final size yet: with a stage the text width is the stage's, not the widget's.
    void stage_text_width_survives_resizes()
    {
        // The display starts with the 1920-wide stage from init, then the widget itself shrinks to
        // 700 pixels.
        m_display->set_scripture(u"诗篇"_qs, 23, 1, 6, synthetic_rows(6));
        m_display->setFixedSize(700, 500);
        QTRY_COMPARE(m_display->text_display()->width(), 700);
        // With the stage still set, the text width is 1920 − 2 × 60 = 1800, even though the widget
        // is only 700 pixels wide.
        QCOMPARE(m_display->text_display()->text_width(), 1800.0);
        m_display->clear_stage_size();
        // Once the stage is cleared, the text width is the widget's 700 pixels less both margins,
        // as scaled() gives them.
        QCOMPARE(m_display->text_display()->text_width(), double(700 - 2 * m_display->scaled(60)));
    }

    void title_shrinks_to_fit_then_clips_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("outcome");
        // This title is short enough to keep the default 36. Five repeats must shrink, and forty
        // cannot fit even at the minimum of 12, so they are clipped.
        QTest::newRow("fits") << u"约翰福音3章16节"_qs << u"full"_qs;
        QTest::newRow("shrinks") << QString(u"约翰福音"_qs).repeated(5) << u"shrunk"_qs;
        QTest::newRow("clipped at the minimum") << QString(u"约翰福音"_qs).repeated(40) << u"minimum"_qs;
    }

    // On an 800-pixel-wide stage the bar has 752 pixels; the measure is in points at the title size.
    void title_shrinks_to_fit_then_clips()
    {
        QFETCH(QString, title);
        QFETCH(QString, outcome);
        // 752 is 800 less the 24-pixel padding on each side that the title style sheet below sets.
        m_display->set_stage_size(800, 1080);
        m_display->set_title(title);
        const int size = m_display->title_point_size();
        QFont font(u"微软雅黑"_qs);
        font.setBold(true);
        font.setPointSize(size);
        // The reference font repeats the bar's family and weight, so its measure is comparable to
        // the display's own fitting.
        const int width = QFontMetrics(font).horizontalAdvance(title);
        if (outcome == u"full") {
            QCOMPARE(size, 36);
        } else if (outcome == u"shrunk") {
            QVERIFY(size < 36 && size > 12);
            QVERIFY(width <= 752);
            // One point more no longer fits, which proves the chosen size is the largest that
            // fits, not merely one that does.
            font.setPointSize(size + 1);
            QVERIFY(QFontMetrics(font).horizontalAdvance(title) > 752);
        } else {
            QCOMPARE(size, 12);
            // At the minimum the title is still too wide and is left to clip.
            QVERIFY(width > 752);
        }
        font.setPointSize(size);
        QCOMPARE(m_display->title_bar()->text(), title);
        // The bar's height is the font height plus 6, never below 42.
        QCOMPARE(m_display->title_bar()->height(), std::max(42, QFontMetrics(font).height() + 6));
        // The style sheet writes the chosen number with a px unit, even though the fitting was
        // measured in points.
        QCOMPARE(m_display->title_bar()->styleSheet(),
                 u"color:#87ceeb;font-family:\"微软雅黑\";font-size:" + QString::number(size)
                     + u"px;font-weight:bold;background:transparent;padding:0px 24px;");
        // A clipped title never widens the display.
        QCOMPARE(m_display->width(), 1920);
    }

    void selection_title_and_chapter_numbers_data()
    {
        QTest::addColumn<QList<VerseSpan>>("spans");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("first_number");
        // A single chapter yields a title in the 章/节 form and verse numbers without a chapter.
        // Spans that cross chapters give a chapter:verse title and chapter-qualified numbers.
        QTest::newRow("one chapter") << QList<VerseSpan>{VerseSpan(3, 16, 18)} << u"约翰福音3章16-18节"_qs << u"16"_qs;
        QTest::newRow("two chapters") << QList<VerseSpan>{VerseSpan(3, 35, 36), VerseSpan(4, 1, 2)}
                                      << u"约翰福音 3:35-4:2"_qs << u"3:35"_qs;
    }

    void selection_title_and_chapter_numbers()
    {
        QFETCH(QList<VerseSpan>, spans);
        QFETCH(QString, title);
        QFETCH(QString, first_number);
        BibleDatabase db(m_db_path);
        const ScriptureSelection selection(u"约翰福音"_qs, spans);
        m_display->set_from_selection(selection, db.get_selection_verses(selection));
        QCOMPARE(m_display->title_text(), title);
        const QString text = m_display->text_display()->document()->toRawText();
        // The raw text must begin with the first verse number followed by U+00A0, the no-break
        // space.
        QVERIFY2(text.startsWith(first_number + QChar(0x00A0)), qPrintable(text.left(20)));
    }

    void set_scripture_resets_or_keeps_the_offset()
    {
        // 176 verses make a passage long enough to scroll well past one screen.
        m_display->set_scripture(u"诗篇"_qs, 119, 1, 176, synthetic_rows(176));
        const double long_max = m_display->max_scroll();
        m_display->set_scroll_position(long_max);
        QSignalSpy spy(m_display, &ScriptureDisplay::scroll_changed);
        // With QString(), false, false the same passage is set again without moving the offset and
        // without a signal.
        m_display->set_scripture(u"诗篇"_qs, 119, 1, 176, synthetic_rows(176), QString(), false, false);
        QCOMPARE(m_display->scroll_position(), long_max);
        QCOMPARE(spy.count(), 0);
        // A shorter passage kept in place is only clamped, silently.
        m_display->set_scripture(u"诗篇"_qs, 119, 1, 100, synthetic_rows(100), QString(), false, false);
        // A hundred verses still overflow, so the maximum is positive but below the long one, and
        // the offset left at long_max is clamped down to it.
        QVERIFY(m_display->max_scroll() > 0.0 && m_display->max_scroll() < long_max);
        QCOMPARE(m_display->scroll_position(), m_display->max_scroll());
        QCOMPARE(spy.count(), 0);
        // With the default arguments the offset returns to the top and exactly one scroll_changed
        // is sent.
        m_display->set_scripture(u"诗篇"_qs, 119, 1, 176, synthetic_rows(176));
        QCOMPARE(m_display->scroll_position(), 0.0);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_display->title_text(), u"诗篇119篇1-176节"_qs);

        // Clearing removes the verses, the title and the document content together.
        m_display->clear_scripture();
        QVERIFY(m_display->verses().isEmpty());
        QVERIFY(m_display->title_text().isEmpty());
        QVERIFY(m_display->text_display()->document()->isEmpty());
    }

    // Scroll positions reach the main window as whole pixels, rounded half to even.
    void scroll_changed_rounds_half_to_even()
    {
        m_display->set_scripture(u"诗篇"_qs, 119, 1, 176, synthetic_rows(176));
        QSignalSpy spy(m_display, &ScriptureDisplay::scroll_changed);
        // Worked case: 10.5 rounds to 10 and 11.5 to 12, each to its even neighbour.
        // scroll_by(1.0) from 11.5 reaches 12.5, which again rounds to 12, and it is still sent
        // although the value repeats.
        m_display->set_scroll_position(10.5);
        m_display->force_scroll_to(11.5);
        m_display->scroll_by(1.0);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).first().toInt(), 10);
        QCOMPARE(spy.at(1).first().toInt(), 12);
        QCOMPARE(spy.at(2).first().toInt(), 12);
    }

    void switching_layout_modes_keeps_the_place_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("verse segmentation") << u"segmentation"_qs;
        QTest::newRow("headings") << u"headings"_qs;
    }

    void switching_layout_modes_keeps_the_place()
    {
        QFETCH(QString, which);
        // Every tenth verse, twelve in all, gets a heading, so switching headings on changes the
        // content height.
        QList<VerseRow> rows = synthetic_rows(120);
        for (int i = 0; i < rows.size(); i += 10)
            rows[i].titles = {u"小标题"_qs};
        m_display->set_scripture(u"诗篇"_qs, 119, 1, 120, rows);
        // The place is recorded as a fraction of max_scroll; the toggle must preserve that
        // fraction even though max_scroll itself changes.
        m_display->set_scroll_fraction(0.5);
        const int blocks_before = m_display->text_display()->document()->blockCount();
        const double max_before = m_display->max_scroll();
        if (which == u"segmentation")
            m_display->set_verse_segmentation(true);
        else
            m_display->set_scripture_titles(true);
        QVERIFY(m_display->max_scroll() != max_before);
        QVERIFY(std::abs(m_display->scroll_fraction() - 0.5) < 1e-6);
        // Segmentation must add more than a hundred blocks for 120 verses, in effect splitting the
        // text verse by verse.
        if (which == u"segmentation")
            QVERIFY(m_display->text_display()->document()->blockCount() > blocks_before + 100);
        else
            QVERIFY(m_display->text_display()->document()->toPlainText().contains(u"小标题"));
        // Setting the same value again changes nothing, not even the document.
        const int revision = m_display->text_display()->document()->revision();
        if (which == u"segmentation")
            m_display->set_verse_segmentation(true);
        else
            m_display->set_scripture_titles(true);
        // An unchanged revision shows that the repeated setter did not rebuild the document.
        QCOMPARE(m_display->text_display()->document()->revision(), revision);
    }

    void heading_line_feed_gives_two_lines()
    {
        QList<VerseRow> rows = synthetic_rows(2);
        // A line feed inside a heading must lay out as two lines within one block, not as two
        // blocks.
        rows[0].titles = {u"上半句\n下半句"_qs};
        m_display->set_verse_segmentation(true);
        m_display->set_scripture_titles(true);
        m_display->set_scripture(u"诗篇"_qs, 1, 1, 2, rows);
        // With headings on, the block at position 0 is the heading in front of verse 1.
        const QTextBlock heading = m_display->text_display()->document()->findBlock(0);
        QVERIFY(heading.text().contains(u"上半句"));
        QCOMPARE(heading.layout()->lineCount(), 2);
    }

    // --- settings ---------------------------------------------------------------------------------

    void apply_settings_converts_and_falls_back_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        // Numeric text is parsed and floats drop their fraction (28.0 → 28, "32.7" → 32).
        // Unparseable values keep the current value, which here is the default 24.
        QTest::newRow("font size text") << u"font_size"_qs << QVariant(u"30"_qs) << u"font_size"_qs << QVariant(30);
        QTest::newRow("font size not a number keeps") << u"font_size"_qs << QVariant(u"big"_qs) << u"font_size"_qs << QVariant(24);
        QTest::newRow("font size float") << u"font_size"_qs << QVariant(28.0) << u"font_size"_qs << QVariant(28);
        QTest::newRow("font colour") << u"font_color"_qs << QVariant(u"#123456"_qs) << u"font_color"_qs << QVariant(u"#123456"_qs);
        // Colours may arrive as text or as a QColor and are stored as lower-case #rrggbb; anything
        // unparseable ends at the default shown in its row.
        QTest::newRow("font colour object") << u"font_color"_qs << QVariant::fromValue(QColor(Qt::red)) << u"font_color"_qs
                                            << QVariant(u"#ff0000"_qs);
        QTest::newRow("font colour bad") << u"font_color"_qs << QVariant(u"nope"_qs) << u"font_color"_qs << QVariant(u"#ffffff"_qs);
        QTest::newRow("bg colour bad") << u"bg_color"_qs << QVariant(u"#12"_qs) << u"bg_color"_qs << QVariant(u"#000000"_qs);
        QTest::newRow("title colour bad") << u"title_color"_qs << QVariant() << u"title_color"_qs << QVariant(u"#87ceeb"_qs);
        QTest::newRow("heading colour bad") << u"scripture_title_color"_qs << QVariant(u"x"_qs) << u"scripture_title_color"_qs
                                            << QVariant(u"#87ceeb"_qs);
        QTest::newRow("number colour bad") << u"verse_num_color"_qs << QVariant(u"x"_qs) << u"verse_num_color"_qs
                                           << QVariant(u"#ffd700"_qs);
        QTest::newRow("footer colour bad") << u"footer_color"_qs << QVariant(u"x"_qs) << u"footer_color"_qs << QVariant(u"#aaaaaa"_qs);
        // A single margin key sets the left and right margins together.
        QTest::newRow("margin sets both") << u"margin"_qs << QVariant(80) << u"margins"_qs << QVariant(u"80,80"_qs);
        QTest::newRow("heading size text") << u"scripture_title_size"_qs << QVariant(u"32.7"_qs) << u"scripture_title_size"_qs
                                           << QVariant(32);
        QTest::newRow("heading size bad") << u"scripture_title_size"_qs << QVariant(u"huge"_qs) << u"scripture_title_size"_qs
                                          << QVariant(30);
        // Heading sizes are held to 10..200, and unparseable text gives 30.
        QTest::newRow("heading size low") << u"scripture_title_size"_qs << QVariant(2) << u"scripture_title_size"_qs << QVariant(10);
        QTest::newRow("heading size high") << u"scripture_title_size"_qs << QVariant(900) << u"scripture_title_size"_qs
                                           << QVariant(200);
        // Text is trimmed and read case-insensitively, so " Yes " and "on" are true. The number 2
        // is true, but the text "2" is false.
        QTest::newRow("headings yes") << u"show_scripture_titles"_qs << QVariant(u" Yes "_qs) << u"show_scripture_titles"_qs
                                      << QVariant(true);
        QTest::newRow("headings number") << u"show_scripture_titles"_qs << QVariant(2) << u"show_scripture_titles"_qs
                                         << QVariant(true);
        QTest::newRow("headings word 2") << u"show_scripture_titles"_qs << QVariant(u"2"_qs) << u"show_scripture_titles"_qs
                                         << QVariant(false);
        QTest::newRow("segmentation on") << u"verse_segmentation"_qs << QVariant(u"on"_qs) << u"verse_segmentation"_qs
                                         << QVariant(true);
        QTest::newRow("footer text") << u"footer_text"_qs << QVariant(u"主日 100%"_qs) << u"footer_text"_qs
                                     << QVariant(u"主日 100%"_qs);
        QTest::newRow("footer height") << u"footer_height"_qs << QVariant(u"60"_qs) << u"footer_height"_qs << QVariant(60);
        // An unknown key changes nothing, which is checked through font_size staying at 24.
        QTest::newRow("unknown key ignored") << u"theme"_qs << QVariant(u"light"_qs) << u"font_size"_qs << QVariant(24);
    }

    void apply_settings_converts_and_falls_back()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        // A one-key record is applied to the fresh display from init, so every other field keeps
        // its default.
        m_display->apply_settings({{key, value}});
        const ScriptureLook &look = m_display->look();
        QVariant actual;
        if (field == u"font_size")
            actual = look.font_size;
        else if (field == u"font_color")
            actual = color_to_text(look.font_color);
        else if (field == u"bg_color")
            actual = color_to_text(m_display->bg_color());
        else if (field == u"title_color")
            actual = color_to_text(look.title_color);
        else if (field == u"scripture_title_color")
            actual = color_to_text(look.scripture_title_color);
        else if (field == u"verse_num_color")
            actual = color_to_text(look.verse_num_color);
        else if (field == u"footer_color")
            actual = color_to_text(look.footer_color);
        else if (field == u"margins")
            actual = QString(QString::number(look.margin_left) + u',' + QString::number(look.margin_right));
        else if (field == u"scripture_title_size")
            actual = look.scripture_title_size;
        else if (field == u"show_scripture_titles")
            actual = look.show_scripture_titles;
        else if (field == u"verse_segmentation")
            actual = m_display->verse_segmentation();
        else if (field == u"footer_text")
            actual = look.footer_text;
        else if (field == u"footer_height")
            actual = look.footer_height;
        QCOMPARE(actual, expected);
    }

    // A complete record re-renders the passage at the same place, styles the footer and leaves
    // keys that a partial update lacks alone.
    void apply_settings_rerenders_in_place()
    {
        // A long passage is placed at a quarter of max_scroll; the re-render must keep that
        // fraction even though the font size changes the content height.
        m_display->set_scripture(u"诗篇"_qs, 119, 1, 176, synthetic_rows(176));
        m_display->set_scroll_fraction(0.25);
        DisplaySettings settings = default_display_settings();
        settings.insert(u"font_size"_qs, 40);
        settings.insert(u"footer_text"_qs, u"讲道：恩典之路"_qs);
        settings.insert(u"footer_size"_qs, 20);
        settings.insert(u"footer_height"_qs, 80);
        m_display->apply_settings(settings);
        QVERIFY(std::abs(m_display->scroll_fraction() - 0.25) < 1e-6);
        QVERIFY(m_display->text_display()->document()->toHtml().contains(u"font-size:40px"));
        QCOMPARE(m_display->footer()->text(), u"讲道：恩典之路"_qs);
        // Worked case: an 80-pixel footer sits at 1080 − 80 = 1000, and the body's bottom pad
        // equals that height, so text stops above the footer.
        QCOMPARE(m_display->footer()->geometry(), QRect(0, 1000, 1920, 80));
        QCOMPARE(m_display->text_display()->bottom_pad(), 80);
        QCOMPARE(m_display->footer()->styleSheet(),
                 u"color:#aaaaaa;font-family:\"微软雅黑\";font-size:20px;background:transparent;"_qs);
        // The style sheet's pixel size is what the label draws with.
        QCOMPARE(m_display->footer()->font().pixelSize(), 20);

        // A partial record changes only its own key; the font size and footer text set above
        // survive.
        m_display->apply_settings({{u"font_color"_qs, u"#00ff00"_qs}});
        QCOMPARE(m_display->look().font_size, 40);
        QCOMPARE(m_display->look().footer_text, u"讲道：恩典之路"_qs);
    }

    void background_picture_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << u"missing"_qs;
        QTest::newRow("not a picture") << u"text"_qs;
        QTest::newRow("a folder") << u"folder"_qs;
        QTest::newRow("picture") << u"picture"_qs;
    }

    // A picture covers the whole display (cropped, centred); anything that is not a loadable picture
    // leaves the background colour, never a crash or a black hole.
    void background_picture()
    {
        QFETCH(QString, kind);
        // A 300 × 300 display keeps the cover arithmetic small: the image is scaled until both of
        // its sides cover the display.
        make_display(300, 300);
        // For the missing kind nothing is ever created at this path.
        QString path = m_dir.filePath(u"bg-" + kind);
        if (kind == u"text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture at all");
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"picture") {
            path += u".png";
            QImage image(200, 100, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.fillRect(0, 0, 100, 100, Qt::red);
            painter.fillRect(100, 0, 100, 100, Qt::blue);
            painter.end();
            QVERIFY(image.save(path));
        }
        // Background colour and image are set in one record, so the colour is what shows whenever
        // the image cannot be used.
        m_display->apply_settings({{u"bg_color"_qs, u"#336699"_qs}, {u"bg_image"_qs, path}});
        const QImage picture = m_display->grab().toImage();
        if (kind == u"picture") {
            // 200 × 100 covering 300 × 300 becomes 600 × 300, shifted left by 150.
            QCOMPARE(picture.pixelColor(5, 290), QColor(Qt::red));
            // After the 150-pixel shift the red half ends at x = 150, so x 140 is red and x 160 is
            // blue.
            QCOMPARE(picture.pixelColor(140, 290), QColor(Qt::red));
            QCOMPARE(picture.pixelColor(160, 290), QColor(Qt::blue));
            QCOMPARE(picture.pixelColor(295, 5), QColor(Qt::blue));
            // A new path replaces the cached picture.
            QImage green(50, 50, QImage::Format_RGB32);
            green.fill(Qt::green);
            const QString other = m_dir.filePath(u"bg-green.png"_qs);
            QVERIFY(green.save(other));
            m_display->apply_settings({{u"bg_image"_qs, other}});
            // A 50 × 50 picture scaled to cover 300 × 300 fills the display, so the old red must
            // be gone.
            QCOMPARE(m_display->grab().toImage().pixelColor(5, 290), QColor(Qt::green));
            m_display->apply_settings({{u"bg_image"_qs, QString()}});
            // An empty path drops the picture, and the background colour shows again.
            QCOMPARE(m_display->grab().toImage().pixelColor(5, 290), QColor(u"#336699"_qs));
        } else {
            QCOMPARE(picture.pixelColor(5, 290), QColor(u"#336699"_qs));
            QCOMPARE(picture.pixelColor(295, 5), QColor(u"#336699"_qs));
        }
    }

    // --- auto-scroll ------------------------------------------------------------------------------

    void speed_is_converted_and_clamped_data()
    {
        QTest::addColumn<QVariant>("speed");
        QTest::addColumn<int>("expected");
        // Text is parsed, 2.7 drops to 2, values are held to 0..9, and unparseable, NaN or absent
        // values give 0.
        QTest::newRow("3") << QVariant(3) << 3;
        QTest::newRow("text 5") << QVariant(u"5"_qs) << 5;
        QTest::newRow("2.7") << QVariant(2.7) << 2;
        QTest::newRow("12") << QVariant(12) << 9;
        QTest::newRow("-3") << QVariant(-3) << 0;
        QTest::newRow("not a number") << QVariant(u"fast"_qs) << 0;
        QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 0;
        QTest::newRow("absent") << QVariant() << 0;
    }

    void speed_is_converted_and_clamped()
    {
        QFETCH(QVariant, speed);
        QFETCH(int, expected);
        m_display->set_scroll_speed(speed);
        QCOMPARE(m_display->scroll_speed(), expected);
        QTimer *timer = m_display->auto_scroll_timer();
        // The timer runs only while the speed is positive, at a fixed 17 ms precise interval
        // whatever the speed.
        QCOMPARE(timer->isActive(), expected > 0);
        QCOMPARE(timer->interval(), 17);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
        m_display->set_scroll_speed(0);
        QVERIFY(!timer->isActive());
    }

    void advance_follows_elapsed_time_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<QList<int>>("ticks_ms");
        QTest::addColumn<double>("expected");
        QList<int> every_17, every_50, irregular;
        for (int t = 17; t < 1000; t += 17)
            every_17 << 17;
        // The 17 ms list is 58 ticks totalling 986 ms plus a final 14 ms tick. Every list,
        // including the irregular one with its zero-length tick, adds up to exactly 1000 ms.
        every_17 << 1000 - 17 * every_17.size();
        for (int i = 0; i < 20; ++i)
            every_50 << 50;
        irregular << 3 << 120 << 17 << 0 << 400 << 16 << 444;
        // At 3 pixels per 30 ms, 1000 ms gives 100 pixels. Speed 9 gives 300, and speed 1 with one
        // tick gives 1000 ÷ 30 ≈ 33.3.
        QTest::newRow("speed 3, 17 ms ticks") << 3 << every_17 << 100.0;
        QTest::newRow("speed 3, 50 ms ticks") << 3 << every_50 << 100.0;
        QTest::newRow("speed 3, irregular ticks") << 3 << irregular << 100.0;
        QTest::newRow("speed 9, 50 ms ticks") << 9 << every_50 << 300.0;
        QTest::newRow("speed 1, one late tick") << 1 << QList<int>{1000} << 1000.0 / 30;
    }

    // Speed s moves s pixels per 30 ms of elapsed time, however often the timer manages to tick.
    void advance_follows_elapsed_time()
    {
        QFETCH(int, speed);
        QFETCH(QList<int>, ticks_ms);
        QFETCH(double, expected);
        m_display->set_scripture(u"诗篇"_qs, 119, 1, 176, synthetic_rows(176));
        QVERIFY(m_display->max_scroll() > 1000);
        // Elapsed time counts from this call, since the expected totals include only the tick
        // steps added after it.
        m_display->set_scroll_speed(speed);
        for (const int step : ticks_ms) {
            m_now += step;
            m_display->_tick();
        }
        QVERIFY2(std::abs(m_display->scroll_position() - expected) < 1e-6,
                 qPrintable(QString::number(m_display->scroll_position())));
        // A clock that steps back never scrolls backwards.
        m_now -= 500;
        m_display->_tick();
        QVERIFY(std::abs(m_display->scroll_position() - expected) < 1e-6);
    }

    void reaching_the_end_stops_once()
    {
        m_display->set_scripture(u"诗篇"_qs, 119, 1, 176, synthetic_rows(176));
        // Starting 20 pixels short of the end makes the first 9-pixel tick stop short and the next
        // tick overshoot.
        m_display->set_scroll_position(m_display->max_scroll() - 20.0);
        QSignalSpy finished(m_display, &ScriptureDisplay::scroll_finished);
        m_display->set_scroll_speed(9);
        m_now += 30; // 9 pixels
        m_display->_tick();
        QCOMPARE(finished.count(), 0);
        m_now += 1000;
        // 1000 ms at speed 9 would be 300 pixels, so the offset is clamped to max_scroll,
        // scroll_finished fires, and auto-scroll switches itself off.
        m_display->_tick();
        QCOMPARE(m_display->scroll_position(), m_display->max_scroll());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(m_display->scroll_speed(), 0);
        QVERIFY(!m_display->auto_scroll_timer()->isActive());
        m_now += 1000;
        // Further ticks after stopping must not repeat the signal.
        m_display->_tick();
        QCOMPARE(finished.count(), 1);
    }

    void short_text_stops_without_finishing()
    {
        // One verse fits on the screen, so max_scroll is 0 and there is nothing to scroll.
        m_display->set_scripture(u"约翰福音"_qs, 3, 16, 16, synthetic_rows(1, 3));
        QCOMPARE(m_display->max_scroll(), 0.0);
        QSignalSpy finished(m_display, &ScriptureDisplay::scroll_finished);
        m_display->set_scroll_speed(5);
        m_now += 17;
        // The first tick stops auto-scroll but does not report it as finished.
        m_display->_tick();
        QCOMPARE(m_display->scroll_speed(), 0);
        QVERIFY(!m_display->auto_scroll_timer()->isActive());
        QCOMPARE(finished.count(), 0);
    }

    // The real timer drives the same path: the text moves without anyone calling _tick.
    void timer_drives_the_scroll()
    {
        // With the injected clock cleared, m_now no longer feeds the display, so only real elapsed
        // time on the running timer can move the text.
        m_display->set_clock({});
        m_display->set_scripture(u"诗篇"_qs, 119, 1, 176, synthetic_rows(176));
        m_display->set_scroll_speed(9);
        // The five-second timeout gives the real timer room on a slow machine; the speed is then
        // reset so the timer stops before cleanup.
        QTRY_VERIFY_WITH_TIMEOUT(m_display->scroll_position() > 0.0, 5000);
        m_display->set_scroll_speed(0);
    }

    void home_and_end_keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("follow_only");
        QTest::addColumn<QString>("expected");
        // Rows combine the key, whether auto-scroll is running, and follow-only mode; expected is
        // a keyword because the bottom depends on layout.
        QTest::newRow("home while running") << int(Qt::Key_Home) << true << false << u"top"_qs;
        QTest::newRow("end while running") << int(Qt::Key_End) << true << false << u"bottom"_qs;
        QTest::newRow("home while stopped") << int(Qt::Key_Home) << false << false << u"top"_qs;
        QTest::newRow("follow only ignores end") << int(Qt::Key_End) << false << true << u"unchanged"_qs;
    }

    // Home and End stop a running scroll (and say so) before jumping; a follow-only display leaves
    // them to whoever it follows.
    void home_and_end_keys()
    {
        QFETCH(int, key);
        QFETCH(bool, running);
        QFETCH(bool, follow_only);
        QFETCH(QString, expected);
        m_display->set_scripture(u"诗篇"_qs, 119, 1, 176, synthetic_rows(176));
        m_display->set_follow_only(follow_only);
        // Follow-only mode is checked to leave the Home shortcut disabled.
        QCOMPARE(m_display->home_shortcut()->isEnabled(), !follow_only);
        m_display->set_scroll_position(300.0);
        if (running)
            m_display->set_scroll_speed(4);
        // Key shortcuts reach the display only once its window is active, so it is activated and
        // focused before the key click.
        m_display->activateWindow();
        m_display->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(m_display));
        QSignalSpy finished(m_display, &ScriptureDisplay::scroll_finished);
        QTest::keyClick(m_display, Qt::Key(key));
        const double want = expected == u"top" ? 0.0 : expected == u"bottom" ? m_display->max_scroll() : 300.0;
        QCOMPARE(m_display->scroll_position(), want);
        // scroll_finished fires only when a running scroll was stopped, and the speed is 0
        // afterwards in every row.
        QCOMPARE(finished.count(), running ? 1 : 0);
        QCOMPARE(m_display->scroll_speed(), 0);
    }

    // A hand-edited config.ini may hold sizes no dialog would allow; they are held to its ranges
    // so that the title fitting cannot spin and text cannot run off the projector.
    void out_of_range_sizes_are_held_to_the_dialog_ranges_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        // Each row breaks one bound: title at most 300, margin at least 0, font at least 12, line
        // spacing at least 100, and footer height at most 300 even when given as text.
        QTest::newRow("huge title") << QStringLiteral("title_size") << QVariant(100000) << 300;
        QTest::newRow("negative margin") << QStringLiteral("margin") << QVariant(-50) << 0;
        QTest::newRow("zero font") << QStringLiteral("font_size") << QVariant(0) << 12;
        QTest::newRow("tiny line spacing") << QStringLiteral("line_spacing") << QVariant(5) << 100;
        QTest::newRow("huge footer") << QStringLiteral("footer_height") << QVariant(QStringLiteral("99999")) << 300;
    }
    void out_of_range_sizes_are_held_to_the_dialog_ranges()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        m_display->apply_settings({{key, value}});
        const ScriptureLook &look = m_display->look();
        // The margin key sets both sides, so checking the left one is enough here.
        const int actual = key == u"title_size"      ? look.title_size
                           : key == u"margin"        ? look.margin_left
                           : key == u"font_size"     ? look.font_size
                           : key == u"line_spacing"  ? look.line_spacing
                                                     : look.footer_height;
        QCOMPARE(actual, expected);
    }
};

QTEST_MAIN(TestScriptureDisplay)
#include "tst_scripture_display.moc"

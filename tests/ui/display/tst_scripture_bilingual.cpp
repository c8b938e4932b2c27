// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// A passage with its second translation: laid out once, beneath each verse or side by side, the
// strips against drawing directly, a merged verse with both of its English verses, the preview
// and the projection alike, a verse step that keeps the strips above it, the footer naming both
// texts, and the picture without a second translation exactly as before.

#include "core/bible_database.h"
#include "core/second_translation.h"
#include "support/fixture_db.h"
#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_bilingual.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>
#include <memory>

using namespace veridane;
using namespace Qt::StringLiterals;

// One set of fixture databases is built once in initTestCase and serves every test. Each test
// builds its own displays.
class TestScriptureBilingual : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Chinese fixture database, kept for tests that need the fixture's own headings.
    std::unique_ptr<BibleDatabase> m_chinese;
    // Full database, loaded only when test::real_database_path returns a path.
    std::unique_ptr<BibleDatabase> m_real;
    // Second translation built from the fixture; rows_of attaches it to rows.
    std::unique_ptr<SecondTranslation> m_english;

    // Prefers the full database when it is loaded, so most tests run on the full text if it is
    // there and on the fixture otherwise.
    BibleDatabase &chinese() { return m_real ? *m_real : *m_chinese; }

    QList<VerseRow> rows_of(const ScriptureSelection &selection, bool with_second = true)
    {
        // The selection is normalised against the same database before its verses are fetched.
        QList<VerseRow> rows = chinese().get_selection_verses(normalize_selection(chinese(), selection));
        // With with_second false, the rows carry Chinese text only, which gives the pictures
        // without a second translation.
        if (with_second)
            m_english->attach(chinese(), selection.book(), rows);
        return rows;
    }

    // Starts from the default settings and overrides only the font size, layout, second-text size
    // and colour, and footer text. Two displays given the same layout therefore look alike.
    static DisplaySettings settings(const QString &layout, int font_size = 40)
    {
        DisplaySettings settings = default_display_settings();
        settings.insert(u"font_size"_s, font_size);
        settings.insert(u"second_translation_layout"_s, layout);
        settings.insert(u"second_translation_size"_s, 80);
        settings.insert(u"second_translation_color"_s, u"#C8D2DC"_s);
        settings.insert(u"footer_text"_s, u"主日崇拜"_s);
        return settings;
    }

    // Builds a display laid out like the projection: the stage and the widget are both fixed at
    // 1920 x 1080, so it lays out at stage size.
    std::unique_ptr<ScriptureDisplay> shown_projection(const QString &layout, const ScriptureSelection &selection,
                                                       bool with_second = true, int font_size = 40)
    {
        auto display = std::make_unique<ScriptureDisplay>();
        display->set_stage_size(1920, 1080);
        display->setFixedSize(1920, 1080);
        display->apply_settings(settings(layout, font_size));
        // The credit is set before the passage so the footer can name both texts from the start.
        display->set_translation_credit(m_english->credit());
        display->set_from_selection(selection, rows_of(selection, with_second));
        display->show();
        // A helper that returns a value cannot use QVERIFY, which returns from the function. A
        // failed exposure is therefore only a warning here.
        if (!QTest::qWaitForWindowExposed(display.get()))
            qWarning("display not exposed");
        return display;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Font substitutions and a fixed application font make every display in the test draw with
        // the same fonts.
        test::quiet_offscreen_platform_warnings();
        install_font_substitutions();
        QApplication::setFont(QFont(u"Microsoft YaHei UI"_s, 10));
        m_chinese = std::make_unique<BibleDatabase>(test::make_standard_fixture(m_dir.path()));
        // The full database is optional, and tests that need it skip when it is absent.
        if (const QString real = test::real_database_path(); !real.isEmpty())
            m_real = std::make_unique<BibleDatabase>(real);
        m_english = std::make_unique<SecondTranslation>(test::make_translation_fixture(m_dir.path()));
    }

    // Rows shared by every test that runs once per layout; each _data slot below calls this one.
    void layouts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("beneath") << u"beneath"_s;
        QTest::newRow("beside") << u"beside"_s;
    }

    // Both layouts through the strips are what drawing the text directly gives, at whole offsets
    // on strip edges and between them.
    void strips_match_direct_drawing_data() { layouts_data(); }
    void strips_match_direct_drawing()
    {
        QFETCH(QString, layout);
        const std::unique_ptr<ScriptureDisplay> display =
            shown_projection(layout, ScriptureSelection::single_chapter(u"诗篇"_s, 119, 1, 176));
        ScriptureBody *body = display->text_display();
        const double maximum = body->max_scroll();
        // More than 2000 px of scroll range means the offsets below spread over many strips.
        QVERIFY2(maximum > 2000, qPrintable(QString::number(maximum)));
        // The offsets include the neighbours 255 and 256, the floored middle and the floored end,
        // so every offset is a whole pixel.
        for (double offset : {0.0, 255.0, 256.0, 1000.0, std::floor(maximum / 2), std::floor(maximum)}) {
            body->set_scroll_y(offset);
            // The same offset is drawn once through the strip cache and once directly, and the two
            // pictures must not differ by a single pixel. The tag names any dump of a difference.
            body->set_strip_cache_enabled(true);
            const QImage cached = display->grab().toImage();
            body->set_strip_cache_enabled(false);
            const QImage direct = display->grab().toImage();
            QCOMPARE(test::differing_pixels(cached, direct, u"bilingual_"_s + layout + QString::number(offset)), 0);
            // Only the middle offset is saved as a snapshot.
            if (offset == std::floor(maximum / 2))
                test::save_snapshot(cached, u"bilingual_"_s + layout + u"_psalm119_mid"_s);
        }
    }

    // The document holds both texts: beneath, one paragraph per verse with the English after a
    // line break; beside, a table of two columns with one row per verse.
    void document_holds_both_texts_data() { layouts_data(); }
    void document_holds_both_texts()
    {
        QFETCH(QString, layout);
        const ScriptureSelection john = ScriptureSelection::single_chapter(u"约翰福音"_s, 3, 16, 17);
        const std::unique_ptr<ScriptureDisplay> display = shown_projection(layout, john, true);
        const QTextDocument *document = display->text_display()->document();
        const QString english = test::fixture_second_text(u"约翰福音"_s, 3, 16);
        if (layout == u"beneath") {
            // One block per verse: 3:16 and 3:17.
            QCOMPARE(document->blockCount(), 2);
            // The block holds the label, a non-breaking space and the Chinese text. Then comes a
            // U+2028 line separator, which breaks the line without ending the block, and then the
            // English.
            QCOMPARE(document->begin().text(), u"16\u00A0"_s + display->verses()[0].text + QChar(0x2028) + english);
            // 3:17 has no English: the verse stands alone.
            QCOMPARE(document->begin().next().text(), u"17\u00A0"_s + display->verses()[1].text);
        } else {
            // In the beside layout, the root frame holds exactly one child frame, and it must be
            // the table.
            const QList<QTextFrame *> frames = document->rootFrame()->childFrames();
            QCOMPARE(frames.size(), 1);
            auto *table = qobject_cast<QTextTable *>(frames.first());
            QVERIFY(table);
            QCOMPARE(table->rows(), 2);
            QCOMPARE(table->columns(), 2);
            // Row 0, column 1 holds the English of 3:16, while row 1's English cell is empty for
            // 3:17.
            QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), english);
            QVERIFY(table->cellAt(1, 1).firstCursorPosition().block().text().isEmpty());
        }
    }

    // Headings and chapter numbers follow the Chinese text's rules: a heading before its verse
    // (beside: across both columns), "3:16" before a verse of a passage across chapters.
    void headings_and_chapter_numbers_data() { layouts_data(); }
    void headings_and_chapter_numbers()
    {
        QFETCH(QString, layout);
        // The fixture's headings (the full text has none).
        const ScriptureSelection across(u"约翰福音"_s, {VerseSpan(3, 16, 16), VerseSpan(4, 1, 1)});
        // Rows come from the fixture directly rather than from chinese(), so the fixture's
        // headings are present even when the full database is loaded.
        QList<VerseRow> rows = m_chinese->get_selection_verses(across);
        m_english->attach(*m_chinese, across.book(), rows);
        const std::unique_ptr<ScriptureDisplay> display = shown_projection(layout, across);
        // Titles are turned on, and the fixture rows replace the passage that shown_projection
        // set.
        display->set_scripture_titles(true);
        display->set_from_selection(across, rows);
        const QTextDocument *document = display->text_display()->document();
        const QString plain = document->toPlainText();
        // The heading's line comes before "3:16 " and the verse text, because the passage spans
        // chapters 3 and 4.
        QVERIFY2(plain.contains(u"神爱世人\n3:16 神爱世人，"_s), qPrintable(plain));
        QVERIFY2(plain.contains(u"\n4:1 "_s), qPrintable(plain));
        if (layout == u"beside") {
            auto *table = qobject_cast<QTextTable *>(document->rootFrame()->childFrames().first());
            QVERIFY(table);
            // In the beside layout, the heading takes a table row of its own that spans both
            // columns.
            QCOMPARE(table->rows(), 3); // the heading, 3:16, 4:1
            QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
        }
    }

    // The auto-scroll runs through the whole of both texts and stops at the end.
    void auto_scroll_runs_through_both_texts()
    {
        const std::unique_ptr<ScriptureDisplay> display =
            shown_projection(u"beneath"_s, ScriptureSelection::single_chapter(u"诗篇"_s, 119, 1, 40));
        const std::unique_ptr<ScriptureDisplay> chinese =
            shown_projection(u"beneath"_s, ScriptureSelection::single_chapter(u"诗篇"_s, 119, 1, 40), false);
        // Adding the English must make the scroll range more than one and a half times the
        // Chinese-only range.
        QVERIFY(display->max_scroll() > chinese->max_scroll() * 1.5);
        qint64 now = 0;
        // The test advances a hand-driven clock, so each tick's elapsed time is exact.
        display->set_clock([&now] { return now; });
        QSignalSpy finished(display.get(), &ScriptureDisplay::scroll_finished);
        display->set_scroll_speed(9);
        // Each tick advances 17 ms. The cap of 100000 ticks ends the loop even if the signal never
        // comes.
        for (int tick = 0; tick < 100000 && finished.isEmpty(); ++tick) {
            now += 17;
            display->_tick();
        }
        // The scroll must finish exactly once, and end at the top of the range.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(display->scroll_position(), display->max_scroll());
    }

    // 创 24:29-30 is one verse in Chinese: one number, both English verses with it.
    void merged_verse_carries_both_english_verses_data() { layouts_data(); }
    void merged_verse_carries_both_english_verses()
    {
        QFETCH(QString, layout);
        const ScriptureSelection genesis = ScriptureSelection::single_chapter(u"创世记"_s, 24, 28, 31);
        const std::unique_ptr<ScriptureDisplay> display = shown_projection(layout, genesis);
        const QList<VerseRow> &rows = display->verses();
        // Verses 28 to 31 give three rows because 29 and 30 share one.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].label, u"29-30"_s);
        // The merged row's English is both English verses joined by one space.
        const QString both = test::fixture_second_text(u"创世记"_s, 24, 29) + u' '
                             + test::fixture_second_text(u"创世记"_s, 24, 30);
        QCOMPARE(rows[1].second_text, both);
        // The joined English is in the laid-out document as well as in the row.
        QVERIFY(display->text_display()->document()->toPlainText().contains(both));
        ScriptureBody *body = display->text_display();
        // Strip and direct drawing must also agree for the merged row.
        body->set_strip_cache_enabled(true);
        const QImage cached = display->grab().toImage();
        body->set_strip_cache_enabled(false);
        QCOMPARE(test::differing_pixels(cached, display->grab().toImage(), u"merged_"_s + layout), 0);
        test::save_snapshot(cached, u"bilingual_"_s + layout + u"_merged_24_29-30"_s);
    }

    // The projection and the preview lay the passage out at the stage size alike: the preview's
    // display, grabbed at its own size, is the projection's picture.
    void preview_and_projection_are_identical_data() { layouts_data(); }
    void preview_and_projection_are_identical()
    {
        QFETCH(QString, layout);
        const ScriptureSelection psalm = ScriptureSelection::single_chapter(u"诗篇"_s, 119, 1, 176);
        const QList<VerseRow> rows = rows_of(psalm);
        // A preview host of 960 x 560 with a 1920 x 1080 stage, next to a projection window at the
        // stage size.
        PreviewHost host;
        host.resize(960, 560);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.set_stage_size(1920, 1080);
        ExtensionWindow projection(false);
        projection.resize(1920, 1080);
        projection.show();
        QVERIFY(QTest::qWaitForWindowExposed(&projection));
        // Both displays get the same settings, credit and stage, so only the host around them
        // differs.
        for (ScriptureDisplay *display : {host.display(), projection.scripture_display()}) {
            display->apply_settings(settings(layout));
            display->set_translation_credit(m_english->credit());
            display->set_stage_size(1920, 1080);
        }
        // The preview is fed through its display, and the projection through its window.
        host.display()->set_from_selection(psalm, rows);
        host.set_empty(false);
        projection.update_from_selection(psalm, rows);
        // The projection window keeps its display at the stage size.
        QCOMPARE(projection.scripture_display()->size(), QSize(1920, 1080));
        // Both are scrolled to half of their range.
        host.display()->set_scroll_fraction(0.5);
        projection.force_sync_scroll(0.5);
        // Both displays hold the same document object, so the passage is laid out once for both.
        QCOMPARE(projection.scripture_display()->text_display()->document(), host.display()->text_display()->document());
        // The preview display is grabbed at its own stage size, not through the scaled view.
        const QImage preview = host.display()->grab().toImage();
        const QImage projected = projection.scripture_display()->grab().toImage();
        QCOMPARE(test::differing_pixels(preview, projected, u"preview_projection_"_s + layout), 0);
        test::save_snapshot(projected, u"bilingual_"_s + layout + u"_projection"_s);
        // The host snapshot shows the scaled preview with its surround.
        test::save_snapshot(&host, u"bilingual_"_s + layout + u"_preview"_s);
    }

    // A verse added at the end keeps the strips above it, in both layouts.
    void a_verse_step_keeps_the_strips_above_data() { layouts_data(); }
    void a_verse_step_keeps_the_strips_above()
    {
        QFETCH(QString, layout);
        const ScriptureSelection longer = ScriptureSelection::single_chapter(u"诗篇"_s, 119, 1, 12);
        const std::unique_ptr<ScriptureDisplay> display = shown_projection(layout, longer);
        ScriptureBody *body = display->text_display();
        // All twelve verses are taken from the display, and then only the first eleven are shown
        // to build the strips.
        const QList<VerseRow> rows = display->verses();
        display->set_scripture(u"诗篇"_s, 119, 1, 11, rows.mid(0, 11), QString(), false, false);
        // Scrolling to the top and repainting caches the strips that cover the visible area.
        body->set_scroll_y(0.0);
        body->repaint();
        const int visible = body->strips().cached_strips();
        // At least three strips must be cached for the kept count to mean something.
        QVERIFY(visible >= 3);
        // Verse 12 is added at the end.
        display->set_scripture(u"诗篇"_s, 119, 1, 12, rows, QString(), false, false);
        body->repaint();
        // All but at most one of the strips cached before the step must survive it.
        QVERIFY2(body->strips().kept_strips() >= visible - 1, qPrintable(QString::number(body->strips().kept_strips())));
        // The picture after the step must match direct drawing, so the kept strips hold no stale
        // pixels.
        const QImage stepped = display->grab().toImage();
        body->set_strip_cache_enabled(false);
        QCOMPARE(test::differing_pixels(stepped, display->grab().toImage(), u"step_"_s + layout), 0);
    }

    // The footer names both texts while a second text is on show, after the footer text.
    void footer_names_both_translations()
    {
        const ScriptureSelection john = ScriptureSelection::single_chapter(u"约翰福音"_s, 3, 16, 16);
        const std::unique_ptr<ScriptureDisplay> display = shown_projection(u"beneath"_s, john);
        // The footer text, a separator, then the Chinese text's name and the English credit.
        QCOMPARE(display->footer()->text(), u"主日崇拜　·　和合本 · Test English Bible"_s);
        // 3:17 alone has no English: only the footer text.
        display->set_from_selection(ScriptureSelection::single_chapter(u"约翰福音"_s, 3, 17, 17),
                                    rows_of(ScriptureSelection::single_chapter(u"约翰福音"_s, 3, 17, 17)));
        QCOMPARE(display->footer()->text(), u"主日崇拜"_s);
        display->set_from_selection(john, rows_of(john));
        // A settings map holding only an empty footer text clears the footer text, and the
        // translation names remain on their own.
        DisplaySettings no_footer;
        no_footer.insert(u"footer_text"_s, QString());
        display->apply_settings(no_footer);
        QCOMPARE(display->footer()->text(), u"和合本 · Test English Bible"_s);
        // With no credit and no footer text, the footer is empty.
        display->set_translation_credit(QString());
        QCOMPARE(display->footer()->text(), QString());
    }

    // The full Chinese text with the World English Bible built beside it (dev.sh): the pictures of
    // both layouts in the projection and the preview, through the strips and drawn directly.
    void real_texts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<ScriptureSelection>("selection");
        QTest::addColumn<double>("fraction");
        // Three passages per layout: the merged verse, a short passage, and all 176 verses of
        // Psalm 119 scrolled halfway.
        for (const QString &layout : {u"beneath"_s, u"beside"_s}) {
            QTest::addRow("%s, merged verse", qPrintable(layout))
                << layout << ScriptureSelection::single_chapter(u"创世记"_s, 24, 28, 31) << 0.0;
            QTest::addRow("%s, John 3:16-18", qPrintable(layout))
                << layout << ScriptureSelection::single_chapter(u"约翰福音"_s, 3, 16, 18) << 0.0;
            QTest::addRow("%s, Psalm 119 halfway", qPrintable(layout))
                << layout << ScriptureSelection::single_chapter(u"诗篇"_s, 119, 1, 176) << 0.5;
        }
    }

    void real_texts()
    {
        QFETCH(QString, layout);
        QFETCH(ScriptureSelection, selection);
        QFETCH(double, fraction);
        // Skips when the full database is missing.
        if (!m_real)
            QSKIP("the database built from the full text is not present (VERIDANE_REAL_DB)");
        QString web;
        // Searches the full database's directory, and the last usable English entry found wins.
        for (const TranslationEntry &entry : find_translations({QFileInfo(m_real->path()).absolutePath()})) {
            if (entry.usable() && entry.language == u"en")
                web = entry.path;
        }
        if (web.isEmpty())
            QSKIP("no English translation database beside the full text (dev.sh builds resources/WEB.db)");
        SecondTranslation english(web);
        QList<VerseRow> rows = m_real->get_selection_verses(normalize_selection(*m_real, selection));
        english.attach(*m_real, selection.book(), rows);
        // The rows must really carry English before the pictures mean anything.
        QVERIFY(has_second_texts(rows));

        PreviewHost host;
        host.resize(960, 560);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.set_stage_size(1920, 1080);
        ExtensionWindow projection(false);
        projection.resize(1920, 1080);
        projection.show();
        QVERIFY(QTest::qWaitForWindowExposed(&projection));
        for (ScriptureDisplay *display : {host.display(), projection.scripture_display()}) {
            // Both displays get font size 36 and an empty footer text.
            DisplaySettings look = settings(layout, 36);
            look.insert(u"footer_text"_s, QString());
            display->apply_settings(look);
            display->set_translation_credit(english.credit());
            display->set_stage_size(1920, 1080);
        }
        host.display()->set_from_selection(selection, rows);
        // The host's surround takes the display's background colour.
        host.set_content_background(host.display()->bg_color());
        host.set_empty(false);
        projection.update_from_selection(selection, rows);
        host.display()->set_scroll_fraction(fraction);
        projection.force_sync_scroll(fraction);
        // The projection's offset is floored to a whole pixel and copied to the preview, so both
        // draw the same offset.
        ScriptureBody *body = projection.scripture_display()->text_display();
        body->set_scroll_y(std::floor(body->scroll_y()));
        host.display()->text_display()->set_scroll_y(body->scroll_y());
        // The projection's strips are compared with direct drawing first. Then the cache is turned
        // back on and the preview is compared with the cached projection.
        const QImage cached = projection.scripture_display()->grab().toImage();
        body->set_strip_cache_enabled(false);
        QCOMPARE(test::differing_pixels(cached, projection.scripture_display()->grab().toImage(), u"real"_s), 0);
        body->set_strip_cache_enabled(true);
        QCOMPARE(test::differing_pixels(host.display()->grab().toImage(), cached, u"real_preview"_s), 0);
        // Turns the data tag into a file name by replacing ", " and any remaining spaces and
        // colons with underscores. For example, "beneath, John 3:16-18" gives
        // "beneath_John_3_16-18".
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u", "_s, u"_"_s).replace(u' ', u'_').replace(u':', u'_');
        test::save_snapshot(cached, u"real_projection_"_s + name);
        test::save_snapshot(&host, u"real_preview_"_s + name);
    }

    // Without a second text the picture is exactly today's, whatever the second-text settings
    // hold: the same pixels as a display that never heard of them.
    void without_a_second_text_the_picture_is_unchanged()
    {
        const ScriptureSelection psalm = ScriptureSelection::single_chapter(u"诗篇"_s, 119, 1, 176);
        // Chinese-only rows under the beside layout and all the second-text settings.
        const std::unique_ptr<ScriptureDisplay> chosen = shown_projection(u"beside"_s, psalm, false);
        // A display that shares only the font size and footer text with chosen and otherwise uses
        // the default settings.
        ScriptureDisplay plain;
        plain.set_stage_size(1920, 1080);
        plain.setFixedSize(1920, 1080);
        DisplaySettings today = default_display_settings();
        today.insert(u"font_size"_s, 40);
        today.insert(u"footer_text"_s, u"主日崇拜"_s);
        plain.apply_settings(today);
        plain.set_from_selection(psalm, rows_of(psalm, false));
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        // The two pictures are compared at the top and 700 px down.
        for (const double offset : {0.0, 700.0}) {
            chosen->text_display()->set_scroll_y(offset);
            plain.text_display()->set_scroll_y(offset);
            QCOMPARE(test::differing_pixels(chosen->grab().toImage(), plain.grab().toImage(), u"unchanged"_s), 0);
        }
        // Without second texts, no table is built in the document.
        QVERIFY(plain.text_display()->document()->rootFrame()->childFrames().isEmpty());
        // chosen's rows carry no English either, so the equal pictures are not by accident.
        QVERIFY(!has_second_texts(chosen->verses()));
    }
};

// main runs each slot, repeating the layout tests once per row of their data.
QTEST_MAIN(TestScriptureBilingual)
#include "tst_scripture_bilingual.moc"

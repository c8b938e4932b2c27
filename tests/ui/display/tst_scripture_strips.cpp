// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The teleprompter's strip cache against drawing the text directly (the way every frame was drawn
// before the cache): at whole device-pixel offsets the projection and the scaled preview must be
// pixel for pixel the same, in every text mode, and scrolling must copy strips, not redraw text.
// A verse step keeps the strips above the changed lines, and the picture stays exact.

#include "core/bible_database.h"
#include "support/fixture_db.h"
#include "support/snapshot.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

struct Mode
{
    bool segmented = false;
    bool headings = false;
    bool chapter_numbers = false;
};

} // namespace

class TestScriptureStrips : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<BibleDatabase> m_fixture;
    std::unique_ptr<BibleDatabase> m_real;

    BibleDatabase &database() { return m_real ? *m_real : *m_fixture; }

    // Psalm 119 from the full text when it is present; the fixture's otherwise.
    QList<VerseRow> long_passage(ScriptureSelection &selection)
    {
        selection = ScriptureSelection::single_chapter(u"诗篇"_s, 119, 1, 176);
        return database().get_selection_verses(selection);
    }

    void apply(ScriptureDisplay *display, const Mode &mode, const QString &bg = u"#000000"_s)
    {
        DisplaySettings settings = default_display_settings();
        // Large enough that every passage scrolls on a 1080-pixel stage.
        settings.insert(u"font_size"_s, 40);
        settings.insert(u"verse_segmentation"_s, mode.segmented);
        settings.insert(u"show_scripture_titles"_s, mode.headings);
        settings.insert(u"bg_color"_s, bg);
        settings.insert(u"footer_text"_s, u"主日崇拜"_s);
        display->apply_settings(settings);
    }

    void load(ScriptureDisplay *display, const Mode &mode)
    {
        if (mode.headings) {
            // The fixture's 约翰福音 3 has headings at verses 1 and 16.
            const ScriptureSelection john = ScriptureSelection::single_chapter(u"约翰福音"_s, 3, 1, 36);
            display->set_from_selection(john, m_fixture->get_selection_verses(john));
        } else if (mode.chapter_numbers) {
            const ScriptureSelection across(u"约翰福音"_s, {VerseSpan(3, 30, 36), VerseSpan(4, 1, 20)});
            display->set_from_selection(across, database().get_selection_verses(across));
        } else {
            ScriptureSelection psalm = ScriptureSelection::single_chapter(u"诗篇"_s, 1, 1, 1);
            const QList<VerseRow> rows = long_passage(psalm);
            display->set_from_selection(psalm, rows);
        }
    }

    // A projection-sized display showing the mode's passage, on screen.
    std::unique_ptr<ScriptureDisplay> shown_projection(const Mode &mode)
    {
        auto display = std::make_unique<ScriptureDisplay>();
        display->set_stage_size(1920, 1080);
        display->setFixedSize(1920, 1080);
        apply(display.get(), mode);
        load(display.get(), mode);
        display->show();
        if (!QTest::qWaitForWindowExposed(display.get()))
            qWarning("display not exposed");
        return display;
    }

private Q_SLOTS:
    void initTestCase()
    {
        install_font_substitutions();
        QApplication::setFont(QFont(u"Microsoft YaHei UI"_s, 10));
        m_fixture = std::make_unique<BibleDatabase>(test::make_standard_fixture(m_dir.path()));
        if (const QString real = test::real_database_path(); !real.isEmpty())
            m_real = std::make_unique<BibleDatabase>(real);
    }

    void modes_data()
    {
        QTest::addColumn<bool>("segmented");
        QTest::addColumn<bool>("headings");
        QTest::addColumn<bool>("chapter_numbers");
        QTest::newRow("continuous") << false << false << false;
        QTest::newRow("segmented") << true << false << false;
        QTest::newRow("continuous with headings") << false << true << false;
        QTest::newRow("segmented with headings") << true << true << false;
        QTest::newRow("across chapters") << false << false << true;
    }

    // The projection's own pixels: every whole offset, at strip edges and between them.
    void projection_matches_direct_drawing_data() { modes_data(); }
    void projection_matches_direct_drawing()
    {
        QFETCH(bool, segmented);
        QFETCH(bool, headings);
        QFETCH(bool, chapter_numbers);
        const Mode mode{segmented, headings, chapter_numbers};
        const std::unique_ptr<ScriptureDisplay> shown = shown_projection(mode);
        ScriptureDisplay &display = *shown;
        ScriptureBody *body = display.text_display();
        QVERIFY(body->backdrop().has_value());
        QVERIFY(body->testAttribute(Qt::WA_OpaquePaintEvent));
        const double maximum = body->max_scroll();
        QVERIFY2(maximum > 300, qPrintable(QString::number(maximum)));
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        for (double offset : {0.0, 1.0, 37.0, 255.0, 256.0, 257.0, 511.0, 600.0, std::floor(maximum)}) {
            if (offset > maximum)
                continue;
            body->set_scroll_y(offset);
            body->set_strip_cache_enabled(true);
            const QImage cached = display.grab().toImage();
            body->set_strip_cache_enabled(false);
            const QImage direct = display.grab().toImage();
            QCOMPARE(test::differing_pixels(cached, direct, name + u'_' + QString::number(offset)), 0);
            if (offset == 256.0)
                test::save_snapshot(cached, u"strips_projection_"_s + name);
        }
    }

    // The preview draws the same strips at its own scale: whole device pixels there too.
    void preview_matches_direct_drawing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("half size") << 960 << 540;
        QTest::newRow("snapped scale") << 900 << 490;
        QTest::newRow("narrow") << 700 << 600;
    }
    void preview_matches_direct_drawing()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        PreviewHost host;
        host.resize(width, height);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.set_stage_size(1920, 1080);
        ScriptureDisplay *display = host.display();
        apply(display, Mode{});
        host.set_content_background(display->bg_color());
        load(display, Mode{});
        host.set_empty(false);
        QTRY_COMPARE(host.view()->viewport()->size(), host.size());
        ScriptureBody *body = display->text_display();
        const QTransform view = host.view()->viewportTransform();
        const double scale = view.m11();
        // The body's top in viewport pixels; offsets that put it on whole device pixels.
        const double top = view.dy() + scale * body->y();
        int compared = 0;
        for (int row : {0, 3, 100, 128, 129, 400}) {
            const double offset = (row + top - std::floor(top)) / scale;
            if (offset < 0 || offset > body->max_scroll())
                continue;
            body->set_scroll_y(offset);
            body->set_strip_cache_enabled(true);
            const QImage cached = host.grab().toImage();
            body->set_strip_cache_enabled(false);
            const QImage direct = host.grab().toImage();
            QCOMPARE(test::differing_pixels(cached, direct, u"preview_%1_%2"_s.arg(width).arg(row)), 0);
            ++compared;
        }
        QVERIFY(compared >= 4);
    }

    // The preview draws the matte only around the stage now: the whole view must look exactly as
    // a plain view of the same scene with the matte as its background.
    void preview_view_matches_a_plain_view()
    {
        PreviewHost host;
        host.resize(900, 490);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.set_stage_size(1920, 1080);
        apply(host.display(), Mode{}, u"#203040"_s);
        host.set_content_background(host.display()->bg_color());
        load(host.display(), Mode{});
        host.set_empty(false);
        QTRY_COMPARE(host.view()->viewport()->size(), host.size());
        host.display()->text_display()->set_scroll_y(100.0);

        QGraphicsView plain(host.scene());
        plain.setFrameShape(QFrame::NoFrame);
        plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        plain.setRenderHints(host.view()->renderHints());
        plain.setBackgroundBrush(host.view()->backgroundBrush());
        plain.resize(host.view()->viewport()->size());
        plain.setTransform(host.view()->transform());
        plain.setAlignment(Qt::AlignCenter);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        plain.centerOn(host.proxy());
        QTRY_COMPARE(plain.viewportTransform(), host.view()->viewportTransform());
        const QImage reference = plain.viewport()->grab().toImage();
        const QImage lean = host.view()->viewport()->grab().toImage();
        QCOMPARE(test::differing_pixels(lean, reference, u"preview_view"_s), 0);
        // The matte around the stage is there.
        QCOMPARE(lean.pixelColor(2, lean.height() / 2), host.surround_color());
    }

    // A step that widens or narrows the passage at its end leaves the lines above the change as
    // they were: their strips are kept, with the text at the top or the change in view. A verse
    // added at the start moves every line: nothing is kept. The picture is always the one drawing
    // the text directly gives.
    void a_step_keeps_the_strips_above_the_change_data()
    {
        QTest::addColumn<bool>("segmented");
        QTest::addColumn<bool>("headings");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("at_bottom");
        for (const char *change : {"append", "drop", "prepend"}) {
            for (const bool at_bottom : {false, true}) {
                QTest::addRow("%s, %s", change, at_bottom ? "bottom" : "top") << false << false << QString::fromLatin1(change) << at_bottom;
                QTest::addRow("%s, %s, segmented", change, at_bottom ? "bottom" : "top") << true << false << QString::fromLatin1(change) << at_bottom;
            }
        }
        QTest::newRow("append, bottom, headings") << false << true << u"append"_s << true;
        QTest::newRow("append, top, segmented headings") << true << true << u"append"_s << false;
    }

    void a_step_keeps_the_strips_above_the_change()
    {
        QFETCH(bool, segmented);
        QFETCH(bool, headings);
        QFETCH(QString, change);
        QFETCH(bool, at_bottom);
        const Mode mode{segmented, headings, false};
        const std::unique_ptr<ScriptureDisplay> shown = shown_projection(mode);
        ScriptureDisplay &display = *shown;
        ScriptureBody *body = display.text_display();
        const QList<VerseRow> rows = display.verses();
        const QList<VerseRow> shorter = change == u"prepend" ? rows.mid(1) : rows.mid(0, rows.size() - 1);
        const QList<VerseRow> &before = change == u"drop" ? rows : shorter;
        const QList<VerseRow> &after = change == u"drop" ? shorter : rows;
        const auto show = [&](const QList<VerseRow> &passage) {
            display.set_scripture(u"诗篇"_s, 119, 1, int(passage.size()), passage, QString(), false, false);
        };
        show(before);
        // Whole pixels: the strips are exact there (see above).
        body->set_scroll_y(at_bottom ? std::floor(body->max_scroll()) : 0.0);
        body->repaint();
        const int visible = body->strips().cached_strips();
        QVERIFY(visible >= 4);

        show(after);
        // A shorter passage clamps the offset to its new end; back to a whole pixel.
        body->set_scroll_y(std::floor(body->scroll_y()));
        body->repaint();
        const int kept = body->strips().kept_strips();
        if (change == u"prepend")
            QCOMPARE(kept, 0);
        else if (!at_bottom)
            QVERIFY2(kept >= visible - 1, qPrintable(QString::number(kept)));
        const QImage stepped = display.grab().toImage();
        body->set_strip_cache_enabled(false);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').remove(u',');
        QCOMPARE(test::differing_pixels(stepped, display.grab().toImage(), u"step_"_s + name), 0);
    }

    // A step smaller than a device pixel changes no pixel: no repaint is asked for.
    void sub_pixel_steps_do_not_repaint()
    {
        const std::unique_ptr<ScriptureDisplay> display = shown_projection(Mode{});
        ScriptureBody *body = display->text_display();
        body->set_scroll_y(100.0);
        body->repaint();
        QVERIFY(body->strips().same_picture_at(100.3));
        QVERIFY(!body->strips().same_picture_at(100.6));
        QVERIFY(!body->strips().same_picture_at(101.0));
    }

    // Scrolling copies: after the view's strips exist, steps within them render nothing.
    void scrolling_copies_strips()
    {
        const std::unique_ptr<ScriptureDisplay> shown = shown_projection(Mode{});
        ScriptureDisplay &display = *shown;
        ScriptureBody *body = display.text_display();
        body->set_scroll_y(10.0);
        body->repaint();
        const int first = body->strips().rendered_strips();
        QVERIFY(first >= 4 && first <= 6);
        for (int step = 0; step < 60; ++step) {
            body->set_scroll_y(10.0 + step * 1.7);
            body->repaint();
        }
        // 100 pixels of motion bring at most one new strip into view.
        QVERIFY2(body->strips().rendered_strips() <= first + 1, qPrintable(QString::number(body->strips().rendered_strips())));
        QVERIFY(body->strips().cached_strips() <= first + 3);
        // A change of settings is a new picture: the strips are rebuilt.
        DisplaySettings bigger;
        bigger.insert(u"font_size"_s, 30);
        display.apply_settings(bigger);
        body->repaint();
        QVERIFY(body->strips().rendered_strips() >= 1);
        QVERIFY(body->strips().rendered_strips() <= 6);
    }

    // Over a picture the text is drawn every frame as before; a path that is no picture leaves
    // the plain colour and the strips.
    void picture_background_draws_directly()
    {
        const QString path = m_dir.filePath(u"bg.png"_s);
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(QColor(0x20, 0x40, 0x60));
        QVERIFY(picture.save(path));
        ScriptureDisplay display;
        display.set_stage_size(1280, 720);
        display.setFixedSize(1280, 720);
        apply(&display, Mode{});
        DisplaySettings with_picture;
        with_picture.insert(u"bg_image"_s, path);
        display.apply_settings(with_picture);
        QVERIFY(!display.text_display()->backdrop());
        QVERIFY(!display.text_display()->testAttribute(Qt::WA_OpaquePaintEvent));
        load(&display, Mode{});
        display.show();
        QVERIFY(QTest::qWaitForWindowExposed(&display));
        const QImage shown = display.grab().toImage();
        QCOMPARE(shown.pixelColor(5, 600), QColor(0x20, 0x40, 0x60));
        QCOMPARE(display.text_display()->strips().cached_strips(), 0);

        DisplaySettings missing;
        missing.insert(u"bg_image"_s, m_dir.filePath(u"missing.png"_s));
        display.apply_settings(missing);
        QCOMPARE(display.text_display()->backdrop(), std::optional<QColor>(QColor(0, 0, 0)));
    }
};

QTEST_MAIN(TestScriptureStrips)
#include "tst_scripture_strips.moc"

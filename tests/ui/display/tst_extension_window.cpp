// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The projection window: its layers and the snapshot cross-fade between them, the follow-only
// scripture layer mirroring the preview, the keys and wheel in both modes, and the promise the whole
// design rests on: the projection breaks lines exactly where the preview does.

#include "support/fixture_db.h"
#include "ui/fonts.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/sermon/player/slide_stage.h"

#include <QGraphicsOpacityEffect>
#include <QGraphicsView>
#include <QLabel>
#include <QPropertyAnimation>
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

// count identical rows of chapter 119, numbered 1 to count; 176 of them make a document far taller
// than the window.
QList<VerseRow> synthetic_rows(int count)
{
    QList<VerseRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(VerseRow{119, QString::number(i), u"你的话是我脚前的灯，是我路上的光。我曾起誓，我必遵守你公义的典章。"_qs, {}});
    return rows;
}

// Fails the test if the copy in the temporary directory cannot be written; a second copy goes to
// VERIDANE_DISPLAY_PNG_DIR when that variable is set, unchecked.
void save_png(const QImage &image, const QString &dir, const QString &name)
{
    QVERIFY(image.save(dir + u'/' + name));
    const QString extra = qEnvironmentVariable("VERIDANE_DISPLAY_PNG_DIR");
    if (!extra.isEmpty())
        image.save(extra + u'/' + name);
}

// Every line of a laid-out document as (block number, first character, length).
QList<QList<int>> line_layout(QTextDocument *document)
{
    QList<QList<int>> lines;
    // Blocks below the painted area are laid out lazily; the size needs them all.
    document->size();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        // Each line is recorded as {block number, first character, length}, so equal lists mean
        // both documents break at the same characters.
        for (int i = 0; i < layout->lineCount(); ++i)
            lines.append({block.blockNumber(), layout->lineAt(i).textStart(), layout->lineAt(i).textLength()});
    }
    return lines;
}

bool send_wheel(QWidget *target)
{
    // One downward notch of a standard wheel, 120 units of angle delta.
    QWheelEvent event(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    // The event's accepted flag after delivery: true when it was consumed rather than left to
    // propagate.
    return event.isAccepted();
}

// The index of a child in its parent's stacking order (higher is on top).
int stack_index(QWidget *widget)
{
    // Later siblings paint over earlier ones.
    return int(widget->parentWidget()->children().indexOf(widget));
}

} // namespace

// init builds a fresh 960 × 540 window for each test function and cleanup deletes it, so no mode,
// fade or scroll state carries over.
class TestExtensionWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db_path;
    ExtensionWindow *m_window = nullptr;

    void load_psalm()
    {
        // 176 rows make max_scroll exceed 1000, so distinct fractions give distinct positions.
        m_window->update_scripture(u"诗篇"_qs, 119, 1, 176, synthetic_rows(176));
        QVERIFY(m_window->scripture_display()->max_scroll() > 1000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Fonts are substituted before any widget exists, so every layout uses the same fonts.
        install_font_substitutions();
        QVERIFY(m_dir.isValid());
        // The fixture database behind scroll_mirroring and line_breaks_match_the_preview.
        m_db_path = test::make_standard_fixture(m_dir.path());
    }

    void init()
    {
        m_window = new ExtensionWindow;
        m_window->resize(960, 540);
        m_window->scripture_display()->set_stage_size(960, 540);
        m_window->show();
        // Waits for exposure so geometry and layout are real before anything is compared or
        // grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
    }

    void layers_and_flags()
    {
        QCOMPARE(m_window->windowTitle(), u"圣经投影"_qs);
        const Qt::WindowFlags flags = m_window->windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        // The window type must be exactly Tool once the other flags are masked off.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(m_window->display_mode(), u"scripture"_qs);
        QCOMPARE(m_window->fade_ms(), 400);

        SlideStage *stage = m_window->slide_stage();
        QVERIFY(!stage->isVisible());
        QVERIFY(!stage->wheel_pages());
        // In scripture mode the hidden stage lets mouse events through; channel_switch shows it
        // takes them in sermon mode.
        QVERIFY(stage->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!stage->graphicsEffect());
        QVERIFY(m_window->scripture_display()->follow_only());
        QVERIFY(!m_window->scripture_display()->home_shortcut()->isEnabled());
        QVERIFY(!m_window->scripture_display()->end_shortcut()->isEnabled());
        QVERIFY(!m_window->cover()->isVisible());
        QVERIFY(m_window->cover()->hasScaledContents());
        // The cover starts fully transparent, with a 400 ms InOutQuad animation matching the
        // default fade.
        QCOMPARE(m_window->cover_effect()->opacity(), 0.0);
        QCOMPARE(m_window->cover_animation()->duration(), 400);
        QCOMPARE(m_window->cover_animation()->easingCurve().type(), QEasingCurve::InOutQuad);
        // Stage at the bottom, scripture above it; all three share one cell.
        QVERIFY(stack_index(stage) < stack_index(m_window->scripture_display()));
        QCOMPARE(m_window->scripture_display()->geometry(), m_window->rect());
        QCOMPARE(stage->geometry(), m_window->rect());
        QCOMPARE(m_window->cover()->geometry(), m_window->rect());

        // Constructed with false, the window does not stay on top.
        ExtensionWindow plain(false);
        QVERIFY(!plain.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // Changing window flags hides a window; a visible projection must come back by itself.
    void apply_topmost_keeps_a_visible_window_visible()
    {
        // Dropping stays-on-top keeps the frameless flag and re-shows a window that was visible.
        m_window->apply_topmost(false);
        QVERIFY(!m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(m_window->isVisible());
        m_window->hide();
        // A hidden window stays hidden after the flags change.
        m_window->apply_topmost(true);
        QVERIFY(m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!m_window->isVisible());
    }

    void channel_fade_is_converted_and_clamped_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("duration");
        // Numbers and numeric text convert: "600" gives 600, 250.9 truncates to 250, -30 clamps to
        // 0 and 5000 to 2000.
        QTest::newRow("250") << QVariant(250) << 250 << 250;
        // A zero fade still gives the animation 1 ms, not 0.
        QTest::newRow("zero keeps a 1 ms animation") << QVariant(0) << 0 << 1;
        QTest::newRow("negative") << QVariant(-30) << 0 << 1;
        QTest::newRow("too long") << QVariant(5000) << 2000 << 2000;
        QTest::newRow("text") << QVariant(u"600"_qs) << 600 << 600;
        QTest::newRow("float") << QVariant(250.9) << 250 << 250;
        // Unconvertible or absent values fall back to the 400 ms default.
        QTest::newRow("not a number") << QVariant(u"slow"_qs) << 400 << 400;
        QTest::newRow("absent") << QVariant() << 400 << 400;
    }

    void channel_fade_is_converted_and_clamped()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        QFETCH(int, duration);
        // 1234 first, so every row starts from a non-default value and the fallback rows prove a
        // reset to 400, not a kept value.
        m_window->set_channel_fade_ms(1234);
        QCOMPARE(m_window->set_channel_fade_ms(value), expected);
        QCOMPARE(m_window->fade_ms(), expected);
        QCOMPARE(m_window->cover_animation()->duration(), duration);
    }

    void apply_settings_sets_the_fade()
    {
        m_window->apply_settings({{u"channel_fade_ms"_qs, 900}});
        QCOMPARE(m_window->fade_ms(), 900);
        // An empty update changes nothing; a record without the key means the default.
        m_window->apply_settings({});
        QCOMPARE(m_window->fade_ms(), 900);
        // A record without channel_fade_ms resets the fade to 400 while other keys still apply.
        m_window->apply_settings({{u"font_size"_qs, 30}});
        QCOMPARE(m_window->fade_ms(), 400);
        QCOMPARE(m_window->scripture_display()->look().font_size, 30);
    }

    void channel_switch_data()
    {
        QTest::addColumn<QStringList>("steps"); // "mode:fade_ms:animate", applied in order
        QTest::addColumn<bool>("cover_during");
        QTest::addColumn<QString>("final_mode");
        QTest::newRow("animated to sermon") << QStringList{u"sermon:200:1"_qs} << true << u"sermon"_qs;
        QTest::newRow("fade 0 snaps") << QStringList{u"sermon:0:1"_qs} << false << u"sermon"_qs;
        // 39 ms snaps and 40 ms animates, so 40 is the lowest fade that shows a cover.
        QTest::newRow("fade 39 snaps") << QStringList{u"sermon:39:1"_qs} << false << u"sermon"_qs;
        QTest::newRow("fade 40 animates") << QStringList{u"sermon:40:1"_qs} << true << u"sermon"_qs;
        QTest::newRow("animate off snaps") << QStringList{u"sermon:400:0"_qs} << false << u"sermon"_qs;
        QTest::newRow("same mode snaps") << QStringList{u"scripture:400:1"_qs} << false << u"scripture"_qs;
        QTest::newRow("unknown mode ignored") << QStringList{u"slides:400:1"_qs} << false << u"scripture"_qs;
        // A second switch while the first fade runs snaps and ends with no cover.
        QTest::newRow("switch during a fade snaps")
            << QStringList{u"sermon:2000:1"_qs, u"scripture:2000:1"_qs} << false << u"scripture"_qs;
        QTest::newRow("animated back to scripture")
            << QStringList{u"sermon:0:1"_qs, u"scripture:200:1"_qs} << true << u"scripture"_qs;
    }

    // The new layer is in place at once under a picture of the old one, which fades away; a snap
    // shows no cover at all. Either way the layers end in the same state.
    void channel_switch()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, cover_during);
        QFETCH(QString, final_mode);
        load_psalm();
        // The preview's place is set first, so a return to scripture can be checked against 0.5.
        m_window->force_sync_scroll(0.5);
        for (const QString &step : steps) {
            const QStringList parts = step.split(u':');
            // Each step sets the fade, then switches: mode, milliseconds and an animate flag "1"
            // or "0".
            m_window->set_channel_fade_ms(parts.at(1).toInt());
            m_window->set_display_mode(parts.at(0), parts.at(2) == u"1");
        }
        ScriptureDisplay *display = m_window->scripture_display();
        SlideStage *stage = m_window->slide_stage();
        QCOMPARE(m_window->display_mode(), final_mode);
        QCOMPARE(m_window->animating(), cover_during);
        QCOMPARE(m_window->cover()->isVisible(), cover_during);
        if (cover_during) {
            QVERIFY(!m_window->cover()->pixmap().isNull());
            // During a fade the snapshot lies above both layers and the stage carries no opacity
            // effect, so only the cover fades.
            QVERIFY(stack_index(m_window->cover()) > stack_index(display));
            QVERIFY(stack_index(m_window->cover()) > stack_index(stage));
            QVERIFY(!stage->graphicsEffect());
        }
        const bool sermon = final_mode == u"sermon";
        QCOMPARE(display->isVisible(), !sermon);
        if (sermon) {
            QVERIFY(stage->isVisible());
            QVERIFY(!stage->testAttribute(Qt::WA_TransparentForMouseEvents));
        }

        // The longest fade in the rows is 2000 ms, well inside 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->animating(), 5000);
        QVERIFY(!m_window->cover()->isVisible());
        QVERIFY(m_window->cover()->pixmap().isNull());
        QCOMPARE(stage->isVisible(), sermon);
        QCOMPARE(stage->testAttribute(Qt::WA_TransparentForMouseEvents), !sermon);
        QCOMPARE(display->isVisible(), !sermon);
        if (!sermon) {
            // Back on scripture, the scripture layer is again above the stage.
            QVERIFY(stack_index(display) > stack_index(stage));
            // Back on scripture the projection is where the preview last was.
            QVERIFY(std::abs(display->scroll_fraction() - 0.5) < 1e-6);
        }
    }

    void scroll_mirroring()
    {
        load_psalm();
        ScriptureDisplay *display = m_window->scripture_display();
        // A fraction of 1.7 is clamped to 1.0, the bottom of the text.
        m_window->force_sync_scroll(1.7);
        QCOMPARE(m_window->main_scroll_fraction(), 1.0);
        QCOMPARE(display->scroll_position(), display->max_scroll());
        // NaN is ignored, so the previous 1.0 remains.
        m_window->force_sync_scroll(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(m_window->main_scroll_fraction(), 1.0);
        // Negative fractions clamp to the top.
        m_window->set_scroll_fraction(-2.0);
        QCOMPARE(display->scroll_position(), 0.0);

        ScriptureDisplay preview;
        preview.set_stage_size(960, 540);
        preview.resize(960, 540);
        preview.set_scripture(u"诗篇"_qs, 119, 1, 176, synthetic_rows(176));
        preview.set_scroll_fraction(0.3);
        // Takes the preview's fraction, 0.3, not a pixel position.
        m_window->sync_from_main(&preview);
        QVERIFY(std::abs(display->scroll_fraction() - 0.3) < 1e-9);

        // The projection never scrolls on its own.
        m_window->set_scroll_speed(7);
        // A speed request is ignored: speed stays 0 and the auto-scroll timer never starts, though
        // an explicit position is still applied.
        QCOMPARE(display->scroll_speed(), 0);
        QVERIFY(!display->auto_scroll_timer()->isActive());
        m_window->set_scroll_position(123.0);
        QCOMPARE(display->scroll_position(), 123.0);

        // A new passage lands on the preview's place; a refresh that keeps its place does not jump.
        BibleDatabase db(m_db_path);
        const ScriptureSelection psalm = ScriptureSelection::single_chapter(u"诗篇"_qs, 119, 1, 176);
        // With the default argument a new passage lands on the last mirrored fraction, 0.3.
        m_window->update_from_selection(psalm, db.get_selection_verses(psalm));
        QVERIFY(std::abs(display->scroll_fraction() - 0.3) < 1e-6);
        display->force_scroll_to(50.0);
        // With false the refresh keeps the current position, 50.
        m_window->update_from_selection(psalm, db.get_selection_verses(psalm), false);
        QCOMPARE(display->scroll_position(), 50.0);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("signal"); // empty: none
        QTest::newRow("escape in scripture closes") << u"scripture"_qs << int(Qt::Key_Escape) << u"close"_qs;
        QTest::newRow("escape in sermon stops") << u"sermon"_qs << int(Qt::Key_Escape) << u"stop"_qs;
        for (const int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Space, Qt::Key_PageDown})
            QTest::addRow("sermon next %x", key) << u"sermon"_qs << key << u"next"_qs;
        for (const int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Backspace})
            QTest::addRow("sermon prev %x", key) << u"sermon"_qs << key << u"prev"_qs;
        QTest::newRow("right in scripture") << u"scripture"_qs << int(Qt::Key_Right) << QString();
        QTest::newRow("page down in scripture") << u"scripture"_qs << int(Qt::Key_PageDown) << QString();
        QTest::newRow("letter in sermon") << u"sermon"_qs << int(Qt::Key_A) << QString();
    }

    void keys()
    {
        QFETCH(QString, mode);
        QFETCH(int, key);
        QFETCH(QString, signal);
        // No animation, so the mode changes at once before the key arrives.
        m_window->set_display_mode(mode, false);
        QSignalSpy close(m_window, &ExtensionWindow::close_requested);
        QSignalSpy next(m_window, &ExtensionWindow::sermon_next_requested);
        QSignalSpy prev(m_window, &ExtensionWindow::sermon_prev_requested);
        QSignalSpy stop(m_window, &ExtensionWindow::sermon_stop_requested);
        QTest::keyClick(m_window, Qt::Key(key));
        // Exactly the expected signal fires once and every other stays at zero.
        QCOMPARE(close.count(), signal == u"close" ? 1 : 0);
        QCOMPARE(next.count(), signal == u"next" ? 1 : 0);
        QCOMPARE(prev.count(), signal == u"prev" ? 1 : 0);
        QCOMPARE(stop.count(), signal == u"stop" ? 1 : 0);
        // Escape only asks; the main window decides whether the window goes.
        QVERIFY(m_window->isVisible());
    }

    void wheel_is_consumed_in_both_modes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("scripture") << u"scripture"_qs;
        QTest::newRow("sermon") << u"sermon"_qs;
    }

    void wheel_is_consumed_in_both_modes()
    {
        QFETCH(QString, mode);
        load_psalm();
        m_window->set_display_mode(mode, false);
        // A known position, so any scroll caused by the wheel would show.
        m_window->scripture_display()->force_scroll_to(200.0);
        QSignalSpy next(m_window, &ExtensionWindow::sermon_next_requested);
        QSignalSpy prev(m_window, &ExtensionWindow::sermon_prev_requested);
        // The wheel is sent to the window, the scripture text and the stage, and each must consume
        // it without scrolling or paging.
        QVERIFY(send_wheel(m_window));
        QVERIFY(send_wheel(m_window->scripture_display()->text_display()));
        QVERIFY(send_wheel(m_window->slide_stage()));
        QCOMPARE(m_window->scripture_display()->scroll_position(), 200.0);
        QCOMPARE(next.count() + prev.count(), 0);
    }

    // Wheel paging reported by the stage pages the sermon, and only the sermon.
    void stage_page_steps()
    {
        QSignalSpy next(m_window, &ExtensionWindow::sermon_next_requested);
        QSignalSpy prev(m_window, &ExtensionWindow::sermon_prev_requested);
        // In scripture mode page steps from the stage are ignored.
        Q_EMIT m_window->slide_stage()->page_step_requested(1);
        QCOMPARE(next.count() + prev.count(), 0);
        m_window->set_display_mode(u"sermon"_qs, false);
        Q_EMIT m_window->slide_stage()->page_step_requested(1);
        Q_EMIT m_window->slide_stage()->page_step_requested(-1);
        Q_EMIT m_window->slide_stage()->page_step_requested(1);
        // Sign selects the signal: +1 asks for the next page and -1 for the previous one.
        QCOMPARE(next.count(), 2);
        QCOMPARE(prev.count(), 1);
    }

    void window_events()
    {
        SlideStage *stage = m_window->slide_stage();
        m_window->resize(800, 450);
        QTRY_COMPARE(m_window->size(), QSize(800, 450));
        // Resizing in scripture mode does not fit the stage.
        QCOMPARE(stage->fit_count(), 0);
        m_window->set_display_mode(u"sermon"_qs, false);
        const int before = stage->fit_count();
        m_window->resize(1000, 500);
        // In sermon mode a resize refits the stage; QTRY waits for the asynchronous resize event.
        QTRY_VERIFY(stage->fit_count() > before);

        QSignalSpy close(m_window, &ExtensionWindow::close_requested);
        // Unlike Escape, close() emits close_requested and also hides the window.
        QVERIFY(m_window->close());
        QCOMPARE(close.count(), 1);
        QVERIFY(!m_window->isVisible());
    }

    void line_breaks_match_the_preview_data()
    {
        QTest::addColumn<bool>("segmented");
        QTest::addColumn<bool>("headings");
        QTest::newRow("continuous") << false << false;
        QTest::newRow("continuous with headings") << false << true;
        QTest::newRow("segmented with headings") << true << true;
    }

    // 约翰福音 3 on a 1920 × 1080 stage: the preview (in a 900 × 490 frame) and the projection must
    // break every line at the same character. Both pictures are saved for the eye.
    void line_breaks_match_the_preview()
    {
        QFETCH(bool, segmented);
        QFETCH(bool, headings);
        BibleDatabase db(m_db_path);
        const ScriptureSelection selection = ScriptureSelection::single_chapter(u"约翰福音"_qs, 3, 1, 36);
        const QList<VerseRow> rows = db.get_selection_verses(selection);
        DisplaySettings settings = default_display_settings();
        settings.insert(u"footer_text"_qs, u"主日崇拜 · 2026年3月1日"_qs);
        // Segmentation and headings vary by row; everything else is the default settings plus a
        // footer.
        settings.insert(u"verse_segmentation"_qs, segmented);
        settings.insert(u"show_scripture_titles"_qs, headings);

        PreviewHost host;
        host.resize(900, 490);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The preview renders a 1920 × 1080 stage inside its 900 × 490 frame.
        host.set_stage_size(1920, 1080);
        host.display()->apply_settings(settings);
        host.set_content_background(host.display()->bg_color());
        host.display()->set_from_selection(selection, rows);
        host.set_empty(false);

        m_window->resize(1920, 1080);
        // The new size must reach the display before the stage size is set.
        QTRY_COMPARE(m_window->scripture_display()->size(), QSize(1920, 1080));
        m_window->scripture_display()->set_stage_size(1920, 1080);
        m_window->apply_settings(settings);
        m_window->update_from_selection(selection, rows);

        QTextDocument *preview_doc = host.display()->text_display()->document();
        QTextDocument *projection_doc = m_window->scripture_display()->text_display()->document();
        // Both documents are laid out at the same width, 1800, despite the preview's smaller
        // frame.
        QCOMPARE(preview_doc->textWidth(), 1800.0);
        QCOMPARE(projection_doc->textWidth(), 1800.0);
        // Identical raw text first, so the line comparison below compares breaks in the same
        // characters.
        QCOMPARE(projection_doc->toRawText(), preview_doc->toRawText());
        const QList<QList<int>> preview_lines = line_layout(preview_doc);
        // More than ten lines keeps the comparison from being trivial.
        QVERIFY(preview_lines.size() > 10);
        QCOMPARE(line_layout(projection_doc), preview_lines);
        QCOMPARE(host.display()->title_point_size(), m_window->scripture_display()->title_point_size());

        host.display()->set_scroll_fraction(0.4);
        m_window->sync_from_main(host.display());
        // With identical layout the mirrored 0.4 fraction gives the same pixel position on both.
        QVERIFY(std::abs(m_window->scripture_display()->scroll_position() - host.display()->scroll_position()) < 1e-6);

        // Pictures are saved only for the continuous layout with headings, scrolled to the top.
        if (!segmented && headings) {
            host.display()->set_scroll_position(0.0);
            m_window->sync_from_main(host.display());
            const QImage preview = host.grab().toImage();
            const QImage projection = m_window->grab().toImage();
            QCOMPARE(projection.size(), QSize(1920, 1080));
            save_png(preview, m_dir.path(), u"display_preview.png"_qs);
            save_png(projection, m_dir.path(), u"display_projection.png"_qs);
        }
    }
};

QTEST_MAIN(TestExtensionWindow)
#include "tst_extension_window.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the congregation sees while the operator works during a sermon, through the real main
// window, editor and projection on a second offscreen screen: edits made while presenting reach
// the projection (and the editor's preview shows the same picture), the keys act on what is on
// air, stepping back leaves nothing behind, and the black screen hides every change.
#include "support/manual_clock.h"
#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/main_window/presenting_fixture.h"
#include "ui/sermon/editor/background_panel.h"
#include "ui/sermon/editor/panel_color_button.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/editor/slide_list_view.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/editor/transition_panel.h"
#include "ui/sermon/player/page_transition.h"
#include "ui/sermon/player/presentation_controller.h"
#include "ui/sermon/player/session_bar.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/sermon_editor/sermon_editor_fixture.h"
#include "ui/sermon_editor/slide_list_drops.h"
#include "ui/sermon_player/sermon_fixture.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <QTest>

using namespace veridane;
using namespace veridane::test;

namespace {

constexpr int LONG = 10000;

const QColor BG1(0x20, 0x30, 0x60);
const QColor BG2(0x60, 0x20, 0x20);
const QColor BG3(0x20, 0x60, 0x30);
const QColor YELLOW(0xE0, 0xC0, 0x40);
const QColor CYAN(0x40, 0xC0, 0xE0);

// Inside box A of the first slide, and a point of every slide's background outside all boxes.
const QPointF IN_A(500, 500);
const QPointF OPEN(1500, 150);

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor &c)
{
    return c.name();
}

// Slide 1: box A; slide 2 (entered with a 600 ms fade): box B; slide 3: empty.
SermonDocument three_slides()
{
    return deck({colour_slide(QStringLiteral("s1"), BG1.name(),
                              {shape_element(QStringLiteral("A"), QStringLiteral("rect"), QRectF(200, 300, 600, 400),
                                             YELLOW.name())}),
                 colour_slide(QStringLiteral("s2"), BG2.name(),
                              {shape_element(QStringLiteral("B"), QStringLiteral("rect"), QRectF(1000, 300, 600, 400),
                                             CYAN.name())},
                              {}, QStringLiteral("fade"), 600),
                 colour_slide(QStringLiteral("s3"), BG3.name())});
}

} // namespace

class TestSermonOnAir : public QObject
{
    Q_OBJECT

    // Made before the window and gone after it: every delay and animation of the presentation
    // waits for the test to move time.
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<PresentingFixture> m_fixture;
    MainWindow *m_window = nullptr;
    SermonEditorWindow *m_editor = nullptr;

    PresentationController *controller() const { return m_window->sermon_controller; }
    SlideStage *projection_stage() const { return m_window->extension_window->slide_stage(); }

    // Lets delayed work of the presentation run: transitions, rebuilds, mirrors, prefetches.
    void settle(int ms = 1500) { m_clock->advance(ms); }

    void open_deck(const SermonDocument &document) { QVERIFY(m_fixture->open_deck(document)); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { m_fixture->press(key, modifiers); }

    void present()
    {
        press(Qt::Key_F5);
        QVERIFY(controller()->active);
        settle();
    }

    void open_editing_canvas()
    {
        QTest::mouseClick(m_editor->edit_btn(), Qt::LeftButton);
        QVERIFY(m_editor->is_editing_canvas_open());
    }

    QImage projection() const
    {
        // What the window system holds of the window, as last painted: not a fresh render.
        QCoreApplication::processEvents();
        ExtensionWindow *window = m_window->extension_window;
        return window->screen()->grabWindow(window->winId()).toImage();
    }
    QColor projected(QPointF scene) const { return projection().pixelColor(scene.toPoint()); }
    QColor previewed(QPointF scene) const
    {
        SlideStage *preview = m_editor->preview_stage();
        QCoreApplication::processEvents();
        const QPoint at = preview->viewport()->mapTo(m_window, preview->mapFromScene(scene));
        const QImage picture = m_window->screen()->grabWindow(m_window->winId()).toImage();
        return picture.pixelColor(at);
    }

    // The projection shows this colour at the point, and the editor's preview shows the same.
    void expect_on_air(QPointF scene, const QColor &expected, const char *what)
    {
        const QColor seen = projected(scene);
        QVERIFY2(near(seen, expected), qPrintable(QStringLiteral("%1: projection shows %2, expected %3")
                                                      .arg(QLatin1String(what), describe(seen), describe(expected))));
        if (m_editor->preview_stage()->isVisible()) {
            const QColor preview = previewed(scene);
            QVERIFY2(near(preview, expected, 24), qPrintable(QStringLiteral("%1: preview shows %2, expected %3")
                                                                 .arg(QLatin1String(what), describe(preview), describe(expected))));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        quiet_offscreen_platform_warnings();
        QCOMPARE(int(QGuiApplication::screens().size()), 2);
    }
    void init()
    {
        m_clock = std::make_unique<ManualClock>();
        m_fixture = std::make_unique<PresentingFixture>();
        m_window = m_fixture->window;
        m_editor = m_fixture->editor;
        open_deck(three_slides());
    }
    void cleanup()
    {
        m_editor = nullptr;
        m_window = nullptr;
        m_fixture.reset();
        m_clock.reset();
    }

    // "＋" while presenting shows the new, empty slide (the first slide's background, no box),
    // not the deck's old last slide.
    void adding_a_slide_shows_it()
    {
        present();
        open_editing_canvas();
        QTest::mouseClick(m_editor->slide_list()->add_button(), Qt::LeftButton);
        settle();
        QCOMPARE(m_editor->doc.slides.size(), 4);
        expect_on_air(OPEN, BG1, "background of the new slide");
        expect_on_air(IN_A, BG1, "no box on the new slide");
    }

    // "复制" shows the copy; at no moment does the audience see the slide after the original.
    void duplicating_shows_the_copy()
    {
        present();
        open_editing_canvas();
        QTest::mouseClick(m_editor->slide_list()->duplicate_button(), Qt::LeftButton);
        for (int ms = 0; ms <= 1000; ms += 50) {
            QVERIFY2(!near(projected(OPEN), BG2), qPrintable(QStringLiteral("%1 ms: the second slide shows").arg(ms)));
            settle(50);
        }
        QCOMPARE(m_editor->slide_index(), 1);
        expect_on_air(OPEN, BG1, "the copy's background");
        expect_on_air(IN_A, YELLOW, "the copy's box");
    }

    // Deleting the slide on air shows the one that takes its place.
    void deleting_the_slide_on_air()
    {
        present();
        press(Qt::Key_Space);
        settle();
        expect_on_air(OPEN, BG2, "second slide");
        open_editing_canvas();
        QTest::mouseClick(m_editor->slide_list()->delete_button(), Qt::LeftButton);
        settle();
        expect_on_air(OPEN, BG3, "the third slide in its place");
        QCOMPARE(controller()->index, 1);
    }

    // Moving the slide on air to the end: the page before it is now the old third slide.
    void reordering_the_deck()
    {
        present();
        open_editing_canvas();
        SlideListWidget *list = m_editor->slide_list();
        const QRect last = list->list_view()->visualRect(list->list_view()->model()->index(2, 0));
        drop_rows(*list, {0}, QPoint(last.center().x(), last.bottom() - 2));
        QTRY_COMPARE_WITH_TIMEOUT(list->slide_ids(), (QStringList{QStringLiteral("s2"), QStringLiteral("s3"), QStringLiteral("s1")}), LONG);
        settle();
        expect_on_air(IN_A, YELLOW, "still the first slide");
        m_editor->canvas()->setFocus();
        press(Qt::Key_Left);
        settle();
        expect_on_air(OPEN, BG3, "the slide now before it");
    }

    // A transition picked in the panel is the one the next page turn plays (a push: the old slide
    // still on the left half, the new one on the right half in the middle of it).
    void a_transition_chosen_while_presenting()
    {
        present();
        press(Qt::Key_Space);
        settle();
        open_editing_canvas();
        m_editor->side_tabs()->setCurrentWidget(m_editor->transition_panel());
        QPushButton *push = m_editor->transition_panel()->kind_buttons().at(3);
        QTest::mouseClick(push, Qt::LeftButton);
        QCOMPARE(m_editor->doc.slides[1].transition.kind, QStringLiteral("push"));
        m_editor->canvas()->setFocus();
        press(Qt::Key_Left);
        settle();
        expect_on_air(OPEN, BG1, "back on the first slide");
        press(Qt::Key_Right);
        PageTransition *transition = projection_stage()->page_transition();
        QVERIFY(transition->running());
        transition->animation()->setCurrentTime(transition->animation()->duration() / 2);
        QVERIFY(near(projected(QPointF(20, 150)), BG1));
        QVERIFY(near(projected(QPointF(1900, 150)), BG2));
        settle();
    }

    // A value typed into a spin box of the property panel reaches the projection, whether the
    // operator confirms it with Enter (the box keeps the focus) or clicks elsewhere.
    void spin_box_values_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("x, Enter") << "x" << "1100" << true << QPointF(1500, 500) << YELLOW;
        QTest::newRow("x, focus leaves") << "x" << "1100" << false << QPointF(1500, 500) << YELLOW;
        QTest::newRow("width, Enter") << "w" << "1200" << true << QPointF(1300, 500) << YELLOW;
        QTest::newRow("opacity, Enter") << "opacity" << "0" << true << IN_A << BG1;
    }
    void spin_box_values()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, enter);
        QFETCH(QPointF, point);
        QFETCH(QColor, colour);
        present();
        open_editing_canvas();
        m_editor->canvas()->select_ids({QStringLiteral("A")});
        const PropertyPanel::Controls &c = m_editor->property_panel()->controls();
        QSpinBox *spin = field == u"x" ? c.x : field == u"w" ? c.w : c.opacity;
        m_editor->side_tabs()->setCurrentWidget(m_editor->property_panel());
        spin->setFocus();
        QTRY_VERIFY(spin->hasFocus());
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(spin, value);
        if (enter)
            press(Qt::Key_Return);
        else
            m_editor->slide_list()->list_view()->setFocus();
        settle();
        expect_on_air(point, colour, "the typed value");
    }

    // A new background colour reaches the projection.
    void background_colour()
    {
        present();
        open_editing_canvas();
        m_editor->side_tabs()->setCurrentWidget(m_editor->background_panel());
        m_editor->background_panel()->set_color_picker(
            [](const QColor &, const QString &, QWidget *) { return std::optional<QColor>(QColor(0x40, 0xA0, 0x40)); });
        QTest::mouseClick(m_editor->background_panel()->color_button(), Qt::LeftButton);
        settle();
        expect_on_air(OPEN, QColor(0x40, 0xA0, 0x40), "the new background");
    }

    // Scripture on air during the sermon, the editor opened again from "讲篇": the arrow keys and
    // Space work the passage the audience sees.
    void keys_with_scripture_on_air_and_the_editor_open()
    {
        m_window->_load_selection(ScriptureSelection::single_chapter(QStringLiteral("约翰福音"), 3, 16, 16));
        present();
        QTest::mouseClick(m_window->session_bar->scripture_button(), Qt::LeftButton);
        settle();
        QVERIFY(!m_editor->isVisible());
        QTest::mouseClick(m_window->sermon_button, Qt::LeftButton);
        QVERIFY(m_editor->isVisible());
        const QImage before = projection();
        press(Qt::Key_Right);
        settle(300);
        QCOMPARE(m_window->current_selection->label(), QStringLiteral("约翰福音 3:16-17"));
        QVERIFY(projection() != before);
        press(Qt::Key_Left);
        QCOMPARE(m_window->current_selection->label(), QStringLiteral("约翰福音 3:16"));
        const int speed = m_window->toolbar->current_speed();
        press(Qt::Key_Space);
        QVERIFY(m_window->toolbar->current_speed() != speed);
        QCOMPARE(controller()->index, 0);
        QCOMPARE(controller()->anim_cursor, 0);
    }

    // With a thumbnail of the slide list focused, F5 and then Space, Right and Down step the
    // presentation one step at a time.
    void keys_after_f5_from_the_slide_list()
    {
        SermonDocument doc = three_slides();
        doc.slides[0].elements.append(shape_element(QStringLiteral("C"), QStringLiteral("rect"),
                                                    QRectF(1000, 300, 600, 400), CYAN.name()));
        doc.slides[0].animations = {anim(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("fade"), 0),
                                    anim(QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("fade"), 1)};
        open_deck(doc);
        SlideListView *list = m_editor->slide_list()->list_view();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        QVERIFY(list->hasFocus());
        present();
        expect_on_air(IN_A, BG1, "A waits");
        press(Qt::Key_Space);
        settle();
        QCOMPARE(controller()->anim_cursor, 1);
        expect_on_air(IN_A, YELLOW, "A entered");
        expect_on_air(QPointF(1300, 500), BG1, "C waits");
        press(Qt::Key_Right);
        settle();
        QCOMPARE(controller()->anim_cursor, 2);
        expect_on_air(QPointF(1300, 500), CYAN, "C entered");
        press(Qt::Key_Down);
        settle();
        QCOMPARE(controller()->index, 1);
        expect_on_air(OPEN, BG2, "second slide");
    }

    // Back over an "after previous" wipe: the element is hidden again on the projection, as in
    // the preview; the next step draws it once.
    void stepping_back_over_an_automatic_wipe()
    {
        SermonDocument doc = three_slides();
        doc.slides[0].elements.append(shape_element(QStringLiteral("C"), QStringLiteral("rect"),
                                                    QRectF(1000, 300, 600, 400), CYAN.name()));
        doc.slides[0].animations = {
            anim(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("fade"), 0, QStringLiteral("on_click"), 300),
            anim(QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("wipe-right"), 1,
                 QStringLiteral("after_previous"), 400)};
        open_deck(doc);
        present();
        press(Qt::Key_Space);
        settle(2500);
        QCOMPARE(controller()->anim_cursor, 2);
        expect_on_air(QPointF(1300, 500), CYAN, "C wiped in");
        press(Qt::Key_Left);
        settle();
        QCOMPARE(controller()->anim_cursor, 1);
        expect_on_air(QPointF(1300, 500), BG1, "C hidden again");
        expect_on_air(IN_A, YELLOW, "A stays");
        QSignalSpy finished(projection_stage(), &SlideStage::anim_finished);
        press(Qt::Key_Space);
        settle(2500);
        QCOMPARE(controller()->anim_cursor, 2);
        QCOMPARE(finished.size(), 1);
        expect_on_air(QPointF(1300, 500), CYAN, "C wiped in again");
    }

    // While black: paging keys and buttons change nothing the audience would come back to;
    // the session bar says the audience sees black; Shift+B is B.
    void black_screen_hides_no_change()
    {
        SermonDocument doc = three_slides();
        doc.slides[0].animations = {anim(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("fade"), 0)};
        open_deck(doc);
        present();
        press(Qt::Key_B);
        settle();
        expect_on_air(OPEN, Qt::black, "black");
        QCOMPARE(m_window->session_bar->status_label()->text(), QStringLiteral("观众：黑屏（讲篇 1/3 · 按 B 恢复）"));
        for (int key : {Qt::Key_Space, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left})
            press(key);
        QTest::mouseClick(m_window->session_bar->next_button(), Qt::LeftButton);
        settle();
        QCOMPARE(controller()->index, 0);
        QCOMPARE(controller()->anim_cursor, 0);
        expect_on_air(OPEN, Qt::black, "still black");
        press(Qt::Key_B, Qt::ShiftModifier);
        settle();
        expect_on_air(OPEN, BG1, "the same slide");
        expect_on_air(IN_A, BG1, "A still waiting");
        press(Qt::Key_B, Qt::ShiftModifier);
        settle();
        expect_on_air(OPEN, Qt::black, "black again");
    }

    // The status bar speaks of the present: the end of the last presentation does not stay up
    // through the next one.
    void status_text_belongs_to_the_present()
    {
        present();
        press(Qt::Key_Escape);
        QVERIFY(!controller()->active);
        QCOMPARE(m_window->status_text(), QStringLiteral("讲篇放映已结束"));
        present();
        QCOMPARE(m_window->status_text(), QStringLiteral("讲篇放映中 1/3"));
    }

    // What the audience and the operator see: a copy added while presenting, the black screen
    // with the session bar saying so, the editor opened while scripture is on air.
    void pictures()
    {
        present();
        open_editing_canvas();
        QTest::mouseClick(m_editor->slide_list()->duplicate_button(), Qt::LeftButton);
        settle();
        save_snapshot(projection(), QStringLiteral("on_air_projection_after_duplicate"));
        save_snapshot(m_window, QStringLiteral("on_air_editor_after_duplicate"));
        press(Qt::Key_B);
        settle();
        save_snapshot(m_window, QStringLiteral("on_air_main_window_black"));
        press(Qt::Key_B);
        QTest::mouseClick(m_window->session_bar->scripture_button(), Qt::LeftButton);
        settle();
        QTest::mouseClick(m_window->sermon_button, Qt::LeftButton);
        settle(100);
        save_snapshot(m_window, QStringLiteral("on_air_editor_while_scripture"));
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    use_offscreen_screens(2, folder.path());
    QApplication app(argc, argv);
    TestSermonOnAir test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sermon_on_air.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting from the sermon editor on a second offscreen screen: F5, entrance batches mirrored
// in the preview stage, "编辑" beside the preview with a live text fix that reaches the projection
// only when the box is left, scripture in between and back to the same step, stopping with Esc.
#include "core/app_config.h"
#include "core/sermon/sermon_constructors.h"
#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/main_window/presenting_fixture.h"
#include "ui/sermon/editor/anim_panel.h"
#include "ui/sermon/editor/slide_list_view.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/player/presentation_controller.h"
#include "ui/sermon/player/session_bar.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/sermon/session/on_air_keys.h"
#include "ui/sermon/session/sermon_session.h"
#include "ui/sermon_editor/sermon_editor_fixture.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <QTest>

using namespace veridane;
using namespace veridane::test;

namespace {

// Timeout in milliseconds (10 s) for the QTRY_*_WITH_TIMEOUT waits, where the projection, the
// preview stage and the editor catch up with the controller after animations.
constexpr int LONG = 10000;

// The exact caption the editor must show while presenting with the preview stage, before "编辑" is
// pressed; start_shows_the_preview_and_locks_editing compares it verbatim.
const QString PREVIEW_CAPTION = QStringLiteral("放映预览 · 与观众同画（空格步进；点「编辑」可改对齐/格式）");

// Takes the element by value, so only the returned copy carries the id and geometry; for example
// box A placed at (160, 500) with size 500×300 spans to x 660 and y 800, clear of B, which starts
// at x 900.
Element placed(Element element, double x, double y, double w, double h, const QString &id)
{
    element.id = id;
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = h;
    return element;
}

// Slide 1: a title and two boxes that enter together on the first click; slide 2: a text with a
// typo; slide 3: plain.
SermonDocument service_deck()
{
    // The slides new_document starts with are cleared, so the deck holds exactly the three slides
    // set below and the indices 0, 1 and 2 the tests use match s1, s2 and s3.
    SermonDocument doc = new_document(QStringLiteral("主日讲章"));
    doc.slides.clear();
    Slide first = new_slide(QStringLiteral("#1B2A4A"));
    // Fixed slide ids let the tests compare current_slide_id() of each stage against "s1", "s2"
    // and "s3".
    first.id = QStringLiteral("s1");
    // The element ids "title", "A" and "B" are what element_item() and select_ids() look up later.
    first.elements = {placed(new_text_element(QStringLiteral("登山宝训")), 160, 120, 1200, 120, QStringLiteral("title")),
                      placed(new_shape_element(QStringLiteral("rect"), 1920, 1080, QStringLiteral("#E8C57A"), 1.0), 160, 500,
                             500, 300, QStringLiteral("A")),
                      placed(new_shape_element(QStringLiteral("ellipse"), 1920, 1080, QStringLiteral("#4FC3F7"), 1.0), 900,
                             500, 500, 300, QStringLiteral("B"))};
    // A starts on a click and B runs with the previous step, so one Space plays both as a single
    // batch; that is why anim_cursor jumps straight from 0 to 2.
    AnimStep a = new_anim_step(QStringLiteral("A"), QStringLiteral("fade"), 0, QStringLiteral("on_click"));
    AnimStep b = new_anim_step(QStringLiteral("B"), QStringLiteral("fly-up"), 1, QStringLiteral("with_previous"));
    first.animations = {a, b};
    Slide second = new_slide(QStringLiteral("#2B2D42"));
    second.id = QStringLiteral("s2");
    // "line" is the only element of slide 2; live_text_fix appends to its text and then counts a
    // drawn shape as the second element.
    second.elements = {placed(new_text_element(QStringLiteral("虚心的人有福了")), 160, 400, 1500, 120, QStringLiteral("line"))};
    // Slide 3 has no elements and is only the target of the row picked in the slide list.
    Slide third = new_slide(QStringLiteral("#3D405B"));
    third.id = QStringLiteral("s3");
    doc.slides = {first, second, third};
    return doc;
}

// Returns "<no item>" when the id is missing or the item is not a text item, so a failed
// comparison prints a readable value instead of dereferencing null.
QString stage_text(SlideStage *stage, const QString &id)
{
    auto *item = dynamic_cast<QGraphicsTextItem *>(stage->element_item(id));
    return item ? item->toPlainText() : QStringLiteral("<no item>");
}

} // namespace

// Each test starts from a fresh presenting fixture with service_deck() open, and the process runs
// on two offscreen screens set up in main().
class TestSermonEditorPresenting : public QObject
{
    Q_OBJECT

    std::unique_ptr<PresentingFixture> m_fixture;
    // Both pointers are borrowed from the fixture and cleared in cleanup() before it is destroyed.
    MainWindow *m_window = nullptr;
    SermonEditorWindow *m_editor = nullptr;

    // index is the current slide of the presentation and anim_cursor counts the animation steps
    // already played on it.
    PresentationController *controller() const { return m_window->sermon_controller; }
    // Only valid once the extension window exists, which start() checks.
    SlideStage *projection() const { return m_window->extension_window->slide_stage(); }

    // F5 on the main window starts the presentation; this waits for the extension window's own
    // animation to end and for the projection to show the slide the editor has selected, so every
    // test begins from a settled state.
    void start()
    {
        QTest::keyClick(m_window, Qt::Key_F5);
        QVERIFY(m_editor->is_presenting());
        QVERIFY(m_window->extension_window && m_window->extension_window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->extension_window->animating(), LONG);
        // value_or(QString()) turns a stage with no slide into an empty string, so the comparison
        // reports a mismatch instead of comparing an empty optional.
        QTRY_COMPARE_WITH_TIMEOUT(projection()->current_slide_id().value_or(QString()), m_editor->doc.slides[m_editor->slide_index()].id, LONG);
    }

    // Entrance animations run to their end at once: the test checks states, not time.
    static void finish(SlideStage *stage)
    {
        stage->stop_animations(true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        quiet_offscreen_platform_warnings();
        // Exactly two screens must exist: the main window on one, the projection on the other.
        QCOMPARE(int(QGuiApplication::screens().size()), 2);
    }
    void init()
    {
        m_fixture = std::make_unique<PresentingFixture>();
        m_window = m_fixture->window;
        m_editor = m_fixture->editor;
        // The test stops here if the deck cannot be opened, since every check depends on its slide
        // and element ids.
        QVERIFY(m_fixture->open_deck(service_deck()));
    }
    void cleanup()
    {
        m_editor = nullptr;
        m_window = nullptr;
        m_fixture.reset();
    }

    void start_shows_the_preview_and_locks_editing()
    {
        start();
        QVERIFY(m_editor->preview_stage()->isVisible());
        QVERIFY(!m_editor->canvas()->isVisible());
        QCOMPARE(m_editor->caption_label()->text(), PREVIEW_CAPTION);
        QVERIFY(!m_editor->play_btn()->isEnabled());
        QVERIFY(m_editor->stop_btn()->isEnabled());
        QVERIFY(m_editor->edit_btn()->isEnabled());
        QCOMPARE(m_editor->edit_btn()->text(), QStringLiteral("编辑"));
        // Every control that would add to or restyle the deck is disabled while only the preview
        // is shown.
        for (QWidget *control : std::initializer_list<QWidget *>{
                 m_editor->insert_text_btn(), m_editor->insert_image_btn(), m_editor->insert_shape_btn(),
                 m_editor->format_paint_btn(), m_editor->side_tabs(), m_editor->slide_list()->add_button()})
            QVERIFY(!control->isEnabled());
        QVERIFY(m_window->session_bar->isVisible());
        QCOMPARE(m_window->sermon_session().channel(), SermonChannel::Sermon);
        QCOMPARE(m_window->_key_action(OnAirKey::Space), KeyAction::NextStep);
        QCOMPARE(m_editor->preview_stage()->current_slide_id().value_or(QString()), QStringLiteral("s1"));
    }

    // Space plays the first batch (A and B together) on both stages, then turns the page.
    void steps_and_pages_are_mirrored()
    {
        start();
        QTest::keyClick(m_window, Qt::Key_Space);
        // The controller advances synchronously on the key press, while both stages animate
        // afterwards and are waited for separately.
        QCOMPARE(controller()->anim_cursor, 2);
        // The projection and the preview run their animations independently, so each is finished
        // on its own.
        finish(projection());
        QTRY_COMPARE_WITH_TIMEOUT(m_editor->anim_panel()->play_cursor(), 2, LONG);
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->preview_stage()->element_item(QStringLiteral("B"))->isVisible(), LONG);
        finish(m_editor->preview_stage());
        // Opacity 1.0 shows B's entrance ran to its end and did not stop halfway.
        QCOMPARE(m_editor->preview_stage()->element_item(QStringLiteral("B"))->opacity(), 1.0);

        // Right turns the page: the projection, the editor's selected slide, the preview and the
        // slide list all follow to s2.
        QTest::keyClick(m_window, Qt::Key_Right);
        QCOMPARE(controller()->index, 1);
        QTRY_COMPARE_WITH_TIMEOUT(projection()->current_slide_id().value_or(QString()), QStringLiteral("s2"), LONG);
        QTRY_COMPARE_WITH_TIMEOUT(m_editor->slide_index(), 1, LONG);
        QTRY_COMPARE_WITH_TIMEOUT(m_editor->preview_stage()->current_slide_id().value_or(QString()), QStringLiteral("s2"), LONG);
        QCOMPARE(m_editor->slide_list()->current_index(), 1);
        // Back: the first slide returns complete.
        QTest::keyClick(m_window, Qt::Key_Left);
        QCOMPARE(controller()->index, 0);
        // Going back shows s1 complete: the cursor stays at 2 rather than returning to 0.
        QCOMPARE(controller()->anim_cursor, 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_editor->preview_stage()->current_slide_id().value_or(QString()), QStringLiteral("s1"), LONG);
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->preview_stage()->element_item(QStringLiteral("A"))->opacity() == 1.0, LONG);
        // A slide picked in the list moves the projection too.
        m_editor->slide_list()->list_view()->setCurrentRow(2);
        QCOMPARE(controller()->index, 2);
    }

    // "编辑": the canvas beside the preview; typing reaches the projection only when the box is
    // left; Space types a space instead of stepping.
    void live_text_fix()
    {
        start();
        // The first Space plays s1's only batch; the second has no steps left on s1 and so turns
        // to s2.
        QTest::keyClick(m_window, Qt::Key_Space);
        QTest::keyClick(m_window, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(projection()->current_slide_id().value_or(QString()), QStringLiteral("s2"), LONG);
        QTRY_COMPARE_WITH_TIMEOUT(m_editor->slide_index(), 1, LONG);
        QTest::mouseClick(m_editor->edit_btn(), Qt::LeftButton);
        QVERIFY(m_editor->is_editing_canvas_open());
        QVERIFY(m_editor->canvas()->isVisible());
        QVERIFY(m_editor->preview_stage()->isVisible());
        QCOMPARE(m_editor->edit_btn()->text(), QStringLiteral("预览"));
        QCOMPARE(m_editor->caption_label()->text(), QStringLiteral("放映中编辑 · 点选元素后可对齐、格式刷或改属性"));
        QVERIFY(m_editor->side_tabs()->isEnabled());
        QCOMPARE(m_editor->side_tabs()->currentIndex(), 1);
        // In editing mode the canvas pane is given more room than the preview beside it.
        QTRY_VERIFY(m_editor->canvas_split()->sizes().value(0) > m_editor->canvas_split()->sizes().value(1));

        QVERIFY(m_editor->canvas()->begin_text_editing(QStringLiteral("line")));
        // While a text box is being edited, live output is held: the projection keeps the old text
        // until the box is left.
        QVERIFY(m_editor->is_live_output_held());
        type_text(m_editor->canvas(), QStringLiteral("，因为天国是他们的"));
        // With the text box focused, Space types a space rather than stepping, so the slide stays
        // at index 1.
        QTest::keyClick(m_window, Qt::Key_Space);
        QCOMPARE(controller()->index, 1);
        // After commit_geometry the document already has the new words while the projection still
        // shows the original line, which proves the hold.
        m_editor->canvas()->commit_geometry();
        QVERIFY(m_editor->doc.slides[1].elements[0].content.contains(QStringLiteral("天国")));
        QCOMPARE(stage_text(projection(), QStringLiteral("line")), QStringLiteral("虚心的人有福了"));

        // The first Esc only leaves the text box; presenting continues and the held text is
        // released to both stages.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(!m_editor->canvas()->is_editing_text());
        QVERIFY(m_editor->is_presenting());
        QTRY_VERIFY_WITH_TIMEOUT(stage_text(projection(), QStringLiteral("line")).contains(QStringLiteral("天国是他们的")), LONG);
        QTRY_VERIFY_WITH_TIMEOUT(stage_text(m_editor->preview_stage(), QStringLiteral("line")).contains(QStringLiteral("天国")), LONG);
        QVERIFY(m_editor->is_modified());

        // A shape reaches the projection at once.
        m_editor->canvas()->setFocus();
        // A drawn shape is not held back: the controller's document gains a second element on
        // slide 2 straight away.
        QTest::mouseClick(m_editor->insert_shape_btn(), Qt::LeftButton);
        f_drag(QPointF(100, 700), QPointF(600, 900));
        QTRY_COMPARE_WITH_TIMEOUT(int(controller()->doc->slides[1].elements.size()), 2, LONG);
    }

    // Scripture in between: the overlay gives way, then the sermon returns at the same step.
    void scripture_and_back()
    {
        start();
        QTest::keyClick(m_window, Qt::Key_Space);
        finish(projection());
        QCOMPARE(controller()->anim_cursor, 2);
        // Switching to scripture hides the overlay and unchecks the button, yet the presentation
        // stays active underneath so it can resume.
        m_editor->menu_action(QStringLiteral("切到经文"))->trigger();
        QCOMPARE(m_window->sermon_session().channel(), SermonChannel::Scripture);
        QTRY_VERIFY_WITH_TIMEOUT(!m_editor->isVisible(), LONG);
        QVERIFY(m_window->preview_host->isVisible());
        QVERIFY(!m_window->sermon_button->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(m_window->extension_window->display_mode(), QStringLiteral("scripture"), LONG);
        // The keys work the passage the audience sees now.
        QCOMPARE(m_window->_key_action(OnAirKey::Right), KeyAction::NextVerse);
        QVERIFY(m_editor->is_presenting());

        // Back to the sermon channel: the overlay returns at slide 0 with both steps still played,
        // and the keys step the slides again.
        Q_EMIT m_window->session_bar->to_sermon();
        QCOMPARE(m_window->sermon_session().channel(), SermonChannel::Sermon);
        QVERIFY(m_editor->isVisible());
        QVERIFY(!m_window->preview_host->isVisible());
        QVERIFY(m_window->sermon_button->isChecked());
        QCOMPARE(controller()->index, 0);
        QCOMPARE(controller()->anim_cursor, 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->extension_window->display_mode(), QStringLiteral("sermon"), LONG);
        QVERIFY(projection()->element_item(QStringLiteral("A"))->isVisible());
        QCOMPARE(m_window->_key_action(OnAirKey::Right), KeyAction::NextStep);
        // s1 has no steps left, so this Space turns to the next slide.
        QTest::keyClick(m_window, Qt::Key_Space);
        QCOMPARE(controller()->index, 1);
    }

    // Esc: first back from the canvas to the preview, then the presentation ends and the
    // editor stays, editable again.
    void escape_stops()
    {
        start();
        QTest::mouseClick(m_editor->edit_btn(), Qt::LeftButton);
        // The first Esc only closes the editing canvas and returns to the preview.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(m_editor->is_presenting());
        QVERIFY(!m_editor->is_editing_canvas_open());
        QCOMPARE(m_editor->statusBar()->currentMessage(), QStringLiteral("已回到放映预览"));
        // The second Esc ends the presentation: the controller goes inactive, the canvas replaces
        // the preview, editing controls come back and the session bar hides.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(!m_editor->is_presenting());
        QVERIFY(!controller()->active);
        QVERIFY(m_editor->isVisible());
        QVERIFY(m_editor->canvas()->isVisible());
        QVERIFY(!m_editor->preview_stage()->isVisible());
        QVERIFY(m_editor->play_btn()->isEnabled());
        QVERIFY(!m_editor->stop_btn()->isEnabled());
        QVERIFY(m_editor->side_tabs()->isEnabled());
        QCOMPARE(m_editor->statusBar()->currentMessage(), QStringLiteral("放映已结束"));
        QCOMPARE(m_editor->anim_panel()->play_cursor(), AnimPanel::NOT_PRESENTING);
        QVERIFY(!m_window->session_bar->isVisible());
    }

    // Stopped from the session bar while the overlay is hidden: it stays hidden.
    void stop_while_hidden_keeps_it_hidden()
    {
        start();
        // The overlay is hidden while the presentation keeps running; ending it from the session
        // bar must not show the overlay again.
        m_editor->request_close();
        QVERIFY(!m_editor->isVisible());
        Q_EMIT m_window->session_bar->end_session();
        QVERIFY(!m_editor->is_presenting());
        QVERIFY(!m_editor->isVisible());
        QVERIFY(m_window->preview_host->isVisible());
    }

    // Leaving the program while presenting stops first, without showing the overlay again.
    void exit_while_presenting()
    {
        start();
        // close() succeeds while presenting; the presentation is stopped first and the overlay
        // stays hidden.
        QVERIFY(m_window->close());
        QVERIFY(!controller()->active);
        QVERIFY(!m_editor->is_presenting());
        QVERIFY(!m_editor->isVisible());
    }

    // Each row runs pictures() once, so snapshots are saved for both the dark and the light theme.
    void pictures_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures()
    {
        QFETCH(QString, theme);
        m_window->_on_theme_changed(theme);
        // The operator opened the sermon well before the service: every thumbnail is there.
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->thumbnail_timer()->isActive(), LONG);
        QTRY_VERIFY_WITH_TIMEOUT(!m_editor->thumbnail_timer()->isActive(), LONG);
        start();
        QTest::keyClick(m_window, Qt::Key_Space);
        finish(projection());
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->preview_stage()->element_item(QStringLiteral("B"))->isVisible(), LONG);
        finish(m_editor->preview_stage());
        // The short waits let pending repaints and layout land before each snapshot.
        QTest::qWait(100);
        save_snapshot(m_window, QStringLiteral("sermon_presenting_preview_%1").arg(theme));
        QTest::mouseClick(m_editor->edit_btn(), Qt::LeftButton);
        QTest::qWait(50);
        m_editor->canvas()->select_ids({QStringLiteral("title")});
        // Let the panel and the splitter lay themselves out before the picture.
        QTest::qWait(100);
        save_snapshot(m_window, QStringLiteral("sermon_presenting_edit_split_%1").arg(theme));
        m_editor->menu_action(QStringLiteral("切到经文"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!m_editor->isVisible(), LONG);
        QTest::qWait(100);
        save_snapshot(m_window, QStringLiteral("sermon_session_bar_scripture_%1").arg(theme));
        Q_EMIT m_window->session_bar->to_sermon();
        // The overlay is hidden after returning to the sermon, so the last picture shows the
        // session bar in the sermon channel over the main window.
        m_editor->request_close();
        QTest::qWait(100);
        save_snapshot(m_window, QStringLiteral("sermon_session_bar_sermon_%1").arg(theme));
    }

private:
    // Scene points are mapped into the canvas viewport; the extra move at the midpoint, e.g. (350,
    // 800) for this drag from (100, 700) to (600, 900), gives the canvas a move before the final
    // point.
    void f_drag(QPointF from, QPointF to)
    {
        QWidget *viewport = m_editor->canvas()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, m_editor->canvas()->mapFromScene(from));
        QTest::mouseMove(viewport, m_editor->canvas()->mapFromScene((from + to) / 2));
        QTest::mouseMove(viewport, m_editor->canvas()->mapFromScene(to));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, m_editor->canvas()->mapFromScene(to));
    }
};

int main(int argc, char *argv[])
{
    // The folder and the two offscreen screens are set up before QApplication is constructed, and
    // initTestCase checks for those two screens.
    QTemporaryDir folder;
    use_offscreen_screens(2, folder.path());
    QApplication app(argc, argv);
    TestSermonEditorPresenting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sermon_editor_presenting.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A sermon presented from the main window onto the projection on a second offscreen screen:
// steps and page turns from the keys and the session bar, scripture and back, stopping, and
// commands arriving while a transition or a fade runs.
#include "core/app_config.h"
#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/display/extension_window.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/sermon/editor/sermon_editor_window.h"
#include "ui/sermon/player/page_transition.h"
#include "ui/sermon/player/presentation_controller.h"
#include "ui/sermon/player/session_bar.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/sermon/session/sermon_session.h"
#include "ui/sermon_player/sermon_fixture.h"
#include "ui/sermon_session/session_fakes.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <QTest>

using namespace veridane;
using namespace veridane::test;

namespace {

constexpr int LONG = 10000;

const QString BLUE = QStringLiteral("#1F4E99");

QList<Element> four_boxes()
{
    QList<Element> boxes;
    const QStringList ids{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    for (int i = 0; i < ids.size(); ++i)
        boxes << shape_element(ids[i], QStringLiteral("rect"), QRectF(100 + 400 * i, 400, 300, 200), BLUE);
    return boxes;
}

// A (on_click, 500) / B (with_previous, 800) / C (after_previous, delay 300) / D (on_click).
QList<AnimStep> abcd()
{
    return {anim(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("fade"), 0, QStringLiteral("on_click"), 500),
            anim(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("fly-up"), 1, QStringLiteral("with_previous"), 800),
            anim(QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("wipe-right"), 2, QStringLiteral("after_previous"), 500, 300),
            anim(QStringLiteral("d"), QStringLiteral("D"), QStringLiteral("zoom"), 3, QStringLiteral("on_click"), 500)};
}

SermonDocument sermon()
{
    return deck({colour_slide(QStringLiteral("s1"), QStringLiteral("#202840"), four_boxes(), abcd()),
                 colour_slide(QStringLiteral("s2"), QStringLiteral("#402020"), {}, {}, QStringLiteral("push"), 600),
                 colour_slide(QStringLiteral("s3"), QStringLiteral("#204020"), {}, {}, QStringLiteral("wipe"), 30),
                 colour_slide(QStringLiteral("s4"), QStringLiteral("#404020"), {}, {}, QStringLiteral("fade"), 3000)});
}

bool shown(SlideStage *stage, const QString &id)
{
    QGraphicsItem *item = stage->element_item(id);
    return item && item->isVisible() && item->opacity() == 1.0 && !stage->wipe_host(id);
}

bool waiting(SlideStage *stage, const QString &id)
{
    QGraphicsItem *item = stage->element_item(id);
    return item && (!item->isVisible() || item->opacity() == 0.0 || stage->wipe_host(id));
}

// The stage is at rest on the slide: rebuilt, uncovered, no transition.
bool settled_on(SlideStage *stage, const QString &slide_id)
{
    return stage->current_slide_id() == slide_id && !stage->cover_item() && !stage->transition_running()
           && !stage->page_transition()->in_place();
}

} // namespace

class TestMainWindowSermon : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_fixture;
    MainWindow *m_window = nullptr;

    SlideStage *stage() { return m_window->extension_window->slide_stage(); }
    PresentationController *controller() { return m_window->sermon_controller; }

    void start(const SermonDocument &doc = sermon(), int index = 0)
    {
        QVERIFY(m_window->start_sermon_presentation(doc, index, QString()));
        QVERIFY(m_window->extension_window);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->extension_window->animating(), LONG);
        // The first picture for the next page turn is taken once the channel fade is over.
        QTRY_VERIFY_WITH_TIMEOUT(!stage()->take_old_snapshot().isNull(), LONG);
    }

private Q_SLOTS:
    void initTestCase()
    {
        quiet_offscreen_platform_warnings();
        QCOMPARE(int(QGuiApplication::screens().size()), 2);
    }
    void init()
    {
        m_fixture = std::make_unique<MainWindowFixture>();
        m_window = &m_fixture->open();
    }
    void cleanup()
    {
        m_window = nullptr;
        m_fixture.reset();
    }

    // The whole A/B/C/D walk through the keys, then the push to the next slide.
    void scenario_abcd_end_to_end()
    {
        start();
        ExtensionWindow *projection = m_window->extension_window;
        QCOMPARE(projection->screen()->name(), QStringLiteral("PROJ"));
        QCOMPARE(projection->display_mode(), QStringLiteral("sermon"));
        QVERIFY(m_window->session_bar->isVisible());
        QCOMPARE(m_window->session_bar->status_label()->text(), QStringLiteral("观众：讲篇  1/4"));
        QVERIFY(settled_on(stage(), QStringLiteral("s1")));
        for (const char *id : {"A", "B", "C", "D"})
            QVERIFY2(waiting(stage(), QString::fromLatin1(id)), id);

        QTest::keyClick(m_window, Qt::Key_Right);
        QCOMPARE(controller()->anim_cursor, 2);
        QCOMPARE(stage()->running_animations().size(), 3); // fade; fly = opacity + motion
        QTRY_VERIFY_WITH_TIMEOUT(shown(stage(), QStringLiteral("A")) && shown(stage(), QStringLiteral("B")), LONG);
        QVERIFY(waiting(stage(), QStringLiteral("C")));
        // C follows by itself once A and B are over.
        QTRY_COMPARE_WITH_TIMEOUT(controller()->anim_cursor, 3, LONG);
        QTRY_VERIFY_WITH_TIMEOUT(shown(stage(), QStringLiteral("C")), LONG);
        QVERIFY(waiting(stage(), QStringLiteral("D")));
        QTest::keyClick(m_window, Qt::Key_Space);
        QCOMPARE(controller()->anim_cursor, 4);
        QTRY_VERIFY_WITH_TIMEOUT(shown(stage(), QStringLiteral("D")), LONG);
        // The next page turn starts from the slide as the audience sees it now, boxes included.
        QTRY_COMPARE_WITH_TIMEOUT(stage()->take_old_snapshot().toImage().pixelColor(1500, 500), QColor(BLUE), LONG);

        QTest::keyClick(m_window, Qt::Key_Right);
        QCOMPARE(controller()->index, 1);
        QVERIFY(stage()->transition_running());
        QCOMPARE(stage()->page_transition()->overlay()->pixmap().toImage().pixelColor(1500, 500), QColor(BLUE));
        QTRY_VERIFY_WITH_TIMEOUT(settled_on(stage(), QStringLiteral("s2")), LONG);
        QCOMPARE(m_window->sermon_session().last_index(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->session_bar->status_label()->text(), QStringLiteral("观众：讲篇  2/4"), LONG);
        // At rest nothing runs in the stage.
        QTRY_VERIFY_WITH_TIMEOUT(stage()->running_animations().isEmpty(), LONG);
        QVERIFY(!stage()->hot_flush_timer()->isActive());

        // Back: the first slide comes back complete, with no entrance replayed.
        QTest::keyClick(m_window, Qt::Key_Left);
        QCOMPARE(controller()->index, 0);
        QCOMPARE(controller()->anim_cursor, 4);
        QTRY_VERIFY_WITH_TIMEOUT(settled_on(stage(), QStringLiteral("s1")), LONG);
        for (const char *id : {"A", "B", "C", "D"})
            QVERIFY2(shown(stage(), QString::fromLatin1(id)), id);
        QTest::qWait(200);
        QVERIFY(stage()->running_animations().isEmpty());
        QCOMPARE(controller()->anim_cursor, 4);
    }

    // The projection's own keys and the session bar end in the same controller.
    void projection_keys_and_session_bar_page()
    {
        start();
        QTest::keyClick(m_window->extension_window, Qt::Key_PageDown);
        QCOMPARE(controller()->anim_cursor, 2);
        QTest::mouseClick(m_window->session_bar->prev_button(), Qt::LeftButton);
        QCOMPARE(controller()->anim_cursor, 0);
        QTest::mouseClick(m_window->session_bar->next_button(), Qt::LeftButton);
        QCOMPARE(controller()->anim_cursor, 2);
        // Escape on the projection in the sermon layer ends the presentation, not the window.
        QTest::keyClick(m_window->extension_window, Qt::Key_Escape);
        QVERIFY(!controller()->active);
        QVERIFY(m_window->extension_window->isVisible());
        QCOMPARE(m_window->extension_window->display_mode(), QStringLiteral("scripture"));
        QVERIFY(!m_window->session_bar->isVisible());
        QVERIFY(!stage()->current_slide_id());
    }

    // Scripture and back: the same slide with the same steps shown, not replayed.
    void scripture_and_back_keeps_the_place()
    {
        start();
        QTest::keyClick(m_window, Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(controller()->anim_cursor, 3, LONG);
        QTRY_VERIFY_WITH_TIMEOUT(stage()->running_animations().isEmpty(), LONG);
        QTest::mouseClick(m_window->session_bar->scripture_button(), Qt::LeftButton);
        QCOMPARE(m_window->sermon_session().channel(), SermonChannel::Scripture);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->session_bar->status_label()->text(), QStringLiteral("观众：经文"), LONG);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->extension_window->animating(), LONG);
        QCOMPARE(m_window->extension_window->display_mode(), QStringLiteral("scripture"));
        QVERIFY(m_window->session_bar->sermon_button()->isEnabled());
        // Right now steps scripture's verse range, not the sermon.
        QTest::keyClick(m_window, Qt::Key_Right);
        QCOMPARE(controller()->anim_cursor, 3);

        QTest::mouseClick(m_window->session_bar->sermon_button(), Qt::LeftButton);
        QCOMPARE(m_window->extension_window->display_mode(), QStringLiteral("sermon"));
        QVERIFY(settled_on(stage(), QStringLiteral("s1")));
        for (const char *id : {"A", "B", "C"})
            QVERIFY2(shown(stage(), QString::fromLatin1(id)), id);
        QVERIFY(waiting(stage(), QStringLiteral("D")));
        QVERIFY(stage()->running_animations().isEmpty());
        QCOMPARE(controller()->anim_cursor, 3);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->session_bar->status_label()->text(), QStringLiteral("观众：讲篇  1/4"), LONG);
    }

    // A passage loaded while the sermon is on air takes the projection back to scripture.
    void loading_a_passage_switches_to_scripture()
    {
        start();
        m_window->_load_selection(ScriptureSelection::single_chapter(QStringLiteral("约翰福音"), 3, 16, 18));
        QCOMPARE(m_window->sermon_session().channel(), SermonChannel::Scripture);
        QVERIFY(controller()->active);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->extension_window->display_mode(), QStringLiteral("scripture"), LONG);
        // A presenter key brings the sermon back first.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(!controller()->active);
    }

    // Three quick page turns: only the last slide is rebuilt; no stale rebuild paints over it.
    void fast_paging_keeps_the_last_slide()
    {
        start();
        for (int i = 0; i < 3; ++i)
            m_window->sermon_presentation_go_to(i + 1);
        QTRY_VERIFY_WITH_TIMEOUT(settled_on(stage(), QStringLiteral("s4")), LONG);
        QTest::qWait(700);
        QVERIFY(settled_on(stage(), QStringLiteral("s4")));
        QCOMPARE(m_window->sermon_session().last_index(), 3);
        // A transition of 3000 ms is interrupted by the next command; nothing stays covered.
        m_window->sermon_presentation_go_to(0);
        m_window->sermon_presentation_go_to(3);
        QVERIFY(stage()->transition_running());
        QTest::keyClick(m_window, Qt::Key_Left);
        QTRY_VERIFY_WITH_TIMEOUT(settled_on(stage(), QStringLiteral("s3")), LONG);
    }

    // A step asked for during a page transition still shows once the new slide is rebuilt.
    void a_step_during_the_transition_is_not_lost()
    {
        SermonDocument doc = sermon();
        doc.slides[0].animations.clear();
        doc.slides[1].elements = four_boxes();
        doc.slides[1].animations = {anim(QStringLiteral("x"), QStringLiteral("A"), QStringLiteral("fade"), 0)};
        start(doc);
        QTest::keyClick(m_window, Qt::Key_Right);
        QVERIFY(stage()->transition_running());
        QTest::keyClick(m_window, Qt::Key_Right);
        QCOMPARE(controller()->anim_cursor, 1);
        QTRY_VERIFY_WITH_TIMEOUT(settled_on(stage(), QStringLiteral("s2")), LONG);
        QTRY_VERIFY_WITH_TIMEOUT(shown(stage(), QStringLiteral("A")), LONG);
    }

    void edits_while_presenting_reach_the_projection()
    {
        start();
        QTest::keyClick(m_window, Qt::Key_Right);
        QTRY_COMPARE_WITH_TIMEOUT(controller()->anim_cursor, 3, LONG);
        SermonDocument edited = sermon();
        edited.slides[0].elements[3].w = 120;
        edited.slides[0].animations.removeLast();
        m_window->sermon_presentation_hot_update(edited, 0);
        QCOMPARE(controller()->anim_cursor, 3);
        QTRY_VERIFY_WITH_TIMEOUT(shown(stage(), QStringLiteral("D")), LONG);
        QCOMPARE(stage()->element_item(QStringLiteral("D"))->boundingRect().width(), 120.0);
        // An edit that empties the deck ends the presentation.
        m_window->sermon_presentation_hot_update(deck({}), 0);
        QVERIFY(!controller()->active);
        QCOMPARE(m_window->status_text(), QStringLiteral("讲篇放映已结束"));
    }

    // An edit during a transition longer than the refresh's longest wait: the refresh is forced
    // through, and the new slide's automatic entrance still starts.
    void an_edit_forced_through_a_long_transition()
    {
        SermonDocument doc = sermon();
        doc.slides[3].elements = four_boxes();
        doc.slides[3].animations = {anim(QStringLiteral("x"), QStringLiteral("B"), QStringLiteral("fade"), 0,
                                         QStringLiteral("with_previous"), 100)};
        start(doc);
        m_window->sermon_presentation_go_to(3);
        QVERIFY(stage()->transition_running());
        SermonDocument edited = doc;
        edited.slides[3].elements[0].w = 120;
        m_window->sermon_presentation_hot_update(edited, 3);
        QVERIFY(stage()->has_pending_hot());
        stage()->_on_hot_flush_timeout();
        QVERIFY(settled_on(stage(), QStringLiteral("s4")));
        QCOMPARE(stage()->element_item(QStringLiteral("A"))->boundingRect().width(), 120.0);
        QTRY_COMPARE_WITH_TIMEOUT(controller()->anim_cursor, 1, LONG);
        QTRY_VERIFY_WITH_TIMEOUT(shown(stage(), QStringLiteral("B")), LONG);
    }

    void refusals_and_bad_input()
    {
        QVERIFY(!m_window->start_sermon_presentation(deck({}), 0, QString()));
        QCOMPARE(m_window->status_text(), QStringLiteral("讲篇没有幻灯片"));
        QVERIFY(!m_window->session_bar->isVisible());
        // An index out of range starts on the last slide; unknown kinds fall back; missing
        // elements are skipped.
        SermonDocument doc = sermon();
        doc.slides[3].transition.kind = QStringLiteral("spiral");
        doc.slides[3].animations = {anim(QStringLiteral("g"), QStringLiteral("ghost"), QStringLiteral("twirl"), 0)};
        start(doc, 99);
        QCOMPARE(controller()->index, 3);
        QTest::keyClick(m_window, Qt::Key_Right);
        QCOMPARE(controller()->anim_cursor, 1);
        QVERIFY(stage()->running_animations().isEmpty());
        m_window->sermon_presentation_go_to(-4);
        QCOMPARE(controller()->index, 0);
        QTRY_VERIFY_WITH_TIMEOUT(settled_on(stage(), QStringLiteral("s1")), LONG);
    }

    // Closing the projection (or its screen going away) ends the presentation and every
    // delayed step with it.
    void closing_the_projection_stops_everything()
    {
        // Shown again later, the projection carries scripture, not the emptied sermon layer.
        const auto reopened_on_scripture = [this] {
            QVERIFY(m_window->ensure_extension_visible(true));
            QCOMPARE(m_window->extension_window->display_mode(), QStringLiteral("scripture"));
            QVERIFY(m_window->extension_window->scripture_display()->isVisible());
            QVERIFY(!stage()->isVisible());
        };
        start();
        m_window->sermon_presentation_go_to(1);
        QVERIFY(stage()->transition_running());
        m_window->_close_extension();
        QVERIFY(!controller()->active);
        QVERIFY(!m_window->extension_window->isVisible());
        QVERIFY(!stage()->transition_running());
        QVERIFY(!stage()->cover_item());
        QTest::qWait(1200);
        QVERIFY(!stage()->current_slide_id());
        QVERIFY(!m_window->session_bar->isVisible());
        QCOMPARE(m_window->sermon_session().channel(), SermonChannel::Scripture);
        reopened_on_scripture();
    }

    // The presenter view follows the session: told of the start, the slide once the channel fade
    // is over, each batch of steps a moment after the projection, scripture in between, the end.
    void the_presenter_view_follows_the_session()
    {
        RecordingPresenter recorder;
        RecordingPresenter *presenter = &recorder;
        m_window->sermon_session().set_presenter(presenter);
        const auto detach = qScopeGuard([this] { m_window->sermon_session().set_presenter(nullptr); });
        start();
        QCOMPARE(presenter->count(QStringLiteral("started")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(presenter->count(QStringLiteral("mirror_slide")), 1, LONG);
        QCOMPARE(presenter->mirrored_slides.first(), (QVariantList{4, 0, QString(), 0, false}));

        // Edits the presenter still held go to the session before the step.
        m_window->_presenter_next();
        QCOMPARE(presenter->calls.mid(presenter->calls.size() - 2), (QStringList{QStringLiteral("flush"), QStringLiteral("follow")}));
        QTRY_VERIFY_WITH_TIMEOUT(presenter->calls.contains(QStringLiteral("mirror_steps(2,2)")), LONG);
        QTRY_COMPARE_WITH_TIMEOUT(controller()->anim_cursor, 3, LONG);

        m_window->show_scripture_channel();
        QTRY_COMPARE_WITH_TIMEOUT(presenter->count(QStringLiteral("scripture_on_air")), 1, LONG);
        m_window->show_sermon_channel();
        QCOMPARE(presenter->count(QStringLiteral("sermon_back_on_air")), 1);
        QCOMPARE(controller()->anim_cursor, 3);

        // Stopped from the session bar with the presenter hidden: it is not shown again.
        presenter->visible = false;
        QTest::mouseClick(m_window->session_bar->end_button(), Qt::LeftButton);
        QVERIFY(!controller()->active);
        QVERIFY(presenter->calls.contains(QStringLiteral("stopped(0)")));
    }

    // The presenter view is mirrored with the place as it is when the mirror happens: an entrance
    // that started by itself after the page change is not hidden again in it.
    void the_presenter_view_keeps_automatic_steps()
    {
        SermonDocument doc = sermon();
        doc.slides[0].animations = {anim(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("fade"), 0,
                                         QStringLiteral("with_previous"), 50)};
        doc.slides[1].elements = four_boxes();
        doc.slides[1].animations = {anim(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("fade"), 0,
                                         QStringLiteral("with_previous"), 50),
                                    anim(QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("fade"), 1)};
        RecordingPresenter recorder;
        RecordingPresenter *presenter = &recorder;
        m_window->sermon_session().set_presenter(presenter);
        const auto detach = qScopeGuard([this] { m_window->sermon_session().set_presenter(nullptr); });
        QVERIFY(m_window->start_sermon_presentation(doc, 0, QString()));
        QTRY_COMPARE_WITH_TIMEOUT(presenter->mirrored_slides.size(), 1, LONG);
        QCOMPARE(presenter->mirrored_slides.last().at(1), QVariant(0));
        QCOMPARE(presenter->mirrored_slides.last().at(3), QVariant(1));
        m_window->sermon_presentation_go_to(1);
        QTRY_COMPARE_WITH_TIMEOUT(presenter->mirrored_slides.size(), 2, LONG);
        QCOMPARE(controller()->anim_cursor, 1);
        QCOMPARE(presenter->mirrored_slides.last(), (QVariantList{4, 1, QString(), 1, false}));
        // Back: first the automatic batch is undone in place, then the first slide is entered complete.
        m_window->_presenter_prev();
        QCOMPARE(presenter->mirrored_slides.size(), 3);
        QCOMPARE(presenter->mirrored_slides.last(), (QVariantList{4, 1, QString(), 0, false}));
        m_window->_presenter_prev();
        QTRY_COMPARE_WITH_TIMEOUT(presenter->mirrored_slides.size(), 4, LONG);
        QCOMPARE(presenter->mirrored_slides.last(), (QVariantList{4, 0, QString(), 1, true}));
    }

    // Steps that played before the channel fade was over belong in the first page turn's picture.
    void a_quick_first_step_is_in_the_first_picture()
    {
        SermonDocument doc = sermon();
        doc.slides[0].animations = {anim(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("fade"), 0,
                                         QStringLiteral("with_previous"), 50)};
        start(doc);
        QTRY_COMPARE_WITH_TIMEOUT(controller()->anim_cursor, 1, LONG);
        // Past the channel fade wait, when the first picture is settled.
        QTest::qWait(m_window->_channel_fade_wait() + 300);
        QCOMPARE(stage()->take_old_snapshot().toImage().pixelColor(250, 500), QColor(BLUE));
        m_window->sermon_presentation_go_to(1);
        QVERIFY(stage()->transition_running());
        QCOMPARE(stage()->page_transition()->overlay()->pixmap().toImage().pixelColor(250, 500), QColor(BLUE));
    }

    // Paged while scripture was on air: back on the sermon the page is entered as after any page
    // change (its entrance starts by itself), and the next transition starts from it.
    void paged_while_on_scripture()
    {
        SermonDocument doc = sermon();
        doc.slides[2].elements = four_boxes();
        doc.slides[2].animations = {anim(QStringLiteral("x"), QStringLiteral("B"), QStringLiteral("fade"), 0,
                                         QStringLiteral("with_previous"), 100)};
        start(doc);
        m_window->show_scripture_channel();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->extension_window->animating(), LONG);
        m_window->sermon_presentation_go_to(2);
        QTest::qWait(200);
        QCOMPARE(controller()->anim_cursor, 0);
        m_window->show_sermon_channel();
        QVERIFY(settled_on(stage(), QStringLiteral("s3")));
        QCOMPARE(m_window->sermon_session().last_index(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(controller()->anim_cursor, 1, LONG);
        QTRY_VERIFY_WITH_TIMEOUT(shown(stage(), QStringLiteral("B")), LONG);
        // The picture is taken again on the turn after the entrance ends; until then it is the one
        // from the resume, with B still hidden.
        QTRY_COMPARE_WITH_TIMEOUT(stage()->take_old_snapshot().toImage().pixelColor(650, 500), QColor(BLUE), LONG);
        QCOMPARE(stage()->take_old_snapshot().toImage().pixelColor(1500, 200), QColor("#204020"));
        QTest::keyClick(m_window, Qt::Key_Right);
        QCOMPARE(controller()->index, 3);
        QVERIFY(stage()->transition_running());
        const QImage old_side = stage()->page_transition()->overlay()->pixmap().toImage();
        QCOMPARE(old_side.pixelColor(1500, 200), QColor("#204020"));
        QCOMPARE(old_side.pixelColor(650, 500), QColor(BLUE));
    }

    void channel_fade_wait_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<int>("wait");
        QTest::newRow("default") << QVariant() << 450;
        QTest::newRow("400") << QVariant(400) << 450;
        QTest::newRow("0") << QVariant(0) << 80;
        QTest::newRow("39 as text") << QVariant(QStringLiteral("39")) << 80;
        QTest::newRow("not a number") << QVariant(QStringLiteral("slow")) << 450;
        QTest::newRow("2000") << QVariant(2000) << 2050;
    }
    void channel_fade_wait()
    {
        QFETCH(QVariant, setting);
        QFETCH(int, wait);
        if (setting.isValid())
            m_window->settings.insert(QStringLiteral("channel_fade_ms"), setting);
        else
            m_window->settings.remove(QStringLiteral("channel_fade_ms"));
        QCOMPARE(m_window->_channel_fade_wait(), wait);
    }

    // Every frame of a page change, through the end of the transition, the picture held while the
    // slide is rebuilt and the rebuilt slide: always a slide, never the matte between two.
    void no_matte_between_slides_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("forward");
        QTest::newRow("push forward") << QStringLiteral("push") << true;
        QTest::newRow("wipe forward") << QStringLiteral("wipe") << true;
        QTest::newRow("fade back") << QStringLiteral("fade") << false;
        QTest::newRow("none") << QStringLiteral("none") << true;
    }
    void no_matte_between_slides()
    {
        QFETCH(QString, kind);
        QFETCH(bool, forward);
        SermonDocument doc = sermon();
        doc.slides[0].animations.clear();
        doc.slides[1].transition.kind = kind;
        doc.slides[0].transition.kind = kind;
        doc.slides[0].transition.duration_ms = 600;
        start(doc, forward ? 0 : 1);
        const QColor matte = SlideStage::DEFAULT_MATTE;
        const auto slide_everywhere = [this, &matte](const char *moment) {
            const QImage frame = m_window->extension_window->grab().toImage();
            for (const QPoint point : {QPoint(2, 2), QPoint(960, 540), QPoint(1917, 1077), QPoint(1917, 2), QPoint(2, 1077)}) {
                const QColor seen = frame.pixelColor(point);
                QVERIFY2(seen != matte && seen != QColor(Qt::black), moment);
            }
        };
        m_window->sermon_presentation_go_to(forward ? 1 : 0);
        slide_everywhere("key press");
        if (PageTransition *transition = stage()->page_transition(); transition->running()) {
            for (const double fraction : {0.25, 0.5, 0.75}) {
                transition->animation()->setCurrentTime(int(transition->animation()->duration() * fraction));
                slide_everywhere("transition");
            }
            transition->animation()->setCurrentTime(transition->animation()->duration());
        }
        slide_everywhere("end of the transition");
        QVERIFY(stage()->cover_item());
        QTRY_VERIFY_WITH_TIMEOUT(settled_on(stage(), forward ? QStringLiteral("s2") : QStringLiteral("s1")), LONG);
        slide_everywhere("rebuilt");
        QCOMPARE(m_window->extension_window->grab().toImage().pixelColor(960, 100),
                 QColor(forward ? QStringLiteral("#402020") : QStringLiteral("#202840")));
    }

    // What the audience sees in the middle of the push, next to what the operator's window shows.
    void pictures()
    {
        start();
        m_window->sermon_presentation_go_to(1);
        PageTransition *transition = stage()->page_transition();
        QVERIFY(transition->running());
        transition->animation()->setCurrentTime(transition->animation()->duration() / 2);
        const QImage frame = m_window->extension_window->grab().toImage();
        QCOMPARE(frame.size(), QSize(1920, 1080));
        save_snapshot(frame, QStringLiteral("projection_push_middle"));
        save_snapshot(m_window, QStringLiteral("main_window_presenting"));
        // Both halves are slides; nowhere the matte.
        QCOMPARE(frame.pixelColor(1900, 540), QColor(QStringLiteral("#402020")));
        QCOMPARE(frame.pixelColor(20, 540), QColor(QStringLiteral("#202840")));
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    use_offscreen_screens(2, folder.path());
    QApplication app(argc, argv);
    TestMainWindowSermon test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_main_window_sermon.moc"

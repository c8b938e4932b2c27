// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The session that owns what the audience sees, without a window: a projection and a presenter
// that record what they are asked, on a clock the test moves.
#include "support/manual_clock.h"
#include "ui/sermon/session/sermon_session.h"
#include "ui/sermon_player/sermon_fixture.h"
#include "ui/sermon_session/session_fakes.h"

#include <QSignalSpy>
#include <QTest>

using namespace veridane;
using namespace veridane::test;

namespace {

// Slide 1: A on a click, then C by itself 300 ms after it; slides 2 and 3 plain.
SermonDocument three_slides()
{
    const QList<Element> boxes{shape_element(QStringLiteral("A"), QStringLiteral("rect"), QRectF(0, 0, 10, 10), QStringLiteral("#FF0000")),
                               shape_element(QStringLiteral("C"), QStringLiteral("rect"), QRectF(20, 0, 10, 10), QStringLiteral("#00FF00"))};
    const QList<AnimStep> steps{
        anim(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("fade"), 0, QStringLiteral("on_click"), 200),
        anim(QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("fade"), 1, QStringLiteral("after_previous"), 200, 300)};
    return deck({colour_slide(QStringLiteral("s1"), QStringLiteral("#101010"), boxes, steps),
                 colour_slide(QStringLiteral("s2"), QStringLiteral("#202020")),
                 colour_slide(QStringLiteral("s3"), QStringLiteral("#303030"))});
}

} // namespace

class TestSermonSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<FakeProjection> m_projection;
    std::unique_ptr<RecordingPresenter> m_presenter;
    std::unique_ptr<SermonSession> m_session;

    PresentationController &controller() { return m_session->controller(); }

    void start(const SermonDocument &document = three_slides())
    {
        QVERIFY(m_session->start(document, 0, QString()));
        m_clock->advance(1000);
        m_projection->calls.clear();
        m_presenter->calls.clear();
    }

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_unique<ManualClock>();
        m_projection = std::make_unique<FakeProjection>();
        m_presenter = std::make_unique<RecordingPresenter>();
        m_session = std::make_unique<SermonSession>(*m_projection);
        m_session->set_presenter(m_presenter.get());
    }
    void cleanup()
    {
        m_session.reset();
        m_presenter.reset();
        m_projection.reset();
        m_clock.reset();
    }

    // No output screen: nothing starts and the presenter hears nothing.
    void a_start_without_projection_is_refused()
    {
        m_projection->can_open = false;
        QVERIFY(!m_session->start(three_slides(), 0, QString()));
        QVERIFY(!m_session->active());
        QVERIFY(m_presenter->calls.isEmpty());
        QCOMPARE(m_session->channel(), SermonChannel::Scripture);
    }

    // Starting puts the sermon on air and tells the presenter; the first slide reaches it once
    // the channel fade is over.
    void start_and_stop()
    {
        QSignalSpy changed(m_session.get(), &SermonSession::on_air_changed);
        QVERIFY(m_session->start(three_slides(), 0, QString()));
        QCOMPARE(m_session->channel(), SermonChannel::Sermon);
        QVERIFY(m_session->sermon_on_air());
        QCOMPARE(m_projection->calls, (QStringList{QStringLiteral("show s1 prepared"), QStringLiteral("layer sermon faded")}));
        QCOMPARE(m_presenter->calls, (QStringList{QStringLiteral("started"), QStringLiteral("black(0)")}));
        QCOMPARE(m_session->page_text(), QStringLiteral("1/3"));
        m_clock->advance(m_session->channel_fade_wait() - 1);
        QCOMPARE(m_presenter->count(QStringLiteral("mirror_slide")), 0);
        m_clock->advance(1);
        QCOMPARE(m_presenter->mirrored_slides, (QList<QVariantList>{{3, 0, QString(), 0, false}}));
        QVERIFY(!changed.isEmpty());
        m_presenter->visible = false;
        m_session->stop();
        QVERIFY(!m_session->active());
        QCOMPARE(m_session->channel(), SermonChannel::Scripture);
        QVERIFY(m_projection->calls.contains(QStringLiteral("take down")));
        QCOMPARE(m_presenter->calls.last(), QStringLiteral("stopped(0)"));
    }

    // Three quick page turns: only the last one's picture is held and its slide rebuilt.
    void quick_page_turns_rebuild_only_the_last()
    {
        start();
        m_projection->hold_page_turns = true;
        m_session->go_to(1);
        m_session->go_to(2);
        QCOMPARE(m_projection->pending_turns.size(), 2);
        m_projection->pending_turns.takeFirst()();
        m_clock->advance(10);
        QVERIFY(!m_projection->calls.contains(QStringLiteral("hold")));
        m_projection->pending_turns.takeFirst()();
        m_clock->advance(10);
        QCOMPARE(m_projection->calls.mid(2), (QStringList{QStringLiteral("hold"), QStringLiteral("show s3 prepared"),
                                                           QStringLiteral("release")}));
        QCOMPARE(m_session->last_index(), 2);
    }

    // Scripture and straight back: the second half of the switch to scripture, due a turn later,
    // is dropped; the presenter never stepped aside.
    void a_superseded_channel_switch_does_nothing()
    {
        start();
        m_session->show_scripture();
        m_session->show_sermon();
        m_clock->advance(100);
        QCOMPARE(m_session->channel(), SermonChannel::Sermon);
        QCOMPARE(m_presenter->count(QStringLiteral("scripture_on_air")), 0);
        QCOMPARE(m_presenter->count(QStringLiteral("sermon_back_on_air")), 1);
        QCOMPARE(m_projection->layer(), SermonChannel::Sermon);
    }

    // While black nothing the audience would come back to changes: paging is refused (with a
    // word), the automatic step waits and plays only once the picture is back.
    void black_holds_every_change()
    {
        start();
        m_session->next();
        QCOMPARE(controller().anim_cursor, 1);
        QSignalSpy status(m_session.get(), &SermonSession::status_changed);
        m_session->set_black(true);
        QVERIFY(m_projection->black);
        m_clock->advance(3000);
        QCOMPARE(controller().anim_cursor, 1);
        m_session->next();
        m_session->prev();
        m_session->go_to(2);
        QCOMPARE(controller().index, 0);
        QCOMPARE(controller().anim_cursor, 1);
        QCOMPARE(status.last().first().toString(), SermonSession::BLACK_HINT);
        // The view that asked for another slide goes back to the one on air.
        QCOMPARE(m_presenter->calls.last(), QStringLiteral("follow"));
        m_session->set_black(false);
        QVERIFY(!m_projection->black);
        m_clock->advance(299);
        QCOMPARE(controller().anim_cursor, 1);
        m_clock->advance(1);
        QCOMPARE(controller().anim_cursor, 2);
    }

    // Edits that change which slide stands where: the slide on air deleted turns the page to the
    // one in its place (from its first step); moved, it stays on air in place.
    void edits_that_move_the_slide_on_air()
    {
        start();
        m_session->next();
        SermonDocument edited = three_slides();
        std::rotate(edited.slides.begin(), edited.slides.begin() + 1, edited.slides.end());
        m_session->hot_update(edited, 2);
        QCOMPARE(m_projection->calls.last(), QStringLiteral("refresh s1 at 1"));
        QCOMPARE(m_session->last_index(), 2);
        edited.slides.removeLast();
        m_session->hot_update(edited, 1);
        QCOMPARE(controller().index, 1);
        QCOMPARE(controller().anim_cursor, 0);
        QVERIFY(m_projection->calls.contains(QStringLiteral("turn to s3 back")));
    }

    // Before any page command the presenter hands over what it still held.
    void page_commands_take_the_presenters_edits_first()
    {
        start();
        m_session->next();
        m_session->go_to(2);
        QCOMPARE(m_presenter->calls.mid(0, 2), (QStringList{QStringLiteral("flush"), QStringLiteral("follow")}));
        QCOMPARE(m_presenter->calls.at(2), QStringLiteral("flush"));
        QCOMPARE(controller().index, 2);
    }

    // A presenter that comes when the presentation already runs (the editor made afterwards) is
    // put into it at once, black screen included.
    void a_late_presenter_joins_the_presentation()
    {
        m_session->set_presenter(nullptr);
        start();
        m_session->set_black(true);
        RecordingPresenter late;
        m_session->set_presenter(&late);
        QCOMPARE(late.calls, (QStringList{QStringLiteral("started"), QStringLiteral("black(1)")}));
        m_session->set_presenter(nullptr);
    }

    // The black screen needs a projection to be shown.
    void black_without_projection()
    {
        QSignalSpy status(m_session.get(), &SermonSession::status_changed);
        m_session->toggle_black();
        QVERIFY(!m_session->black());
        QCOMPARE(status.last().first().toString(), QStringLiteral("扩展显示未开启，无法黑屏"));
        QVERIFY(m_projection->open());
        m_session->toggle_black();
        QVERIFY(m_session->black());
        QCOMPARE(status.last().first().toString(), QStringLiteral("已黑屏 · 再按 B 恢复"));
        // Closing the projection ends it.
        m_session->projection_closed();
        QVERIFY(!m_session->black());
    }
};

QTEST_MAIN(TestSermonSession)
#include "tst_sermon_session.moc"

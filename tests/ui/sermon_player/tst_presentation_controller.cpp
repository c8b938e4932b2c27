// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The presentation state machine without any widget: batches, the chain of "after_previous"
// steps, the automatic entrance, stepping back, edits while presenting, and stale timers.
#include "ui/sermon/player/presentation_controller.h"

#include <QCoreApplication>
#include <QTest>

using namespace veridane;

namespace {

// Builds one step whose element_id is "el_" plus the id, so that slide() can create an element
// with the same id. The order argument only matters to callers that build a Slide by hand, because
// slide() renumbers every step.
AnimStep step(const QString &id, const QString &trigger, int duration = 500, int delay = 0, int order = 0)
{
    AnimStep s;
    s.id = id;
    s.element_id = QStringLiteral("el_") + id;
    s.trigger = trigger;
    s.duration_ms = duration;
    s.delay_ms = delay;
    s.order = order;
    return s;
}

// Copies each step, sets its order to its list position so that play order equals list order, and
// adds one rect shape element per step whose id matches that step's element_id.
Slide slide(const QString &id, const QList<AnimStep> &steps = {})
{
    Slide s;
    s.id = id;
    for (int i = 0; i < steps.size(); ++i) {
        AnimStep copy = steps.at(i);
        // Renumbering here lets callers leave order at its default. batches_follow_play_order
        // builds its Slide by hand so that it can test explicit and tied orders instead.
        copy.order = i;
        s.animations.append(copy);
        Element element;
        element.id = copy.element_id;
        element.type = QStringLiteral("shape");
        element.shape = QStringLiteral("rect");
        s.elements.append(element);
    }
    return s;
}

// A (on_click, 500) / B (with_previous, 800) / C (after_previous, delay 300) / D (on_click).
QList<AnimStep> abcd()
{
    // The timings are picked so that the chain wait can be checked. A (500) and B (800) form one
    // batch, and C waits for the longer one plus its own 300 ms delay: 800 + 300 = 1100.
    return {step(QStringLiteral("a"), QStringLiteral("on_click"), 500),
            step(QStringLiteral("b"), QStringLiteral("with_previous"), 800),
            step(QStringLiteral("c"), QStringLiteral("after_previous"), 500, 300),
            step(QStringLiteral("d"), QStringLiteral("on_click"))};
}

SermonDocument document(const QList<Slide> &slides)
{
    SermonDocument doc;
    doc.id = QStringLiteral("sermon_test");
    doc.slides = slides;
    return doc;
}

// Reduces steps to their ids so that emitted batches can be compared as plain string lists.
QStringList ids(const QList<AnimStep> &steps)
{
    QStringList out;
    for (const AnimStep &s : steps)
        out << s.id;
    return out;
}

// Records what the controller tells its hosts.
struct Recorder
{
    // Holds one entry per steps_requested emission, each entry being the ids of that batch in play
    // order.
    QList<QStringList> batches;
    QStringList statuses;
    // Holds the slide index from each slide_changed emission, in emission order.
    QList<int> changed;
    QList<QPair<bool, bool>> flags; // (hot refresh, pending reveal) read at each slide_changed
    int started = 0;
    int stopped = 0;

    // Signals emitted before the Recorder is built are not seen, so each test creates it before
    // calling start() to catch started and the first status text.
    explicit Recorder(PresentationController &c)
    {
        QObject::connect(&c, &PresentationController::steps_requested, &c,
                         [this](const QList<AnimStep> &s) { batches << ids(s); });
        QObject::connect(&c, &PresentationController::status_changed, &c, [this](const QString &t) { statuses << t; });
        QObject::connect(&c, &PresentationController::started, &c, [this] { ++started; });
        QObject::connect(&c, &PresentationController::stopped, &c, [this] { ++stopped; });
        QObject::connect(&c, &PresentationController::slide_changed, &c,
                         [this](const SermonDocument &, int index, const QString &,
                                PresentationController::SlideChange change) {
                             changed << index;
                             // The first flag is true only for an InPlace change and the second
                             // only for BackToEnd, so an ordinary forward change records (false,
                             // false).
                             flags << qMakePair(change == PresentationController::SlideChange::InPlace,
                                                change == PresentationController::SlideChange::BackToEnd);
                         });
    }
};

} // namespace

class TestPresentationController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void start_refuses_an_empty_document()
    {
        PresentationController c;
        Recorder r(c);
        // With no slides, start returns false, leaves the controller inactive, emits no started
        // signal and sends exactly one status text.
        QVERIFY(!c.start(document({}), 0));
        QVERIFY(!c.active);
        QCOMPARE(r.started, 0);
        QCOMPARE(r.statuses, QStringList{QStringLiteral("讲篇没有幻灯片")});
    }

    // The full A/B/C/D walk: A+B together, C by itself after the longest of the batch plus its
    // delay, D on the next command, then the next slide.
    void scenario_abcd_forward()
    {
        PresentationController c;
        Recorder r(c);
        QVERIFY(c.start(document({slide(QStringLiteral("s1"), abcd()), slide(QStringLiteral("s2"))}), 0));
        // Slide s1 opens with an on_click step, so start arms no automatic entrance.
        QVERIFY(!c.auto_start_timer()->isActive());
        // The first command plays A together with B, because with_previous joins B to A's batch.
        // The cursor then moves past both, to 2.
        c.advance();
        QCOMPARE(r.batches.last(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(c.anim_cursor, 2);
        QVERIFY(c.chain_timer()->isActive());
        // 1100 ms is max(500, 800) from the A/B batch plus C's 300 ms delay.
        QCOMPARE(c.chain_timer()->interval(), 1100);
        // Calling the slot directly avoids waiting on the event loop. C plays alone, and no new
        // chain is armed because D is on_click.
        c._on_chain_timeout();
        QCOMPARE(r.batches.last(), QStringList{QStringLiteral("c")});
        QCOMPARE(c.anim_cursor, 3);
        QVERIFY(!c.chain_timer()->isActive());
        c.advance();
        QCOMPARE(r.batches.last(), QStringList{QStringLiteral("d")});
        QCOMPARE(c.anim_cursor, 4);
        // With the cursor at the end (4 of 4), advance moves to the next slide instead of playing
        // a batch, and resets the cursor to 0.
        c.advance();
        QCOMPARE(r.changed, QList<int>{1});
        QCOMPARE(c.index, 1);
        QCOMPARE(c.anim_cursor, 0);
        QCOMPARE(r.flags.last(), qMakePair(false, false));
        // Nothing runs while a slide sits still.
        QVERIFY(!c.chain_timer()->isActive());
        QVERIFY(!c.auto_start_timer()->isActive());
    }

    // The chain on the real event loop: C plays by itself, without the test firing anything.
    void chain_plays_on_the_event_loop()
    {
        PresentationController c;
        Recorder r(c);
        c.start(document({slide(QStringLiteral("s1"), abcd())}), 0);
        c.advance();
        // Polls the event loop until the 1100 ms chain timer has fired and played C, giving up
        // after 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(c.anim_cursor, 3, 10000);
        QCOMPARE(r.batches.size(), 2);
    }

    // The next command during the wait plays C at once, and the timer does not play it again.
    void next_during_the_wait_plays_the_chained_step_once()
    {
        PresentationController c;
        Recorder r(c);
        c.start(document({slide(QStringLiteral("s1"), abcd())}), 0);
        c.advance();
        // Records the generation at the moment the chain was armed. The next command must change
        // it, so that a timeout armed earlier counts as stale.
        const int armed_at = c.generation();
        c.advance();
        QCOMPARE(r.batches.last(), QStringList{QStringLiteral("c")});
        QVERIFY(c.generation() != armed_at);
        // A timeout that arrives after the generation changed must not play C a second time. The
        // short wait also lets any timer that is still queued fire.
        c._on_chain_timeout();
        QTest::qWait(50);
        QCOMPARE(r.batches.size(), 2);
        QCOMPARE(c.anim_cursor, 3);
    }

    // From cursor 4 back to 3, 2, 0 (batch starts), then the previous slide shown complete.
    void scenario_abcd_backward()
    {
        PresentationController c;
        Recorder r(c);
        c.start(document({slide(QStringLiteral("s0"), abcd()), slide(QStringLiteral("s1"), abcd())}), 1);
        // The three commands play A+B, then C (played at once during the wait), then D, which
        // leaves the cursor at 4.
        for (int i = 0; i < 3; ++i)
            c.advance();
        QCOMPARE(c.anim_cursor, 4);
        // Each prev moves back to a batch start: D alone at 3, C alone at 2 because after_previous
        // opens its own batch, then 0, where the A/B batch begins. Every one of these redraws the
        // same slide InPlace.
        const QList<int> expected{3, 2, 0};
        for (int cursor : expected) {
            c.prev();
            QCOMPARE(c.anim_cursor, cursor);
            QCOMPARE(c.index, 1);
            QCOMPARE(r.flags.last(), qMakePair(true, false));
        }
        // From cursor 0, prev leaves the slide and shows slide 0 with all of its steps already
        // played (cursor 4), flagged BackToEnd.
        c.prev();
        QCOMPARE(c.index, 0);
        QCOMPARE(c.anim_cursor, 4);
        QCOMPARE(r.flags.last(), qMakePair(false, true));
        // The previous slide enters complete: no automatic start and no chain.
        c.maybe_auto_start();
        QVERIFY(!c.auto_start_timer()->isActive());
    }

    void ends_do_nothing()
    {
        PresentationController c;
        Recorder r(c);
        c.start(document({slide(QStringLiteral("s0")), slide(QStringLiteral("s1"), {step("x", "on_click")})}), 0);
        // On the first slide with the cursor at 0, prev emits no slide_changed at all.
        c.prev();
        QCOMPARE(c.index, 0);
        QVERIFY(r.changed.isEmpty());
        // An index past the end is clamped to the last slide (1) rather than refused.
        c.go_to(99);
        QCOMPARE(c.index, 1);
        QCOMPARE(c.anim_cursor, 0);
        c.advance();
        QCOMPARE(c.anim_cursor, 1);
        const int changes = r.changed.size();
        const int batches = r.batches.size();
        // On the last slide with every step played, advance emits neither a batch nor a slide
        // change.
        c.advance();
        QCOMPARE(r.changed.size(), changes);
        QCOMPARE(r.batches.size(), batches);
        // A negative index is clamped to the first slide.
        c.go_to(-5);
        QCOMPARE(c.index, 0);
    }

    // A first step that starts by itself waits for its delay after the host's maybe_auto_start.
    void automatic_entrance_data()
    {
        // The rows cover both automatic triggers, with and without a delay, plus on_click, which
        // must still wait for a command when it carries a delay.
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("delay");
        QTest::addColumn<bool>("automatic");
        QTest::newRow("with_previous, no delay") << QStringLiteral("with_previous") << 0 << true;
        QTest::newRow("with_previous, 700 ms") << QStringLiteral("with_previous") << 700 << true;
        QTest::newRow("after_previous, 300 ms") << QStringLiteral("after_previous") << 300 << true;
        QTest::newRow("on_click waits") << QStringLiteral("on_click") << 700 << false;
    }
    void automatic_entrance()
    {
        QFETCH(QString, trigger);
        QFETCH(int, delay);
        QFETCH(bool, automatic);
        PresentationController c;
        Recorder r(c);
        c.start(document({slide(QStringLiteral("s0")),
                          slide(QStringLiteral("s1"), {step("x", trigger, 500, delay), step("y", "with_previous")})}),
                0);
        // go_to alone never arms the entrance timer. Only the host's later maybe_auto_start does.
        c.go_to(1);
        // The host calls maybe_auto_start once the page transition is over, not go_to itself.
        QVERIFY(!c.auto_start_timer()->isActive());
        c.maybe_auto_start();
        QCOMPARE(c.auto_start_timer()->isActive(), automatic);
        if (!automatic)
            return;
        // The timer interval is the first step's delay_ms for both automatic triggers, so the
        // after_previous row expects 300 and a zero delay expects 0.
        QCOMPARE(c.auto_start_timer()->interval(), delay);
        QTRY_COMPARE_WITH_TIMEOUT(r.batches.size(), 1, 10000);
        // When the timer fires, x and the with_previous y play as a single batch, which moves the
        // cursor to 2.
        QCOMPARE(r.batches.last(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
        QCOMPARE(c.anim_cursor, 2);
    }

    // The automatic entrance at start, and any command making it stale.
    void automatic_entrance_is_dropped_after_a_command()
    {
        PresentationController c;
        Recorder r(c);
        // Slide s0's first step is with_previous with a 200 ms delay, so start itself arms the
        // entrance.
        c.start(document({slide(QStringLiteral("s0"), {step("x", "with_previous", 500, 200)}),
                          slide(QStringLiteral("s1"))}),
                0);
        QVERIFY(c.auto_start_timer()->isActive());
        // Any command cancels the pending entrance. A timeout delivered by hand afterwards emits
        // no batch.
        c.go_to(1);
        QVERIFY(!c.auto_start_timer()->isActive());
        c._on_auto_start_timeout();
        QVERIFY(r.batches.isEmpty());
        c.stop();
        // Waiting past the 200 ms delay confirms that nothing fires after stop either.
        QTest::qWait(300);
        QVERIFY(r.batches.isEmpty());
    }

    void stop_cancels_the_chain_and_reports()
    {
        PresentationController c;
        Recorder r(c);
        c.start(document({slide(QStringLiteral("s1"), abcd())}), 0);
        c.advance();
        c.stop();
        QVERIFY(!c.active);
        QVERIFY(!c.chain_timer()->isActive());
        // stopped is emitted once, followed by the status text for the end of the presentation.
        QCOMPARE(r.stopped, 1);
        QCOMPARE(r.statuses.last(), QStringLiteral("讲篇放映已结束"));
        // A chain timeout that comes after stop plays nothing.
        c._on_chain_timeout();
        QCOMPARE(r.batches.size(), 1);
        // Every command is ignored while inactive.
        c.advance();
        c.prev();
        c.go_to(0);
        c.hot_update(document({slide(QStringLiteral("s1"))}));
        QVERIFY(!c.resume_display());
        QCOMPARE(r.batches.size(), 1);
        QVERIFY(r.changed.isEmpty());
        // A second stop while already inactive does not emit stopped again.
        c.stop();
        QCOMPARE(r.stopped, 1);
    }

    void hot_update_keeps_place_within_bounds()
    {
        PresentationController c;
        Recorder r(c);
        c.start(document({slide(QStringLiteral("s0")), slide(QStringLiteral("s1"), abcd())}), 1);
        c.advance();
        c.advance();
        QCOMPARE(c.anim_cursor, 3);
        // The new slide 1 has one step, so cursor 3 is clamped to 1. The index is kept and the
        // change is reported InPlace. The third argument replaces assets_root.
        c.hot_update(document({slide(QStringLiteral("s0")), slide(QStringLiteral("s1"), {step("a", "on_click")})}),
                     std::nullopt, QStringLiteral("/tmp/else"));
        QCOMPARE(c.index, 1);
        QCOMPARE(c.anim_cursor, 1);
        QCOMPARE(c.assets_root, QStringLiteral("/tmp/else"));
        QCOMPARE(r.flags.last(), qMakePair(true, false));
        // Index 7 is clamped to the only slide (0). Since s0 has no steps, the cursor becomes 0.
        c.hot_update(document({slide(QStringLiteral("s0"))}), 7);
        QCOMPARE(c.index, 0);
        QCOMPARE(c.anim_cursor, 0);
        // A document with no slides ends the presentation the same way stop() does: it emits
        // stopped and the ending status.
        c.hot_update(document({}));
        QVERIFY(!c.active);
        QCOMPARE(r.stopped, 1);
        QCOMPARE(r.statuses.last(), QStringLiteral("讲篇放映已结束"));
    }

    void status_texts()
    {
        PresentationController c;
        Recorder r(c);
        QList<Slide> slides;
        for (int i = 0; i < 5; ++i)
            slides << slide(QStringLiteral("s%1").arg(i));
        // Slide index 1 gets four on_click steps, so each advance plays exactly one step.
        slides[1] = slide(QStringLiteral("s1"), {step("a", "on_click"), step("b", "on_click"), step("c", "on_click"),
                                                 step("d", "on_click")});
        c.start(document(slides), 0);
        QCOMPARE(r.statuses.last(), QStringLiteral("讲篇放映中 1/5"));
        c.go_to(1);
        for (int i = 0; i < 3; ++i)
            c.advance();
        // The status shows the 1-based slide number over the slide count, then the played steps
        // over the step count: after three commands that is 2/5 and 3/4.
        QCOMPARE(r.statuses.last(), QStringLiteral("讲篇放映中 2/5 · 动画 3/4"));
    }

    void resume_reports_the_place_without_resetting_it()
    {
        PresentationController c;
        // The third argument is the assets root, which resume_requested reports back.
        c.start(document({slide(QStringLiteral("s0")), slide(QStringLiteral("s1"), abcd())}), 1, QStringLiteral("/w"));
        c.advance();
        int index = -1, cursor = -1;
        QString root;
        // The connection is made after start and advance, so only the resume emission is caught.
        connect(&c, &PresentationController::resume_requested, this,
                [&](const SermonDocument &, int i, const QString &r, int k) { index = i; root = r; cursor = k; });
        // Resume reports index 1 and cursor 2 (past the A/B batch) and leaves the cursor where it
        // was.
        QVERIFY(c.resume_display());
        QCOMPARE(index, 1);
        QCOMPARE(cursor, 2);
        QCOMPARE(root, QStringLiteral("/w"));
        QCOMPARE(c.anim_cursor, 2);
    }

    // Play order comes from order then id, and batches follow it.
    void batches_follow_play_order()
    {
        Slide s;
        s.id = QStringLiteral("s");
        // Built without slide(), so the orders stay as given. z has order 0, while a and b tie at
        // order 1 and are ordered by id, giving z, a, b.
        s.animations = {step("b", "with_previous", 500, 0, 1), step("z", "on_click", 500, 0, 0),
                        step("a", "on_click", 500, 0, 1)};
        const QList<AnimStep> sorted = s.sorted_animations();
        // z is on_click and stands alone. The with_previous b joins a's batch at position 1.
        QCOMPARE(ids(PresentationController::batch_at(sorted, 0)), QStringList{QStringLiteral("z")});
        QCOMPARE(ids(PresentationController::batch_at(sorted, 1)),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Cursor 3 is past the last step, so the batch there is empty.
        QVERIFY(PresentationController::batch_at(sorted, 3).isEmpty());
        QCOMPARE(PresentationController::previous_batch_start(sorted, 3), std::optional<int>(1));
        // There is no batch before cursor 0, so the result is nullopt.
        QCOMPARE(PresentationController::previous_batch_start(sorted, 0), std::nullopt);
        // A cursor beyond the steps (from a shrunken slide) still finds a start.
        QCOMPARE(PresentationController::previous_batch_start(sorted, 9), std::optional<int>(1));
    }

    // A host that stops the presentation from inside a signal must not leave work behind.
    void a_host_stopping_inside_started_leaves_nothing_running()
    {
        PresentationController c;
        // The stop happens inside the started emission, before start has returned, so start must
        // not arm the entrance after it.
        connect(&c, &PresentationController::started, this, [&c] { c.stop(); });
        QVERIFY(c.start(document({slide(QStringLiteral("s0"), {step("x", "with_previous")})}), 0));
        QVERIFY(!c.active);
        QVERIFY(!c.auto_start_timer()->isActive());
    }
};

QTEST_GUILESS_MAIN(TestPresentationController)
#include "tst_presentation_controller.moc"

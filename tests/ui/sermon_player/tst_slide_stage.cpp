// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The slide stage offscreen: scene order, backgrounds, element items, entrance motions driven to
// chosen fractions, page transitions, the cover, hot refresh, the render cache and the wheel.
#include "core/sermon/rich_text.h"
#include "ui/sermon/player/page_transition.h"
#include "ui/sermon/player/slide_items.h"
#include "ui/sermon/player/slide_stage.h"
#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/fonts.h"
#include "ui/sermon_player/sermon_fixture.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QTest>

using namespace veridane;
using namespace veridane::test;

namespace {

const QString RED = QStringLiteral("#C0392B");
const QString BLUE = QStringLiteral("#1F4E99");

// Drives every running entrance animation to the fraction of its duration.
void drive(SlideStage &stage, double fraction)
{
    // The time set is the duration times the fraction, cut to whole milliseconds: a 1000 ms motion
    // at 0.5 goes to 500 ms. A fraction of 1.0 sets the full duration, which lets a running
    // QVariantAnimation reach its end and stop. The loop runs over a local copy of the list taken
    // when drive is called.
    const QList<QVariantAnimation *> running = stage.running_animations();
    for (QVariantAnimation *animation : running)
        animation->setCurrentTime(int(animation->duration() * fraction));
}

// Reads one pixel of a grabbed or rendered image; the checks that use it compare the QColor
// exactly unless they go through near.
QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Only red, green and blue are compared, each within the tolerance, and alpha is ignored. With the
// default 12, #1F4E99 and #254E99 are near (6 apart in red), but #14213D and #22213D are not (14
// apart).
bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// An opaque picture in one colour, at the 1920x1080 canvas size unless another size is given; the
// transition and cover checks use these as old and new slide pictures, so any sampled pixel shows
// which picture is on screen.
QPixmap solid(QColor color, QSize size = {1920, 1080})
{
    QPixmap picture(size);
    picture.fill(color);
    return picture;
}

// Builds a vertical wheel turn of delta angle units (120 is one notch), with zero pixel delta, no
// buttons, no modifiers and no scroll phase.
void send_wheel(SlideStage &stage, int delta, ulong timestamp)
{
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The timestamp is set by hand, so the page-step guard measures the gaps the test chooses and
    // not the real time between calls.
    event.setTimestamp(timestamp);
    // The event goes to the viewport, where a QGraphicsView takes its wheel input; sendEvent
    // delivers it before returning, so the counts checked right after already include it.
    QApplication::sendEvent(stage.viewport(), &event);
}

} // namespace

// Offscreen checks of SlideStage. Each test function gets a fresh 1920x1080 stage, and every stage
// uses one temporary directory, shared by the whole run, as its asset root.
class TestSlideStage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Held through unique_ptr so init can build a new stage for each test and cleanup can destroy
    // it. No animation, timer or cover from one test reaches the next.
    std::unique_ptr<SlideStage> m_stage;

    // Dereferences m_stage, so it is only valid between init and cleanup.
    SlideStage &stage() { return *m_stage; }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before any stage exists, so text items in every test use the substituted
        // fonts.
        install_font_substitutions();
        // The directory holds the pictures the tests write; QTemporaryDir removes it when the test
        // object goes away.
        QVERIFY(m_dir.isValid());
    }
    void init()
    {
        // A new stage for each test, sized to match a 16:9 canvas of 1920x1080.
        m_stage = std::make_unique<SlideStage>();
        m_stage->resize(1920, 1080);
        // Relative paths such as assets/square.png are found under this directory, where the tests
        // write their files.
        m_stage->set_assets_root(m_dir.path());
        m_stage->show();
    }
    // Destroys the stage after each test, together with any transition or animation the test left
    // running.
    void cleanup() { m_stage.reset(); }

    // One element of each kind. Items take the element's z value and sit at its x and y with a
    // local rect from the origin. An element type with nothing to draw, video here, gets no item
    // at all.
    void stacking_order_and_items()
    {
        const Slide slide = colour_slide(
            QStringLiteral("s"), RED,
            {shape_element(QStringLiteral("top"), QStringLiteral("ellipse"), {100, 100, 300, 200}, BLUE, 0.5, 5),
             shape_element(QStringLiteral("low"), QStringLiteral("rect"), {50, 50, 400, 300}, QStringLiteral("#00FF00"), 1.0, 1),
             text_element(QStringLiteral("t"), QStringLiteral("愿主赐福"), {600, 100, 800, 120}),
             image_element(QStringLiteral("gone"), QStringLiteral("assets/none.png"), {10, 500, 320, 180}),
             [] { Element e; e.id = QStringLiteral("odd"); e.type = QStringLiteral("video"); return e; }()});
        // false shows the slide without preparing entrances.
        stage().show_slide(deck({slide}), slide, false);
        QCOMPARE(stage().current_slide_id(), std::optional<QString>(QStringLiteral("s")));
        // The background rectangle sits at z -1000, below every element z the slides here use.
        QCOMPARE(stage().background_item()->zValue(), -1000.0);
        QCOMPARE(stage().background_item()->brush().color(), QColor(RED));
        // The geometry is split: pos carries x and y (100, 100), while rect starts at the origin
        // with the width and height (300, 200).
        auto *ellipse = qgraphicsitem_cast<QGraphicsEllipseItem *>(stage().element_item(QStringLiteral("top")));
        QVERIFY(ellipse);
        QCOMPARE(ellipse->zValue(), 5.0);
        QCOMPARE(ellipse->rect(), QRectF(0, 0, 300, 200));
        QCOMPARE(ellipse->pos(), QPointF(100, 100));
        // Opacity 0.5 reaches the brush alpha: 0.5 × 255 = 127.5, which becomes 128. Shapes are
        // drawn with no outline pen.
        QCOMPARE(ellipse->brush().color().alpha(), 128);
        QCOMPARE(ellipse->pen().style(), Qt::NoPen);
        QVERIFY(qgraphicsitem_cast<QGraphicsRectItem *>(stage().element_item(QStringLiteral("low"))));
        QVERIFY(qgraphicsitem_cast<QGraphicsTextItem *>(stage().element_item(QStringLiteral("t"))));
        // A missing picture is a grey block of the element's size.
        auto *missing = qgraphicsitem_cast<QGraphicsPixmapItem *>(stage().element_item(QStringLiteral("gone")));
        QVERIFY(missing);
        QCOMPARE(missing->pixmap().size(), QSize(320, 180));
        QCOMPARE(missing->pixmap().toImage().pixelColor(5, 5), QColor(0x44, 0x44, 0x44));
        // element_item returns null for the video element rather than a placeholder.
        QVERIFY(!stage().element_item(QStringLiteral("odd")));
    }

    void backgrounds_data()
    {
        // Each row gives the background type, value and fit, the colour expected on the background
        // rectangle, and the rectangle the picture item should cover.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("fit");
        QTest::addColumn<QColor>("rect_colour");
        QTest::addColumn<QRectF>("picture_rect"); // empty: no picture item
        QTest::newRow("colour") << "color" << "#336699" << "cover" << QColor("#336699") << QRectF();
        // An unparsable colour, an empty colour, a missing file and a file that is not an image
        // all fall back to #1A1A2E with no picture item.
        QTest::newRow("invalid colour") << "color" << "teal-ish" << "cover" << QColor("#1A1A2E") << QRectF();
        QTest::newRow("empty colour") << "color" << "" << "cover" << QColor("#1A1A2E") << QRectF();
        QTest::newRow("missing picture") << "image" << "assets/missing.jpg" << "cover" << QColor("#1A1A2E") << QRectF();
        QTest::newRow("not a picture") << "image" << "assets/notes.png" << "cover" << QColor("#1A1A2E") << QRectF();
        // A 4:3 picture on a 16:9 canvas.
        QTest::newRow("cover") << "image" << "assets/square.png" << "cover" << QColor(Qt::black)
                               << QRectF(0, -180, 1920, 1440);
        // Contain scales by min(2.4, 1.8) = 1.8, giving 1440x1080. It is centred at x = (1920 −
        // 1440) / 2 = 240, with black on both sides. Stretch ignores the aspect and fills
        // 1920x1080.
        QTest::newRow("contain") << "image" << "assets/square.png" << "contain" << QColor(Qt::black)
                                 << QRectF(240, 0, 1440, 1080);
        QTest::newRow("stretch") << "image" << "assets/square.png" << "stretch" << QColor(Qt::black)
                                 << QRectF(0, 0, 1920, 1080);
        // An empty fit gives the same 1920x1440 at y −180 as cover.
        QTest::newRow("empty fit is cover") << "image" << "assets/square.png" << "" << QColor(Qt::black)
                                            << QRectF(0, -180, 1920, 1440);
    }
    void backgrounds()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, fit);
        QFETCH(QColor, rect_colour);
        QFETCH(QRectF, picture_rect);
        // The 800x600 picture is written for every row, including rows that do not use it.
        write_picture(m_dir.path(), QStringLiteral("square.png"), {800, 600}, Qt::darkGreen, Qt::darkBlue);
        // A file with a picture's name but text inside, so this row exercises a failed load rather
        // than a missing file.
        QFile notes(m_dir.filePath(QStringLiteral("assets/notes.png")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("these are not pixels");
        notes.close();
        // colour_slide puts the value in the background value field. For image rows the type is
        // then changed, so the same field holds the picture path.
        Slide slide = colour_slide(QStringLiteral("s"), value);
        slide.background.type = type;
        slide.background.fit = fit;
        stage().show_slide(deck({slide}), slide);
        QCOMPARE(stage().background_item()->brush().color(), rect_colour);
        QGraphicsPixmapItem *picture = stage().background_picture_item();
        QCOMPARE(picture != nullptr, !picture_rect.isEmpty());
        if (picture) {
            // The picture lies one step above the background rectangle (−999 against −1000) and
            // below the elements.
            QCOMPARE(picture->zValue(), -999.0);
            // The rectangle is built from the pixmap's own size with no item scale. The expected
            // 1920x1440 for cover therefore means the pixmap itself has been scaled.
            QCOMPARE(QRectF(picture->pos(), QSizeF(picture->pixmap().size())), picture_rect);
        }
    }

    // The start state of each entrance kind when a slide is shown with prepared animations.
    void prepared_entrances_data()
    {
        // Every expected state is for element e, placed at (400, 300) with size 200x100.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<double>("zoom");
        QTest::newRow("fade") << "fade" << QPointF(400, 300) << false << 1.0;
        // Flying motions start 160 units away on the side they come from. fly-up starts at y 300 +
        // 160 = 460 and fly-down at 300 − 160 = 140. fly-left starts at x 400 + 160 = 560 and
        // fly-right at 400 − 160 = 240.
        QTest::newRow("fly-up") << "fly-up" << QPointF(400, 460) << false << 1.0;
        QTest::newRow("fly-down") << "fly-down" << QPointF(400, 140) << false << 1.0;
        QTest::newRow("fly-left") << "fly-left" << QPointF(560, 300) << false << 1.0;
        QTest::newRow("fly-right") << "fly-right" << QPointF(240, 300) << false << 1.0;
        // A zoom starts hidden, in place, at 0.15 of its size.
        QTest::newRow("zoom") << "zoom" << QPointF(400, 300) << false << 0.15;
        // A wipe is visible and opaque but clipped to nothing.
        QTest::newRow("wipe-up") << "wipe-up" << QPointF(0, 0) << true << 1.0;
        // An unknown kind starts like a fade: hidden, transparent and in place.
        QTest::newRow("kind from a hand-edited file") << "spin" << QPointF(400, 300) << false << 1.0;
    }
    void prepared_entrances()
    {
        QFETCH(QString, kind);
        QFETCH(QPointF, start);
        QFETCH(bool, visible);
        QFETCH(double, zoom);
        // Element e has two steps, and only the one with order 0 decides its start state. In the
        // fade row the later fly-up step would otherwise have put it at (400, 460).
        const Slide slide = colour_slide(
            QStringLiteral("s"), RED,
            {shape_element(QStringLiteral("e"), QStringLiteral("rect"), {400, 300, 200, 100}, BLUE),
             shape_element(QStringLiteral("still"), QStringLiteral("rect"), {0, 0, 50, 50}, BLUE)},
            {anim(QStringLiteral("a1"), QStringLiteral("e"), kind, 0),
             anim(QStringLiteral("a2"), QStringLiteral("e"), QStringLiteral("fly-up"), 1)});
        // true prepares the entrances, so elements with steps wait in their start state.
        stage().show_slide(deck({slide}), slide, true);
        QGraphicsItem *item = stage().element_item(QStringLiteral("e"));
        QCOMPARE(item->isVisible(), visible);
        // For a wipe the expected pos is (0, 0), because the element sits inside the wipe host,
        // and the host sits at the element's place (400, 300).
        QCOMPARE(item->pos(), start);
        QCOMPARE(slide_items::zoom(item), zoom);
        if (visible) {
            QCOMPARE(item->opacity(), 1.0);
            QGraphicsRectItem *host = stage().wipe_host(QStringLiteral("e"));
            QVERIFY(host);
            QCOMPARE(host->pos(), QPointF(400, 300));
            QCOMPARE(host->rect(), QRectF(0, 0, 0.01, 0.01));
        } else {
            QCOMPARE(item->opacity(), 0.0);
        }
        // Without steps an element is simply there.
        QVERIFY(stage().element_item(QStringLiteral("still"))->isVisible());
        // Shown without preparing, every element is in its final state.
        stage().show_slide(deck({slide}), slide, false);
        // Shown again unprepared, e is visible at its final place whatever its first step is.
        QVERIFY(stage().element_item(QStringLiteral("e"))->isVisible());
        QCOMPARE(stage().element_item(QStringLiteral("e"))->pos(), QPointF(400, 300));
    }

    // Each motion at a chosen fraction, then at its natural end.
    void entrance_motion_data()
    {
        // Each row plays one step, with order 0, trigger on_click and 1000 ms, on the 200x100
        // element at (400, 300).
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QRectF>("clip_at_half"); // empty: no wipe
        QTest::newRow("fly-up") << "fly-up" << QPointF(400, 460) << QRectF();
        QTest::newRow("fly-left") << "fly-left" << QPointF(560, 300) << QRectF();
        QTest::newRow("fade") << "fade" << QPointF(400, 300) << QRectF();
        QTest::newRow("zoom") << "zoom" << QPointF(400, 300) << QRectF();
        // Clips at half time for a 200x100 element: wipe-down shows the top 200x50, wipe-up the
        // bottom half from y 50, wipe-right the left 100x100, and wipe-left the right half from x
        // 100. Wipe rows give no start position because the element then sits inside its host.
        QTest::newRow("wipe-down") << "wipe-down" << QPointF() << QRectF(0, 0, 200, 50);
        QTest::newRow("wipe-up") << "wipe-up" << QPointF() << QRectF(0, 50, 200, 50);
        QTest::newRow("wipe-right") << "wipe-right" << QPointF() << QRectF(0, 0, 100, 100);
        QTest::newRow("wipe-left") << "wipe-left" << QPointF() << QRectF(100, 0, 100, 100);
    }
    void entrance_motion()
    {
        QFETCH(QString, kind);
        QFETCH(QPointF, start);
        QFETCH(QRectF, clip_at_half);
        // The arguments are the step id, the element id, the kind, the order, the trigger and the
        // duration in ms. With 1000 ms, drive(0.5) lands on 500 ms.
        const AnimStep step = anim(QStringLiteral("a"), QStringLiteral("e"), kind, 0, QStringLiteral("on_click"), 1000);
        const Slide slide = colour_slide(
            QStringLiteral("s"), RED, {shape_element(QStringLiteral("e"), QStringLiteral("rect"), {400, 300, 200, 100}, BLUE)},
            {step});
        stage().show_slide(deck({slide}), slide, true);
        // The spy is made after show_slide, so it counts only finishes caused by play_steps.
        QSignalSpy finished(&stage(), &SlideStage::anim_finished);
        // play_steps returns how many steps it started; here that is the single step on e.
        QCOMPARE(stage().play_steps({step}), 1);
        QGraphicsItem *item = stage().element_item(QStringLiteral("e"));
        // Playing makes the element visible before any time has passed. From then on the motion
        // acts through position, opacity, zoom or clip.
        QVERIFY(item->isVisible());
        QVERIFY(!stage().running_animations().isEmpty());
        // At time 0 a motion that is not a wipe must be at its start position.
        drive(stage(), 0.0);
        if (clip_at_half.isEmpty())
            QCOMPARE(item->pos(), start);
        drive(stage(), 0.5);
        if (!clip_at_half.isEmpty()) {
            // InOutQuad at one half is exactly one half.
            QCOMPARE(stage().wipe_host(QStringLiteral("e"))->rect(), clip_at_half);
            QCOMPARE(item->opacity(), 1.0);
        } else {
            // Motions that are not wipes are already past half opacity at half time, but not yet
            // opaque.
            QVERIFY(item->opacity() > 0.5 && item->opacity() < 1.0);
            if (kind.startsWith(u"fly")) {
                const QPointF middle = item->pos();
                QVERIFY(middle != start && middle != QPointF(400, 300));
            }
            // The upper bound 1.2, above the final 1.0, leaves room for a zoom that passes its
            // size on the way.
            if (kind == u"zoom")
                QVERIFY(slide_items::zoom(item) > 0.15 && slide_items::zoom(item) < 1.2);
        }
        // No anim_finished is emitted while the motion runs.
        QCOMPARE(finished.count(), 0);
        // Driving to the full duration ends the motion. anim_finished is emitted once, the wipe
        // host is gone, and the item rests fully opaque at (400, 300) with zoom 1.
        drive(stage(), 1.0);
        QCOMPARE(finished.count(), 1);
        QVERIFY(stage().running_animations().isEmpty());
        QVERIFY(!stage().wipe_host(QStringLiteral("e")));
        QVERIFY(item->isVisible());
        QCOMPARE(item->opacity(), 1.0);
        QCOMPARE(item->pos(), QPointF(400, 300));
        QCOMPARE(slide_items::zoom(item), 1.0);
        // After a wipe the element is back at the top level of the scene, with no parent.
        QCOMPARE(item->parentItem(), nullptr);
    }

    // Playing the next batch while one runs first puts the running elements in their final state.
    void next_batch_completes_the_running_one()
    {
        // The third step targets ghost, an element the slide does not have.
        const QList<AnimStep> steps{anim(QStringLiteral("a"), QStringLiteral("one"), QStringLiteral("wipe-left"), 0),
                                    anim(QStringLiteral("b"), QStringLiteral("two"), QStringLiteral("fly-down"), 1),
                                    anim(QStringLiteral("c"), QStringLiteral("ghost"), QStringLiteral("fade"), 2)};
        const Slide slide = colour_slide(
            QStringLiteral("s"), RED,
            {shape_element(QStringLiteral("one"), QStringLiteral("ellipse"), {100, 100, 200, 200}, BLUE),
             shape_element(QStringLiteral("two"), QStringLiteral("rect"), {500, 500, 200, 200}, BLUE)},
            steps);
        stage().show_slide(deck({slide}), slide, true);
        QSignalSpy finished(&stage(), &SlideStage::anim_finished);
        // Starts the wipe on one, which drive then leaves at 30 percent.
        QCOMPARE(stage().play_steps({steps[0]}), 1);
        drive(stage(), 0.3);
        // A step whose element does not exist is skipped.
        QCOMPARE(stage().play_steps({steps[1], steps[2]}), 1);
        QCOMPARE(finished.count(), 1);
        QGraphicsItem *one = stage().element_item(QStringLiteral("one"));
        QVERIFY(!stage().wipe_host(QStringLiteral("one")));
        QCOMPARE(one->pos(), QPointF(100, 100));
        QVERIFY(one->isVisible());
        // An empty batch starts nothing and returns 0.
        QCOMPARE(stage().play_steps({}), 0);
        // Stopping without the end leaves the element where it is.
        drive(stage(), 0.5);
        const QPointF mid = stage().element_item(QStringLiteral("two"))->pos();
        // false stops the motion where it is, with no final state and no anim_finished.
        stage().stop_animations(false);
        QVERIFY(stage().running_animations().isEmpty());
        QCOMPARE(stage().element_item(QStringLiteral("two"))->pos(), mid);
        QCOMPARE(finished.count(), 1);
        // reveal_all then puts two at its final place (500, 500), fully opaque.
        stage().reveal_all();
        QCOMPARE(stage().element_item(QStringLiteral("two"))->pos(), QPointF(500, 500));
        QCOMPARE(stage().element_item(QStringLiteral("two"))->opacity(), 1.0);
    }

    // Played steps are applied at once, with no animation. A step naming a missing element is
    // ignored, and elements whose steps are not in the list stay hidden.
    void apply_played_steps_shows_only_those()
    {
        const QList<AnimStep> steps{anim(QStringLiteral("a"), QStringLiteral("one"), QStringLiteral("wipe-up"), 0),
                                    anim(QStringLiteral("b"), QStringLiteral("two"), QStringLiteral("zoom"), 1)};
        const Slide slide = colour_slide(
            QStringLiteral("s"), RED,
            {shape_element(QStringLiteral("one"), QStringLiteral("rect"), {100, 100, 200, 200}, BLUE),
             shape_element(QStringLiteral("two"), QStringLiteral("rect"), {500, 500, 200, 200}, BLUE)},
            steps);
        stage().show_slide(deck({slide}), slide, true);
        // Step a puts one in its final state without a wipe host; the extra step names an element
        // the slide lacks.
        stage().apply_played_steps({steps[0], anim(QStringLiteral("x"), QStringLiteral("nobody"), QStringLiteral("fade"), 3)});
        QVERIFY(!stage().wipe_host(QStringLiteral("one")));
        QVERIFY(stage().element_item(QStringLiteral("one"))->isVisible());
        QVERIFY(!stage().element_item(QStringLiteral("two"))->isVisible());
    }

    void transition_frames_data()
    {
        // Each row gives the kind, the direction of travel, the overlay's x and opacity at half
        // time, the wipe host's rect, the side name and the overlay's y.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<double>("overlay_x");
        QTest::addColumn<double>("overlay_opacity");
        QTest::addColumn<QRectF>("host_rect"); // empty: no host
        QTest::addColumn<QString>("direction");
        QTest::addColumn<double>("overlay_y");
        // At t = 0.5 every easing of the transitions gives exactly 0.5.
        QTest::newRow("push forward") << "push" << true << -960.0 << 1.0 << QRectF() << QString() << 0.0;
        QTest::newRow("push backward") << "push" << false << 960.0 << 1.0 << QRectF() << QString() << 0.0;
        // Fade and smooth give overlay opacity 0.5 at half time. An unknown kind is played as a
        // fade and still returns true.
        QTest::newRow("fade") << "fade" << true << 0.0 << 0.5 << QRectF() << QString() << 0.0;
        QTest::newRow("smooth") << "smooth" << false << 0.0 << 0.5 << QRectF() << QString() << 0.0;
        QTest::newRow("unknown kind fades") << "spiral" << true << 0.0 << 0.5 << QRectF() << QString() << 0.0;
        // With no side, a forward wipe keeps the left half of the old slide (x 0 to 960) and a
        // backward wipe keeps the right half (x 960 to 1920).
        QTest::newRow("wipe forward") << "wipe" << true << 0.0 << 1.0 << QRectF(0, 0, 960, 1080) << QString() << 0.0;
        QTest::newRow("wipe backward") << "wipe" << false << 0.0 << 1.0 << QRectF(960, 0, 960, 1080) << QString() << 0.0;
        // Each side: going forward the new slide comes in from it (the old one leaves the other
        // way, or is wiped off from that side); going back it comes from the opposite side.
        struct Side
        {
            const char *side;
            QPointF away;        // where the old slide is at t = 0.5 going forward
            QRectF kept;         // what is left of the old slide going forward
            QRectF kept_back;    // and going back
        };
        // From the right, the old slide moves left by half the width, to (−960, 0). From the
        // bottom, it moves up by half the height, to (0, −540). The kept rectangles are the halves
        // of the old slide still uncovered at half time.
        const Side sides[] = {{"right", {-960, 0}, {0, 0, 960, 1080}, {960, 0, 960, 1080}},
                              {"left", {960, 0}, {960, 0, 960, 1080}, {0, 0, 960, 1080}},
                              {"bottom", {0, -540}, {0, 0, 1920, 540}, {0, 540, 1920, 540}},
                              {"top", {0, 540}, {0, 540, 1920, 540}, {0, 0, 1920, 540}}};
        for (const Side &side : sides) {
            const QString name = QString::fromLatin1(side.side);
            // Backward push rows negate the table's x and y offsets; the wipe rows take kept or
            // kept_back directly.
            QTest::addRow("push from the %s", side.side) << "push" << true << side.away.x() << 1.0 << QRectF() << name << side.away.y();
            QTest::addRow("push from the %s, backward", side.side)
                << "push" << false << -side.away.x() << 1.0 << QRectF() << name << -side.away.y();
            QTest::addRow("wipe from the %s", side.side) << "wipe" << true << 0.0 << 1.0 << side.kept << name << 0.0;
            QTest::addRow("wipe from the %s, backward", side.side) << "wipe" << false << 0.0 << 1.0 << side.kept_back << name << 0.0;
        }
    }
    void transition_frames()
    {
        QFETCH(QString, kind);
        QFETCH(bool, forward);
        QFETCH(double, overlay_x);
        QFETCH(double, overlay_opacity);
        QFETCH(QRectF, host_rect);
        QFETCH(QString, direction);
        QFETCH(double, overlay_y);
        const Slide slide = colour_slide(QStringLiteral("s"), RED);
        stage().show_slide(deck({slide}), slide);
        // Counts callback calls, so the test can check that the callback runs only when the
        // transition reaches its end.
        int done = 0;
        // The old picture is red and the new one blue. A true result means the transition was
        // started.
        QVERIFY(stage().play_dual_pixmap_transition(kind, 3000, solid(Qt::red), solid(Qt::blue), forward,
                                                    [&done] { ++done; }, direction));
        PageTransition *transition = stage().page_transition();
        QVERIFY(transition->running());
        QCOMPARE(transition->animation()->duration(), 3000);
        // The base sits at z 99990, below the overlay or wipe host at 100000 and the cover at
        // 100010, all far above any element.
        QCOMPARE(transition->base()->zValue(), 99990.0);
        // The animation is set straight to half its duration instead of waiting 1.5 seconds.
        transition->animation()->setCurrentTime(1500);
        QCOMPARE(transition->overlay()->x(), overlay_x);
        QCOMPARE(transition->overlay()->y(), overlay_y);
        QCOMPARE(transition->overlay()->opacity(), overlay_opacity);
        // A host exists only for wipes; otherwise the overlay itself carries z 100000.
        QCOMPARE(transition->host() != nullptr, !host_rect.isEmpty());
        if (transition->host()) {
            QCOMPARE(transition->host()->rect(), host_rect);
            QCOMPARE(transition->host()->zValue(), 100000.0);
        } else {
            QCOMPARE(transition->overlay()->zValue(), 100000.0);
        }
        // The audience sees both slides, never the matte.
        const QImage frame = stage().grab().toImage();
        // The columns 959 and 961 straddle the vertical midline and the rows 530 and 550 straddle
        // the horizontal one, so both sides of every push or wipe split are sampled.
        for (int x : {10, 500, 959, 961, 1400, 1910}) {
            for (int y : {10, 530, 550, 1070}) {
                const QColor seen = pixel(frame, x, y);
                // Each sample must come from the red or the blue picture. A pixel with red and
                // blue both at 100 or less fails, and the message names its x and y.
                QVERIFY2(seen.red() > 100 || seen.blue() > 100, qPrintable(QStringLiteral("x %1 y %2").arg(x).arg(y)));
            }
        }
        QCOMPARE(done, 0);
        // Reaching 3000 ms ends the transition: the callback runs once, the transition leaves the
        // scene, and the blue new picture stays as a cover at z 100010.
        transition->animation()->setCurrentTime(3000);
        QCOMPARE(done, 1);
        QVERIFY(!transition->in_place());
        QVERIFY(stage().cover_item());
        QCOMPARE(stage().cover_item()->zValue(), 100010.0);
        QCOMPARE(stage().cover_item()->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
    }

    // Too short, "none" or a missing picture: the change completes at once and still calls back.
    void transitions_that_do_not_play_data()
    {
        // Each row gives the kind, the duration in ms, whether the old picture is empty, and
        // whether a cover should be left afterwards.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("old_missing");
        QTest::addColumn<bool>("covered");
        // 30 ms and 0 ms count as too short to play, while the 800 ms transitions in the other
        // tests do play.
        QTest::newRow("30 ms") << "fade" << 30 << false << true;
        QTest::newRow("0 ms") << "push" << 0 << false << true;
        QTest::newRow("none") << "none" << 800 << false << true;
        QTest::newRow("empty kind") << "" << 800 << false << true;
        // With an empty old picture there is nothing to move from, and no cover is left.
        QTest::newRow("no old picture") << "wipe" << 800 << true << false;
    }
    void transitions_that_do_not_play()
    {
        QFETCH(QString, kind);
        QFETCH(int, duration);
        QFETCH(bool, old_missing);
        QFETCH(bool, covered);
        const Slide slide = colour_slide(QStringLiteral("s"), RED);
        stage().show_slide(deck({slide}), slide);
        int done = 0;
        // The call returns false in every row, yet the callback has already run once by the time
        // it returns.
        QVERIFY(!stage().play_dual_pixmap_transition(kind, duration, old_missing ? QPixmap() : solid(Qt::red),
                                                     solid(Qt::blue), true, [&done] { ++done; }));
        QCOMPARE(done, 1);
        QVERIFY(!stage().transition_running());
        QVERIFY(!stage().page_transition()->in_place());
        // Rows with an old picture still end with the new picture held as a cover.
        QCOMPARE(stage().cover_item() != nullptr, covered);
    }

    // A new transition, a new slide or an abort drops the running one without its callback.
    void interrupted_transitions_never_call_back()
    {
        const Slide slide = colour_slide(QStringLiteral("s"), RED);
        stage().show_slide(deck({slide}), slide);
        int first = 0, second = 0;
        // The push starts, and the fade that follows replaces it, so the push callback never runs.
        stage().play_dual_pixmap_transition(QStringLiteral("push"), 800, solid(Qt::red), solid(Qt::blue), true,
                                            [&first] { ++first; });
        stage().play_dual_pixmap_transition(QStringLiteral("fade"), 800, solid(Qt::blue), solid(Qt::green), true,
                                            [&second] { ++second; });
        QCOMPARE(first, 0);
        // Showing a slide ends the fade the same way, without its callback.
        stage().show_slide(deck({slide}), slide);
        QVERIFY(!stage().transition_running());
        QVERIFY(!stage().page_transition()->in_place());
        stage().play_dual_pixmap_transition(QStringLiteral("wipe"), 800, solid(Qt::blue), solid(Qt::green), true,
                                            [&second] { ++second; });
        // abort_playback ends the wipe, drops its callback and removes the cover.
        stage().abort_playback();
        QVERIFY(!stage().page_transition()->in_place());
        QVERIFY(!stage().cover_item());
        // Waits 50 ms, so any callback queued on the event loop would have run before the counts
        // are read.
        QTest::qWait(50);
        QCOMPARE(first + second, 0);
    }

    // The cover survives the rebuild of the live scene and scales to the canvas.
    void cover_survives_show_slide()
    {
        const Slide slide = colour_slide(QStringLiteral("s"), RED);
        stage().show_slide(deck({slide}), slide);
        // A 960x540 cover on the 1920x1080 canvas is scaled by 2.0 to fill it.
        stage().hold_pixmap(solid(Qt::blue, {960, 540}));
        QVERIFY(stage().cover_item());
        QCOMPARE(stage().cover_item()->scale(), 2.0);
        // A 1921x1080 cover keeps scale 1.0, not 1920/1921.
        stage().hold_pixmap(solid(Qt::blue, {1921, 1080}));
        QCOMPARE(stage().cover_item()->scale(), 1.0);
        // Showing another slide rebuilds the scene but keeps the cover on top.
        stage().show_slide(deck({slide}), colour_slide(QStringLiteral("t"), BLUE));
        QVERIFY(stage().cover_item());
        QCOMPARE(stage().cover_item()->zValue(), 100010.0);
        stage().release_hold();
        QVERIFY(!stage().cover_item());
        // A null pixmap creates no cover.
        stage().hold_pixmap(QPixmap());
        QVERIFY(!stage().cover_item());
    }

    void hot_refresh_waits_for_the_cover()
    {
        const Slide before = colour_slide(
            QStringLiteral("s"), RED, {shape_element(QStringLiteral("e"), QStringLiteral("ellipse"), {0, 0, 100, 100}, BLUE)});
        // The only change the edit makes is to widen the ellipse from 100 to 600.
        Slide after = before;
        after.elements[0].w = 600;
        stage().show_slide(deck({before}), before);
        // The red cover is held before the refresh, so the refresh has to wait.
        stage().hold_pixmap(solid(Qt::red));
        // While the cover is held the refresh stays pending, and an 800 ms flush timer starts.
        stage().hot_refresh(deck({after}), after, 0);
        QVERIFY(stage().has_pending_hot());
        QVERIFY(stage().hot_flush_timer()->isActive());
        QCOMPARE(stage().hot_flush_timer()->interval(), 800);
        // Flushing by hand while the cover is still held applies nothing, and the ellipse keeps
        // width 100.
        stage().flush_pending_hot();
        QVERIFY(stage().has_pending_hot());
        auto *ellipse = qgraphicsitem_cast<QGraphicsEllipseItem *>(stage().element_item(QStringLiteral("e")));
        QCOMPARE(ellipse->rect().width(), 100.0);
        // Released: the refresh runs on the next turn of the event loop.
        stage().release_hold();
        // QTRY_VERIFY spins the event loop until the pending refresh has been applied, and the
        // flush timer stops with it.
        QTRY_VERIFY(!stage().has_pending_hot());
        QVERIFY(!stage().hot_flush_timer()->isActive());
        // The refresh updates the same item in place, so the old pointer is still valid and now
        // has width 600.
        QCOMPARE(ellipse, stage().element_item(QStringLiteral("e")));
        QCOMPARE(ellipse->rect().width(), 600.0);
    }

    // A cover that is never released: the refresh is forced, and the cover goes.
    void hot_refresh_is_forced_after_the_wait()
    {
        const Slide slide = colour_slide(QStringLiteral("s"), RED);
        stage().show_slide(deck({slide}), slide);
        // A 3000 ms fade is running. The refresh to a blue background waits behind it, so the
        // background is still red.
        stage().play_dual_pixmap_transition(QStringLiteral("fade"), 3000, solid(Qt::red), solid(Qt::blue));
        Slide changed = slide;
        changed.background.value = BLUE;
        stage().hot_refresh(deck({changed}), changed, 0);
        QCOMPARE(stage().background_item()->brush().color(), QColor(RED));
        QSignalSpy forced(&stage(), &SlideStage::hot_refresh_forced);
        // Calling _on_hot_flush_timeout directly stands for the wait running out with no release.
        stage()._on_hot_flush_timeout();
        // The forced refresh is reported once. It stops the transition, drops the cover, clears
        // the pending refresh and applies the blue background.
        QCOMPARE(forced.size(), 1);
        QVERIFY(!stage().transition_running());
        QVERIFY(!stage().cover_item());
        QVERIFY(!stage().has_pending_hot());
        QCOMPARE(stage().background_item()->brush().color(), QColor(BLUE));
        // The host's commit of the cut page change never comes: the next transition starts from
        // what stands now, not from the picture before the cut one.
        QCOMPARE(pixel(stage().take_old_snapshot().toImage(), 960, 540), QColor(BLUE));
    }

    // The picture the next transition starts from is the canvas alone, at the canvas size, on a
    // screen of any shape: no matte strips, no shift.
    void snapshot_is_the_canvas_on_any_screen_data()
    {
        // Each row gives the document aspect, the stage size, and the canvas size the snapshot
        // must have: 1920x1080 for 16:9 and 1600x1200 for 4:3, on any screen.
        QTest::addColumn<QString>("aspect");
        QTest::addColumn<QSize>("viewport");
        QTest::addColumn<QSize>("canvas");
        QTest::newRow("16:9 on 16:9") << QStringLiteral("16:9") << QSize(1920, 1080) << QSize(1920, 1080);
        QTest::newRow("16:9 on 16:10") << QStringLiteral("16:9") << QSize(1920, 1200) << QSize(1920, 1080);
        QTest::newRow("4:3 on 16:9") << QStringLiteral("4:3") << QSize(1920, 1080) << QSize(1600, 1200);
        QTest::newRow("16:9 on a small screen") << QStringLiteral("16:9") << QSize(1024, 768) << QSize(1920, 1080);
    }
    void snapshot_is_the_canvas_on_any_screen()
    {
        QFETCH(QString, aspect);
        QFETCH(QSize, viewport);
        QFETCH(QSize, canvas);
        const Slide slide = colour_slide(
            QStringLiteral("s"), RED,
            {shape_element(QStringLiteral("corner"), QStringLiteral("rect"), {0, 0, 100, 100}, BLUE),
             shape_element(QStringLiteral("waiting"), QStringLiteral("rect"), {400, 400, 100, 100}, BLUE)},
            {anim(QStringLiteral("a"), QStringLiteral("waiting"), QStringLiteral("fade"), 0)});
        SermonDocument doc = deck({slide});
        doc.aspect = aspect;
        // Resized before showing, so the slide is shown on a screen of this shape.
        stage().resize(viewport);
        stage().show_slide(doc, slide, true);
        stage().snapshot_current();
        const QImage snapshot = stage().take_old_snapshot().toImage();
        QCOMPARE(snapshot.size(), canvas);
        // The blue corner element, spanning (0, 0) to (100, 100), is found at (10, 10), so the
        // picture carries no matte strip or shift.
        QCOMPARE(pixel(snapshot, 10, 10), QColor(BLUE));
        // The far corner, 10 pixels in from the canvas size, shows the red background.
        QCOMPARE(pixel(snapshot, canvas.width() - 10, canvas.height() - 10), QColor(RED));
        // An element still waiting for its entrance is not in the picture, as on the screen.
        QCOMPARE(pixel(snapshot, 450, 450), QColor(RED));
        // Nothing is taken while a cover lies over the live scene.
        stage().hold_pixmap(solid(Qt::green));
        stage().snapshot_current();
        // The cover is green, so a blue corner shows the snapshot does not come from the covered
        // screen.
        QCOMPARE(pixel(stage().take_old_snapshot().toImage(), 10, 10), QColor(BLUE));
    }

    // Cursor 2 on the same slide: the first two steps' elements final, later ones hidden unless
    // they also have an earlier step; kinds changed by the edit replace their items.
    void hot_refresh_in_place_keeps_the_played_steps()
    {
        // Element one has two steps, fade at order 0 and zoom at order 3. Element three has only
        // fly-up at order 2, and four has none.
        const QList<AnimStep> steps{anim(QStringLiteral("a"), QStringLiteral("one"), QStringLiteral("fade"), 0),
                                    anim(QStringLiteral("b"), QStringLiteral("two"), QStringLiteral("wipe-down"), 1),
                                    anim(QStringLiteral("c"), QStringLiteral("three"), QStringLiteral("fly-up"), 2),
                                    anim(QStringLiteral("d"), QStringLiteral("one"), QStringLiteral("zoom"), 3)};
        Slide slide = colour_slide(
            QStringLiteral("s"), RED,
            {shape_element(QStringLiteral("one"), QStringLiteral("rect"), {0, 0, 100, 100}, BLUE),
             shape_element(QStringLiteral("two"), QStringLiteral("rect"), {200, 0, 100, 100}, BLUE),
             shape_element(QStringLiteral("three"), QStringLiteral("rect"), {400, 0, 100, 100}, BLUE),
             shape_element(QStringLiteral("four"), QStringLiteral("rect"), {600, 0, 100, 100}, BLUE)},
            steps);
        stage().show_slide(deck({slide}), slide, true);
        // Only step a is played here; the cursor of 2 passed below also counts step b as played.
        stage().play_steps({steps[0]});
        QGraphicsItem *two_before = stage().element_item(QStringLiteral("two"));
        // The edit turns four into an ellipse and replaces three with a text element of the same
        // id, appended at the end of the list.
        slide.elements[3].shape = QStringLiteral("ellipse");
        slide.elements.removeAt(2);
        slide.elements.append(text_element(QStringLiteral("three"), QStringLiteral("新的"), {400, 0, 300, 100}));
        // Same slide id with cursor 2: the scene is updated in place with nothing animating, and
        // two, which did not change, keeps its item.
        stage().hot_refresh(deck({slide}), slide, 2);
        QVERIFY(stage().running_animations().isEmpty());
        QCOMPARE(stage().element_item(QStringLiteral("two")), two_before);
        for (const char *shown : {"one", "two", "four"}) {
            QGraphicsItem *item = stage().element_item(QString::fromLatin1(shown));
            QVERIFY2(item->isVisible() && item->opacity() == 1.0, shown);
        }
        QVERIFY(!stage().wipe_host(QStringLiteral("two")));
        // three stays hidden because its only step, with order 2, lies beyond the two played. one
        // is shown although its zoom step comes later, because its fade has already played.
        QVERIFY(!stage().element_item(QStringLiteral("three"))->isVisible());
        QCOMPARE(stage().element_item(QStringLiteral("three"))->type(), int(QGraphicsTextItem::Type));
        QCOMPARE(stage().element_item(QStringLiteral("four"))->type(), int(QGraphicsEllipseItem::Type));
        // Another slide id: shown anew with the first cursor steps played.
        Slide other = slide;
        other.id = QStringLiteral("other");
        // A different id is shown anew with one step played: one is visible and two waits again
        // inside its wipe host.
        stage().hot_refresh(deck({other}), other, 1);
        QCOMPARE(stage().current_slide_id(), std::optional<QString>(QStringLiteral("other")));
        QVERIFY(stage().element_item(QStringLiteral("one"))->isVisible());
        QVERIFY(stage().wipe_host(QStringLiteral("two")));
    }

    void render_cache_keeps_twelve()
    {
        QList<Slide> slides;
        // Thirteen slides, one more than the cache keeps.
        for (int i = 0; i < 13; ++i)
            slides << colour_slide(QStringLiteral("s%1").arg(i), RED);
        const SermonDocument doc = deck(slides);
        for (const Slide &slide : slides)
            QVERIFY(!stage().render_slide_pixmap(doc, slide).isNull());
        // After thirteen renders twelve remain, and the first one rendered, s0, is the one
        // dropped.
        QCOMPARE(stage().render_cache_count(), 12);
        QVERIFY(stage().cached_slide_pixmap(doc, slides[0]).isNull());
        QVERIFY(!stage().cached_slide_pixmap(doc, slides[1]).isNull());
        // The third argument asks for the prepared render. None was made, so nothing is cached for
        // it.
        QVERIFY(stage().cached_slide_pixmap(doc, slides[1], true).isNull());
        // Rendering s12 again gives the 16:9 canvas size.
        QCOMPARE(stage().render_slide_pixmap(doc, slides[12]).size(), QSize(1920, 1080));
        SermonDocument four_three = doc;
        four_three.aspect = QStringLiteral("4:3");
        // The same slide in a 4:3 document renders at 1600x1200.
        QCOMPARE(stage().render_slide_pixmap(four_three, slides[3]).size(), QSize(1600, 1200));
        // clear_stage empties the render cache and forgets the current slide.
        stage().clear_stage();
        QCOMPARE(stage().render_cache_count(), 0);
        QVERIFY(!stage().current_slide_id());
    }

    // A prepared render leaves out the entrance elements; the full one draws them.
    void render_prepared_hides_entrances()
    {
        const Slide slide = colour_slide(
            QStringLiteral("s"), QStringLiteral("#000000"),
            {shape_element(QStringLiteral("e"), QStringLiteral("rect"), {100, 100, 200, 200}, QStringLiteral("#FFFFFF"))},
            {anim(QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("wipe-left"), 0)});
        // At (200, 200), inside the white rect, the full render shows white. The prepared render
        // shows the black background there, because the wipe has not played.
        const QImage full = stage().render_slide_pixmap(deck({slide}), slide, false).toImage();
        const QImage prepared = stage().render_slide_pixmap(deck({slide}), slide, true).toImage();
        QCOMPARE(pixel(full, 200, 200), QColor(Qt::white));
        QCOMPARE(pixel(prepared, 200, 200), QColor(Qt::black));
    }

    void wheel_pages_with_a_guard_data()
    {
        // Each row gives the gap in ms between two wheel notches and how many page steps they must
        // produce.
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("steps");
        // Notches 100 ms apart give one step and 200 ms apart give two, so the guard's window lies
        // between those gaps.
        QTest::newRow("100 ms apart") << 100 << 1;
        QTest::newRow("200 ms apart") << 200 << 2;
    }
    void wheel_pages_with_a_guard()
    {
        QFETCH(int, gap);
        QFETCH(int, steps);
        QSignalSpy spy(&stage(), &SlideStage::page_step_requested);
        // A negative delta asks for page step +1 and a positive one for −1.
        send_wheel(stage(), -120, 10000);
        send_wheel(stage(), -120, 10000 + gap);
        QCOMPARE(spy.count(), steps);
        QCOMPARE(spy.first().first().toInt(), 1);
        // At 20000, far past the guard, this notch is not suppressed.
        send_wheel(stage(), 120, 20000);
        QCOMPARE(spy.last().first().toInt(), -1);
        // A zero delta produces no step.
        send_wheel(stage(), 0, 30000);
        QCOMPARE(spy.count(), steps + 1);
        // With wheel paging off, even a notch well past the guard gives nothing.
        stage().set_wheel_pages(false);
        send_wheel(stage(), 120, 40000);
        QCOMPARE(spy.count(), steps + 1);
    }

    void preview_clicks_ask_for_the_editor()
    {
        QSignalSpy spy(&stage(), &SlideStage::edit_requested);
        // By default a left click on the viewport does not ask for the editor.
        QTest::mouseClick(stage().viewport(), Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        // Preview mode sets the tooltip, redraws by bounding rect and turns antialiasing off.
        stage().set_preview_quality(true);
        QCOMPARE(stage().toolTip(), QStringLiteral("放映预览 · 请点工具栏「编辑」再改内容"));
        QCOMPARE(stage().viewportUpdateMode(), QGraphicsView::BoundingRectViewportUpdate);
        QVERIFY(!stage().renderHints().testFlag(QPainter::Antialiasing));
        QTest::mouseClick(stage().viewport(), Qt::LeftButton);
        QTest::mouseClick(stage().viewport(), Qt::RightButton);
        // In preview, the left click asks for the editor once and the right click does not.
        QCOMPARE(spy.count(), 1);
        QTest::mouseDClick(stage().viewport(), Qt::LeftButton);
        // The check is at least two, so it holds whether the double click yields one request or
        // more.
        QVERIFY(spy.count() >= 2);
    }

    // A slide that sits still runs nothing: no animation, no timer.
    void a_still_slide_runs_nothing()
    {
        const AnimStep step = anim(QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("zoom"), 0);
        const Slide slide = colour_slide(
            QStringLiteral("s"), RED, {shape_element(QStringLiteral("e"), QStringLiteral("rect"), {0, 0, 10, 10}, BLUE)}, {step});
        stage().show_slide(deck({slide}), slide);
        // The zoom step is played and then driven to its end.
        stage().play_steps({step});
        drive(stage(), 1.0);
        QVERIFY(stage().running_animations().isEmpty());
        QVERIFY(!stage().hot_flush_timer()->isActive());
        QVERIFY(!stage().transition_running());
        // Beyond the named flush timer and transition, every QTimer and animation owned by the
        // stage is checked, so nothing keeps running on a still slide.
        const QList<QTimer *> timers = stage().findChildren<QTimer *>();
        for (QTimer *timer : timers)
            QVERIFY(!timer->isActive());
        const QList<QAbstractAnimation *> animations = stage().findChildren<QAbstractAnimation *>();
        for (QAbstractAnimation *animation : animations)
            QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    }

    void fit_view_keeps_the_canvas_whole()
    {
        const Slide slide = colour_slide(QStringLiteral("s"), RED);
        SermonDocument doc = deck({slide});
        doc.aspect = QStringLiteral("4:3");
        stage().resize(1920, 1080);
        stage().show_slide(doc, slide);
        // A 1600x1200 canvas on a 1920x1080 screen is scaled by min(1920/1600, 1080/1200) =
        // min(1.2, 0.9) = 0.9. That gives 1440x1080, centred with a 240-pixel strip on the left
        // and on the right.
        QCOMPARE(stage().transform().m11(), 0.9);
        const QImage frame = stage().grab().toImage();
        // Matte beside a 4:3 slide on a 16:9 screen.
        QCOMPARE(pixel(frame, 50, 540), SlideStage::DEFAULT_MATTE);
        // The screen centre falls on the slide itself.
        QCOMPARE(pixel(frame, 960, 540), QColor(RED));
    }

    // Pictures for a person: Chinese text runs over a picture, a half-transparent ellipse; a push
    // and a wipe in the middle; a fly-in halfway.
    void pictures()
    {
        // Both pictures are 3840x2160, twice the canvas size; one is the background and one an
        // image element.
        const QString background = write_picture(m_dir.path(), QStringLiteral("dawn.png"), {3840, 2160},
                                                  QColor("#2B5876"), QColor("#4E4376"));
        const QString photo = write_picture(m_dir.path(), QStringLiteral("photo.png"), {3840, 2160},
                                            QColor("#F7B733"), QColor("#FC4A1A"));
        const QString title = QStringLiteral("因为神爱世人，甚至将他的独生子赐给他们");
        // The background colour is left empty because the background is switched to the picture
        // below.
        Slide first = colour_slide(
            QStringLiteral("first"), QString(),
            {shape_element(QStringLiteral("halo"), QStringLiteral("ellipse"), {1160, 420, 640, 520}, QStringLiteral("#FFFFFF"), 0.5, 1),
             text_element(QStringLiteral("title"),
                          encode_rich_runs({{QStringLiteral("因为神爱世人，"), QStringLiteral("#F2C14E")},
                                            {QStringLiteral("甚至将他的独生子赐给他们"), QStringLiteral("#FFFFFF")}}),
                          {120, 140, 1680, 200}, 84, 2),
             text_element(QStringLiteral("ref"), QStringLiteral("约翰福音 3:16"), {120, 420, 900, 100}, 56, 2),
             image_element(QStringLiteral("photo"), photo, {160, 600, 640, 360}, 3)},
            {anim(QStringLiteral("a"), QStringLiteral("ref"), QStringLiteral("fly-up"), 0, QStringLiteral("on_click"), 1000)});
        first.background.type = QStringLiteral("image");
        first.background.value = background;
        const Slide second = colour_slide(
            QStringLiteral("second"), QStringLiteral("#14213D"),
            {text_element(QStringLiteral("t2"), QStringLiteral("第二页：恩典与真理"), {200, 460, 1520, 160}, 96)});
        const SermonDocument doc = deck({first, second});

        QGraphicsTextItem probe;
        // The comma expression first shows the slide unprepared, then takes its title item. Every
        // character of the title must have a glyph in that item's font.
        QCOMPARE(missing_glyphs(qgraphicsitem_cast<QGraphicsTextItem *>(
                                    (stage().show_slide(doc, first, false), stage().element_item(QStringLiteral("title"))))
                                    ->font(),
                                title),
                 0);
        QImage still = stage().grab().toImage();
        QCOMPARE(still.size(), QSize(1920, 1080));
        save_snapshot(still, QStringLiteral("stage_still"));
        // The ellipse lets the background through.
        const QColor through = pixel(still, 1700, 700);
        QVERIFY(through != QColor(Qt::white) && through.red() > 120);

        // Shown again prepared, so ref waits for its fly-up.
        stage().show_slide(doc, first, true);
        stage().play_steps({first.animations[0]});
        drive(stage(), 0.5);
        save_snapshot(stage().grab().toImage(), QStringLiteral("stage_fly_in_half"));
        // Ends the fly-up before the next batch.
        drive(stage(), 1.0);
        // A wipe and a zoom halfway, the title wiped up while the picture grows from its centre.
        stage().play_steps({anim(QStringLiteral("w"), QStringLiteral("title"), QStringLiteral("wipe-up"), 1),
                            anim(QStringLiteral("z"), QStringLiteral("photo"), QStringLiteral("zoom"), 2)});
        drive(stage(), 0.5);
        const QImage halfway = stage().grab().toImage();
        save_snapshot(halfway, QStringLiteral("stage_wipe_zoom_half"));
        // Halfway the picture is nearly opaque and, easing out with an overshoot, a little larger
        // than its place; the wiped title shows its lower half only.
        const QColor photo_centre = pixel(halfway, 480, 780);
        // At (480, 780), the centre of the photo element, red must be above 180 and blue below
        // 120.
        QVERIFY(photo_centre.red() > 180 && photo_centre.blue() < 120);
        // A scene width above 640 means the zoom has grown the photo past its own width at half
        // time.
        QVERIFY(qgraphicsitem_cast<QGraphicsPixmapItem *>(stage().element_item(QStringLiteral("photo")))
                    ->sceneBoundingRect().width() > 640);
        // A clip top above 0 means the wipe-up shows only the lower part of the title.
        QVERIFY(stage().wipe_host(QStringLiteral("title"))->rect().top() > 0);
        drive(stage(), 1.0);

        // The old picture is the first slide in full. The new one is the second slide prepared,
        // which matches its full render because it has no steps.
        const QPixmap old_picture = stage().render_slide_pixmap(doc, first, false);
        const QPixmap new_picture = stage().render_slide_pixmap(doc, second, true);
        // Each kind runs 1000 ms and is frozen at 500 ms; abort_playback ends it before the next
        // kind starts.
        for (const QString &kind : {QStringLiteral("push"), QStringLiteral("wipe")}) {
            stage().play_dual_pixmap_transition(kind, 1000, old_picture, new_picture, true);
            stage().page_transition()->animation()->setCurrentTime(500);
            const QImage frame = stage().grab().toImage();
            save_snapshot(frame, QStringLiteral("stage_%1_middle").arg(kind));
            // Left half still the old slide, right half the new one, no matte anywhere.
            QVERIFY(!near(pixel(frame, 1900, 20), SlideStage::DEFAULT_MATTE, 4));
            QVERIFY(near(pixel(frame, 1900, 20), QColor("#14213D")));
            QVERIFY(!near(pixel(frame, 20, 20), QColor("#14213D")));
            stage().abort_playback();
        }
    }
};

QTEST_MAIN(TestSlideStage)
#include "tst_slide_stage.moc"

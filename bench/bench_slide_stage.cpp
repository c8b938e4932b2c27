// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The slide stage at 1920×1080 with a slide of 12 elements (text, two 4K pictures, shapes):
// off-screen render cold and from the render cache, the work of a page-change key press up to
// the first transition frame, one transition frame, one entrance frame, resident memory over
// 1,000 page turns, and whether anything keeps running while a slide sits still.
#include "app/startup_heap.h"
#include "bench_util.h"

#include "ui/fonts.h"
#include "ui/sermon/player/page_transition.h"
#include "ui/sermon/player/presentation_controller.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/sermon_player/sermon_fixture.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantAnimation>

#include <time.h>
#include <unistd.h>

using namespace veridane;
using namespace veridane::test;

namespace {

double resident_mb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // /proc/self/statm lists sizes in pages and its second field is the resident set, so pages
    // times the page size over 1024² gives MiB: 25,600 pages of 4,096 bytes read as 100.0 MB. An
    // unreadable file or a line with fewer than two fields gives 0.
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Builds one of the twenty test slides. variant % 3 picks the picture file names, so slides 0, 3,
// 6 and so on use the same names and only three names exist per picture. The variant number also
// goes into the title text, so every slide's text differs.
Slide busy_slide(const QString &id, const QString &folder, int variant)
{
    const QString first = write_picture(folder, QStringLiteral("photo_a_%1.png").arg(variant % 3), {3840, 2160},
                                        QColor("#2B5876"), QColor("#4E4376"));
    const QString second = write_picture(folder, QStringLiteral("photo_b_%1.png").arg(variant % 3), {3840, 2160},
                                         QColor("#F7B733"), QColor("#FC4A1A"));
    QList<Element> elements{
        image_element(QStringLiteral("p1"), first, {0, 0, 1920, 1080}, 0),
        image_element(QStringLiteral("p2"), second, {1180, 560, 640, 360}, 1),
        shape_element(QStringLiteral("band"), QStringLiteral("rect"), {0, 80, 1920, 240}, QStringLiteral("#000000"), 0.45, 2),
        shape_element(QStringLiteral("halo"), QStringLiteral("ellipse"), {1300, 120, 480, 360}, QStringLiteral("#FFFFFF"), 0.3, 2),
        shape_element(QStringLiteral("bar"), QStringLiteral("rect"), {120, 980, 1680, 8}, QStringLiteral("#F2C14E"), 1.0, 2),
        shape_element(QStringLiteral("dot"), QStringLiteral("ellipse"), {90, 150, 40, 40}, QStringLiteral("#F2C14E"), 1.0, 2),
        text_element(QStringLiteral("t1"), QStringLiteral("第%1讲 · 恩典与真理").arg(variant), {160, 120, 1500, 120}, 80, 3),
        text_element(QStringLiteral("t2"), QStringLiteral("因为神爱世人，甚至将他的独生子赐给他们，叫一切信他的，不至灭亡，反得永生。"),
                     {160, 380, 960, 300}, 48, 3),
        text_element(QStringLiteral("t3"), QStringLiteral("约翰福音 3:16"), {160, 700, 600, 80}, 44, 3),
        text_element(QStringLiteral("t4"), QStringLiteral("一、神的爱\n二、神的赐予\n三、人的回应"), {160, 780, 900, 200}, 40, 3),
        text_element(QStringLiteral("t5"), QStringLiteral("主日崇拜"), {1500, 1000, 300, 60}, 32, 3),
        text_element(QStringLiteral("t6"), QStringLiteral("阿们"), {1400, 220, 300, 100}, 64, 4)};
    // The three entrance steps animate t2 (fly-up), halo (zoom, marked with_previous) and t4
    // (wipe-right). The entrance-frame measurement further down plays the first two.
    const QList<AnimStep> steps{anim(QStringLiteral("a1"), QStringLiteral("t2"), QStringLiteral("fly-up"), 0),
                                anim(QStringLiteral("a2"), QStringLiteral("halo"), QStringLiteral("zoom"), 1,
                                     QStringLiteral("with_previous")),
                                anim(QStringLiteral("a3"), QStringLiteral("t4"), QStringLiteral("wipe-right"), 2)};
    // The 600 here matches the 0 to 599 ms range the transition-frame loop steps through and the
    // 600 ms end the page-turn loop jumps to.
    return colour_slide(id, QStringLiteral("#14213D"), elements, steps, QStringLiteral("push"), 600);
}

} // namespace

int main(int argc, char **argv)
{
    // The program's own heap settings, so that resident memory reads as it would in the program.
    prepare_start_heap();
    // The platform plugin is chosen when QApplication is constructed, so this must be set before
    // it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    install_font_substitutions();
    QTemporaryDir folder;

    QList<Slide> slides;
    for (int i = 0; i < 20; ++i)
        slides << busy_slide(QStringLiteral("s%1").arg(i), folder.path(), i);
    const SermonDocument doc = deck(slides);

    SlideStage stage;
    stage.set_assets_root(folder.path());
    stage.resize(1920, 1080);
    stage.show();
    QApplication::processEvents();
    // Slide 0 goes on stage before anything is timed, so the first render below is of a different
    // slide, slides[1].
    stage.show_slide(doc, slides[0], true);

    QElapsedTimer first;
    first.start();
    stage.render_slide_pixmap(doc, slides[1], true);
    std::printf("%-48s %9.4f ms  (pictures decoded and scaled too)\n", "render off-screen, first ever", double(first.nsecsElapsed()) / 1e6);

    // n starts at 2 because slides 0 and 1 have already been through the stage. clear_stage runs
    // untimed before each of the 40 renders, and n cycles through all twenty slides twice: run 1
    // renders slides[2], run 19 renders slides[0].
    int n = 2;
    bench::measure_with_cpu("render off-screen, cold (not in render cache)", 40,
                   [&] { stage.render_slide_pixmap(doc, slides[n++ % 20], true); },
                   [&] { stage.clear_stage(); }, 12.0);
    // One untimed render of slides[3] first, so each of the 200 timed renders repeats a slide the
    // stage has already rendered.
    stage.render_slide_pixmap(doc, slides[3], true);
    bench::measure_with_cpu("render off-screen, from the render cache", 200,
                   [&] { stage.render_slide_pixmap(doc, slides[3], true); }, {}, 1.0);

    // The key press of a page change, as the projection's host does it: the controller's step,
    // the old snapshot, the prefetched new picture, the transition put in place.
    PresentationController controller;
    stage.show_slide(doc, slides[0], true);
    stage.set_old_snapshot(stage.render_slide_pixmap(doc, slides[0], true));
    // The handler does the host's key-press work. If cached_slide_pixmap returns a null pixmap,
    // the slide is rendered on the spot, so a cache miss costs a full render inside the timed
    // step.
    QObject::connect(&controller, &PresentationController::slide_changed, &stage,
                     [&](const SermonDocument &d, int index, const QString &) {
                         const Slide &slide = d.slides.at(index);
                         const QPixmap old_picture = stage.take_old_snapshot();
                         QPixmap new_picture = stage.cached_slide_pixmap(d, slide, true);
                         if (new_picture.isNull())
                             new_picture = stage.render_slide_pixmap(d, slide, true);
                         stage.play_dual_pixmap_transition(slide.transition.kind, slide.transition.duration_ms,
                                                           old_picture, new_picture, true, [] {});
                     });
    controller.start(doc, 0);
    int turns = 0;
    // This counter is connected after start(), so any slide_changed that start emits is not
    // counted.
    QObject::connect(&controller, &PresentationController::slide_changed, &stage, [&turns] { ++turns; });
    // The untimed setup aborts the running transition, goes back to slide 0 and aborts the
    // transition that change started, then prefetches slides[1], so each timed go_to(1) starts
    // from the same state.
    bench::measure_with_cpu("page-change key press, up to the first frame", 40,
                   [&] { controller.go_to(1); },
                   [&] {
                       stage.abort_playback();
                       controller.go_to(0);
                       stage.abort_playback();
                       stage.prefetch_slide(doc, slides[1], true);
                   },
                   4.0);
    // If every go_to emits slide_changed once, the 40 runs give 80: one go_to(0) in setup and one
    // go_to(1) in the step.
    std::printf("  (%d page changes went through the host's work)\n", turns);

    controller.go_to(1);
    QVariantAnimation *transition = stage.page_transition()->animation();
    // Held still, so that only the frames set here are drawn and the clock does not end it.
    transition->pause();
    int frame = 0;
    // A push frame moves a whole screenful: the whole viewport is repainted.
    bench::measure_with_cpu("one transition frame (push, 1920x1080)", 100, [&] {
        // Steps of 7 ms spread the 100 frames over the whole 600 ms push: 0, 7, ... 595, then
        // frame 86 wraps to 2.
        transition->setCurrentTime((frame++ * 7) % 600);
        stage.viewport()->repaint();
    }, {}, 4.0);
    stage.abort_playback();

    stage.show_slide(doc, slides[0], true);
    // Plays the fly-up of t2 and the zoom of halo, the first two steps of busy_slide.
    stage.play_steps({slides[0].animations[0], slides[0].animations[1]});
    const QList<QVariantAnimation *> running = stage.running_animations();
    for (QVariantAnimation *animation : running)
        animation->pause();
    frame = 0;
    bench::measure_with_cpu("one entrance frame (fly-up text + zoom)", 100, [&] {
        // Steps of 5 ms over 500 ms: the 100 frames hit 0, 5, ... 495 exactly once each.
        const int t = (frame++ * 5) % 500;
        for (QVariantAnimation *animation : running)
            animation->setCurrentTime(t);
        // The scene reports its change, the view repaints the region that changed.
        QApplication::processEvents();
        QApplication::processEvents();
    }, {}, 4.0);
    stage.stop_animations(true);

    // 1,000 page turns with transitions, each played to its end and committed like the host does.
    double after_50 = 0;
    // The first old picture for the loop. After that, each turn's new picture becomes the next
    // turn's old one.
    QPixmap snapshot = stage.render_slide_pixmap(doc, slides[0], true);
    // turn % 20 visits slides 1 to 19 and then 0, so every slide is turned to 50 times.
    for (int turn = 1; turn <= 1000; ++turn) {
        const Slide &slide = slides[turn % 20];
        QPixmap next = stage.cached_slide_pixmap(doc, slide, true);
        if (next.isNull())
            next = stage.render_slide_pixmap(doc, slide, true);
        // The fifth argument alternates with the parity of the turn, so consecutive turns play the
        // transition with opposite flags.
        stage.play_dual_pixmap_transition(QStringLiteral("push"), 600, snapshot, next, turn % 2 == 0, [] {});
        // Time 300 paints one mid-transition frame, then time 600 puts the animation at its end
        // before the turn is committed.
        stage.page_transition()->animation()->setCurrentTime(300);
        stage.viewport()->repaint();
        stage.page_transition()->animation()->setCurrentTime(600);
        stage.set_old_snapshot(next);
        snapshot = next;
        stage.show_slide(doc, slide, true);
        stage.release_hold();
        stage.prefetch_slide(doc, slides[(turn + 1) % 20], true);
        QApplication::processEvents();
        // processEvents alone does not run deleteLater deletions posted at this loop level.
        // Without this, the objects each turn deletes later would pile up and show as growth.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The baseline is taken after 50 turns, by which time every slide has been shown at least
        // twice. The 5 MB budget therefore measures growth from repeated turning, not first-time
        // setup.
        if (turn == 50)
            after_50 = resident_mb();
    }
    const double after_1000 = resident_mb();
    std::printf("%-48s after 50: %.1f MB, after 1000: %.1f MB, growth %.1f MB (budget 5 MB)%s\n",
                "resident memory over 1,000 page turns", after_50, after_1000, after_1000 - after_50,
                after_1000 - after_50 <= 5.0 ? "  within budget" : "  OVER BUDGET");

    // A still slide should leave nothing running: this counts active timers and running animations
    // among the stage's children.
    int active = stage.hot_flush_timer()->isActive() ? 1 : 0;
    for (QTimer *timer : stage.findChildren<QTimer *>())
        active += timer->isActive() ? 1 : 0;
    int animating = 0;
    for (QAbstractAnimation *animation : stage.findChildren<QAbstractAnimation *>())
        animating += animation->state() == QAbstractAnimation::Running ? 1 : 0;
    std::printf("%-48s %d timers, %d animations running\n", "a slide sitting still", active, animating);
    return 0;
}

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A sermon on air through the whole program on a second (offscreen) screen: the main window, the
// editor and the projection, as the operator works them. Times a page-turn key press and a
// step key press up to the projection's first frame of the change, an edit made while presenting
// until the projection has repainted, and counts the timers and animations that run while a slide
// sits still.
#include "bench_util.h"
#include "bench_window.h"

#include "core/app_config.h"
#include "core/bible_database.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_store.h"
#include "support/fixture_db.h"
#include "support/manual_clock.h"
#include "ui/display/extension_window.h"
#include "ui/fonts.h"
#include "ui/main_window/main_window.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/editor/sermon_editor_window.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/player/page_transition.h"
#include "ui/sermon/player/presentation_controller.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/sermon/session/sermon_session.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

using namespace veridane;
using namespace veridane::bench;

namespace {

// Sixty service slides, each entered with a push; the first has twelve boxes that enter one click
// at a time.
SermonDocument service_deck()
{
    SermonDocument document = new_document(QStringLiteral("主日讲章"));
    document.slides.clear();
    for (int i = 0; i < 60; ++i) {
        Slide slide = new_slide(i % 2 ? QStringLiteral("#1B2A4A") : QStringLiteral("#2B2D42"));
        slide.transition.kind = QStringLiteral("push");
        slide.transition.duration_ms = 600;
        Element heading = new_text_element(QStringLiteral("第 %1 点：信心的功课").arg(i + 1));
        heading.y = 100;
        heading.style.font_size = 80;
        Element body = new_text_element(QStringLiteral("因为神爱世人，甚至将他的独生子赐给他们，\n叫一切信他的，不致灭亡，反得永生。"));
        body.y = 320;
        body.h = 240;
        slide.elements = {heading, body};
        if (i == 0) {
            for (int b = 0; b < 12; ++b) {
                Element box = new_shape_element(QStringLiteral("rect"), 1920, 1080, QStringLiteral("#E8C57A"), 1.0);
                box.x = 100 + 140 * b;
                box.y = 700;
                box.w = 120;
                box.h = 200;
                slide.elements.append(box);
                AnimStep step = new_anim_step(box.id, QStringLiteral("fade"), b, QStringLiteral("on_click"));
                step.duration_ms = 300;
                slide.animations.append(step);
            }
        }
        document.slides.append(slide);
    }
    return document;
}

// Counts the timer events each kind of object receives.
class TimerCounter : public QObject
{
public:
    QHash<QString, int> counts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            QString kind = QString::fromLatin1(watched->metaObject()->className());
            if (const QObject *parent = watched->parent())
                kind += QStringLiteral(" of ") + QString::fromLatin1(parent->metaObject()->className());
            ++counts[kind];
        }
        return false;
    }
};

int running_animations(const QList<QWidget *> &roots)
{
    int running = 0;
    for (QWidget *root : roots) {
        for (const QAbstractAnimation *animation : root->findChildren<QAbstractAnimation *>())
            running += animation->state() == QAbstractAnimation::Running ? 1 : 0;
    }
    return running;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    use_two_offscreen_screens(scratch);
    QApplication app(argc, argv);

    // Time moves only when this program says so while the figures are taken: each key press meets
    // the state the operator's previous press left once everything had settled.
    auto clock = std::make_unique<test::ManualClock>();

    EditorWindow setup(scratch);
    MainWindow &window = setup.window;
    SermonEditorWindow *editor = setup.editor;
    const QString data = setup.data;
    {
        SermonStore store(QDir(data).filePath(QStringLiteral("sermons")));
        SermonDocument deck = service_deck();
        editor->open_path(store.save_package(deck, QDir(scratch.path()).filePath(QStringLiteral("主日.sermon"))));
    }
    window.setFocus();
    QTest::keyClick(&window, Qt::Key_F5);
    clock->advance(2000);
    if (!window.sermon_controller->active || !window.extension_window) {
        std::printf("the presentation did not start\n");
        return 1;
    }
    SlideStage *stage = window.extension_window->slide_stage();
    QWidget *focus = &window;
    const auto press = [&focus](Qt::Key key) { QTest::keyClick(focus, key); };

    // --- a step: the next box fades in --------------------------------------------------------------
    measure_with_cpu("step key press on air, up to the first frame", 11, [&] { press(Qt::Key_Space); },
                     [&] { clock->advance(600); }, 4.0);
    clock->advance(600);
    measure_with_cpu("step key press on air, first frame painted", 1, [&] {
        // The twelfth box: the last step of the slide.
        press(Qt::Key_Space);
        stage->viewport()->repaint();
    });

    // --- page turns: each from a slide that has settled (its next slide prefetched) -------------------
    clock->advance(1000);
    measure_with_cpu("page-turn key press on air, up to the first frame", 40, [&] { press(Qt::Key_Right); },
                     [&] { clock->advance(1000); }, 4.0);
    if (!stage->transition_running())
        std::printf("  (the last key press played no transition)\n");
    measure_with_cpu("page-turn key press on air, first frame painted", 10, [&] {
        press(Qt::Key_Right);
        stage->viewport()->repaint();
    }, [&] { clock->advance(1000); }, 16.0);
    clock->advance(1000);

    // --- an edit while presenting -----------------------------------------------------------------
    editor->toggle_present_edit();
    clock->advance(100);
    Slide *slide = editor->current_slide();
    editor->canvas()->select_ids({slide->elements.at(0).id});
    QSpinBox *x = editor->property_panel()->controls().x;
    int step = 0;
    measure_with_cpu("edit on air until the projection has repainted", 60, [&] {
        x->setValue(100 + (step++ % 50));
        stage->viewport()->repaint();
    }, [&] { editor->property_burst_timer()->stop(); }, 16.0);
    editor->toggle_present_edit();
    clock->advance(2000);

    // --- a slide sitting still, on the real clock ----------------------------------------------------
    clock.reset();
    window.setFocus();
    press(Qt::Key_Right);
    QTest::qWait(2000);
    TimerCounter counter;
    app.installEventFilter(&counter);
    QTest::qWait(3000);
    app.removeEventFilter(&counter);
    const QList<QWidget *> roots{&window, window.extension_window.data()};
    int timer_events = 0;
    QStringList kinds;
    for (auto it = counter.counts.cbegin(); it != counter.counts.cend(); ++it) {
        timer_events += it.value();
        kinds << QStringLiteral("%1 × %2").arg(it.key()).arg(it.value());
    }
    std::printf("%-48s %d timer events in 3 s%s%s, %d animations running, stage animations %lld, transition %s\n",
                "a slide sitting still (whole program)", timer_events, kinds.isEmpty() ? "" : ": ",
                qPrintable(kinds.join(QStringLiteral(", "))), running_animations(roots),
                qlonglong(stage->running_animations().size()), stage->transition_running() ? "running" : "idle");
    editor->stop_presentation();
    return 0;
}

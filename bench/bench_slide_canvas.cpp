// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the sermon editor's slide canvas on a busy slide (30 elements: 10 text boxes with Chinese
// text, 10 shapes, 10 pictures, over a picture background), in a 1280 × 720 view: showing the
// slide (rebuild and paint), one pointer-move step while 10 selected elements are dragged (the
// move and the repaint it causes), and a 336-pixel thumbnail of the slide rendered off-screen.
// Run: bench_slide_canvas

#include "bench_util.h"
#include "core/sermon/asset_cache.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_records.h"
#include "ui/fonts.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon_player/sermon_fixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace veridane;

namespace {

SermonDocument busy_document(const QString &folder)
{
    QDir(folder).mkpath(QStringLiteral("assets"));
    SermonDocument document = new_document(QStringLiteral("基准讲篇"));
    Slide &slide = document.slides[0];
    slide.background.type = QStringLiteral("image");
    slide.background.value = test::write_picture(folder, QStringLiteral("bg.jpg"), QSize(1920, 1080), QColor(20, 30, 60),
                                           QColor(60, 30, 70));
    slide.background.fit = QStringLiteral("cover");
    const QString verse = QStringLiteral("耶和华是我的牧者，我必不致缺乏。他使我躺卧在青草地上，领我在可安歇的水边。");
    for (int i = 0; i < 30; ++i) {
        Element element;
        const double x = 60 + (i % 6) * 300;
        const double y = 60 + (i / 6) * 200;
        switch (i % 3) {
        case 0:
            element = new_text_element(verse.left(12 + i), 1920, 1080);
            element.x = x;
            element.y = y;
            element.w = 280;
            element.style.font_size = 32;
            break;
        case 1:
            element = new_shape_element(i % 2 ? QStringLiteral("ellipse") : QStringLiteral("rect"));
            element.x = x;
            element.y = y;
            element.w = 260;
            element.h = 160;
            break;
        default:
            element = new_image_element(test::write_picture(folder, QStringLiteral("p%1.png").arg(i), QSize(800, 450),
                                                      QColor(200, 120 + i, 60), QColor(40, 80, 160)),
                                        x, y, 260, 146);
            break;
        }
        element.z = i;
        slide.elements.append(element);
    }
    return document;
}

// Wall-clock medians (bench::measure) and, beside them, the median CPU time the whole process spent
// on each step: on a shared two-core machine the wall clock also counts other programs' turns,
// and Qt's raster engine may hand large fills to helper threads, which the process time includes.
void measure(const char *name, int runs, const std::function<void()> &step, double budget_ms = 0)
{
    std::vector<double> cpu_ms;
    cpu_ms.reserve(size_t(runs));
    bench::measure(name, runs, [&] {
        const std::clock_t before = std::clock();
        step();
        cpu_ms.push_back(double(std::clock() - before) * 1000.0 / CLOCKS_PER_SEC);
    }, {}, budget_ms);
    std::nth_element(cpu_ms.begin(), cpu_ms.begin() + cpu_ms.size() / 2, cpu_ms.end());
    const double median = cpu_ms[cpu_ms.size() / 2];
    std::printf("%-48s median %9.4f ms of process CPU time%s\n", "", median,
                budget_ms <= 0 ? "" : (median <= budget_ms ? "  within budget" : "  OVER BUDGET"));
    std::fflush(stdout);
}

void send_move(QWidget *viewport, QPoint at)
{
    QMouseEvent event(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    install_font_substitutions();
    QTemporaryDir folder;
    SermonDocument document = busy_document(folder.path());

    SlideCanvas canvas;
    canvas.resize(1280, 720);
    canvas.set_assets_root(folder.path());
    canvas.show();
    QApplication::processEvents();
    canvas.load_slide(&document, &document.slides[0]); // pictures decoded once, as after the first show

    measure("  of which the rebuild", 60, [&] { canvas.load_slide(&document, &document.slides[0]); });
    measure("  of which the paint", 60, [&] { canvas.viewport()->repaint(); });
    measure("show a 30-element slide (rebuild + paint)", 60, [&] {
        canvas.load_slide(&document, &document.slides[0]);
        canvas.viewport()->repaint();
    }, 16.0);

    // Ten shapes selected, the pointer pressed on one of them.
    QStringList shapes;
    for (const Element &element : document.slides[0].elements) {
        if (element.type == u"shape")
            shapes.append(element.id);
    }
    canvas.select_ids(shapes);
    const Element &grabbed = document.slides[0].elements[1];
    const QPoint start = canvas.mapFromScene(QPointF(grabbed.x + 40, grabbed.y + 40));
    QMouseEvent press(QEvent::MouseButtonPress, start, canvas.viewport()->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas.viewport(), &press);
    canvas.viewport()->repaint();
    int step = 0;
    measure("one pointer-move step dragging 10 elements", 300, [&] {
        ++step;
        send_move(canvas.viewport(), start + QPoint(step % 40, (step * 3) % 40));
        QApplication::processEvents(); // the repaint of what moved
    }, 4.0);
    QMouseEvent release(QEvent::MouseButtonRelease, start, canvas.viewport()->mapToGlobal(start), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas.viewport(), &release);

    const std::optional<QString> root = folder.path();
    measure("336 px thumbnail of the slide off-screen", 100, [&] {
        render_slide_thumbnail(document, document.slides[0], 336, root);
    }, 8.0);
    return 0;
}

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the sermon document model on a large deck (200 slides × 12 elements: text with coloured
// runs, pictures and shapes, 4 entrance steps each): parsing and reading its JSON, building and
// writing it; then a decoded-picture cache hit, setting up a text item for a 200-character runs
// element, and resolving a font once its family is known.
// Run: bench_sermon_model

#include "bench_util.h"
#include "core/ordered_json.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/asset_cache.h"
#include "core/sermon/font_resolution.h"
#include "core/sermon/rich_text.h"
#include "core/sermon/sermon_records.h"
#include "ui/fonts.h"
#include "ui/sermon/text_typesetting.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsTextItem>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace veridane;

namespace {

QString runs_content(int seed)
{
    return QStringLiteral("<!--vd-runs-->[{\"t\":\"耶和华是我的牧者，\",\"c\":\"#FFD700\"},{\"t\":\"我必不致缺乏。%1\",\"c\":\"#FFFFFF\"},"
                          "{\"t\":\"\\n\",\"c\":\"#FFFFFF\"},{\"t\":\"他使我躺卧在青草地上，领我在可安歇的水边。\",\"c\":\"#87CEEB\"}]")
        .arg(seed);
}

SermonDocument large_document()
{
    SermonDocument document = new_document(QStringLiteral("大型讲篇"));
    document.slides.clear();
    for (int s = 0; s < 200; ++s) {
        Slide slide = new_slide();
        if (s % 3 == 0) {
            slide.background.type = QStringLiteral("image");
            slide.background.value = QStringLiteral("assets/bg_%1.jpg").arg(s % 7);
        }
        slide.transition.kind = QStringLiteral("fade");
        for (int e = 0; e < 12; ++e) {
            Element element;
            switch (e % 3) {
            case 0:
                element = new_text_element(runs_content(s * 12 + e));
                element.style.font_family = QStringLiteral("方正粗黑宋简体 95 ExtraBold");
                break;
            case 1:
                element = new_image_element(QStringLiteral("assets/photo_%1.png").arg(e), 100.5 * e, 80.25 * e);
                break;
            default:
                element = new_shape_element(QStringLiteral("ellipse"));
                break;
            }
            element.z = e;
            slide.elements.append(element);
        }
        for (int a = 0; a < 4; ++a)
            slide.animations.append(new_anim_step(slide.elements.at(a * 3).id, QStringLiteral("fly-up"), a,
                                                  a % 2 ? QStringLiteral("with_previous") : QStringLiteral("on_click")));
        document.slides.append(slide);
    }
    return document;
}

// 200 characters in six colours, with a line break and a character outside the BMP.
Element runs_element()
{
    const QString verse = QStringLiteral("神爱世人，甚至将他的独生子赐给他们，叫一切信他的，不至灭亡，反得永生。𠀀因为神差他的儿子降世，");
    const QStringList colors{QStringLiteral("#FFFFFF"), QStringLiteral("#FFD700"), QStringLiteral("#87CEEB"),
                             QStringLiteral("#FF6B6B"), QStringLiteral("#98FB98"), QStringLiteral("#DDA0DD")};
    RichRuns runs;
    for (int i = 0; i < 6; ++i)
        runs.append({i == 3 ? QStringLiteral("\n") : verse.left(i == 5 ? 39 : 40), colors.at(i)});
    Element element = new_text_element(encode_rich_runs(runs));
    element.style.font_family = QStringLiteral("方正粗黑宋简体 95 ExtraBold");
    element.style.line_spacing = 150;
    return element;
}

double thread_cpu_ms()
{
#ifdef Q_OS_UNIX
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
#else
    return double(std::clock()) * 1e3 / CLOCKS_PER_SEC;
#endif
}

// The wall-clock median of bench::measure, then the median of this thread's CPU time for the
// same runs: on a shared machine the wall clock also counts other programs' turns.
void measure_both(const char *name, int runs, const std::function<void()> &step, double budget_ms = 0)
{
    std::vector<double> cpu;
    bench::measure(name, runs, [&] {
        const double start = thread_cpu_ms();
        step();
        cpu.push_back(thread_cpu_ms() - start);
    }, {}, budget_ms);
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-48s median %9.4f ms of thread CPU time%s\n", "", cpu[cpu.size() / 2],
                budget_ms <= 0 ? "" : (cpu[cpu.size() / 2] <= budget_ms ? "  within budget" : "  OVER BUDGET"));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const SermonDocument document = large_document();
    const QByteArray json = document_to_json(document);
    std::printf("document: %lld slides, %lld bytes of JSON\n", static_cast<long long>(document.slides.size()),
                static_cast<long long>(json.size()));

    bool ok = false;
    const QVariant tree = parse_json(json, &ok);
    measure_both("parse_json of the document", 15, [&] { parse_json(json); });
    measure_both("from_dict of the parsed tree", 15, [&] { SermonDocument::from_dict(tree); }, 15);
    measure_both("document_from_json (parse + from_dict)", 15, [&] { document_from_json(json); }, 15);
    measure_both("to_dict", 15, [&] { document.to_dict(); });
    const QVariant dict = QVariant::fromValue(document.to_dict());
    measure_both("to_json_utf8 (indented) of the dict", 15, [&] { to_json_utf8(dict, JsonStyle::Indented); });
    measure_both("document_to_json (to_dict + write)", 15, [&] { document_to_json(document); }, 15);

    // Pictures: a hit of the decoded cache (resolving the path, reading its time stamp, lookup).
    QTemporaryDir folder;
    QImage photo(1920, 1080, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QDir(folder.path()).mkpath(QStringLiteral("assets"));
    photo.save(folder.filePath(QStringLiteral("assets/photo.jpg")));
    load_pixmap(QStringLiteral("assets/photo.jpg"), folder.path());
    measure_both("load_pixmap hit (x1000)", 25, [&] {
        for (int i = 0; i < 1000; ++i)
            load_pixmap(QStringLiteral("assets/photo.jpg"), folder.path());
    }, 5);
    const QPixmap picture = load_pixmap(QStringLiteral("assets/photo.jpg"), folder.path());
    bench::measure("scaled_pixmap hit (x1000)", 25, [&] {
        for (int i = 0; i < 1000; ++i)
            scaled_pixmap(picture, 960, 540, QStringLiteral("cover"));
    });

    // Text: a new item set up for a 200-character runs element, with and without laying it out.
    install_font_substitutions();
    const Element element = runs_element();
    std::printf("runs element: %lld characters\n", static_cast<long long>(plain_from_content(element.content).size()));
    bench::measure("resolve_qfont, first call of a family", 1, [&] {
        resolve_qfont(QStringLiteral("方正粗黑宋简体 95 ExtraBold"), 60, false, false);
    });
    measure_both("resolve_qfont after the first call (x1000)", 25, [&] {
        for (int i = 0; i < 1000; ++i)
            resolve_qfont(QStringLiteral("方正粗黑宋简体 95 ExtraBold"), 60, i % 2, false);
    }, 20);
    measure_both("apply_text_element, new item", 200, [&] {
        QGraphicsTextItem item;
        apply_text_element(&item, element);
    }, 1);
    measure_both("apply_text_element + fitted height", 200, [&] {
        QGraphicsTextItem item;
        apply_text_element(&item, element);
        fit_text_item_height(&item, element.h);
    }, 1);
    QGraphicsTextItem reused;
    measure_both("apply_text_element again on the same item", 200, [&] { apply_text_element(&reused, element); }, 1);
    return ok ? 0 : 1;
}

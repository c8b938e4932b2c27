// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the scripture display at a 1920 × 1080 stage: laying out 诗篇 119 (176 verses), one scroll
// step (offset change plus a synchronous paint of the body), the same step seen through the scaled
// preview, one step of preview and projection together (strip cache on and off), and applying a
// full settings record.
// Run: bench_display [database]; without an argument it uses resources/和合本.db, or builds one from
// the shared USFX text into a temporary folder, or falls back to synthetic verses.

#include "app/startup.h"
#include "bench_util.h"
#include "core/bible_database.h"
#include "core/second_translation.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/display/scripture_document.h"
#include "usfx_importer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>
#include <memory>

using namespace veridane;

namespace {

QList<VerseRow> psalm_119_rows(const QString &path, const ScriptureSelection &selection)
{
    if (!path.isEmpty()) {
        try {
            BibleDatabase db(path);
            const QList<VerseRow> rows = db.get_selection_verses(selection);
            if (rows.size() >= 170) {
                std::printf("verses from %s\n", qPrintable(path));
                return rows;
            }
        } catch (const std::exception &error) {
            std::printf("database unusable (%s); using synthetic verses\n", error.what());
        }
    }
    QList<VerseRow> rows;
    for (int i = 1; i <= 176; ++i)
        rows.append(VerseRow{119, QString::number(i),
                             QStringLiteral("你的话是我脚前的灯，是我路上的光。我曾起誓，我必遵守你公义的典章。"), {}});
    std::printf("synthetic verses\n");
    return rows;
}

struct PaintCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Wall-clock medians grow when other processes share the cores; the thread's CPU time shows the
// work itself, so both are printed.
void cpu_median(const char *name, int runs, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        timespec start{};
        timespec end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        step();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        times.push_back(double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-48s cpu    %8.3f ms  (thread CPU time, n=%d)\n", name, times[times.size() / 2], runs);
    std::fflush(stdout);
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    install_font_substitutions();

    QTemporaryDir scratch;
    const ScriptureSelection selection = ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 176);
    const QList<VerseRow> rows = psalm_119_rows(bench::full_database_path(argc, argv, scratch), selection);

    ScriptureDisplay display;
    display.set_stage_size(1920, 1080);
    display.setFixedSize(1920, 1080);
    DisplaySettings full = default_display_settings();
    display.apply_settings(full);
    display.show();
    settle();

    // Warm the glyph caches once, as the first passage of a service does.
    display.set_from_selection(selection, rows);
    display.max_scroll();
    display.repaint();

    // max_scroll needs the whole document laid out, so it is part of the timed work.
    const auto load = [&] {
        display.set_from_selection(selection, rows);
        display.max_scroll();
    };
    bench::measure("set_from_selection 诗篇119 continuous", 40, load, {}, 8.0);
    cpu_median("set_from_selection 诗篇119 continuous", 40, load);
    display.set_verse_segmentation(true);
    bench::measure("set_from_selection 诗篇119 segmented", 40, load, {}, 8.0);
    cpu_median("set_from_selection 诗篇119 segmented", 40, load);
    display.set_verse_segmentation(false);

    // With the second translation (resources/WEB.db) beneath each verse and side by side.
    const QString db_path = bench::full_database_path(argc, argv, scratch);
    const QList<TranslationEntry> translations =
        db_path.isEmpty() ? QList<TranslationEntry>() : find_translations({QFileInfo(db_path).absolutePath()});
    if (!translations.isEmpty() && translations.first().usable()) {
        BibleDatabase chinese(db_path);
        SecondTranslation english(translations.first().path);
        QList<VerseRow> both = rows;
        english.attach(chinese, selection.book(), both);
        // The document itself, built anew each time (a display shares the one it shows).
        ScriptureDocumentRequest request{rows, display.look(), 1.0, false, false, 1800.0};
        const auto build = [&] { build_scripture_document(request); };
        bench::measure("document 诗篇119, Chinese alone", 40, build);
        cpu_median("document 诗篇119, Chinese alone", 40, build);
        request.rows = both;
        for (const bool beside : {false, true}) {
            request.look.second_beside = beside;
            const QByteArray name = QByteArray("document 诗篇119, both texts ") + (beside ? "beside" : "beneath");
            bench::measure(name.constData(), 40, build);
            cpu_median(name.constData(), 40, build);
        }
    } else {
        std::printf("no second translation beside the database (dev.sh builds resources/WEB.db)\n");
    }
    display.set_from_selection(selection, rows);

    ScriptureBody *body = display.text_display();
    const double maximum = body->max_scroll();
    const int revision = body->document()->revision();
    double offset = 0.0;
    PaintCounter paints;
    // The path of a timer tick: the offset changes, the update request is delivered and painted.
    const auto step = [&] {
        offset += 1.7;
        if (offset > maximum)
            offset = 0.0;
        body->set_scroll_y(offset);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    };
    for (int i = 0; i < 20; ++i)
        step();
    body->installEventFilter(&paints);
    bench::measure("scroll step (offset + body paint) 1920x1080", 400, step, {}, 4.0);
    const int paints_timed = paints.count;
    cpu_median("scroll step (offset + body paint) 1920x1080", 400, step);
    std::printf("document rebuilt during scrolling: %s; body paints: %d for %d steps\n",
                body->document()->revision() == revision ? "no" : "YES", paints_timed, 400);

    PreviewHost host;
    host.resize(900, 490);
    host.show();
    settle();
    host.set_stage_size(1920, 1080);
    host.display()->apply_settings(full);
    host.display()->set_from_selection(selection, rows);
    host.set_empty(false);
    settle();
    ScriptureBody *preview_body = host.display()->text_display();
    const double preview_max = preview_body->max_scroll();
    double preview_offset = 0.0;
    const auto preview_step = [&] {
        preview_offset += 1.7;
        if (preview_offset > preview_max)
            preview_offset = 0.0;
        preview_body->set_scroll_y(preview_offset);
        host.view()->viewport()->repaint();
    };
    bench::measure("preview scroll step (scaled view repaint)", 200, preview_step);
    cpu_median("preview scroll step (scaled view repaint)", 200, preview_step);

    // What one auto-scroll frame costs with the projection open: the preview moves, the projection
    // follows its fraction, both repaint. With the strip cache a step copies pixels; without it
    // (as before) every visible glyph is drawn again in both.
    display.set_from_selection(selection, rows);
    const auto both_step = [&] {
        preview_offset += 1.7;
        if (preview_offset > preview_max)
            preview_offset = 0.0;
        preview_body->set_scroll_y(preview_offset);
        display.set_scroll_fraction(host.display()->scroll_fraction());
        host.view()->viewport()->repaint();
        body->repaint();
    };
    for (bool cached : {true, false}) {
        preview_body->set_strip_cache_enabled(cached);
        body->set_strip_cache_enabled(cached);
        for (int i = 0; i < 20; ++i)
            both_step();
        const char *name = cached ? "one scroll step of both displays (strips)" : "one scroll step of both displays (direct)";
        bench::measure(name, 400, both_step, {}, cached ? 1.0 : 0.0);
        cpu_median(name, 400, both_step);
    }
    preview_body->set_strip_cache_enabled(true);
    body->set_strip_cache_enabled(true);

    DisplaySettings other = full;
    other.insert(QStringLiteral("font_size"), 26);
    other.insert(QStringLiteral("footer_text"), QStringLiteral("主日崇拜"));
    bool flip = false;
    display.set_scroll_fraction(0.5);
    const auto apply = [&] {
        flip = !flip;
        display.apply_settings(flip ? other : full);
    };
    bench::measure("apply_settings full record (诗篇119 shown)", 40, apply);
    cpu_median("apply_settings full record (诗篇119 shown)", 40, apply);
    return 0;
}

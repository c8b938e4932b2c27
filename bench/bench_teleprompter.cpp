// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The teleprompter as the operator runs it, on a real X server (run it through
// bench/teleprompter.sh, which starts the two-monitor Xvfb): the main window with the projection
// open on the second monitor, 诗篇 119 auto-scrolling at speed 3 for 10 s. Prints the share of
// one core the process used (from /proc/self/stat, user + system) and how evenly the projection
// repainted. Options: --speed N, --seconds N, --direct (draw the text every frame, as before the
// strip cache), --only projection|preview (the other display does not paint), a database path.
#include "app/startup.h"
#include "bench_util.h"
#include "core/app_config.h"
#include "core/bible_database.h"
#include "core/critical_message.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/main_window.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace veridane;

namespace {

// utime + stime of this process in seconds, fields 14 and 15 of /proc/self/stat.
double process_cpu_seconds()
{
    QFile file(QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray line = file.readAll();
    // The command name may hold spaces; the fields start after its closing parenthesis.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0.0;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

struct FrameClock : QObject
{
    QElapsedTimer clock;
    std::vector<double> stamps;
    bool counting = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (counting && event->type() == QEvent::Paint)
            stamps.push_back(double(clock.nsecsElapsed()) / 1e6);
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    int speed = 3;
    int seconds = 10;
    bool direct = false;
    QString only;
    QString database;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--speed" && i + 1 < argc)
            speed = std::atoi(argv[++i]);
        else if (argument == "--seconds" && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (argument == "--direct")
            direct = true;
        else if (argument == "--only" && i + 1 < argc)
            only = QString::fromLatin1(argv[++i]);
        else
            database = QString::fromLocal8Bit(argument);
    }
    QApplication app(argc, argv);
    configure_application(app);
    set_critical_message_handler([](const QString &, const QString &) {});
    if (QGuiApplication::screens().size() < 2) {
        std::printf("needs two screens: run bench/teleprompter.sh\n");
        return 1;
    }

    QTemporaryDir dir;
    char *no_args[] = {argv[0], nullptr};
    const QString path = database.isEmpty() ? bench::full_database_path(1, no_args, dir) : database;
    AppConfig config(dir.filePath(QStringLiteral("data")));
    BibleDatabase db(path);
    MainWindow window(config, db);
    window.show();
    window._load_selection(ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 176));
    if (!window._show_extension()) {
        std::printf("projection did not open\n");
        return 1;
    }
    ScriptureBody *projection = window.extension_window->scripture_display()->text_display();
    projection->set_strip_cache_enabled(!direct);
    window.scripture_display->text_display()->set_strip_cache_enabled(!direct);

    FrameClock frames;
    projection->installEventFilter(&frames);
    double cpu_start = 0.0;
    QElapsedTimer wall;
    // One second to settle (placement, first layout), then the measured window.
    QTimer::singleShot(1000, &window, [&] {
        window.toolbar->_set_speed(speed);
        // To see which display costs what: the other one stops painting.
        if (only == u"projection")
            window.preview_host->hide();
        else if (only == u"preview")
            window.extension_window->scripture_display()->hide();
        frames.clock.start();
        frames.counting = true;
        cpu_start = process_cpu_seconds();
        wall.start();
    });
    QTimer::singleShot(1000 + seconds * 1000, &app, [&] {
        frames.counting = false;
        const double cpu = process_cpu_seconds() - cpu_start;
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        std::vector<double> gaps;
        for (size_t i = 1; i < frames.stamps.size(); ++i)
            gaps.push_back(frames.stamps[i] - frames.stamps[i - 1]);
        std::sort(gaps.begin(), gaps.end());
        const double median = gaps.empty() ? 0.0 : gaps[gaps.size() / 2];
        const long late = std::count_if(gaps.begin(), gaps.end(), [](double gap) { return gap > 33.0; });
        std::printf("auto-scroll speed %d, %s, %.1f s: process CPU %.1f %% of one core (/proc/self/stat)%s\n", speed,
                    direct ? "text drawn every frame" : "strip cache", elapsed, 100.0 * cpu / elapsed,
                    100.0 * cpu / elapsed <= 15.0 ? "  within budget (15 %)" : "  OVER BUDGET (15 %)");
        std::printf("projection frames: %.1f per second, median interval %.1f ms, %ld later than 33 ms, longest gap %.1f ms\n",
                    double(frames.stamps.size()) / elapsed, median, late, gaps.empty() ? 0.0 : gaps.back());
        std::printf("projection at %.1f of %.1f pixels\n", projection->scroll_y(), projection->max_scroll());
        app.quit();
    });
    return app.exec();
}

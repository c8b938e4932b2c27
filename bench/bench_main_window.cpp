// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Main window timings on the full text with the projection open on a second 1920×1080 screen:
// construction, loading 诗篇 119, one Right-arrow step (alone, and with the paint of both displays
// that follows it) and one 16 ms mirror tick.
#include "app/startup.h"
#include "bench_util.h"
#include "core/app_config.h"
#include "core/bible_database.h"
#include "core/critical_message.h"
#include "core/paths.h"
#include "ui/display/extension_window.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/main_window.h"
#include "usfx_importer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace veridane;

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    const QString screens = dir.filePath(QStringLiteral("screens.json"));
    {
        QFile file(screens);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(R"({ "synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [
            { "name": "MAIN", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 },
            { "name": "PROJ", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })");
    }
    qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + screens).toUtf8());
    // The offscreen platform's notes about window features it lacks are not findings here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    configure_application(app);
    set_critical_message_handler([](const QString &, const QString &) {});

    const QString db_path = bench::full_database_path(argc, argv, dir);
    const QString data = dir.filePath(QStringLiteral("data"));
    AppConfig config(data);
    BibleDatabase db(db_path);

    bench::measure("MainWindow construction + first show", 15, [&] {
        MainWindow window(config, db);
        window.show();
        QCoreApplication::processEvents();
    });

    MainWindow window(config, db);
    window.show();
    QCoreApplication::processEvents();
    if (!window._show_extension()) {
        std::printf("projection did not open\n");
        return 1;
    }
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    std::printf("stage: preview %dx%d, projection %dx%d\n", window.scripture_display->width(),
                window.scripture_display->height(), window.extension_window->scripture_display()->width(),
                window.extension_window->scripture_display()->height());

    const ScriptureSelection psalm = ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 176);
    const ScriptureSelection other = ScriptureSelection::single_chapter(QStringLiteral("约翰福音"), 3, 1, 36);
    bench::measure("_load_selection 诗篇 119, projection open", 60, [&] { window._load_selection(psalm); },
                   [&] { window._load_selection(other); QCoreApplication::processEvents(); }, 8);

    const ScriptureSelection almost = ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 175);
    const auto scrolled_almost = [&] {
        window._load_selection(almost);
        window.scripture_display->text_display()->set_scroll_y(1500.0);
        QCoreApplication::processEvents();
    };
    bench::measure("Right-arrow step 诗篇 119:1-175 -> 1-176", 60, [&] { window._step_next_verse(); }, scrolled_almost, 5);
    bench::measure("  the same step and the paint of both displays", 60, [&] {
        window._step_next_verse();
        QCoreApplication::processEvents();
    }, scrolled_almost);

    ScriptureBody *body = window.scripture_display->text_display();
    double offset = 0;
    bench::measure("16 ms mirror tick (no paint)", 2000, [&] { window._sync_extension_scroll(); },
                   [&] {
                       offset = offset > 2000 ? 0 : offset + 3.3;
                       body->set_scroll_y(offset, false);
                   },
                   1);
    std::printf("after the last tick: preview fraction %.4f, projection fraction %.4f\n",
                window.scripture_display->scroll_fraction(), window.extension_window->scripture_display()->scroll_fraction());
    return 0;
}

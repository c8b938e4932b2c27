// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Main window timings on the full text with the projection open on a second 1920×1080 screen:
// construction, loading 诗篇 119, one Right-arrow step (alone, and with the paint of both displays
// that follows it) and one 16 ms mirror tick; then the same load and step with the second
// translation (resources/WEB.db) beneath each verse and side by side. With VERIDANE_BENCH_MEMORY
// set it only sets up that state (both texts shown, both searches ready) and reports the
// process's resident memory.
#include "app/startup.h"
#include "bench_util.h"
#include "core/app_config.h"
#include "core/bible_database.h"
#include "core/critical_message.h"
#include "core/paths.h"
#include "core/scripture_search.h"
#include "core/second_translation.h"
#include "core/verse_text_index_slot.h"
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

namespace {

// A number of kilobytes from /proc/self/status ("VmRSS", "VmHWM"); 0 where there is none.
long status_kilobytes(const char *field)
{
    // Reads the Linux process status file; if it cannot be opened, the result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // For a line such as "VmRSS:   51234 kB", mid skips the field name and one character, trimmed
    // gives "51234 kB", and the first space-separated part, "51234", is converted. The colon in
    // the field keeps the prefix match from catching other fields.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// The operator's state with both texts: the window, the projection, 诗篇 119 beneath each verse,
// both searches ready and run once.
int report_memory(AppConfig &config, BibleDatabase &db, const QString &translation)
{
    // Builds the operator's state step by step and returns 1 if the projection window does not
    // open.
    MainWindow window(config, db);
    window.show();
    QCoreApplication::processEvents();
    if (!window._show_extension())
        return 1;
    // An empty translation leaves the Chinese text alone, for the comparison run.
    if (!translation.isEmpty())
        window._on_settings_changed({{QStringLiteral("second_translation"), translation}});
    window._load_selection(ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 176));
    // Several rounds of events let the layout and the paints of both displays finish before memory
    // is read.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // The index is built and waited for, and one query is run, so the in-memory texts and search
    // caches count in the resident size.
    prepare_scripture_search(db);
    db.verse_text_index().wait();
    search_scripture(db, QStringLiteral("爱"));
    // The second translation exists only if the settings change above opened it; otherwise only
    // the Chinese search is prepared.
    if (SecondTranslation *second = window.second_translation()) {
        prepare_scripture_search(second->db());
        second->db().verse_text_index().wait();
        search_scripture(second->db(), QStringLiteral("love"));
    }
    // Scrolling to the middle makes both displays paint a part of the chapter away from its start.
    window.scripture_display->text_display()->set_scroll_fraction(0.5);
    QCoreApplication::processEvents();
    std::printf("second translation: %s\n", window.second_translation() ? qPrintable(translation) : "none");
    // VmRSS is the resident size now; VmHWM is the highest it has been in this process.
    std::printf("resident memory with both texts: %.1f MB (peak %.1f MB)\n", double(status_kilobytes("VmRSS:")) / 1024,
                double(status_kilobytes("VmHWM:")) / 1024);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Two offscreen screens side by side: MAIN at 1280×800 at the origin, and PROJ at 1920×1080
    // starting at x = 1280, where the projection opens.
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
    // The platform is read when QApplication is constructed, so this must come before it.
    qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + screens).toUtf8());
    // The offscreen platform's notes about window features it lacks are not findings here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        // Only critical and fatal messages are printed; warnings and info from the offscreen
        // platform are dropped.
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    configure_application(app);
    // Critical messages meant for the operator are swallowed, so no dialog blocks a timed run.
    set_critical_message_handler([](const QString &, const QString &) {});

    const QString db_path = bench::full_database_path(argc, argv, dir);
    const QString data = dir.filePath(QStringLiteral("data"));
    AppConfig config(data);
    BibleDatabase db(db_path);
    const QList<TranslationEntry> translations = find_translations({QFileInfo(db_path).absolutePath()});
    // The first translation found beside the database is used; with none, only the Chinese timings
    // run.
    const QString translation = translations.isEmpty() ? QString() : translations.first().file_name;
    // VERIDANE_BENCH_MEMORY=chinese: the same state with the Chinese text alone, to compare.
    if (qEnvironmentVariableIsSet("VERIDANE_BENCH_MEMORY"))
        return report_memory(config, db, qgetenv("VERIDANE_BENCH_MEMORY") == "chinese" ? QString() : translation);

    // Each run constructs, shows and destroys a whole window.
    bench::measure("MainWindow construction + first show", 15, [&] {
        MainWindow window(config, db);
        window.show();
        QCoreApplication::processEvents();
    });

    // This window is kept for every timing that follows.
    MainWindow window(config, db);
    window.show();
    QCoreApplication::processEvents();
    // The projection is required, so the benchmark fails with exit code 1 without it.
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
    // The setup loads 约翰福音 3 first, so every timed load changes the passage to 诗篇 119 instead of
    // reloading the one already shown.
    bench::measure("_load_selection 诗篇 119, projection open", 60, [&] { window._load_selection(psalm); },
                   [&] { window._load_selection(other); QCoreApplication::processEvents(); }, 8);

    // Selecting 1-175 and scrolling to 1500 before each run means _step_next_verse always widens
    // the selection by one verse, to 1-176.
    const ScriptureSelection almost = ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 175);
    const auto scrolled_almost = [&] {
        window._load_selection(almost);
        window.scripture_display->text_display()->set_scroll_y(1500.0);
        QCoreApplication::processEvents();
    };
    bench::measure("Right-arrow step 诗篇 119:1-175 -> 1-176", 60, [&] { window._step_next_verse(); }, scrolled_almost, 5);
    // The processEvents call adds the posted paints of both the preview and the projection to the
    // timed work.
    bench::measure("  the same step and the paint of both displays", 60, [&] {
        window._step_next_verse();
        QCoreApplication::processEvents();
    }, scrolled_almost);

    ScriptureBody *body = window.scripture_display->text_display();
    double offset = 0;
    // The setup moves the preview by 3.3 per tick and wraps to 0 past 2000; only
    // _sync_extension_scroll, which carries the offset to the projection, is timed.
    bench::measure("16 ms mirror tick (no paint)", 2000, [&] { window._sync_extension_scroll(); },
                   [&] {
                       offset = offset > 2000 ? 0 : offset + 3.3;
                       body->set_scroll_y(offset, false);
                   },
                   1);
    // The two fractions should agree if the mirror tick kept the projection in step with the
    // preview.
    std::printf("after the last tick: preview fraction %.4f, projection fraction %.4f\n",
                window.scripture_display->scroll_fraction(), window.extension_window->scripture_display()->scroll_fraction());

    // Without a second translation the run ends here with success.
    if (translation.isEmpty()) {
        std::printf("no second translation beside %s (dev.sh builds resources/WEB.db)\n", qPrintable(db_path));
        return 0;
    }
    // Opening the translation and choosing the beneath layout come in one settings change.
    window._on_settings_changed({{QStringLiteral("second_translation"), translation},
                                 {QStringLiteral("second_translation_layout"), QStringLiteral("beneath")}});
    // If the translation failed to open, the timings with both texts would measure the Chinese
    // text alone, so the run fails instead.
    if (!window.second_translation()) {
        std::printf("the second translation %s did not open\n", qPrintable(translation));
        return 1;
    }
    std::printf("second translation: %s\n", qPrintable(window.second_translation()->entry().label()));
    // On a shared machine the wall clock mostly measures waiting for a core: the thread's CPU
    // time is given beside it.
    bench::measure_with_cpu("_load_selection 诗篇 119, both texts beneath", 60, [&] { window._load_selection(psalm); },
                   [&] { window._load_selection(other); QCoreApplication::processEvents(); }, 12);
    bench::measure_with_cpu("Right-arrow step 诗篇 119:1-175 -> 1-176, both", 60, [&] { window._step_next_verse(); },
                   scrolled_almost, 6);
    bench::measure("  the same step and the paint of both displays", 60, [&] {
        window._step_next_verse();
        QCoreApplication::processEvents();
    }, scrolled_almost);
    // Only the layout changes; the second translation stays open.
    window._on_settings_changed({{QStringLiteral("second_translation_layout"), QStringLiteral("beside")}});
    bench::measure("_load_selection 诗篇 119, both texts beside", 60, [&] { window._load_selection(psalm); },
                   [&] { window._load_selection(other); QCoreApplication::processEvents(); });
    bench::measure("Right-arrow step 诗篇 119:1-175 -> 1-176, beside", 60, [&] { window._step_next_verse(); },
                   scrolled_almost);
    return 0;
}

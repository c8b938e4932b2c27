// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the navigation panel's start-up work on the real scripture database: building the panel
// (which fills the Old Testament grid), the deferred warm step that fills the New Testament and
// short-name grids, and the history rebuild that follows every shown passage.
// Run: bench_navigation [database]; without an argument it uses resources/和合本.db, or builds
// one from the shared USFX text into a temporary folder.

#include "bench_util.h"
#include "core/bible_database.h"
#include "ui/navigation/book_grid_widget.h"
#include "ui/navigation/navigation_panel.h"
#include "usfx_importer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace veridane;

namespace {

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei UI"),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei UI"), 10));

    QTemporaryDir scratch;
    const QString path = bench::full_database_path(argc, argv, scratch);
    if (path.isEmpty()) {
        std::printf("no scripture database and no USFX source; nothing to measure\n");
        return 0;
    }
    BibleDatabase database(path);
    std::printf("database: %s (%lld books)\n", qPrintable(path), qlonglong(database.book_names().size()));

    // Styled like the operator's window, since polishing buttons under a style sheet is most
    // of what these steps cost.
    qApp->setStyleSheet(QStringLiteral(
        "QPushButton { padding: 7px 14px; border: 1px solid #2A3344; border-radius: 6px; }"
        " #bookBtn { padding: 8px 10px; min-height: 38px; } #bookBtn:checked { background: #1A2F4A; }"
        " #historyItem { background: #1F2633; border-radius: 8px; }"
        " #historyItem[selected=\"true\"] { background: #1A2F4A; } QLabel { color: #93A0B4; }"
        " #historyDeleteButton:hover { background: #EF4444; }"));

    constexpr int RUNS = 60;
    std::unique_ptr<NavigationPanel> panel;
    const auto shown_panel = [&] {
        panel = std::make_unique<NavigationPanel>(database);
        panel->resize(320, 780);
        panel->show();
        QApplication::processEvents();
    };

    // Construction includes the Old Testament grid (39 buttons) and the range box.
    bench::measure("panel construction (Old Testament grid)", RUNS,
                   [&] { panel = std::make_unique<NavigationPanel>(database); },
                   [&] { panel.reset(); });
    bench::measure("panel construction + first paint", RUNS,
                   [&] {
                       panel = std::make_unique<NavigationPanel>(database);
                       panel->resize(320, 780);
                       panel->show();
                       panel->grab();
                   },
                   [&] { panel.reset(); });

    // The step the main window runs about 50 ms after start-up: 27 + 66 more buttons.
    bench::measure("warm_book_tabs (New Testament + short names)", RUNS,
                   [&] { panel->warm_book_tabs(); }, shown_panel, 50.0);

    // What the operator waits for on the first click of the 新约 tab, with and without the warm step.
    bench::measure("first view of NT tab, not warmed", RUNS,
                   [&] {
                       panel->tab_widget()->setCurrentIndex(NavigationPanel::TAB_NEW);
                       panel->grab();
                   },
                   shown_panel);
    bench::measure("first view of NT tab, warmed", RUNS,
                   [&] {
                       panel->tab_widget()->setCurrentIndex(NavigationPanel::TAB_NEW);
                       panel->grab();
                   },
                   [&] {
                       shown_panel();
                       panel->warm_book_tabs();
                   });

    // Every shown passage is put at the head of a full history, which rebuilds 30 rows.
    shown_panel();
    panel->tab_widget()->setCurrentIndex(NavigationPanel::TAB_HISTORY);
    for (int verse = 1; verse <= 30; ++verse)
        panel->add_selection_to_history(ScriptureSelection(QStringLiteral("诗篇"), {VerseSpan(119, verse, verse)}));
    int next = 0;
    bench::measure(
        "add_selection_to_history (full list of 30)", RUNS * 5,
        [&] {
            panel->add_selection_to_history(
                ScriptureSelection(QStringLiteral("约翰福音"), {VerseSpan(3, 1 + next % 36, 1 + next % 36)}));
            ++next;
        },
        [] { QApplication::processEvents(); }); // the event loop releases the old rows between passages

    bench::measure("sync_from_selection (cross chapters)", RUNS * 5, [&] {
        panel->sync_from_selection(
            ScriptureSelection(QStringLiteral("创世记"), {VerseSpan(1, 26, 31), VerseSpan(2, 1, 3)}));
    });
    panel.reset();
    return 0;
}

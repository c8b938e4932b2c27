// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Scripture database timings on the full text: open + index, 诗篇 119 cold and warm, and
// widening every chapter of the Bible to logical verses.
#include "bench_util.h"
#include "core/bible_database.h"
#include "core/paths.h"
#include "usfx_importer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace veridane;

// Runs the database timings on the full text; the path comes from bench::full_database_path, which
// may build the database into the temporary folder.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = bench::full_database_path(argc, argv, dir);
    std::printf("database: %s\n", qPrintable(path));

    // Each run constructs and destroys a BibleDatabase, so opening and indexing are both timed
    // every time.
    bench::measure("open + index full database", 50, [&] { BibleDatabase db(path); }, {}, 30);

    BibleDatabase db(path);
    const ScriptureSelection psalm = ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 176);
    // The setup clears the caches before every run, so each timed call reads 诗篇 119 from the
    // database.
    bench::measure("get_selection_verses 诗篇 119 cold", 200, [&] { db.get_selection_verses(psalm); },
                   [&] { db.clear_caches(); }, 5);
    // One untimed call fills the caches, so every warm run below is served from them.
    db.get_selection_verses(psalm);
    bench::measure("get_selection_verses 诗篇 119 warm", 500, [&] { db.get_selection_verses(psalm); }, {}, 0.5);

    QList<ScriptureSelection> chapters;
    for (const QString &book : db.book_names()) {
        const int count = db.get_chapter_count(book);
        // Verse 200 is beyond the end of any chapter (the longest, 诗篇 119, has 176), so each
        // selection asks for more verses than the chapter holds.
        for (int chapter = 1; chapter <= count; ++chapter)
            chapters.append(ScriptureSelection::single_chapter(book, chapter, 1, 200));
    }
    std::printf("chapters: %lld\n", static_cast<long long>(chapters.size()));
    // One run is a pass over every chapter, with caches cleared before each pass.
    bench::measure("normalize_selection every chapter, cold", 10, [&] {
        for (const ScriptureSelection &selection : chapters)
            normalize_selection(db, selection);
    }, [&] { db.clear_caches(); });
    // No setup here, so each pass finds the caches the earlier passes filled.
    bench::measure("normalize_selection every chapter, warm", 20, [&] {
        for (const ScriptureSelection &selection : chapters)
            normalize_selection(db, selection);
    });
    return 0;
}

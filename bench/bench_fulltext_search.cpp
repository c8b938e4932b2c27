// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Full-text search on the real text: count + first page of 10, as the panel runs it for a new
// search, for every kind of query in both modes, over the whole Bible and over the New
// Testament. Each run starts with empty chapter caches, as for a query the operator has not run
// yet; the verse texts are already in memory (they are read once, after start-up, and that
// reading is timed on its own). Besides the wall-clock median, the thread's CPU time is given:
// on a machine shared with compilers the wall clock mostly measures waiting for a core. The last
// table is the SQL LIKE search, which answers while the texts are still being read. The English
// tables do the same for the second translation (resources/WEB.db) when it is there.
#include "bench_util.h"
#include "core/bible_database.h"
#include "core/scripture_search.h"
#include "core/second_translation.h"
#include "core/verse_text_index.h"
#include "core/verse_text_index_slot.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <ctime>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

constexpr double QUERY_BUDGET_MS = 2;
constexpr double BUILD_BUDGET_MS = 150;
constexpr int RUNS = 200;
constexpr int LIKE_RUNS = 25;
constexpr int BUILD_RUNS = 15;

double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Timing
{
    double wall_ms = 0;
    double cpu_ms = 0;
};

// Medians of wall-clock and thread CPU time over the same runs; setup is not timed.
Timing measure(int runs, const std::function<void()> &step, const std::function<void()> &setup)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        if (setup)
            setup();
        QElapsedTimer timer;
        const double cpu_start = thread_cpu_ms();
        timer.start();
        step();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(thread_cpu_ms() - cpu_start);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

void print_row(const QString &name, int total, const Timing &timing, double budget_ms)
{
    std::printf("%-44s %6d  median %8.3f ms  cpu %8.3f ms", qPrintable(name), total, timing.wall_ms, timing.cpu_ms);
    if (budget_ms > 0)
        std::printf("  budget %5.0f ms  %s", budget_ms, timing.wall_ms <= budget_ms ? "within budget" : "OVER BUDGET");
    std::printf("\n");
    std::fflush(stdout);
}

struct Query
{
    const char *kind;
    QString text;
};

constexpr double ENGLISH_QUERY_BUDGET_MS = 3;

// The second translation beside the Chinese database (resources/WEB.db from dev.sh), searched
// word by word: its words read into memory, then every kind of English query.
void english_tables(const QString &chinese_path, const QList<std::pair<const char *, QStringList>> &scopes)
{
    QString path;
    for (const TranslationEntry &entry : find_translations({QFileInfo(chinese_path).absolutePath()})) {
        if (entry.usable() && entry.language.startsWith(u"en"_s)) {
            path = entry.path;
            break;
        }
    }
    if (path.isEmpty()) {
        std::printf("\nno English translation beside %s (dev.sh builds resources/WEB.db)\n", qPrintable(chinese_path));
        return;
    }
    BibleDatabase english(path);
    std::printf("\nsecond translation: %s\n", qPrintable(path));
    const VerseTableSource source = verse_table_source(english);
    sqlite3 *conn = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &conn, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::shared_ptr<const VerseTextIndex> built;
    const Timing build = measure(BUILD_RUNS, [&] { built = VerseTextIndex::build(conn, source); }, {});
    sqlite3_close(conn);
    std::printf("English words in memory: %d rows, %.1f MB\n", built->row_count(), double(built->memory_bytes()) / (1 << 20));
    print_row(u"build English words (off the start path)"_s, built->row_count(), build, 0);
    prepare_scripture_search(english);
    english.verse_text_index().wait();

    const QList<Query> queries{
        {"1 word", u"love"_s},          {"1 common word", u"the"_s},        {"word part", u"righteous"_s},
        {"phrase", u"only born Son"_s}, {"phrase", u"in the beginning"_s}, {"2 phrases", u"faith, hope"_s},
        {"no match", u"xyzzy"_s},
    };
    std::printf("\nEnglish, in memory (count + first page of 10, chapter caches empty)       total\n");
    for (const auto &[scope_name, scope] : scopes) {
        for (const QString &mode : {MODE_GAP, MODE_CONTIGUOUS}) {
            for (const Query &query : queries) {
                const int total = search_scripture(english, query.text, scope, 10, 0, mode).first;
                const Timing timing = measure(RUNS, [&] { search_scripture(english, query.text, scope, 10, 0, mode); },
                                              [&] { english.clear_caches(); });
                print_row(QStringLiteral("English %1 \"%2\", %3, %4")
                              .arg(QString::fromUtf8(query.kind), query.text, mode, QString::fromUtf8(scope_name)),
                          total, timing, ENGLISH_QUERY_BUDGET_MS);
            }
        }
    }
    if (qEnvironmentVariableIsSet("VERIDANE_BENCH_SKIP_LIKE"))
        return;
    std::printf("\nEnglish, SQL sieve read word by word, while the words are being read\n");
    for (const Query &query : queries) {
        const int total = search_words_by_scan(english, query.text).first;
        const Timing timing = measure(LIKE_RUNS, [&] { search_words_by_scan(english, query.text); },
                                      [&] { english.clear_caches(); });
        print_row(QStringLiteral("English scan %1 \"%2\"").arg(QString::fromUtf8(query.kind), query.text), total, timing, 0);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = bench::full_database_path(argc, argv, dir);
    if (path.isEmpty()) {
        std::fprintf(stderr, "no scripture database\n");
        return 1;
    }
    std::printf("database: %s\n", qPrintable(path));
    BibleDatabase db(path);

    // Reading the texts as the worker does after start-up: a connection of its own.
    const VerseTableSource source = verse_table_source(db);
    sqlite3 *conn = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &conn, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::shared_ptr<const VerseTextIndex> built;
    const Timing build = measure(BUILD_RUNS, [&] { built = VerseTextIndex::build(conn, source); }, {});
    sqlite3_close(conn);
    std::printf("\nverse texts in memory: %d rows, %.1f MB\n", built->row_count(),
                double(built->memory_bytes()) / (1 << 20));
    print_row(u"build (off the start path)"_s, built->row_count(), build, BUILD_BUDGET_MS);

    prepare_scripture_search(db);
    db.verse_text_index().wait();
    if (!db.verse_text_index().ready()) {
        std::fprintf(stderr, "the verse texts could not be read\n");
        return 1;
    }

    const QList<Query> queries{
        {"1 char", u"爱"_s},
        {"2 chars", u"耶稣"_s},
        {"4 chars", u"永不止息"_s},
        {"6 chars", u"爱是永不止息"_s},
        {"2 terms", u"爱 盼望"_s},
        {"3 terms", u"信心 盼望 爱"_s},
        {"no match", u"爱永不止息心"_s},
    };
    QStringList new_testament;
    for (const BookPair &book : db.get_books(u"new"_s))
        new_testament.append(book.first);
    const QList<std::pair<const char *, QStringList>> scopes{{"whole Bible", {}}, {"New Testament", new_testament}};

    const auto run_table = [&](const char *title, int runs, double budget, auto search) {
        std::printf("\n%s (count + first page of 10, chapter caches empty)       total\n", title);
        for (const auto &[scope_name, scope] : scopes) {
            for (const QString &mode : {MODE_GAP, MODE_CONTIGUOUS}) {
                for (const Query &query : queries) {
                    const int total = search(query.text, scope, mode).first;
                    const Timing timing =
                        measure(runs, [&] { search(query.text, scope, mode); }, [&] { db.clear_caches(); });
                    print_row(QStringLiteral("%1 \"%2\", %3, %4")
                                  .arg(QString::fromUtf8(query.kind), query.text, mode, QString::fromUtf8(scope_name)),
                              total, timing, budget);
                }
            }
        }
    };
    run_table("in memory", RUNS, QUERY_BUDGET_MS, [&](const QString &q, const QStringList &books, const QString &mode) {
        return search_scripture(db, q, books, 10, 0, mode);
    });
    english_tables(path, scopes);
    if (qEnvironmentVariableIsSet("VERIDANE_BENCH_SKIP_LIKE"))
        return 0;
    run_table("SQL LIKE, while the texts are being read", LIKE_RUNS, 0,
              [&](const QString &q, const QStringList &books, const QString &mode) {
                  return search_scripture_by_like(db, q, books, 10, 0, mode);
              });
    return 0;
}

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Full-text search on the whole Bible: count + first page of 10, as the panel runs it for a new
// search. "cold" empties the chapter caches first, as for a query the operator has not run yet.
// The last lines break one search down into its parts, to show where the time goes. Besides the
// wall-clock medians, the thread's CPU time is reported: on a machine shared with compilers the
// wall clock mostly measures waiting for a core.
#include "bench_util.h"
#include "core/bible_database.h"
#include "core/paths.h"
#include "core/scripture_search.h"
#include "core/sqlite_statement.h"
#include "usfx_importer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <ctime>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

constexpr double BUDGET_MS = 15;
constexpr int RUNS = 200;

double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Median CPU time of the step, setup not counted.
void measure_cpu(const char *name, int runs, const std::function<void()> &step, const std::function<void()> &setup = {},
                 bool judge = true)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (setup)
            setup();
        const double start = thread_cpu_ms();
        step();
        times.push_back(thread_cpu_ms() - start);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%-48s cpu median %8.3f ms  p90 %8.3f%s\n", name, median, times[times.size() * 9 / 10],
                !judge ? "" : (median <= BUDGET_MS ? "  within budget" : "  OVER BUDGET"));
    std::fflush(stdout);
}

void bench_query(BibleDatabase &db, const char *label, const QString &query, const QString &mode)
{
    const SearchPage page = search_scripture(db, query, {}, 10, 0, mode);
    std::printf("\n%s: \"%s\" (%s) total %d, page %lld\n", label, qPrintable(query), qPrintable(mode), page.first,
                static_cast<long long>(page.second.size()));
    const QByteArray warm = QByteArray(label) + " warm";
    const QByteArray cold = QByteArray(label) + " cold";
    const QByteArray cpu = QByteArray(label) + " cold, thread CPU";
    bench::measure(warm.constData(), RUNS, [&] { search_scripture(db, query, {}, 10, 0, mode); }, {}, BUDGET_MS);
    bench::measure(cold.constData(), RUNS, [&] { search_scripture(db, query, {}, 10, 0, mode); },
                   [&] { db.clear_caches(); }, BUDGET_MS);
    measure_cpu(cpu.constData(), RUNS, [&] { search_scripture(db, query, {}, 10, 0, mode); },
                [&] { db.clear_caches(); });
}

// One statement stepped to the end, to time a single scan on its own.
void run_sql(BibleDatabase &db, const QString &sql, const QVariantList &values)
{
    SqliteStatement stmt(db.conn(), sql);
    for (int i = 0; i < values.size(); ++i)
        stmt.bind(i + 1, values[i]);
    while (stmt.next()) {
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = bench::full_database_path(argc, argv, dir);
    std::printf("database: %s\n", qPrintable(path));
    BibleDatabase db(path);

    bench_query(db, "2 chars, gap", QStringLiteral("爱心"), MODE_GAP);
    bench_query(db, "2 chars, contiguous", QStringLiteral("爱心"), MODE_CONTIGUOUS);
    bench_query(db, "2 chars, gap, frequent", QStringLiteral("神说"), MODE_GAP);
    bench_query(db, "2 chars, contiguous, frequent", QStringLiteral("耶稣"), MODE_CONTIGUOUS);
    bench_query(db, "6 chars, gap", QStringLiteral("爱是永不止息"), MODE_GAP);
    bench_query(db, "6 chars, gap, no match", QStringLiteral("爱永不止息心"), MODE_GAP);
    bench_query(db, "3 terms, gap", QStringLiteral("信 望 爱"), MODE_GAP);
    bench_query(db, "3 terms, contiguous", QStringLiteral("信心 盼望 爱"), MODE_CONTIGUOUS);

    std::printf("\nwhere the time goes (\"爱永不止息心\", gap, no match):\n");
    const QString table = BibleDatabase::_quote(db.verse_table());
    const QString text = BibleDatabase::_quote(db.text_col());
    const QVariantList pattern{gap_like_pattern(QStringLiteral("爱永不止息心"))};
    measure_cpu("count scan (LIKE)", RUNS, [&] {
        run_sql(db, u"SELECT count(*) FROM "_s + table + u" WHERE ("_s + text + u" LIKE ?1)"_s, pattern);
    }, {}, false);
    measure_cpu("page scan (LIKE, ORDER BY rowid LIMIT 10)", RUNS, [&] {
        run_sql(db, u"SELECT * FROM "_s + table + u" WHERE ("_s + text + u" LIKE ?1) ORDER BY rowid LIMIT 10"_s,
                pattern);
    }, {}, false);
    measure_cpu("plain scan, no condition (count(length(text)))", RUNS,
                [&] { run_sql(db, u"SELECT count(length("_s + text + u")) FROM "_s + table, {}); }, {}, false);
    measure_cpu("instr scan (same rows as a 1-term contiguous LIKE)", RUNS, [&] {
        run_sql(db, u"SELECT count(*) FROM "_s + table + u" WHERE instr("_s + text + u", ?1) > 0"_s,
                {QStringLiteral("永不止息")});
    }, {}, false);
    return 0;
}

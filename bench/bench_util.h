// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small timing harness: runs a step many times and prints the median and spread in ms.

#include "core/paths.h"
#include "support/test_paths.h"
#include "usfx_importer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

namespace veridane::bench {

struct Result
{
    double median_ms = 0;
    double min_ms = 0;
    double p90_ms = 0;
};

// setup runs before every timed step and is not timed (e.g. clearing a cache for a cold run).
inline Result measure(const char *name, int runs, const std::function<void()> &step,
                      const std::function<void()> &setup = {}, double budget_ms = 0)
{
    std::vector<double> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) {
        if (setup)
            setup();
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    Result result{times[times.size() / 2], times.front(), times[std::min(times.size() - 1, times.size() * 9 / 10)]};
    std::printf("%-48s median %9.4f ms  min %9.4f  p90 %9.4f  (n=%d)%s\n", name, result.median_ms, result.min_ms,
                result.p90_ms, runs,
                budget_ms <= 0 ? "" : (result.median_ms <= budget_ms ? "  within budget" : "  OVER BUDGET"));
    std::fflush(stdout);
    return result;
}

// This thread's CPU time in ms, which a machine busy with other work does not inflate.
inline double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// measure, with the median of the thread's CPU time printed beside the wall-clock line.
inline Result measure_with_cpu(const char *name, int runs, const std::function<void()> &step,
                               const std::function<void()> &setup = {}, double budget_ms = 0)
{
    std::vector<double> cpu;
    cpu.reserve(size_t(runs));
    const Result wall = measure(name, runs, [&] {
        const double before = thread_cpu_ms();
        step();
        cpu.push_back(thread_cpu_ms() - before);
    }, setup, budget_ms);
    std::sort(cpu.begin(), cpu.end());
    const double median = cpu[cpu.size() / 2];
    std::printf("  %-46s thread CPU median %9.4f ms%s\n", "", median,
                budget_ms <= 0 ? "" : (median <= budget_ms ? "  within budget" : "  OVER BUDGET"));
    std::fflush(stdout);
    return wall;
}

// The full scripture database: the path given on the command line, else the one built into
// resources/, else one built now from the shared USFX text into scratch. Empty when none can be had.
inline QString full_database_path(int argc, char **argv, QTemporaryDir &scratch)
{
    if (argc > 1)
        return QString::fromLocal8Bit(argv[1]);
    if (QFileInfo::exists(paths::database_path()))
        return paths::database_path();
    const QString usfx = QDir(test::shared_dir()).filePath(QStringLiteral("data/cuv-simplified.usfx.xml"));
    if (!QFileInfo::exists(usfx) || !scratch.isValid())
        return {};
    const QString built = QDir(scratch.path()).filePath(QStringLiteral("和合本.db"));
    tools::build_bible_database(usfx, built);
    return built;
}

} // namespace veridane::bench

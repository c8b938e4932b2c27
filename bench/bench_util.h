// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A small timing harness: runs a step many times and prints the median and spread in ms.

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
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

} // namespace veridane::bench

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What a small hostile PowerPoint file can cost: sermon_convert (as a media team runs it, a whole
// process) turns each deck into a package, and the median wall time, the process's peak memory and
// the package written are printed beside the size of the deck. The decks are built here: a group
// animated a thousand times, a slide listed five hundred times, a zip whose slide inflates to
// megabytes of shapes, groups scaling by 9e18, and for scale a 200-slide sermon deck.
//
//   bench_hostile_decks [--converter PATH] [--keep DIR] [--runs N]
//
// --converter times another build's converter (the figures before a change); --keep writes the
// decks into DIR and leaves them there (for /usr/bin/time -v by hand).

#include "support/built_decks.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace veridane;

namespace {

struct Outcome
{
    int exit_code = -1;
    double wall_ms = 0;
    double peak_mb = 0;
};

// One converter run as a child process: its own peak resident size comes from wait4.
Outcome run_converter(const QString &converter, const QString &input, const QString &output)
{
    const QByteArray program = converter.toLocal8Bit();
    const QByteArray in = input.toLocal8Bit();
    const QByteArray out = output.toLocal8Bit();
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        // The notes go nowhere: only the cost is of interest here.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(program.constData(), program.constData(), in.constData(), out.constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    Outcome outcome;
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child) {
        outcome.wall_ms = double(timer.nsecsElapsed()) / 1e6;
        outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome.peak_mb = double(usage.ru_maxrss) / 1024.0;
    }
    return outcome;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString converter = test::converter_executable();
    QString keep;
    int runs = 5;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == u"--converter")
            converter = arguments.at(i + 1);
        else if (arguments.at(i) == u"--keep")
            keep = arguments.at(i + 1);
        else if (arguments.at(i) == u"--runs")
            runs = std::max(1, arguments.at(i + 1).toInt());
    }
    QTemporaryDir scratch;
    const QString folder = keep.isEmpty() ? scratch.path() : keep;
    QDir().mkpath(folder);

    const std::pair<const char *, QList<test::ZipFixtureEntry>> decks[] = {
        {"empty_slide", test::build_deck({test::BuiltSlide{}})},
        {"group_1000_x_1000_effects", test::group_amplification_deck(1000, 1000)},
        {"slide_listed_500_times", test::repeated_slide_deck(500, 200)},
        {"inflating_slide_60000_shapes", test::group_amplification_deck(60000, 0)},
        {"dense_5_slides_of_1000_shapes", test::dense_deck(5, 1000)},
        {"dense_2_slides_of_1000_shapes", test::dense_deck(2, 1000)},
        {"twenty_nested_9e18_groups", test::scaled_group_deck(20)},
        {"cut_transitions", test::cut_transition_deck()},
        {"sermon_200_slides", test::sermon_deck(200)},
    };
    std::printf("%-30s %9s %6s %11s %9s %11s\n", "deck", "bytes", "exit", "median ms", "peak MB", "out bytes");
    for (const auto &[name, entries] : decks) {
        const QString deck = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".pptx"));
        const QString out = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".sermon"));
        QFile::remove(deck);
        if (!test::write_zip(deck, entries)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(deck));
            return 1;
        }
        std::vector<Outcome> outcomes;
        for (int r = 0; r < runs; ++r) {
            QFile::remove(out);
            outcomes.push_back(run_converter(converter, deck, out));
        }
        std::sort(outcomes.begin(), outcomes.end(), [](const Outcome &a, const Outcome &b) { return a.wall_ms < b.wall_ms; });
        const Outcome &median = outcomes.at(outcomes.size() / 2);
        double peak = 0;
        for (const Outcome &o : outcomes)
            peak = std::max(peak, o.peak_mb);
        std::printf("%-30s %9lld %6d %11.1f %9.1f %11lld\n", name, qlonglong(QFileInfo(deck).size()), median.exit_code,
                    median.wall_ms, peak, qlonglong(QFileInfo(out).size()));
        std::fflush(stdout);
    }
    return 0;
}

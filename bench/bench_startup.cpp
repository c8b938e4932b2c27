// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The start as the operator sees it: the whole veridane process from launch to the first paint of
// its main window, timed from outside (wall clock, and the CPU the process used by then), with the
// program's own milestone for the same moment. The program is started with
// VERIDANE_TRACE_STARTUP=exit, which ends it right after that paint.
// Usage: bench_startup [path to veridane] [runs]   (the platform is whatever QT_QPA_PLATFORM says)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Run
{
    double wall_ms = 0;
    double cpu_ms = 0;
    double in_process_ms = -1; // main → first paint, as the program reports it
    double cpu_at_paint_ms = -1; // the process's CPU at that paint, as the program reports it
    bool painted = false;
};

double now_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Run run_once(const QByteArray &program, const QString &log_path)
{
    Run run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray log = log_path.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char *argv[] = {const_cast<char *>(program.constData()), nullptr};
    pid_t pid = 0;
    const double start = now_ms();
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wall_ms = now_ms() - start;
    posix_spawn_file_actions_destroy(&actions);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    run.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);

    QFile file(log_path);
    if (file.open(QIODevice::ReadOnly)) {
        static const QRegularExpression mark(
            QStringLiteral(R"(veridane start:\s+([0-9.]+) ms\s+cpu\s+([0-9.]+) ms\s+first paint)"));
        const QRegularExpressionMatch match = mark.match(QString::fromUtf8(file.readAll()));
        if (match.hasMatch()) {
            run.painted = true;
            run.in_process_ms = match.captured(1).toDouble();
            run.cpu_at_paint_ms = match.captured(2).toDouble();
        }
    }
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString program = argc > 1 ? QString::fromLocal8Bit(argv[1])
                               : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../veridane"));
    program = QFileInfo(program).absoluteFilePath();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "not a program: %s\n", qPrintable(program));
        return 1;
    }
    qputenv("VERIDANE_TRACE_STARTUP", "exit");
    const QString log = QDir::temp().filePath(QStringLiteral("bench_startup_%1.log").arg(getpid()));
    const QByteArray path = program.toLocal8Bit();

    // The first start fills the page cache; the timed ones find it warm, as an operator's second
    // start of the day would.
    const Run warm_up = run_once(path, log);
    if (!warm_up.painted) {
        std::fprintf(stderr, "veridane did not paint its main window (another copy running on this data folder?); "
                             "its output is in %s\n", qPrintable(log));
        return 1;
    }
    std::vector<double> wall, cpu, in_process, cpu_at_paint;
    for (int i = 0; i < runs; ++i) {
        const Run run = run_once(path, log);
        if (!run.painted) {
            std::fprintf(stderr, "run %d did not paint; see %s\n", i + 1, qPrintable(log));
            return 1;
        }
        wall.push_back(run.wall_ms);
        cpu.push_back(run.cpu_ms);
        in_process.push_back(run.in_process_ms);
        cpu_at_paint.push_back(run.cpu_at_paint_ms);
        std::printf("run %d: launch to first paint %7.1f ms, CPU %7.1f ms (main to first paint %7.1f ms, CPU at it %7.1f ms)\n",
                    i + 1, run.wall_ms, run.cpu_ms, run.in_process_ms, run.cpu_at_paint_ms);
    }
    QFile::remove(log);
    std::printf("platform %s, %d starts\n", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData(),
                runs);
    std::printf("launch to first paint of the main window  median %7.1f ms  budget 150 ms  %s\n", median(wall),
                median(wall) <= 150 ? "within budget" : "OVER BUDGET");
    std::printf("CPU used by then                          median %7.1f ms  budget 100 ms  %s\n", median(cpu),
                median(cpu) <= 100 ? "within budget" : "OVER BUDGET");
    std::printf("main to first paint (in the program)      median %7.1f ms\n", median(in_process));
    // The figure above is the whole process's CPU as its parent sees it, so it also holds the
    // kernel's teardown of the address space after the paint; this one stops at the paint.
    std::printf("CPU at the first paint (in the program)   median %7.1f ms\n", median(cpu_at_paint));
    return 0;
}

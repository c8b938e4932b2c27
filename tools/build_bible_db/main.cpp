// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// build_bible_db INPUT.usfx.xml OUTPUT.db
// build_bible_db --sword MODULE [--sword-path DIR] OUTPUT(.db file or folder)
// Exit 0 on success, 1 on a build error, 2 on bad usage.

#include "sword_importer.h"
#include "usfx_importer.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

// One line, like every message of the builder.
const char USAGE[] = "usage: build_bible_db INPUT.usfx.xml OUTPUT.db | build_bible_db --sword MODULE "
                     "[--sword-path DIR] OUTPUT.db|FOLDER\n";

// An empty sword_path lets ModuleReader use libsword's default module locations.
struct SwordArguments
{
    QString module;
    QString sword_path;
    QString output;
};

// The --sword form, absent when the arguments are not that form (or not complete).
std::optional<SwordArguments> sword_arguments(const QStringList &args)
{
    // Parsing starts at 1 because argument 0 is the program itself.
    SwordArguments parsed;
    QStringList rest;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // Both options take the next argument. When one of them comes last with no value, it falls
        // through to the "--" branch and the whole form is rejected. A repeated option keeps its
        // last value. Example: "--sword ABC out" gives module ABC and output out.
        if ((arg == u"--sword" || arg == u"--sword-path") && i + 1 < args.size()) {
            (arg == u"--sword" ? parsed.module : parsed.sword_path) = args.at(++i);
        } else if (arg.startsWith(u"--")) {
            // Any other option, such as --help, makes the arguments unusable in this form.
            return std::nullopt;
        } else {
            rest.append(arg);
        }
    }
    // Exactly one positional argument, the output, is allowed besides the options.
    if (parsed.module.isEmpty() || rest.size() != 1)
        return std::nullopt;
    parsed.output = rest.first();
    return parsed;
}

QString seconds(const QElapsedTimer &timer)
{
    // Milliseconds as seconds with two decimals: 1234 ms gives "1.23".
    return QString::number(double(timer.elapsed()) / 1000.0, 'f', 2);
}

} // namespace

int main(int argc, char *argv[])
{
    // Only for arguments(): it decodes file names correctly on every platform.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The presence of --sword selects the form. Otherwise the USFX form needs exactly two
    // arguments after the program name, which makes args.size() 3.
    const bool sword = args.contains(QStringLiteral("--sword"));
    const std::optional<SwordArguments> sword_args = sword ? sword_arguments(args) : std::nullopt;
    if (sword ? !sword_args : args.size() != 3) {
        std::fputs(USAGE, stderr);
        // Exit code 2 separates bad usage from a failed build (1).
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    try {
        QString summary;
        if (sword_args) {
            const auto stats = veridane::tools::build_translation_database(sword_args->module, sword_args->output,
                                                                           sword_args->sword_path);
            // The first arg() call fills %1 to %4 with the four strings; each later arg() then
            // fills the lowest placeholder still open.
            summary = QStringLiteral("%1: %2 (%3, %4 numbering mapped to KJV): %5 books, %6 chapters, %7 verses "
                                     "(%8 merged-verse placeholders, %9 renumbered, %10 joined, %11 without text) "
                                     "in %12 s\n")
                          .arg(stats.output, stats.name, stats.module, stats.versification)
                          .arg(stats.books)
                          .arg(stats.chapters)
                          .arg(stats.verses)
                          .arg(stats.placeholders)
                          .arg(stats.renumbered)
                          .arg(stats.joined)
                          .arg(stats.empty)
                          .arg(seconds(timer));
        } else {
            const auto stats = veridane::tools::build_bible_database(args.at(1), args.at(2));
            summary = QStringLiteral("%1: %2 books, %3 chapters, %4 verses (%5 merged-verse placeholders, "
                                     "%6 speaker labels removed) in %7 s\n")
                          .arg(args.at(2))
                          .arg(stats.books)
                          .arg(stats.chapters)
                          .arg(stats.verses)
                          .arg(stats.placeholders)
                          .arg(stats.labels_removed)
                          .arg(seconds(timer));
        }
        // Local 8-bit so the console shows non-ASCII file names in its own encoding.
        std::fputs(summary.toLocal8Bit().constData(), stdout);
        return 0;
    } catch (const veridane::Error &e) {
        std::fputs((e.message() + u'\n').toLocal8Bit().constData(), stderr);
        return 1;
    }
}

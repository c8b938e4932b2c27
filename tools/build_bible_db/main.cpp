// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// build_bible_db INPUT.usfx.xml OUTPUT.db — exit 0 on success, 1 on a build error, 2 on bad usage.

#include "usfx_importer.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Only for arguments(): it decodes file names correctly on every platform.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: build_bible_db INPUT.usfx.xml OUTPUT.db\n", stderr);
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    try {
        const auto stats = veridane::tools::build_bible_database(args.at(1), args.at(2));
        const QString summary =
            QStringLiteral("%1: %2 books, %3 chapters, %4 verses (%5 merged-verse placeholders, "
                           "%6 speaker labels removed) in %7 s\n")
                .arg(args.at(2))
                .arg(stats.books)
                .arg(stats.chapters)
                .arg(stats.verses)
                .arg(stats.placeholders)
                .arg(stats.labels_removed)
                .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2);
        std::fputs(summary.toLocal8Bit().constData(), stdout);
        return 0;
    } catch (const veridane::Error &e) {
        std::fputs((e.message() + u'\n').toLocal8Bit().constData(), stderr);
        return 1;
    }
}

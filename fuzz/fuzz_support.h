// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fuzz targets share: a quiet process (the readers log every detail they skip, which
// would only slow a run down), a scratch folder for the files a target writes, and the check that
// stops the run on a broken promise so that libFuzzer keeps the input.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace veridane::fuzz {

[[noreturn]] inline void fail(const char *what, const QByteArray &detail = {})
{
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n%s\n", what, detail.left(2000).constData());
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition, detail)                                                                                 \
    do {                                                                                                              \
        if (!(condition))                                                                                             \
            ::veridane::fuzz::fail(#condition, detail);                                                               \
    } while (false)

inline void quiet()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
}

// One scratch folder for the whole run, emptied between inputs; in memory where the system has a
// shared-memory file system (a disk's latency would dominate every input that writes files).
inline const QString &scratch()
{
    static const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/veridane-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

inline void empty_folder(const QString &path)
{
    QDir dir(path);
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString child = dir.filePath(name);
        if (QFileInfo(child).isDir() && !QFileInfo(child).isSymLink())
            QDir(child).removeRecursively();
        else
            QFile::remove(child);
    }
}

// Every file, folder and link below a folder, relative to it, sorted.
inline QStringList everything_below(const QString &path)
{
    QStringList found;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(path).relativeFilePath(it.next()));
    found.sort();
    return found;
}

} // namespace veridane::fuzz

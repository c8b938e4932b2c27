// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/file_checks.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace veridane::test {

// Implements the scratch-folder and file helpers: reset() swaps in a new temporary directory that
// path() then resolves against, write_file creates parent folders before writing, and the two
// listing functions include hidden and system entries so stray files show up in comparisons.
bool ScratchFolder::reset()
{
    // Replacing the pointer destroys the previous QTemporaryDir, which removes that folder and
    // everything left in it.
    m_dir = std::make_unique<QTemporaryDir>();
    return m_dir->isValid();
}

QString ScratchFolder::path(const QString &name) const
{
    return name.isEmpty() ? m_dir->path() : QDir(m_dir->path()).filePath(name);
}

bool write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as failure, so a partly written fixture is not taken for a whole one.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList files_under(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(dir).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QStringList entries_of(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace veridane::test

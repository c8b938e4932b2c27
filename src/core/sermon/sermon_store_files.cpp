// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/sermon_store_files.h"

#include "core/errors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace veridane::store_files {

// QDir::mkpath succeeds when the folder already exists, so callers can make the same folder again
// before each write without checking first.
void make_dir(const QString &path)
{
    if (!QDir().mkpath(path))
        throw RuntimeError(u"无法创建文件夹："_s + path);
}

QByteArray read_all(const QString &path)
{
    QFile file(path);
    // This check comes before open so that a missing path, or a folder in its place, raises
    // FileNotFoundError and not the RuntimeError of a failed open.
    if (!QFileInfo(path).isFile())
        throw FileNotFoundError(u"文件不存在："_s + path);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError(u"无法读取 "_s + path + u": "_s + file.errorString());
    QByteArray bytes = file.readAll();
    // readAll gives no failure signal of its own. The device error is checked so that a read that
    // stops early raises instead of returning part of the file.
    if (file.error() != QFileDevice::NoError)
        throw RuntimeError(u"无法读取 "_s + path + u": "_s + file.errorString());
    return bytes;
}

void write_atomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes a temporary file beside path, and commit renames it over path. A short
    // write or any failure before commit leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw RuntimeError(u"无法写入 "_s + path + u": "_s + file.errorString());
}

void copy_with_times(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw RuntimeError(u"无法读取 "_s + source + u": "_s + in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw RuntimeError(u"无法写入 "_s + target + u": "_s + out.errorString());
    // The copy goes in pieces of 1 MiB, so a large picture never has to be held in memory whole.
    QByteArray piece(1048576, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(piece.data(), piece.size());
        if (got < 0)
            throw RuntimeError(u"无法读取 "_s + source + u": "_s + in.errorString());
        // A read of 0 bytes is the end of the source file.
        if (got == 0)
            break;
        if (out.write(piece.constData(), got) != got)
            throw RuntimeError(u"无法写入 "_s + target + u": "_s + out.errorString());
    }
    // Written out first, so that the stamps set next are the last change to the file.
    if (!out.flush())
        throw RuntimeError(u"无法写入 "_s + target + u": "_s + out.errorString());
    // The times are set on the temporary file before commit, so the target that appears already
    // carries the source's modification and access times.
    out.setFileTime(in.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime);
    out.setFileTime(in.fileTime(QFileDevice::FileAccessTime), QFileDevice::FileAccessTime);
    if (!out.commit())
        throw RuntimeError(u"无法写入 "_s + target + u": "_s + out.errorString());
}

void copy_tree(const QString &source, const QString &target)
{
    // The target is made even when source is empty or missing. In that case the iterator yields
    // nothing and an empty folder results.
    make_dir(target);
    const QDir from(source);
    const QDir to(target);
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString copy = to.filePath(from.relativeFilePath(info.filePath()));
        // A link to a folder is neither followed nor recreated. A link to a file passes isFile and
        // is copied as the file it names.
        if (info.isDir() && !info.isSymLink())
            make_dir(copy);
        else if (info.isFile()) {
            // The parent is made here too, so a file's copy never depends on the order in which
            // the iterator yields its folder.
            make_dir(QFileInfo(copy).absolutePath());
            copy_with_times(info.filePath(), copy);
        }
    }
}

bool remove_tree(const QString &path)
{
    const QFileInfo info(path);
    // A link, even one to a folder, and any plain file are removed as one entry. This way
    // removeRecursively never runs through a link.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(path);
    // A path with nothing at it counts as removed, so callers can clear an optional leftover
    // without checking first.
    if (!info.exists())
        return true;
    QDir(path).removeRecursively();
    // removeRecursively can stop part-way. The result is judged by whether anything is left at the
    // path.
    return !QFileInfo::exists(path);
}

NameParts split_name(const QString &file_name)
{
    const qsizetype dot = file_name.lastIndexOf(u'.');
    // dot <= 0 keeps a leading-dot name whole, and a trailing dot gives no suffix: "name." →
    // ("name.", "").
    if (dot <= 0 || dot == file_name.size() - 1)
        return {file_name, {}};
    return {file_name.left(dot), file_name.mid(dot)};
}

} // namespace veridane::store_files

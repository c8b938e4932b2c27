// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/zip_writer.h"

#include "core/errors.h"
#include "core/sermon/zip_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using namespace Qt::StringLiterals;

namespace veridane::zip {

int level_for_name(const QString &name)
{
    // These are formats that already carry their own compression. The suffix after the last dot is
    // matched lowercased, so "Photo.JPG" and "a.tar.gz" get level 0, while "slides.json" or a name
    // with no dot gets level 6.
    static const QSet<QString> compressed{
        u"jpg"_s, u"jpeg"_s, u"jfif"_s, u"png"_s, u"gif"_s, u"webp"_s, u"heic"_s, u"heif"_s, u"avif"_s,
        u"mp3"_s, u"m4a"_s, u"aac"_s, u"ogg"_s, u"mp4"_s, u"m4v"_s, u"mov"_s, u"webm"_s,
        u"zip"_s, u"gz"_s, u"7z"_s, u"pptx"_s,
    };
    return compressed.contains(QFileInfo(name).suffix().toLower()) ? LEVEL_STORE_ONLY : LEVEL_DEFAULT;
}

ZipWriter::ZipWriter(const QString &target)
    : m_target(target), m_file(target)
{
    if (!m_file.open(QIODevice::WriteOnly))
        throw RuntimeError(u"无法写入 "_s + target + u": "_s + m_file.errorString());
    m_zip = std::make_unique<QuaZip>(&m_file);
    m_zip->setUtf8Enabled(true);
    // A QSaveFile is committed or discarded, never closed: QuaZip must leave it open.
    m_zip->setAutoClose(false);
    if (!m_zip->open(QuaZip::mdCreate))
        fail(u"ZIP %1"_s.arg(m_zip->getZipError()));
}

ZipWriter::~ZipWriter()
{
    // The archive is closed first so QuaZip is finished with the device before the save file is
    // cancelled.
    if (m_zip && m_zip->isOpen())
        m_zip->close();
    // Without commit() the temporary file is removed and the target keeps its old content.
    m_file.cancelWriting();
}

void ZipWriter::fail(const QString &detail)
{
    // The temporary file is abandoned before throwing, so the target stays unchanged even if the
    // caller keeps the writer alive. Callers rely on this method never returning.
    m_file.cancelWriting();
    throw RuntimeError(u"无法写入 "_s + m_target + u": "_s + detail);
}

void ZipWriter::open_entry(QuaZipFile &entry, const QString &name, int level, const QDateTime &time)
{
    QuaZipNewInfo info(name);
    // An invalid time keeps whatever time stamp QuaZipNewInfo set on its own.
    if (time.isValid())
        info.dateTime = time;
    // A plain file, readable by everyone, writable by its owner, executable by no one.
    info.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Every entry uses the deflate method with its own level. Level 0 still writes deflate framing
    // rather than the stored method.
    if (!entry.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, level))
        fail(name + u" (ZIP %1)"_s.arg(entry.getZipError()));
}

void ZipWriter::close_entry(QuaZipFile &entry, const QString &name)
{
    // close() writes the entry's sizes and CRC, so its error must be read after closing, not after
    // open or write.
    entry.close();
    if (entry.getZipError() != ZIP_OK)
        fail(name + u" (ZIP %1)"_s.arg(entry.getZipError()));
}

void ZipWriter::add_bytes(const QString &name, const QByteArray &bytes, int level, const QDateTime &time)
{
    QuaZipFile entry(m_zip.get());
    open_entry(entry, name, level, time);
    if (entry.write(bytes) != bytes.size())
        fail(name + u" (ZIP %1)"_s.arg(entry.getZipError()));
    close_entry(entry, name);
}

void ZipWriter::add_file(const QString &name, const QString &source_path, int level)
{
    QFile source(source_path);
    // Source read and open errors throw directly rather than through fail(); the destructor then
    // discards the temporary file.
    if (!source.open(QIODevice::ReadOnly))
        throw RuntimeError(u"无法读取 "_s + source_path + u": "_s + source.errorString());
    QuaZipFile entry(m_zip.get());
    open_entry(entry, name, level, QFileInfo(source).lastModified());
    QByteArray piece(COPY_PIECE_BYTES, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(piece.data(), piece.size());
        if (got < 0)
            throw RuntimeError(u"无法读取 "_s + source_path + u": "_s + source.errorString());
        if (got == 0)
            break;
        if (entry.write(piece.constData(), got) != got)
            fail(name + u" (ZIP %1)"_s.arg(entry.getZipError()));
    }
    close_entry(entry, name);
}

void ZipWriter::commit()
{
    // Closing the archive writes its central directory. Only when that succeeds is the save file
    // committed, which puts the temporary file in place of the target.
    m_zip->close();
    if (m_zip->getZipError() != ZIP_OK)
        fail(u"ZIP %1"_s.arg(m_zip->getZipError()));
    if (!m_file.commit())
        throw RuntimeError(u"无法写入 "_s + m_target + u": "_s + m_file.errorString());
}

} // namespace veridane::zip

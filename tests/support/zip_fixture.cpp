// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace veridane::test {

namespace {

// Raw deflate (no zlib header), as zip entries hold it.
QByteArray raw_deflate(const QByteArray &data, int level)
{
    // The negative window bits select raw deflate with the largest window, and memory level 8 is
    // zlib's default; a failed init gives the caller an empty array.
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound is the worst-case output size, so a single deflate call with Z_FINISH has room
    // to finish the whole stream in one pass.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    // Any result other than Z_STREAM_END means the stream did not complete, and the caller then
    // gets an empty array.
    return result == Z_STREAM_END ? out : QByteArray();
}

} // namespace

bool write_zip(const QString &path, const QList<ZipFixtureEntry> &entries)
{
    // Creates the parent folder so fixtures can go into new subfolders; the result is not checked,
    // because a failure surfaces when the archive fails to open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const ZipFixtureEntry &entry : entries) {
        QuaZipNewInfo info(entry.name);
        if (entry.symlink)
            info.externalAttr = 0120777u << 16;
        else
            info.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // Claims past 4 GiB only fit in zip64 fields.
        zip.setZip64Enabled(entry.claimed_size.value_or(0) >= 0xFFFFFFFFu);
        QuaZipFile file(&zip);
        // With a claimed size the entry is written raw: the data is deflated here, so QuaZip
        // records the claimed uncompressed size together with the CRC of the true data. A reader
        // that trusts the header sees the wrong size, yet the CRC still matches what inflating
        // produces.
        if (entry.claimed_size) {
            const QByteArray compressed = raw_deflate(entry.data, entry.level);
            info.uncompressedSize = *entry.claimed_size;
            const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(entry.data.constData()),
                                              uInt(entry.data.size())));
            if (!file.open(QIODevice::WriteOnly, info, nullptr, crc, Z_DEFLATED, entry.level, true))
                return false;
            if (file.write(compressed) != compressed.size())
                return false;
        } else {
            // Without a claimed size QuaZip compresses the data itself at the entry's level and
            // records the true sizes and CRC.
            if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, entry.level))
                return false;
            if (file.write(entry.data) != entry.data.size())
                return false;
        }
        file.close();
        // Errors raised while closing the entry are only reported through getZipError, so they are
        // checked here.
        if (file.getZipError() != ZIP_OK)
            return false;
    }
    zip.close();
    // The archive is finished by close, so a failure at this point leaves an archive that cannot
    // be used.
    return zip.getZipError() == ZIP_OK;
}

QByteArray noise_bytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    // fillRange writes size/4 whole 32-bit words, and the remaining 0 to 3 bytes take one
    // generated value each. For size 10, two words fill bytes 0 to 7, then bytes 8 and 9 follow.
    // The same seed gives the same bytes on every run.
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        bytes[i] = char(generator.generate());
    return bytes;
}

} // namespace veridane::test

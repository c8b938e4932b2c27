// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/zip_reader.h"

#include <QBuffer>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/unzip.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veridane::zip {

namespace {

// Builds the operator's damage message from the entry name as the archive stores it, adding the
// detail in full-width brackets only when one is given.
QString damaged(const QString &name, const QString &detail = {})
{
    QString message = u"压缩包内容已损坏："_s + name;
    if (!detail.isEmpty())
        message += u"（"_s + detail + u"）"_s;
    return message;
}

// Unix file type bits live in the top half of the external attributes.
bool is_symlink_mode(quint32 external_attributes)
{
    // These are the Unix file-type mask and the symbolic-link type. A zip made on Unix keeps the
    // file mode in the high 16 bits, so an entry whose shifted bits match is a link whatever its
    // name says.
    constexpr quint32 type_mask = 0170000;
    constexpr quint32 link_type = 0120000;
    return ((external_attributes >> 16) & type_mask) == link_type;
}

} // namespace

VettedName vet_entry_name(const QString &stored_name)
{
    QString name = stored_name;
    // Backslashes become slashes before any test, so "..\x" is caught as a parent segment and "\x"
    // as absolute.
    name.replace(u'\\', u'/');
    if (name.startsWith(u'/'))
        return {{}, name.size() == name.count(u'/') ? NameProblem::Empty : NameProblem::Absolute};
    if (name.contains(u':'))
        return {{}, NameProblem::DriveOrStream};
    const QStringList segments = name.split(u'/');
    if (segments.contains(u".."_s))
        return {{}, NameProblem::ParentSegment};
    // "." and "./" leave no usable segment and count as Empty. "a/./b" passes unchanged.
    if (std::all_of(segments.cbegin(), segments.cend(), [](const QString &s) { return s.isEmpty() || s == u"."; }))
        return {{}, NameProblem::Empty};
    return {name, NameProblem::None};
}

bool ByteBudget::take(qint64 count)
{
    // A negative count, or one past the remaining allowance, is refused before m_used changes, so
    // a failed take leaves the budget as it was.
    if (count < 0 || !fits(quint64(count)))
        return false;
    m_used += count;
    return true;
}

ZipReader::ZipReader(const QString &path, qint64 max_entries)
    : m_path(path)
{
    // This is checked first, so a missing path raises FileNotFoundError instead of the generic
    // unreadable-archive error.
    if (!QFileInfo(path).isFile())
        throw FileNotFoundError(u"文件不存在："_s + path);
    m_zip = std::make_unique<QuaZip>(path);
    m_zip->setUtf8Enabled(true);
    if (!m_zip->open(QuaZip::mdUnzip))
        throw RuntimeError(u"无法读取压缩包（文件已损坏或不是 zip 格式）："_s + path);
    // The count comes from the end record; refusing here keeps a forged directory from being walked.
    const qint64 declared = m_zip->getEntriesCount();
    // A negative declared count is refused as well as one that is too large.
    if (declared < 0 || declared > max_entries)
        throw BoundError(u"压缩包条目过多（超过 %1 个）："_s.arg(max_entries) + path);
    list_entries();
}

ZipReader::~ZipReader() = default;

void ZipReader::list_entries()
{
    unzFile handle = m_zip->getUnzFile();
    // Each entry's directory position is appended at the same index as its Entry, so go_to can
    // jump straight to it later without walking the directory again.
    for (bool more = m_zip->goToFirstFile(); more; more = m_zip->goToNextFile()) {
        QuaZipFileInfo64 info;
        unz64_file_pos position{};
        if (!m_zip->getCurrentFileInfo(&info) || unzGetFilePos64(handle, &position) != UNZ_OK)
            throw RuntimeError(u"无法读取压缩包（文件已损坏或不是 zip 格式）："_s + m_path);
        Entry entry;
        entry.stored_name = info.name;
        const VettedName vetted = vet_entry_name(info.name);
        entry.name = vetted.name;
        entry.problem = vetted.problem;
        entry.directory = vetted.problem == NameProblem::None && vetted.name.endsWith(u'/');
        entry.symlink = is_symlink_mode(info.externalAttr);
        entry.claimed_size = info.uncompressedSize;
        m_entries.append(entry);
        m_positions.append({position.pos_in_zip_directory, position.num_of_file});
    }
    // The loop also stops when goToNextFile fails, so the zip error here tells a damaged directory
    // apart from its normal end.
    if (m_zip->getZipError() != UNZ_OK)
        throw RuntimeError(u"无法读取压缩包（文件已损坏或不是 zip 格式）："_s + m_path);
}

qsizetype ZipReader::index_of(const QString &name) const
{
    // Searching from the back returns the last of duplicate names: with "a.png" at 2 and at 5, the
    // result is 5. Refused names never match because their name is empty.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries[i].problem == NameProblem::None && m_entries[i].name == name)
            return i;
    }
    return -1;
}

void ZipReader::go_to(qsizetype index)
{
    // QuaZipFile reads "the current file"; QuaZip only tracks that it has one, so set the flag
    // with goToFirstFile and then jump straight to the remembered directory position.
    const unz64_file_pos position{m_positions[index].directory_offset, m_positions[index].file_number};
    if (!m_zip->goToFirstFile() || unzGoToFilePos64(m_zip->getUnzFile(), &position) != UNZ_OK)
        throw RuntimeError(damaged(m_entries[index].stored_name));
}

void ZipReader::copy_to(qsizetype index, QIODevice &out, ByteBudget &budget)
{
    const Entry &entry = m_entries.at(index);
    // The claimed size is weighed before any inflating, so an entry stating 2 GiB against a 100
    // MiB budget is refused without reading a byte. copy_bounded then weighs what is actually
    // produced.
    if (!budget.fits(entry.claimed_size))
        throw BoundError(u"压缩包解压过大："_s + entry.stored_name);
    go_to(index);
    QuaZipFile in(m_zip.get());
    if (!in.open(QIODevice::ReadOnly))
        throw RuntimeError(damaged(entry.stored_name, in.errorString()));
    copy_bounded(in, out, budget, entry.claimed_size, entry.stored_name);
    // Closing checks the CRC once everything claimed has been read.
    in.close();
    if (in.getZipError() != UNZ_OK)
        throw RuntimeError(damaged(entry.stored_name, in.errorString()));
}

QByteArray ZipReader::read_all(qsizetype index, qint64 max_bytes)
{
    // The buffer writes into bytes, so the result is exactly what copy_to streamed. The fresh
    // budget covers this one entry only.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ByteBudget budget(max_bytes);
    copy_to(index, buffer, budget);
    buffer.close();
    return bytes;
}

void copy_bounded(QIODevice &in, QIODevice &out, ByteBudget &budget, quint64 claimed, const QString &name)
{
    QByteArray piece(COPY_PIECE_BYTES, Qt::Uninitialized);
    quint64 total = 0;
    for (;;) {
        const qint64 got = in.read(piece.data(), piece.size());
        if (got < 0)
            throw RuntimeError(damaged(name, in.errorString()));
        if (got == 0)
            break;
        total += quint64(got);
        // This is checked before the budget is charged, so an entry that produces more than it
        // claimed is reported as damaged rather than as too large.
        if (total > claimed)
            throw RuntimeError(damaged(name));
        if (!budget.take(got))
            throw BoundError(u"压缩包解压过大："_s + name);
        // On a short write the message names the file when out is a file device, and the entry
        // otherwise.
        if (out.write(piece.constData(), got) != got) {
            const auto *file = qobject_cast<const QFileDevice *>(&out);
            throw RuntimeError(u"无法写入 "_s + (file ? file->fileName() : name) + u": "_s + out.errorString());
        }
    }
    // This catches an early end. If 3 MiB is claimed and the stream stops after 2 MiB, the entry
    // is damaged. With exactly 3 MiB in three pieces, the fourth read returns 0 and this check
    // passes.
    if (total != claimed)
        throw RuntimeError(damaged(name));
}

} // namespace veridane::zip

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading zip archives that come from outside the program (.sermon packages, .pptx files)
// without trusting them. Every entry name is vetted before any of them can become a path,
// symbolic-link entries are recognised, the entry count is checked before the central directory
// is walked, and every read is bounded twice: by the size an entry claims in the central
// directory and by the bytes the decompressor actually produces. Reads stream in 1 MiB pieces,
// so no entry is ever held whole in memory unless the caller asks for it (read_all, bounded).
//
// Built on QuaZip. One reader belongs to one thread.

#include "core/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QIODevice;
class QuaZip;

namespace veridane::zip {

inline constexpr qint64 COPY_PIECE_BYTES = 1048576;

// Why an entry name cannot be used as a path relative to an extraction folder.
enum class NameProblem {
    None,
    Empty,         // nothing but slashes or nothing at all
    ParentSegment, // a ".." segment, with "/" or "\" separators
    Absolute,      // begins with "/" or "\": "/etc/x", "//server/share/x"
    DriveOrStream, // a ":" anywhere: "C:/x", drive-relative "C:x", NTFS streams "a.png:x"
};

// An entry name with backslashes turned into "/", and what (if anything) makes it unusable.
// Absolute and drive names are refused, never stripped into relative ones.
struct VettedName
{
    QString name;
    NameProblem problem = NameProblem::None;
};
VettedName vet_entry_name(const QString &stored_name);

struct Entry
{
    QString stored_name;       // as the archive spells it, for messages
    QString name;              // backslashes as "/"; empty when the name has a problem
    NameProblem problem = NameProblem::None;
    bool directory = false;    // the name ends in "/"
    bool symlink = false;      // Unix mode bits in the external attributes say symbolic link
    quint64 claimed_size = 0;  // uncompressed size as the central directory states it
};

// A read would pass its bound, by what an entry claims or by what it produced. Callers that own an
// operator message for this catch it and raise their own.
class BoundError : public ValueError
{
    using ValueError::ValueError;
};

// Bytes allowed across several reads, e.g. one whole extraction.
class ByteBudget
{
public:
    explicit ByteBudget(qint64 limit) : m_limit(limit) {}
    qint64 limit() const { return m_limit; }
    qint64 used() const { return m_used; }
    bool fits(quint64 count) const { return count <= quint64(m_limit - m_used); }
    // Takes count bytes; false, taking nothing, when they do not fit.
    bool take(qint64 count);

private:
    qint64 m_limit;
    qint64 m_used = 0;
};

class ZipReader
{
public:
    // Opens the archive and lists its entries. Throws FileNotFoundError when path is not a file,
    // BoundError when the archive declares more than max_entries entries (decided from the end
    // record, before the directory is walked), RuntimeError when it cannot be read as a zip.
    ZipReader(const QString &path, qint64 max_entries);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    QString path() const { return m_path; }
    const QList<Entry> &entries() const { return m_entries; }

    // The last entry of that (vetted) name, as extraction in archive order would leave it; -1
    // when there is none.
    qsizetype index_of(const QString &name) const;

    // Streams the entry into out in COPY_PIECE_BYTES pieces, each taken from budget. Throws
    // BoundError when the claimed size or the bytes produced do not fit, RuntimeError when the
    // data is damaged (inflate error, wrong CRC, fewer bytes than claimed) or out refuses a piece.
    void copy_to(qsizetype index, QIODevice &out, ByteBudget &budget);

    // The whole entry in memory, with the same checks against a budget of max_bytes.
    QByteArray read_all(qsizetype index, qint64 max_bytes);

private:
    struct Position
    {
        quint64 directory_offset = 0;
        quint64 file_number = 0;
    };
    void list_entries();
    void go_to(qsizetype index);

    QString m_path;
    std::unique_ptr<QuaZip> m_zip;
    QList<Entry> m_entries;
    QList<Position> m_positions;
};

// The copy loop on its own, for any source that claims a size: in → out in pieces, each taken
// from budget. A source that produces more than it claimed or ends before it is damaged; what it
// produces never passes the budget, whatever it claimed. name is for messages.
void copy_bounded(QIODevice &in, QIODevice &out, ByteBudget &budget, quint64 claimed, const QString &name);

} // namespace veridane::zip

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Open Packaging layer of a .pptx file: the zip entries as parts, their relationships, and
// their parsed XML. Parts are read lazily and only once each; what a hostile file can cost is
// bounded: every part's expanded size is counted as it is read, against a limit per part and a
// limit for the whole file. Relationship targets are resolved inside the package only.

#include "core/sermon/pptx_xml.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QuaZip;

namespace veridane::pptx {

struct PptxLimits
{
    qint64 part_bytes = qint64(200) * 1024 * 1024;
    qint64 total_bytes = qint64(1024) * 1024 * 1024;
    // Real decks hold a few thousand parts; a zip of millions of empty entries would cost memory
    // and time just to index.
    int entries = 100000;
    // XML elements parsed across the file, and one more per this many bytes of the file. Real decks
    // spend 4 to 30 bytes of the file on each element (deflated XML); a zip that inflates one
    // slide a thousandfold spends a tenth of a byte, and its tree would cost a hundred times the
    // file in memory and seconds to walk. Checked on each part's text before it is parsed.
    qint64 base_xml_elements = 20000;
    qint64 file_bytes_per_xml_element = 1;
};

struct Relationship
{
    QString id;
    QString type;   // the full type URI
    QString target; // as written
    bool external = false;
    // The resolved part name ("ppt/media/image1.png", no leading "/"); empty for an external
    // target and for a target that would leave the package.
    QString part;

    // True when the type URI ends in "/" + kind ("slide", "image", "slideLayout"…).
    bool is_type(QStringView kind) const;
};

class PptxPackage
{
public:
    // Opens the zip and indexes its entries. Throws PptxError when the file cannot be opened as a
    // zip archive.
    explicit PptxPackage(const QString &path, PptxLimits limits = {});
    ~PptxPackage();
    PptxPackage(const PptxPackage &) = delete;
    PptxPackage &operator=(const PptxPackage &) = delete;

    QString path() const { return m_path; }
    // Part names are compared without ASCII letter case, as Open Packaging says.
    bool has_part(const QString &part_name) const;
    // The part's bytes. Throws PptxPartTooLarge past the per-part limit, PptxError when the entry
    // is missing, damaged or encrypted, or PptxFileTooLarge when the file's total expansion passes
    // its limit.
    QByteArray read_part(const QString &part_name);
    // The part parsed (once; later calls return the same tree). Throws like read_part, PptxError
    // for malformed XML, or PptxFileTooLarge when the file's XML holds more elements than its size
    // allows.
    const XmlDocument &xml(const QString &part_name);
    // The part's relationships; a part without a relationships part has none. A damaged
    // relationships part counts as none (logged).
    const QList<Relationship> &relationships(const QString &part_name);
    std::optional<Relationship> relationship(const QString &part_name, const QString &id);
    // The first relationship of the given kind ("slideLayout", "slideMaster"…).
    std::optional<Relationship> relationship_of_type(const QString &part_name, QStringView kind);

    // The part name a relative (or package-absolute) target of `source_part` refers to; empty when
    // it leaves the package ("..", beyond the root) or is not a part name at all.
    static QString resolve_target(const QString &source_part, const QString &target);
    // "ppt/slides/_rels/slide1.xml.rels" for "ppt/slides/slide1.xml"; "_rels/.rels" for "".
    static QString rels_part_name(const QString &part_name);

    qint64 bytes_read() const { return m_bytes_read; }

private:
    struct Entry;
    const Entry *entry(const QString &part_name) const;

    QString m_path;
    PptxLimits m_limits;
    std::unique_ptr<QuaZip> m_zip;
    QHash<QString, std::shared_ptr<Entry>> m_entries; // by lower-cased name
    QHash<QString, std::shared_ptr<XmlDocument>> m_xml;
    QHash<QString, QList<Relationship>> m_rels;
    // Part key → relationship id → position of its first relationship in m_rels (a part may hold
    // thousands, and every slide of the list is looked up by id).
    QHash<QString, QHash<QString, qsizetype>> m_rel_ids;
    qint64 m_bytes_read = 0;
    qint64 m_xml_elements = 0;
    qint64 m_max_xml_elements = 0;
};

} // namespace veridane::pptx

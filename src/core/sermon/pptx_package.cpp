// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/sermon/pptx_package.h"

#include "core/sermon/pptx_error.h"
#include "core/sermon/pptx_log.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <limits>

#include <quazip.h>
#include <unzip.h>

namespace veridane::pptx {

// Every warning of package reading, the reader and the import goes to this one category.
Q_LOGGING_CATEGORY(lcPptx, "veridane.core.pptx")


struct PptxPackage::Entry
{
    // The normalised entry name, kept as written; the index in m_entries keys it in lower case.
    QString name;
    // The entry's place in the zip directory, taken while indexing, so that read_part can go
    // straight back to it without walking the archive again.
    unz64_file_pos position{};
    // The uncompressed size the archive claims, or 0 when the entry's info could not be read;
    // read_part only trusts it for refusing early and for sizing its buffer.
    quint64 declared_size = 0;
};

namespace {

// The largest piece one read call asks the decompressor for; 32 of them also cap the buffer
// reserved up front.
constexpr qint64 READ_CHUNK = 1024 * 1024;

// Backslashes become slashes and leading slashes are dropped, so "\ppt\slides\slide1.xml" and
// "/ppt/slides/slide1.xml" both give "ppt/slides/slide1.xml". Letter case is kept for messages.
QString normalised_entry_name(QString name)
{
    name.replace(u'\\', u'/');
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    return name;
}

QString part_key(const QString &part_name)
{
    // The key of every hash in the package: two names that differ only in case or leading slashes
    // find the same part.
    return normalised_entry_name(part_name).toLower();
}

// Start tags in XML text ("<" not followed by "/", "?" or "!"), counted without parsing.
qint64 element_starts(const QByteArray &text)
{
    // An estimate for the element limit, not a parse: "<a><?x?><!--c--></a>" counts 1, since
    // declarations, comments and end tags are skipped.
    qint64 count = 0;
    const char *at = text.constData();
    const char *const end = at + text.size();
    while ((at = static_cast<const char *>(std::memchr(at, '<', size_t(end - at))))) {
        ++at;
        // A "<" as the last byte has nothing after it and counts nothing.
        if (at == end)
            break;
        if (*at != '/' && *at != '?' && *at != '!')
            ++count;
    }
    return count;
}

} // namespace

bool Relationship::is_type(QStringView kind) const
{
    // The type must be longer than kind and have "/" just before it, so "image" matches
    // ".../relationships/image" but neither a bare "image" nor ".../xyzimage". The comparison
    // keeps letter case.
    return type.size() > kind.size() && type.endsWith(kind) && type.at(type.size() - kind.size() - 1) == u'/';
}

PptxPackage::PptxPackage(const QString &path, PptxLimits limits)
    : m_path(path), m_limits(limits), m_zip(std::make_unique<QuaZip>(path))
{
    // One message serves both an archive that will not open and one whose directory yields nothing
    // usable.
    const QString unreadable = QStringLiteral("无法打开 PPTX 文件：%1").arg(QFileInfo(path).fileName());
    if (!QFileInfo(path).isFile())
        throw PptxError(QStringLiteral("找不到 PPTX 文件：%1").arg(path));
    // Entry names are decoded as UTF-8.
    m_zip->setUtf8Enabled(true);
    if (!m_zip->open(QuaZip::mdUnzip))
        throw PptxError(unreadable);
    unzFile handle = m_zip->getUnzFile();
    int count = 0;
    // The loop walks the whole zip directory once; every entry found later is reached through its
    // stored position, never through this walk again.
    for (bool more = m_zip->goToFirstFile(); more; more = m_zip->goToNextFile()) {
        auto entry = std::make_shared<Entry>();
        entry->name = normalised_entry_name(m_zip->getCurrentFileName());
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK)
            entry->declared_size = info.uncompressed_size;
        // The count rises before directories and unpositionable entries are skipped, so those
        // count against the entries limit too.
        if (++count > m_limits.entries)
            throw PptxError(QStringLiteral("PPTX 文件条目过多（超过 %1 个）：%2").arg(m_limits.entries).arg(QFileInfo(path).fileName()));
        // Directory entries (trailing "/"), entries without a name and entries whose position
        // cannot be taken are left out of the index.
        if (entry->name.isEmpty() || entry->name.endsWith(u'/')
            || unzGetFilePos64(handle, &entry->position) != UNZ_OK)
            continue;
        // A repeated name keeps its first entry, as most readers do.
        const QString key = entry->name.toLower();
        // Keyed by the lowered name, so of "Slide1.xml" and "slide1.xml" only the one listed first
        // is kept.
        if (!m_entries.contains(key))
            m_entries.insert(key, entry);
    }
    // A directory walk that ended in a zip error, or an archive with no usable entry, counts as
    // unreadable.
    if (m_zip->getZipError() != UNZ_OK || m_entries.isEmpty())
        throw PptxError(unreadable);
    // The element allowance follows the same pattern as ImportBudget: with the defaults a
    // 500,000-byte file may hold 20,000 + 500,000 = 520,000 XML start tags, and the sum stays at
    // qint64's maximum instead of wrapping.
    const qint64 per_byte = std::max<qint64>(1, m_limits.file_bytes_per_xml_element);
    const qint64 from_size = QFileInfo(path).size() / per_byte;
    m_max_xml_elements = m_limits.base_xml_elements > std::numeric_limits<qint64>::max() - from_size
                             ? std::numeric_limits<qint64>::max()
                             : m_limits.base_xml_elements + from_size;
}

// Defined here, where Entry and QuaZip are complete types, because the header only
// forward-declares them and their owning pointers need the full types to be destroyed.
PptxPackage::~PptxPackage() = default;

const PptxPackage::Entry *PptxPackage::entry(const QString &part_name) const
{
    const auto it = m_entries.constFind(part_key(part_name));
    // The raw pointer stays valid while the package lives, since m_entries keeps the shared Entry.
    return it == m_entries.cend() ? nullptr : it->get();
}

bool PptxPackage::has_part(const QString &part_name) const
{
    return entry(part_name) != nullptr;
}

QByteArray PptxPackage::read_part(const QString &part_name)
{
    const Entry *e = entry(part_name);
    // The normalised form goes into the messages, so an error names the part as the package lists
    // it.
    const QString name = normalised_entry_name(part_name);
    if (!e)
        throw PptxError(QStringLiteral("PPTX 文件缺少部件：%1").arg(name));
    const QString damaged = QStringLiteral("PPTX 文件中的部件已损坏：%1").arg(name);
    const QString too_large = QStringLiteral("PPTX 文件中的部件解压后过大（超过 %1MB）：%2")
                                  .arg(m_limits.part_bytes / (1024 * 1024))
                                  .arg(name);
    // A claimed size over the part limit is refused before anything is decompressed; a smaller
    // claim is not trusted and the real size is checked again while reading.
    if (e->declared_size > quint64(m_limits.part_bytes))
        throw PptxPartTooLarge(too_large);

    unzFile handle = m_zip->getUnzFile();
    // A copy, because unzGoToFilePos64 takes a non-const pointer and the Entry is const.
    unz64_file_pos position = e->position;
    if (unzGoToFilePos64(handle, &position) != UNZ_OK || unzOpenCurrentFile(handle) != UNZ_OK)
        throw PptxError(damaged);
    // Read straight into the result, in pieces sized by what the entry declares (one byte more, to
    // meet its end in the same call): a part of a few kilobytes costs no megabyte buffer. The
    // declared size is only a hint; what counts is what the decompressor actually produces.
    const qint64 declared = qint64(std::min<quint64>(e->declared_size, quint64(m_limits.part_bytes)));
    QByteArray bytes;
    // A size the entry merely claims reserves no more than a real picture needs.
    bytes.reserve(qsizetype(std::min<qint64>(declared, 32 * READ_CHUNK)) + 1);
    for (;;) {
        const qsizetype before = bytes.size();
        // Each piece is what the claim still leaves plus one, kept between 4 KiB and 1 MiB. A
        // declared 10,000 bytes asks for 10,001 and gets 10,000, then asks for 4096 and gets 0. A
        // claim of 0 reads in 4 KiB pieces.
        const qsizetype piece = qsizetype(std::clamp<qint64>(declared - before + 1, 4096, READ_CHUNK));
        bytes.resize(before + piece);
        const int got = unzReadCurrentFile(handle, bytes.data() + before, unsigned(piece));
        // The buffer shrinks to what was actually produced, and to nothing added when the read
        // failed.
        bytes.resize(before + std::max(got, 0));
        if (got < 0) {
            unzCloseCurrentFile(handle);
            throw PptxError(damaged);
        }
        if (got == 0)
            break;
        // The total counts every byte decompressed by this package, over all parts and over
        // repeated reads of the same part, since only xml() keeps results.
        m_bytes_read += got;
        if (m_bytes_read > m_limits.total_bytes) {
            unzCloseCurrentFile(handle);
            throw PptxFileTooLarge(QStringLiteral("PPTX 文件解压后过大（超过 %1MB）").arg(m_limits.total_bytes / (1024 * 1024)));
        }
        // The real size is checked after each piece, so an entry that understates its size is
        // stopped at most one piece past the limit.
        if (bytes.size() > m_limits.part_bytes) {
            unzCloseCurrentFile(handle);
            throw PptxPartTooLarge(too_large);
        }
    }
    if (unzCloseCurrentFile(handle) != UNZ_OK) // a CRC mismatch shows up here
        throw PptxError(damaged);
    return bytes;
}

const XmlDocument &PptxPackage::xml(const QString &part_name)
{
    const QString key = part_key(part_name);
    // A cached tree is returned without reading or counting its elements again.
    if (const auto it = m_xml.constFind(key); it != m_xml.cend())
        return **it;
    const QByteArray bytes = read_part(part_name);
    // Elements are counted on the raw text before parsing, and the count adds up over every part,
    // so a tree too large for the file is refused before it is built.
    m_xml_elements += element_starts(bytes);
    if (m_xml_elements > m_max_xml_elements)
        throw PptxFileTooLarge(QStringLiteral("演示文稿的内容过于庞杂（超过 %1 个 XML 元素），与文件的大小不符，已停止导入")
                                   .arg(m_max_xml_elements));
    std::shared_ptr<XmlDocument> doc = XmlDocument::parse(bytes, normalised_entry_name(part_name));
    // m_xml keeps the tree for the package's life, which keeps the returned reference and the
    // nodes reached through it valid.
    m_xml.insert(key, doc);
    return *doc;
}

QString PptxPackage::rels_part_name(const QString &part_name)
{
    const QString name = normalised_entry_name(part_name);
    const qsizetype slash = name.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : name.left(slash + 1);
    const QString file = slash < 0 ? name : name.mid(slash + 1);
    // A name without a folder gets its relationships part under a root "_rels/": "a.xml" gives
    // "_rels/a.xml.rels".
    return folder + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

QString PptxPackage::resolve_target(const QString &source_part, const QString &target)
{
    QString t = target.trimmed();
    // Backslashes are refused rather than normalised: a target written with them is not taken as a
    // part name.
    if (t.isEmpty() || t.contains(u'\\'))
        return {};
    // A scheme ("file:", "http:", a drive letter "C:") is never a part of this package.
    const qsizetype colon = t.indexOf(u':');
    // A colon before the first "/" (or with no "/" at all) marks a scheme. "media/a:b.png" still
    // resolves, because its slash comes first.
    if (colon >= 0 && (t.indexOf(u'/') < 0 || colon < t.indexOf(u'/')))
        return {};
    if (const qsizetype hash = t.indexOf(u'#'); hash >= 0)
        t.truncate(hash);
    QStringList segments;
    // A relative target starts from the source's folder: "ppt/slides/slide1.xml" starts from ppt
    // and slides. A source at the root, or the empty package source, starts from the root.
    if (!t.startsWith(u'/')) {
        const QString source = normalised_entry_name(source_part);
        const qsizetype slash = source.lastIndexOf(u'/');
        if (slash > 0)
            segments = source.left(slash).split(u'/', Qt::SkipEmptyParts);
    }
    // From "ppt/slides/slide1.xml", "../media/image1.png" gives "ppt/media/image1.png" and
    // "./x.xml" gives "ppt/slides/x.xml", while "../../../x" climbs past the root and gives
    // nothing.
    for (const QString &segment : t.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == u".")
            continue;
        if (segment == u"..") {
            if (segments.isEmpty())
                return {};
            segments.removeLast();
            continue;
        }
        segments.append(segment);
    }
    // Joined without a leading "/", the same form normalised_entry_name produces.
    return segments.join(u'/');
}

const QList<Relationship> &PptxPackage::relationships(const QString &part_name)
{
    const QString key = part_key(part_name);
    // Each part's list is built once; later calls return the stored list.
    if (const auto it = m_rels.constFind(key); it != m_rels.cend())
        return *it;
    QList<Relationship> rels;
    const QString rels_name = rels_part_name(part_name);
    // Without a relationships part the empty list is still stored, so the lookup is not repeated.
    if (has_part(rels_name)) {
        try {
            const XmlDocument &doc = xml(rels_name);
            for (XmlNode *node : xml::children(doc.root(), Ns::Rels, "Relationship")) {
                Relationship rel;
                rel.id = xml::attr(node, "Id");
                rel.type = xml::attr(node, "Type");
                rel.target = xml::attr(node, "Target");
                // TargetMode is compared without case. An external target keeps its raw text in
                // target and leaves part empty.
                rel.external = xml::attr(node, "TargetMode").compare(u"External", Qt::CaseInsensitive) == 0;
                if (!rel.external) {
                    rel.part = resolve_target(part_name, rel.target);
                    // Producers that percent-encode names: try the decoded form too.
                    if (!rel.part.isEmpty() && !has_part(rel.part)) {
                        const QString decoded = resolve_target(part_name, QUrl::fromPercentEncoding(rel.target.toUtf8()));
                        if (!decoded.isEmpty() && has_part(decoded))
                            rel.part = decoded;
                    }
                }
                rels.append(rel);
            }
        } catch (const PptxFileTooLarge &) {
            throw;
        } catch (const PptxError &e) {
            // A damaged relationships part just leaves its part without relationships.
            qCWarning(lcPptx) << "relationships unreadable:" << rels_name << e.message();
        }
    }
    // Indexed from the end, so that of a repeated id the first relationship wins.
    QHash<QString, qsizetype> &ids = m_rel_ids[key];
    // Walking backwards lets earlier entries overwrite later ones: with two "rId1" entries at
    // positions 0 and 3, the id maps to 0.
    for (qsizetype i = rels.size() - 1; i >= 0; --i)
        ids.insert(rels.at(i).id, i);
    return *m_rels.insert(key, rels);
}

std::optional<Relationship> PptxPackage::relationship(const QString &part_name, const QString &id)
{
    if (id.isEmpty())
        return std::nullopt;
    // relationships() must run first: it fills the m_rel_ids entry read on the next line.
    const QList<Relationship> &rels = relationships(part_name);
    const QHash<QString, qsizetype> &ids = m_rel_ids[part_key(part_name)];
    const auto it = ids.constFind(id);
    if (it == ids.cend())
        return std::nullopt;
    return rels.at(*it);
}

std::optional<Relationship> PptxPackage::relationship_of_type(const QString &part_name, QStringView kind)
{
    // Searched in document order, so the first relationship of the kind wins.
    for (const Relationship &rel : relationships(part_name)) {
        if (rel.is_type(kind))
            return rel;
    }
    return std::nullopt;
}

} // namespace veridane::pptx

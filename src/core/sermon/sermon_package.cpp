// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/sermon_package.h"

#include "core/errors.h"
#include "core/sermon/sermon_store_paths.h"
#include "core/sermon/zip_reader.h"
#include "core/sermon/zip_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

const QString SERMON_JSON = u"sermon.json"_s;
const QString ASSETS_PREFIX = u"assets/"_s;

QString illegal_path(const QString &stored_name)
{
    return u"讲篇包含非法路径："_s + stored_name;
}

QString over_bound()
{
    return u"讲篇包解压过大（超过 500MB）"_s;
}

} // namespace

void write_sermon_package(const QString &package_path, const QString &work_dir, const PackageLimits &limits,
                          const PackageEntryHook &after_entry)
{
    const QDir work(work_dir);
    const QString json_path = work.filePath(SERMON_JSON);
    QStringList assets;
    const QString assets_dir = work.filePath(u"assets"_s);
    // A package saved among its own pictures would otherwise carry its previous self, growing
    // with every save.
    // (QFileInfo compares canonical paths, in the file system's letter case rules.)
    const QFileInfo package_file(package_path);
    if (QFileInfo(assets_dir).isDir()) {
        QDirIterator it(assets_dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (QFileInfo(file) != package_file)
                assets.append(file);
        }
    }
    std::sort(assets.begin(), assets.end());

    // A package that its own reader would refuse is not written: the operator would only learn
    // of it when the file no longer opens.
    qint64 total = QFileInfo(json_path).size();
    for (const QString &file : assets) {
        total += QFileInfo(file).size();
        const QString name = work.relativeFilePath(file);
        if (zip::vet_entry_name(name).problem != zip::NameProblem::None)
            throw RuntimeError(u"图片文件名不能放入讲篇包："_s + name);
    }
    if (total > limits.max_total_bytes || assets.size() + 1 > limits.max_entries)
        throw RuntimeError(u"讲篇的图片超过 500MB 或 100000 个文件，无法保存为讲篇包"_s);

    zip::ZipWriter writer(package_path);
    writer.add_file(SERMON_JSON, json_path, zip::LEVEL_DEFAULT);
    if (after_entry)
        after_entry(SERMON_JSON);
    for (const QString &file : assets) {
        const QString name = work.relativeFilePath(file);
        writer.add_file(name, file, zip::level_for_name(name));
        if (after_entry)
            after_entry(name);
    }
    writer.commit();
}

SermonPackageReader::SermonPackageReader(const QString &package_path, const PackageLimits &limits)
    : m_path(package_path), m_limits(limits)
{
    try {
        m_reader = std::make_unique<zip::ZipReader>(package_path, limits.max_entries);
    } catch (const zip::BoundError &) {
        throw ValueError(u"讲篇包条目过多（超过 %1 个）"_s.arg(limits.max_entries));
    }
    const QList<zip::Entry> &entries = m_reader->entries();
    for (const zip::Entry &entry : entries) {
        // A link is refused like "..": extracting it as a link could point anywhere, and as a
        // plain file it would only hold the link's target path, which is no picture.
        if (entry.problem != zip::NameProblem::None || entry.symlink)
            throw ValueError(illegal_path(entry.stored_name));
    }
    // Claimed sizes are checked before anything is written; the bytes actually written are
    // counted again during extraction, so a header that understates cannot run past the bound.
    quint64 claimed = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!extracted(i))
            continue;
        if (entries[i].claimed_size > quint64(limits.max_total_bytes) - claimed)
            throw ValueError(over_bound());
        claimed += entries[i].claimed_size;
    }
}

SermonPackageReader::~SermonPackageReader() = default;

bool SermonPackageReader::extracted(qsizetype index) const
{
    const zip::Entry &entry = m_reader->entries().at(index);
    return !entry.directory && (entry.name == SERMON_JSON || entry.name.startsWith(ASSETS_PREFIX));
}

QByteArray SermonPackageReader::sermon_json()
{
    const qsizetype index = m_reader->index_of(SERMON_JSON);
    if (index < 0)
        throw ValueError(u"不是有效的讲篇包（缺少 sermon.json）"_s);
    try {
        return m_reader->read_all(index, m_limits.max_total_bytes);
    } catch (const zip::BoundError &) {
        throw ValueError(over_bound());
    }
}

void SermonPackageReader::extract_to(const QString &dest, const PackageEntryHook &after_entry)
{
    const QString root = QDir(dest).absolutePath();
    zip::ByteBudget budget(m_limits.max_total_bytes);
    const QList<zip::Entry> &entries = m_reader->entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!extracted(i))
            continue;
        const zip::Entry &entry = entries[i];
        const QString target = QDir::cleanPath(root + u'/' + entry.name);
        if (!is_inside(root, target))
            throw ValueError(illegal_path(entry.stored_name));
        const QString parent = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(parent))
            throw RuntimeError(u"无法创建文件夹："_s + parent);
        // Files take the time of extraction, not the archive's two-second stamps: the picture
        // cache tells a replaced file by its modification time.
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw RuntimeError(u"无法写入 "_s + target + u": "_s + out.errorString());
        try {
            m_reader->copy_to(i, out, budget);
        } catch (const zip::BoundError &) {
            throw ValueError(over_bound());
        }
        if (!out.flush())
            throw RuntimeError(u"无法写入 "_s + target + u": "_s + out.errorString());
        out.close();
        if (after_entry)
            after_entry(entry.name);
    }
}

} // namespace veridane

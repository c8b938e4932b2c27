// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// SermonStore::list_sermons: a summary of the root's packages and work folders, read from their
// "sermon.json" without building whole documents.

#include "core/sermon/sermon_store.h"

#include "core/errors.h"
#include "core/ordered_json.h"
#include "core/sermon/sermon_store_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// These are the fields a list row needs, always held as text whatever JSON type the file stored.
struct Summary
{
    QString id;
    QString title;
    QString updated;
};

// Turns a scalar JSON value into the text a row shows. Numbers and booleans are written out, so an
// id stored as 42 lists as "42". Arrays, objects and null give "", which callers treat as missing.
QString text_of(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return double_to_text(value.toDouble());
    default:
        return {};
    }
}

// The three fields a list row shows; nothing when the bytes are not a JSON object.
std::optional<Summary> summarize(const QByteArray &json)
{
    bool ok = false;
    const QVariant parsed = parse_json(json, &ok);
    if (!ok || !is_json_object(parsed))
        return std::nullopt;
    const QVariantMap object = to_plain_variant(parsed).toMap();
    Summary summary;
    // Only the id is trimmed. An id that is empty after trimming lets the caller fall back to the
    // file or folder name.
    summary.id = text_of(object.value(u"id"_s)).trimmed();
    summary.title = text_of(object.value(u"title"_s));
    const QVariant meta = object.value(u"meta"_s);
    // A meta that is not an object leaves updated empty, and the sort then places the row last.
    if (meta.typeId() == QMetaType::QVariantMap)
        summary.updated = text_of(meta.toMap().value(u"updated"_s));
    return summary;
}

} // namespace

QList<SermonListEntry> SermonStore::list_sermons() const
{
    QList<SermonListEntry> entries;
    QSet<QString> package_ids;
    const QDir root(m_root);

    // Packages are read first, in name order, so that when a package and a work folder share an
    // id, the package's row is the one kept.
    for (const QFileInfo &file : root.entryInfoList({u"*.sermon"_s}, QDir::Files, QDir::Name)) {
        std::optional<Summary> summary;
        try {
            SermonPackageReader reader(file.filePath(), m_limits);
            summary = summarize(reader.sermon_json());
        } catch (const Error &) {
            continue;
        }
        if (!summary)
            continue;
        // The file name without its last extension stands in for a missing id or title:
        // "Easter.sermon" with no id and no title lists as "Easter" for both.
        const QString stem = store_files::split_name(file.fileName()).stem;
        SermonListEntry entry{summary->id.isEmpty() ? stem : summary->id,
                              summary->title.isEmpty() ? stem : summary->title, summary->updated,
                              file.filePath(), u"package"_s};
        package_ids.insert(entry.id);
        entries.append(entry);
    }

    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // These skip the dot-named temporary folders and the ".__old__" folders that
        // replace_folder sets aside; neither is a sermon.
        if (name.startsWith(u'.') || name.endsWith(u".__old__"))
            continue;
        const QString json = root.filePath(name + u"/sermon.json"_s);
        std::optional<Summary> summary;
        try {
            // A folder without a readable sermon.json raises here and is skipped.
            summary = summarize(store_files::read_all(json));
        } catch (const Error &) {
            continue;
        }
        if (!summary)
            continue;
        const QString id = summary->id.isEmpty() ? name : summary->id;
        // A work folder whose id a package already listed is skipped, so each such id appears
        // once, as its package.
        if (package_ids.contains(id))
            continue;
        entries.append({id, summary->title.isEmpty() ? u"未命名讲篇"_s : summary->title, summary->updated, json,
                        u"legacy"_s});
    }

    // Text comparison of the stamps; an empty stamp sorts last, equal stamps keep the order above.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SermonListEntry &a, const SermonListEntry &b) { return a.updated > b.updated; });
    return entries;
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/template_store.h"

#include "core/errors.h"
#include "core/ordered_json.h"
#include "core/paths.h"
#include "core/sermon/sermon_ids.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/sermon_store_files.h"
#include "core/sermon/sermon_store_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcTemplateStore, "veridane.core.template_store")

namespace veridane {

namespace {

// This title is used when neither the caller nor the document gives one, and in list rows whose
// title is not a non-empty string.
const QString UNTITLED_TEMPLATE = u"未命名模板"_s;

// Regular files directly in folder (links to files count as the files they name).
QStringList files_in(const QString &folder)
{
    QStringList files;
    // Hidden files are included but subfolders are not, so pictures nested deeper in assets are
    // neither saved nor copied.
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files.append(info.filePath());
    return files;
}

} // namespace

// The root is made absolute and cleaned once, so every folder_for_id call works from the same
// base.
TemplateStore::TemplateStore(const QString &root)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
{
    // A failure here is only logged. Later operations that need the root raise their own errors.
    if (!QDir().mkpath(m_root))
        qCWarning(lcTemplateStore) << "cannot create the template folder" << m_root;
}

QString TemplateStore::default_root()
{
    return QDir(paths::data_dir()).filePath(u"templates"_s);
}

QString TemplateStore::template_dir(const QString &id) const
{
    // Ids go through folder_for_id, so a template id is sanitised the same way as a sermon id and
    // can only name a folder strictly inside the root.
    return folder_for_id(m_root, id);
}

QString TemplateStore::json_path(const QString &id) const
{
    return template_dir(id) + u"/template.json"_s;
}

QString TemplateStore::thumb_path(const QString &id) const
{
    return template_dir(id) + u"/thumb.png"_s;
}

QString TemplateStore::assets_dir(const QString &id) const
{
    const QString dir = template_dir(id) + u"/assets"_s;
    store_files::make_dir(dir);
    return dir;
}

QList<TemplateListEntry> TemplateStore::list_templates() const
{
    QList<TemplateListEntry> entries;
    const QDir root(m_root);
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // Only folders whose names are already valid ids are listed. This skips the dot-named
        // staging folders of save_from_document and any folder that template_dir would not map
        // back to itself.
        if (safe_sermon_id(name) != name)
            continue;
        const QString folder = root.filePath(name);
        QVariantMap object;
        try {
            bool ok = false;
            const QVariant parsed = parse_json(store_files::read_all(folder + u"/template.json"_s), &ok);
            // A template.json that is not a JSON object is skipped without a report, as is one
            // that cannot be read.
            if (!ok || !is_json_object(parsed))
                continue;
            object = to_plain_variant(parsed).toMap();
        } catch (const Error &) {
            continue;
        }
        const QVariant title = object.value(u"title"_s);
        const QVariant meta = object.value(u"meta"_s);
        const QString thumb = folder + u"/thumb.png"_s;
        TemplateListEntry entry;
        entry.id = name;
        // The title counts only as a non-empty string; a number or empty text shows as
        // UNTITLED_TEMPLATE. Unlike list_sermons, updated is taken only when it is text.
        entry.title = title.typeId() == QMetaType::QString && !title.toString().isEmpty() ? title.toString()
                                                                                         : UNTITLED_TEMPLATE;
        if (meta.typeId() == QMetaType::QVariantMap && meta.toMap().value(u"updated"_s).typeId() == QMetaType::QString)
            entry.updated = meta.toMap().value(u"updated"_s).toString();
        // thumb stays empty when no thumb.png file exists, so callers can tell a template without
        // a picture.
        entry.thumb = QFileInfo(thumb).isFile() ? thumb : QString();
        entries.append(entry);
    }
    // Stamps are compared as text, newest first. Equal stamps, including empty ones, keep the
    // folder-name order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TemplateListEntry &a, const TemplateListEntry &b) { return a.updated > b.updated; });
    return entries;
}

SermonDocument TemplateStore::load(const QString &id) const
{
    // The sanitised id both finds the folder and becomes the returned document's id, whatever id
    // the file itself holds.
    const QString safe_id = safe_sermon_id(id);
    SermonDocument document = document_from_json(store_files::read_all(json_path(safe_id)));
    document.id = safe_id;
    return document;
}

QString TemplateStore::save_from_document(const SermonDocument &document, const QString &title,
                                          const QString &source_assets, const TemplateThumbnail &thumbnail)
{
    // Each save takes a fresh id, so saving never writes into an existing template folder.
    const QString id = new_id(u"tpl_");
    // The title comes from the argument, then the document's title, then UNTITLED_TEMPLATE. A
    // choice that is only whitespace falls back to UNTITLED_TEMPLATE after trimming.
    QString name = !title.isEmpty() ? title : !document.title.isEmpty() ? document.title : UNTITLED_TEMPLATE;
    name = name.trimmed();
    if (name.isEmpty())
        name = UNTITLED_TEMPLATE;
    OrderedMap data = document.to_dict();
    data.insert(u"id"_s, id);
    data.insert(u"title"_s, name);

    QStringList pictures;
    // source_assets may be a work folder or its assets folder. A folder not named "assets" that
    // holds an "assets" folder uses the inner one. Only files directly inside are taken.
    if (!source_assets.isEmpty() && QFileInfo(source_assets).isDir()) {
        QString folder = source_assets;
        const QString inner = QDir(source_assets).filePath(u"assets"_s);
        if (QFileInfo(source_assets).fileName() != u"assets" && QFileInfo(inner).isDir())
            folder = inner;
        pictures = files_in(folder);
    }

    // Built complete in a hidden folder, then moved into place: a failed save leaves nothing.
    store_files::make_dir(m_root);
    // The temporary folder is removed automatically on any throw below, until the rename succeeds.
    QTemporaryDir temp(m_root + u"/."_s + id + u"_save_XXXXXX"_s);
    if (!temp.isValid())
        throw RuntimeError(u"无法创建临时文件夹："_s + m_root + u": "_s + temp.errorString());
    const QDir staging(temp.path());
    store_files::make_dir(staging.filePath(u"assets"_s));
    for (const QString &picture : pictures)
        store_files::copy_with_times(picture, staging.filePath(u"assets/"_s + QFileInfo(picture).fileName()));

    // The document is rebuilt from the dict, so the new id and title are inside it before touch
    // stamps it.
    SermonDocument saved = SermonDocument::from_dict(QVariant::fromValue(data));
    saved.id = id;
    saved.touch();
    store_files::write_atomically(staging.filePath(u"template.json"_s), document_to_json(saved));
    // Rendered PNG bytes win over a thumbnail file. With neither, no thumb.png is written and the
    // list shows no picture.
    if (!thumbnail.png.isEmpty())
        store_files::write_atomically(staging.filePath(u"thumb.png"_s), thumbnail.png);
    else if (!thumbnail.file.isEmpty() && QFileInfo(thumbnail.file).isFile())
        store_files::copy_with_times(thumbnail.file, staging.filePath(u"thumb.png"_s));

    const QString target = template_dir(id);
    // The staging folder is complete before this rename, so the template folder appears only
    // whole.
    if (!QDir().rename(temp.path(), target))
        throw RuntimeError(u"无法保存模板："_s + target);
    // Auto-removal is turned off only after the move. Before it, any throw lets the destructor
    // delete the staging folder.
    temp.setAutoRemove(false);
    return id;
}

SermonDocument TemplateStore::instantiate(const QString &id) const
{
    // A new sermon id is given on every call, so one template can be instantiated many times. The
    // document is not saved here, and no pictures are copied.
    const SermonDocument source = load(id);
    OrderedMap data = source.to_dict();
    data.insert(u"id"_s, new_id(u"sermon_"));
    data.insert(u"title"_s, source.title.isEmpty() ? u"未命名讲篇"_s : source.title);
    SermonDocument document = SermonDocument::from_dict(QVariant::fromValue(data));
    document.touch();
    return document;
}

void TemplateStore::copy_assets_to(const QString &id, const QString &destination) const
{
    store_files::make_dir(destination);
    const QDir to(destination);
    // The template's top-level pictures are copied flat into destination, replacing files of the
    // same name. A template without an assets folder copies nothing.
    for (const QString &picture : files_in(template_dir(id) + u"/assets"_s))
        store_files::copy_with_times(picture, to.filePath(QFileInfo(picture).fileName()));
}

void TemplateStore::delete_template(const QString &id)
{
    const QString dir = template_dir(id);
    // remove_tree reports success when nothing was at the path, so deleting a template that is
    // already gone does not raise.
    if (!store_files::remove_tree(dir))
        throw RuntimeError(u"无法删除："_s + dir);
}

} // namespace veridane

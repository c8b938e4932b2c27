// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/sermon_store.h"

#include "core/errors.h"
#include "core/paths.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/sermon_store_files.h"
#include "core/sermon/sermon_vocabulary.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSermonStore, "veridane.core.sermon_store")

namespace veridane {

namespace {

bool is_package_path(const QString &path)
{
    // A path counts as a package only by its file-name suffix, compared with PACKAGE_EXT
    // case-insensitively. The file itself is not opened.
    return store_files::split_name(QFileInfo(path).fileName()).suffix.compare(PACKAGE_EXT, Qt::CaseInsensitive) == 0;
}

// The same folder, whichever way its path was written.
bool same_folder(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so the lexical comparison is used
    // then. Mutual containment means the same folder.
    if (!ca.isEmpty() && !cb.isEmpty())
        return is_inside(ca, cb) && is_inside(cb, ca);
    return is_inside(a, b) && is_inside(b, a);
}

} // namespace

SermonStore::SermonStore(const QString &root)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
{
    // A failure is only logged. Later saves into the root then fail on their own.
    if (!QDir().mkpath(m_root))
        qCWarning(lcSermonStore) << "cannot create the sermon folder" << m_root;
}

QString SermonStore::default_root()
{
    return QDir(paths::data_dir()).filePath(u"sermons"_s);
}

void SermonStore::step(const QString &name) const
{
    if (m_step_hook)
        m_step_hook(name);
}

QString SermonStore::sermon_dir(const QString &id) const
{
    return folder_for_id(m_root, id);
}

QString SermonStore::assets_dir(const QString &id) const
{
    const QString dir = sermon_dir(id) + u"/assets"_s;
    // Creates the folder on each call, so save uses this call to make sure the work folder exists
    // before writing.
    store_files::make_dir(dir);
    return dir;
}

QString SermonStore::json_path(const QString &id) const
{
    return sermon_dir(id) + u"/sermon.json"_s;
}

QString SermonStore::save(SermonDocument &document)
{
    // The vetted id is written back into the caller's document, so the returned path and the
    // document agree. touch runs before serialising, so the stamps are saved.
    document.id = safe_sermon_id(document.id);
    document.touch();
    assets_dir(document.id);
    const QString path = json_path(document.id);
    store_files::write_atomically(path, document_to_json(document));
    return path;
}

SermonDocument SermonStore::load(const QString &id)
{
    const QString safe_id = safe_sermon_id(id);
    SermonDocument document = document_from_json(store_files::read_all(json_path(safe_id)));
    // The folder's id overrides whatever id the file carried.
    document.id = safe_id;
    return document;
}

SermonDocument SermonStore::load_path(const QString &path)
{
    if (is_package_path(path))
        return load_package(path);
    SermonDocument document = document_from_json(store_files::read_all(path));
    const QString folder = QFileInfo(path).absolutePath();
    // The id is taken from the folder name only when the file's folder sits directly in the root.
    // For example, root/abc/sermon.json gives "abc"; a file elsewhere keeps its own id.
    if (same_folder(QFileInfo(folder).absolutePath(), m_root))
        document.id = QFileInfo(folder).fileName();
    return document;
}

void SermonStore::delete_sermon(const QString &id)
{
    const QString dir = sermon_dir(id);
    if (!store_files::remove_tree(dir))
        throw RuntimeError(u"无法删除："_s + dir);
}

QString SermonStore::import_asset(const QString &id, const QString &source_file)
{
    if (!QFileInfo(source_file).isFile())
        throw FileNotFoundError(u"文件不存在："_s + source_file);
    const QDir assets(assets_dir(id));
    const QString name = QFileInfo(source_file).fileName();
    QString chosen = name;
    const store_files::NameParts parts = store_files::split_name(name);
    // For example, if "photo.png" exists the copy becomes "photo_1.png", then "photo_2.png", until
    // a free name is found. The returned path is relative to the work folder.
    for (int n = 1; QFileInfo::exists(assets.filePath(chosen)); ++n)
        chosen = parts.stem + u'_' + QString::number(n) + parts.suffix;
    store_files::copy_with_times(source_file, assets.filePath(chosen));
    return u"assets/"_s + chosen;
}

QString SermonStore::resolve_asset(const QString &id, const QString &relative_path) const
{
    const QString work = sermon_dir(id);
    QString relative = relative_path;
    relative.replace(u'\\', u'/');
    // Leading slashes are stripped so that the rest is resolved under the work folder rather than
    // as an absolute path.
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    const QString target = QDir::cleanPath(QDir(work).absoluteFilePath(relative));
    // A file that exists is also judged by where its links lead.
    const QString canonical = QFileInfo(target).canonicalFilePath();
    const QString canonical_work = QFileInfo(work).canonicalFilePath();
    // cleanPath has already collapsed "..", so the lexical test catches "assets/../../x.png". The
    // canonical test applies only when both paths exist, and catches links leading out of the work
    // folder.
    const bool outside = !is_inside(work, target)
                         || (!canonical.isEmpty() && !canonical_work.isEmpty() && !is_inside(canonical_work, canonical));
    if (outside)
        throw ValueError(u"图片路径超出讲篇文件夹："_s + relative_path);
    return target;
}

void SermonStore::cleanup_temps(const QString &keep_id) const
{
    const QString keep = keep_id.trimmed();
    const QStringList folders =
        QDir(m_root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : folders) {
        if (name == keep || !(name.endsWith(u".__old__") || name.startsWith(u'.')))
            continue;
        if (!store_files::remove_tree(QDir(m_root).filePath(name)))
            qCWarning(lcSermonStore) << "cannot remove the leftover folder" << name;
    }
}

SermonDocument SermonStore::create_blank(const QString &title)
{
    SermonDocument document = new_document(title);
    // Saved at once, so the returned document already has a vetted id and created and updated
    // stamps.
    save(document);
    return document;
}

} // namespace veridane

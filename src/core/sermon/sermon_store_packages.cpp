// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The parts of SermonStore that replace whole folders or files: packing, loading a package into
// a work folder, and copying a work folder under a new id.

#include "core/sermon/sermon_store.h"

#include "core/errors.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/sermon_store_files.h"
#include "core/sermon/sermon_vocabulary.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcSermonStore)

namespace veridane {

QString SermonStore::save_package(SermonDocument &document, const QString &package_path)
{
    const QString suffix = store_files::split_name(QFileInfo(package_path).fileName()).suffix;
    QString final_path = package_path;
    if (suffix.compare(PACKAGE_EXT, Qt::CaseInsensitive) != 0)
        final_path = package_path.left(package_path.size() - suffix.size()) + PACKAGE_EXT;
    store_files::make_dir(QFileInfo(final_path).absolutePath());
    save(document);
    write_sermon_package(final_path, sermon_dir(document.id), m_limits,
                         [this](const QString &entry) { step(u"packed:"_s + entry); });
    return final_path;
}

SermonDocument SermonStore::load_package(const QString &package_path)
{
    if (!QFileInfo(package_path).isFile())
        throw FileNotFoundError(u"文件不存在："_s + package_path);
    auto reader = std::make_unique<SermonPackageReader>(package_path, m_limits);
    SermonDocument document = document_from_json(reader->sermon_json());
    const QString stem = store_files::split_name(QFileInfo(package_path).fileName()).stem;
    const QString stored_id = document.id.trimmed();
    document.id = safe_sermon_id(stored_id.isEmpty() ? stem : stored_id, stem);

    const QString target = sermon_dir(document.id);
    const QString temp = new_temp_folder(document.id, u"load"_s);
    try {
        reader->extract_to(temp, [this](const QString &entry) { step(u"extracted:"_s + entry); });
        // Closed before its folder may move: Windows cannot rename a folder that holds an open file.
        reader.reset();
        keep_package_in(package_path, target, temp);
        replace_folder(temp, target);
    } catch (...) {
        store_files::remove_tree(temp);
        throw;
    }
    return document;
}

// A package opened from inside the work folder it replaces (saved there by the operator) would go
// with the old folder: it is carried into the new one at the same place first.
void SermonStore::keep_package_in(const QString &package_path, const QString &work_folder, const QString &new_folder)
{
    const QString package = QFileInfo(package_path).canonicalFilePath();
    const QString work = QFileInfo(work_folder).canonicalFilePath();
    if (package.isEmpty() || work.isEmpty() || !is_inside(work, package))
        return;
    const QString copy = QDir(new_folder).filePath(QDir(work).relativeFilePath(package));
    store_files::make_dir(QFileInfo(copy).absolutePath());
    store_files::copy_with_times(package, copy);
}

void SermonStore::copy_sermon(const QString &from_id, const QString &to_id)
{
    const QString source = sermon_dir(from_id);
    const QString target = sermon_dir(to_id);
    if (source == target || !QFileInfo(source).isDir())
        return;
    const QString temp = new_temp_folder(safe_sermon_id(to_id), u"copy"_s);
    try {
        store_files::copy_tree(source, temp);
        replace_folder(temp, target);
    } catch (...) {
        store_files::remove_tree(temp);
        throw;
    }
}

QString SermonStore::new_temp_folder(const QString &id, const QString &kind) const
{
    store_files::make_dir(m_root);
    // Named with a leading dot so that listing passes over it and cleanup_temps finds it if the
    // program dies before it is gone.
    QTemporaryDir temp(m_root + u"/."_s + id + u'_' + kind + u"_XXXXXX"_s);
    if (!temp.isValid())
        throw RuntimeError(u"无法创建临时文件夹："_s + m_root + u": "_s + temp.errorString());
    temp.setAutoRemove(false);
    return temp.path();
}

void SermonStore::replace_folder(const QString &new_folder, const QString &target) const
{
    const QString old = target + u".__old__"_s;
    if (!store_files::remove_tree(old))
        throw RuntimeError(u"无法移除旧的讲篇文件夹："_s + old);
    const bool had_target = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    if (had_target && !QDir().rename(target, old))
        throw RuntimeError(u"无法替换讲篇文件夹："_s + target);
    try {
        step(u"swapped-out"_s);
        if (!QDir().rename(new_folder, target))
            throw RuntimeError(u"无法替换讲篇文件夹："_s + target);
    } catch (...) {
        if (!QFileInfo::exists(target) && QFileInfo::exists(old))
            QDir().rename(old, target);
        throw;
    }
    // The new folder is in place: a previous one that will not go away is only a leftover for
    // cleanup_temps, not a failed load.
    if (!store_files::remove_tree(old))
        qCWarning(lcSermonStore) << "cannot remove the replaced folder" << old;
}

} // namespace veridane

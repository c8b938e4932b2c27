// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The life of the open document: loading one into the window, new, open, save, save as, rename,
// the prompt before changes are dropped, and the aspect change.
#include "ui/sermon/editor/sermon_editor_window.h"

#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_ids.h"
#include "core/sermon/sermon_store_paths.h"
#include "core/sermon/sermon_vocabulary.h"
#include "ui/dialog_folders.h"
#include "ui/sermon/editor/editor_errors.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/sermon_combo_box.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSignalBlocker>
#include <QStatusBar>

// Declares the logging category under which this file reports a work folder it could not create or
// remove.
Q_DECLARE_LOGGING_CATEGORY(lcSermonEditor)

namespace veridane {

namespace {

// Used when a new document's title prompt is left blank, and when a loaded document has neither a
// title nor a package name to fall back on.
const QString DEFAULT_TITLE = QStringLiteral("未命名讲篇");

// The chosen save path with ".sermon" as its extension: added to a name without one, put in
// place of any other.
QString with_package_extension(const QString &path)
{
    // An existing extension in any letter case is rewritten in the exact case, so "Talk.SERMON"
    // becomes "Talk.sermon".
    const QString ext = PACKAGE_EXT.toString();
    if (path.endsWith(ext, Qt::CaseInsensitive))
        return path.left(path.size() - ext.size()) + ext;
    const QFileInfo info(path);
    QString name = info.fileName();
    // A dot at position 0 is part of the name rather than an extension, so ".notes" becomes
    // ".notes.sermon", while "notes.txt" becomes "notes.sermon".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    // Trailing dots are dropped so that "a.." (truncated to "a.") ends as "a.sermon" and not
    // "a..sermon".
    while (name.endsWith(u'.'))
        name.chop(1);
    return info.dir().filePath(name + ext);
}

} // namespace

// Replaces the open document with this one and resets every view, the undo history and the
// thumbnail queue. With mark_clean false, the modified flag keeps its previous value.
void SermonEditorWindow::_load_document(SermonDocument document, bool mark_clean, const std::optional<QString> &package)
{
    // The views point into the document that is about to be replaced.
    _forget_slide_views();
    // The views and the canvas are cleared before the move because they still point into the old
    // document's slides.
    m_canvas->clear_canvas();
    doc = std::move(document);
    m_slide_index = 0;
    // Undo snapshots describe the previous document and could not be restored onto this one.
    m_history.clear();
    m_package_path = package;
    // Rows queued for the previous document mean nothing for this one.
    m_thumbnail_queue.clear();
    m_thumbnail_timer.stop();

    // The title falls back to the package's base name (for example "Easter.sermon" gives
    // "Easter"), else to the stored title, else to DEFAULT_TITLE when that is blank.
    QString fallback = package ? QFileInfo(*package).completeBaseName() : doc.title;
    if (fallback.trimmed().isEmpty())
        fallback = DEFAULT_TITLE;
    const QString title = normalize_sermon_title(doc.title, fallback);
    if (title != doc.title)
        doc.title = title;

    m_store->cleanup_temps(doc.id);
    const QString folder = work_folder();
    // A folder that cannot be created is only logged; the load still goes on with the canvas
    // pointed at it.
    if (!QDir().mkpath(folder))
        qCWarning(lcSermonEditor) << "could not create the work folder" << folder;
    m_canvas->set_assets_root(folder);

    {
        // The blocker keeps setting the box from emitting a change. An aspect not listed shows row
        // 0, while doc.aspect itself is left as it was loaded.
        const QSignalBlocker block(m_aspect_box);
        const int row = m_aspect_box->findData(doc.aspect);
        m_aspect_box->setCurrentIndex(row >= 0 ? row : 0);
    }
    m_slide_list->set_document(&doc, 0);
    // Passing false keeps a running projection from being asked to follow during a load.
    show_slide(0, false);
    if (mark_clean)
        m_dirty = false;
    _refresh_title_line();
    _refresh_caption();
    // Both refreshes are bound to this window, so Qt drops them if it is destroyed first.
    QTimer::singleShot(80, this, [this] { _refresh_all_thumbnails(); });
    QTimer::singleShot(280, this, [this] { _refresh_all_thumbnails(); });
}

bool SermonEditorWindow::_refuse_while_presenting(const QString &title, const QString &text)
{
    // Returns true, after telling the user why, only while presenting; callers then abandon the
    // command.
    if (!m_presenting)
        return false;
    m_dialogs->information(this, title, text);
    return true;
}

bool SermonEditorWindow::_confirm_discard()
{
    if (!m_dirty)
        return true;
    switch (m_dialogs->ask_save_changes(this, QStringLiteral("未保存的更改"), QStringLiteral("是否保存当前讲篇？"))) {
    case EditorDialogs::SaveChoice::Save:
        // The result of save() is returned, so a failed save or a cancelled file dialog keeps the
        // current document open.
        return save();
    case EditorDialogs::SaveChoice::Discard:
        return true;
    case EditorDialogs::SaveChoice::Cancel:
        break;
    }
    return false;
}

void SermonEditorWindow::new_document()
{
    if (_refuse_while_presenting(QStringLiteral("新建讲篇"), QStringLiteral("放映中请先结束放映，再建新讲篇。")))
        return;
    if (!_confirm_discard())
        return;
    const std::optional<QString> title =
        m_dialogs->get_text(this, QStringLiteral("新建讲篇"), QStringLiteral("标题："), DEFAULT_TITLE);
    if (!title)
        return;
    // The new document goes into the store before it replaces the current one. If that store save
    // throws, the current document stays open. It has no package path, so the first save() falls
    // through to save_as().
    SermonDocument fresh = veridane::new_document(title->trimmed().isEmpty() ? DEFAULT_TITLE : title->trimmed());
    try {
        m_store->save(fresh);
    } catch (const std::exception &error) {
        m_dialogs->warning(this, QStringLiteral("新建失败"), error_text(error));
        return;
    }
    _load_document(std::move(fresh), true);
    _status(QStringLiteral("已新建讲篇（尚未保存为 .sermon）"), 3000);
}

void SermonEditorWindow::open_document()
{
    if (_refuse_while_presenting(QStringLiteral("打开讲篇"), QStringLiteral("放映中请先结束放映，再打开其他讲篇。")))
        return;
    if (!_confirm_discard())
        return;
    const QString folder = m_package_path ? QFileInfo(*m_package_path).absolutePath()
                                          : dialog_folder(_config(), DialogFolder::Sermon);
    const QString filter = QStringList{PACKAGE_FILTER.toString(), LEGACY_FILTER.toString(), QStringLiteral("所有文件 (*.*)")}
                               .join(QStringLiteral(";;"));
    const QString path = m_dialogs->open_file_name(this, QStringLiteral("打开讲篇"), folder, filter);
    if (path.isEmpty())
        return;
    remember_dialog_folder(_config(), DialogFolder::Sermon, path);
    open_path(path);
}

bool SermonEditorWindow::open_path(const QString &path)
{
    // Any other file is read through load_path and copied into the store. Because it gets no
    // package path, its next save asks for a location.
    const bool package = path.endsWith(PACKAGE_EXT, Qt::CaseInsensitive);
    SermonDocument opened;
    try {
        if (package) {
            opened = m_store->load_package(path);
        } else {
            opened = m_store->load_path(path);
            m_store->save(opened);
        }
    } catch (const std::exception &error) {
        m_dialogs->warning(this, QStringLiteral("打开失败"), error_text(error));
        return false;
    }
    // When loading throws, the function returns before this point, so the open document is
    // untouched.
    _load_document(std::move(opened), true, package ? std::optional<QString>(QFileInfo(path).absoluteFilePath()) : std::nullopt);
    _status(QStringLiteral("已打开：%1").arg(QFileInfo(path).fileName()), 4000);
    return true;
}

bool SermonEditorWindow::save()
{
    // Pending canvas geometry is written into the document first so that the package contains it.
    _commit_geometry();
    if (!m_package_path)
        return save_as();
    return _write_package(*m_package_path);
}

bool SermonEditorWindow::save_as()
{
    _commit_geometry();
    const QString folder = m_package_path ? QFileInfo(*m_package_path).absolutePath()
                                          : dialog_folder(_config(), DialogFolder::Sermon);
    const QString proposed = QDir(folder).filePath(suggest_package_name(doc.title) + PACKAGE_EXT.toString());
    const QString chosen = m_dialogs->save_file_name(this, QStringLiteral("保存讲篇"), proposed, PACKAGE_FILTER.toString());
    if (chosen.isEmpty())
        return false;
    remember_dialog_folder(_config(), DialogFolder::Sermon, chosen);
    const QString path = with_package_extension(chosen);
    // The file stem becomes the title, so saving as "Easter.sermon" retitles the document
    // "Easter"; a blank stem keeps the old title.
    const QString stem = QFileInfo(path).fileName().chopped(PACKAGE_EXT.size()).trimmed();
    if (!stem.isEmpty()) {
        doc.title = stem;
        _refresh_title_line();
    }
    // QFileInfo equality compares the resolved paths, so writing the same file again keeps the id
    // and the work folder.
    if (m_package_path && QFileInfo(path) == QFileInfo(*m_package_path))
        return _write_package(path);

    // Another file is another sermon: it gets an id and a work folder of its own, so the two
    // packages never share pictures that one of them might later change or delete.
    const QString old_id = doc.id;
    const QString fresh_id = new_id(u"sermon_");
    try {
        m_store->copy_sermon(old_id, fresh_id);
    } catch (const std::exception &error) {
        m_dialogs->critical(this, QStringLiteral("保存失败"), error_text(error));
        return false;
    }
    doc.id = fresh_id;
    m_canvas->set_assets_root(work_folder());
    // On a failed write, the old id and assets root are restored so the open document still points
    // at its original work folder.
    if (_write_package(path))
        return true;
    doc.id = old_id;
    m_canvas->set_assets_root(work_folder());
    // The copy belongs to no package: nothing would ever open or remove it.
    try {
        m_store->delete_sermon(fresh_id);
    } catch (const std::exception &error) {
        qCWarning(lcSermonEditor) << "could not remove the unused work folder" << fresh_id << error.what();
    }
    return false;
}

bool SermonEditorWindow::_write_package(const QString &path)
{
    QString written;
    try {
        written = m_store->save_package(doc, path);
    } catch (const std::exception &error) {
        m_dialogs->critical(this, QStringLiteral("保存失败"), error_text(error));
        return false;
    }
    // The path that save_package returns, not the one that was asked for, becomes the package
    // path.
    m_package_path = written;
    _set_modified(false);
    _status(QStringLiteral("已保存：%1").arg(written), 5000);
    return true;
}

void SermonEditorWindow::rename_document()
{
    const std::optional<QString> answer = m_dialogs->get_text(this, QStringLiteral("重命名"), QStringLiteral("标题："), doc.title);
    if (!answer)
        return;
    // A blank answer keeps the current title, and an unchanged title returns without marking the
    // document modified.
    const QString title = answer->trimmed().isEmpty() ? doc.title : answer->trimmed();
    if (title == doc.title)
        return;
    doc.title = title;
    _set_modified(true);
    // Only the title inside the document changes; the package file keeps its name.
    if (m_package_path)
        _status(QStringLiteral("标题已改；若要改文件名请用「另存为…」"), 4000);
}

void SermonEditorWindow::_on_aspect_chosen(int row)
{
    const QString aspect = m_aspect_box->itemData(row).toString();
    // Rows without data and re-choosing the current aspect are ignored.
    if (aspect.isEmpty() || aspect == doc.aspect)
        return;
    // While presenting without the editing canvas, the box is put back to the document's aspect
    // under a blocker, so no second notice follows.
    if (m_presenting && !m_edit_canvas_open) {
        const QSignalBlocker block(m_aspect_box);
        m_aspect_box->setCurrentIndex(m_aspect_box->findData(doc.aspect));
        return;
    }
    // Geometry is committed before the aspect changes so that edits in progress are stored against
    // the old frame.
    _commit_geometry();
    doc.aspect = aspect;
    show_slide(m_slide_index, false);
    _set_modified(true);
    // While presenting, this hands the new aspect to the projection.
    _push_live_update();
}

} // namespace veridane

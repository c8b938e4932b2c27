// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Templates (save as, new from, manage) and PowerPoint import and export.
#include "ui/sermon/editor/sermon_editor_window.h"

#include "core/sermon/pptx_export.h"
#include "core/sermon/pptx_import.h"
#include "core/sermon/sermon_vocabulary.h"
#include "ui/dialog_folders.h"
#include "ui/sermon/editor/editor_errors.h"
#include "ui/sermon/editor/slide_canvas.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace veridane {

namespace {

// The same filter serves both the open dialog in import_pptx and the save dialog in export_pptx.
const QString PPTX_DIALOG_FILTER = QStringLiteral("PPTX 文件 (*.pptx)");

// Builds one line per template, in the form "title  (id)", in list order. The row index the item
// dialog returns therefore indexes the same QList the lines came from. Both callers return early
// on an empty list before calling this.
QStringList template_lines(const QList<TemplateListEntry> &templates)
{
    QStringList lines;
    for (const TemplateListEntry &entry : templates)
        lines.append(QStringLiteral("%1  (%2)").arg(entry.title, entry.id));
    return lines;
}

} // namespace

void SermonEditorWindow::save_as_template()
{
    // Writes the canvas items' geometry into doc first, so the template and its thumbnail match
    // what is on screen.
    _commit_geometry_keeping_state();
    // A blank or whitespace-only title proposes the default template name instead.
    const QString proposed = doc.title.trimmed().isEmpty() ? QStringLiteral("未命名模板") : doc.title;
    const std::optional<QString> name =
        m_dialogs->get_text(this, QStringLiteral("另存为模板"), QStringLiteral("模板名称："), proposed);
    // An empty optional means the dialog was cancelled, so nothing is rendered or saved.
    if (!name)
        return;
    QByteArray png;
    {
        // Renders the thumbnail at TEMPLATE_THUMBNAIL_WIDTH and encodes it as PNG into memory. The
        // inner scope ends the buffer before png is handed on.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        m_canvas->render_thumbnail(TEMPLATE_THUMBNAIL_WIDTH).save(&buffer, "PNG");
    }
    QString id;
    try {
        // The entered name is trimmed, and if that leaves it empty the default name is used again.
        // The id this returns is only shown in the status bar.
        id = m_templates->save_from_document(doc, name->trimmed().isEmpty() ? QStringLiteral("未命名模板") : name->trimmed(),
                                             work_folder(), TemplateThumbnail{png, QString()});
    } catch (const std::exception &error) {
        // Any std::exception from saving is reported in a warning, and no status message follows.
        m_dialogs->warning(this, QStringLiteral("保存模板失败"), error_text(error));
        return;
    }
    _status(QStringLiteral("已保存模板：%1").arg(id), 4000);
}

void SermonEditorWindow::new_from_template()
{
    // Refused while presenting. After that the user must agree to drop unsaved changes, because
    // the new document replaces the open one.
    if (_refuse_while_presenting(QStringLiteral("新建讲篇"), QStringLiteral("放映中请先结束放映，再建新讲篇。")))
        return;
    if (!_confirm_discard())
        return;
    const QList<TemplateListEntry> templates = m_templates->list_templates();
    if (templates.isEmpty()) {
        m_dialogs->information(this, QStringLiteral("模板"), QStringLiteral("还没有模板，请先「另存为模板」。"));
        return;
    }
    const std::optional<int> row = m_dialogs->get_item(this, QStringLiteral("从模板新建"), QStringLiteral("选择模板："),
                                                       template_lines(templates), 0);
    // A cancelled dialog or a row outside the list leaves the open document untouched.
    if (!row || *row < 0 || *row >= templates.size())
        return;
    const QString id = templates.at(*row).id;
    // fresh starts default-constructed, so its id stays empty until instantiate succeeds. The
    // catch uses that id to decide whether a stored sermon has to be removed again.
    SermonDocument fresh;
    try {
        fresh = m_templates->instantiate(id);
        m_store->save(fresh);
        // The sermon is saved before its assets are copied, so the assets go into the folder the
        // store keeps for the new sermon's id.
        m_templates->copy_assets_to(id, m_store->assets_dir(fresh.id));
    } catch (const std::exception &error) {
        // The template may have been removed since the list was read; the open document stays.
        if (!fresh.id.isEmpty()) {
            try {
                // A failed cleanup is swallowed so the warning reports the original error.
                m_store->delete_sermon(fresh.id);
            } catch (const std::exception &) {
            }
        }
        m_dialogs->warning(this, QStringLiteral("新建失败"), error_text(error));
        return;
    }
    _load_document(std::move(fresh), true);
    _status(QStringLiteral("已从模板新建讲篇（请保存为 .sermon）"), 3000);
}

void SermonEditorWindow::manage_templates()
{
    // Unlike new_from_template, this has no presentation check and no discard prompt, because the
    // open document is not touched.
    const QList<TemplateListEntry> templates = m_templates->list_templates();
    if (templates.isEmpty()) {
        m_dialogs->information(this, QStringLiteral("模板"), QStringLiteral("暂无模板。"));
        return;
    }
    const std::optional<int> row = m_dialogs->get_item(this, QStringLiteral("管理模板"), QStringLiteral("选择要删除的模板："),
                                                       template_lines(templates), 0);
    if (!row || *row < 0 || *row >= templates.size())
        return;
    // The reference points into the local templates copy and stays valid for the rest of the call.
    const TemplateListEntry &chosen = templates.at(*row);
    if (!m_dialogs->ask_yes_no(this, QStringLiteral("删除模板"), QStringLiteral("确定删除模板「%1」？").arg(chosen.title)))
        return;
    try {
        m_templates->delete_template(chosen.id);
    } catch (const std::exception &error) {
        m_dialogs->warning(this, QStringLiteral("删除模板失败"), error_text(error));
        return;
    }
    _status(QStringLiteral("模板已删除"), 3000);
}

void SermonEditorWindow::import_pptx()
{
    if (_refuse_while_presenting(QStringLiteral("导入 PPTX"), QStringLiteral("放映中请先结束放映，再导入。")))
        return;
    if (!_confirm_discard())
        return;
    const QString path = m_dialogs->open_file_name(this, QStringLiteral("导入 PPTX"),
                                                   dialog_folder(_config(), DialogFolder::PowerPoint), PPTX_DIALOG_FILTER);
    if (path.isEmpty())
        return;
    // The folder is remembered as soon as a file is picked, even if the import then fails.
    remember_dialog_folder(_config(), DialogFolder::PowerPoint, path);
    SermonDocument imported;
    try {
        // The namespace qualifier calls the free import function rather than this member of the
        // same name.
        imported = veridane::import_pptx(path, *m_store);
    } catch (const std::exception &error) {
        m_dialogs->warning(this, QStringLiteral("导入失败"), error_text(error));
        return;
    }
    // The slide count, skip count and report are read before imported is moved into
    // _load_document, because they cannot be read from it afterwards.
    const int count = int(imported.slides.size());
    const int skipped = imported.import_skip_count;
    const std::optional<QString> report = import_dialog_body(imported);
    _load_document(std::move(imported), true);
    // The explanation dialog appears only when import_dialog_body produced a text, and only after
    // the document is loaded.
    if (report)
        m_dialogs->information(this, QStringLiteral("导入说明"), *report);
    // For example, 2 skipped objects add a note with the number 2 to the status message, while 0
    // adds nothing.
    const QString extra = skipped > 0 ? QStringLiteral("，%1 处对象已跳过").arg(skipped) : QString();
    _status(QStringLiteral("已导入 %1 页%2（请保存为 .sermon）").arg(count).arg(extra), 5000);
}

void SermonEditorWindow::export_pptx()
{
    _commit_geometry_keeping_state();
    // A blank title falls back to a default file name; otherwise the trimmed title is used.
    const QString title = doc.title.trimmed().isEmpty() ? QStringLiteral("讲篇") : doc.title.trimmed();
    // The proposed folder is that of the open package when there is one, otherwise the remembered
    // sermon folder. For example, a package at /x/a.sermon titled "Easter" proposes
    // /x/Easter.pptx.
    const QString folder = m_package_path ? QFileInfo(*m_package_path).absolutePath()
                                          : dialog_folder(_config(), DialogFolder::Sermon);
    QString path = m_dialogs->save_file_name(this, QStringLiteral("导出 PPTX"), QDir(folder).filePath(title + u".pptx"),
                                             PPTX_DIALOG_FILTER);
    if (path.isEmpty())
        return;
    remember_dialog_folder(_config(), DialogFolder::Sermon, path);
    // The extension check ignores case, so a name ending in ".PPTX" keeps its own spelling and
    // gets nothing appended.
    if (!path.endsWith(PPTX_EXT, Qt::CaseInsensitive))
        path += PPTX_EXT.toString();
    QString written;
    try {
        // The status message shows the path export_pptx returns, not the path passed in.
        written = veridane::export_pptx(doc, path, *m_store);
    } catch (const std::exception &error) {
        m_dialogs->warning(this, QStringLiteral("导出失败"), error_text(error));
        return;
    }
    _status(QStringLiteral("已导出：%1").arg(written), 4000);
}

} // namespace veridane

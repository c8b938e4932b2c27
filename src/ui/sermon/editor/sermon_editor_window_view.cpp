// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows of its document: the status bar, the title line and caption, the slide on
// the canvas with the panels that follow it, the slide list's thumbnails; hiding and closing.
#include "ui/sermon/editor/sermon_editor_window.h"

#include "ui/sermon/editor/anim_panel.h"
#include "ui/sermon/editor/background_panel.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/editor/sermon_editor_host.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/editor/transition_panel.h"
#include "ui/sermon/session/sermon_session.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QStatusBar>

Q_DECLARE_LOGGING_CATEGORY(lcSermonEditor)

namespace veridane {
void SermonEditorWindow::_status(const QString &text, int ms)
{
    m_status_bar->showMessage(text, ms);
}

Slide *SermonEditorWindow::current_slide()
{
    if (doc.slides.isEmpty())
        return nullptr;
    m_slide_index = std::clamp(m_slide_index, 0, int(doc.slides.size()) - 1);
    return &doc.slides[m_slide_index];
}

QString SermonEditorWindow::work_folder() const
{
    return m_store->sermon_dir(doc.id);
}

void SermonEditorWindow::_set_modified(bool modified)
{
    m_dirty = modified;
    _refresh_title_line();
    _refresh_caption();
    // Every change of the document passes here: while presenting it is owed to the projection.
    if (modified)
        _note_live_edit();
}

void SermonEditorWindow::_refresh_title_line()
{
    m_title_label->setText(QStringLiteral("  %1%2  ").arg(doc.title, m_dirty ? QStringLiteral(" *") : QString()));
}

void SermonEditorWindow::_refresh_caption()
{
    const int count = int(doc.slides.size());
    const int number = count == 0 ? 0 : std::clamp(m_slide_index, 0, count - 1) + 1;
    const QString dirty = m_dirty ? QStringLiteral(" · 未保存") : QString();
    if (!m_presenting)
        m_caption->setText(QStringLiteral("第 %1 / %2 页%3").arg(number).arg(count).arg(dirty));
    else if (m_edit_canvas_open)
        _present_caption(QStringLiteral("放映中编辑 · 第 %1 / %2 页%3 · 左侧改、右侧跟观众").arg(number).arg(count).arg(dirty));
}

void SermonEditorWindow::_commit_geometry()
{
    // Writing back is best effort: a failure must never stop a save, a snapshot or a slide change.
    try {
        m_canvas->commit_geometry();
    } catch (const std::exception &error) {
        qCWarning(lcSermonEditor) << "commit_geometry failed:" << error.what();
    }
}

void SermonEditorWindow::_commit_geometry_keeping_state()
{
    // Writing back may settle a text box's stored height to its laid-out height; that is no
    // change of the operator's, and exporting or making a template must not mark the sermon.
    const bool was_modified = m_dirty;
    _commit_geometry();
    if (!was_modified && m_dirty)
        _set_modified(false);
}

void SermonEditorWindow::_forget_slide_views()
{
    m_background_panel->set_slide(nullptr);
    m_transition_panel->set_slide(nullptr);
    m_property_panel->set_selection({});
    m_anim_panel->set_selected_element(nullptr);
    m_anim_panel->set_slide(nullptr);
}

void SermonEditorWindow::show_slide(int index, bool sync_output)
{
    if (doc.slides.isEmpty())
        return;
    if (Slide *shown = m_canvas->current_slide()) {
        const int current = std::clamp(m_slide_index, 0, int(doc.slides.size()) - 1);
        if (shown->id == doc.slides.at(current).id)
            _commit_geometry();
    }
    m_slide_index = std::clamp(index, 0, int(doc.slides.size()) - 1);
    Slide *slide = &doc.slides[m_slide_index];
    m_canvas->load_slide(&doc, slide);
    {
        // Stored text heights settle to the laid-out text now: that is no edit of the operator's,
        // and must not mark the sermon modified the first time something commits the canvas.
        const QScopedValueRollback settling(m_settling, true);
        _commit_geometry();
    }
    m_background_panel->set_slide(slide);
    m_transition_panel->set_slide(slide);
    m_property_panel->set_selection({});
    m_anim_panel->set_slide(slide);
    m_anim_panel->set_selected_element(nullptr);
    _refresh_caption();
    _schedule_current_thumbnail();
    if (m_presenting) {
        m_live_held = false;
        _refresh_audience_preview();
        SermonSession *session = _session();
        if (sync_output && !m_syncing_from_controller && session) {
            // The edit that made this slide (added, copied, the one on air deleted) reaches the
            // session first; the page then turns unless that slide is already on air.
            flush_pending_edits();
            if (session->controller().index != m_slide_index)
                session->go_to(m_slide_index);
        }
    }
}

bool SermonEditorWindow::_slide_list_has_focus() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == m_slide_list || m_slide_list->isAncestorOf(focus));
}

// --- thumbnails ----------------------------------------------------------------------------------

void SermonEditorWindow::_refresh_current_thumbnail()
{
    m_current_thumbnail_pending = false;
    if (doc.slides.isEmpty())
        return;
    const int index = std::clamp(m_slide_index, 0, int(doc.slides.size()) - 1);
    const Slide &slide = doc.slides.at(index);
    // The canvas may still show another slide while the editor follows a presentation.
    Slide *shown = m_canvas->current_slide();
    const QPixmap picture = shown && shown->id == slide.id ? m_canvas->render_thumbnail(THUMBNAIL_WIDTH)
                                                           : m_canvas->render_slide_thumbnail(doc, slide, THUMBNAIL_WIDTH);
    m_slide_list->update_thumbnail(index, picture);
}

void SermonEditorWindow::_schedule_current_thumbnail()
{
    // Several changes in one turn of the event loop need one picture.
    if (m_current_thumbnail_pending)
        return;
    m_current_thumbnail_pending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_current_thumbnail_pending)
            _refresh_current_thumbnail();
    });
}

void SermonEditorWindow::_refresh_all_thumbnails()
{
    if (doc.slides.isEmpty()) {
        m_thumbnail_queue.clear();
        m_thumbnail_timer.stop();
        return;
    }
    if (m_presenting) {
        m_thumbnail_queue.clear();
        m_thumbnail_timer.stop();
        _refresh_current_thumbnail();
        return;
    }
    QList<int> queue;
    const int count = int(doc.slides.size());
    for (int row : m_slide_list->visible_indexes()) {
        if (row >= 0 && row < count && !queue.contains(row))
            queue.append(row);
    }
    for (int row = 0; row < count; ++row) {
        if (!queue.contains(row))
            queue.append(row);
    }
    m_thumbnail_queue = queue;
    if (!m_thumbnail_timer.isActive())
        m_thumbnail_timer.start();
}

void SermonEditorWindow::_thumbnail_tick()
{
    const int count = int(doc.slides.size());
    if (m_presenting) {
        const int current = std::clamp(m_slide_index, 0, std::max(0, count - 1));
        const bool queued = m_thumbnail_queue.contains(current);
        m_thumbnail_queue.clear();
        m_thumbnail_timer.stop();
        if (queued || count > 0)
            _refresh_current_thumbnail();
        return;
    }
    while (!m_thumbnail_queue.isEmpty()) {
        const int index = m_thumbnail_queue.takeFirst();
        if (index < 0 || index >= count)
            continue;
        if (index == m_slide_index)
            _refresh_current_thumbnail();
        else
            m_slide_list->update_thumbnail(index,
                                           m_canvas->render_slide_thumbnail(doc, doc.slides.at(index), THUMBNAIL_WIDTH));
        break;
    }
    if (m_thumbnail_queue.isEmpty())
        m_thumbnail_timer.stop();
}

// --- hiding and closing ----------------------------------------------------------------------------

void SermonEditorWindow::_hide_overlay()
{
    if (m_canvas->is_editing_text())
        m_canvas->end_text_editing();
    _commit_geometry();
    if (m_presenting) {
        _confirm_live_output();
        flush_pending_edits();
    }
    hide();
    Q_EMIT closed();
}

bool SermonEditorWindow::stash_and_hide()
{
    _hide_overlay();
    return true;
}

bool SermonEditorWindow::request_close()
{
    _hide_overlay();
    return true;
}

void SermonEditorWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    _hide_overlay();
}

} // namespace veridane

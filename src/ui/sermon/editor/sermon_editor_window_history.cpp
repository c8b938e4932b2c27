// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo over snapshots, the element clipboard, deleting and selecting.
#include "ui/sermon/editor/sermon_editor_window.h"

#include "ui/sermon/editor/anim_panel.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/editor/text_element_item.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace veridane {

// --- snapshots -------------------------------------------------------------------------------------

EditorSnapshot SermonEditorWindow::_snapshot_now(bool document) const
{
    // A whole-document snapshot is taken when asked for or when there are no slides; otherwise
    // only the current slide is copied. The index is clamped, so m_slide_index 7 with 5 slides
    // stores slide 4.
    if (document || doc.slides.isEmpty())
        return EditorSnapshot::of_document(m_slide_index, doc);
    const int index = std::clamp(m_slide_index, 0, int(doc.slides.size()) - 1);
    return EditorSnapshot::of_slide(index, doc.slides.at(index));
}

void SermonEditorWindow::_record_snapshot(bool document)
{
    // Restoring raises the same edit notices that normally record snapshots. Recording during a
    // restore would push the restored state back onto the history.
    if (m_restoring)
        return;
    // Commits canvas geometry so the snapshot holds the positions now on screen.
    _commit_geometry();
    m_history.record(_snapshot_now(document));
}

EditorSnapshot SermonEditorWindow::_counterpart(const EditorSnapshot &snapshot) const
{
    // Builds the present state in the same shape as the snapshot about to be restored: the same
    // slide for a slide snapshot, the whole document otherwise. Undo pushes this onto redo and
    // redo onto undo, so the two can swap back and forth.
    if (snapshot.kind == EditorSnapshot::Kind::Document || doc.slides.isEmpty())
        return EditorSnapshot::of_document(m_slide_index, doc);
    const int index = std::clamp(snapshot.index, 0, int(doc.slides.size()) - 1);
    return EditorSnapshot::of_slide(index, doc.slides.at(index));
}

void SermonEditorWindow::_restore_snapshot(EditorSnapshot snapshot)
{
    m_restoring = true;
    // The guard clears m_restoring on every exit from this method, including an exception.
    const auto done = qScopeGuard([this] { m_restoring = false; });
    // Drops any hold on live output that an edit in progress had set.
    m_live_held = false;
    // The canvas still holds the items of the state being replaced; writing their geometry back
    // into the restored records would undo the undo.
    _forget_slide_views();
    m_canvas->clear_canvas();
    // A slide snapshot replaces only its slide, at an index clamped into the current slide count.
    // The rest of the document keeps its present state.
    if (snapshot.kind == EditorSnapshot::Kind::Slide && !doc.slides.isEmpty()) {
        const int index = std::clamp(snapshot.index, 0, int(doc.slides.size()) - 1);
        doc.slides[index] = std::move(snapshot.slide);
        m_slide_index = index;
        m_slide_list->refresh(index);
        show_slide(index, false);
    } else {
        const QString id = doc.id;
        doc = std::move(snapshot.document);
        // The sermon id is kept across a document restore, so the document stays tied to the same
        // entry and assets in the store.
        doc.id = id;
        // With no slides, std::max(0, -1) makes the range 0..0, so the index becomes 0.
        m_slide_index = std::clamp(snapshot.index, 0, std::max(0, int(doc.slides.size()) - 1));
        m_slide_list->set_document(&doc, m_slide_index);
        show_slide(m_slide_index, false);
        // Thumbnails are rebuilt on the next event-loop turn, after the restore has finished.
        QTimer::singleShot(0, this, [this] { _refresh_all_thumbnails(); });
    }
    // Every restore marks the document modified and pushes the result to the live preview.
    _set_modified(true);
    _sync_live_preview();
}

void SermonEditorWindow::undo()
{
    if (!_edit_allowed())
        return;
    // While a text box is being edited, its own text history is undone first. Only when that
    // history is empty does undo reach the editor's snapshots.
    if (TextElementItem *text = m_canvas->editing_text_item()) {
        if (text->document()->isUndoAvailable()) {
            text->document()->undo();
            _status(QStringLiteral("已撤销文字"), 1500);
            return;
        }
    }
    if (m_history.undo_count() == 0) {
        _status(QStringLiteral("没有可撤销的操作"), 2000);
        return;
    }
    // Ending text editing and committing geometry puts pending changes into the model before the
    // counterpart is captured.
    m_canvas->end_text_editing();
    _commit_geometry();
    // take_undo has an entry here because undo_count was checked above.
    std::optional<EditorSnapshot> snapshot = m_history.take_undo();
    // The counterpart is taken before the restore, so it holds the state that is about to be
    // replaced.
    m_history.push_redo(_counterpart(*snapshot));
    _restore_snapshot(std::move(*snapshot));
    _status(QStringLiteral("已撤销"), 2000);
}

void SermonEditorWindow::redo()
{
    if (!_edit_allowed())
        return;
    // Mirrors undo: the text box's own redo comes first, then snapshot history.
    if (TextElementItem *text = m_canvas->editing_text_item()) {
        if (text->document()->isRedoAvailable()) {
            text->document()->redo();
            _status(QStringLiteral("已重做文字"), 1500);
            return;
        }
    }
    if (m_history.redo_count() == 0) {
        _status(QStringLiteral("没有可重做的操作"), 2000);
        return;
    }
    m_canvas->end_text_editing();
    _commit_geometry();
    // The snapshot comes from redo, and the present state goes onto undo.
    std::optional<EditorSnapshot> snapshot = m_history.take_redo();
    m_history.push_undo(_counterpart(*snapshot));
    _restore_snapshot(std::move(*snapshot));
    _status(QStringLiteral("已重做"), 2000);
}

// --- clipboard ---------------------------------------------------------------------------------

void SermonEditorWindow::copy()
{
    // Copying changes nothing, so during a presentation it is blocked only while the edit canvas
    // is closed. It does this without _edit_allowed, so no lock hint is shown.
    if (_focus_is_text_field() || (m_presenting && !m_edit_canvas_open))
        return;
    const QList<Element *> selected = m_canvas->selected_elements();
    if (selected.isEmpty())
        return;
    // Stores element values rather than pointers, so the clipboard survives later edits or the
    // removal of the originals.
    QList<Element> elements;
    for (const Element *element : selected)
        elements.append(*element);
    m_clipboard.set(elements);
    _status(QStringLiteral("已复制 %1 个图层").arg(elements.size()), 2000);
}

void SermonEditorWindow::cut()
{
    if (_focus_is_text_field() || !_edit_allowed())
        return;
    const QList<Element *> selected = m_canvas->selected_elements();
    if (selected.isEmpty())
        return;
    // The snapshot is taken before removal, so undo brings the cut layers back.
    _record_snapshot();
    QList<Element> elements;
    for (const Element *element : selected)
        elements.append(*element);
    m_clipboard.set(elements);
    m_canvas->remove_selected();
    _status(QStringLiteral("已剪切 %1 个图层").arg(elements.size()), 2000);
}

void SermonEditorWindow::paste()
{
    if (_focus_is_text_field() || !_edit_allowed())
        return;
    Slide *slide = current_slide();
    if (m_clipboard.is_empty() || !slide)
        return;
    _record_snapshot();
    _commit_geometry();
    // The panels point at the slide's elements, which the append below may move.
    m_property_panel->set_selection({});
    m_anim_panel->set_selected_element(nullptr);
    // The pasted elements are appended to the end of the slide's element list. Their ids are
    // collected so the pasted layers can be selected afterwards.
    const QList<Element> pasted = m_clipboard.take_paste(int(slide->elements.size()));
    QStringList ids;
    for (const Element &element : pasted) {
        slide->elements.append(element);
        ids.append(element.id);
    }
    // The canvas is reloaded from the model so it has items for the appended elements before their
    // ids are selected.
    m_canvas->load_slide(&doc, slide);
    m_canvas->select_ids(ids);
    _set_modified(true);
    _schedule_current_thumbnail();
    _push_live_update();
    _status(QStringLiteral("已粘贴 %1 个图层").arg(pasted.size()), 2000);
}

void SermonEditorWindow::_remove_selected_with_snapshot()
{
    // A snapshot is recorded only when something will be removed, so an empty selection adds no
    // undo step.
    if (m_canvas->selected_elements().isEmpty() || !_edit_allowed())
        return;
    _record_snapshot();
    m_canvas->remove_selected();
}

void SermonEditorWindow::delete_selected()
{
    if (_focus_is_text_field() || !_edit_allowed())
        return;
    // Delete acts on slides when the slide list has focus, and on canvas layers otherwise.
    if (_slide_list_has_focus()) {
        delete_slides();
        return;
    }
    _remove_selected_with_snapshot();
}

// --- selecting ---------------------------------------------------------------------------------

void SermonEditorWindow::select_all()
{
    // Select-all goes to the first match in order: standard text widgets, then the canvas text box
    // being edited, then slides, then canvas layers.
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        line->selectAll();
        return;
    }
    if (auto *edit = qobject_cast<QTextEdit *>(focus)) {
        edit->selectAll();
        return;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        plain->selectAll();
        return;
    }
    if (TextElementItem *text = m_canvas->editing_text_item()) {
        QTextCursor cursor(text->document());
        cursor.select(QTextCursor::Document);
        text->setTextCursor(cursor);
        return;
    }
    // Other focus that counts as a text field, such as a spin box, gets no select-all at all.
    if (_focus_is_text_field())
        return;
    if (_slide_list_has_focus()) {
        select_all_slides();
        return;
    }
    m_canvas->select_all();
    // A status message appears only when the canvas actually selected something.
    const int count = int(m_canvas->selected_elements().size());
    if (count > 0)
        _status(QStringLiteral("已全选 %1 个图层").arg(count), 2000);
}

void SermonEditorWindow::select_all_slides()
{
    m_slide_list->select_all_slides();
    const int count = int(m_slide_list->selected_indexes().size());
    if (count > 0)
        _status(QStringLiteral("已全选 %1 页幻灯片").arg(count), 2000);
}

QList<int> SermonEditorWindow::_chosen_slide_rows() const
{
    // Keeps only selected rows that exist in the document. If none remain, it falls back to the
    // current slide, clamped. The result is empty only when there are no slides; for example, a
    // selection of [1, 9] with 5 slides gives [1].
    QList<int> rows;
    for (int row : m_slide_list->selected_indexes()) {
        if (row >= 0 && row < doc.slides.size())
            rows.append(row);
    }
    if (rows.isEmpty() && !doc.slides.isEmpty())
        rows.append(std::clamp(m_slide_index, 0, int(doc.slides.size()) - 1));
    return rows;
}

} // namespace veridane

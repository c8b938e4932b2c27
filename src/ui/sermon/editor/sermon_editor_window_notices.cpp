// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the window does on the canvas's and the side panels' notices, the editing lock, Esc, the
// text-field focus test, wheel paging, and the keys the canvas keeps for itself.
#include "ui/sermon/editor/sermon_editor_window.h"

#include "ui/sermon/editor/anim_panel.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/editor/slide_list_view.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/editor/text_element_item.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>
#include <QWheelEvent>

namespace veridane {

namespace {

// Tab indexes in m_side_tabs: the page shown when nothing is selected, and the property page.
constexpr int BACKGROUND_TAB = 0;
constexpr int PROPERTY_TAB = 1;

} // namespace

bool SermonEditorWindow::_edit_allowed(const QString &hint)
{
    // Editing is allowed unless a presentation is running with the edit canvas closed. A refusal
    // shows the given hint, or LOCK_HINT when none is given, for 4 seconds.
    if (!m_presenting || m_edit_canvas_open)
        return true;
    _status(hint.isEmpty() ? LOCK_HINT : hint, 4000);
    return false;
}

bool SermonEditorWindow::_focus_is_text_field() const
{
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)
        || qobject_cast<QAbstractSpinBox *>(focus))
        return true;
    // A text box being edited on the canvas also counts, even though the focused widget is then
    // the canvas.
    return m_canvas->is_editing_text();
}

// --- canvas ------------------------------------------------------------------------------------

void SermonEditorWindow::_on_canvas_selection_changed()
{
    const QList<Element *> selected = m_canvas->selected_elements();
    m_property_panel->set_selection(selected);
    // The animation panel gets an element only when exactly one is selected.
    m_anim_panel->set_selected_element(selected.size() == 1 ? selected.first() : nullptr);
    // Selecting switches to the property tab. Clearing the selection goes back to the background
    // tab only when the property tab is showing, so other tabs stay put.
    if (!selected.isEmpty())
        m_side_tabs->setCurrentIndex(PROPERTY_TAB);
    else if (m_side_tabs->currentIndex() == PROPERTY_TAB)
        m_side_tabs->setCurrentIndex(BACKGROUND_TAB);
}

void SermonEditorWindow::_on_slide_modified()
{
    // Changes that come from the controller, or that arrive while settling, are not treated as
    // user edits.
    if (m_syncing_from_controller || m_settling)
        return;
    _set_modified(true);
    _schedule_current_thumbnail();
    // A panel about to write (its snapshot commits the canvas) must not be changed under it, and
    // a command that changed the slide through the canvas finishes the rest itself, once.
    if (m_panel_writing || m_command_depth > 0)
        return;
    // Steps of removed elements are pruned before the panels are refreshed, so the animation panel
    // never lists a step whose element is gone.
    _prune_orphan_steps();
    const QList<Element *> selected = m_canvas->selected_elements();
    m_property_panel->set_selection(selected);
    m_anim_panel->set_selected_element(selected.size() == 1 ? selected.first() : nullptr);
    _push_live_update();
}

void SermonEditorWindow::_prune_orphan_steps()
{
    Slide *slide = current_slide();
    if (!slide)
        return;
    QSet<QString> ids;
    for (const Element &element : std::as_const(slide->elements))
        ids.insert(element.id);
    QList<AnimStep> kept;
    // Keeps the steps whose element still exists, in sorted order, and renumbers them from 0. For
    // example, steps A(0), B(1), C(2) with B deleted become A(0), C(1).
    for (const AnimStep &step : slide->sorted_animations()) {
        if (ids.contains(step.element_id))
            kept.append(step);
    }
    // When no step was dropped, the list and its order values are left as they are.
    if (kept.size() == slide->animations.size())
        return;
    for (int order = 0; order < kept.size(); ++order)
        kept[order].order = order;
    slide->animations = kept;
    m_anim_panel->refresh();
}

void SermonEditorWindow::_on_canvas_status(const QString &text)
{
    _status(text, 4000);
    // The insert buttons are unchecked only when the canvas is no longer drawing.
    if (!m_canvas->is_drawing())
        _uncheck_insert_buttons();
}

void SermonEditorWindow::_on_edit_started()
{
    if (m_syncing_from_controller || m_restoring)
        return;
    // Starting an edit records the undo point and holds live output until _on_edit_finished
    // confirms it.
    _record_snapshot();
    m_live_held = true;
}

void SermonEditorWindow::_on_edit_finished()
{
    if (m_syncing_from_controller || m_restoring)
        return;
    _confirm_live_output();
}

void SermonEditorWindow::_on_history_checkpoint()
{
    _record_snapshot();
}

// --- slide list --------------------------------------------------------------------------------

void SermonEditorWindow::_on_slide_selected(int row)
{
    // The row already shown and rows outside the document are ignored.
    if (row == m_slide_index || row < 0 || row >= doc.slides.size())
        return;
    // Focus is read before show_slide and handed back to the list view afterwards if it was there,
    // so paging through the list with the keyboard keeps working.
    const bool had_focus = _slide_list_has_focus();
    show_slide(row);
    if (had_focus)
        m_slide_list->list_view()->setFocus(Qt::OtherFocusReason);
}

// --- property panel ----------------------------------------------------------------------------

void SermonEditorWindow::_on_property_before_change()
{
    // The first edit of a burst keeps the state from before it; the rest of the burst shares it.
    if (m_restoring || m_burst_timer.isActive())
        return;
    // While m_burst_timer runs, further property changes add no snapshot, so one undo reverts the
    // whole burst.
    _record_snapshot_for_panel();
    m_burst_timer.start();
}

void SermonEditorWindow::_record_snapshot_for_panel()
{
    // m_panel_writing stays set only while the snapshot is recorded. This keeps the
    // _on_slide_modified caused by the geometry commit from resetting the writing panel's
    // selection.
    const QScopedValueRollback writing(m_panel_writing, true);
    _record_snapshot();
}

void SermonEditorWindow::_on_element_changed(const QList<Element *> &changed)
{
    const QScopedValueRollback command(m_command_depth, m_command_depth + 1);
    if (!_edit_allowed())
        return;
    QList<Element *> elements;
    // Null entries are dropped, and an all-null list does nothing.
    for (Element *element : changed) {
        if (element)
            elements.append(element);
    }
    if (elements.isEmpty())
        return;
    m_canvas->update_elements_from_model(elements);
    // Only the first text element in the list updates the remembered text style.
    for (const Element *element : std::as_const(elements)) {
        if (element->type == u"text") {
            _remember_text_style(element->style);
            break;
        }
    }
    _set_modified(true);
    _schedule_current_thumbnail();
    _push_live_update();
}

void SermonEditorWindow::_on_layer_reorder(const QString &action)
{
    const QScopedValueRollback command(m_command_depth, m_command_depth + 1);
    if (!_edit_allowed())
        return;
    // The selection is checked before the snapshot, so a refused reorder leaves no undo step;
    // align and distribute do the same.
    if (m_canvas->selected_elements().isEmpty()) {
        _status(QStringLiteral("请先在画布上选中元素"), 4000);
        return;
    }
    _record_snapshot();
    m_canvas->reorder_selected(action);
    _set_modified(true);
    _schedule_current_thumbnail();
    _push_live_update();
}

void SermonEditorWindow::_on_align_requested(const QString &mode)
{
    const QScopedValueRollback command(m_command_depth, m_command_depth + 1);
    if (!_edit_allowed())
        return;
    if (m_canvas->selected_elements().isEmpty()) {
        _status(QStringLiteral("请先在画布上点选要对齐的元素"), 4000);
        return;
    }
    _record_snapshot();
    // Whether alignment is relative to the selection or to something else comes from the property
    // panel's current mode.
    m_canvas->align_selected(mode, m_property_panel->align_relative_mode());
    _set_modified(true);
    _schedule_current_thumbnail();
    _push_live_update();
}

void SermonEditorWindow::_on_distribute_requested(const QString &axis)
{
    const QScopedValueRollback command(m_command_depth, m_command_depth + 1);
    if (!_edit_allowed())
        return;
    // Distributing needs at least three elements, so there is a gap between the outer two to
    // share.
    if (m_canvas->selected_elements().size() < 3) {
        _status(QStringLiteral("请先在画布上选中至少 3 个元素"), 4000);
        return;
    }
    _record_snapshot();
    m_canvas->distribute_selected(axis);
    _set_modified(true);
    _schedule_current_thumbnail();
    _push_live_update();
}

// --- animation and transition panels -------------------------------------------------------------

void SermonEditorWindow::_on_anim_before_change()
{
    // Unlike property changes, every animation change records its own snapshot, with no burst
    // grouping.
    _record_snapshot_for_panel();
}

void SermonEditorWindow::_on_anim_changed()
{
    // Animation changes also refresh the audience preview, and this handler applies no edit lock
    // check.
    _set_modified(true);
    _push_live_update();
    _refresh_audience_preview();
}

void SermonEditorWindow::_on_transition_changed()
{
    if (!_edit_allowed())
        return;
    // Marking the change hands it to the session: the next page turn plays the new transition.
    _set_modified(true);
}

// --- Esc and the wheel ---------------------------------------------------------------------------

bool SermonEditorWindow::consume_escape()
{
    // Handles Esc in priority order: format painter, drawing, text editing, text-field focus, then
    // leaving the edit canvas during a presentation. Returning false tells the caller Esc was not
    // used.
    if (!isVisible())
        return false;
    if (m_canvas->is_format_painting()) {
        end_format_painter();
        return true;
    }
    if (m_canvas->is_drawing()) {
        m_canvas->cancel_draw();
        _uncheck_insert_buttons();
        _status(QStringLiteral("已取消画框"), 2000);
        return true;
    }
    if (m_canvas->is_editing_text()) {
        m_canvas->end_text_editing();
        _confirm_live_output();
        return true;
    }
    if (_focus_is_text_field()) {
        // Esc in a text field moves focus to the canvas instead of closing anything.
        m_canvas->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (m_presenting && m_edit_canvas_open) {
        _enter_present_preview();
        _status(QStringLiteral("已回到放映预览"), 2000);
        return true;
    }
    return false;
}

void SermonEditorWindow::_wheel_page(int step)
{
    // A zero step, or any text, drawing or painting mode, turns no page.
    if (_focus_is_text_field() || m_canvas->is_drawing() || m_canvas->is_format_painting() || step == 0)
        return;
    if (m_presenting) {
        // A negative step (wheel turned toward the user) moves forward, both during a presentation
        // and in the editor.
        if (step < 0)
            _present_next();
        else
            _present_prev();
        return;
    }
    // For example, with slide 2 shown, a step of -120 targets slide 3. Past either end, nothing
    // happens.
    const int target = m_slide_index + (step < 0 ? 1 : -1);
    if (target < 0 || target >= doc.slides.size())
        return;
    show_slide(target);
    // The row is set silently, so _on_slide_selected does not show the slide a second time.
    m_slide_list->set_current_row_silently(target);
}

bool SermonEditorWindow::_page_by_wheel(int step, qint64 now_ms)
{
    if (step == 0)
        return false;
    // Within WHEEL_GUARD_MS of the last accepted step, the event is dropped without updating the
    // timestamp, so the guard counts from the last page turn. The very first step has no earlier
    // time and always passes.
    if (m_last_wheel_ms && now_ms - *m_last_wheel_ms < WHEEL_GUARD_MS)
        return false;
    m_last_wheel_ms = now_ms;
    _wheel_page(step);
    return true;
}

void SermonEditorWindow::wheelEvent(QWheelEvent *event)
{
    // In text, drawing or painting modes the wheel goes to the base handler instead of paging.
    if (_focus_is_text_field() || m_canvas->is_drawing() || m_canvas->is_format_painting()) {
        QWidget::wheelEvent(event);
        return;
    }
    // angleDelta is preferred, and pixelDelta is used when the vertical angle is zero. The event
    // is accepted even when the guard drops it, so it does not reach parent widgets.
    const int step = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->pixelDelta().y();
    _page_by_wheel(step, m_clock.elapsed());
    event->accept();
}

bool SermonEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_format_paint && event->type() == QEvent::MouseButtonDblClick) {
        // The button's own handling would take the second click as a click that ends the painter.
        start_format_painter(true);
        // Consuming the double-click keeps the button's own handler from seeing it.
        return true;
    }
    if (watched == m_canvas && event->type() == QEvent::ShortcutOverride && !m_canvas->is_editing_text()) {
        // Arrow keys nudge and Delete/Backspace remove on the focused canvas; without this the
        // main window's passage keys would take them first.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up
                           || key->key() == Qt::Key_Down;
        const bool removal = key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace;
        // The keypad modifier is removed, so keypad arrow and Delete keys count like the main
        // keys.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Arrows are claimed only outside a presentation, with no modifier or with Shift. Delete
        // and Backspace are claimed with no modifier at any time. Either is claimed only when
        // something is selected; otherwise the window's shortcut runs.
        if ((arrow && (mods == Qt::NoModifier || mods == Qt::ShiftModifier) && !m_presenting)
            || (removal && mods == Qt::NoModifier)) {
            if (!m_canvas->selected_elements().isEmpty()) {
                // Accepting ShortcutOverride makes Qt deliver the key to the canvas as an ordinary
                // key press instead of to a shortcut.
                event->accept();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's keyboard (OperatorKeys holds the key table and the Enter and Escape filter), the
// auto-scroll pause, and stepping the passage by logical verse (verse_steps.h).
#include "ui/main_window/main_window.h"

#include "core/verse_steps.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/operator_keys.h"
#include "ui/navigation/navigation_panel.h"
#include "ui/toolbar/tool_bar_widget.h"

namespace veridane {

bool MainWindow::_text_field_has_focus() const
{
    return m_keys->text_field_has_focus();
}

KeyAction MainWindow::_key_action(OnAirKey key) const
{
    return m_keys->action(key);
}

void MainWindow::_press_on_air_key(OnAirKey key)
{
    m_keys->press(key);
}

void MainWindow::_toggle_scroll_pause()
{
    const int speed = toolbar->current_speed();
    if (speed > 0) {
        m_last_speed = speed;
        toolbar->_set_speed(0);
    } else {
        toolbar->_set_speed(m_last_speed);
    }
}

void MainWindow::_step_verse(VerseStep step)
{
    // The four steps act on one span with rows shown; a split selection only gets an explanation.
    if (!current_selection || verses.isEmpty())
        return;
    if (!current_selection->is_simple()) {
        set_status_text(QStringLiteral("跨章或跳节选择请用搜索调整范围"));
        return;
    }
    if (const std::optional<ScriptureSelection> stepped = step_passage(db, *current_selection, step))
        _replace_selection_keeping_text(*stepped);
}

void MainWindow::_step_next_verse()
{
    _step_verse(VerseStep::GrowEnd);
}

void MainWindow::_step_prev_verse()
{
    _step_verse(VerseStep::ShrinkEnd);
}

void MainWindow::_step_extend_start()
{
    _step_verse(VerseStep::GrowStart);
}

void MainWindow::_step_shrink_start()
{
    _step_verse(VerseStep::ShrinkStart);
}

void MainWindow::_replace_selection_keeping_text(const ScriptureSelection &selection)
{
    const double offset = scripture_display->text_display()->scroll_y();
    const std::optional<ScriptureSelection> old = current_selection;
    _load_selection(selection, false, offset);
    if (old && current_selection) {
        QList<ScriptureSelection> &history = nav_panel->history();
        const qsizetype index = history.indexOf(*old);
        if (index >= 0) {
            history[index] = *current_selection;
            nav_panel->_update_history_list(int(index));
            Q_EMIT nav_panel->history_changed(nav_panel->get_history());
        }
    }
    if (current_selection)
        nav_panel->sync_from_selection(*current_selection);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's keyboard: the key table and its text-field guard, the application-wide Enter
// and Escape filter, auto-scroll keys, and stepping the passage by logical verse.
#include "ui/main_window/main_window.h"

#include "ui/display/extension_window.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/navigation/navigation_panel.h"
#include "ui/quick_search/search_widget.h"
#include "ui/sermon/editor/sermon_editor_window.h"
#include "ui/sermon/session/on_air_keys.h"
#include "ui/sermon/session/sermon_session.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>

namespace veridane {

namespace {

// Fields the operator types into: Escape leaves them before it may close anything.
bool is_text_entry(const QWidget *widget)
{
    return qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QLineEdit *>(widget)
           || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

// The keys that work what the audience sees, one shortcut each: whatever the state, no other
// shortcut of the window holds one of them, so no two can cancel each other out.
const std::pair<QKeyCombination, OnAirKey> ON_AIR_SHORTCUTS[] = {
    {QKeyCombination(Qt::Key_Space), OnAirKey::Space},
    {QKeyCombination(Qt::Key_Left), OnAirKey::Left},
    {QKeyCombination(Qt::Key_Right), OnAirKey::Right},
    {QKeyCombination(Qt::Key_Up), OnAirKey::Up},
    {QKeyCombination(Qt::Key_Down), OnAirKey::Down},
    {QKeyCombination(Qt::Key_PageUp), OnAirKey::PageUp},
    {QKeyCombination(Qt::Key_PageDown), OnAirKey::PageDown},
    {QKeyCombination(Qt::CTRL, Qt::Key_Left), OnAirKey::CtrlLeft},
    {QKeyCombination(Qt::CTRL, Qt::Key_Right), OnAirKey::CtrlRight},
    {QKeyCombination(Qt::Key_B), OnAirKey::Black},
    {QKeyCombination(Qt::SHIFT, Qt::Key_B), OnAirKey::Black},
};

} // namespace

bool MainWindow::_sermon_editor_text_focus() const
{
    return _editor_visible() && m_sermon_editor->_focus_is_text_field();
}

bool MainWindow::_text_field_has_focus() const
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (is_text_entry(focus) || qobject_cast<QAbstractItemView *>(focus)))
        return true;
    return _sermon_editor_text_focus();
}

void MainWindow::_build_shortcuts()
{
    const auto add = [this](const QKeySequence &key, std::function<void()> action) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    add(QKeySequence(Qt::Key_F12), [this] { _toggle_extension(); });
    add(QKeySequence(Qt::Key_F1), [this] { toolbar->_open_help(); });
    for (const auto &[key, on_air] : ON_AIR_SHORTCUTS)
        add(QKeySequence(key), [this, on_air = on_air] { _press_on_air_key(on_air); });
    for (int digit = 1; digit <= 9; ++digit) {
        const QKeySequence key(Qt::Key_0 + digit);
        m_guarded_keys.append(key);
        add(key, [this, digit] {
            if (!_text_field_has_focus())
                toolbar->_set_speed(digit);
        });
    }
}

KeyAction MainWindow::_key_action(OnAirKey key) const
{
    QWidget *focus = QApplication::focusWidget();
    KeyState state;
    if ((focus && is_text_entry(focus)) || _sermon_editor_text_focus())
        state.focus = KeyFocus::TextField;
    else if (qobject_cast<QAbstractItemView *>(focus))
        state.focus = KeyFocus::ItemView;
    state.sermon_on_air = m_session->sermon_on_air();
    state.black = m_session->black();
    return on_air_key_action(key, state);
}

void MainWindow::_press_on_air_key(OnAirKey key)
{
    switch (_key_action(key)) {
    case KeyAction::NextStep:
        m_session->next();
        break;
    case KeyAction::PreviousStep:
        m_session->prev();
        break;
    case KeyAction::NextVerse:
        _step_next_verse();
        break;
    case KeyAction::PreviousVerse:
        _step_prev_verse();
        break;
    case KeyAction::ExtendStart:
        _step_extend_start();
        break;
    case KeyAction::ShrinkStart:
        _step_shrink_start();
        break;
    case KeyAction::ScrollUp:
        scripture_display->scroll_by(-30);
        break;
    case KeyAction::ScrollDown:
        scripture_display->scroll_by(30);
        break;
    case KeyAction::TogglePause:
        _toggle_scroll_pause();
        break;
    case KeyAction::ToggleBlack:
        m_session->toggle_black();
        break;
    case KeyAction::RefusedWhileBlack:
        set_status_text(SermonSession::BLACK_HINT);
        break;
    case KeyAction::ToWidget:
    case KeyAction::Nothing:
        break;
    }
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

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->isWindow() && widget->isModal())
            _reactivate_after_modal(widget);
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ShortcutOverride)
        return _keep_key_in_field(static_cast<QKeyEvent *>(event));
    if (event->type() != QEvent::KeyPress || QApplication::activeModalWidget())
        return QMainWindow::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return _handle_enter_key();
    if (key == Qt::Key_Escape)
        return _handle_escape_key();
    return QMainWindow::eventFilter(watched, event);
}

// When a dialog closes, the system normally activates the window that opened it. Where nothing
// does (an X server without a window manager leaves the keyboard focus on the root window), no
// window of the program is active, so not one shortcut fires until the operator clicks: F5 in
// the sermon editor after cancelling a file dialog did nothing. Hand the activation back here.
void MainWindow::_reactivate_after_modal(QWidget *dialog)
{
    QPointer<QWidget> owner = dialog->parentWidget() ? dialog->parentWidget()->window() : this;
    QTimer::singleShot(0, this, [owner] {
        if (!owner || !owner->isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        const QWidget *active = QApplication::activeWindow();
        if (active && active->isVisible())
            return;
        owner->activateWindow();
    });
}

// A window shortcut takes its key before the focused widget sees it, so a guard inside the
// shortcut's handler would only swallow the key: a spin box would never step on Up and Down.
// Claiming the key here hands it to the widget instead, and the shortcut does not fire.
bool MainWindow::_keep_key_in_field(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    bool keep = false;
    if (const std::optional<OnAirKey> key = on_air_key(event->key(), modifiers))
        keep = _key_action(*key) == KeyAction::ToWidget;
    else
        keep = m_guarded_keys.contains(QKeySequence(QKeyCombination(modifiers, Qt::Key(event->key()))))
               && _text_field_has_focus();
    if (!keep)
        return false;
    event->accept();
    return true;
}

bool MainWindow::_handle_enter_key()
{
    QWidget *popup = QApplication::activePopupWidget();
    if (popup && popup != search_widget)
        return false;
    if ((popup && popup == search_widget) || (search_widget && search_widget->isVisible())) {
        _show_search();
        return true;
    }
    if (_text_field_has_focus())
        return false;
    _show_search();
    return true;
}

bool MainWindow::_handle_escape_key()
{
    QWidget *popup = QApplication::activePopupWidget();
    if (popup && popup != search_widget)
        return false;
    if (search_widget && search_widget->isVisible()) {
        _close_search();
        return true;
    }
    if (extension_window && QApplication::activeWindow() == extension_window)
        return false;
    if (_editor_visible() && m_sermon_editor->consume_escape())
        return true;
    // An operator leaving a field with Escape must never blank the projector mid-service: the
    // key closes the field's panel (or only takes the focus out of the field) and stops there.
    if (_leave_text_field())
        return true;
    if (m_session->active())
        m_session->stop();
    else if (extension_window && extension_window->isVisible())
        _close_extension();
    return true;
}

bool MainWindow::_leave_text_field()
{
    QWidget *focus = QApplication::focusWidget();
    const bool in_field = (focus && is_text_entry(focus)) || _sermon_editor_text_focus();
    if (!in_field)
        return false;
    if (m_scripture_search_panel && focus && m_scripture_search_panel->isAncestorOf(focus)) {
        if (m_close_scripture_search)
            m_close_scripture_search();
        // Hiding the panel passes the focus to the next field in the window; the next Escape
        // must reach the projection, so no field keeps it.
        if (QWidget *next = QApplication::focusWidget(); next && is_text_entry(next))
            next->clearFocus();
        return true;
    }
    if (focus)
        focus->clearFocus();
    return true;
}

std::pair<int, int> MainWindow::_unit_containing(int verse) const
{
    const QString label = db.get_verse_display_info(*current_book, current_chapter, verse).first.trimmed();
    const qsizetype dash = label.indexOf(u'-');
    bool ok_a = false;
    bool ok_b = false;
    if (dash > 0) {
        const int a = label.left(dash).toInt(&ok_a);
        const int b = label.mid(dash + 1).toInt(&ok_b);
        if (ok_a && ok_b)
            return {a, b};
    }
    const int n = label.toInt(&ok_a);
    if (ok_a)
        return {n, n};
    return {verse, verse};
}

// The four steps act on one span with rows shown; a split selection only gets an explanation.
std::optional<VerseSpan> MainWindow::_steppable_span()
{
    if (!current_selection || verses.isEmpty())
        return std::nullopt;
    if (!current_selection->is_simple()) {
        set_status_text(QStringLiteral("跨章或跳节选择请用搜索调整范围"));
        return std::nullopt;
    }
    return current_selection->spans().first();
}

void MainWindow::_step_next_verse()
{
    const std::optional<VerseSpan> steppable = _steppable_span();
    if (!steppable)
        return;
    const VerseSpan span = *steppable;
    const int end = _unit_containing(span.end()).second;
    if (end + 1 > db.get_verse_count(current_selection->book(), span.chapter()))
        return;
    const int next_start = _unit_containing(end + 1).first;
    _replace_selection_keeping_text(
        ScriptureSelection::single_chapter(current_selection->book(), span.chapter(), span.start(), next_start));
}

void MainWindow::_step_prev_verse()
{
    const std::optional<VerseSpan> steppable = _steppable_span();
    if (!steppable)
        return;
    const VerseSpan span = *steppable;
    const auto [s, e] = _unit_containing(span.end());
    Q_UNUSED(e);
    if (s > span.start()) {
        const int new_end = _unit_containing(s - 1).second;
        if (new_end < span.start())
            return;
        _replace_selection_keeping_text(
            ScriptureSelection::single_chapter(current_selection->book(), span.chapter(), span.start(), new_end));
        return;
    }
    if (s - 1 < 1)
        return;
    const auto [ps, pe] = _unit_containing(s - 1);
    _replace_selection_keeping_text(ScriptureSelection::single_chapter(current_selection->book(), span.chapter(), ps, pe));
}

void MainWindow::_step_extend_start()
{
    const std::optional<VerseSpan> steppable = _steppable_span();
    if (!steppable)
        return;
    const VerseSpan span = *steppable;
    const int s = _unit_containing(span.start()).first;
    if (s - 1 < 1)
        return;
    const int new_start = _unit_containing(s - 1).first;
    _replace_selection_keeping_text(
        ScriptureSelection::single_chapter(current_selection->book(), span.chapter(), new_start, span.end()));
}

void MainWindow::_step_shrink_start()
{
    const std::optional<VerseSpan> steppable = _steppable_span();
    if (!steppable)
        return;
    const VerseSpan span = *steppable;
    const int e = _unit_containing(span.start()).second;
    if (e >= span.end())
        return;
    const int new_start = _unit_containing(e + 1).first;
    if (new_start > span.end())
        return;
    _replace_selection_keeping_text(
        ScriptureSelection::single_chapter(current_selection->book(), span.chapter(), new_start, span.end()));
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

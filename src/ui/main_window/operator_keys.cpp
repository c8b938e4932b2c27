// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/operator_keys.h"

#include "ui/display/extension_window.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/main_window.h"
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

OperatorKeys::OperatorKeys(MainWindow &window) : m_window(window)
{
    build_shortcuts();
    qApp->installEventFilter(this);
    m_filtering = true;
}

OperatorKeys::~OperatorKeys()
{
    stop_filtering();
}

void OperatorKeys::stop_filtering()
{
    if (!m_filtering)
        return;
    qApp->removeEventFilter(this);
    m_filtering = false;
}

void OperatorKeys::set_fulltext_panel(QWidget *panel, std::function<void()> close)
{
    m_fulltext_panel = panel;
    m_close_fulltext_panel = std::move(close);
}

bool OperatorKeys::editor_text_focus() const
{
    SermonEditorWindow *editor = m_window.sermon_editor();
    return editor && editor->isVisible() && editor->_focus_is_text_field();
}

bool OperatorKeys::text_field_has_focus() const
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (is_text_entry(focus) || qobject_cast<QAbstractItemView *>(focus)))
        return true;
    return editor_text_focus();
}

void OperatorKeys::build_shortcuts()
{
    MainWindow *window = &m_window;
    const auto add = [this, window](const QKeySequence &key, std::function<void()> action) {
        auto *shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    add(QKeySequence(Qt::Key_F12), [window] { window->_toggle_extension(); });
    add(QKeySequence(Qt::Key_F1), [window] { window->toolbar->_open_help(); });
    for (const auto &[key, on_air] : ON_AIR_SHORTCUTS)
        add(QKeySequence(key), [this, on_air = on_air] { press(on_air); });
    for (int digit = 1; digit <= 9; ++digit) {
        const QKeySequence key(Qt::Key_0 + digit);
        m_guarded_keys.append(key);
        add(key, [this, window, digit] {
            if (!text_field_has_focus())
                window->toolbar->_set_speed(digit);
        });
    }
}

KeyAction OperatorKeys::action(OnAirKey key) const
{
    QWidget *focus = QApplication::focusWidget();
    KeyState state;
    if ((focus && is_text_entry(focus)) || editor_text_focus())
        state.focus = KeyFocus::TextField;
    else if (qobject_cast<QAbstractItemView *>(focus))
        state.focus = KeyFocus::ItemView;
    state.sermon_on_air = m_window.sermon_session().sermon_on_air();
    state.black = m_window.sermon_session().black();
    return on_air_key_action(key, state);
}

void OperatorKeys::press(OnAirKey key)
{
    SermonSession &session = m_window.sermon_session();
    switch (action(key)) {
    case KeyAction::NextStep:
        session.next();
        break;
    case KeyAction::PreviousStep:
        session.prev();
        break;
    case KeyAction::NextVerse:
        m_window._step_next_verse();
        break;
    case KeyAction::PreviousVerse:
        m_window._step_prev_verse();
        break;
    case KeyAction::ExtendStart:
        m_window._step_extend_start();
        break;
    case KeyAction::ShrinkStart:
        m_window._step_shrink_start();
        break;
    case KeyAction::ScrollUp:
        m_window.scripture_display->scroll_by(-30);
        break;
    case KeyAction::ScrollDown:
        m_window.scripture_display->scroll_by(30);
        break;
    case KeyAction::TogglePause:
        m_window._toggle_scroll_pause();
        break;
    case KeyAction::ToggleBlack:
        session.toggle_black();
        break;
    case KeyAction::RefusedWhileBlack:
        m_window.set_status_text(SermonSession::BLACK_HINT);
        break;
    case KeyAction::ToWidget:
    case KeyAction::Nothing:
        break;
    }
}

bool OperatorKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->isWindow() && widget->isModal())
            reactivate_after_modal(widget);
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride)
        return keep_key_in_field(static_cast<QKeyEvent *>(event));
    if (event->type() != QEvent::KeyPress || QApplication::activeModalWidget())
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return handle_enter();
    if (key == Qt::Key_Escape)
        return handle_escape();
    return false;
}

// When a dialog closes, the system normally activates the window that opened it. Where nothing
// does (an X server without a window manager leaves the keyboard focus on the root window), no
// window of the program is active, so not one shortcut fires until the operator clicks: F5 in
// the sermon editor after cancelling a file dialog did nothing. Hand the activation back here.
void OperatorKeys::reactivate_after_modal(QWidget *dialog)
{
    QPointer<QWidget> owner = dialog->parentWidget() ? dialog->parentWidget()->window() : &m_window;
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
bool OperatorKeys::keep_key_in_field(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    bool keep = false;
    if (const std::optional<OnAirKey> key = on_air_key(event->key(), modifiers))
        keep = action(*key) == KeyAction::ToWidget;
    else
        keep = m_guarded_keys.contains(QKeySequence(QKeyCombination(modifiers, Qt::Key(event->key()))))
               && text_field_has_focus();
    if (!keep)
        return false;
    event->accept();
    return true;
}

bool OperatorKeys::handle_enter()
{
    QWidget *search = m_window.search_widget;
    QWidget *popup = QApplication::activePopupWidget();
    if (popup && popup != search)
        return false;
    if ((popup && popup == search) || (search && search->isVisible())) {
        m_window._show_search();
        return true;
    }
    if (text_field_has_focus())
        return false;
    m_window._show_search();
    return true;
}

bool OperatorKeys::handle_escape()
{
    QWidget *search = m_window.search_widget;
    QWidget *popup = QApplication::activePopupWidget();
    if (popup && popup != search)
        return false;
    if (search && search->isVisible()) {
        m_window._close_search();
        return true;
    }
    ExtensionWindow *projection = m_window.extension_window;
    if (projection && QApplication::activeWindow() == projection)
        return false;
    SermonEditorWindow *editor = m_window.sermon_editor();
    if (editor && editor->isVisible() && editor->consume_escape())
        return true;
    // An operator leaving a field with Escape must never blank the projector mid-service: the
    // key closes the field's panel (or only takes the focus out of the field) and stops there.
    if (leave_text_field())
        return true;
    if (m_window.sermon_session().active())
        m_window.sermon_session().stop();
    else if (projection && projection->isVisible())
        m_window._close_extension();
    return true;
}

bool OperatorKeys::leave_text_field()
{
    QWidget *focus = QApplication::focusWidget();
    const bool in_field = (focus && is_text_entry(focus)) || editor_text_focus();
    if (!in_field)
        return false;
    if (m_fulltext_panel && focus && m_fulltext_panel->isAncestorOf(focus)) {
        if (m_close_fulltext_panel)
            m_close_fulltext_panel();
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

} // namespace veridane


// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The operator's keyboard on the main window: its shortcuts (one per key that works the
// projection, decided by the rule of on_air_keys.h), the guard that leaves keys to a focused text
// field, and the application-wide filter for Enter and Escape. The keys end in the window's own
// operations.

#include <QList>
#include <QObject>
#include <QKeySequence>
#include <QPointer>

#include <functional>

class QKeyEvent;

namespace veridane {

class MainWindow;
enum class KeyAction;
enum class OnAirKey;

class OperatorKeys : public QObject
{
public:
    // Makes the window's shortcuts and starts filtering the application's keys.
    explicit OperatorKeys(MainWindow &window);
    ~OperatorKeys() override;

    // The window is closing: no key reaches it any more.
    void stop_filtering();

    // A field that takes typing (or a list, which takes the arrows) has the keyboard focus.
    bool text_field_has_focus() const;
    // What a key that works the projection does now, and doing it.
    KeyAction action(OnAirKey key) const;
    void press(OnAirKey key);

    // The full-text search panel, made when it is first opened, and how it is closed: Escape
    // in its field closes it.
    void set_fulltext_panel(QWidget *panel, std::function<void()> close);
    QWidget *fulltext_panel() const { return m_fulltext_panel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build_shortcuts();
    bool editor_text_focus() const;
    bool handle_enter();
    bool handle_escape();
    bool keep_key_in_field(QKeyEvent *event);
    bool leave_text_field();
    void reactivate_after_modal(QWidget *dialog);

    MainWindow &m_window;
    bool m_filtering = false;
    QList<QKeySequence> m_guarded_keys; // digit keys a focused field keeps from the window's shortcuts
    QPointer<QWidget> m_fulltext_panel;
    std::function<void()> m_close_fulltext_panel;
};

} // namespace veridane

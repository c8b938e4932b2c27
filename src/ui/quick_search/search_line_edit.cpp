// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/quick_search/search_line_edit.h"

#include <QKeyEvent>

#include <algorithm>

namespace veridane {

SearchLineEdit::SearchLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

bool SearchLineEdit::is_special_key(int key)
{
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

bool SearchLineEdit::event(QEvent *event)
{
    // Claim the steering keys before any application shortcut can take them from the box.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key_event = static_cast<QKeyEvent *>(event);
        if (is_special_key(key_event->key())) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void SearchLineEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (is_special_key(key)) {
        event->accept();
        Q_EMIT special_key(key);
        return;
    }
    const QString text = event->text();
    // Shortcuts such as Ctrl+V carry a letter in their text on some platforms; they type nothing.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (book_prefix_validator && !shortcut && !text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); })
        && !book_prefix_validator(text)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace veridane

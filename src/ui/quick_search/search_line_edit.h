// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The quick search's input line: hands the keys that steer the search to the widget instead of
// editing text with them, and lets the widget veto letters.

#include <QLineEdit>

#include <functional>

namespace veridane {

class SearchLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit SearchLineEdit(QWidget *parent = nullptr);

    // Asked with the key's text before a key carrying letters (Chinese characters included) is
    // typed; false swallows the key. Unset lets every letter through.
    std::function<bool(const QString &key_text)> book_prefix_validator;

    // Escape, Up, Down, Space, Backspace and Delete: handed over, never edited with.
    static bool is_special_key(int key);

Q_SIGNALS:
    void special_key(int key);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace veridane

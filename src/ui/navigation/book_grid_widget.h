// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A scrolling grid of checkable book buttons; a click checks one book and reports its full name.

#include "core/bible_database.h"

#include <QList>
#include <QScrollArea>
#include <QString>

class QPushButton;

namespace veridane {

class BookGridWidget : public QScrollArea
{
    Q_OBJECT
public:
    explicit BookGridWidget(int columns, QWidget *parent = nullptr);

    int columns() const { return m_columns; }
    // Lays out one button per (full name, short name) pair, row by row; short picks the label.
    void set_books(const QList<BookPair> &books, bool short_labels = false);
    // Checks that book's button and unchecks the others, without a signal.
    void select_book(const QString &book);

    QList<QPushButton *> buttons() const { return m_buttons; }
    // The button of a book by full name, or nullptr.
    QPushButton *button_for(const QString &book) const;

Q_SIGNALS:
    void book_clicked(const QString &book);

private:
    void _on_button_clicked(QPushButton *button);

    int m_columns;
    QList<QPushButton *> m_buttons;
};

} // namespace veridane

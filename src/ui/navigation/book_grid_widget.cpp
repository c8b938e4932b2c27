// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/navigation/book_grid_widget.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace veridane {

namespace {

const char *const BOOK_NAME_PROPERTY = "bookName";

} // namespace

BookGridWidget::BookGridWidget(int columns, QWidget *parent)
    : QScrollArea(parent), m_columns(std::max(1, columns))
{
    setObjectName(QStringLiteral("bookGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    set_books({});
}

void BookGridWidget::set_books(const QList<BookPair> &books, bool short_labels)
{
    // A fresh inner widget drops the old buttons together with the old rows' stretch factors,
    // which a QGridLayout would otherwise keep. The old one goes later in case a button of it
    // is still delivering its click.
    if (QWidget *old = takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_buttons.clear();

    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("bookGridInner"));
    auto *grid = new QGridLayout(inner);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);

    for (int i = 0; i < books.size(); ++i) {
        const auto &[full_name, short_name] = books[i];
        auto *button = new QPushButton(short_labels ? short_name : full_name, inner);
        button->setObjectName(QStringLiteral("bookBtn"));
        button->setCheckable(true);
        button->setToolTip(full_name);
        button->setProperty(BOOK_NAME_PROPERTY, full_name);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(40);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, button] { _on_button_clicked(button); });
        grid->addWidget(button, i / m_columns, i % m_columns);
        m_buttons.append(button);
    }
    for (int column = 0; column < m_columns; ++column)
        grid->setColumnStretch(column, 1);
    const int rows = int((books.size() + m_columns - 1) / m_columns);
    grid->setRowStretch(rows, 1);

    setWidget(inner);
}

void BookGridWidget::select_book(const QString &book)
{
    for (QPushButton *button : std::as_const(m_buttons)) {
        const QSignalBlocker blocker(button);
        button->setChecked(button->property(BOOK_NAME_PROPERTY).toString() == book);
    }
}

QPushButton *BookGridWidget::button_for(const QString &book) const
{
    const auto found = std::find_if(m_buttons.cbegin(), m_buttons.cend(), [&book](const QPushButton *button) {
        return button->property(BOOK_NAME_PROPERTY).toString() == book;
    });
    return found == m_buttons.cend() ? nullptr : *found;
}

void BookGridWidget::_on_button_clicked(QPushButton *button)
{
    const QString book = button->property(BOOK_NAME_PROPERTY).toString();
    // A click on the checked button toggles it off; select_book puts it back.
    select_book(book);
    Q_EMIT book_clicked(book);
}

} // namespace veridane

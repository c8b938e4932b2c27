// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The scrolling column of history rows, newest first. It shows texts and reports row positions;
// the navigation panel owns the entries behind them.

#include <QList>
#include <QScrollArea>
#include <QStringList>

class QVBoxLayout;

namespace veridane {

class HistoryItemWidget;

class HistoryListWidget : public QScrollArea
{
    Q_OBJECT
public:
    explicit HistoryListWidget(QWidget *parent = nullptr);

    // Rebuilds every row; keeps the scroll position where the new content allows it.
    void set_entries(const QStringList &texts, int selected_index = -1);
    // Selects the row at index, or none when index lies outside the list.
    void set_selected_index(int index);
    int selected_index() const { return m_selected_index; }
    void clear();

    int count() const { return int(m_rows.size()); }
    // The row at a position, or nullptr outside the list.
    HistoryItemWidget *item(int index) const;

Q_SIGNALS:
    void item_clicked(int index);
    void item_copy_requested(int index);
    void item_deleted(int index);

private:
    QWidget *m_inner = nullptr;
    QVBoxLayout *m_column = nullptr;
    QList<HistoryItemWidget *> m_rows;
    int m_selected_index = -1;
};

} // namespace veridane

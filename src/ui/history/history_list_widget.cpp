// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/history_list_widget.h"

#include "ui/history/history_item_widget.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace veridane {

HistoryListWidget::HistoryListWidget(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("historyList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);

    m_inner = new QWidget(this);
    m_inner->setObjectName(QStringLiteral("historyListInner"));
    m_column = new QVBoxLayout(m_inner);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_column->addStretch(1); // keeps the rows at the top
    setWidget(m_inner);
}

HistoryItemWidget *HistoryListWidget::item(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows[index] : nullptr;
}

void HistoryListWidget::set_entries(const QStringList &texts, int selected_index)
{
    const int scroll = verticalScrollBar()->value();

    // Rows already on screen take the new texts in place: building and polishing a styled row
    // costs far more than relabelling it, and the list is rebuilt for every shown passage.
    const qsizetype kept = std::min(m_rows.size(), texts.size());
    for (qsizetype i = 0; i < kept; ++i) {
        m_rows[i]->set_index(int(i));
        m_rows[i]->set_text(texts[i]);
    }
    // Surplus rows go later because this often runs inside a row's own button signal (delete).
    for (qsizetype i = kept; i < m_rows.size(); ++i) {
        HistoryItemWidget *row = m_rows[i];
        row->disconnect(this);
        m_column->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.resize(kept);

    for (qsizetype i = kept; i < texts.size(); ++i) {
        auto *row = new HistoryItemWidget(int(i), texts[i], m_inner);
        connect(row, &HistoryItemWidget::clicked, this, &HistoryListWidget::item_clicked);
        connect(row, &HistoryItemWidget::copy_requested, this, &HistoryListWidget::item_copy_requested);
        connect(row, &HistoryItemWidget::deleted, this, &HistoryListWidget::item_deleted);
        m_column->insertWidget(m_column->count() - 1, row);
        // Shown now rather than by the layout's queued show, so the scroll range below counts it.
        row->show();
        m_rows.append(row);
    }

    set_selected_index(selected_index);

    // The scroll range follows the new rows only after the next layout pass; setting the
    // resizable flag again recomputes it now, so the old position is restored against the new
    // range instead of the stale one.
    m_column->activate();
    setWidgetResizable(true);
    verticalScrollBar()->setValue(scroll);
}

void HistoryListWidget::set_selected_index(int index)
{
    m_selected_index = index >= 0 && index < m_rows.size() ? index : -1;
    for (HistoryItemWidget *row : std::as_const(m_rows))
        row->set_selected(row->index() == m_selected_index);
}

void HistoryListWidget::clear()
{
    set_entries({});
}

} // namespace veridane

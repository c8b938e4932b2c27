// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/sermon_combo_list_view.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace veridane {

SermonComboListView::SermonComboListView(QWidget *parent) : QListView(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAutoScroll(false);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideRight);
    setSpacing(0);
}

void SermonComboListView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0)
        return;
    const QPoint delta = event->angleDelta();
    const int step = delta.y() != 0 ? delta.y() : delta.x();
    if (step == 0)
        return;
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const int row = qBound(0, step > 0 ? current - 1 : current + 1, rows - 1);
    if (row == current)
        return;
    const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
    setCurrentIndex(index);
    scrollTo(index);
}

void SermonComboListView::scrollContentsBy(int dx, int dy)
{
    // Qt asks a popup that already shows every row to scroll its current row into "view";
    // without scroll range that only shifts the rows off their frame.
    if (verticalScrollBar()->maximum() <= 0)
        dy = 0;
    if (dx == 0 && dy == 0)
        return;
    QListView::scrollContentsBy(dx, dy);
}

} // namespace veridane

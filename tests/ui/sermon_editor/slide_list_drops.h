// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Dragging rows of the slide list as the list receives a drop, without a real drag.

#include "ui/sermon/editor/slide_list_view.h"
#include "ui/sermon/editor/slide_list_widget.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>

#include <memory>

namespace veridane::test {

// The end of a drag of the data onto the viewport point, as the list receives it: entering,
// moving to the point and dropping there. (Qt delivers a drop only to a widget that took the
// drag when it entered.)
inline void drag_and_drop(SlideListView *view, const QMimeData *data, QPoint point)
{
    QDragEnterEvent enter(QPoint(point.x(), 2), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(QPointF(point), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
}

// Drags the rows of the list (the data the list itself puts on a drag) to the point.
inline void drop_rows(SlideListWidget &list, const QList<int> &rows, QPoint point)
{
    SlideListView *view = list.list_view();
    QModelIndexList indexes;
    for (int row : rows)
        indexes.append(view->model()->index(row, 0));
    std::unique_ptr<QMimeData> data(view->model()->mimeData(indexes));
    drag_and_drop(view, data.get(), point);
}

} // namespace veridane::test

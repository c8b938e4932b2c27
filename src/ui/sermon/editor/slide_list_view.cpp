// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/slide_list_view.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veridane {

SlideListView::SlideListView(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setUniformItemSizes(true);
    setIconSize(QSize(176, 99));
    setGridSize(QSize(192, 136));
    setSpacing(6);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFocusPolicy(Qt::StrongFocus);
    // Icon mode lets items float to any position; rows must keep their order instead, so the
    // items stay in their cells and a drop moves whole rows.
    setMovement(QListView::Static);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    viewport()->setAcceptDrops(true);
}

QStringList SlideListView::row_ids() const
{
    QStringList ids;
    ids.reserve(count());
    for (int row = 0; row < count(); ++row)
        ids.append(item(row)->data(SLIDE_ID_ROLE).toString());
    return ids;
}

int SlideListView::drop_row_at(const QPoint &point) const
{
    for (int row = 0; row < count(); ++row) {
        if (point.y() < visualItemRect(item(row)).center().y())
            return row;
    }
    return count();
}

QByteArray SlideListView::_token() const
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':'
           + QByteArray::number(reinterpret_cast<quintptr>(this), 16);
}

QStringList SlideListView::mimeTypes() const
{
    return QListWidget::mimeTypes() << MIME_TYPE;
}

QMimeData *SlideListView::mimeData(const QList<QListWidgetItem *> &items) const
{
    QMimeData *data = QListWidget::mimeData(items);
    if (!data)
        data = new QMimeData;
    QList<QListWidgetItem *> ordered = items;
    std::sort(ordered.begin(), ordered.end(),
              [this](QListWidgetItem *a, QListWidgetItem *b) { return row(a) < row(b); });
    QStringList lines{QString::fromLatin1(_token())};
    for (const QListWidgetItem *entry : std::as_const(ordered))
        lines.append(entry->data(SLIDE_ID_ROLE).toString());
    data->setData(MIME_TYPE, lines.join(u'\n').toUtf8());
    return data;
}

void SlideListView::startDrag(Qt::DropActions supported_actions)
{
    if (!(supported_actions & Qt::MoveAction) || selectedItems().isEmpty())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(selectedItems()));
    if (const QListWidgetItem *current = currentItem(); current && current->isSelected()) {
        const QPixmap picture = current->icon().pixmap(iconSize() * 3 / 4);
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    }
    // The drop has already moved the rows; nothing is removed afterwards, whatever the result.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

QStringList SlideListView::_own_drag_ids(const QMimeData *data) const
{
    if (!data || !data->hasFormat(MIME_TYPE))
        return {};
    QStringList lines = QString::fromUtf8(data->data(MIME_TYPE)).split(u'\n');
    if (lines.isEmpty() || lines.takeFirst().toLatin1() != _token())
        return {};
    return lines;
}

void SlideListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (_own_drag_ids(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // The standard handling draws the drop indicator; the token, not the drag's source, decides
    // that the rows are ours, so the drop is taken either way.
    QListWidget::dragEnterEvent(event);
    if (!event->isAccepted()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        setState(QAbstractItemView::DraggingState);
    }
}

void SlideListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (_own_drag_ids(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    QListWidget::dragMoveEvent(event);
    if (!event->isAccepted()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void SlideListView::dropEvent(QDropEvent *event)
{
    const QStringList ids = _own_drag_ids(event->mimeData());
    const bool moved = !ids.isEmpty() && _move_rows(ids, drop_row_at(event->position().toPoint()));
    if (moved) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
}

bool SlideListView::_move_rows(const QStringList &ids, int target)
{
    QList<int> rows;
    int insert_at = target;
    for (int row = 0; row < count(); ++row) {
        if (ids.contains(item(row)->data(SLIDE_ID_ROLE).toString())) {
            rows.append(row);
            if (row < target)
                --insert_at;
        }
    }
    if (rows.isEmpty())
        return false;

    // The list's own signals stay quiet: a move is announced once, as a new order, by the
    // column around the list; a passing current row must not look like a chosen slide.
    const QSignalBlocker blocker(this);
    QListWidgetItem *current = currentItem();
    QList<QListWidgetItem *> moving;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        moving.prepend(takeItem(*it));
    for (qsizetype i = 0; i < moving.size(); ++i)
        insertItem(insert_at + int(i), moving.at(i));
    clearSelection();
    if (current)
        setCurrentItem(current, QItemSelectionModel::NoUpdate);
    for (QListWidgetItem *entry : std::as_const(moving))
        entry->setSelected(true);
    return true;
}

} // namespace veridane

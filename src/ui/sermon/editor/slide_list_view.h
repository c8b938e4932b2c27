// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The list inside the slide column: one column of thumbnails that the operator reorders by
// dragging. Rows are moved as rows (never as loose icon positions): a drop carries the dragged
// slide ids and a token of this list, and only a drop with this list's token moves anything, so
// a drag from another program or another list cannot reorder the deck.

#include <QListWidget>
#include <QStringList>

namespace veridane {

class SlideListView : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int SLIDE_ID_ROLE = Qt::UserRole;
    static inline const QString MIME_TYPE = QStringLiteral("application/x-veridane-slide-rows");

    explicit SlideListView(QWidget *parent = nullptr);

    // The row a drop at this viewport point inserts before (the row count for the end): the
    // first row whose middle lies below the point.
    int drop_row_at(const QPoint &point) const;

    // The slide ids of the rows, in row order.
    QStringList row_ids() const;

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
    void startDrag(Qt::DropActions supported_actions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QByteArray _token() const;
    // The dragged slide ids when the data is a drag of this very list's rows; empty otherwise.
    QStringList _own_drag_ids(const QMimeData *data) const;
    bool _move_rows(const QStringList &ids, int target);
};

} // namespace veridane

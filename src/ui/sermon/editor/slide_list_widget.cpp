// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/slide_list_widget.h"

#include "core/sermon/sermon_records.h"
#include "ui/sermon/editor/panel_widgets.h"
#include "ui/sermon/editor/slide_list_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// The same picture when selected: the selection shows in the row's frame, and a thumbnail tinted
// with the selection colour would no longer show the slide's own colours.
QIcon thumbnail_icon(const QPixmap &picture)
{
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(picture, QIcon::Selected);
    return icon;
}

} // namespace

SlideListWidget::SlideListWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"sermonSlideList"_s);
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedWidth(PANEL_WIDTH);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 12, 10, 12);
    column->setSpacing(8);

    auto *title = new QLabel(u"幻灯片"_s, this);
    title->setObjectName(u"sermonPanelTitle"_s);
    column->addWidget(title);

    m_list = new SlideListView(this);
    m_list->setObjectName(u"sermonSlideListView"_s);
    column->addWidget(m_list, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_add = make_panel_button(u"＋"_s, u"新增幻灯片"_s, this);
    m_duplicate = make_panel_button(u"复制"_s, u"复制选中页"_s, this);
    m_delete = make_panel_button(u"删除"_s, u"删除选中页"_s, this);
    for (QPushButton *button : {m_add, m_duplicate, m_delete}) {
        button->setFixedHeight(30);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);

    m_meta = new QLabel(this);
    m_meta->setObjectName(u"sermonSlideListMeta"_s);
    column->addWidget(m_meta);

    connect(m_add, &QPushButton::clicked, this, &SlideListWidget::add_requested);
    connect(m_duplicate, &QPushButton::clicked, this, &SlideListWidget::duplicate_requested);
    connect(m_delete, &QPushButton::clicked, this, &SlideListWidget::delete_requested);
    // Row changes go through _current_changed, so a change made while m_block is set (refresh,
    // set_current_row_silently) never reaches slide_selected. Moves inside SlideListView block its
    // signals, so a drag does not emit here either.
    connect(m_list, &QListWidget::currentRowChanged, this, &SlideListWidget::_current_changed);
    // Key presses such as Select All reach the list itself. Drop events are delivered to its
    // viewport, so both objects are filtered.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
}

void SlideListWidget::set_document(SermonDocument *document, int current_row)
{
    m_document = document;
    refresh(current_row);
}

void SlideListWidget::refresh(std::optional<int> current_row)
{
    // Read before the list is cleared, because clear() leaves no current row (-1).
    const int wanted = current_row.value_or(m_list->currentRow());
    // Thumbnails are kept by slide id, not by row, so a slide that moved or survived a rebuild
    // keeps its rendered picture. A slide id not seen before gets the dark placeholder until
    // update_thumbnail gives it one.
    QHash<QString, QIcon> icons;
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        icons.insert(item->data(SlideListView::SLIDE_ID_ROLE).toString(), item->icon());
    }

    // Set for the whole rebuild, including the early return, so neither clear() nor
    // setCurrentRow() announces a selected slide or lets a queued _check_order report an order.
    const QScopedValueRollback block(m_block, true);
    m_list->clear();
    if (!m_document) {
        m_meta->clear();
        m_order.clear();
        return;
    }
    QPixmap placeholder(THUMB_SIZE);
    placeholder.fill(Qt::darkGray);
    const QIcon placeholder_icon = thumbnail_icon(placeholder);
    const qsizetype n = m_document->slides.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString &id = m_document->slides.at(i).id;
        // Labels count from one: the third of ten slides reads "3 / 10".
        auto *item = new QListWidgetItem(u"%1 / %2"_s.arg(i + 1).arg(n));
        item->setData(SlideListView::SLIDE_ID_ROLE, id);
        item->setToolTip(u"第 %1 页，共 %2 页"_s.arg(i + 1).arg(n));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        item->setIcon(icons.value(id, placeholder_icon));
        item->setSizeHint(CELL_SIZE);
        m_list->addItem(item);
    }
    // Clamped into range: a wanted row of -1 becomes 0, and a wanted row of 12 in a deck of 10
    // becomes 9. An empty deck keeps no current row.
    if (n > 0)
        m_list->setCurrentRow(std::clamp(wanted, 0, int(n) - 1));
    m_meta->setText(u"共 %1 页"_s.arg(n));
    // A snapshot of the shown order; _check_order reports only an order that differs from it.
    m_order = m_list->row_ids();
}

void SlideListWidget::update_thumbnail(int row, const QPixmap &picture)
{
    QListWidgetItem *item = m_list->item(row);
    // A row out of range or a null picture is ignored.
    if (!item || picture.isNull())
        return;
    QPixmap cell(THUMB_SIZE);
    cell.fill(Qt::black);
    // Scaled to fit inside 176 × 99 and centred on black. For example, a 1024 × 768 picture
    // becomes 132 × 99 and is drawn 22 pixels from the left edge.
    const QPixmap scaled = picture.scaled(THUMB_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&cell);
    painter.drawPixmap(std::max(0, (THUMB_SIZE.width() - scaled.width()) / 2),
                       std::max(0, (THUMB_SIZE.height() - scaled.height()) / 2), scaled);
    painter.end();
    item->setIcon(thumbnail_icon(cell));
}

QStringList SlideListWidget::slide_ids() const
{
    return m_list->row_ids();
}

QList<int> SlideListWidget::visible_indexes() const
{
    QList<int> rows;
    // The viewport rectangle and visualItemRect are both in viewport coordinates, so they can be
    // compared directly.
    const QRect visible = m_list->viewport()->rect();
    for (int row = 0; row < m_list->count(); ++row) {
        QRect cell = m_list->visualItemRect(m_list->item(row));
        // The whole grid cell counts, not only the painted item inside it.
        cell.setSize(cell.size().expandedTo(m_list->gridSize()));
        if (cell.intersects(visible))
            rows.append(row);
    }
    return rows;
}

int SlideListWidget::current_index() const
{
    return m_list->currentRow();
}

QList<int> SlideListWidget::selected_indexes() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_list->selectionModel()->selectedIndexes())
        rows.append(index.row());
    // The selection model lists indexes by selection range rather than by row, and a row can
    // appear more than once. Sorting and then unique gives ascending rows, each listed once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void SlideListWidget::select_all_slides()
{
    m_list->selectAll();
    // Focus moves to the list so that keys pressed next reach it and this filter.
    m_list->setFocus(Qt::ShortcutFocusReason);
}

void SlideListWidget::set_current_row_silently(int row)
{
    // m_block makes _current_changed drop the resulting signal. A row outside the list leaves the
    // current row as it was.
    const QScopedValueRollback block(m_block, true);
    if (row >= 0 && row < m_list->count())
        m_list->setCurrentRow(row);
}

void SlideListWidget::_current_changed(int row)
{
    // A row of -1, which happens when the list is emptied, is never announced.
    if (!m_block && row >= 0)
        Q_EMIT slide_selected(row);
}

bool SlideListWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Select All is handled here and consumed by returning true, so the list's own key handling
    // never sees it.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll)) {
        m_list->selectAll();
        return true;
    }
    // The filter runs before SlideListView::dropEvent moves the rows, so the order cannot be read
    // yet.
    if ((watched == m_list || watched == m_list->viewport()) && event->type() == QEvent::Drop) {
        // The drop is handled first; the new order is read once it has settled.
        QTimer::singleShot(0, this, &SlideListWidget::_check_order);
    }
    return QWidget::eventFilter(watched, event);
}

void SlideListWidget::_check_order()
{
    if (m_block)
        return;
    const QStringList ids = m_list->row_ids();
    // A rejected drop, or a drop that leaves every row in place, matches m_order and emits
    // nothing. m_order is updated before the emit, so the same order is never reported twice.
    if (ids.isEmpty() || ids == m_order)
        return;
    m_order = ids;
    Q_EMIT slides_reordered(ids);
}

} // namespace veridane

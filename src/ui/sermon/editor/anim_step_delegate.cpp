// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/anim_step_delegate.h"

#include <QApplication>
#include <QPainter>

namespace veridane {

void AnimStepDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QWidget *widget = item.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The text rectangle is measured while the option still holds the text, so the layout matches
    // that of a row with text.
    const QRect text_rect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    const QString text = item.text;
    // With the text cleared, the style draws the background, hover and selection but no text.
    item.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QVariant foreground = index.data(Qt::ForegroundRole);
    const bool selected = item.state & QStyle::State_Selected;
    // A row's own foreground brush wins even when the row is selected. Without one, the palette's
    // text or highlighted-text colour is used.
    const QColor colour = foreground.canConvert<QBrush>() && foreground.value<QBrush>().style() != Qt::NoBrush
                              ? foreground.value<QBrush>().color()
                              : item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    painter->setFont(item.font);
    painter->setPen(colour);
    // The text is elided to the rectangle's width on the right, matching the list's elide mode.
    painter->drawText(text_rect, int(item.displayAlignment),
                      item.fontMetrics.elidedText(text, Qt::ElideRight, text_rect.width()));
    painter->restore();
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Rows of the animation panel's step list. The sermon stylesheet draws the rows (padding, hover,
// selection), but a stylesheet's text colour would cover each row's own colour, and those colours
// are how the operator sees the presentation's progress; so the text is drawn here in the row's
// own colour.

#include <QStyledItemDelegate>

namespace veridane {

class AnimStepDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace veridane

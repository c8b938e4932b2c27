// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Rows of a sermon drop-down's popup: at least SERMON_POPUP_ROW_HEIGHT pixels high, so the list
// is as easy to hit on a touch screen as the buttons beside it.

#include <QStyledItemDelegate>

namespace veridane {

inline constexpr int SERMON_POPUP_ROW_HEIGHT = 44;
inline constexpr int SERMON_POPUP_MAX_ROWS = 8;
// What the popup adds to its rows: the list's padding and border.
inline constexpr int SERMON_POPUP_EXTRA_HEIGHT = 12;

class SermonComboDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace veridane

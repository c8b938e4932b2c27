// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/sermon_combo_delegate.h"

namespace veridane {

QSize SermonComboDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is raised to the 44-pixel minimum. For example, a style hint of 30 becomes
    // 44, while 50 stays 50.
    size.setHeight(qMax(size.height(), SERMON_POPUP_ROW_HEIGHT));
    return size;
}

} // namespace veridane

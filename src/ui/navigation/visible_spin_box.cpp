// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/navigation/visible_spin_box.h"

namespace veridane {

VisibleSpinBox::VisibleSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
    // The object name lets a stylesheet pick out these fields by the name rangeSpin. Height stays
    // between 26 and 28 pixels, while the width stretches to fill the row.
    setObjectName(QStringLiteral("rangeSpin"));
    setAlignment(Qt::AlignCenter);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setMinimumHeight(26);
    setMaximumHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolbar/color_preview_slot.h"

#include "ui/toolbar/color_preview.h"

#include <QVBoxLayout>

namespace veridane {

ColorPreviewSlot::ColorPreviewSlot(ColorPreview *preview, QWidget *parent)
    : QWidget(parent)
    , m_preview(preview)
{
    auto *layout = new QVBoxLayout(this);
    // With no margins or spacing the slot is exactly the size of its bar. The slot's fixed height
    // keeps the form row's space when the bar is hidden.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(preview);
    setFixedHeight(HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace veridane

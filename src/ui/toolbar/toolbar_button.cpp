// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolbar/toolbar_button.h"

namespace veridane {

ToolbarButton::ToolbarButton(const QString &text, Kind kind, QWidget *parent)
    : QPushButton(text, parent)
    , m_kind(kind)
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(HEIGHT);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Stylesheets and tests can tell the kinds apart without knowing the C++ type.
    setProperty("kind", kind == Kind::Speed ? QStringLiteral("speed") : QStringLiteral("action"));
    if (kind == Kind::Speed)
        setFixedWidth(SPEED_WIDTH);
    else
        setMinimumWidth(ACTION_MIN_WIDTH);
}

void ToolbarButton::leaveEvent(QEvent *event)
{
    // A button that kept the focus would be clicked again by Space, the pause key.
    clearFocus();
    update();
    QPushButton::leaveEvent(event);
}

} // namespace veridane

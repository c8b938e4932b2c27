// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The compact number field of the range box: centred text between visible up and down arrows.

#include <QSpinBox>

namespace veridane {

class VisibleSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit VisibleSpinBox(QWidget *parent = nullptr);
};

} // namespace veridane

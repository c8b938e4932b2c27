// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A tab bar that shares its width equally between its tabs, never eliding their text.

#include <QTabBar>

namespace veridane {

class EqualTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit EqualTabBar(QWidget *parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace veridane

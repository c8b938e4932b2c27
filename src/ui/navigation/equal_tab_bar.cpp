// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/navigation/equal_tab_bar.h"

#include <algorithm>

namespace veridane {

namespace {

constexpr int MIN_TAB_WIDTH = 48;
constexpr int MIN_TAB_HEIGHT = 40;
constexpr int FALLBACK_TAB_WIDTH = 64;

} // namespace

EqualTabBar::EqualTabBar(QWidget *parent)
    : QTabBar(parent)
{
    setExpanding(true);
    setDrawBase(false);
    setElideMode(Qt::ElideNone);
    setMinimumHeight(MIN_TAB_HEIGHT);
}

QSize EqualTabBar::tabSizeHint(int index) const
{
    const QSize natural = QTabBar::tabSizeHint(index);
    // Before the bar is laid out it has no width of its own; its parent's is the best guess.
    int available = width();
    if (available <= 0 && parentWidget())
        available = parentWidget()->width();
    const int tabs = count();
    const int share = available > 0 && tabs > 0 ? available / tabs : FALLBACK_TAB_WIDTH;
    return {std::max(natural.width(), share), std::max(natural.height(), MIN_TAB_HEIGHT)};
}

QSize EqualTabBar::minimumTabSizeHint(int index) const
{
    const QSize natural = QTabBar::minimumTabSizeHint(index);
    return {std::max(natural.width(), MIN_TAB_WIDTH), std::max(natural.height(), MIN_TAB_HEIGHT)};
}

void EqualTabBar::resizeEvent(QResizeEvent *event)
{
    // The tab widths depend on the bar's width, so every resize changes them.
    updateGeometry();
    QTabBar::resizeEvent(event);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The popup list of a sermon drop-down. It has no scroll bars, so the wheel moves the highlighted
// row one step at a time instead, and a list that fits never shifts its rows.

#include <QListView>

namespace veridane {

class SermonComboListView : public QListView
{
    Q_OBJECT
public:
    explicit SermonComboListView(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
};

} // namespace veridane

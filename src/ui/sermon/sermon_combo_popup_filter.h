// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a plain QComboBox cannot do by overriding its popup: for a drop-down that was polished
// into the sermon look from outside, this child object opens the popup when its read-only text is
// clicked and gives the popup its sermon size and frame as it opens, restoring 8 visible rows
// when it closes.

#include <QObject>
#include <QPointer>

class QComboBox;
class QWidget;

namespace veridane {

class SermonComboPopupFilter : public QObject
{
    Q_OBJECT
public:
    explicit SermonComboPopupFilter(QComboBox *combo);

    // Watches the box's present line edit and popup frame (either may be replaced).
    void hook();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_combo;
    QPointer<QWidget> m_frame;
    bool m_fitting = false;
};

} // namespace veridane

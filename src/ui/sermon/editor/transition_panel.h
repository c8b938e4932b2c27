// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The "切换" tab of the editor's side rail: how the current slide is entered from the one before
// it. Changes are written into the slide's record and then announced with changed. The panel
// refers to the window's slide record; the window calls set_slide again whenever it may move.

#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QPushButton;
class QSpinBox;

namespace veridane {

class SermonComboBox;
struct Slide;

class TransitionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TransitionPanel(QWidget *parent = nullptr);

    void set_slide(Slide *slide);
    Slide *slide() const { return m_slide; }

    // One per transition kind, in the order of the kinds.
    const QList<QPushButton *> &kind_buttons() const { return m_buttons; }
    QSpinBox *duration_spin() const { return m_duration; }
    // The side a push or wipe comes from; enabled for those two kinds only.
    SermonComboBox *direction_box() const { return m_direction; }

    // Whether a transition kind moves in from a side.
    static bool has_direction(const QString &kind);

Q_SIGNALS:
    void changed();

private:
    void _kind_chosen(QPushButton *button);
    void _duration_changed(int value);
    void _direction_changed();
    void _check_kind(const QString &kind);

    Slide *m_slide = nullptr;
    bool m_block = false;
    QButtonGroup *m_group = nullptr;
    QList<QPushButton *> m_buttons;
    QSpinBox *m_duration = nullptr;
    SermonComboBox *m_direction = nullptr;
};

} // namespace veridane

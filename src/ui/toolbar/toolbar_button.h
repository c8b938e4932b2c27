// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The push button of the main toolbar: fixed 40 px high, pointing-hand cursor, and it gives up
// the keyboard focus when the pointer leaves so that Space keeps serving the scroll pause.

#include <QPushButton>

namespace veridane {

class ToolbarButton : public QPushButton
{
    Q_OBJECT
public:
    enum class Kind { Action, Speed };

    static constexpr int HEIGHT = 40;
    static constexpr int ACTION_MIN_WIDTH = 56;
    // Narrow enough that the ten speed buttons fit in one row.
    static constexpr int SPEED_WIDTH = 38;

    explicit ToolbarButton(const QString &text, Kind kind = Kind::Action, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }

protected:
    void leaveEvent(QEvent *event) override;

private:
    Kind m_kind;
};

} // namespace veridane

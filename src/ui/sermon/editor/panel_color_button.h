// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A colour of a side panel shown on a push button: the button is filled with the colour and
// names it ("#RRGGBB"), in dark text on light colours and white on dark ones. Several selected
// elements with different colours show "混合" instead.

#include <QPushButton>
#include <QString>

namespace veridane {

class PanelColorButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int LIGHT_ABOVE = 140;

    // Shows the initial colour under the given text until a colour is set.
    PanelColorButton(const QString &initial_text, const QString &initial_color, QWidget *parent = nullptr);

    // An invalid colour shows as "#FFFFFF".
    void set_color(const QString &color);
    void set_mixed();

    bool is_mixed() const { return m_mixed; }

    // "#RRGGBB" upper case, or "#FFFFFF" for anything that is not a colour.
    static QString normalized(const QString &color);

private:
    void _apply(const QString &fill, const QString &text_color);

    bool m_mixed = false;
};

} // namespace veridane

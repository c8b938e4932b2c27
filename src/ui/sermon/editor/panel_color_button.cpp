// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/panel_color_button.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace veridane {

PanelColorButton::PanelColorButton(const QString &initial_text, const QString &initial_color, QWidget *parent)
    : QPushButton(initial_text, parent)
{
    setCursor(Qt::PointingHandCursor);
    // normalized turns unparsable text into white, so color is always valid here.
    const QColor color(normalized(initial_color));
    // The label stays initial_text, unlike set_color, which shows the hex name. The text colour
    // follows the fill's lightness: dark text on a light fill, white on a dark one.
    _apply(color.name(QColor::HexRgb).toUpper(), color.lightness() > LIGHT_ABOVE ? u"#0F172A"_s : u"#FFFFFF"_s);
}

QString PanelColorButton::normalized(const QString &color)
{
    const QColor parsed(color);
    // The result is upper-case #RRGGBB with any alpha dropped. For example, "red" gives "#FF0000"
    // and unparsable text gives "#FFFFFF".
    return parsed.isValid() ? parsed.name(QColor::HexRgb).toUpper() : u"#FFFFFF"_s;
}

void PanelColorButton::set_color(const QString &color)
{
    const QString name = normalized(color);
    // Setting a colour leaves the mixed state.
    m_mixed = false;
    setText(name);
    _apply(name, QColor(name).lightness() > LIGHT_ABOVE ? u"#0F172A"_s : u"#FFFFFF"_s);
}

void PanelColorButton::set_mixed()
{
    m_mixed = true;
    setText(u"混合"_s);
    // The mixed state always shows the same light grey fill with dark text, whatever colours are
    // mixed.
    _apply(u"#CBD5E1"_s, u"#0F172A"_s);
}

void PanelColorButton::_apply(const QString &fill, const QString &text_color)
{
    // Each call replaces the whole style sheet, so only the latest fill and text colour apply.
    setStyleSheet(u"QPushButton { background: %1; color: %2; border: 1px solid rgba(0,0,0,40); border-radius: 6px; min-height: 30px;}"_s
                      .arg(fill, text_color));
}

} // namespace veridane

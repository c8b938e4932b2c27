// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A full-width colour bar showing a colour and its "#RRGGBB" code; a left press asks for a
// new colour through clicked().

#include <QColor>
#include <QVariant>
#include <QWidget>

namespace veridane {

class ColorPreview : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MIN_HEIGHT = 34;

    explicit ColorPreview(const QVariant &color = QVariant(), QWidget *parent = nullptr);

    // A colour value or colour text; anything invalid shows as "#FFFFFF".
    void set_color(const QVariant &color);
    QColor color() const { return m_color; }
    // "#RRGGBB" in capitals.
    QString color_name() const;

    // The colour a value shows as: invalid values count as white.
    static QColor shown_color(const QVariant &value);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_color;
};

} // namespace veridane

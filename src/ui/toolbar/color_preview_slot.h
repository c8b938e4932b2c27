// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Holds one colour bar at a fixed height, so that a form keeps its rows in place while the bar
// is hidden (the font lists hide the bars while they are open).

#include <QWidget>

namespace veridane {

class ColorPreview;

class ColorPreviewSlot : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HEIGHT = 34;

    explicit ColorPreviewSlot(ColorPreview *preview, QWidget *parent = nullptr);

    ColorPreview *preview() const { return m_preview; }

private:
    ColorPreview *m_preview;
};

} // namespace veridane

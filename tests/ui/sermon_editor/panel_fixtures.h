// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Records and answers the side-panel tests share: elements of each type, and a colour picker
// that answers like an operator would without a modal dialog.

#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_records.h"
#include "ui/sermon/editor/panel_color_picker.h"

#include <QColor>
#include <QString>

#include <optional>

namespace veridane::test {

inline Element text_element(const QString &text = QStringLiteral("你好"), const QString &color = QStringLiteral("#FFFFFF"))
{
    Element element = new_text_element(text);
    element.style.color = color;
    return element;
}

inline Element shape_element(const QString &kind = QStringLiteral("rect"), const QString &color = QStringLiteral("#000000"),
                             double opacity = 0.5)
{
    return new_shape_element(kind, 1920, 1080, color, opacity);
}

inline Element image_element()
{
    return new_image_element(QStringLiteral("assets/photo.png"));
}

// Answers the colour dialog with a fixed colour (or a cancel) and remembers what it was asked.
struct ScriptedPicker
{
    std::optional<QColor> answer;
    int calls = 0;
    QColor initial;
    QString title;

    PanelColorPicker picker()
    {
        return [this](const QColor &start, const QString &dialog_title, QWidget *) {
            ++calls;
            initial = start;
            title = dialog_title;
            return answer;
        };
    }
};

} // namespace veridane::test

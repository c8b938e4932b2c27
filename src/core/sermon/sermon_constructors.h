// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// New sermon records with their defaults and fresh ids, and the title an imported deck gets.

#include "core/sermon/sermon_records.h"

#include <optional>

namespace veridane {

// One slide, "created" and "updated" both stamped now.
SermonDocument new_document(const QString &title = QStringLiteral("未命名讲篇"),
                            const QString &aspect = QStringLiteral("16:9"));

// A clone of the given background, or a colour background of the given colour.
Slide new_slide(const QString &background_color = QStringLiteral("#1A1A2E"),
                const std::optional<Background> &background = std::nullopt);

// 800 × 120, centred on the canvas; the editor passes the operator's last text style.
Element new_text_element(const QString &text = QStringLiteral("在此输入"), double canvas_width = 1920,
                         double canvas_height = 1080, const std::optional<ElementStyle> &style = std::nullopt);

Element new_image_element(const QString &path, double x = 200, double y = 200, double w = 640, double h = 360);

// 0.55 × 0.28 of the canvas, centred, filled with the colour at the opacity.
Element new_shape_element(const QString &shape = QStringLiteral("rect"), double canvas_width = 1920,
                          double canvas_height = 1080, const QString &color = QStringLiteral("#000000"),
                          double opacity = 0.5);

AnimStep new_anim_step(const QString &element_id, const QString &kind = QStringLiteral("fade"), int order = 0,
                       const QString &trigger = QStringLiteral("on_click"));

// The trimmed title, or the fallback ("导入讲篇" when blank) for an empty or generic title such as
// "Untitled" or "演示文稿" in any letter case.
QString normalize_sermon_title(const std::optional<QString> &title,
                               const QString &fallback = QStringLiteral("导入讲篇"));

} // namespace veridane

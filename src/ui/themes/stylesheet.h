// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The application stylesheet of the operator's window, generated in memory from the theme
// tokens. Nothing is written to disk. (The quick-search popup's own sheet lives beside it in
// ui/quick_search.)

#include "core/paths.h"

#include <QString>

#include <functional>

namespace veridane {

// The arrow pictures the stylesheet refers to: "dark" for the dark theme, "light" for any other.
QString stylesheet_image_suffix(const QString &name);
// Absolute path with "/" separators of one picture of the styles folder ("arrow-up-dark.svg").
QString stylesheet_image_path(const QString &styles_folder, const QString &file_name);

// Which of the sermon module's rules a stylesheet carries: all of them (the sermon editor sets
// that sheet on itself), or only those that can match widgets outside the editor (the
// application's sheet, which every main-window widget is matched against).
enum class SermonRules { All, OutsideEditor };

// The whole application stylesheet: a comment line, the fixed rules in order with the theme's
// colours and radii, then a line break and the sermon module's stylesheet when one is registered.
QString build_stylesheet(const QString &name = QStringLiteral("dark"), const QString &styles_folder = paths::styles_dir(),
                         SermonRules sermon_rules = SermonRules::All);

// The sermon module registers its own stylesheet here, since it builds on this library and not
// the other way round. The builder gets the theme name, the path of "arrow-down-{suffix}.svg" and
// which rules are wanted; an exception it throws leaves the application stylesheet without the
// sermon part.
using SermonStylesheetBuilder =
    std::function<QString(const QString &name, const QString &arrow_down_path, SermonRules rules)>;
void set_sermon_stylesheet_builder(SermonStylesheetBuilder builder);

} // namespace veridane

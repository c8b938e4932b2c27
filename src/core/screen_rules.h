// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the projection window picks its output screen, kept free of window code.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace veridane {

// "none" for one screen or fewer, "direct" for exactly two, "ask" for three or more.
QString extension_open_mode(int screen_count);

// (chosen name or absent, fell back): the saved name when it is still an output screen, else the
// first output screen, marking a fall-back when a saved name was given but is gone.
std::pair<std::optional<QString>, bool> resolve_saved_output(const QStringList &output_names,
                                                             const QString &saved_name);

// "扩展屏 {index}  {width}×{height}".
QString screen_choice_label(int index, int width, int height);

} // namespace veridane

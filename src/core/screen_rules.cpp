// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/screen_rules.h"

namespace veridane {

QString extension_open_mode(int screen_count)
{
    // Zero and negative counts give "none" as well.
    if (screen_count <= 1)
        return QStringLiteral("none");
    if (screen_count == 2)
        return QStringLiteral("direct");
    return QStringLiteral("ask");
}

std::pair<std::optional<QString>, bool> resolve_saved_output(const QStringList &output_names,
                                                             const QString &saved_name)
{
    QStringList names;
    // Blank names are dropped but kept names stay untrimmed, while the saved name is trimmed
    // before comparing. Example: outputs [A, B] with saved C give (A, true); with saved empty, (A,
    // false).
    for (const QString &name : output_names) {
        if (!name.trimmed().isEmpty())
            names.append(name);
    }
    // No usable output gives no choice and no fall-back, even when a saved name was given.
    if (names.isEmpty())
        return {std::nullopt, false};
    const QString saved = saved_name.trimmed();
    if (!saved.isEmpty() && names.contains(saved))
        return {saved, false};
    return {names.first(), !saved.isEmpty()};
}

QString screen_choice_label(int index, int width, int height)
{
    return QStringLiteral("扩展屏 %1  %2×%3").arg(index).arg(width).arg(height);
}

} // namespace veridane

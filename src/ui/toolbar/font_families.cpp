// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolbar/font_families.h"

#include <QFontDatabase>

#include <optional>

namespace veridane {

namespace {

// The cache is a function-local static, so it is created on first use. An empty optional means the
// font database has not been read yet, which font_families_loaded reports without causing a read.
std::optional<QStringList> &family_cache()
{
    static std::optional<QStringList> cache;
    return cache;
}

} // namespace

bool is_blocked_font_family(const QString &family)
{
    static const QStringList blocked = {
        QStringLiteral("roman"),        QStringLiteral("modern"),        QStringLiteral("script"),
        QStringLiteral("system"),       QStringLiteral("8514oem"),       QStringLiteral("fixedsys"),
        QStringLiteral("terminal"),     QStringLiteral("ms serif"),      QStringLiteral("small fonts"),
        QStringLiteral("system bold"),  QStringLiteral("ms shell dlg"),  QStringLiteral("ms sans serif"),
        QStringLiteral("ms shell dlg 2"),
    };
    // The list holds only lowercase names, so folding the input is enough: "  MS Sans Serif "
    // trims and folds to "ms sans serif" and is blocked, while "Arial" passes.
    return blocked.contains(family.trimmed().toCaseFolded());
}

QStringList filter_font_families(const QStringList &families)
{
    QStringList kept;
    kept.reserve(families.size());
    for (const QString &family : families) {
        if (!is_blocked_font_family(family))
            kept.append(family);
    }
    return kept;
}

const QStringList &_font_families()
{
    std::optional<QStringList> &cache = family_cache();
    // Only the first call queries QFontDatabase. Later calls return the same filtered list by
    // reference, which stays valid for the whole run because the cache is static.
    if (!cache)
        cache = filter_font_families(QFontDatabase::families());
    return *cache;
}

bool font_families_loaded()
{
    return family_cache().has_value();
}

} // namespace veridane

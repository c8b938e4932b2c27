// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/property_font_list.h"

#include <QSet>

#include <algorithm>

namespace veridane {

bool is_installed_font_family(const QString &family, const QStringList &installed)
{
    // A linear scan; an empty installed list gives false for every family.
    return installed.contains(family, Qt::CaseInsensitive);
}

QStringList property_font_families(const QStringList &installed)
{
    QStringList families;
    QSet<QString> seen;
    // Names are deduplicated by their case-folded form, so the first spelling added wins: a
    // preferred "Arial" hides an installed "arial" later in the list.
    const auto add = [&](const QString &family) {
        const QString key = family.toCaseFolded();
        if (family.isEmpty() || seen.contains(key))
            return;
        seen.insert(key);
        families.append(family);
    };
    for (QStringView preferred : PREFERRED_FONT_FAMILIES) {
        const QString family = preferred.toString();
        if (is_installed_font_family(family, installed))
            add(family);
    }
    QStringList sorted = installed;
    // A stable sort keeps names that are equal apart from case in their installed order, and add
    // keeps only the first of them.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &family : sorted)
        add(family);
    return families;
}

} // namespace veridane

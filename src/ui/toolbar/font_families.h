// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The font family list that every font chooser of the settings dialog shares. Reading the
// system's font database is slow on machines with many fonts, so it happens once per run and
// only when a chooser first needs it.

#include <QStringList>

namespace veridane {

// Legacy bitmap and alias families that cannot render scripture; matched after trimming and
// case folding.
bool is_blocked_font_family(const QString &family);

// The families in the given order without the blocked ones.
QStringList filter_font_families(const QStringList &families);

// The system's families, filtered; computed on the first call and kept for the run.
const QStringList &_font_families();

// Whether _font_families() has read the font database yet.
bool font_families_loaded();

} // namespace veridane

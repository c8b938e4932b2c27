// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// From the family name a slide stores to a font of an installed family. Imported slides name
// fonts that are not installed, often with weight words ("方正粗黑宋简体 95 ExtraBold"); a missing
// family would draw every glyph as an empty box, so only installed families are ever used.

#include <QFont>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace veridane {

// Tried after the stored name and its variants, in this order.
inline constexpr std::array<QStringView, 8> FALLBACK_FONT_FAMILIES{
    u"微软雅黑", u"Microsoft YaHei", u"Microsoft YaHei UI", u"黑体", u"SimHei", u"Noto Sans CJK SC",
    u"Source Han Sans SC", u"Arial"};

// The weight a family name names ("ExtraBold" before "bold", "ExtraLight" before "light").
std::optional<QFont::Weight> weight_from_font_name(const QString &family);

// The family name without its weight words and size number ("方正粗黑宋简体 95 ExtraBold" →
// "方正粗黑宋简体"); empty when nothing is left.
QString family_without_weight(const QString &family);

// The names to look for, best first: the name, the name without weight words and size number,
// its word prefixes (longest first), then the fallback families.
QStringList font_family_candidates(const QString &family);

// The installed family to use for the candidates: an exact match ignoring case, else one that
// contains (or is contained in) a candidate of at least 4 letters, else the first installed
// family, else "微软雅黑". Names are compared without spaces and case for the similar match.
QString choose_installed_family(const QStringList &candidates, const QStringList &installed);

// The font database's families, asked once (empty without a GUI application).
const QStringList &installed_font_families();

// choose_installed_family of the candidates of a stored name, remembered per name.
QString resolve_font_family(const QString &family);

// The font a text element is drawn with: the resolved family, pixel size max(8, size), the
// weight its name carries (at least Bold when bold is set) and the italic flag.
QFont resolve_qfont(const QString &family, double pixel_size, bool bold, bool italic);

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The families the property panel's font box offers.

#include <QString>
#include <QStringList>

#include <array>

namespace veridane {

// Offered first, in this order, when installed: the usual slide fonts of a Chinese church.
inline constexpr std::array<QStringView, 7> PREFERRED_FONT_FAMILIES{u"微软雅黑", u"宋体",  u"黑体",
                                                                    u"楷体",     u"仿宋", u"Arial",
                                                                    u"Times New Roman"};

// The preferred families that are installed, then every installed family sorted without regard
// to case; each family once.
QStringList property_font_families(const QStringList &installed);

// Whether the family is one of the installed ones (letter case ignored, as font matching does).
bool is_installed_font_family(const QString &family, const QStringList &installed);

} // namespace veridane

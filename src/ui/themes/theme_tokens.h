// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The design tokens of the operator window's two themes ("dark", the default, and "light"):
// named colours plus the radius, spacing and font-family scales every styled widget reads.
// The projected picture is not themed; its colours come from the display settings.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantMap>

namespace veridane {

struct RadiusScale
{
    int sm;
    int md;
    int lg;
};

struct SpaceScale
{
    int xs;
    int sm;
    int md;
    int lg;
};

inline constexpr RadiusScale RADIUS{6, 8, 12};
inline constexpr SpaceScale SPACE{4, 8, 12, 16};
// A stylesheet font list.
inline constexpr QStringView FONT_FAMILY = u"\"Microsoft YaHei UI\", \"微软雅黑\", \"Segoe UI\", sans-serif";

QStringList theme_names();
// The 36 token keys shared by both themes, in table order (text_disabled is not among them).
QStringList theme_token_keys();

// A copy of the named theme's tokens, values as colour text ("#0B0E14") except "name"; any other
// name gives the dark theme. "text_disabled" is added, equal to "text_faint" (to "text_muted"
// when a table lacks "text_faint"). Callers may change the copy freely.
QVariantMap theme_tokens(const QString &name = QStringLiteral("dark"));

// A token as a colour; the fallback when the token is missing or not a valid colour.
QColor theme_color(const QVariantMap &tokens, const QString &key, const QColor &fallback = QColor());

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/themes/theme_tokens.h"

namespace veridane {

namespace {

// One row of the token table, holding a key and its text in each theme as UTF-16 literals, which
// theme_token_keys and theme_tokens turn into QStrings with QString::fromUtf16.
struct TokenRow
{
    const char16_t *key;
    const char16_t *dark;
    const char16_t *light;
};

// Both themes in one table so that a token cannot exist in one and be forgotten in the other.
// The last eight rows repeat earlier values under the names older stylesheets use.
constexpr TokenRow THEMES[] = {
    {u"name", u"dark", u"light"},
    {u"canvas", u"#0B0E14", u"#E8ECF2"},
    {u"surface", u"#12161E", u"#FFFFFF"},
    {u"surface_raised", u"#181D27", u"#FFFFFF"},
    {u"surface_sunken", u"#0E1218", u"#F3F5F9"},
    {u"control", u"#1F2633", u"#F1F4F8"},
    {u"control_hover", u"#283142", u"#E5EAF1"},
    {u"control_pressed", u"#171C26", u"#D8DEE8"},
    {u"border", u"#2A3344", u"#D5DCE6"},
    {u"border_strong", u"#3A4558", u"#B8C2D0"},
    {u"text", u"#E8EDF5", u"#0F172A"},
    {u"text_muted", u"#93A0B4", u"#475569"},
    {u"text_faint", u"#6B778C", u"#64748B"},
    {u"accent", u"#3B82F6", u"#2563EB"},
    {u"accent_hover", u"#2563EB", u"#1D4ED8"},
    {u"accent_pressed", u"#1D4ED8", u"#1E40AF"},
    {u"accent_soft", u"#1A2F4A", u"#DBEAFE"},
    {u"accent_text", u"#DBEAFE", u"#1E3A8A"},
    {u"danger", u"#EF4444", u"#DC2626"},
    {u"danger_hover", u"#DC2626", u"#B91C1C"},
    {u"danger_soft", u"#3F1D1D", u"#FEF2F2"},
    {u"danger_text", u"#FCA5A5", u"#B91C1C"},
    {u"success", u"#22C55E", u"#16A34A"},
    {u"preview_bg", u"#07090D", u"#0B0D10"},
    {u"stage_matte", u"#12161E", u"#E8ECF2"},
    {u"scroll", u"#3A4558", u"#C5CDD9"},
    {u"scroll_hover", u"#4B5568", u"#94A3B8"},
    {u"focus_ring", u"#3B82F6", u"#2563EB"},
    {u"window_bg", u"#0B0E14", u"#E8ECF2"},
    {u"toolbar_bg", u"#12161E", u"#FFFFFF"},
    {u"panel_bg", u"#181D27", u"#FFFFFF"},
    {u"item_bg", u"#1F2633", u"#F1F4F8"},
    {u"item_hover", u"#283142", u"#E5EAF1"},
    {u"text_primary", u"#E8EDF5", u"#0F172A"},
    {u"text_secondary", u"#93A0B4", u"#475569"},
    {u"accent_hover_legacy", u"#2563EB", u"#1D4ED8"},
};

} // namespace

// These are the two names theme_tokens tells apart. Any other name reads the dark column there.
QStringList theme_names()
{
    return {QStringLiteral("dark"), QStringLiteral("light")};
}

QStringList theme_token_keys()
{
    // Keys come out in table order, starting with "name". text_disabled is added only by
    // theme_tokens, so it is never in this list.
    QStringList keys;
    for (const TokenRow &row : THEMES)
        keys.append(QString::fromUtf16(row.key));
    return keys;
}

QVariantMap theme_tokens(const QString &name)
{
    // Only the exact, case-sensitive "light" picks the light column. "Light", an empty name or an
    // unknown name all read the dark column.
    const bool light = name == u"light";
    QVariantMap tokens;
    for (const TokenRow &row : THEMES)
        tokens.insert(QString::fromUtf16(row.key), QString::fromUtf16(light ? row.light : row.dark));
    // The table has no text_disabled row, so the value is copied in here from text_faint. Because
    // it is a copy, a caller that later changes text_faint in its own map does not change
    // text_disabled.
    if (!tokens.contains(QStringLiteral("text_disabled"))) {
        const QString source = tokens.contains(QStringLiteral("text_faint")) ? QStringLiteral("text_faint")
                                                                              : QStringLiteral("text_muted");
        tokens.insert(QStringLiteral("text_disabled"), tokens.value(source));
    }
    return tokens;
}

QColor theme_color(const QVariantMap &tokens, const QString &key, const QColor &fallback)
{
    const QVariant value = tokens.value(key);
    // A stored QColor is used as it is, and anything else goes through its text, so the "#RRGGBB"
    // strings of theme_tokens parse directly. A missing key gives an invalid QVariant whose text
    // is empty, which makes an invalid colour.
    const QColor color = value.metaType() == QMetaType::fromType<QColor>()
                             ? value.value<QColor>()
                             : QColor::fromString(value.toString());
    // A default fallback is itself an invalid QColor, so callers that pass none must check isValid
    // on the result.
    return color.isValid() ? color : fallback;
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/sermon_optional_keys.h"

#include "core/sermon/sermon_vocabulary.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace veridane::sermon_fields {

namespace {

// "#RRGGBB" as stored; anything that is not a "#" colour leaves the key unset.
std::optional<QString> color_key(const JsonObject &object, const QString &key)
{
    // A number stored under the key becomes its text through text_form, then fails the "#" test
    // below.
    const QString text = text_form(object.value(key)).trimmed();
    // The value needs a leading "#" and must parse as a QColor, so a named colour such as "red"
    // leaves the key unset. A value that passes is kept trimmed, with its case unchanged.
    if (!text.startsWith(u'#') || !QColor::fromString(text).isValid())
        return std::nullopt;
    return text;
}

std::optional<double> real_key(const JsonObject &object, const QString &key, double low, double high)
{
    const std::optional<double> value = to_real(object.value(key));
    // Zero and negative values leave the key unset before any clamping. Only positive values are
    // clamped, so a line width of 0.05 becomes 0.1 and 500 becomes 200.
    if (!value || *value <= 0)
        return std::nullopt;
    return std::clamp(*value, low, high);
}

} // namespace

void read_optional_keys(const JsonObject &object, ElementStyle &style)
{
    // Each style key is assigned whatever the helper returns, so an absent or unusable value
    // resets any earlier value to unset.
    style.line_color = color_key(object, QStringLiteral("line_color"));
    style.line_width = real_key(object, QStringLiteral("line_width"), 0.1, 200.0);
    // The line height is clamped to 8 … 2000 and then rounded half away from zero, so 12.5 gives
    // 13.
    if (const std::optional<double> height = real_key(object, QStringLiteral("line_height"), 8.0, 2000.0))
        style.line_height = int(std::lround(*height));
}

void read_optional_keys(const JsonObject &object, SlideTransition &transition)
{
    // Unlike the style keys, the direction is changed only when it is in the vocabulary. Otherwise
    // the transition keeps whatever direction it already had.
    const QString direction = text_form(object.value(QStringLiteral("direction")));
    if (in_vocabulary(TRANSITION_DIRECTIONS, direction))
        transition.direction = direction;
}

} // namespace veridane::sermon_fields

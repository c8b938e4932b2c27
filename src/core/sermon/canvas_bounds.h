// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The range every coordinate and size of a slide element is kept in, whatever a file says: a
// hundred widths of the widest canvas either side of the origin. That is far beyond any real
// slide (an element off the canvas is still kept where it was put), and small enough that every
// product made of it later (EMU in an export, pixels, transforms) stays finite and in range.

#include <algorithm>
#include <cmath>

namespace veridane {

inline constexpr double COORDINATE_LIMIT = 192000.0; // 100 × 1920

// The value within ±COORDINATE_LIMIT; NaN, which has no place, gives the fallback.
inline double bounded_coordinate(double value, double fallback = 0.0)
{
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, -COORDINATE_LIMIT, COORDINATE_LIMIT);
}

} // namespace veridane

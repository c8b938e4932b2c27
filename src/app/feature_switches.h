// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Compile-time switches: turning one off removes the feature's entry points, not its code.

namespace veridane {

inline constexpr bool ENABLE_SCRIPTURE_SEARCH = true;
inline constexpr bool ENABLE_SCRIPTURE_TITLES = true;
inline constexpr bool ENABLE_SERMON = true;

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fonts the settings name by their Windows families, mapped to what this system has.

namespace veridane {

// Maps "Microsoft YaHei UI", "微软雅黑" and "Segoe UI" to installed CJK families (Simplified
// Chinese named explicitly, or the Japanese variant would be picked), plus a family for the rare
// characters outside the Basic Multilingual Plane. No font-database query: substitutions are only
// looked at when a font is matched. Does nothing on Windows, where the families exist.
void install_font_substitutions();

} // namespace veridane

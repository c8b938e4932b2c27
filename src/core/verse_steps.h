// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Growing and shrinking a shown passage by one logical verse at either end, as the arrow keys do.
// A verse's unit is the merged verse the database labels it with ("16-17"), else the verse alone.

#include "core/scripture_selection.h"

#include <optional>

namespace veridane {

class BibleDatabase;

enum class VerseStep {
    GrowEnd,     // →: the next unit comes in at the end
    ShrinkEnd,   // ←: the last unit goes; on a single unit, the passage steps back by one
    GrowStart,   // Ctrl+←: the previous unit comes in at the start
    ShrinkStart, // Ctrl+→: the first unit goes
};

// The passage after the step, or absent when the step does nothing (no next or previous unit, or
// nothing would be left). The selection must be simple: one span in one chapter.
std::optional<ScriptureSelection> step_passage(BibleDatabase &db, const ScriptureSelection &selection, VerseStep step);

} // namespace veridane

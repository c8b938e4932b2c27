// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Copies of sermon records that share no list storage with the original.
//
// The editor's canvas and side panels point at Slide and Element records inside the open
// document. A plain copy of a record shares its lists with the original until one side writes,
// and the side that writes first gets fresh storage: if that is the open document, every pointer
// the panels hold goes stale. So whatever keeps a copy for later (the undo history, the
// presentation, the preview stage) is given one of these instead.

#include "core/sermon/sermon_records.h"

namespace veridane {

Slide unshared_copy(const Slide &slide);
SermonDocument unshared_copy(const SermonDocument &document);

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace veridane {

// Sets up the C library's heap for a quick start; call first thing in main, before any Qt object.
// A no-op where the C library offers nothing to set.
void prepare_start_heap();

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Locations of the checkout that tests and benchmarks need. They live in one translation unit so
// that no other file's compile command carries a checkout path (the compiler cache then serves
// every clone).

#include <QString>

namespace veridane::test {

// The shared folder beside the checkout (scripture text, screen set-ups); VERIDANE_SHARED_DIR
// in the environment wins.
QString shared_dir();

// The database builder executable of this build.
QString builder_executable();

// The sermon converter executable of this build.
QString converter_executable();

// The checkout's tests/data folder (committed fixture files); read only.
QString test_data_dir();

} // namespace veridane::test

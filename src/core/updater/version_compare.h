// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Release versions as comparable number tuples ("V2.10" is (2, 10, 0), newer than 2.9.9).

#include "app/version.h"

#include <QString>
#include <vector>

namespace veridane {

using VersionTuple = std::vector<qint64>;

// The text trimmed and without its leading "v"/"V" letters.
QString strip_version_prefix(const QString &raw);

// Three or four numbers: each piece's leading digits (0 without any), padded with zeros to three,
// at most the first four kept.
VersionTuple parse_version(const QString &raw);

// True when remote's tuple is greater; a tuple that begins a longer one is the smaller.
bool is_newer(const QString &remote, const QString &local = APP_VERSION);

} // namespace veridane

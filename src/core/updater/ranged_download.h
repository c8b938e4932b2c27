// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A large installer fetched as parallel byte ranges, each range resuming after a broken
// connection within the same download, then joined into the ".part" file.

#include "core/updater/cancel_event.h"
#include "core/updater/updater_settings.h"

#include <QString>
#include <vector>

namespace veridane {

struct ByteRange
{
    qint64 first = 0;
    qint64 last = -1;  // included; last < first for an empty range
    friend bool operator==(const ByteRange &, const ByteRange &) = default;
};

inline constexpr int MIN_RANGE_PARTS = 2;
inline constexpr int MAX_RANGE_PARTS = 8;

// parts (clamped into 2..8) ranges of total / parts bytes; the last one runs to total − 1.
std::vector<ByteRange> plan_ranges(qint64 total, int parts);

// The ".part" path with ".r{index}" appended.
QString range_file_path(const QString &part_path, int index);

// Downloads total bytes of url into part_path. Raises DownloadCancelled on cancel, the first
// failed range's error otherwise, or "分段合并后大小不匹配". Leaves no range file behind.
void _download_ranged(const QString &url, const QString &part_path, qint64 total, int parts,
                      const ProgressFunction &on_progress, const CancelEvent *cancel, const UpdaterSettings &settings);

} // namespace veridane

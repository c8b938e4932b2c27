// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Names and paths that the sermon and template stores derive from ids and titles, so that nothing
// a file or the operator supplies can name a folder outside a store's root.

#include <QString>

namespace veridane {

// 1 to 64 characters of ASCII letters, digits, "_" and "-", the first a letter or digit.
bool is_valid_sermon_id(const QString &id);

// The trimmed id when it is valid. Otherwise the fallback (never the raw id) sanitised: runs of
// other characters become one "_", "_" trimmed from both ends, cut to 64, "sermon" when empty;
// a fresh "sermon_" id when even that is not valid.
QString safe_sermon_id(const QString &raw_id, const QString &fallback = QStringLiteral("sermon"));

// A file name stem for a title (null or empty: "未命名讲篇"): characters that Windows forbids in
// file names and control characters become "_", spaces and dots are trimmed from both ends, and
// the result is cut to 80 characters.
QString suggest_package_name(const QString &title);

// root / safe_sermon_id(id), absolute and cleaned: the one way an id becomes a folder of a store.
// ValueError should that ever not lie strictly inside root.
QString folder_for_id(const QString &root, const QString &id);

// True when path is root or lies below it. Both are taken absolute and cleaned (".." resolved
// textually); letter case is ignored on Windows.
bool is_inside(const QString &root, const QString &path);

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The installer is trusted only when its SHA-256 equals the digest its release lists.

#include "core/updater/updater_settings.h"

#include <QString>

namespace veridane {

// Lower-case hex SHA-256 of a file; empty when it cannot be read.
QString sha256_of_file(const QString &path);

// The operator-facing texts; both name the releases page for a manual download.
QString digest_missing_message(const UpdaterSettings &settings = UpdaterSettings::defaults());
QString digest_mismatch_message(const UpdaterSettings &settings = UpdaterSettings::defaults());

// Does nothing when the file's digest equals expected_sha256; otherwise deletes the file and
// raises RuntimeError (digest_missing_message when expected_sha256 is empty).
void verify_installer_digest(const QString &path, const QString &expected_sha256,
                             const UpdaterSettings &settings = UpdaterSettings::defaults());

} // namespace veridane

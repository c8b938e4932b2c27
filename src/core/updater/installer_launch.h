// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Starts a downloaded, verified installer and quits the program (GUI thread).

#include "core/updater/updater_settings.h"

#include <QByteArray>
#include <QString>

namespace veridane {

// The Windows update script for an installer: four CRLF lines, UTF-8, "%" doubled so that cmd
// reads the path literally.
QByteArray update_script_text(const QString &native_setup_path);

// Writes UPDATE_SCRIPT_NAME next to the installer; returns the script's path.
QString write_update_script(const QString &setup_path);

// Checks the file against expected_sha256 (deleting it and raising when they differ or the
// digest is missing), then starts it: through the update script on Windows, directly elsewhere.
// FileNotFoundError when the file does not exist; RuntimeError when it cannot be started.
void launch_installer(const QString &setup_path, const QString &expected_sha256,
                      const UpdaterSettings &settings = UpdaterSettings::defaults());

// launch_installer, then the GUI application quits (exit code 0 without an application).
void launch_installer_and_exit(const QString &setup_path, const QString &expected_sha256,
                               const UpdaterSettings &settings = UpdaterSettings::defaults());

} // namespace veridane

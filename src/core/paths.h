// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where read-only resources and writable data live. Nothing here creates a folder.

#include <QString>

namespace veridane::paths {

// True for the installed program, false when running from the source tree. Decided once per
// process by the packaging: the program is installed when its resource folder is where
// installing puts it, relative to the executable (installed_resource_dir).
bool is_installed();

// The resource folder of an installed program whose executable is in exe_dir: "resources" beside
// it on Windows (the bundle), <prefix>/share/veridane for <prefix>/bin on other systems.
QString installed_resource_dir(const QString &exe_dir);

QString project_root();
QString resource_dir();
QString app_dir();
// Installed: %APPDATA%\veridane on Windows (the home folder when APPDATA is unset), ~/veridane
// elsewhere. From the source tree: project_root().
QString data_dir();
QString styles_dir();
QString database_path();
QString icon_path();

} // namespace veridane::paths

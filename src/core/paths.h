// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where read-only resources and writable data live. Nothing here creates a folder.

#include <QString>

namespace veridane::paths {

// True for the installed bundle, false when running from the source tree; fixed at build time.
bool is_installed();

QString project_root();
QString resource_dir();
QString app_dir();
QString data_dir();
QString styles_dir();
QString database_path();
QString icon_path();

} // namespace veridane::paths

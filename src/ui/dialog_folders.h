// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the program's file dialogs open: the folder the operator last used for that kind of file
// (kept in config.ini where there is one), else the user's Documents folder (home without one).
// Never the program's own folders: not where it is installed, not the sermon store's.

#include <QString>

namespace veridane {

class AppConfig;

enum class DialogFolder { PowerPoint, Picture, Sermon };

QString documents_folder();
// The folder to open in; without a configuration only this run's last choice is known.
QString dialog_folder(const AppConfig *config, DialogFolder kind);
// Remembers the folder of a file the operator chose (nothing for an empty path).
void remember_dialog_folder(AppConfig *config, DialogFolder kind, const QString &chosen_file);

} // namespace veridane

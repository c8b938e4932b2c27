// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog_folders.h"

#include "core/app_config.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace veridane {

namespace {

QString key_of(DialogFolder kind)
{
    switch (kind) {
    case DialogFolder::PowerPoint:
        return QStringLiteral("import");
    case DialogFolder::Picture:
        return QStringLiteral("picture");
    case DialogFolder::Sermon:
        break;
    }
    return QStringLiteral("save");
}

// This run's choices, for an editor without a configuration.
QHash<QString, QString> &chosen_this_run()
{
    static QHash<QString, QString> folders;
    return folders;
}

} // namespace

QString documents_folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString dialog_folder(const AppConfig *config, DialogFolder kind)
{
    const QString key = key_of(kind);
    const QString stored = config ? config->load_sermon_folder(key) : chosen_this_run().value(key);
    // A folder since removed (a USB stick taken away) is no place to open in.
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return documents_folder();
}

void remember_dialog_folder(AppConfig *config, DialogFolder kind, const QString &chosen_file)
{
    if (chosen_file.isEmpty())
        return;
    const QString folder = QFileInfo(chosen_file).absolutePath();
    if (config)
        config->save_sermon_folder(key_of(kind), folder);
    else
        chosen_this_run().insert(key_of(kind), folder);
}

} // namespace veridane

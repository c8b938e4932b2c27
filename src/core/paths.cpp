// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/platform.h"

namespace veridane::paths {

bool is_installed()
{
#ifdef VERIDANE_INSTALLED_LAYOUT
    return true;
#else
    return false;
#endif
}

static QString executable_dir()
{
    // Asked of the system, not of Qt: the working folder is set before the application exists.
    const QString path = QString::fromStdString(platform::executable_path());
    if (!path.isEmpty())
        return QFileInfo(path).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString project_root()
{
    // The installed bundle keeps its resources beside the executable.
    if (is_installed())
        return executable_dir();
    return QDir::cleanPath(QStringLiteral(VERIDANE_SOURCE_ROOT));
}

QString resource_dir()
{
    return QDir(project_root()).filePath(QStringLiteral("resources"));
}

QString app_dir()
{
    return is_installed() ? executable_dir() : project_root();
}

QString data_dir()
{
    if (!is_installed())
        return project_root();
    QString base;
#ifdef Q_OS_WIN
    base = qEnvironmentVariable("APPDATA");
#endif
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("veridane"));
}

QString styles_dir()
{
    return QDir(resource_dir()).filePath(QStringLiteral("styles"));
}

QString database_path()
{
    return QDir(resource_dir()).filePath(QStringLiteral("和合本.db"));
}

QString icon_path()
{
    return QDir(resource_dir()).filePath(QStringLiteral("icon.ico"));
}

} // namespace veridane::paths

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/platform.h"

// Set by the build for this file only: the checkout, and where installing puts the resources
// relative to the executable's folder.
#ifndef VERIDANE_SOURCE_ROOT
#error "VERIDANE_SOURCE_ROOT must name the source tree"
#endif
#ifndef VERIDANE_INSTALLED_RESOURCES
#define VERIDANE_INSTALLED_RESOURCES "../share/veridane"
#endif

namespace veridane::paths {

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

QString installed_resource_dir(const QString &exe_dir)
{
#ifdef Q_OS_WIN
    return QDir(exe_dir).filePath(QStringLiteral("resources"));
#else
    return QDir::cleanPath(QDir(exe_dir).filePath(QStringLiteral(VERIDANE_INSTALLED_RESOURCES)));
#endif
}

bool is_installed()
{
    // A build tree has no resource folder there: its programs read the source tree's.
    static const bool installed = QFileInfo(installed_resource_dir(executable_dir())).isDir();
    return installed;
}

QString project_root()
{
#ifdef Q_OS_WIN
    // The bundle: the folder that holds the executable and its resources folder.
    if (is_installed())
        return executable_dir();
#else
    if (is_installed())
        return resource_dir();
#endif
    return QDir::cleanPath(QStringLiteral(VERIDANE_SOURCE_ROOT));
}

QString resource_dir()
{
    if (is_installed())
        return installed_resource_dir(executable_dir());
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

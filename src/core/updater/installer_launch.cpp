// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/updater/installer_launch.h"

#include "core/errors.h"
#include "core/updater/installer_digest.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdlib>

namespace veridane {

QByteArray update_script_text(const QString &native_setup_path)
{
    QString path = native_setup_path;
    path.replace(u'%', QStringLiteral("%%"));
    // cmd reads a script in the console code page; switching to UTF-8 first keeps a path with
    // Chinese characters (a user folder such as C:\Users\张三) intact.
    const QString text = u"@echo off\r\n"
                         u"chcp 65001 >nul\r\n"
                         u"start /wait \"\" \"" + path + u"\" /SILENT /NORESTART /CLOSEAPPLICATIONS\r\n"
                         u"del /f /q \"" + path + u"\" >nul 2>&1\r\n"
                         u"del /f /q \"%~f0\" >nul 2>&1\r\n";
    return text.toUtf8();
}

QString write_update_script(const QString &setup_path)
{
    const QFileInfo setup(setup_path);
    const QString script_path = setup.absoluteDir().filePath(UPDATE_SCRIPT_NAME);
    QSaveFile file(script_path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(update_script_text(QDir::toNativeSeparators(setup.absoluteFilePath()))) < 0 || !file.commit())
        throw RuntimeError(u"无法写入更新脚本：" + script_path + u": " + file.errorString());
    return script_path;
}

void launch_installer(const QString &setup_path, const QString &expected_sha256, const UpdaterSettings &settings)
{
    const QString path = QFileInfo(setup_path).absoluteFilePath();
    if (!QFileInfo(path).isFile())
        throw FileNotFoundError(u"安装包不存在：" + path);
    // Checked here again, just before starting: the file sat in a temporary folder meanwhile.
    verify_installer_digest(path, expected_sha256, settings);
#ifdef Q_OS_WIN
    const QString script = write_update_script(path);
    // The interpreter by its full path: a bare "cmd.exe" would be searched for in the program's
    // and the working folder first.
    const QString system_root = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"));
    const QString interpreter = QDir::toNativeSeparators(system_root + QStringLiteral("/System32/cmd.exe"));
    const bool started = platform::launch_detached(
        interpreter.toStdString(), {"/c", QDir::toNativeSeparators(script).toStdString()});
#else
    const bool started = platform::launch_detached(path.toStdString(), {});
#endif
    if (!started)
        throw RuntimeError(u"系统未能启动 " + QDir::toNativeSeparators(path));
}

void launch_installer_and_exit(const QString &setup_path, const QString &expected_sha256,
                               const UpdaterSettings &settings)
{
    launch_installer(setup_path, expected_sha256, settings);
    if (QCoreApplication::instance())
        QCoreApplication::quit();
    else
        std::exit(0);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Systems without the Windows shell and window calls: Qt already places windows on screens.
#include "platform.h"

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <QStringList>

namespace veridane::platform {

std::string executable_path()
{
    std::error_code error;
    // The symlink /proc/self/exe names the running binary where the proc filesystem exists; when
    // it cannot be read, error is set and the result is empty.
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

bool set_app_user_model_id(const std::string &)
{
    // This stub and the three that follow report failure or an empty list, so callers take Qt's
    // own path for windows and screens.
    return false;
}

std::vector<MonitorInfo> enumerate_monitors()
{
    return {};
}

bool place_window(std::uintptr_t, const Rect &, bool)
{
    return false;
}

bool set_window_topmost(std::uintptr_t, bool)
{
    return false;
}

bool allow_foreground_window(std::int64_t)
{
    return false;
}

bool launch_detached(const std::string &program, const std::vector<std::string> &arguments)
{
    // Each UTF-8 argument becomes its own list entry for QProcess, so no command-line quoting is
    // done here.
    QStringList args;
    for (const std::string &argument : arguments)
        args.append(QString::fromStdString(argument));
    return QProcess::startDetached(QString::fromStdString(program), args);
}

} // namespace veridane::platform

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few operating-system calls that only Windows has, behind plain standard types (text is
// UTF-8) so that the Windows file needs nothing but <windows.h>. Elsewhere they report that
// they are unsupported and callers fall back to Qt.

#include <cstdint>
#include <string>
#include <vector>

namespace veridane::platform {

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct MonitorInfo
{
    Rect geometry;  // physical pixels, virtual-desktop coordinates
    Rect work_area;
    bool primary = false;
    std::string device_name;
};

// The running program's own file, from the operating system (works before any Qt object exists).
// Empty when it cannot be told.
std::string executable_path();

// Sets the shell's explicit AppUserModelID (taskbar grouping). False when unsupported or refused.
bool set_app_user_model_id(const std::string &id);

// The monitors as the window system lists them; empty where there is no such call.
std::vector<MonitorInfo> enumerate_monitors();

// Puts a native window exactly on a rectangle (physical pixels) and sets or clears stay-on-top.
bool place_window(std::uintptr_t native_handle, const Rect &rect, bool topmost);

// Sets or clears stay-on-top without moving the window.
bool set_window_topmost(std::uintptr_t native_handle, bool topmost);

// Lets the process with this id bring its window to the front (Windows lets only the process the
// operator just used take the foreground). False when unsupported or refused.
bool allow_foreground_window(std::int64_t process_id);

// Starts a program detached from this process.
bool launch_detached(const std::string &program, const std::vector<std::string> &arguments);

} // namespace veridane::platform

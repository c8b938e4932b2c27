// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows implementation: shell AppUserModelID, monitor enumeration, exact window placement
// and detached launch, using only <windows.h> and the standard library.
#ifdef _WIN32

#include "platform.h"

#include <windows.h>

#include <string>

namespace veridane::platform {

namespace {

std::wstring to_wide(const std::string &utf8)
{
    // Empty input returns early, because a zero length passed to MultiByteToWideChar makes it
    // fail.
    if (utf8.empty())
        return {};
    // The first call, without a buffer, asks only for the length in wide characters; since the
    // byte count is explicit, no terminator is counted or written.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

std::string to_utf8(const wchar_t *wide)
{
    // With -1, the count includes the terminating null, so a length of 1 is an empty string; the
    // string holds length - 1 characters, and the final null lands on its own terminator.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string utf8(size_t(length - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

Rect to_rect(const RECT &r)
{
    // RECT gives the right and bottom edges, not sizes: left 1920 and right 3840 give a width of
    // 1920.
    return Rect{int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

// EnumDisplayMonitors calls this once for each monitor, with the vector's address in data;
// returning TRUE keeps the enumeration going, and a monitor whose info can't be read is left out.
BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    auto *monitors = reinterpret_cast<std::vector<MonitorInfo> *>(data);
    MONITORINFOEXW info{};
    // Setting cbSize to the size of the extended structure makes GetMonitorInfoW fill in szDevice
    // as well.
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    MonitorInfo item;
    item.geometry = to_rect(info.rcMonitor);
    item.work_area = to_rect(info.rcWork);
    item.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    item.device_name = to_utf8(info.szDevice);
    monitors->push_back(item);
    return TRUE;
}

} // namespace

std::string executable_path()
{
    // A null module names the executable. A length that fills the buffer means the path may be cut
    // short, so the buffer doubles and the call repeats until the path fits; 0 means the call
    // failed.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return to_utf8(buffer.c_str());
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool set_app_user_model_id(const std::string &id)
{
    // Resolved at run time: the call lives in shell32 and is missing on very old systems.
    using SetIdFn = HRESULT(WINAPI *)(PCWSTR);
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (!shell)
        return false;
    // GetProcAddress returns null when shell32 has no such export, and ok then stays false.
    auto set_id = reinterpret_cast<SetIdFn>(
        reinterpret_cast<void *>(GetProcAddress(shell, "SetCurrentProcessExplicitAppUserModelID")));
    bool ok = false;
    if (set_id) {
        const std::wstring wide = to_wide(id);
        ok = SUCCEEDED(set_id(wide.c_str()));
    }
    FreeLibrary(shell);
    return ok;
}

std::vector<MonitorInfo> enumerate_monitors()
{
    std::vector<MonitorInfo> monitors;
    EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

bool place_window(std::uintptr_t native_handle, const Rect &rect, bool topmost)
{
    HWND hwnd = reinterpret_cast<HWND>(native_handle);
    if (!hwnd)
        return false;
    // The insert-after value sets or clears stay-on-top in the same call that moves and sizes the
    // window; SWP_NOACTIVATE leaves the keyboard with the operator's window.
    return SetWindowPos(hwnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, rect.x, rect.y, rect.width,
                        rect.height, SWP_SHOWWINDOW | SWP_NOACTIVATE)
           != 0;
}

bool set_window_topmost(std::uintptr_t native_handle, bool topmost)
{
    HWND hwnd = reinterpret_cast<HWND>(native_handle);
    if (!hwnd)
        return false;
    // With SWP_NOMOVE and SWP_NOSIZE the zero coordinates are ignored, so only the z-order
    // changes.
    return SetWindowPos(hwnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)
           != 0;
}

bool allow_foreground_window(std::int64_t process_id)
{
    // Ids of zero or below are refused before they are cast to DWORD.
    return process_id > 0 && AllowSetForegroundWindow(static_cast<DWORD>(process_id)) != 0;
}

bool launch_detached(const std::string &program, const std::vector<std::string> &arguments)
{
    // One command line that CommandLineToArgvW splits back into exactly these arguments:
    // backslashes are literal except before a quote, where they (and the quote) are escaped.
    const auto quote = [](const std::wstring &argument) {
        // Plain words (such as cmd's "/c") go as they are: some programs parse their own command line.
        if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
            return argument;
        // An empty argument also comes here, so it survives as "" instead of vanishing from the
        // command line.
        std::wstring quoted = L"\"";
        size_t backslashes = 0;
        for (wchar_t c : argument) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            if (c == L'"') {
                // Backslashes before a quote are doubled, and one more escapes the quote itself:
                // x\"y becomes "x\\\"y".
                quoted.append(backslashes * 2 + 1, L'\\');
                quoted += c;
            } else {
                // Backslashes not followed by a quote are literal, so they are copied as they
                // came.
                quoted.append(backslashes, L'\\');
                quoted += c;
            }
            backslashes = 0;
        }
        quoted.append(backslashes * 2, L'\\');
        quoted += L'"';
        return quoted;
    };
    // The program goes first and is quoted in the same way; with no application name,
    // CreateProcessW takes it from the command line, which must be a writable buffer, hence
    // command.data().
    std::wstring command = quote(to_wide(program));
    for (const std::string &argument : arguments)
        command += L" " + quote(to_wide(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // DETACHED_PROCESS gives the child no console, and CREATE_NEW_PROCESS_GROUP keeps Ctrl+C aimed
    // at this process from reaching it; FALSE means no handles are inherited.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process))
        return false;
    // Both handles are closed at once, because nothing waits on the child; it keeps running on its
    // own.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace veridane::platform

#endif // _WIN32

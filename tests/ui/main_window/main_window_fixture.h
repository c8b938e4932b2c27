// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A main window over the standard fixture database, with its data folder in a temporary
// directory and message boxes recorded instead of shown.

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace veridane {
class AppConfig;
class BibleDatabase;
class MainWindow;
}

namespace veridane::test {

// Screens for the offscreen platform: call from main() before the application object exists.
// count 1..3; returns the platform string that was set.
QString use_offscreen_screens(int count, const QString &folder);

class MainWindowFixture
{
public:
    MainWindowFixture();
    ~MainWindowFixture();

    // Builds (or rebuilds, as after a restart) the window on the same data folder, shown, active
    // and past its deferred start-up step.
    MainWindow &open();
    void close();

    MainWindow *window() const { return m_window.get(); }
    AppConfig &config() const { return *m_config; }
    QString data_dir() const { return m_dir.path(); }
    const QStringList &messages() const { return m_messages; }

private:
    QTemporaryDir m_dir;
    QString m_db_path;
    QStringList m_messages;
    std::unique_ptr<AppConfig> m_config;
    std::unique_ptr<BibleDatabase> m_database;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace veridane::test

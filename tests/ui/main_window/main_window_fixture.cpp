// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/main_window_fixture.h"

#include "core/app_config.h"
#include "core/bible_database.h"
#include "core/critical_message.h"
#include "support/fixture_db.h"
#include "ui/fonts.h"
#include "ui/main_window/main_window.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QTest>

namespace veridane::test {

// Writes a JSON config for the offscreen platform that holds one to three screens placed side by
// side, then puts it in QT_QPA_PLATFORM and returns the same value; it has to run before the
// application object is created, which reads that variable.
QString use_offscreen_screens(int count, const QString &folder)
{
    static const char *SCREENS[] = {
        R"({ "name": "MAIN", "x": 0, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 })",
        R"({ "name": "PROJ", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 })",
        R"({ "name": "SIDE", "x": 3200, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 })",
    };
    QStringList screens;
    // The count is clamped to 1..3 while the file name keeps the raw count, so 5 writes three
    // screens to "screens-5.json".
    for (int i = 0; i < std::clamp(count, 1, 3); ++i)
        screens.append(QString::fromUtf8(SCREENS[i]));
    const QString path = QDir(folder).filePath(QStringLiteral("screens-%1.json").arg(count));
    QFile file(path);
    // If the file cannot be opened, nothing is written, but the variable is still set to point at
    // that path.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral(R"({ "synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [ %1 ] })")
                       .arg(screens.join(QStringLiteral(", ")))
                       .toUtf8());
    }
    const QString platform = QStringLiteral("offscreen:configfile=") + path;
    qputenv("QT_QPA_PLATFORM", platform.toUtf8());
    return platform;
}

MainWindowFixture::MainWindowFixture()
{
    m_db_path = make_standard_fixture(m_dir.path());
    // Critical messages are collected as "title: text" in m_messages rather than shown, so tests
    // can inspect them.
    set_critical_message_handler([this](const QString &title, const QString &text) {
        m_messages.append(title + u": " + text);
    });
    install_font_substitutions();
}

MainWindowFixture::~MainWindowFixture()
{
    close();
    // The handler captures this, so it is cleared before the fixture goes away.
    set_critical_message_handler({});
}

MainWindow &MainWindowFixture::open()
{
    // Closing first means each call starts from a new config, database and window.
    close();
    m_config = std::make_unique<AppConfig>(m_dir.path());
    m_database = std::make_unique<BibleDatabase>(m_db_path);
    // The window takes the config and database by reference, so both are created before it.
    m_window = std::make_unique<MainWindow>(*m_config, *m_database);
    m_window->show();
    // Keys go to the active window, and the history arrives in the deferred step.
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qWarning("main window did not become active");
    MainWindow *window = m_window.get();
    // Waits up to two seconds for the deferred start-up step; a timeout only logs a warning, and
    // the window is still returned.
    if (!QTest::qWaitFor([window] { return window->deferred_step_done(); }, 2000))
        qWarning("deferred start-up step did not run");
    return *m_window;
}

void MainWindowFixture::close()
{
    if (m_window) {
        m_window->close();
        // The window is destroyed before the database and config it refers to.
        m_window.reset();
    }
    m_database.reset();
    m_config.reset();
}

} // namespace veridane::test

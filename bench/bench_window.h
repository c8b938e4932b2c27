// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's main window for a benchmark, as the operator has it before a sermon: two offscreen
// screens (a 1600 × 900 desk screen and a 1920 × 1080 projector), the window shown with the
// "讲篇" button mounted and the editor opened from it, everything on disk in a scratch folder.

#include "core/app_config.h"
#include "core/bible_database.h"
#include "support/fixture_db.h"
#include "ui/fonts.h"
#include "ui/main_window/main_window.h"
#include "ui/sermon/editor/sermon_editor_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace veridane::bench {

// Before the application object exists.
inline void use_two_offscreen_screens(const QTemporaryDir &scratch)
{
    const QString screens = QDir(scratch.path()).filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(R"({ "synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [
            { "name": "MAIN", "x": 0, "y": 0, "width": 1600, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 },
            { "name": "PROJ", "x": 1600, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })");
        file.close();
    }
    qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + screens).toUtf8());
}

// Once the application exists; the members are declared in the order they depend on each other.
struct EditorWindow
{
    explicit EditorWindow(const QTemporaryDir &scratch)
        : data(prepared(QDir(scratch.path()).filePath(QStringLiteral("data")))),
          config(data),
          database(test::make_standard_fixture(scratch.path())),
          window(config, database)
    {
        window.resize(1600, 900);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowExposed(&window))
            std::printf("main window not exposed\n");
        window.attach_sermon_editor();
        window.sermon_button->click();
        editor = window.sermon_editor();
    }

    static QString prepared(const QString &folder)
    {
        install_font_substitutions();
        QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei UI"), 10));
        QDir().mkpath(folder);
        return folder;
    }

    QString data;
    AppConfig config;
    BibleDatabase database;
    MainWindow window;
    SermonEditorWindow *editor = nullptr;
};

} // namespace veridane::bench

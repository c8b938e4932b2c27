// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The start-up sequence and the process-wide set-up steps it is made of.

#include <QIcon>
#include <QPointer>
#include <QString>

#include "ui/fonts.h"

#include <memory>

class QApplication;
class QWidget;

namespace veridane {

class AppConfig;
class BibleDatabase;
class MainWindow;
class SplashScreen;

// What start-up builds and keeps for the life of the process. Declaration order matters: the
// main window refers to the database and the configuration, so it is destroyed first.
struct AppSession
{
    std::unique_ptr<AppConfig> config;
    std::unique_ptr<BibleDatabase> database;
    std::unique_ptr<MainWindow> main_window;
    QPointer<SplashScreen> splash;
    ~AppSession();
};

struct StartupLocations
{
    QString database_path;
    QString data_dir;
    QString icon_path;
    // Off in tests: the quiet update check would ask the release server.
    bool update_checks = true;
    static StartupLocations defaults();
};

// Steps before the application object: AppUserModelID, working folder, logging rules.
void prepare_process();
// Style, font, translations (returns how many translators loaded), font substitutions.
int configure_application(QApplication &app);
QIcon load_app_icon(const QString &path);
// Home and End for the whole application (the projection window included) and 0 for the pause.
void install_application_keys(MainWindow &window);
// The full-text search panel: toolbar button before the search anchor, Ctrl+F, splitter pane.
void mount_fulltext_search(MainWindow &window);

// Splash, configuration, database, main window, shortcuts, deferred mounting.
// Throws veridane::Error when the scripture database is unusable; the splash is closed then.
std::unique_ptr<AppSession> start_session(const StartupLocations &locations);

// Shows a window that may be minimised or behind others, and gives it the keyboard.
void bring_to_front(QWidget &window);

int run_application(int argc, char *argv[]);

} // namespace veridane

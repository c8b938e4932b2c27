// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/feature_switches.h"
#include "app/splash_screen.h"
#include "core/app_config.h"
#include "core/bible_database.h"
#include "core/errors.h"
#include "core/paths.h"
#include "platform/platform.h"
#include "ui/main_window/main_window.h"
#include "ui/message_box_critical.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

Q_LOGGING_CATEGORY(lcStartup, "veridane.app.startup")

namespace veridane {

AppSession::~AppSession() = default;

StartupLocations StartupLocations::defaults()
{
    return {paths::database_path(), paths::data_dir(), paths::icon_path()};
}

void prepare_process()
{
    platform::set_app_user_model_id("Tarvell.Veridane");
    if (!QDir::setCurrent(paths::project_root()))
        qCInfo(lcStartup) << "could not enter" << paths::project_root();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.fonts=false"));
}

void install_font_substitutions()
{
#ifndef Q_OS_WIN
    const QStringList cjk{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                          QStringLiteral("WenQuanYi Micro Hei"),
                          // Rare characters outside the Basic Multilingual Plane (e.g. 𫈟) appear in
                          // a few verses; this family covers them where the others do not.
                          QStringLiteral("BabelStone Han")};
    for (const QString &family : {QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Microsoft YaHei"),
                                  QStringLiteral("微软雅黑")})
        QFont::insertSubstitutions(family, cjk);
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"), QStringList{QStringLiteral("Noto Sans"),
                                                                       QStringLiteral("DejaVu Sans")} + cjk);
#endif
}

int configure_application(QApplication &app)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    install_font_substitutions();
    QFont font(QStringLiteral("Microsoft YaHei UI"));
    font.setPointSize(10);
    QApplication::setFont(font);

    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int loaded = 0;
    for (const QString &name : {QStringLiteral("qtbase_zh_CN"), QStringLiteral("qt_zh_CN")}) {
        // Parented to the application so that it lives as long as the translations are used.
        auto *translator = new QTranslator(&app);
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator);
            ++loaded;
        } else {
            delete translator;
        }
    }
    return loaded;
}

QIcon load_app_icon(const QString &path)
{
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

std::unique_ptr<AppSession> start_session(const StartupLocations &locations)
{
    auto session = std::make_unique<AppSession>();
    const QIcon icon = load_app_icon(locations.icon_path);
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    session->splash = new SplashScreen(icon);
    session->splash->show();
    QCoreApplication::processEvents();

    try {
        session->config = std::make_unique<AppConfig>(locations.data_dir);
        session->database = std::make_unique<BibleDatabase>(locations.database_path);
    } catch (...) {
        delete session->splash.data();
        throw;
    }
    session->main_window = std::make_unique<MainWindow>(*session->config, *session->database);

    session->main_window->show();
    session->splash->finish(session->main_window.get());
    QCoreApplication::processEvents();

    QTimer::singleShot(0, session->main_window.get(), [] {
        // The optional panels mount here once their features are built in.
        if constexpr (ENABLE_SCRIPTURE_SEARCH) {
        }
        if constexpr (ENABLE_SERMON) {
        }
    });
    return session;
}

static bool can_show_dialogs()
{
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal";
}

int run_application(int argc, char *argv[])
{
    prepare_process();
    QApplication app(argc, argv);
    configure_application(app);
    install_message_box_critical_handler();

    std::unique_ptr<AppSession> session;
    try {
        session = start_session(StartupLocations::defaults());
    } catch (const Error &error) {
        // No main window exists yet: say why on standard error and, with a display, in a box.
        std::fprintf(stderr, "%s\n", error.message().toUtf8().constData());
        if (can_show_dialogs())
            QMessageBox::critical(nullptr, QStringLiteral("无法启动"), error.message());
        return 1;
    }
    return app.exec();
}

} // namespace veridane

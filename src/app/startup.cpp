// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/feature_switches.h"
#include "app/guarded_application.h"
#include "app/qt_dialog_translations.h"
#include "app/single_instance.h"
#include "app/splash_screen.h"
#include "app/startup_trace.h"
#include "core/app_config.h"
#include "core/bible_database.h"
#include "core/critical_message.h"
#include "core/errors.h"
#include "core/paths.h"
#include "core/second_translation.h"
#include "platform/platform.h"
#include "ui/display/extension_window.h"
#include "ui/fonts.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_display.h"
#include "ui/fulltext_search/fulltext_mount.h"
#include "ui/fulltext_search/scripture_search_widget.h"
#include "ui/main_window/main_window.h"
#include "ui/navigation/navigation_panel.h"
#include "ui/sermon/editor/sermon_editor_window.h"
#include "ui/toolbar/tool_bar_widget.h"
#include "ui/update_prompt/update_prompt.h"
#include "ui/message_box_critical.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

Q_LOGGING_CATEGORY(lcStartup, "veridane.app.startup")

namespace veridane {

AppSession::~AppSession() = default;

StartupLocations StartupLocations::defaults()
{
    // Update checks are on in the default locations.
    return {paths::database_path(), paths::data_dir(), paths::icon_path(), true};
}

void prepare_process()
{
    // Called before the application object is constructed; failing to enter the project root is
    // only logged.
    platform::set_app_user_model_id("Tarvell.Veridane");
    if (!QDir::setCurrent(paths::project_root()))
        qCInfo(lcStartup) << "could not enter" << paths::project_root();
    // setFilterRules replaces any earlier rules; this one silences Qt's font-database warnings.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.fonts=false"));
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
    // Each catalog is tried separately; one that fails to load is deleted at once, so loaded
    // counts installed catalogs, from 0 to 2.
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
    // Asked first (installed last), it answers only what the shipped translation misses.
    if (loaded > 0)
        QCoreApplication::installTranslator(new QtDialogTranslations(&app));
    return loaded;
}

QIcon load_app_icon(const QString &path)
{
    // A missing file gives a null icon, which start_session leaves unset.
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}

void install_application_keys(MainWindow &window)
{
    // Home and End work from any window of the program, the projection included, so the
    // preview's own pair gives way to application-wide ones.
    ScriptureDisplay *preview = window.scripture_display;
    // Disabled so the same keys are not bound twice, which Qt would treat as ambiguous and then
    // fire neither.
    preview->home_shortcut()->setEnabled(false);
    preview->end_shortcut()->setEnabled(false);
    auto *home = new QShortcut(QKeySequence(Qt::Key_Home), &window);
    home->setContext(Qt::ApplicationShortcut);
    QObject::connect(home, &QShortcut::activated, preview, &ScriptureDisplay::_scroll_to_top);
    auto *end = new QShortcut(QKeySequence(Qt::Key_End), &window);
    end->setContext(Qt::ApplicationShortcut);
    QObject::connect(end, &QShortcut::activated, preview, &ScriptureDisplay::_scroll_to_bottom);
    // The 0 key toggles the scroll pause only while the main window itself is active.
    auto *pause = new QShortcut(QKeySequence(Qt::Key_0), &window);
    pause->setContext(Qt::WindowShortcut);
    QObject::connect(pause, &QShortcut::activated, &window, &MainWindow::_toggle_scroll_pause);
}

void mount_fulltext_search(MainWindow &window)
{
    // The host hands the mount pointers and callbacks instead of the window itself; every lambda
    // captures the raw window pointer.
    FulltextSearchHost host;
    MainWindow *w = &window;
    host.window = w;
    host.toolbar = w->toolbar;
    host.search_anchor = w->toolbar->_search_anchor_action();
    host.main_splitter = w->main_splitter;
    host.central_widget = w->centralWidget();
    host.db = &w->db;
    host.config = &w->config;
    host.theme = [w] { return w->theme; };
    host.sermon_editor_visible = [w] { return w->sermon_editor() && w->sermon_editor()->isVisible(); };
    host.stash_and_hide_sermon_editor = [w] {
        if (SermonEditorWindow *editor = w->sermon_editor())
            editor->stash_and_hide();
    };
    host.load_selection = [w](const ScriptureSelection &selection) { w->_load_selection(selection); };
    host.add_selection_to_history = [w](const ScriptureSelection &selection) {
        w->nav_panel->add_selection_to_history(selection);
    };
    host.sync_from_selection = [w](const ScriptureSelection &selection) { w->nav_panel->sync_from_selection(selection); };
    host.projection_visible = [w] { return w->extension_window && w->extension_window->isVisible(); };
    host.show_extension = [w] { w->_show_extension(); };
    // Null when no second translation is loaded.
    host.second_translation = [w]() -> BibleDatabase * {
        return w->second_translation() ? &w->second_translation()->db() : nullptr;
    };
    host.second_translation_label = [w] {
        const SecondTranslation *translation = w->second_translation();
        if (!translation)
            return QString();
        // The abbreviation is preferred; an empty one falls back to the full name.
        return translation->entry().abbreviation.isEmpty() ? translation->entry().name
                                                           : translation->entry().abbreviation;
    };
    FulltextSearchMount *mount = attach_fulltext_search(host);
    QObject::connect(w, &MainWindow::second_translation_changed, mount, &FulltextSearchMount::second_translation_changed);
    w->scripture_search_button = mount->scripture_search_button();
    QObject::connect(mount, &FulltextSearchMount::panel_created, w,
                     [w](ScriptureSearchWidget *panel) {
                         // The window can close the panel through the panel's own close_requested
                         // signal.
                         w->set_scripture_search_panel(panel, [panel] { Q_EMIT panel->close_requested(); });
                     });
    // Theme changes reach the panel only once it exists; before that there is nothing to restyle.
    QObject::connect(w, &MainWindow::theme_applied, mount, [mount](const QString &theme) {
        if (ScriptureSearchWidget *panel = mount->panel())
            panel->apply_theme(theme);
    });
}

std::unique_ptr<AppSession> start_session(const StartupLocations &locations)
{
    auto session = std::make_unique<AppSession>();
    const QIcon icon = load_app_icon(locations.icon_path);
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    session->splash = new SplashScreen(icon);
    session->splash->show();
    // Lets the splash paint before the slow loading below blocks the event loop.
    QCoreApplication::processEvents();
    startup_trace::mark("splash shown");

    // A message box raised while the splash is up (the data folder cannot be written) would sit
    // under the stay-on-top splash and start-up would look frozen: take the splash away first.
    QPointer<SplashScreen> splash = session->splash;
    // previous is captured by reference: the scope guard reinstalls it before this function
    // returns, replacing the lambda that refers to it.
    CriticalMessageHandler previous;
    // The new handler hides the splash, then passes the message on to whatever handler was
    // installed before.
    previous = set_critical_message_handler([splash, &previous](const QString &title, const QString &text) {
        if (splash)
            splash->hide();
        if (previous)
            previous(title, text);
    });
    const auto restore_handler = qScopeGuard([&previous] { set_critical_message_handler(previous); });

    // Configuration, then database, then window: the window is built from both.
    try {
        session->config = std::make_unique<AppConfig>(locations.data_dir);
        startup_trace::mark("configuration read");
        session->database = std::make_unique<BibleDatabase>(locations.database_path);
        startup_trace::mark("scripture database open");
        session->main_window = std::make_unique<MainWindow>(*session->config, *session->database);
        startup_trace::mark("main window built");
    } catch (...) {
        // The splash stays on top: it must not hide the reason start-up stopped.
        delete session->splash.data();
        throw;
    }
    MainWindow *window = session->main_window.get();
    install_application_keys(*window);
    // Quiet checks are connected only when the locations allow update checks; a check the user
    // asks for is always connected.
    if (locations.update_checks)
        QObject::connect(window, &MainWindow::quiet_update_check_due, window, [window] { run_update_check(window, true); });
    QObject::connect(window, &MainWindow::update_check_requested, window, [window] { run_update_check(window, false); });
    // Update threads are shut down when the window signals that it is closing.
    QObject::connect(window, &MainWindow::closing, window, [window] { shutdown_update_threads(window); });

    startup_trace::watch_first_paint(*window);
    session->main_window->show();
    // finish comes after show, so the splash closes no sooner than its minimum and then raises
    // this window.
    session->splash->finish(session->main_window.get());
    QCoreApplication::processEvents();
    startup_trace::mark("main window shown");

    // Deferred to a later pass of the event loop, after the window is up; with the window as
    // context, the call is dropped if the window is gone first.
    QTimer::singleShot(0, window, [window] {
        if constexpr (ENABLE_SCRIPTURE_SEARCH)
            mount_fulltext_search(*window);
        if constexpr (ENABLE_SERMON)
            window->attach_sermon_editor();
        startup_trace::mark("full-text search and sermon editor mounted");
    });
    return session;
}

static bool can_show_dialogs()
{
    const QString platform = QGuiApplication::platformName();
    // Offscreen and minimal platforms have no display for a message box.
    return platform != u"offscreen" && platform != u"minimal";
}

static void report_fatal(const QString &message)
{
    // Standard error always gets the message, whether or not a box can be shown.
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    if (can_show_dialogs())
        QMessageBox::critical(nullptr, QStringLiteral("无法启动"), message);
}

void bring_to_front(QWidget &window)
{
    // Clears only the minimized flag, so a maximized window comes back maximized.
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

int run_application(int argc, char *argv[])
{
    // Process setup and the terminate logger come before the application object is built.
    prepare_process();
    install_terminate_logger();
    GuardedApplication app(argc, argv);
    startup_trace::mark("application object");
    // Ties the windows to the installed desktop entry (its icon and name) on Wayland desktops.
    QGuiApplication::setDesktopFileName(QStringLiteral("veridane"));
    configure_application(app);
    install_message_box_critical_handler();
    startup_trace::mark("style, font and translations");

    // Before anything reads or writes the data folder: a second copy would save config.ini over
    // the first one's. A second start brings the running window forward instead.
    const StartupLocations locations = StartupLocations::defaults();
    SingleInstance instance(locations.data_dir);
    // If this copy is primary it continues. If a running copy confirms, this copy exits with 0
    // below. If none answers, the lock is taken over only when it came from another computer;
    // otherwise start-up fails with 1.
    if (!instance.is_primary() && !instance.activate_running() && !instance.take_over_foreign_lock()) {
        report_fatal(QStringLiteral("Veridane 已在运行，但没有响应。请先关闭它，再重新启动。"));
        return 1;
    }
    // Still not primary here means the running copy confirmed the request and brings its own
    // window forward.
    if (!instance.is_primary())
        return 0;

    std::unique_ptr<AppSession> session;
    // Only Error and std::exception are caught; anything else leaves main and reaches the
    // terminate logger.
    try {
        session = start_session(locations);
    } catch (const Error &error) {
        // No main window exists yet: say why on standard error and, with a display, in a box.
        report_fatal(error.message());
        return 1;
    } catch (const std::exception &error) {
        report_fatal(QString::fromLocal8Bit(error.what()));
        return 1;
    }
    MainWindow *window = session->main_window.get();
    QObject::connect(&instance, &SingleInstance::activation_requested, window, [window] { bring_to_front(*window); });
    qCInfo(lcStartup) << "main window shown; resources" << paths::resource_dir() << "data" << locations.data_dir;
    // instance stays alive through exec, keeping the lock and the listening socket for the whole
    // run.
    return app.exec();
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Output screens on the offscreen platform with one, two or three screens (VERIDANE_SCREENS),
// so that the F12 rules, placement, the screen menu and scroll mirroring are tested for real.
#include "core/app_config.h"
#include "support/snapshot.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/main_window/projection_screens.h"
#include "ui/main_window/scroll_mirror.h"
#include "ui/quick_search/search_widget.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QApplication>
#include <QGraphicsView>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace veridane;

namespace {

// Returns the screen count from VERIDANE_SCREENS. A missing, non-numeric, zero or negative value
// gives 2, because qEnvironmentVariableIntValue returns 0 for each of those. For example, "3"
// gives 3 and "abc" gives 2. main passes this same count to use_offscreen_screens, so every QSKIP
// guard agrees with the platform that was built.
int screen_count()
{
    return qEnvironmentVariableIntValue("VERIDANE_SCREENS") > 0 ? qEnvironmentVariableIntValue("VERIDANE_SCREENS") : 2;
}

// Builds a whole chapter of 176 verses, long enough to overflow the display so that scrolling has
// somewhere to go. The two-screen test checks that all 176 rows reach the projection.
ScriptureSelection psalm()
{
    return ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 176);
}

} // namespace

// Each slot gets a fresh fixture in init and drops it in cleanup, so windows and the remembered
// screen from one test don't carry into the next. Tests whose screen count doesn't match skip
// themselves instead of failing.
class TestMainWindowScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::MainWindowFixture> m_fixture;

    // Calling this again after m_fixture->close() gives a new window that reads the settings saved
    // by the one before, which is how a restart is simulated.
    MainWindow &open() { return m_fixture->open(); }


private Q_SLOTS:
    // Stops the run early if the offscreen platform did not create the number of screens that main
    // asked for.
    void initTestCase() { QCOMPARE(int(QGuiApplication::screens().size()), screen_count()); }
    void init() { m_fixture = std::make_unique<test::MainWindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void one_screen_says_there_is_no_second()
    {
        if (screen_count() != 1)
            QSKIP("needs 1 screen(s)");
        MainWindow &window = open();
        QTest::keyClick(&window, Qt::Key_F12);
        QCOMPARE(window.status_text(), QStringLiteral("未检测到第二块屏幕"));
        QVERIFY(!window.extension_window);
        QMenu menu;
        // The menu is filled directly instead of through the toolbar, so that its single disabled
        // entry can be inspected.
        window._fill_extend_screen_menu(&menu);
        QCOMPARE(menu.actions().size(), 1);
        QCOMPARE(menu.actions().first()->text(), QStringLiteral("未检测到第二块屏幕"));
        QVERIFY(!menu.actions().first()->isEnabled());
        // A sermon presentation may still use the only screen, maximised on its work area.
        QVERIFY(window._show_extension(true));
        QVERIFY(window.status_text().startsWith(QStringLiteral("扩展显示(单屏): ")));
        // The single-screen projection takes the primary screen's available geometry, so it is
        // maximised on the work area rather than made full screen.
        QCOMPARE(window.extension_window->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    }

    void two_screens_open_on_the_output_full_screen()
    {
        if (screen_count() != 2)
            QSKIP("needs 2 screen(s)");
        MainWindow &window = open();
        // Loading before F12 gives the projection verses and a content height to match against the
        // preview.
        window._load_selection(psalm());
        QTest::keyClick(&window, Qt::Key_F12);
        QVERIFY(window.extension_window);
        ExtensionWindow *projection = window.extension_window;
        // Showing and the opacity fade finish later, so these checks poll instead of asserting at
        // once.
        QTRY_VERIFY(projection->isVisible());
        QCOMPARE(projection->screen()->name(), QStringLiteral("PROJ"));
        QCOMPARE(projection->geometry(), QRect(1280, 0, 1920, 1080));
        QVERIFY(projection->isFullScreen());
        QTRY_COMPARE(projection->windowOpacity(), 1.0);
        QCOMPARE(window.status_text(), QStringLiteral("扩展显示: 扩展屏 1  1920×1080，预览已按副屏等比缩放"));
        // The choice is kept both in memory and in the display settings under
        // extension_screen_name, which the fallback and three-screen tests read back after a
        // restart.
        QCOMPARE(window.screens().remembered_screen_name(), std::optional<QString>(QStringLiteral("PROJ")));
        QCOMPARE(window.config.load_display_settings().value(QStringLiteral("extension_screen_name")).toString(),
                 QStringLiteral("PROJ"));
        // The preview takes the projector's aspect and the same layout.
        QCOMPARE(window.preview_host->stage(), std::optional<QSize>(QSize(1920, 1080)));
        QCOMPARE(window.scripture_display->size(), QSize(1920, 1080));
        QCOMPARE(projection->scripture_display()->verses().size(), 176);
        QCOMPARE(projection->scripture_display()->text_display()->content_height(),
                 window.scripture_display->text_display()->content_height());
        // The mirror timer runs only while the projection is shown; after Escape it must have
        // stopped.
        QVERIFY(window.scroll_mirror().timer()->isActive());
        test::save_snapshot(&window, QStringLiteral("main_window_projecting"));
        test::save_snapshot(projection, QStringLiteral("projection_window"));

        // A manual scroll of the preview reaches the projection at once.
        window.scripture_display->text_display()->set_scroll_y(400.0);
        // This is checked at once, without QTRY, so the preview's scroll must reach the projection
        // directly, without waiting for the mirror timer.
        QCOMPARE(projection->scripture_display()->scroll_fraction(), window.scripture_display->scroll_fraction());

        // Escape closes the projection; it stays for the next show.
        // The operator's window keeps the keyboard while the projection opens.
        QTRY_VERIFY(QApplication::activeWindow() == &window);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!projection->isVisible());
        QCOMPARE(window.status_text(), QStringLiteral("扩展显示已关闭"));
        QVERIFY(!window.scroll_mirror().timer()->isActive());
        QTest::keyClick(&window, Qt::Key_F12);
        // It is the same pointer: Escape hid the window without deleting it, and F12 shows it
        // again.
        QCOMPARE(window.extension_window.data(), projection);
        QVERIFY(projection->isVisible());
    }

    // Auto-scroll moves the preview; the 16 ms mirror carries the projection along.
    void projection_follows_auto_scroll()
    {
        if (screen_count() != 2)
            QSKIP("needs 2 screen(s)");
        MainWindow &window = open();
        window._load_selection(psalm());
        QVERIFY(window._show_extension());
        qint64 now = 0;
        // The fake clock makes each _tick see exactly 100 ms pass. Five ticks at speed 9 cover 500
        // ms of motion, which must move more than 100.
        window.scripture_display->set_clock([&now] { return now; });
        window.toolbar->_set_speed(9);
        // The speed is set only on the preview and the projection's own speed stays 0, so any
        // movement of the projection comes from the mirror.
        QCOMPARE(window.extension_window->scripture_display()->scroll_speed(), 0);
        for (int i = 0; i < 5; ++i) {
            now += 100;
            window.scripture_display->_tick();
        }
        QVERIFY(window.scripture_display->text_display()->scroll_y() > 100);
        QTRY_COMPARE(window.extension_window->scripture_display()->scroll_fraction(),
                     window.scripture_display->scroll_fraction());
        // Resets the speed so that no auto-scroll keeps running after the test.
        window.toolbar->_set_speed(0);
    }

    // A second load that runs while the first one lets events through must win on the projector.
    void a_load_during_another_load_wins_everywhere()
    {
        if (screen_count() != 2)
            QSKIP("needs 2 screen(s)");
        MainWindow &window = open();
        QVERIFY(window._show_extension());
        const ScriptureSelection first = ScriptureSelection::single_chapter(QStringLiteral("约翰福音"), 3, 1, 36);
        const ScriptureSelection second = ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 23, 1, 6);
        // The zero timer fires while the first load lets events through, so the second load runs
        // nested inside the first. After both return, the current selection, the projection's
        // verses and the status must all belong to the second load.
        QTimer::singleShot(0, &window, [&window, second] { window._load_selection(second); });
        window._load_selection(first);
        QCOMPARE(window.current_selection, std::optional<ScriptureSelection>(second));
        const QList<VerseRow> shown = window.extension_window->scripture_display()->verses();
        QCOMPARE(shown.size(), 6);
        QCOMPARE(shown, window.scripture_display->verses());
        QCOMPARE(window.status_text(), QStringLiteral("诗篇 23:1-6"));
    }

    // Keys typed while the projector's window is active: Enter still opens the quick search.
    void enter_on_the_projection_opens_the_search()
    {
        if (screen_count() != 2)
            QSKIP("needs 2 screen(s)");
        MainWindow &window = open();
        QVERIFY(window._show_extension());
        ExtensionWindow *projection = window.extension_window;
        // The main window keeps the keyboard for a moment after the projection opens.
        QTRY_VERIFY_WITH_TIMEOUT((projection->activateWindow(), QApplication::activeWindow() == projection), 5000);
        // The key goes to the projection window, not the main window.
        QTest::keyClick(projection, Qt::Key_Return);
        QVERIFY(window.search_widget);
        QTRY_VERIFY(window.search_widget->isVisible());
    }

    void remembered_screen_that_is_gone_falls_back()
    {
        if (screen_count() != 2)
            QSKIP("needs 2 screen(s)");
        MainWindow &window = open();
        // An unknown screen name is saved, then the window is closed and reopened so that the new
        // window starts with it.
        window.config.save_display_settings({{QStringLiteral("extension_screen_name"), QStringLiteral("OLD-PROJECTOR")}});
        m_fixture->close();
        MainWindow &restarted = open();
        QTest::keyClick(&restarted, Qt::Key_F12);
        QVERIFY(restarted.extension_window && restarted.extension_window->isVisible());
        QCOMPARE(restarted.extension_window->screen()->name(), QStringLiteral("PROJ"));
        // Only the prefix is compared. QVERIFY2 prints the full status if the check fails.
        QVERIFY2(restarted.status_text().startsWith(QStringLiteral("找不到上次屏幕，已改投扩展屏 1。扩展显示: 扩展屏 1")),
                 qPrintable(restarted.status_text()));
    }

    void picking_a_screen_that_is_gone()
    {
        if (screen_count() != 2)
            QSKIP("needs 2 screen(s)");
        MainWindow &window = open();
        // This name matches no screen, so only the status reports it and no window is opened.
        window._on_extend_screen_picked(QStringLiteral("NOPE"));
        QCOMPARE(window.status_text(), QStringLiteral("找不到所选屏幕"));
    }

    void rapid_f12_presses_end_in_a_consistent_state()
    {
        if (screen_count() != 2)
            QSKIP("needs 2 screen(s)");
        MainWindow &window = open();
        // Nine presses, an odd number, must leave the projection shown with the mirror running,
        // whatever order the queued shows and hides ran in. The tenth press hides it.
        for (int i = 0; i < 9; ++i)
            QTest::keyClick(&window, Qt::Key_F12);
        QVERIFY(window.extension_window);
        QVERIFY(window.extension_window->isVisible());
        QCOMPARE(window.scroll_mirror().timer()->isActive(), true);
        QTest::keyClick(&window, Qt::Key_F12);
        // Gives queued events 20 ms to run before the hidden state and the stopped timer are
        // checked.
        QTest::qWait(20);
        QVERIFY(!window.extension_window->isVisible());
        QVERIFY(!window.scroll_mirror().timer()->isActive());
    }

    void stay_on_top_switch_is_kept()
    {
        if (screen_count() != 2)
            QSKIP("needs 2 screen(s)");
        MainWindow &window = open();
        QVERIFY(window._show_extension());
        QVERIFY(window.extension_window->stay_on_top());
        // The signal is emitted directly, as the toolbar would. The window must drop stay-on-top
        // without hiding or changing screen, and the off value is saved under extension_topmost.
        Q_EMIT window.toolbar->topmost_toggled(false);
        QVERIFY(!window.extension_window->stay_on_top());
        QVERIFY(window.extension_window->isVisible());
        QCOMPARE(window.extension_window->screen()->name(), QStringLiteral("PROJ"));
        QVERIFY(!window.config.load_display_settings().value(QStringLiteral("extension_topmost")).toBool());
    }

    void three_screens_ask_with_the_remembered_one_checked()
    {
        if (screen_count() != 3)
            QSKIP("needs 3 screen(s)");
        MainWindow &window = open();
        window.config.save_display_settings({{QStringLiteral("extension_screen_name"), QStringLiteral("SIDE")}});
        m_fixture->close();
        MainWindow &restarted = open();
        // With three screens, F12 asks through the toolbar's menu instead of opening. The spy
        // confirms that the menu was prepared exactly once.
        QSignalSpy prepared(restarted.toolbar, &ToolBarWidget::prepare_extend_menu);
        // The zero-delay timer closes the menu from the event loop once F12 has opened it, so
        // keyClick returns and the menu's entries can be read.
        QTimer::singleShot(0, restarted.toolbar->extend_menu(), [&restarted] { restarted.toolbar->extend_menu()->close(); });
        QTest::keyClick(&restarted, Qt::Key_F12);
        QCOMPARE(prepared.count(), 1);
        QVERIFY(!restarted.extension_window);
        const QList<QAction *> actions = restarted.toolbar->extend_menu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QStringLiteral("扩展屏 1  1920×1080"));
        QCOMPARE(actions[1]->text(), QStringLiteral("扩展屏 2  1024×768"));
        QVERIFY(!actions[0]->isChecked());
        // SIDE was remembered, so its entry is both checked and the default action.
        QVERIFY(actions[1]->isChecked());
        QCOMPARE(restarted.toolbar->extend_menu()->defaultAction(), actions[1]);

        // Picking the first opens there and remembers it.
        restarted._on_extend_screen_picked(QStringLiteral("PROJ"));
        QVERIFY(restarted.extension_window && restarted.extension_window->isVisible());
        QCOMPARE(restarted.extension_window->screen()->name(), QStringLiteral("PROJ"));
        QCOMPARE(restarted.screens().remembered_screen_name(), std::optional<QString>(QStringLiteral("PROJ")));
        // Picking the other while open moves it.
        restarted._on_extend_screen_picked(QStringLiteral("SIDE"));
        // Picking another screen while the projection is open moves the same window onto SIDE's
        // geometry and updates the status.
        QCOMPARE(restarted.extension_window->geometry(), QRect(3200, 0, 1024, 768));
        QCOMPARE(restarted.status_text(), QStringLiteral("扩展显示: 扩展屏 2  1024×768"));
    }
};

int main(int argc, char *argv[])
{
    // The temporary folder is declared before the QApplication, so it outlives the application.
    // The screen setup has to be in place before the QApplication is created, because that is when
    // the platform plugin starts.
    QTemporaryDir folder;
    test::use_offscreen_screens(screen_count(), folder.path());
    QApplication app(argc, argv);
    TestMainWindowScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_main_window_screens.moc"

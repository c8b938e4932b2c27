// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Under a real X server with two RandR monitors (MAIN 1280×800, PROJ 1920×1080 to its right):
// the projection lands on the second monitor, and monitors that disappear mid-service are
// survived. Skips unless run on xcb with xrandr available.
#include "core/app_config.h"
#include "support/snapshot.h"
#include "ui/display/extension_window.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/main_window/projection_screens.h"
#include "ui/sermon/editor/sermon_editor_window.h"

#include <QApplication>
#include <QDialog>
#include <QPropertyAnimation>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <QTest>

using namespace veridane;

namespace {

bool xrandr(const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("xrandr"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList screen_names()
{
    QStringList names;
    for (QScreen *screen : QGuiApplication::screens())
        names.append(screen->name());
    return names;
}

} // namespace

class TestMainWindowXcb : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::MainWindowFixture> m_fixture;

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X server (run through the Xvfb two-monitor script)");
        if (QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty())
            QSKIP("needs xrandr");
        QTRY_COMPARE(screen_names(), (QStringList{QStringLiteral("MAIN"), QStringLiteral("PROJ")}));
    }

    void init() { m_fixture = std::make_unique<test::MainWindowFixture>(); }
    void cleanup()
    {
        m_fixture.reset();
        // Leave the two monitors as the script made them.
        xrandr({QStringLiteral("--delmonitor"), QStringLiteral("SIDE")});
        if (!screen_names().contains(QStringLiteral("PROJ")))
            xrandr({QStringLiteral("--setmonitor"), QStringLiteral("PROJ"), QStringLiteral("1920/508x1080/286+1280+0"),
                    QStringLiteral("none")});
        QTRY_COMPARE(screen_names().size(), 2);
    }

    void projection_lands_on_the_second_monitor()
    {
        MainWindow &window = m_fixture->open();
        window._load_selection(ScriptureSelection::single_chapter(QStringLiteral("约翰福音"), 3, 1, 36));
        window._toggle_extension();
        QVERIFY(window.extension_window);
        ExtensionWindow *projection = window.extension_window;
        QTRY_VERIFY(projection->isVisible());
        QTRY_COMPARE(projection->windowHandle()->screen()->name(), QStringLiteral("PROJ"));
        QTRY_COMPARE(projection->geometry(), QRect(1280, 0, 1920, 1080));
        QTRY_COMPARE(projection->windowOpacity(), 1.0);
    }

    // The projector's monitor goes away with no other output: the window closes, the program runs on.
    void last_output_unplugged_closes_the_projection()
    {
        MainWindow &window = m_fixture->open();
        QVERIFY(window._show_extension());
        QTRY_COMPARE(window.extension_window->windowHandle()->screen()->name(), QStringLiteral("PROJ"));
        QVERIFY(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("PROJ")}));
        QTRY_COMPARE(screen_names(), QStringList{QStringLiteral("MAIN")});
        QTRY_VERIFY(!window.extension_window->isVisible());
        QCOMPARE(window.status_text(), QStringLiteral("扩展显示已关闭"));
        QVERIFY(window.isVisible());

        // Plugged back in: found by its remembered name, and the projection is back by itself.
        QVERIFY(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("PROJ"), QStringLiteral("1920/508x1080/286+1280+0"),
                        QStringLiteral("none")}));
        QTRY_COMPARE(screen_names().size(), 2);
        QTRY_VERIFY(window.extension_window->isVisible());
        QTRY_COMPARE(window.extension_window->windowHandle()->screen()->name(), QStringLiteral("PROJ"));
        QCOMPARE(window.screens().remembered_screen_name(), std::optional<QString>(QStringLiteral("PROJ")));
    }

    // The projector's cable is pulled and plugged back: the projection comes back by itself, on
    // the same monitor, with the same passage and place; the operator did not close it.
    void projection_comes_back_with_its_monitor()
    {
        MainWindow &window = m_fixture->open();
        window._load_selection(ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 176));
        QVERIFY(window._show_extension());
        QTRY_COMPARE(window.extension_window->windowHandle()->screen()->name(), QStringLiteral("PROJ"));
        window.scripture_display->set_scroll_fraction(0.25);
        QVERIFY(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("PROJ")}));
        QTRY_VERIFY(!window.extension_window->isVisible());
        QCOMPARE(window.status_text(), QStringLiteral("扩展显示已关闭"));
        QVERIFY(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("PROJ"), QStringLiteral("1920/508x1080/286+1280+0"),
                        QStringLiteral("none")}));
        QTRY_VERIFY(window.extension_window->isVisible());
        QTRY_COMPARE(window.extension_window->windowHandle()->screen()->name(), QStringLiteral("PROJ"));
        QTRY_COMPARE(window.extension_window->geometry(), QRect(1280, 0, 1920, 1080));
        QCOMPARE(window.status_text(), QStringLiteral("扩展屏已重新连接，投影已恢复"));
        QTRY_VERIFY(std::abs(window.extension_window->scripture_display()->scroll_fraction() - 0.25) < 1e-6);
    }

    // Closed by the operator, it stays closed when the monitor comes and goes.
    void operator_close_survives_a_replug()
    {
        MainWindow &window = m_fixture->open();
        QVERIFY(window._show_extension());
        QTRY_COMPARE(window.extension_window->windowHandle()->screen()->name(), QStringLiteral("PROJ"));
        window._close_extension();
        QVERIFY(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("PROJ")}));
        QTRY_COMPARE(screen_names(), QStringList{QStringLiteral("MAIN")});
        QVERIFY(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("PROJ"), QStringLiteral("1920/508x1080/286+1280+0"),
                        QStringLiteral("none")}));
        QTRY_COMPARE(screen_names().size(), 2);
        QTest::qWait(200);
        QVERIFY(!window.extension_window->isVisible());
    }

    // What the X server shows on the projector's monitor goes black and comes back.
    void black_screen_on_the_monitor()
    {
        MainWindow &window = m_fixture->open();
        window._load_selection(ScriptureSelection::single_chapter(QStringLiteral("约翰福音"), 3, 1, 36));
        QVERIFY(window._show_extension());
        ExtensionWindow *projection = window.extension_window;
        QTRY_COMPARE(projection->windowHandle()->screen()->name(), QStringLiteral("PROJ"));
        QTRY_COMPARE(projection->windowOpacity(), 1.0);
        const auto on_monitor = [projection] {
            QCoreApplication::processEvents();
            return projection->windowHandle()->screen()->grabWindow(0, 1280, 0, 1920, 1080).toImage();
        };
        const auto lit = [](const QImage &image) {
            int count = 0;
            for (int y = 0; y < image.height(); y += 4)
                for (int x = 0; x < image.width(); x += 4)
                    count += qGray(image.pixel(x, y)) > 60;
            return count;
        };
        QTRY_VERIFY(lit(on_monitor()) > 200);
        window._toggle_blackout();
        projection->cover_animation()->setCurrentTime(projection->cover_animation()->duration());
        QTRY_COMPARE(lit(on_monitor()), 0);
        test::save_snapshot(on_monitor(), QStringLiteral("xcb_projector_black"));
        window._toggle_blackout();
        projection->cover_animation()->setCurrentTime(projection->cover_animation()->duration());
        QTRY_VERIFY(lit(on_monitor()) > 200);
    }

    // Without a window manager to hand the focus back, X leaves it on the root window when a
    // dialog closes: no window of the program is active and no shortcut fires, so F5 in the
    // sermon editor did nothing after cancelling the import dialog.
    void shortcuts_work_again_after_a_dialog_closes()
    {
        MainWindow &window = m_fixture->open();
        window._open_sermon_editor();
        SermonEditorWindow *editor = window.sermon_editor();
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        QDialog dialog(editor);
        dialog.setWindowTitle(QStringLiteral("导入 PPTX"));
        QTimer::singleShot(0, &dialog, [&dialog] {
            // Closed as soon as it is up, as the operator cancelling it would.
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == &dialog, 5000);
            dialog.reject();
        });
        dialog.exec();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), static_cast<QWidget *>(&window), 5000);
        // Still active once the X server's focus change has come through.
        QTest::qWait(600);
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&window));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY(editor->isAncestorOf(focus) || focus == editor);
        QTest::keyClick(focus, Qt::Key_F5);
        QTRY_VERIFY(editor->is_presenting());
        QVERIFY(window.sermon_session_active());
    }

    // With another output left, the projection moves there and says so.
    void unplugged_output_moves_to_the_remaining_one()
    {
        QVERIFY(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("SIDE"), QStringLiteral("800/212x600/159+2400+480"),
                        QStringLiteral("none")}));
        QTRY_COMPARE(screen_names().size(), 3);
        MainWindow &window = m_fixture->open();
        QVERIFY(window._show_extension(false, QStringLiteral("PROJ")));
        QTRY_COMPARE(window.extension_window->windowHandle()->screen()->name(), QStringLiteral("PROJ"));
        QVERIFY(xrandr({QStringLiteral("--delmonitor"), QStringLiteral("PROJ")}));
        QTRY_COMPARE(screen_names().size(), 2);
        QTRY_COMPARE(window.status_text(), QStringLiteral("找不到上次屏幕，已改投扩展屏 1。"));
        QVERIFY(window.extension_window->isVisible());
        QTRY_COMPARE(window.extension_window->windowHandle()->screen()->name(), QStringLiteral("SIDE"));
        QTRY_COMPARE(window.extension_window->geometry(), QRect(2400, 480, 800, 600));
        // The remembered screen is still the projector, for when it comes back.
        QCOMPARE(window.screens().remembered_screen_name(), std::optional<QString>(QStringLiteral("PROJ")));
    }
};

QTEST_MAIN(TestMainWindowXcb)
#include "tst_main_window_xcb.moc"

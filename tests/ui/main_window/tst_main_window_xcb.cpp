// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Under a real X server with two RandR monitors (MAIN 1280×800, PROJ 1920×1080 to its right):
// the projection lands on the second monitor, and monitors that disappear mid-service are
// survived. Skips unless run on xcb with xrandr available.
#include "core/app_config.h"
#include "ui/display/extension_window.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <QtTest>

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

        // Plugged back in: the next F12 finds it by its remembered name.
        QVERIFY(xrandr({QStringLiteral("--setmonitor"), QStringLiteral("PROJ"), QStringLiteral("1920/508x1080/286+1280+0"),
                        QStringLiteral("none")}));
        QTRY_COMPARE(screen_names().size(), 2);
        window._toggle_extension();
        QTRY_VERIFY(window.extension_window->isVisible());
        QTRY_COMPARE(window.extension_window->windowHandle()->screen()->name(), QStringLiteral("PROJ"));
        QCOMPARE(window.remembered_screen_name(), std::optional<QString>(QStringLiteral("PROJ")));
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
        QCOMPARE(window.remembered_screen_name(), std::optional<QString>(QStringLiteral("PROJ")));
    }
};

QTEST_MAIN(TestMainWindowXcb)
#include "tst_main_window_xcb.moc"

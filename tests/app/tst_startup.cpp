// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/splash_screen.h"
#include "app/startup.h"
#include "app/version.h"
#include "core/app_config.h"
#include "core/bible_database.h"
#include "core/critical_message.h"
#include "core/errors.h"
#include "core/paths.h"
#include "support/fixture_db.h"
#include "support/snapshot.h"
#include "ui/display/extension_window.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/main_window.h"
#include "ui/navigation/navigation_panel.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QApplication>
#include <QListWidget>
#include <QRawFont>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTest>

using namespace veridane;

// Qt Test runs initTestCase, then each other private slot in declaration order, feeding a test the
// rows of its _data slot; m_dir is one temporary folder for the whole run.
class TestStartup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Scans every top-level widget, hidden ones included, for a MainWindow, so a failed start-up
    // can be shown to have built none.
    static bool has_main_window()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<MainWindow *>(widget))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Any critical message the program raises becomes a failure of the running test, showing
        // its title and text; QFAIL here returns only from the lambda.
        set_critical_message_handler([](const QString &title, const QString &text) {
            QFAIL(qPrintable(u"unexpected message box: " + title + u' ' + text));
        });
        // Substitutions go in before any text is laid out; chinese_text_has_real_glyphs depends on
        // them.
        install_font_substitutions();
    }

    // Run from the build tree the program is not installed, so every location derives from the
    // project root, recognised by its CMakeLists.txt, and the data and program folders are the
    // root itself. A missing icon file gives a null icon, not an error.
    void locations_of_a_source_tree_run()
    {
        QVERIFY(!paths::is_installed());
        const QString root = paths::project_root();
        QVERIFY(QFileInfo::exists(root + u"/CMakeLists.txt"));
        QCOMPARE(paths::resource_dir(), QString(root + u"/resources"));
        QCOMPARE(paths::styles_dir(), QString(root + u"/resources/styles"));
        QCOMPARE(paths::database_path(), QString(root + u"/resources/和合本.db"));
        QCOMPARE(paths::icon_path(), QString(root + u"/resources/icon.ico"));
        QCOMPARE(paths::data_dir(), root);
        QCOMPARE(paths::app_dir(), root);
        QVERIFY(!load_app_icon(paths::icon_path()).isNull());
        QVERIFY(load_app_icon(m_dir.filePath(QStringLiteral("none.ico"))).isNull());
    }

    void splash_shape()
    {
        SplashScreen splash(load_app_icon(paths::icon_path()));
        QCOMPARE(splash.objectName(), QStringLiteral("appSplash"));
        // Over a mid-grey desktop, to see the outline and the transparent panel together.
        QImage desktop(splash.size(), QImage::Format_ARGB32_Premultiplied);
        desktop.fill(QColor(0x80, 0x90, 0xA0));
        // Only DrawChildren is passed, so no window background is painted and the grey fill shows
        // through the transparent parts of the snapshot.
        splash.render(&desktop, {}, {}, QWidget::DrawChildren);
        test::save_snapshot(desktop, QStringLiteral("splash"));
        QCOMPARE(splash.windowTitle(), APP_NAME);
        QCOMPARE(splash.size(), QSize(360, 260));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(splash.title()->text(), QStringLiteral("Veridane"));
        QVERIFY(splash.title()->font().bold());
        QCOMPARE(splash.title()->font().pointSize(), 28);
        // Centred on the screen's available area.
        const QRect area = splash.screen()->availableGeometry();
        // The corner is the area's centre less half of 360 × 260: an area centred at (960, 540)
        // puts the splash at (780, 410).
        QCOMPARE(splash.x(), area.center().x() - 180);
        QCOMPARE(splash.y(), area.center().y() - 130);
    }

    // The title must show both its light fill and its dark outline on a transparent window.
    void outlined_title_paints_fill_and_outline()
    {
        // Pixels rendered onto a transparent image fall into two counts: nearly opaque light ones
        // (red over 230, blue over 240) as fill, and dark ones of alpha over 120 (red and green
        // under 30) as outline; blended edges and empty background count for neither.
        OutlinedTitle title(QStringLiteral("Veridane"));
        title.resize(312, 60);
        QImage image(title.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        title.render(&image, {}, {}, QWidget::DrawChildren);
        int fill = 0;
        int outline = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 250 && c.red() > 230 && c.blue() > 240)
                    ++fill;
                else if (c.alpha() > 120 && c.red() < 30 && c.green() < 30)
                    ++outline;
            }
        }
        test::save_snapshot(image, QStringLiteral("splash_title"));
        QVERIFY2(fill > 100, qPrintable(QString::number(fill)));
        QVERIFY2(outline > 100, qPrintable(QString::number(outline)));
        // The size hint ignores the text: an empty title asks for the same size as the full name.
        QCOMPARE(OutlinedTitle(QString()).sizeHint(),
                 OutlinedTitle(QStringLiteral("Veridane")).sizeHint());
    }

    // Each row pairs the time the splash has been shown with the close delay expected, -1 meaning
    // it closes at once; against a 400 ms minimum, 150 ms shown leaves 400 − 150 = 250 ms and 0 ms
    // leaves all 400.
    void splash_minimum_visible_time_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<int>("pending");
        QTest::newRow("shown long enough closes at once") << qint64(400) << -1;
        QTest::newRow("well past the minimum") << qint64(1500) << -1;
        QTest::newRow("shown 150 ms earlier waits 250 ms") << qint64(150) << 250;
        QTest::newRow("just shown") << qint64(0) << 400;
    }
    // The lambda reads now by reference, so adding elapsed after show advances the splash's clock
    // without waiting. The test never deletes the splash; the QPointer going null proves finish
    // leads to its deletion, at once or after the pending delay.
    void splash_minimum_visible_time()
    {
        QFETCH(qint64, elapsed);
        QFETCH(int, pending);
        qint64 now = 10'000;
        QPointer<SplashScreen> splash = new SplashScreen(QIcon());
        splash->set_clock([&now] { return now; });
        splash->show();
        now += elapsed;
        QWidget main_window;
        splash->finish(&main_window);
        if (pending < 0) {
            QVERIFY(!splash->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 2000);
        } else {
            QVERIFY(splash->isVisible());
            QCOMPARE(splash->pending_close_ms(), pending);
            QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 5000);
        }
    }

    // An unusable database stops start-up before any main window exists.
    void unusable_database_stops_start_up_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // The empty row makes a real database file by setting only its user_version, so it exists
        // but has no tables; each message is an expected prefix of the error text.
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("找不到圣经库：");
        QTest::newRow("no tables") << QStringLiteral("empty") << QStringLiteral("和合本.db中没有可用数据表");
    }
    // start_session must throw an Error; a normal return reaches QFAIL. Afterwards no MainWindow
    // may exist, and QTRY_VERIFY polls until either no top-level widget remains or the first one
    // listed is hidden.
    void unusable_database_stops_start_up()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("和合本.db"));
        if (kind == u"empty")
            test::exec_sql(db, {QStringLiteral("PRAGMA user_version = 2")});
        try {
            start_session({db, dir.path(), QString(), false});
            QFAIL("start-up should have failed");
        } catch (const Error &error) {
            QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
        }
        QVERIFY(!has_main_window());
        QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::topLevelWidgets().first()->isVisible());
    }

    // The data folder does not exist before the call, so config.ini appearing there shows the
    // session wrote its settings; the deferred step must finish and the splash go away before the
    // window is closed.
    void start_session_builds_window_with_database_and_config()
    {
        QTemporaryDir dir;
        const QString db = test::make_standard_fixture(dir.path());
        const QString data = dir.filePath(QStringLiteral("data"));
        std::unique_ptr<AppSession> session = start_session({db, data, paths::icon_path(), false});
        QVERIFY(session->main_window);
        QCOMPARE(session->main_window->windowTitle(), QStringLiteral("Veridane"));
        QVERIFY(session->main_window->isVisible());
        QCOMPARE(session->database->book_names().size(), 66);
        QVERIFY(QFileInfo::exists(data + u"/config.ini"));
        QTRY_VERIFY(session->main_window->deferred_step_done());
        QTRY_VERIFY_WITH_TIMEOUT(session->splash.isNull(), 5000);
        session->main_window->close();
    }

    // Home and End belong to the whole program: pressed on the projector's window they move the
    // preview (which the projection follows) and stop the auto-scroll.
    void home_and_end_work_from_the_projection()
    {
        QTemporaryDir dir;
        std::unique_ptr<AppSession> session =
            start_session({test::make_standard_fixture(dir.path()), dir.filePath(QStringLiteral("data")), QString(), false});
        MainWindow &window = *session->main_window;
        // All 176 verses of Psalm 119 need scrolling, which max_scroll > 0 confirms before any key
        // is pressed.
        window._load_selection(ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 176));
        QVERIFY(window._show_extension(true));
        ExtensionWindow *projection = window.extension_window;
        ScriptureBody *body = window.scripture_display->text_display();
        QVERIFY(body->max_scroll() > 0);
        // The comma expression repeats the activation request on every poll before testing whether
        // it took effect.
        QTRY_VERIFY_WITH_TIMEOUT((projection->activateWindow(), QApplication::activeWindow() == projection), 5000);
        // Setting speed 4 before each key makes a later reading of 0 show that the key stopped the
        // auto-scroll.
        window.toolbar->_set_speed(4);
        QTest::keyClick(projection, Qt::Key_End);
        QCOMPARE(body->scroll_y(), body->max_scroll());
        QCOMPARE(window.toolbar->current_speed(), 0);
        QCOMPARE(projection->scripture_display()->scroll_fraction(), 1.0);
        window.toolbar->_set_speed(4);
        QTest::keyClick(projection, Qt::Key_Home);
        QCOMPARE(body->scroll_y(), 0.0);
        QCOMPARE(window.toolbar->current_speed(), 0);
        window.close();
    }

    // 0 pauses even from a list, where the digits 1-9 are the list's.
    void zero_key_is_not_guarded()
    {
        QTemporaryDir dir;
        std::unique_ptr<AppSession> session =
            start_session({test::make_standard_fixture(dir.path()), dir.filePath(QStringLiteral("data")), QString(), false});
        MainWindow &window = *session->main_window;
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.toolbar->_set_speed(6);
        // A list under the navigation panel takes focus: its digit 3 must leave speed 6 alone,
        // while 0 still sets the speed to 0.
        auto *list = new QListWidget(window.nav_panel);
        list->addItem(QStringLiteral("一"));
        list->show();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_3);
        QCOMPARE(window.toolbar->current_speed(), 6);
        QTest::keyClick(list, Qt::Key_0);
        QCOMPARE(window.toolbar->current_speed(), 0);
        window.close();
    }

    // Without Windows fonts the named families must still give Chinese glyphs, not boxes.
    void chinese_text_has_real_glyphs()
    {
        // Every glyph index must be nonzero, index 0 being a font's missing-glyph box; a failure
        // names the font the run fell back to. The 17 characters, the last outside the Basic
        // Multilingual Plane, must give at least 17 glyphs.
        QFont font(QStringLiteral("微软雅黑"));
        font.setPixelSize(32);
        QTextLayout layout(QStringLiteral("起初神创造天地。耶和华是我的牧者𫈟"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        int glyphs = 0;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            for (quint32 index : run.glyphIndexes()) {
                QVERIFY2(index != 0, qPrintable(run.rawFont().familyName()));
                ++glyphs;
            }
        }
        QVERIFY(glyphs >= 17);
    }

    void chinese_translations_load()
    {
        qApp->setStyleSheet(QString()); // a stylesheet wraps the style and hides its name
        // configure_application reports how many translation files it loaded; with none the test
        // skips. Otherwise it must leave a Chinese locale, the Fusion style, the expected font
        // family and Qt's own Cancel text in Chinese.
        const int loaded = configure_application(*qApp);
        if (loaded == 0)
            QSKIP("Qt's Chinese translations are not installed (qt6-translations-l10n)");
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Microsoft YaHei UI"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }
};

// QTEST_MAIN makes the QApplication these widget tests need and runs every slot.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

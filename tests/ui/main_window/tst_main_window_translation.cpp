// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The second translation in the main window: opened after the first paint, paired with every
// passage (loads, verse steps, the projection), chosen and dropped through the settings, and a
// missing or broken database said in the status bar while the Chinese text goes on alone.
#include "core/app_config.h"
#include "core/second_translation.h"
#include "support/fixture_db.h"
#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

ScriptureSelection john(int start, int end)
{
    return ScriptureSelection::single_chapter(u"约翰福音"_s, 3, start, end);
}

QStringList second_texts(const QList<VerseRow> &rows)
{
    QStringList texts;
    for (const VerseRow &row : rows)
        texts.append(row.second_text);
    return texts;
}

} // namespace

class TestMainWindowTranslation : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::MainWindowFixture> m_fixture;

    // A window whose settings choose the given translation database before it starts.
    MainWindow &open_choosing(const QString &file)
    {
        {
            AppConfig config(m_fixture->data_dir());
            config.save_display_settings({{u"second_translation"_s, file}});
        }
        return m_fixture->open();
    }

    static bool wait_for_projection(MainWindow &window)
    {
        if (!window._show_extension())
            return false;
        return QTest::qWaitFor([&window] { return window.extension_window && window.extension_window->isVisible(); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::quiet_offscreen_platform_warnings();
        QCOMPARE(int(QGuiApplication::screens().size()), 2);
    }
    void init()
    {
        m_fixture = std::make_unique<test::MainWindowFixture>();
        test::make_translation_fixture(m_fixture->data_dir());
    }
    void cleanup() { m_fixture.reset(); }

    // Chosen in config.ini: open once the window has painted, then every passage carries it.
    void chosen_translation_opens_after_the_first_paint()
    {
        MainWindow &window = open_choosing(u"TEB.db"_s);
        QTRY_VERIFY(window.second_translation());
        QCOMPARE(window.second_translation()->entry().name, u"Test English Bible"_s);
        window._load_selection(john(16, 17));
        QCOMPARE(second_texts(window.verses),
                 (QStringList{test::fixture_second_text(u"约翰福音"_s, 3, 16), QString()}));
        QCOMPARE(second_texts(window.scripture_display->verses()), second_texts(window.verses));
        QCOMPARE(window.scripture_display->footer()->text(), u"和合本 · Test English Bible"_s);
        // A step adds the next verse with its own second text (3:18).
        window._step_next_verse();
        QCOMPARE(window.current_selection->label(), u"约翰福音 3:16-18"_s);
        QCOMPARE(window.verses.last().second_text, test::fixture_second_text(u"约翰福音"_s, 3, 18));
        test::save_snapshot(window.preview_host, u"main_window_translation_preview"_s);
    }

    // The projection gets the same rows and the footer, and draws the document the preview laid
    // out (the same line breaks); its strips give what drawing directly gives.
    void projection_shows_both_texts()
    {
        MainWindow &window = open_choosing(u"TEB.db"_s);
        QTRY_VERIFY(window.second_translation());
        window._on_settings_changed({{u"second_translation_layout"_s, u"beside"_s}, {u"font_size"_s, 48}});
        window._load_selection(ScriptureSelection::single_chapter(u"创世记"_s, 24, 25, 35));
        QVERIFY(wait_for_projection(window));
        ScriptureDisplay *projection = window.extension_window->scripture_display();
        QCOMPARE(projection->verses(), window.verses);
        QCOMPARE(projection->footer()->text(), u"和合本 · Test English Bible"_s);
        QCOMPARE(projection->text_display()->document(), window.scripture_display->text_display()->document());
        ScriptureBody *body = projection->text_display();
        body->set_scroll_y(200.0);
        const QImage cached = window.extension_window->grab().toImage();
        body->set_strip_cache_enabled(false);
        QCOMPARE(test::differing_pixels(cached, window.extension_window->grab().toImage(), u"main_window_beside"_s), 0);
        body->set_strip_cache_enabled(true);
        body->set_scroll_y(0.0);
        test::save_snapshot(window.extension_window, u"main_window_translation_projection_beside"_s);
    }

    // Choosing it in the settings shows it at once with the passage on show, at the same place
    // in the passage; choosing none goes back to the Chinese text alone.
    void choosing_and_dropping_in_the_settings()
    {
        MainWindow &window = m_fixture->open();
        // After the first paint: none chosen.
        QTRY_COMPARE(window.second_translation_choice(), std::optional<QString>(QString()));
        QVERIFY(!window.second_translation());
        QSignalSpy changed(&window, &MainWindow::second_translation_changed);
        window._load_selection(ScriptureSelection::single_chapter(u"诗篇"_s, 119, 1, 176));
        ScriptureBody *body = window.scripture_display->text_display();
        body->set_scroll_y(body->max_scroll() / 2);
        window._on_settings_changed({{u"second_translation"_s, u"TEB.db"_s}});
        QVERIFY(window.second_translation());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!window.verses.first().second_text.isEmpty());
        QVERIFY(std::abs(body->scroll_fraction() - 0.5) < 0.01);
        QCOMPARE(m_fixture->config().load_display_settings().value(u"second_translation"_s), QVariant(u"TEB.db"_s));

        window._on_settings_changed({{u"second_translation"_s, QString()}});
        QVERIFY(!window.second_translation());
        QCOMPARE(changed.count(), 2);
        QVERIFY(window.verses.first().second_text.isEmpty());
        QCOMPARE(window.scripture_display->footer()->text(), QString());
    }

    // A database that is gone or broken is said in the status bar; the Chinese text goes on.
    void missing_or_broken_database_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << u"gone.db"_s << QByteArray() << u"找不到译本数据库 gone.db，只显示和合本经文。"_s;
        QTest::newRow("broken") << u"bad.db"_s << QByteArray(8192, '\x5a')
                                << u"译本数据库 bad.db 无法读取（不是可用的经文数据库），只显示和合本经文。"_s;
    }

    void missing_or_broken_database()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        if (!bytes.isEmpty()) {
            QFile broken(QDir(m_fixture->data_dir()).filePath(file));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write(bytes);
        }
        MainWindow &window = open_choosing(file);
        QTRY_COMPARE(window.statusBar()->currentMessage(), message);
        QVERIFY(!window.second_translation());
        window._load_selection(john(16, 16));
        QCOMPARE(window.verses.size(), 1);
        QVERIFY(window.verses.first().second_text.isEmpty());
        QVERIFY(!window.verses.first().text.isEmpty());
        QCOMPARE(window.scripture_display->footer()->text(), QString());
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    test::use_offscreen_screens(2, folder.path());
    QApplication app(argc, argv);
    TestMainWindowTranslation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_main_window_translation.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's flows through the main window, driven by keys and panels, headless.
#include "core/app_config.h"
#include "support/snapshot.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/navigation/navigation_panel.h"
#include "ui/quick_search/search_line_edit.h"
#include "ui/quick_search/search_widget.h"
#include "ui/toolbar/tool_bar_widget.h"
#include "ui/toolbar/toolbar_button.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace veridane;

namespace {

// Builds a one-chapter selection of chapter 3 of the book in the string, from verse start to end;
// the history checks and the to_selection rows compare against it, so its book, chapter and span
// must match exactly what the window records.
ScriptureSelection john(int start, int end)
{
    return ScriptureSelection::single_chapter(QStringLiteral("约翰福音"), 3, start, end);
}

// Returns an empty string when nothing is loaded, so a label comparison fails with a readable
// value instead of dereferencing an empty optional.
QString shown_label(const MainWindow &window)
{
    return window.current_selection ? window.current_selection->label() : QString();
}

} // namespace

// Each test function, and each data row, gets its own fixture through init(), so the data folder,
// stored settings and history start fresh every time.
class TestMainWindowFlows : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::MainWindowFixture> m_fixture;

    // Builds the window on the fixture's data folder; after close() a second call builds it again
    // on the same folder, which the restart tests rely on.
    MainWindow &open() { return m_fixture->open(); }

    // Sends the key where a real keypress would go, the focused widget, and falls back to the
    // window itself when no widget has focus.
    void press(MainWindow &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

private Q_SLOTS:
    // A new fixture for every test and every row: nothing a test stores in the data folder can
    // leak into the next one.
    void init() { m_fixture = std::make_unique<test::MainWindowFixture>(); }
    // Resetting destroys the window before the temporary directory, because members are destroyed
    // in reverse order and the directory is declared first.
    void cleanup() { m_fixture.reset(); }

    // Checks the defaults: the 1200 by 800 size, two panes in the splitter, and the preview host
    // showing the same display object that scripture_display points to.
    void starts_empty_and_titled()
    {
        MainWindow &window = open();
        QCOMPARE(window.windowTitle(), QStringLiteral("Veridane"));
        QCOMPARE(window.status_text(), QStringLiteral("按回车键打开搜索"));
        QVERIFY(!window.preview_host->has_content());
        QCOMPARE(window.size(), QSize(1200, 800));
        QCOMPARE(window.main_splitter->count(), 2);
        QCOMPARE(window.scripture_display, window.preview_host->display());
    }

    // With the real stylesheet the buttons have their designed outer sizes, and the whole
    // toolbar fits a 1366-pixel desk screen: the stylesheet hides the overflow handle, so
    // anything that did not fit would simply be missing.
    void toolbar_fits_a_desk_screen()
    {
        MainWindow &window = open();
        ToolbarButton *speed = window.toolbar->speed_buttons().first();
        // The designed outer size of a speed button under the real stylesheet, 38 wide and 40
        // high.
        QCOMPARE(speed->size(), QSize(38, 40));
        // The buttons that mounted features add before the anchor (full-text search, sermon).
        for (const QString &text : {QStringLiteral("经文搜索"), QStringLiteral("讲篇编辑")}) {
            auto *extra = new QPushButton(text, window.toolbar);
            extra->setObjectName(QStringLiteral("scriptureSearchToolbarButton"));
            // Inserted before the search anchor, the position the mounted buttons take.
            window.toolbar->insertWidget(window.toolbar->_search_anchor_action(), extra);
        }
        window.resize(1366, 768);
        // Waits until the resize has taken effect before the toolbar is measured.
        QTRY_COMPARE(window.width(), 1366);
        const QSize needed = window.toolbar->sizeHint();
        // The width the toolbar asks for, extra buttons included, must fit the screen; the width
        // is printed when it does not.
        QVERIFY2(needed.width() <= 1366, qPrintable(QString::number(needed.width())));
        for (QPushButton *button : window.toolbar->findChildren<QPushButton *>()) {
            // Hidden buttons take no room, so only visible ones are checked.
            if (!button->isVisibleTo(window.toolbar))
                continue;
            // Maps the button's last pixel column into toolbar coordinates; for example, a
            // 38-pixel button at x = 1320 ends at 1357, which must be left of the toolbar's right
            // edge.
            const int right = button->mapTo(window.toolbar, QPoint(button->width() - 1, 0)).x();
            QVERIFY2(right < window.toolbar->width(), qPrintable(button->text()));
        }
    }

    // Enter, type a reference, Enter: the passage is shown, recorded and labelled.
    void quick_search_loads_a_passage()
    {
        MainWindow &window = open();
        // Return with no field focused opens the quick search, which is created on demand.
        press(window, Qt::Key_Return);
        QVERIFY(window.search_widget);
        QTRY_VERIFY(window.search_widget->isVisible());
        // The abbreviated reference is expected to resolve to John 3:16.
        QTest::keyClicks(window.search_widget->search_input(), QStringLiteral("yhfy3:16"));
        QTest::keyClick(window.search_widget->search_input(), Qt::Key_Return);
        QTRY_COMPARE(shown_label(window), QStringLiteral("约翰福音 3:16"));
        // Loading a passage hides the search again.
        QVERIFY(!window.search_widget->isVisible());
        QCOMPARE(window.status_text(), QStringLiteral("约翰福音 3:16"));
        QCOMPARE(window.scripture_display->verses().size(), 1);
        QVERIFY(window.scripture_display->verses().first().text.startsWith(QStringLiteral("神爱世人")));
        QVERIFY(window.preview_host->has_content());
        // One load adds exactly one history entry, equal to the selection built by john().
        QCOMPARE(window.nav_panel->history().size(), 1);
        QCOMPARE(window.nav_panel->history().first(), john(16, 16));
        test::save_snapshot(&window, QStringLiteral("main_window_dark"));
    }

    // Escape first closes the open search and restores the idle hint in the status bar.
    void escape_closes_search_before_anything_else()
    {
        MainWindow &window = open();
        press(window, Qt::Key_Return);
        QTRY_VERIFY(window.search_widget && window.search_widget->isVisible());
        QTest::keyClick(window.search_widget->search_input(), Qt::Key_Escape);
        QTRY_VERIFY(!window.search_widget->isVisible());
        QCOMPARE(window.status_text(), QStringLiteral("按回车键打开搜索"));
        // No projection is open: the second Escape closes nothing and claims nothing.
        press(window, Qt::Key_Escape);
        QCOMPARE(window.status_text(), QStringLiteral("按回车键打开搜索"));
    }

    // Modifiers are stored as int and cast back in the test. The Genesis 24 rows use a merged
    // verse: from 28, Right takes 29-30 as one step (28-30); Left from 28-30 drops the whole of
    // it; and a range starting inside it, at 29, steps back to 28.
    void logical_verse_steps_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");
        const QString jn = QStringLiteral("约翰福音");
        const QString gn = QStringLiteral("创世记");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("right adds a verse") << jn << 3 << 16 << 16 << int(Qt::Key_Right) << none << QStringLiteral("约翰福音 3:16-17");
        QTest::newRow("left drops the last") << jn << 3 << 16 << 17 << int(Qt::Key_Left) << none << QStringLiteral("约翰福音 3:16");
        QTest::newRow("left on one verse steps back") << jn << 3 << 16 << 16 << int(Qt::Key_Left) << none << QStringLiteral("约翰福音 3:15");
        QTest::newRow("right takes the merged verse") << gn << 24 << 28 << 28 << int(Qt::Key_Right) << none << QStringLiteral("创世记 24:28-30");
        QTest::newRow("left drops the merged verse") << gn << 24 << 28 << 30 << int(Qt::Key_Left) << none << QStringLiteral("创世记 24:28");
        QTest::newRow("left inside merged verse steps back") << gn << 24 << 29 << 30 << int(Qt::Key_Left) << none << QStringLiteral("创世记 24:28");
        // John 3 ends at verse 36, as the whole-chapter test shows (3:1-36), so Right there
        // changes nothing, and Left at verse 1 stays put.
        QTest::newRow("right at the last verse") << jn << 3 << 36 << 36 << int(Qt::Key_Right) << none << QStringLiteral("约翰福音 3:36");
        QTest::newRow("left at verse 1") << jn << 3 << 1 << 1 << int(Qt::Key_Left) << none << QStringLiteral("约翰福音 3:1");
        QTest::newRow("ctrl+left adds before") << jn << 3 << 16 << 16 << int(Qt::Key_Left) << ctrl << QStringLiteral("约翰福音 3:15-16");
        QTest::newRow("ctrl+left at verse 1") << jn << 3 << 1 << 2 << int(Qt::Key_Left) << ctrl << QStringLiteral("约翰福音 3:1-2");
        // Ctrl+Left from 31 takes the whole merged verse in front of it, so the range grows to
        // 29-31 rather than 30-31.
        QTest::newRow("ctrl+left over merged") << gn << 24 << 31 << 31 << int(Qt::Key_Left) << ctrl << QStringLiteral("创世记 24:29-31");
        QTest::newRow("ctrl+right drops the first") << jn << 3 << 16 << 18 << int(Qt::Key_Right) << ctrl << QStringLiteral("约翰福音 3:17-18");
        QTest::newRow("ctrl+right on one verse") << jn << 3 << 16 << 16 << int(Qt::Key_Right) << ctrl << QStringLiteral("约翰福音 3:16");
        QTest::newRow("ctrl+right over merged") << gn << 24 << 29 << 31 << int(Qt::Key_Right) << ctrl << QStringLiteral("创世记 24:31");
    }
    // Loads the selection directly and focuses the display, so the key goes to the window-wide
    // handling and not to a text field.
    void logical_verse_steps()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        MainWindow &window = open();
        window._load_selection(ScriptureSelection::single_chapter(book, chapter, start, end));
        window.scripture_display->setFocus();
        QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(shown_label(window), expected);
    }

    // The text must not jump while the range grows, and the history entry is replaced in place.
    void stepping_keeps_text_still_and_replaces_history()
    {
        MainWindow &window = open();
        const ScriptureSelection psalm = ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 100);
        window._load_selection(psalm);
        window.nav_panel->add_selection_to_history(john(16, 16));
        window.nav_panel->add_selection_to_history(*window.current_selection);
        QSignalSpy saved(window.nav_panel, &NavigationPanel::history_changed);
        ScriptureBody *body = window.scripture_display->text_display();
        QVERIFY2(body->max_scroll() > 300, qPrintable(QString::number(body->max_scroll())));
        body->set_scroll_y(250.0);
        window.scripture_display->setFocus();
        // One Right widens the range to 1-101; the offset must stay at 250, the psalm entry is
        // replaced rather than added (still two entries), history_changed fires once, and the
        // stored history also keeps two.
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(shown_label(window), QStringLiteral("诗篇 119:1-101"));
        QCOMPARE(body->scroll_y(), 250.0);
        QCOMPARE(window.nav_panel->history().size(), 2);
        QCOMPARE(window.nav_panel->history().first(), *window.current_selection);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(window.config.load_history().size(), 2);
    }

    // A selection with a gap (verses 16 and 18) cannot be stepped: the status explains why and the
    // label stays unchanged.
    void stepping_a_split_selection_only_explains()
    {
        MainWindow &window = open();
        window._load_selection(ScriptureSelection(QStringLiteral("约翰福音"), {VerseSpan(3, 16, 16), VerseSpan(3, 18, 18)}));
        window.scripture_display->setFocus();
        QTest::keyClick(&window, Qt::Key_Right);
        QCOMPARE(window.status_text(), QStringLiteral("跨章或跳节选择请用搜索调整范围"));
        QCOMPARE(shown_label(window), QStringLiteral("约翰福音 3:16,18"));
    }

    void auto_scroll_keys()
    {
        MainWindow &window = open();
        window._load_selection(ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 176));
        window.scripture_display->setFocus();
        // A digit sets the speed on the toolbar and on the display alike.
        QTest::keyClick(&window, Qt::Key_5);
        QCOMPARE(window.toolbar->current_speed(), 5);
        QCOMPARE(window.scripture_display->scroll_speed(), 5);
        // Space pauses to 0, and the next Space resumes the speed that was running before.
        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(window.toolbar->current_speed(), 0);
        QCOMPARE(window.scripture_display->scroll_speed(), 0);
        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(window.toolbar->current_speed(), 5);
        window._toggle_scroll_pause(); // the 0 key
        QCOMPARE(window.toolbar->current_speed(), 0);
        window._toggle_scroll_pause();
        QCOMPARE(window.toolbar->current_speed(), 5);
        const double before = window.scripture_display->text_display()->scroll_y();
        // Speed 0 first, so auto-scroll cannot move the offset between the two readings; each Down
        // or Up then moves it by exactly 30 pixels.
        window.toolbar->_set_speed(0);
        QTest::keyClick(&window, Qt::Key_Down);
        QCOMPARE(window.scripture_display->text_display()->scroll_y(), before + 30);
        QTest::keyClick(&window, Qt::Key_Up);
        QCOMPARE(window.scripture_display->text_display()->scroll_y(), before);
    }

    // With no earlier speed to return to, Space resumes at 3.
    void pause_resumes_speed_three_by_default()
    {
        MainWindow &window = open();
        window.scripture_display->setFocus();
        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(window.toolbar->current_speed(), 3);
    }

    // A digit typed into a field belongs to the field, not to the auto-scroll.
    void keys_in_text_fields_are_left_alone()
    {
        MainWindow &window = open();
        auto *spin = window.nav_panel->findChild<QSpinBox *>();
        QVERIFY(spin);
        spin->setFocus();
        // Digit, Space and Return typed into the spin box stay with it: the speed stays 0, and no
        // search is shown.
        QTest::keyClick(spin, Qt::Key_3);
        QCOMPARE(window.toolbar->current_speed(), 0);
        QTest::keyClick(spin, Qt::Key_Space);
        QCOMPARE(window.toolbar->current_speed(), 0);
        QTest::keyClick(spin, Qt::Key_Return);
        QVERIFY(!window.search_widget || !window.search_widget->isVisible());
    }

    // While a modal dialog is up, Enter and Escape are the dialog's.
    void modal_dialog_keeps_its_keys()
    {
        MainWindow &window = open();
        QDialog dialog(&window);
        dialog.setModal(true);
        dialog.show();
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(!window.search_widget);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(window.status_text(), QStringLiteral("按回车键打开搜索"));
    }

    void chapter_click_loads_whole_chapter()
    {
        MainWindow &window = open();
        // Emitted as a click on the chapter does: the whole chapter, 1-36, is loaded and recorded
        // in history.
        Q_EMIT window.nav_panel->book_selected(QStringLiteral("约翰福音"), 3);
        QCOMPARE(window.status_text(), QStringLiteral("约翰福音 3:1-36"));
        QCOMPARE(window.nav_panel->history().first(), john(1, 36));
    }

    // Three encodings count as a selection: the selection type itself, a list of book, chapter,
    // start and end, and a map with the book and a list of spans keyed c, s and e. Plain text, a
    // number and an empty value do not.
    void values_that_are_no_selection_are_ignored_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("selection") << QVariant::fromValue(john(1, 2)) << true;
        QTest::newRow("legacy list") << QVariant(QVariantList{QStringLiteral("约翰福音"), 3, 1, 2}) << true;
        QTest::newRow("history map") << QVariant(QVariantMap{{QStringLiteral("book"), QStringLiteral("约翰福音")},
                                                             {QStringLiteral("spans"), QVariantList{QVariantMap{
                                                                  {QStringLiteral("c"), 3}, {QStringLiteral("s"), 1}, {QStringLiteral("e"), 2}}}}})
                                     << true;
        QTest::newRow("text") << QVariant(QStringLiteral("约翰福音 3:16")) << false;
        QTest::newRow("number") << QVariant(42) << false;
        QTest::newRow("nothing") << QVariant() << false;
    }
    void values_that_are_no_selection_are_ignored()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, valid);
        const auto selection = MainWindow::to_selection(value);
        QCOMPARE(selection.has_value(), valid);
        // Compared only when valid, since an empty optional must not be dereferenced.
        if (valid)
            QCOMPARE(*selection, john(1, 2));
    }

    void clearing_empties_the_preview()
    {
        MainWindow &window = open();
        window._load_selection(john(16, 18));
        window.toolbar->_set_speed(4);
        // Clearing stops the scroll as well: speed 0, no selection, no verses, an empty preview.
        Q_EMIT window.toolbar->clear_requested();
        QCOMPARE(window.status_text(), QStringLiteral("已清屏"));
        QCOMPARE(window.toolbar->current_speed(), 0);
        QVERIFY(!window.current_selection);
        QVERIFY(window.scripture_display->verses().isEmpty());
        QVERIFY(!window.preview_host->has_content());
    }

    // The dialog's stale copies of keys owned by other controls never overwrite them.
    void settings_merge_keeps_keys_owned_elsewhere()
    {
        MainWindow &window = open();
        // The theme is first set through the toolbar, the control that owns it.
        Q_EMIT window.toolbar->theme_changed(QStringLiteral("light"));
        // Starts from the toolbar's current settings and overwrites them with stale values, the
        // way the settings dialog sends back its whole set.
        DisplaySettings changes = window.toolbar->settings();
        changes.insert(QStringLiteral("theme"), QStringLiteral("dark"));
        changes.insert(QStringLiteral("verse_segmentation"), true);
        changes.insert(QStringLiteral("extension_screen_name"), QStringLiteral("STALE"));
        changes.insert(QStringLiteral("font_size"), 40);
        changes.insert(QStringLiteral("bg_color"), QStringLiteral("#102030"));
        Q_EMIT window.toolbar->settings_changed(changes);
        // Theme, verse segmentation and screen name belong to other controls and keep their
        // values; the font size and background colour come from the dialog and are applied and
        // stored.
        QCOMPARE(window.theme, QStringLiteral("light"));
        QCOMPARE(window.settings.value(QStringLiteral("font_size")).toInt(), 40);
        QVERIFY(!window.settings.value(QStringLiteral("verse_segmentation")).toBool());
        QCOMPARE(window.preview_host->content_background(), QColor(QStringLiteral("#102030")));
        const DisplaySettings stored = window.config.load_display_settings();
        QCOMPARE(stored.value(QStringLiteral("theme")).toString(), QStringLiteral("light"));
        QCOMPARE(stored.value(QStringLiteral("extension_screen_name")).toString(), QString());
        QCOMPARE(stored.value(QStringLiteral("font_size")).toInt(), 40);
    }

    // The first window lives in its own scope because close() destroys it, and the reference would
    // dangle afterwards.
    void theme_and_settings_survive_a_restart()
    {
        {
            MainWindow &window = open();
            Q_EMIT window.toolbar->theme_changed(QStringLiteral("light"));
            Q_EMIT window.nav_panel->verse_segmentation_changed(true);
            DisplaySettings changes;
            changes.insert(QStringLiteral("footer_text"), QStringLiteral("主日崇拜 100%"));
            Q_EMIT window.toolbar->settings_changed(changes);
            window._load_selection(john(16, 16));
            window.nav_panel->add_selection_to_history(*window.current_selection);
            window.resize(1000, 700);
            test::save_snapshot(&window, QStringLiteral("main_window_light"));
            m_fixture->close();
        }
        // The rebuilt window reads everything back from the same data folder: theme, segmentation,
        // footer text, size and the single history entry.
        MainWindow &window = open();
        QCOMPARE(window.theme, QStringLiteral("light"));
        QCOMPARE(window.toolbar->theme(), QStringLiteral("light"));
        QVERIFY(window.scripture_display->verse_segmentation());
        QCOMPARE(window.settings.value(QStringLiteral("footer_text")).toString(), QStringLiteral("主日崇拜 100%"));
        QCOMPARE(window.size(), QSize(1000, 700));
        QCOMPARE(window.nav_panel->history().size(), 1);
        // No message box came up during the restart.
        QVERIFY(m_fixture->messages().isEmpty());
    }

    // open() then close() leaves an ini file with a stored geometry to spoil.
    void undecodable_geometry_gives_default_size()
    {
        open();
        m_fixture->close();
        {
            // The config object is built here only to find where the ini file is.
            AppConfig config(m_fixture->data_dir());
            QFile file(config.ini_path());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray text = file.readAll();
            file.close();
            // Puts text that does not decode as base64 at the start of the stored geometry value;
            // the scope closes the file before the window reads it again.
            text.replace("geometry = ", "geometry = !!not base64!!");
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
        // With geometry it cannot decode, the window opens at its default 1200 by 800.
        MainWindow &window = open();
        QCOMPARE(window.size(), QSize(1200, 800));
    }
};

// Creates the application and runs each private slot in declaration order, with init() and
// cleanup() around every test function and every data row.
QTEST_MAIN(TestMainWindowFlows)
#include "tst_main_window_flows.moc"

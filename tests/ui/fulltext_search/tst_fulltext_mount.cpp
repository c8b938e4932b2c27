// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Mounting the full-text search into a window shaped like the operator's: toolbar with its
// search anchor, a splitter of navigation and preview. Covers the button, Ctrl+F, the panel's
// width taken from and given back to the preview, and locating / projecting a result.

#include "core/bible_database.h"
#include "core/verse_text_index_slot.h"
#include "support/fixture_db.h"
#include "ui/fulltext_search/fulltext_mount.h"
#include "ui/fulltext_search/scripture_search_widget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>
#include <QTest>

#include <memory>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

// Builds a main window whose toolbar has two actions around a separator, and whose central widget
// is a horizontal splitter of two panels. It hands out a FulltextSearchHost wired to its own
// fields and records in calls each callback the mount invokes.
struct Window
{
    // Held by value. The toolbar, anchor, splitter and preview pointers are non-owning; the window
    // owns those objects through Qt parenting.
    QMainWindow window;
    QToolBar *toolbar = nullptr;
    QAction *anchor = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *preview = nullptr;
    // Read by the host's theme callback at the moment it is called, so a test can change it
    // between openings.
    QString theme = u"dark"_s;
    // Starts the editor as hidden. A test sets it to true to see the mount stash the editor before
    // opening.
    bool editor_visible = false;
    // Read by projection_visible and set by show_extension, so only the first projection request
    // should open the extension.
    bool projection_open = false;
    QStringList calls; // what the mounting asked of the window, in order

    // With the handle width of 1 set below, the data add up exactly: 1201 = 320 + 1 + 880.
    Window(int width, int nav, int preview_width)
    {
        toolbar = window.addToolBar(u"主工具栏"_s);
        toolbar->addAction(u"清屏"_s);
        // The separator is the search anchor, with 清屏 before it and 暂停 after. The mount's button
        // is expected just before it.
        anchor = toolbar->addSeparator();
        toolbar->addAction(u"暂停"_s);
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        layout->setContentsMargins(0, 0, 0, 0);
        splitter = new QSplitter(Qt::Horizontal, central);
        auto *nav_panel = new QWidget;
        // Both splitter panes have a 100 pixel floor.
        nav_panel->setMinimumWidth(100);
        preview = new QWidget;
        preview->setMinimumWidth(100);
        splitter->addWidget(nav_panel);
        splitter->addWidget(preview);
        splitter->setHandleWidth(1);
        layout->addWidget(splitter);
        window.setCentralWidget(central);
        window.resize(width, 700);
        // The sizes are applied after show() so they act on a splitter that already has a
        // geometry.
        window.show();
        splitter->setSizes({nav, preview_width});
    }

    // The callbacks capture this, so the Window must outlive every mount attached with this host.
    FulltextSearchHost host(BibleDatabase &db)
    {
        FulltextSearchHost h;
        h.window = &window;
        h.toolbar = toolbar;
        h.search_anchor = anchor;
        h.main_splitter = splitter;
        h.central_widget = window.centralWidget();
        h.db = &db;
        h.theme = [this] { return theme; };
        h.sermon_editor_visible = [this] { return editor_visible; };
        // Records the call and marks the editor hidden. A later opening therefore finds nothing to
        // stash, which is why only one "stash" is expected.
        h.stash_and_hide_sermon_editor = [this] {
            calls.append(u"stash"_s);
            editor_visible = false;
        };
        // Each of these three records the selection's label. Tests compare the whole calls list,
        // so both the order and the label text matter.
        h.load_selection = [this](const ScriptureSelection &s) { calls.append(u"load "_s + s.label()); };
        h.add_selection_to_history = [this](const ScriptureSelection &s) { calls.append(u"history "_s + s.label()); };
        h.sync_from_selection = [this](const ScriptureSelection &s) { calls.append(u"sync "_s + s.label()); };
        h.projection_visible = [this] { return projection_open; };
        // Records the call and marks projection open, so the next projection_visible returns true.
        h.show_extension = [this] {
            calls.append(u"show_extension"_s);
            projection_open = true;
        };
        return h;
    }
};

// Fills book, chapter, verse and verse label, and leaves the other two string fields empty.
SearchResult result(const QString &book, int chapter, int verse, const QString &label)
{
    return {book, QString(), chapter, verse, label, QString()};
}

} // namespace

// All tests share one fixture database. Each test builds its own Window and mount.
class TestFulltextMount : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<BibleDatabase> m_db;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = std::make_unique<BibleDatabase>(veridane::test::make_standard_fixture(m_dir.path()));
    }

    void button_stands_before_the_anchor()
    {
        Window w(1201, 320, 880);
        // The mount is parented to the window, so it is destroyed with the stack Window at the end
        // of the test.
        FulltextSearchMount *mount = attach_fulltext_search(w.host(*m_db));
        QCOMPARE(mount->parent(), &w.window);
        QPushButton *button = mount->scripture_search_button();
        QVERIFY(button);
        QCOMPARE(button->objectName(), u"scriptureSearchToolbarButton"_s);
        QCOMPARE(button->text(), u"经文搜索"_s);
        QCOMPARE(button->toolTip(), u"搜索整本圣经经文  Ctrl+F"_s);
        // Equal minimum and maximum fix the button's height at 44.
        QCOMPARE(button->minimumHeight(), 44);
        QCOMPARE(button->maximumHeight(), 44);
        QCOMPARE(button->minimumWidth(), 64);
        const QList<QAction *> actions = w.toolbar->actions();
        // The anchor must have an action before it. That action must be the one whose widget is
        // the search button, which shows the button was inserted before the separator.
        const qsizetype anchor = actions.indexOf(w.anchor);
        QVERIFY(anchor > 0);
        QCOMPARE(w.toolbar->widgetForAction(actions[anchor - 1]), button);
        QVERIFY(!mount->panel()); // created on first opening only
    }

    // The mounting runs after the first frame; it is what starts reading the verse texts, so
    // that the operator's first search does not have to.
    void mounting_starts_reading_the_verse_texts()
    {
        // A separate BibleDatabase on the fixture path, so the check sees reading that this
        // mounting started, not reading started for m_db by earlier tests.
        BibleDatabase db(m_db->path());
        Window w(1201, 320, 880);
        attach_fulltext_search(w.host(db));
        // Blocks until the background reading finishes, after which ready() is expected to be
        // true.
        db.verse_text_index().wait();
        QVERIFY(db.verse_text_index().ready());
    }

    void button_is_appended_without_anchor()
    {
        Window w(1201, 320, 880);
        FulltextSearchHost host = w.host(*m_db);
        // With no anchor the button is expected to be appended, so it becomes the widget of the
        // toolbar's last action.
        host.search_anchor = nullptr;
        FulltextSearchMount *mount = attach_fulltext_search(host);
        QCOMPARE(w.toolbar->widgetForAction(w.toolbar->actions().last()), mount->scripture_search_button());
    }

    void width_taken_from_the_preview_data()
    {
        QTest::addColumn<int>("window_width");
        QTest::addColumn<int>("preview");
        QTest::addColumn<int>("panel");
        // The panel wants 520. In these rows the preview keeps at least 200: 880 - 520 = 360, 720
        // - 520 = 200, and with a 580 preview the panel shrinks to 380, since 580 - 380 = 200.
        QTest::newRow("wide preview") << 1201 << 880 << 520;
        QTest::newRow("preview 720") << 1041 << 720 << 520;
        QTest::newRow("narrow preview") << 901 << 580 << 380;
    }

    // Ctrl+F opens at 520 (less when the preview is narrow), again closes and gives it back.
    void width_taken_from_the_preview()
    {
        QFETCH(int, window_width);
        QFETCH(int, preview);
        QFETCH(int, panel);
        Window w(window_width, 320, preview);
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.splitter->setSizes({320, preview});
        QCOMPARE(w.splitter->sizes().value(1), preview);
        FulltextSearchMount *mount = attach_fulltext_search(w.host(*m_db));

        // Sent to the window rather than to a child, so the shortcut must work with window-wide
        // context.
        QTest::keyClick(&w.window, Qt::Key_F, Qt::ControlModifier);
        ScriptureSearchWidget *search = mount->panel();
        QVERIFY(search);
        // The panel becomes the splitter's third widget, after navigation and preview.
        QCOMPARE(w.splitter->indexOf(search), 2);
        QVERIFY(search->isVisible());
        QCOMPARE(w.splitter->sizes(), (QList<int>{320, preview - panel, panel}));
        // handle(2) sits between preview and panel. It is enabled while the panel is open and
        // disabled once the width has been given back.
        QVERIFY(w.splitter->handle(2)->isEnabled());
        // Focus moves after the event loop runs, so the check retries for up to two seconds.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), search->search_input(), 2000);

        QTest::keyClick(&w.window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!search->isVisible());
        // On close the panel's whole width returns to the preview, which gets back exactly the
        // row's width.
        QCOMPARE(w.splitter->sizes(), (QList<int>{320, preview, 0}));
        QVERIFY(!w.splitter->handle(2)->isEnabled());

        // Reopening takes the same width again and selects what was typed before.
        search->search_input()->setText(u"恩典"_s);
        // The toolbar button toggles the same way as Ctrl+F. Reopening selects the old text so
        // typing replaces it.
        QTest::mouseClick(mount->scripture_search_button(), Qt::LeftButton);
        QCOMPARE(w.splitter->sizes(), (QList<int>{320, preview - panel, panel}));
        QCOMPARE(search->search_input()->selectedText(), u"恩典"_s);
        // Reopening reuses the existing panel and does not add another splitter widget.
        QCOMPARE(w.splitter->count(), 3);
    }

    void close_request_hides_and_gives_width_back()
    {
        Window w(1201, 320, 880);
        FulltextSearchMount *mount = attach_fulltext_search(w.host(*m_db));
        mount->toggle();
        // Escape in the input reaches the mount as a close request, and the mount hides the panel
        // and gives the 880 back.
        QTest::keyClick(mount->panel()->search_input(), Qt::Key_Escape);
        QVERIFY(!mount->panel()->isVisible());
        QCOMPARE(w.splitter->sizes(), (QList<int>{320, 880, 0}));
    }

    void opening_stashes_the_editor_and_applies_the_theme()
    {
        Window w(1201, 320, 880);
        w.theme = u"light"_s;
        w.editor_visible = true;
        FulltextSearchMount *mount = attach_fulltext_search(w.host(*m_db));
        // The editor is visible on the first opening, so the mount stashes it once, before showing
        // the panel.
        mount->toggle();
        QCOMPARE(w.calls, QStringList{u"stash"_s});
        QCOMPARE(mount->panel()->theme(), u"light"_s);
        // The theme changes while the panel is open. After closing and reopening, the panel is
        // expected to carry the new theme, and no second stash happens because the editor is now
        // hidden.
        w.theme = u"dark"_s;
        mount->toggle();
        mount->toggle();
        QCOMPARE(mount->panel()->theme(), u"dark"_s);
        QCOMPARE(w.calls, QStringList{u"stash"_s});
    }

    void locating_and_projecting_data()
    {
        QTest::addColumn<SearchResult>("record");
        QTest::addColumn<bool>("projection_open");
        QTest::addColumn<bool>("project");
        QTest::addColumn<QStringList>("calls");
        // The record is verse 30 with label 29-30, and every callback is expected to receive
        // 24:29, the first verse of the merged label. The order is load, then history, then sync.
        const QStringList merged{u"load 创世记 24:29"_s, u"history 创世记 24:29"_s, u"sync 创世记 24:29"_s};
        QTest::newRow("locate merged verse") << result(u"创世记"_s, 24, 30, u"29-30"_s) << false << false << merged;
        // Projecting with the extension closed does the same three calls, then opens the
        // extension.
        QTest::newRow("project, window closed") << result(u"创世记"_s, 24, 30, u"29-30"_s) << false << true
                                                << merged + QStringList{u"show_extension"_s};
        QTest::newRow("project, window open") << result(u"创世记"_s, 24, 30, u"29-30"_s) << true << true << merged;
        // The fixture has no chapter 99, so neither locating nor projecting may call anything.
        QTest::newRow("chapter without verses") << result(u"创世记"_s, 99, 1, u"1"_s) << false << true << QStringList{};
    }

    void locating_and_projecting()
    {
        QFETCH(SearchResult, record);
        QFETCH(bool, projection_open);
        QFETCH(bool, project);
        QFETCH(QStringList, calls);
        Window w(1201, 320, 880);
        w.projection_open = projection_open;
        FulltextSearchMount *mount = attach_fulltext_search(w.host(*m_db));
        mount->toggle();
        ScriptureSearchWidget *search = mount->panel();
        // The signals are emitted directly, so this tests the mount's handling without going
        // through the cards.
        if (project)
            Q_EMIT search->result_project_requested(record);
        else
            Q_EMIT search->result_activated(record);
        QCOMPARE(w.calls, calls);
    }

    // The panel offers the translation the window has open, reads its words on a worker from the
    // start, and a result found in it loads the Chinese passage of the same number.
    void a_second_translation_is_offered_and_located()
    {
        BibleDatabase english(veridane::test::make_translation_fixture(m_dir.path()));
        // Captured by reference, so when second_translation_changed asks again, the host callback
        // returns the database assigned afterwards.
        BibleDatabase *open = nullptr;
        Window w(1201, 320, 880);
        FulltextSearchHost host = w.host(*m_db);
        host.second_translation = [&open] { return open; };
        host.second_translation_label = [] { return u"TEB"_s; };
        FulltextSearchMount *mount = attach_fulltext_search(host);
        mount->toggle();
        ScriptureSearchWidget *search = mount->panel();
        // No second translation yet, so the choice stays hidden.
        QVERIFY(!search->translation_choice()->isVisible());
        open = &english;
        // Tells the mount the translation changed. It is expected to offer the translation and
        // start reading its words, which wait() then lets finish.
        mount->second_translation_changed();
        english.verse_text_index().wait();
        QVERIFY(english.verse_text_index().ready());
        QVERIFY(search->translation_choice()->isVisible());
        search->search_input()->setText(u"bracelets on his sister's hands"_s);
        search->search();
        QCOMPARE(search->total(), 1);
        // The English hit is verse 30, and activating it must load the Chinese 创世记 24:30, the same
        // chapter and verse number.
        QCOMPARE(search->results().first().verse_label, u"30"_s);
        Q_EMIT search->result_activated(search->results().first());
        QCOMPARE(w.calls.first(), u"load 创世记 24:30"_s);
    }

    void without_splitter_the_central_widget_holds_the_panel()
    {
        Window w(1201, 320, 880);
        FulltextSearchHost host = w.host(*m_db);
        // Without a splitter and a toolbar, the panel is expected to go into the central widget
        // and no toolbar button is made.
        host.main_splitter = nullptr;
        host.toolbar = nullptr;
        FulltextSearchMount *mount = attach_fulltext_search(host);
        QVERIFY(!mount->scripture_search_button());
        mount->toggle();
        QCOMPARE(mount->panel()->parentWidget(), w.window.centralWidget());
        QVERIFY(mount->panel()->isVisible());
        mount->toggle();
        QVERIFY(!mount->panel()->isVisible());
    }
};

QTEST_MAIN(TestFulltextMount)
#include "tst_fulltext_mount.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The navigation panel's history: at most 30 widened passages, newest first, without
// duplicates; stored entries read leniently; rows that open, copy and delete the right entry.

#include "core/bible_database.h"
#include "support/fixture_db.h"
#include "ui/history/history_item_widget.h"
#include "ui/history/history_list_widget.h"
#include "ui/navigation/navigation_panel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace veridane;

namespace {

// Drives the navigation panel's history in two ways: through the panel's add, load and get calls,
// and through clicks on the rows of its history list. Each test slot gets a fresh, shown panel
// from init, built over one fixture database that initTestCase creates once, so no history carries
// over between slots. The checks compare three views that must stay in step: history() as
// selections, get_history() as the stored variant list that history_changed also carries, and the
// texts of the list widget's rows. The helpers below reduce those views to label lists, so a whole
// order can be compared in one step.
const QString JOHN = QStringLiteral("约翰福音");
const QString GEN = QStringLiteral("创世记");

// Builds a one-span selection in the JOHN book. Most tests use single-verse runs such as john(3,
// 2, 2), so their labels differ only by the verse.
ScriptureSelection john(int chapter, int start, int end)
{
    return ScriptureSelection(JOHN, {VerseSpan(chapter, start, end)});
}

// Spied signal arguments arrive as QVariant. The assert checks the stored type before the raw
// payload is reinterpreted as a ScriptureSelection.
ScriptureSelection selection_of(const QVariant &value)
{
    Q_ASSERT(value.metaType() == QMetaType::fromType<ScriptureSelection>());
    return *static_cast<const ScriptureSelection *>(value.constData());
}

// Reduces a history to its display labels, so a failure message shows the whole order at once.
QStringList labels(const QList<ScriptureSelection> &history)
{
    QStringList out;
    for (const ScriptureSelection &selection : history)
        out.append(selection.label());
    return out;
}

// Returns the row texts in list order. Compared with labels(), it shows that the list widget was
// rebuilt after a change.
QStringList row_texts(const HistoryListWidget &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.item(i)->text());
    return out;
}

// Builds one stored entry in the current form through to_history_entry, shaped as load_history
// receives it.
QVariant entry(const QString &book, int chapter, int start, int end)
{
    return ScriptureSelection(book, {VerseSpan(chapter, start, end)}).to_history_entry();
}

} // namespace

// Members are declared in the order directory, database, panel, so they are destroyed in the
// reverse order: the panel goes before the database it was built on, and the database goes before
// its directory. cleanup also resets the panel after each slot.
class TestNavigationHistory : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<BibleDatabase> m_db;
    std::unique_ptr<NavigationPanel> m_panel;

    // Dereferences without a check. This relies on a panel existing, which holds between init and
    // cleanup.
    HistoryListWidget &list() { return *m_panel->history_list(); }

    void open_history_tab()
    {
        QTabBar *bar = m_panel->tab_widget()->tabBar();
        // Clicks the centre of the History tab's rectangle as a user would, then confirms the
        // switch, so later row clicks hit visible widgets.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(NavigationPanel::TAB_HISTORY).center());
        QCOMPARE(m_panel->tab_widget()->currentIndex(), int(NavigationPanel::TAB_HISTORY));
    }

    // Five passages, newest first: 约翰福音 3:5 … 3:1.
    void add_five()
    {
        // Adds 3:1 first and 3:5 last. Each add goes to the top, so the history reads 3:5, 3:4,
        // 3:3, 3:2, 3:1.
        for (int verse = 1; verse <= 5; ++verse)
            m_panel->add_selection_to_history(john(3, verse, verse));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The database is built once for all slots. Only the panel is recreated per slot.
        m_db = std::make_unique<BibleDatabase>(test::make_standard_fixture(m_dir.path()));
    }

    void init()
    {
        // A fixed size and the wait for exposure ensure that rows are laid out before any mouse
        // click is aimed at them.
        m_panel = std::make_unique<NavigationPanel>(*m_db);
        m_panel->resize(320, 760);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }

    void cleanup() { m_panel.reset(); }

    // Re-adding moves the entry to the top instead of listing it twice.
    void adding_moves_duplicates_to_the_top()
    {
        // The spy is made before add_five, so it counts six signals: the five new entries plus the
        // re-add, which only changes the order but still signals.
        QSignalSpy spy(m_panel.get(), &NavigationPanel::history_changed);
        add_five();
        // 3:2 sits at index 3. Re-adding it removes it there and inserts it at index 0, so the
        // count stays five.
        m_panel->add_selection_to_history(john(3, 2, 2));
        QCOMPARE(labels(m_panel->history()),
                 (QStringList{QStringLiteral("约翰福音 3:2"), QStringLiteral("约翰福音 3:5"),
                              QStringLiteral("约翰福音 3:4"), QStringLiteral("约翰福音 3:3"),
                              QStringLiteral("约翰福音 3:1")}));
        QCOMPARE(spy.size(), 6);
        // The last signal carries the full stored list, equal to what get_history returns
        // afterwards.
        QCOMPARE(spy.last().first().toList(), m_panel->get_history());
        QCOMPARE(row_texts(list()), labels(m_panel->history()));
        // Adding selects the new top row, index 0.
        QCOMPARE(list().selected_index(), 0);
    }

    // A passage that differs only by a half-covered merged verse is the same entry.
    void adding_widens_first()
    {
        // Verses 29 and 30 of this chapter form one merged verse in the fixture. Each add is
        // widened to 24:29-30, so the second add matches the first and replaces it.
        m_panel->add_selection_to_history(ScriptureSelection(GEN, {VerseSpan(24, 29, 29)}));
        m_panel->add_selection_to_history(ScriptureSelection(GEN, {VerseSpan(24, 30, 30)}));
        QCOMPARE(labels(m_panel->history()), QStringList{QStringLiteral("创世记 24:29-30")});
    }

    void keeps_the_newest_thirty()
    {
        // Thirty-one distinct adds. The oldest, 3:1, is the one dropped, leaving 3:31 at the top
        // and 3:2 at the bottom.
        for (int verse = 1; verse <= 31; ++verse)
            m_panel->add_selection_to_history(john(3, verse, verse));
        QCOMPARE(m_panel->history().size(), 30);
        QCOMPARE(m_panel->history().first(), john(3, 31, 31));
        QCOMPARE(m_panel->history().last(), john(3, 2, 2));
        QCOMPARE(list().count(), 30);
        QCOMPARE(m_panel->get_history().size(), 30);
    }

    void add_to_history_four_values_data()
    {
        // Each row holds the four loose values that add_to_history takes. The test body maps a
        // zero start or end to std::nullopt.
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("start"); // 0 for absent
        QTest::addColumn<int>("end");   // 0 for absent
        QTest::addColumn<QString>("expected"); // empty: ignored
        // With no start and no end, the whole chapter is used: verse 1 to the last verse, 36 in
        // the fixture.
        QTest::newRow("whole chapter") << JOHN << 3 << 0 << 0 << QStringLiteral("约翰福音 3:1-36");
        // With only a start, the run goes to the chapter's end: 30 to 36.
        QTest::newRow("from a verse to the end") << JOHN << 3 << 30 << 0 << QStringLiteral("约翰福音 3:30-36");
        QTest::newRow("run") << JOHN << 3 << 16 << 18 << QStringLiteral("约翰福音 3:16-18");
        // An empty book adds nothing and sends no signal.
        QTest::newRow("empty book is ignored") << QString() << 1 << 1 << 1 << QString();
    }

    void add_to_history_four_values()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, expected);
        QSignalSpy spy(m_panel.get(), &NavigationPanel::history_changed);
        m_panel->add_to_history(book, chapter, start ? std::optional<int>(start) : std::nullopt,
                                end ? std::optional<int>(end) : std::nullopt);
        // An empty expected label marks the rows where the call must be rejected.
        if (expected.isEmpty()) {
            QCOMPARE(spy.size(), 0);
            QVERIFY(m_panel->history().isEmpty());
        } else {
            QCOMPARE(spy.size(), 1);
            QCOMPARE(labels(m_panel->history()), QStringList{expected});
        }
    }

    // Stored history survives old forms and damage; loading is silent and selects nothing.
    void load_history_reads_what_it_can()
    {
        // The preloaded entries must be replaced, not merged: the expected list below contains
        // none of add_five's entries.
        add_five();
        // The spy starts after add_five, so it can only see signals from load_history.
        QSignalSpy spy(m_panel.get(), &NavigationPanel::history_changed);
        QVariantList stored;
        // Current form: 3:16 is kept as is.
        stored << entry(JOHN, 3, 16, 16);
        // The form a JSON parser hands back from the configuration.
        stored << QVariant(QVariantMap{{QStringLiteral("book"), JOHN},
                                       {QStringLiteral("spans"), QVariantList{QVariantMap{
                                                                      {QStringLiteral("c"), 3},
                                                                      {QStringLiteral("s"), 1},
                                                                      {QStringLiteral("e"), 2}}}}});
        // The legacy flat list of book, chapter, start and end is still read, giving 1:1-3.
        stored << QVariant(QVariantList{GEN, 1, 1, 3});                         // old four values
        // This entry and the next four are all dropped: no spans, an empty span list, a
        // three-value list, a plain string and an empty book.
        stored << QVariant(QVariantMap{{QStringLiteral("book"), JOHN}});         // no spans
        stored << QVariant(QVariantMap{{QStringLiteral("book"), JOHN}, {QStringLiteral("spans"), QVariantList{}}});
        stored << QVariant(QVariantList{GEN, 1, 2});                             // three values
        stored << QVariant(QStringLiteral("约翰福音 3:16"));                      // plain text
        stored << QVariant(QVariantMap{{QStringLiteral("book"), QString()},
                                       {QStringLiteral("spans"), QVariantList{QVariantMap{
                                                                      {QStringLiteral("c"), 1},
                                                                      {QStringLiteral("s"), 1},
                                                                      {QStringLiteral("e"), 1}}}}});
        stored << entry(GEN, 24, 30, 30); // widened on the way in
        m_panel->load_history(stored);
        // Loading never signals, even though the contents changed.
        QCOMPARE(spy.size(), 0);
        // Four of the nine stored entries survive, in stored order, and the last one is widened to
        // 24:29-30.
        QCOMPARE(labels(m_panel->history()),
                 (QStringList{QStringLiteral("约翰福音 3:16"), QStringLiteral("约翰福音 3:1-2"),
                              QStringLiteral("创世记 1:1-3"), QStringLiteral("创世记 24:29-30")}));
        QCOMPARE(row_texts(list()), labels(m_panel->history()));
        // Unlike adding, loading selects no row.
        QCOMPARE(list().selected_index(), -1);
    }

    void load_history_takes_thirty()
    {
        QVariantList stored;
        // An unreadable first entry is skipped and does not use up one of the thirty places.
        stored << QVariant(QStringLiteral("damaged"));
        for (int verse = 1; verse <= 35; ++verse)
            stored << entry(JOHN, 3, verse, verse);
        // Stored order is kept as is. The first thirty readable entries, 3:1 to 3:30, are kept,
        // and 3:31 to 3:35 are dropped.
        m_panel->load_history(stored);
        QCOMPARE(m_panel->history().size(), 30);
        QCOMPARE(m_panel->history().first(), john(3, 1, 1));
        QCOMPARE(m_panel->history().last(), john(3, 30, 30));
        // What is handed out is what can be loaded again.
        const QVariantList saved = m_panel->get_history();
        // Round trip: reloading the saved list must give back the same list unchanged.
        m_panel->load_history(saved);
        QCOMPARE(m_panel->get_history(), saved);
    }

    // Opening an entry shows it in the controls and loads it, without reordering the history.
    void clicking_a_row_opens_it()
    {
        // After three adds, this two-chapter Genesis entry is at row 2 and the next entry, two
        // runs in one John chapter, is at row 1.
        m_panel->add_selection_to_history(ScriptureSelection(GEN, {VerseSpan(1, 5, 10), VerseSpan(2, 1, 3)}));
        m_panel->add_selection_to_history(ScriptureSelection(JOHN, {VerseSpan(3, 16, 18), VerseSpan(3, 20, 20)}));
        m_panel->add_selection_to_history(john(3, 16, 16));
        const QStringList before = labels(m_panel->history());
        open_history_tab();
        QSignalSpy opened(m_panel.get(), &NavigationPanel::history_opened);
        QSignalSpy changed(m_panel.get(), &NavigationPanel::history_changed);

        HistoryItemWidget *row = list().item(2);
        // Clicks 20 px in from the row's left edge, at its vertical centre.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
        QCOMPARE(opened.size(), 1);
        // The spans 1:5-10 and 2:1-3 are labelled as one range across chapters, 1:5-2:3.
        QCOMPARE(selection_of(opened.first().first()).label(), QStringLiteral("创世记 1:5-2:3"));
        // Opening is not an add: history_changed stays silent and the order is unchanged.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(labels(m_panel->history()), before);
        QCOMPARE(list().selected_index(), 2);
        // A passage over two chapters puts the range box in cross mode, with the end chapter 2
        // taken from the last span.
        QCOMPARE(m_panel->range_box()->mode(), int(NavigationPanel::MODE_CROSS));
        QCOMPARE(m_panel->range_box()->cross_end_chapter_spin()->value(), 2);
        QCOMPARE(m_panel->selected_book(), std::optional<QString>(GEN));

        row = list().item(1);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(list().selected_index(), 1);
        // Row 1 holds several runs in one chapter, which selects skip mode.
        QCOMPARE(m_panel->range_box()->mode(), int(NavigationPanel::MODE_SKIP));
    }

    void copy_puts_the_short_reference_on_the_clipboard_data()
    {
        // Each row pairs a passage with the reference expected on the clipboard: the short book
        // name, then chapter:verse runs separated by spaces. A passage across chapters uses the
        // full label instead.
        QTest::addColumn<QString>("book");
        QTest::addColumn<QList<VerseSpan>>("spans");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one verse") << JOHN << QList<VerseSpan>{VerseSpan(3, 16, 16)} << QStringLiteral("约 3:16");
        QTest::newRow("one run") << JOHN << QList<VerseSpan>{VerseSpan(3, 16, 18)} << QStringLiteral("约 3:16-18");
        QTest::newRow("runs in one chapter") << JOHN
                                             << QList<VerseSpan>{VerseSpan(3, 16, 18), VerseSpan(3, 20, 20),
                                                                 VerseSpan(3, 22, 25)}
                                             << QStringLiteral("约 3:16-18 20 22-25");
        QTest::newRow("two-letter short name") << QStringLiteral("撒母耳记上") << QList<VerseSpan>{VerseSpan(2, 1, 3)}
                                               << QStringLiteral("撒上 2:1-3");
        QTest::newRow("across chapters uses the full label")
            << GEN << QList<VerseSpan>{VerseSpan(1, 5, 10), VerseSpan(2, 1, 3)} << QStringLiteral("创世记 1:5-2:3");
    }

    void copy_puts_the_short_reference_on_the_clipboard()
    {
        QFETCH(QString, book);
        QFETCH(QList<VerseSpan>, spans);
        QFETCH(QString, expected);
        m_panel->add_selection_to_history(ScriptureSelection(book, spans));
        m_panel->add_selection_to_history(john(1, 1, 1)); // the entry under test is row 1
        open_history_tab();
        // Clearing first ensures the comparison reads text that the copy button has just written.
        QGuiApplication::clipboard()->clear();
        QSignalSpy changed(m_panel.get(), &NavigationPanel::history_changed);
        QTest::mouseClick(list().item(1)->copy_button(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        // Copying touches neither the history nor its order.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(m_panel->history().size(), 2);
    }

    void delete_keeps_the_selected_entry_data()
    {
        // selected is the row selected before the delete, or -1 for none. expected_selected is the
        // row where that same entry must be afterwards.
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("expected_selected");
        QTest::newRow("deleting the selected row leaves none") << 2 << 2 << -1;
        // Removing row 0 shifts every later row up one, so the entry at 2 moves to 1.
        QTest::newRow("deleting above moves the selection up") << 2 << 0 << 1;
        QTest::newRow("deleting below keeps it") << 2 << 4 << 2;
        QTest::newRow("nothing selected stays so") << -1 << 1 << -1;
    }

    void delete_keeps_the_selected_entry()
    {
        QFETCH(int, selected);
        QFETCH(int, deleted);
        QFETCH(int, expected_selected);
        add_five();
        open_history_tab();
        // The selection is set directly rather than by clicking a row, so history_opened does not
        // fire before the spies exist.
        list().set_selected_index(selected);
        const QList<ScriptureSelection> before = m_panel->history();
        QSignalSpy changed(m_panel.get(), &NavigationPanel::history_changed);
        QSignalSpy opened(m_panel.get(), &NavigationPanel::history_opened);

        QTest::mouseClick(list().item(deleted)->delete_button(), Qt::LeftButton);

        // The expected history is the old list with only the deleted row removed; the remaining
        // order is kept.
        QList<ScriptureSelection> expected = before;
        expected.removeAt(deleted);
        QCOMPARE(m_panel->history(), expected);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toList(), m_panel->get_history());
        QCOMPARE(opened.size(), 0);
        QCOMPARE(list().count(), 4);
        QCOMPARE(list().selected_index(), expected_selected);
        // If a row stays selected, it must hold the same passage as before, not just sit at the
        // same index.
        if (expected_selected >= 0)
            QCOMPARE(expected[expected_selected], before[selected]);
        QCOMPARE(row_texts(list()), labels(expected));
    }

    void clear_button_empties_the_history()
    {
        add_five();
        open_history_tab();
        QPushButton *clear = m_panel->clear_history_button();
        QCOMPARE(clear->text(), QStringLiteral("清空历史"));
        QCOMPARE(clear->objectName(), QStringLiteral("clearHistoryBtn"));
        QSignalSpy changed(m_panel.get(), &NavigationPanel::history_changed);
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(m_panel->history().isEmpty());
        QCOMPARE(list().count(), 0);
        QCOMPARE(list().selected_index(), -1);
        QCOMPARE(changed.size(), 1);
        // The signal carries the now empty stored list.
        QVERIFY(changed.first().first().toList().isEmpty());
    }

    // The keyboard's widening replaces the shown passage's entry in place and rebuilds the rows.
    void main_window_replaces_an_entry_in_place()
    {
        add_five();
        // The write through history() must reach the panel's own list, as the get_history check at
        // the end shows. No signal is sent.
        m_panel->history()[3] = john(3, 2, 4);
        // The argument is the row to select after the rebuild, so the replaced entry stays
        // selected.
        m_panel->_update_history_list(3);
        QCOMPARE(list().item(3)->text(), QStringLiteral("约翰福音 3:2-4"));
        QCOMPARE(list().selected_index(), 3);
        QCOMPARE(m_panel->get_history().at(3), john(3, 2, 4).to_history_entry());
    }
};

// QTEST_MAIN supplies main with an application object, which the widgets and the clipboard need.
QTEST_MAIN(TestNavigationHistory)
#include "tst_navigation_history.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The navigation panel driven like an operator: book clicks, typed chapter and verse numbers,
// mode buttons, the skipped-verse field (typed and pasted), the show button, and the main
// window's sync calls. Runs against the standard fixture database.

#include "core/bible_database.h"
#include "support/fixture_db.h"
#include "ui/navigation/book_grid_widget.h"
#include "ui/navigation/navigation_panel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace veridane;

namespace {

// Drives the navigation panel's range box and book grids through simulated clicks, keystrokes,
// input-method commits and pastes, then reads every field back. Each slot gets a fresh panel from
// init over one fixture database built in initTestCase. A book click fills all three mode pages
// from chapter 1, and the single chapter field then drives the other pages. Only the show button
// emits range_selected, after the skip text has been parsed. Spies listens to all five panel
// signals, which shows that programmatic calls such as sync_from_selection and sync_selection emit
// nothing.
const QString IDEO_SEP = QStringLiteral("\u3000·\u3000");

// Builds the hint for a fresh or valid chapter: its verse count, the separator, then an example of
// the list syntax. chapter_hint(36) is what John 3 gives in the fixture.
QString chapter_hint(int verses)
{
    return QStringLiteral("本章 %1 节").arg(verses) + IDEO_SEP + QStringLiteral("例 16-18 20");
}

// Builds the hint after a rejected list: an invalid-format notice, then the allowed range from 1
// to the verse count, joined by an en dash.
QString invalid_hint(int verses)
{
    return QStringLiteral("格式无效") + IDEO_SEP + QStringLiteral("可用 1\u2013%1").arg(verses);
}

void click_tab(NavigationPanel &panel, int tab)
{
    QTabBar *bar = panel.tab_widget()->tabBar();
    // Clicks the centre of the tab's rectangle and confirms that it became current.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QCOMPARE(panel.tab_widget()->currentIndex(), tab);
}

// Opens the tab and clicks the book's button there.
void click_book(NavigationPanel &panel, NavigationPanel::Tab tab, const QString &book)
{
    click_tab(panel, tab);
    QPushButton *button = panel.book_grid(tab)->button_for(book);
    // A null button fails with the book's name in the message.
    QVERIFY2(button, qPrintable(book));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces the field's text by typing, as an operator does after selecting it.
void type_number(QSpinBox *spin, int value)
{
    spin->setFocus();
    // Ctrl+A selects the whole text, so the typed digits replace it rather than being appended to
    // it.
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QString::number(value));
}

void type_text(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Delete after select-all empties the field, so an empty text leaves nothing behind and the
    // commit path starts from an empty field.
    QTest::keyClick(edit, Qt::Key_Delete);
    // If every code unit is below 0x80, the text can be typed key by key. Anything else is
    // inserted as a single commit.
    const bool latin1 = std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
    if (latin1) {
        QTest::keyClicks(edit, text);
        return;
    }
    // Chinese numerals, dashes and full-width characters come from the input method.
    QInputMethodEvent commit;
    // The whole string arrives in one commit, the way an input method inserts composed text.
    commit.setCommitString(text);
    QCoreApplication::sendEvent(edit, &commit);
}

void paste_text(QLineEdit *edit, const QString &text)
{
    // Goes through the clipboard and the real Ctrl+V shortcut, so the field's paste handling runs.
    // Select-all makes the paste replace the old text.
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// The selection a spy recorded; ScriptureSelection has no empty state, so no QVariant::value.
ScriptureSelection selection_of(const QVariant &value)
{
    Q_ASSERT(value.metaType() == QMetaType::fromType<ScriptureSelection>());
    return *static_cast<const ScriptureSelection *>(value.constData());
}

// A snapshot of every numeric and text field on the three mode pages, so one action can be
// compared before and after across all pages.
struct Fields
{
    int chapter, start, end;
    int cross_start_chapter, cross_start_verse, cross_end_chapter, cross_end_verse;
    int skip_chapter;
    QString skip_text;
};

Fields read_fields(const RangeBox &box)
{
    // The values are listed in the struct's declaration order, because aggregate initialisation
    // assigns them by position.
    return {box.single_chapter_spin()->value(),      box.start_verse_spin()->value(),
            box.end_verse_spin()->value(),           box.cross_start_chapter_spin()->value(),
            box.cross_start_verse_spin()->value(),   box.cross_end_chapter_spin()->value(),
            box.cross_end_verse_spin()->value(),     box.skip_chapter_spin()->value(),
            box.skip_verse_edit()->text()};
}

} // namespace

class TestNavigationPanel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<BibleDatabase> m_db;
    std::unique_ptr<NavigationPanel> m_panel;

    // Dereferences without a check. This relies on a panel existing between init and cleanup.
    RangeBox &box() { return *m_panel->range_box(); }

    // Every signal the panel can send, to prove that programmatic changes stay silent.
    struct Spies
    {
        // All five spies attach at construction, so a Spies made after the setup steps counts only
        // what follows.
        explicit Spies(NavigationPanel *panel)
            : book(panel, &NavigationPanel::book_selected), range(panel, &NavigationPanel::range_selected),
              opened(panel, &NavigationPanel::history_opened),
              segment(panel, &NavigationPanel::verse_segmentation_changed),
              history(panel, &NavigationPanel::history_changed)
        {
        }
        // The sum of all five spies; zero means the panel stayed completely silent.
        int total() const { return int(book.size() + range.size() + opened.size() + segment.size() + history.size()); }
        QSignalSpy book, range, opened, segment, history;
    };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = std::make_unique<BibleDatabase>(test::make_standard_fixture(m_dir.path()));
    }

    void init()
    {
        // A fresh panel per slot, with a fixed size and a wait for exposure so clicks land on
        // laid-out widgets.
        m_panel = std::make_unique<NavigationPanel>(*m_db);
        m_panel->resize(320, 760);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }

    void cleanup() { m_panel.reset(); }

    void choosing_a_book_fills_the_range_box_data()
    {
        // Each row gives a tab, a book on that tab, the book's chapter count, and the verse count
        // of its chapter 1 in the fixture.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapters");
        QTest::addColumn<int>("verses");
        QTest::newRow("old testament") << int(NavigationPanel::TAB_OLD) << QStringLiteral("创世记") << 24 << 10;
        QTest::newRow("new testament") << int(NavigationPanel::TAB_NEW) << QStringLiteral("约翰福音") << 21 << 10;
        QTest::newRow("short names") << int(NavigationPanel::TAB_SHORT) << QStringLiteral("诗篇") << 150 << 6;
    }

    // Whatever the fields held before, a book click starts every mode at chapter 1 of that book.
    void choosing_a_book_fills_the_range_box()
    {
        QFETCH(int, tab);
        QFETCH(QString, book);
        QFETCH(int, chapters);
        QFETCH(int, verses);
        // Fills every grid, so the checked-state loop below finds buttons on all tabs, including
        // the short-name tab.
        m_panel->warm_book_tabs();
        // Leaves the fields dirty on purpose (another book, chapter 3, a skip list, skip mode), so
        // the checks prove that the new click resets them.
        click_book(*m_panel, NavigationPanel::TAB_OLD, QStringLiteral("利未记"));
        type_number(box().single_chapter_spin(), 3);
        type_text(box().skip_verse_edit(), QStringLiteral("2 4"));
        QTest::mouseClick(box().mode_button(NavigationPanel::MODE_SKIP), Qt::LeftButton);

        // Made after the setup steps, so only the book click below is counted.
        Spies spies(m_panel.get());
        click_book(*m_panel, NavigationPanel::Tab(tab), book);

        QCOMPARE(spies.book.size(), 1);
        QCOMPARE(spies.book.first().at(0).toString(), book);
        // book_selected carries the book and a chapter, and a click always gives chapter 1.
        QCOMPARE(spies.book.first().at(1).toInt(), 1);
        // The book click is the only signal: no range is selected.
        QCOMPARE(spies.total(), 1);
        QCOMPARE(m_panel->selected_book(), std::optional<QString>(book));
        for (QSpinBox *spin : {box().single_chapter_spin(), box().cross_start_chapter_spin(),
                               box().cross_end_chapter_spin(), box().skip_chapter_spin()}) {
            QCOMPARE(spin->minimum(), 1);
            QCOMPARE(spin->maximum(), chapters);
            QCOMPARE(spin->value(), 1);
        }
        const Fields f = read_fields(box());
        QCOMPARE(f.start, 1);
        QCOMPARE(f.end, verses);
        QCOMPARE(box().end_verse_spin()->maximum(), verses);
        QCOMPARE(f.cross_start_verse, 1);
        QCOMPARE(f.cross_end_verse, verses);
        // The skip list starts as the whole chapter, from 1 to its last verse.
        QCOMPARE(f.skip_text, QStringLiteral("1-%1").arg(verses));
        QCOMPARE(box().skip_hint()->text(), chapter_hint(verses));
        // The mode the operator was in stays, and its field has its clear button.
        QCOMPARE(box().mode(), int(NavigationPanel::MODE_SKIP));
        QVERIFY(box().skip_verse_edit()->isClearButtonEnabled());
        // Across all three grids, only the chosen book's button is checked, matched by its
        // bookName property.
        for (int t = NavigationPanel::TAB_OLD; t <= NavigationPanel::TAB_SHORT; ++t) {
            const QList<QPushButton *> buttons = m_panel->book_grid(NavigationPanel::Tab(t))->buttons();
            for (QPushButton *button : buttons)
                QCOMPARE(button->isChecked(), button->property("bookName").toString() == book);
        }
    }

    // A checkable button toggles itself off on a second click; the grid must put it back.
    void clicking_the_checked_book_keeps_it_checked()
    {
        QSignalSpy spy(m_panel.get(), &NavigationPanel::book_selected);
        click_book(*m_panel, NavigationPanel::TAB_OLD, QStringLiteral("创世记"));
        // The second click on an already checked button still emits, and the button must end up
        // checked.
        click_book(*m_panel, NavigationPanel::TAB_OLD, QStringLiteral("创世记"));
        QCOMPARE(spy.size(), 2);
        QVERIFY(m_panel->book_grid(NavigationPanel::TAB_OLD)->button_for(QStringLiteral("创世记"))->isChecked());
    }

    // The single chapter drives the other pages, and only the show button shows anything.
    void typing_the_single_chapter_resets_every_page()
    {
        // John 3 has 36 verses in the fixture, so every page moves to chapter 3 with that bound.
        click_book(*m_panel, NavigationPanel::TAB_NEW, QStringLiteral("约翰福音"));
        Spies spies(m_panel.get());
        type_number(box().single_chapter_spin(), 3);
        const Fields f = read_fields(box());
        QCOMPARE(f.chapter, 3);
        QCOMPARE(f.start, 1);
        QCOMPARE(f.end, 36);
        QCOMPARE(box().start_verse_spin()->maximum(), 36);
        QCOMPARE(f.cross_start_chapter, 3);
        QCOMPARE(f.cross_end_chapter, 3);
        // The cross page's start and end verses both go to the chapter's last verse, 36, not to 1.
        QCOMPARE(f.cross_start_verse, 36);
        QCOMPARE(f.cross_end_verse, 36);
        QCOMPARE(f.skip_chapter, 3);
        QCOMPARE(f.skip_text, QStringLiteral("1-36"));
        QCOMPARE(box().skip_hint()->text(), chapter_hint(36));
        // Typing into fields never emits a signal by itself.
        QCOMPARE(spies.total(), 0);

        // Back to a shorter chapter: no field may keep a verse past its end.
        type_number(box().single_chapter_spin(), 2);
        QCOMPARE(box().end_verse_spin()->value(), 10);
        QCOMPARE(box().cross_end_verse_spin()->maximum(), 10);
        QCOMPARE(spies.total(), 0);
    }

    void other_chapter_fields_data()
    {
        QTest::addColumn<int>("mode");
        // which picks the chapter spin to type into; mode opens the page that holds it.
        QTest::addColumn<int>("which"); // 0 cross start, 1 cross end, 2 skip
        QTest::newRow("cross start takes the last verse") << int(NavigationPanel::MODE_CROSS) << 0;
        QTest::newRow("cross end takes the last verse") << int(NavigationPanel::MODE_CROSS) << 1;
        QTest::newRow("skip chapter rewrites the runs") << int(NavigationPanel::MODE_SKIP) << 2;
    }

    void other_chapter_fields()
    {
        QFETCH(int, mode);
        QFETCH(int, which);
        click_book(*m_panel, NavigationPanel::TAB_OLD, QStringLiteral("创世记"));
        QTest::mouseClick(box().mode_button(mode), Qt::LeftButton);
        const Fields before = read_fields(box());
        QSpinBox *chapter = which == 0 ? box().cross_start_chapter_spin()
                            : which == 1 ? box().cross_end_chapter_spin()
                                         : box().skip_chapter_spin();
        // Genesis 24 has 67 verses in the fixture, so the change from chapter 1's 10 verses is
        // visible.
        type_number(chapter, 24);
        const Fields f = read_fields(box());
        QCOMPARE(f.chapter, before.chapter); // the single page is not touched
        if (which == 0) {
            QCOMPARE(f.cross_start_verse, 67);
            QCOMPARE(box().cross_start_verse_spin()->maximum(), 67);
            // Typing the start chapter moves only the start verse; the end verse keeps its old
            // value.
            QCOMPARE(f.cross_end_verse, before.cross_end_verse);
        } else if (which == 1) {
            QCOMPARE(f.cross_end_verse, 67);
            QCOMPARE(f.cross_start_verse, before.cross_start_verse);
        } else {
            QCOMPARE(f.skip_text, QStringLiteral("1-67"));
            QCOMPARE(box().skip_hint()->text(), chapter_hint(67));
        }
    }

    void show_button_builds_the_selection_data()
    {
        // numbers holds the values typed for the chosen mode. An empty expected label means show
        // must emit nothing.
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("numbers"); // single: ch, start, end; cross: ch, v, ch, v; skip: ch
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("expected"); // label, empty for no selection

        const QString john = QStringLiteral("约翰福音");
        const QString gen = QStringLiteral("创世记");
        const int single = NavigationPanel::MODE_SINGLE, cross = NavigationPanel::MODE_CROSS,
                  skip = NavigationPanel::MODE_SKIP;
        QTest::newRow("single run") << john << single << QList<int>{3, 16, 18} << QString() << false
                                    << QStringLiteral("约翰福音 3:16-18");
        // An end before the start is swapped, not rejected.
        QTest::newRow("single end before start swaps") << john << single << QList<int>{3, 18, 16} << QString()
                                                       << false << QStringLiteral("约翰福音 3:16-18");
        QTest::newRow("single verse") << john << single << QList<int>{3, 16, 16} << QString() << false
                                      << QStringLiteral("约翰福音 3:16");
        QTest::newRow("cross forward") << gen << cross << QList<int>{1, 5, 2, 3} << QString() << false
                                       << QStringLiteral("创世记 1:5-2:3");
        QTest::newRow("cross reversed swaps") << gen << cross << QList<int>{2, 3, 1, 5} << QString() << false
                                              << QStringLiteral("创世记 1:5-2:3");
        // An end before the start within one chapter is swapped as well, giving 24:4-10.
        QTest::newRow("cross within one chapter") << gen << cross << QList<int>{24, 10, 24, 4} << QString()
                                                  << false << QStringLiteral("创世记 24:4-10");
        // Runs typed out of order are sorted, and the label joins them with commas.
        QTest::newRow("skip runs") << john << skip << QList<int>{3} << QStringLiteral("22-25 16-18 20") << false
                                   << QStringLiteral("约翰福音 3:16-18,20,22-25");
        // Full-width digits and a full-width comma are accepted in the same way as ASCII ones.
        QTest::newRow("skip full-width digits and commas")
            << john << skip << QList<int>{3} << QStringLiteral("１６-１８，20") << false
            << QStringLiteral("约翰福音 3:16-18,20");
        // Pasted line breaks, both LF and CRLF, act as separators.
        QTest::newRow("skip pasted line breaks") << john << skip << QList<int>{3} << QStringLiteral("16-18\n20\r\n22")
                                                 << true << QStringLiteral("约翰福音 3:16-18,20,22");
        // 9000 repeats of one verse collapse to that single verse, so sheer length alone does not
        // cause a rejection.
        QTest::newRow("skip very long valid") << john << skip << QList<int>{3}
                                              << QStringLiteral("16 ").repeated(9000) << true
                                              << QStringLiteral("约翰福音 3:16");
        // An en dash, a full-width hyphen and a list comma count as a run dash and a separator.
        QTest::newRow("skip dashes and list commas of a Chinese keyboard")
            << john << skip << QList<int>{3} << QStringLiteral("16–18、20－21") << false
            << QStringLiteral("约翰福音 3:16-18,20-21");
        // Each of these is rejected: verse numbers written as words, a chapter prefix, verses past
        // 36, zero, 37, a dash with spaces around it, letters, empty text and blanks.
        const QStringList invalid = {QStringLiteral("十六"),      QStringLiteral("3:18-16"),
                                     QStringLiteral("3:16-99"),   QStringLiteral("0"),
                                     QStringLiteral("37"),        QStringLiteral("16-99"),
                                     QStringLiteral("16 - 18"),   QStringLiteral("abc"),
                                     QString(),                   QStringLiteral("   ")};
        for (const QString &text : invalid)
            QTest::addRow("skip invalid \"%s\"", qPrintable(text))
                << john << skip << QList<int>{3} << text << false << QString();
        // The same long text with one trailing letter is rejected as a whole.
        QTest::newRow("skip very long invalid") << john << skip << QList<int>{3}
                                                << QStringLiteral("16 ").repeated(9000) + u'x' << true << QString();
    }

    void show_button_builds_the_selection()
    {
        QFETCH(QString, book);
        QFETCH(int, mode);
        QFETCH(QList<int>, numbers);
        QFETCH(QString, text);
        QFETCH(bool, paste);
        QFETCH(QString, expected);

        // Genesis is on the Old Testament tab and John is on the New Testament tab.
        click_book(*m_panel, book == u"创世记" ? NavigationPanel::TAB_OLD : NavigationPanel::TAB_NEW, book);
        QTest::mouseClick(box().mode_button(mode), Qt::LeftButton);
        // The page index in the stack equals the mode value.
        QCOMPARE(box().range_stack()->currentIndex(), mode);
        if (mode == NavigationPanel::MODE_SINGLE) {
            type_number(box().single_chapter_spin(), numbers[0]);
            type_number(box().start_verse_spin(), numbers[1]);
            type_number(box().end_verse_spin(), numbers[2]);
        } else if (mode == NavigationPanel::MODE_CROSS) {
            type_number(box().cross_start_chapter_spin(), numbers[0]);
            type_number(box().cross_start_verse_spin(), numbers[1]);
            type_number(box().cross_end_chapter_spin(), numbers[2]);
            type_number(box().cross_end_verse_spin(), numbers[3]);
        } else {
            type_number(box().skip_chapter_spin(), numbers[0]);
            if (paste)
                paste_text(box().skip_verse_edit(), text);
            else
                type_text(box().skip_verse_edit(), text);
        }

        // The spy starts after the fields are filled, so it counts only the show click.
        QSignalSpy spy(m_panel.get(), &NavigationPanel::range_selected);
        QTest::mouseClick(box().show_button(), Qt::LeftButton);
        if (expected.isEmpty()) {
            QCOMPARE(spy.size(), 0);
            // A rejected list emits nothing and sets the hint to invalid_hint for John 3's 36
            // verses.
            QCOMPARE(box().skip_hint()->text(), invalid_hint(36));
            return;
        }
        QCOMPARE(spy.size(), 1);
        const auto selection = selection_of(spy.first().first());
        QCOMPARE(selection.label(), expected);
        if (mode == NavigationPanel::MODE_SKIP)
            QCOMPARE(box().skip_hint()->text(), chapter_hint(36));
    }

    // After an invalid list the hint must not keep saying so once the operator fixed the text.
    void skip_hint_recovers_after_a_valid_list()
    {
        click_book(*m_panel, NavigationPanel::TAB_NEW, QStringLiteral("约翰福音"));
        QTest::mouseClick(box().mode_button(NavigationPanel::MODE_SKIP), Qt::LeftButton);
        // The skip chapter is 1 after the book click, and its 10 verses make 11-99 invalid.
        type_text(box().skip_verse_edit(), QStringLiteral("11-99"));
        QTest::mouseClick(box().show_button(), Qt::LeftButton);
        QCOMPARE(box().skip_hint()->text(), invalid_hint(10));
        type_text(box().skip_verse_edit(), QStringLiteral("1-3 5"));
        QSignalSpy spy(m_panel.get(), &NavigationPanel::range_selected);
        QTest::mouseClick(box().show_button(), Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        // After a valid list, the hint returns to the chapter hint for 10 verses.
        QCOMPARE(box().skip_hint()->text(), chapter_hint(10));
    }

    void nothing_to_show_before_a_book()
    {
        QSignalSpy spy(m_panel.get(), &NavigationPanel::range_selected);
        // Show is pressed in each mode, and none emits without a book.
        for (int mode = NavigationPanel::MODE_SINGLE; mode <= NavigationPanel::MODE_SKIP; ++mode) {
            QTest::mouseClick(box().mode_button(mode), Qt::LeftButton);
            QTest::mouseClick(box().show_button(), Qt::LeftButton);
        }
        QCOMPARE(spy.size(), 0);
        // Without a book, the bounds 150 and 176 are used, so the spins do not depend on a chapter
        // lookup.
        QCOMPARE(box().single_chapter_spin()->maximum(), 150);
        QCOMPARE(box().end_verse_spin()->maximum(), 176);
        // With no chapter chosen, the hint shows list-syntax help instead of a verse count.
        QCOMPARE(box().skip_hint()->text(), QStringLiteral("连续 -") + IDEO_SEP + QStringLiteral("多段空格"));
        // Typing a chapter without a book must not reach the database.
        type_number(box().single_chapter_spin(), 119);
        QCOMPARE(box().single_chapter_spin()->value(), 119);
        // The skip text stays empty because no verses were looked up.
        QCOMPARE(box().skip_verse_edit()->text(), QString());
    }

    void mode_buttons_form_one_exclusive_bar()
    {
        QCOMPARE(box().mode(), int(NavigationPanel::MODE_SINGLE));
        QVERIFY(box().mode_button(NavigationPanel::MODE_SINGLE)->isChecked());
        const QStringList titles = {QStringLiteral("单章"), QStringLiteral("跨章"), QStringLiteral("跳节")};
        // Visits cross, skip, then single, so every click changes the mode. The panel starts in
        // single mode.
        for (int mode : {NavigationPanel::MODE_CROSS, NavigationPanel::MODE_SKIP, NavigationPanel::MODE_SINGLE}) {
            QPushButton *button = box().mode_button(mode);
            QCOMPARE(button->text(), titles[mode]);
            // The modeValue property and the title index both equal the mode number.
            QCOMPARE(button->property("modeValue").toInt(), mode);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(box().mode(), mode);
            QCOMPARE(box().range_stack()->currentIndex(), mode);
            // Exactly one mode button is checked at a time.
            for (int other = 0; other < 3; ++other)
                QCOMPARE(box().mode_button(other)->isChecked(), other == mode);
        }
        // Equal shares of the bar, up to the pixel that does not divide.
        const int w0 = box().mode_button(0)->width();
        for (int mode = 1; mode < 3; ++mode)
            QVERIFY(qAbs(box().mode_button(mode)->width() - w0) <= 1);
    }

    void sync_from_selection_picks_the_mode_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QList<VerseSpan>>("spans");
        QTest::addColumn<int>("mode");
        // The trailing number in cross and skip rows is the single page's chapter, which sync also
        // sets to the first span's chapter.
        QTest::addColumn<QList<int>>("numbers"); // single: ch, s, e; cross: ch, v, ch, v, single ch; skip: ch, single ch
        QTest::addColumn<QString>("skip_text");
        const QString john = QStringLiteral("约翰福音");
        const QString gen = QStringLiteral("创世记");
        QTest::newRow("one span") << john << QList<VerseSpan>{VerseSpan(3, 16, 18)}
                                  << int(NavigationPanel::MODE_SINGLE) << QList<int>{3, 16, 18} << QString();
        // A verse past the chapter end is cut to 36.
        QTest::newRow("span past the chapter is cut back") << john << QList<VerseSpan>{VerseSpan(3, 16, 99)}
                                                           << int(NavigationPanel::MODE_SINGLE)
                                                           << QList<int>{3, 16, 36} << QString();
        // 24:30 is half of a merged verse, so it widens to 29-30.
        QTest::newRow("half a merged verse widens") << gen << QList<VerseSpan>{VerseSpan(24, 30, 30)}
                                                    << int(NavigationPanel::MODE_SINGLE) << QList<int>{24, 29, 30}
                                                    << QString();
        // Two runs in one chapter choose skip mode, and the field separates the runs with a space.
        QTest::newRow("two spans in one chapter")
            << john << QList<VerseSpan>{VerseSpan(3, 16, 18), VerseSpan(3, 20, 20)}
            << int(NavigationPanel::MODE_SKIP) << QList<int>{3, 3} << QStringLiteral("16-18 20");
        // Two chapters choose cross mode: start 1:5, end 2:3, and the single page is set to
        // chapter 1.
        QTest::newRow("two chapters") << gen << QList<VerseSpan>{VerseSpan(1, 5, 10), VerseSpan(2, 1, 3)}
                                      << int(NavigationPanel::MODE_CROSS) << QList<int>{1, 5, 2, 3, 1} << QString();
        // Ends in chapter 24 (67 verses in the fixture), so the end verse field must take its
        // bound from the end chapter.
        QTest::newRow("into the long chapter")
            << gen << QList<VerseSpan>{VerseSpan(23, 8, 10), VerseSpan(24, 1, 30)}
            << int(NavigationPanel::MODE_CROSS) << QList<int>{23, 8, 24, 30, 23} << QString();
    }

    // Every lookup path ends here; the controls must mirror the passage and say nothing.
    void sync_from_selection_picks_the_mode()
    {
        QFETCH(QString, book);
        QFETCH(QList<VerseSpan>, spans);
        QFETCH(int, mode);
        const ScriptureSelection selection(book, spans);
        QFETCH(QList<int>, numbers);
        QFETCH(QString, skip_text);
        // Start from a different book, mode and chapter, so nothing matches by accident.
        click_book(*m_panel, NavigationPanel::TAB_OLD, QStringLiteral("出埃及记"));
        // (mode + 1) % 3 is always another mode: 0 goes to 1, 1 to 2, and 2 to 0.
        QTest::mouseClick(box().mode_button((mode + 1) % 3), Qt::LeftButton);
        type_number(box().single_chapter_spin(), 2);

        Spies spies(m_panel.get());
        m_panel->sync_from_selection(selection);
        // Sync is used for programmatic updates and must emit nothing, book_selected included.
        QCOMPARE(spies.total(), 0);
        QCOMPARE(m_panel->selected_book(), std::optional<QString>(selection.book()));
        QCOMPARE(box().mode(), mode);
        QCOMPARE(box().range_stack()->currentIndex(), mode);
        const Fields f = read_fields(box());
        if (mode == NavigationPanel::MODE_SINGLE) {
            QCOMPARE(f.chapter, numbers[0]);
            QCOMPARE(f.start, numbers[1]);
            QCOMPARE(f.end, numbers[2]);
        } else if (mode == NavigationPanel::MODE_CROSS) {
            QCOMPARE(f.cross_start_chapter, numbers[0]);
            QCOMPARE(f.cross_start_verse, numbers[1]);
            QCOMPARE(f.cross_end_chapter, numbers[2]);
            QCOMPARE(f.cross_end_verse, numbers[3]);
            QCOMPARE(f.chapter, numbers[4]);
        } else {
            QCOMPARE(f.skip_chapter, numbers[0]);
            QCOMPARE(f.skip_text, skip_text);
            QCOMPARE(f.chapter, numbers[1]);
        }
        // Both chapter spins take their maximum from the database's chapter count for the synced
        // book.
        const int chapters = m_db->get_chapter_count(selection.book());
        QCOMPARE(box().single_chapter_spin()->maximum(), chapters);
        QCOMPARE(box().skip_chapter_spin()->maximum(), chapters);
        // The earlier book's button stays checked only if the synced book is that same book.
        QVERIFY(m_panel->book_grid(NavigationPanel::TAB_OLD)->button_for(QStringLiteral("出埃及记"))->isChecked()
                == (selection.book() == u"出埃及记"));

        // Showing it again gives back the same passage, widened.
        QTest::mouseClick(box().show_button(), Qt::LeftButton);
        QCOMPARE(spies.range.size(), 1);
        // What is shown equals normalize_selection of the input, for example 3:16-99 becomes
        // 3:16-36 and 24:30 becomes 24:29-30.
        QCOMPARE(selection_of(spies.range.first().first()), normalize_selection(*m_db, selection));
    }

    void sync_selection_clamps_into_the_book_data()
    {
        // sync_selection takes loose numbers and clamps them into John: a verse of 99 becomes 36,
        // a start of 0 becomes 1, and chapter 99 becomes 21.
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("in range") << 3 << 16 << 18 << QList<int>{3, 16, 18};
        QTest::newRow("verse past the chapter") << 3 << 16 << 99 << QList<int>{3, 16, 36};
        QTest::newRow("verse zero") << 3 << 0 << 5 << QList<int>{3, 1, 5};
        QTest::newRow("chapter past the book") << 99 << 1 << 3 << QList<int>{21, 1, 3};
    }

    void sync_selection_clamps_into_the_book()
    {
        QFETCH(int, chapter);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QList<int>, shown);
        // Starting in cross mode shows that sync_selection switches to single mode.
        QTest::mouseClick(box().mode_button(NavigationPanel::MODE_CROSS), Qt::LeftButton);
        Spies spies(m_panel.get());
        m_panel->sync_selection(QStringLiteral("约翰福音"), chapter, start, end);
        QCOMPARE(spies.total(), 0);
        QCOMPARE(box().mode(), int(NavigationPanel::MODE_SINGLE));
        const Fields f = read_fields(box());
        QCOMPARE((QList<int>{f.chapter, f.start, f.end}), shown);
        QCOMPARE(box().single_chapter_spin()->maximum(), 21);
    }

    // Only the Old Testament is built with the panel; the rest on first view or when warmed.
    void book_tabs_fill_lazily_and_once()
    {
        BookGridWidget *old_grid = m_panel->book_grid(NavigationPanel::TAB_OLD);
        BookGridWidget *new_grid = m_panel->book_grid(NavigationPanel::TAB_NEW);
        BookGridWidget *short_grid = m_panel->book_grid(NavigationPanel::TAB_SHORT);
        // Only the Old Testament grid exists at construction, with 39 buttons in book order.
        QCOMPARE(old_grid->buttons().size(), 39);
        QCOMPARE(old_grid->buttons().first()->text(), QStringLiteral("创世记"));
        QVERIFY(new_grid->buttons().isEmpty());
        QVERIFY(short_grid->buttons().isEmpty());

        // A passage shown before the grids exist is checked as soon as they are filled.
        m_panel->sync_from_selection(ScriptureSelection(QStringLiteral("约翰福音"), {VerseSpan(3, 16, 16)}));
        click_tab(*m_panel, NavigationPanel::TAB_NEW);
        QCOMPARE(new_grid->buttons().size(), 27);
        QVERIFY(new_grid->button_for(QStringLiteral("约翰福音"))->isChecked());
        QVERIFY(short_grid->buttons().isEmpty());

        QPushButton *kept = new_grid->buttons().first();
        // Warming fills only the missing grid. It keeps the current tab and does not rebuild the
        // grid already filled.
        m_panel->warm_book_tabs();
        QCOMPARE(m_panel->tab_widget()->currentIndex(), int(NavigationPanel::TAB_NEW));
        QCOMPARE(short_grid->buttons().size(), 66);
        QCOMPARE(new_grid->buttons().first(), kept);
        QPushButton *john = short_grid->button_for(QStringLiteral("约翰福音"));
        // The short-name grid shows the short name and puts the full book name in the tooltip.
        QCOMPARE(john->text(), QStringLiteral("约"));
        QCOMPARE(john->toolTip(), QStringLiteral("约翰福音"));
        QVERIFY(john->isChecked());
        // A second warm, and then opening the tab, reuse the same buttons.
        m_panel->warm_book_tabs();
        click_tab(*m_panel, NavigationPanel::TAB_SHORT);
        QCOMPARE(short_grid->buttons().size(), 66);
        QCOMPARE(short_grid->button_for(QStringLiteral("约翰福音")), john);
    }

    void segmentation_switch()
    {
        QPushButton *button = box().segment_button();
        QCOMPARE(button->text(), QStringLiteral("分节：关"));
        QCOMPARE(button->toolTip(), QStringLiteral("按节分段显示经文"));
        QSignalSpy spy(m_panel.get(), &NavigationPanel::verse_segmentation_changed);
        // A user click flips the state and emits the new value.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.takeFirst().first().toBool(), true);
        QCOMPARE(button->text(), QStringLiteral("分节：开"));

        // A programmatic set is silent by default.
        m_panel->set_verse_segmentation(false);
        QCOMPARE(spy.size(), 0);
        QVERIFY(!button->isChecked());
        QCOMPARE(button->text(), QStringLiteral("分节：关"));

        // A true second argument makes the set emit, as a click does.
        m_panel->set_verse_segmentation(true, true);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.takeFirst().first().toBool(), true);
        QCOMPARE(button->text(), QStringLiteral("分节：开"));
    }

    // Four tabs share the panel's 320 px; none is squeezed below its text.
    void tabs_share_the_width()
    {
        QTabBar *bar = m_panel->tab_widget()->tabBar();
        QCOMPARE(bar->count(), 4);
        // Waits up to five seconds for the layout to give the bar the panel's full width.
        QTRY_COMPARE_WITH_TIMEOUT(bar->width(), 320, 5000);
        for (int i = 0; i < bar->count(); ++i) {
            // 320 px split over four tabs gives 80 px each.
            QCOMPARE(bar->tabRect(i).width(), 80);
            QVERIFY(bar->tabRect(i).height() >= 40);
        }
        QCOMPARE(bar->elideMode(), Qt::ElideNone);
        QVERIFY(!bar->drawBase());
        QVERIFY(bar->expanding());
        QVERIFY(m_panel->tab_widget()->documentMode());
    }
};

// QTEST_MAIN supplies main with the application object that the widgets and the clipboard need.
QTEST_MAIN(TestNavigationPanel)
#include "tst_navigation_panel.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The late-filling font chooser and the shared family list: nothing reads the font database
// before a list is needed, a family the system lacks survives, typed text never becomes an item,
// programmatic changes are silent, and the list pop-up has its final size before it shows and
// reports its closing however it closes.

#include "ui/toolbar/font_families.h"
#include "ui/fonts.h"
#include "ui/toolbar/settings_font_combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

using namespace veridane;

class TestSettingsFontComboBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        install_font_substitutions();
    }

    // Runs first: building and setting choosers must not read the font database.
    void construction_does_not_read_font_database()
    {
        // QtTest runs private slots in the order they are declared, so no earlier test has called
        // fill_families yet. font_families_loaded is shared by the whole process, so after that
        // call it could never read false again. The chooser must hold exactly one item: the family
        // it was given.
        SettingsFontComboBox chooser;
        chooser.setCurrentFont(QFont(QStringLiteral("Noto Serif CJK SC")));
        QCOMPARE(chooser.count(), 1);
        QCOMPARE(chooser.itemText(0), QStringLiteral("Noto Serif CJK SC"));
        QVERIFY(!chooser.is_filled());
        QVERIFY(!font_families_loaded());
    }

    void starts_with_pending_family()
    {
        // A fresh chooser holds only the default family. It is editable, but NoInsert keeps Enter
        // from appending typed text. It shows up to 14 rows and reserves room for at least 10
        // characters.
        SettingsFontComboBox chooser;
        QCOMPARE(chooser.count(), 1);
        QCOMPARE(chooser.currentText(), QStringLiteral("微软雅黑"));
        QCOMPARE(chooser.currentFont().family(), QStringLiteral("微软雅黑"));
        QVERIFY(chooser.isEditable());
        QCOMPARE(chooser.insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(chooser.maxVisibleItems(), 14);
        QCOMPARE(chooser.minimumContentsLength(), 10);
        QCOMPARE(chooser.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        // The view must be a QListView: eliding, the scroll-bar policy and uniform row sizes are
        // all set on that class.
        auto *list = qobject_cast<QListView *>(chooser.view());
        QVERIFY(list);
        QCOMPARE(list->textElideMode(), Qt::ElideRight);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(list->uniformItemSizes());
        // The completer ignores letter case and matches anywhere in a name, so typing "sans"
        // offers "Noto Sans CJK SC".
        QCompleter *completer = chooser.completer();
        QVERIFY(completer);
        QCOMPARE(completer->caseSensitivity(), Qt::CaseInsensitive);
        QCOMPARE(completer->filterMode(), Qt::MatchContains);
        QCOMPARE(completer->completionMode(), QCompleter::PopupCompletion);
    }

    void set_font_data()
    {
        // filled decides whether fill_families runs first, family is what is passed in, and shown
        // is what must come back. An empty family falls back to the default family. A name the
        // system lacks, or one written in another letter case, is kept as given.
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("shown");
        QTest::newRow("unfilled, missing from system") << false << "Some Church Font" << "Some Church Font";
        QTest::newRow("filled, missing from system") << true << "Some Church Font" << "Some Church Font";
        QTest::newRow("unfilled, empty") << false << "" << "微软雅黑";
        QTest::newRow("filled, empty") << true << "" << "微软雅黑";
        QTest::newRow("filled, other letter case") << true << "noto sans cjk sc" << "noto sans cjk sc";
    }

    // A family is shown and handed back exactly, whether or not the list holds it; setting it
    // programmatically emits nothing.
    void set_font()
    {
        QFETCH(bool, filled);
        QFETCH(QString, family);
        QFETCH(QString, shown);
        SettingsFontComboBox chooser;
        if (filled)
            chooser.fill_families();
        // The spies start after any fill, so only signals from setCurrentFont itself are counted.
        QSignalSpy index_spy(&chooser, &QComboBox::currentIndexChanged);
        QSignalSpy text_spy(&chooser, &QComboBox::currentTextChanged);
        chooser.setCurrentFont(QFont(family));
        QCOMPARE(chooser.currentText(), shown);
        QCOMPARE(chooser.current_family(), shown);
        QCOMPARE(chooser.currentFont().family(), shown);
        QCOMPARE(index_spy.size(), 0);
        QCOMPARE(text_spy.size(), 0);
        // Unfilled, the single item is simply replaced. Filled, a case-insensitive match must
        // become the current item; the comparison is lowercased because the item's spelling may
        // differ from the text shown. With no match the index is -1 while the text still shows the
        // name.
        if (!filled)
            QCOMPARE(chooser.count(), 1);
        else if (_font_families().contains(shown, Qt::CaseInsensitive))
            QCOMPARE(chooser.itemText(chooser.currentIndex()).toLower(), shown.toLower());
        else
            QCOMPARE(chooser.currentIndex(), -1);
    }

    void fill_keeps_shown_family_and_happens_once()
    {
        // The family is set before filling, so the fill must keep a name that is absent from the
        // new item list.
        SettingsFontComboBox chooser;
        chooser.setCurrentFont(QFont(QStringLiteral("Some Church Font")));
        QSignalSpy index_spy(&chooser, &QComboBox::currentIndexChanged);
        chooser.fill_families();
        QVERIFY(chooser.is_filled());
        QVERIFY(font_families_loaded());
        QStringList items;
        for (int i = 0; i < chooser.count(); ++i)
            items.append(chooser.itemText(i));
        // The items must be exactly _font_families() in the same order. The completer must see the
        // same number of rows.
        QCOMPARE(items, _font_families());
        QVERIFY(!items.isEmpty());
        QCOMPARE(chooser.currentText(), QStringLiteral("Some Church Font"));
        QCOMPARE(index_spy.size(), 0);
        // Updates must be enabled again on both the chooser and its view once the fill returns.
        QVERIFY(chooser.updatesEnabled());
        QVERIFY(chooser.view()->updatesEnabled());
        QCOMPARE(chooser.completer()->model()->rowCount(), items.size());

        // A second fill on an already filled chooser must neither append another copy of the list
        // nor move the current text.
        chooser.setCurrentFont(QFont(items.first()));
        chooser.fill_families();
        QCOMPARE(chooser.count(), items.size());
        QCOMPARE(chooser.currentText(), items.first());
    }

    // Typing a name the system lacks and pressing Enter keeps it as text, never as a new item.
    void typed_text_is_not_added()
    {
        // The chooser is filled first so that before counts the full list. It is shown and exposed
        // so key events reach the line edit.
        SettingsFontComboBox chooser;
        chooser.fill_families();
        const int before = chooser.count();
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // selectAll makes the typed name replace the default text instead of being appended to it.
        chooser.lineEdit()->selectAll();
        QTest::keyClicks(chooser.lineEdit(), QStringLiteral("Bible Sans"));
        QTest::keyClick(chooser.lineEdit(), Qt::Key_Return);
        QCOMPARE(chooser.count(), before);
        QCOMPARE(chooser.current_family(), QStringLiteral("Bible Sans"));
        // An empty line edit reads back as the default family, never as an empty name.
        chooser.lineEdit()->clear();
        QCOMPARE(chooser.current_family(), QStringLiteral("微软雅黑"));
    }

    void blocked_families_data()
    {
        // The blocked rows include " fixedsys " and "ms shell dlg 2", so matching trims spaces and
        // ignores letter case. The allowed rows only start or end with a blocked name, so the
        // whole trimmed name must match.
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("blocked");
        for (const char *name : {"Roman", "MODERN", "Script", "System", "8514oem", "Fixedsys", "Terminal", "MS Serif",
                                 "Small Fonts", "System Bold", "MS Shell Dlg", "MS Sans Serif", "MS Shell Dlg 2",
                                 " fixedsys ", "ms shell dlg 2"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        for (const char *name : {"Noto Sans CJK SC", "Roman Serif", "System UI", "MS Shell Dlg 3", "Segoe Script"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
    }

    void blocked_families()
    {
        QFETCH(QString, family);
        QFETCH(bool, blocked);
        QCOMPARE(is_blocked_font_family(family), blocked);
        // Filtering drops only a blocked name and keeps its neighbours in their order, with "A"
        // first and "B" last.
        const QStringList kept = filter_font_families({QStringLiteral("A"), family, QStringLiteral("B")});
        QCOMPARE(kept.contains(family), !blocked);
        QCOMPARE(kept.first(), QStringLiteral("A"));
        QCOMPARE(kept.last(), QStringLiteral("B"));
    }

    void popup_size_data()
    {
        // One width lies on each side of the 160-pixel floor: 100 must widen to 160, while 300
        // stays 300.
        QTest::addColumn<int>("width");
        QTest::newRow("narrow chooser") << 100;
        QTest::newRow("wide chooser") << 300;
    }

    // The pop-up is sized before it shows and stays that size while open; its opening and its
    // closing (by hidePopup or by Escape) are both reported, so nothing stays hidden behind it.
    void popup_size()
    {
        QFETCH(int, width);
        QWidget window;
        auto *chooser = new SettingsFontComboBox(&window);
        chooser->setGeometry(10, 10, width, 30);
        window.resize(400, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The width is fixed after the window is shown, so the pop-up width is computed from
        // exactly this value.
        chooser->setFixedWidth(width);
        QSignalSpy visibility(chooser, &SettingsFontComboBox::popup_visibility_changed);

        // showPopup fills the list itself; is_filled is already true before the frame appears.
        chooser->showPopup();
        QVERIFY(chooser->is_filled());
        // The frame holding the list is the view's parent widget; that widget is the one that
        // actually shows and hides.
        QWidget *frame = chooser->view()->parentWidget();
        QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 2000);
        // Expected height is the row height times min(14, count), plus 4. When the view gives no
        // row hint, the height falls back to max(24, font height + 8). Example: a 20-pixel row
        // with 200 families gives 20*14+4 = 284, and width 100 gives 160.
        int row_height = chooser->view()->sizeHintForRow(0);
        if (row_height <= 0)
            row_height = std::max(24, chooser->view()->fontMetrics().height() + 8);
        const QSize expected(std::max(width, 160), row_height * std::min(14, chooser->count()) + 4);
        QCOMPARE(chooser->popup_size(), expected);
        QCOMPARE(frame->size(), expected);
        // Equal minimum and maximum sizes pin the frame, so it cannot be resized while open.
        QCOMPARE(frame->minimumSize(), expected);
        QCOMPARE(frame->maximumSize(), expected);
        QCOMPARE(visibility.size(), 1);
        QCOMPARE(visibility.at(0).at(0).toBool(), true);

        chooser->hidePopup();
        QTRY_COMPARE_WITH_TIMEOUT(visibility.size(), 2, 2000);
        QCOMPARE(visibility.at(1).at(0).toBool(), false);

        // Reopening reports true as the third signal. Escape must then produce the fourth, false,
        // just as hidePopup did.
        chooser->showPopup();
        QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 2000);
        QTest::keyClick(chooser->view(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(visibility.size(), 4, 2000);
        QCOMPARE(visibility.at(3).at(0).toBool(), false);
        QVERIFY(!frame->isVisible());
    }

    // An unfilled chooser with one family still opens a one-row list.
    void popup_row_count_at_least_one()
    {
        // An unfilled chooser has one item, so the height minus the 4-pixel margin is one row.
        // Example: a 22-pixel row gives 26.
        SettingsFontComboBox chooser;
        QCOMPARE(chooser.popup_size().height() - 4, [&] {
            int row = chooser.view()->sizeHintForRow(0);
            return row > 0 ? row : std::max(24, chooser.view()->fontMetrics().height() + 8);
        }());
    }

    void opening_hides_completer_popup()
    {
        QWidget window;
        auto *chooser = new SettingsFontComboBox(&window);
        window.resize(400, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        chooser->fill_families();
        chooser->setFocus();
        // The prefix "o" is used so that the completer pop-up actually shows before the chooser's
        // own list opens.
        chooser->completer()->setCompletionPrefix(QStringLiteral("o"));
        chooser->completer()->complete();
        QTRY_VERIFY_WITH_TIMEOUT(chooser->completer()->popup()->isVisible(), 2000);
        // Opening the chooser's list must hide the completer's pop-up so the two lists never
        // overlap.
        chooser->showPopup();
        QVERIFY(!chooser->completer()->popup()->isVisible());
        chooser->hidePopup();
    }
};

QTEST_MAIN(TestSettingsFontComboBox)
#include "tst_settings_font_combo_box.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The history column: rows that always report their current position, a selection that the
// style sheet sees at once, and rebuilds that neither crash under a row's own button nor jump
// the scroll position.

#include "ui/history/history_item_widget.h"
#include "ui/fonts.h"
#include "ui/history/history_list_widget.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace veridane;

namespace {

// Checks HistoryListWidget and HistoryItemWidget through Qt Test, where each "_data" function
// feeds table rows to the test of the same name. Each test builds a list from numbered_texts and
// drives it with set_entries, set_selected_index, real mouse clicks or scroll bar moves. It then
// checks row counts, row positions, selection, emitted signals, grabbed pixel colours and
// geometry. initTestCase installs the font substitutions once, before any test builds a widget.
QStringList numbered_texts(int count, const QString &prefix = QStringLiteral("约翰福音 3:"))
{
    QStringList texts;
    // Numbering starts at 1, so numbered_texts(3) gives prefix+"1", prefix+"2" and prefix+"3", and
    // the row at position i shows the number i+1.
    for (int i = 0; i < count; ++i)
        texts.append(prefix + QString::number(i + 1));
    return texts;
}

} // namespace

class TestHistoryList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        install_font_substitutions();
    }

    void set_entries_builds_rows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("expected_selected");
        // Any selection outside 0..count-1 is expected to come back as -1: 7 of 5 rows, -3, or 0
        // when there are no rows at all.
        QTest::newRow("selection past the end is none") << 5 << 7 << -1;
        QTest::newRow("selection inside") << 5 << 2 << 2;
        QTest::newRow("last row") << 5 << 4 << 4;
        QTest::newRow("negative") << 5 << -3 << -1;
        QTest::newRow("no rows") << 0 << 0 << -1;
    }

    // Rows must carry positions 0..n-1 in order, or a click would name the wrong entry.
    void set_entries_builds_rows()
    {
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(int, expected_selected);
        HistoryListWidget list;
        list.set_entries(numbered_texts(9), 3); // an earlier, longer list must leave nothing behind
        list.set_entries(numbered_texts(count), selected);
        QCOMPARE(list.count(), count);
        QCOMPARE(list.selected_index(), expected_selected);
        for (int i = 0; i < count; ++i) {
            HistoryItemWidget *row = list.item(i);
            QVERIFY(row);
            QCOMPARE(row->index(), i);
            QCOMPARE(row->text(), numbered_texts(count)[i]);
            // The dynamic "selected" property is what the style sheet matches, so it must agree
            // with selected_index on every row.
            QCOMPARE(row->property("selected").toBool(), i == expected_selected);
        }
        // Asking for the position just past the end must give a null row rather than a leftover
        // one from the nine-row list.
        QVERIFY(!list.item(count));
    }

    void set_selected_index_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 1 << 1;
        QTest::newRow("too large") << 3 << -1;
        QTest::newRow("minus one") << -1 << -1;
    }

    void set_selected_index()
    {
        QFETCH(int, index);
        QFETCH(int, expected);
        HistoryListWidget list;
        // Row 0 starts selected, so the "too large" and "minus one" cases also prove that an
        // invalid index clears the earlier selection instead of keeping row 0 marked.
        list.set_entries(numbered_texts(3), 0);
        list.set_selected_index(index);
        QCOMPARE(list.selected_index(), expected);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(list.item(i)->is_selected(), i == expected);
    }

    void row_actions_emit_only_their_signal_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("copied");
        QTest::addColumn<int>("deleted");
        QTest::newRow("row") << QStringLiteral("row") << 1 << 0 << 0;
        // A press on the text label must count as a press on the row, so it expects a click and no
        // copy or delete.
        QTest::newRow("text") << QStringLiteral("historyText") << 1 << 0 << 0;
        QTest::newRow("copy") << QStringLiteral("historyCopyButton") << 0 << 1 << 0;
        QTest::newRow("delete") << QStringLiteral("historyDeleteButton") << 0 << 0 << 1;
    }

    // A press on a button must not also open the passage; every signal names the row's position.
    void row_actions_emit_only_their_signal()
    {
        QFETCH(QString, target);
        QFETCH(int, clicked);
        QFETCH(int, copied);
        QFETCH(int, deleted);
        HistoryListWidget list;
        list.resize(300, 400);
        list.set_entries(numbered_texts(4));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy click_spy(&list, &HistoryListWidget::item_clicked);
        QSignalSpy copy_spy(&list, &HistoryListWidget::item_copy_requested);
        QSignalSpy delete_spy(&list, &HistoryListWidget::item_deleted);

        HistoryItemWidget *row = list.item(2);
        // "row" presses the row widget itself, and every other target is found among the row's
        // children by object name.
        QWidget *widget = target == u"row" ? row : row->findChild<QWidget *>(target);
        QVERIFY(widget);
        // Pressed through the row's window so that the label's mouse transparency takes part.
        const QPoint at = widget->mapTo(list.window(), widget->rect().center());
        QTest::mouseClick(list.window()->windowHandle(), Qt::LeftButton, {}, at);

        QCOMPARE(click_spy.size(), clicked);
        QCOMPARE(copy_spy.size(), copied);
        QCOMPARE(delete_spy.size(), deleted);
        // Only spies that fired are checked, and each one's first argument must be 2, the position
        // of the pressed row.
        for (const QSignalSpy *spy : {&click_spy, &copy_spy, &delete_spy}) {
            if (!spy->isEmpty())
                QCOMPARE(spy->first().first().toInt(), 2);
        }
    }

    void right_press_does_not_open()
    {
        // The row is built on its own at position 0, with no list around it.
        HistoryItemWidget row(0, QStringLiteral("约翰福音 3:16"));
        QSignalSpy spy(&row, &HistoryItemWidget::clicked);
        // A right press must emit nothing, and the left press that follows proves the spy does
        // receive clicked.
        QTest::mouseClick(&row, Qt::RightButton);
        QCOMPARE(spy.size(), 0);
        QTest::mouseClick(&row, Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
    }

    // The owner rebuilds the list from inside the delete button's own signal; the row that
    // fired must outlive its click, and the row no longer needed must go with the event loop.
    void rebuild_from_a_rows_delete_signal()
    {
        HistoryListWidget list;
        list.resize(300, 400);
        QStringList texts = numbered_texts(3);
        list.set_entries(texts, 1);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The handler removes the entry and rebuilds inside the signal emission, without passing a
        // selection.
        connect(&list, &HistoryListWidget::item_deleted, &list, [&list, &texts](int index) {
            texts.removeAt(index);
            list.set_entries(texts);
        });
        QPointer<HistoryItemWidget> fired = list.item(1);
        QPointer<HistoryItemWidget> surplus = list.item(2);
        // Deleting "3:2" leaves "3:1" and "3:3", so the old third entry moves to position 1 and
        // the earlier selection of 1 is dropped.
        QTest::mouseClick(fired->delete_button(), Qt::LeftButton);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.item(1)->text(), QStringLiteral("约翰福音 3:3"));
        QCOMPARE(list.item(1)->index(), 1);
        QCOMPARE(list.selected_index(), -1);
        // The row whose button emitted the signal must still exist once the click returns.
        QVERIFY(!fired.isNull());
        // The row no longer needed, formerly at position 2, is expected to be destroyed later by
        // the event loop, and the wait allows up to five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(surplus.isNull(), 5000);
        // The surviving rows still report their new positions.
        QSignalSpy spy(&list, &HistoryListWidget::item_deleted);
        // Pressing delete again on the row now at position 1 must report 1, not the 2 it had
        // before the rebuild.
        QTest::mouseClick(list.item(1)->delete_button(), Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toInt(), 1);
        QCOMPARE(list.count(), 1);
    }

    // The style sheet's rule for the selected state must show at once, not at the next polish.
    void selection_restyles_immediately()
    {
        HistoryListWidget list;
        // Unselected rows paint black and selected rows paint red, so one pixel shows which rule
        // is in force.
        list.setStyleSheet(QStringLiteral("#historyItem { background: #000000; }"
                                          "#historyItem[selected=\"true\"] { background: #FF0000; }"));
        list.resize(300, 300);
        list.set_entries(numbered_texts(2));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        HistoryItemWidget *row = list.item(0);
        // The probe sits 3 pixels from the left edge at half the row's height.
        const QPoint probe(3, row->height() / 2);
        // Every grab follows its set_selected_index with no turn of the event loop, so the colour
        // must change at once.
        QCOMPARE(row->grab().toImage().pixelColor(probe), QColor(0, 0, 0));
        list.set_selected_index(0);
        QCOMPARE(row->grab().toImage().pixelColor(probe), QColor(255, 0, 0));
        list.set_selected_index(-1);
        QCOMPARE(row->grab().toImage().pixelColor(probe), QColor(0, 0, 0));
    }

    void scroll_position_survives_rebuild_data()
    {
        QTest::addColumn<int>("rebuilt_count");
        QTest::addColumn<bool>("clamped");
        // Thirty rows keep the same range, so the middle value must hold; three rows give a
        // smaller range, so the value is expected to sit at the new maximum.
        QTest::newRow("same rows") << 30 << false;
        QTest::newRow("fewer rows clamp") << 3 << true;
    }

    // Deleting or reopening an entry rebuilds every row; the operator's place must not jump.
    void scroll_position_survives_rebuild()
    {
        QFETCH(int, rebuilt_count);
        QFETCH(bool, clamped);
        HistoryListWidget list;
        list.resize(300, 200);
        list.set_entries(numbered_texts(30));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QScrollBar *bar = list.verticalScrollBar();
        // This waits for layout to give a scroll range above 100, so the chosen middle differs
        // clearly from both ends.
        QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 100, 5000);
        const int middle = bar->maximum() / 2;
        bar->setValue(middle);
        list.set_entries(numbered_texts(rebuilt_count), 0);
        if (clamped)
            QCOMPARE(bar->value(), bar->maximum());
        else
            QCOMPARE(bar->value(), middle);
        // Letting pending events run proves that no deferred layout pass moves the bar afterwards.
        QTest::qWait(0);
        if (!clamped)
            QCOMPARE(bar->value(), middle);
    }

    // Qt's generic button padding would otherwise stretch the small row buttons.
    void row_buttons_keep_their_size_under_app_style()
    {
        HistoryListWidget list;
        // This generic button rule, with large padding, a 40px minimum height and 20px text, would
        // otherwise resize the row's buttons.
        list.setStyleSheet(QStringLiteral("QPushButton { padding: 7px 14px; min-height: 40px; font-size: 20px; }"));
        list.resize(300, 200);
        list.set_entries({QStringLiteral("约翰福音 3:16")});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        HistoryItemWidget *row = list.item(0);
        for (QPushButton *button : {row->copy_button(), row->delete_button()}) {
            // Both buttons must stay 56x28 and must not take keyboard focus.
            QCOMPARE(button->size(), QSize(56, 28));
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        }
        QCOMPARE(row->copy_button()->text(), QStringLiteral("复制"));
        QCOMPARE(row->delete_button()->toolTip(), QStringLiteral("删除这条历史记录"));
        // The row must still be at least 44 pixels tall.
        QVERIFY(row->height() >= 44);
    }

    // A long reference must stay inside the panel's width instead of pushing the buttons out.
    void long_text_is_elided_inside_the_row()
    {
        HistoryListWidget list;
        list.resize(296, 200);
        // This builds "创世记 1:1,1:2,…,1:40", far wider than a 296-pixel panel.
        const QString long_text = QStringLiteral("创世记 ") + numbered_texts(40, QStringLiteral("1:")).join(u',');
        list.set_entries({long_text});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        HistoryItemWidget *row = list.item(0);
        QVERIFY(row->width() <= list.viewport()->width());
        // The delete button's right edge must stay inside the row, so the buttons are not pushed
        // out.
        QVERIFY(row->delete_button()->geometry().right() < row->width());
        QCOMPARE(row->text(), long_text);
        // text() and the tool tip keep the full string, while the label shows a shortened form
        // that ends in "…" (U+2026).
        QCOMPARE(row->toolTip(), long_text);
        const auto *label = row->findChild<QLabel *>(QStringLiteral("historyText"));
        QVERIFY(label->text() != long_text);
        QVERIFY(label->text().endsWith(QChar(0x2026)));
    }

    void clear_removes_every_row()
    {
        HistoryListWidget list;
        list.set_entries(numbered_texts(4), 2);
        // clear must drop both the four rows and the earlier selection of 2.
        list.clear();
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.selected_index(), -1);
    }
};

QTEST_MAIN(TestHistoryList)
#include "tst_history_list.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/quick_search/search_line_edit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

using namespace veridane;
using namespace Qt::StringLiterals;

// The input line on its own: steering keys never edit, letters can be vetoed.
class TestSearchLineEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names one key the box must report through special_key instead of acting on it; the
    // key code travels as an int so that QFETCH and the signal argument can both be compared with
    // it.
    void specialKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Up") << int(Qt::Key_Up);
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
        QTest::newRow("Delete") << int(Qt::Key_Delete);
    }
    void specialKeys()
    {
        QFETCH(int, key);
        QWidget window;
        auto *edit = new SearchLineEdit(&window);
        // An application-wide shortcut on the same key must not take it from the box.
        auto *shortcut = new QShortcut(QKeySequence(key), &window);
        shortcut->setContext(Qt::ApplicationShortcut);
        QSignalSpy stolen(shortcut, &QShortcut::activated);
        window.show();
        edit->setFocus();
        edit->setText(u"ab"_s);
        // With "ab" and the cursor at 1, between a and b, Backspace would remove a, Delete would
        // remove b and Space would insert a blank, so text still equal to "ab" afterwards shows
        // that none of these keys edited the box.
        edit->setCursorPosition(1);
        QSignalSpy spy(edit, &SearchLineEdit::special_key);
        QTest::keyClick(edit, Qt::Key(key));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), key);
        QCOMPARE(edit->text(), u"ab"_s);
        // The shortcut shares the key and is active application-wide, so an empty spy shows that
        // the box consumed the key press before any shortcut could take it.
        QVERIFY(stolen.isEmpty());
    }

    void validator()
    {
        SearchLineEdit edit;
        QStringList asked;
        // The validator records every text it is asked about and refuses only x; the expected list
        // after typing "ax1:" shows it is consulted for the letters a and x but not for the digit
        // or the colon.
        edit.book_prefix_validator = [&asked](const QString &text) {
            asked << text;
            return text != u"x";
        };
        QTest::keyClicks(&edit, u"ax1:"_s);
        QInputMethodEvent commit;
        commit.setCommitString(u"约"_s);
        QApplication::sendEvent(&edit, &commit); // not a key press: no veto
        QCOMPARE(edit.text(), u"a1:约"_s);
        QCOMPARE(asked, (QStringList{u"a"_s, u"x"_s}));

        // Return is passed on as ordinary line-edit behaviour: neither the veto nor the
        // special-key handling swallows it, so returnPressed fires exactly once.
        QSignalSpy returned(&edit, &QLineEdit::returnPressed);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(returned.size(), 1);
    }
};

QTEST_MAIN(TestSearchLineEdit)
#include "tst_search_line_edit.moc"

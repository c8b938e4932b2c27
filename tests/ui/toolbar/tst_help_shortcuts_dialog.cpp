// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The help window: sections in reading order on a two-column grid, the sermon rows that go with
// the sermon switch, the footer's buttons and keys, and a size that fits the screen.

#include "app/version.h"
#include "ui/toolbar/help_shortcuts_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace veridane;

namespace {

// Holds the title and keycap texts of one grid card, read from its labels; keycaps keep the order
// in which findChildren returns them.
struct CardText
{
    QString title;
    QStringList keycaps;
};

// The cards by grid position, read from the widgets themselves.
QMap<QPair<int, int>, CardText> cards(const HelpShortcutsDialog &dialog)
{
    // Keyed by (row, column) so the test can look up the i-th section at (i / 2, i % 2); two items
    // in the same cell would collapse into one entry and make the size check in grid fail.
    QMap<QPair<int, int>, CardText> found;
    const auto *body = dialog.findChild<QWidget *>(QStringLiteral("helpBody"));
    // The body's layout is taken to be the grid that holds the cards directly, one item per card.
    const auto *grid = qobject_cast<QGridLayout *>(body->layout());
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0;
        int column = 0;
        int row_span = 0;
        int column_span = 0;
        // Spans are filled only because getItemPosition writes them; only row and column key the
        // map.
        grid->getItemPosition(i, &row, &column, &row_span, &column_span);
        QWidget *card = grid->itemAt(i)->widget();
        CardText text;
        // Each card is expected to carry one label named helpSectionTitle; its text becomes the
        // map value's title.
        text.title = card->findChild<QLabel *>(QStringLiteral("helpSectionTitle"))->text();
        for (const QLabel *keycap : card->findChildren<QLabel *>(QStringLiteral("helpKeycap")))
            text.keycaps.append(keycap->text());
        found.insert({row, column}, text);
    }
    return found;
}

} // namespace

class TestHelpShortcutsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void grid_data()
    {
        QTest::addColumn<bool>("sermon");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("last_keycaps");
        // last_keycaps belong to the last card in reading order, so with the sermon section
        // present the final card's keycaps include its extra row besides F1.
        QTest::newRow("sermon on") << true
                                   << QStringList{"搜索与定位", "滚动", "投影显示", "经文范围", "讲篇放映", "其他"}
                                   << QStringList{"F1", "Ctrl + A"};
        // The sections move up to fill the grid in order; "其他" keeps only F1.
        QTest::newRow("sermon off") << false << QStringList{"搜索与定位", "滚动", "投影显示", "经文范围", "其他"}
                                    << QStringList{"F1"};
    }

    void grid()
    {
        QFETCH(bool, sermon);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, last_keycaps);
        FeatureOptions options;
        options.enable_sermon = sermon;
        HelpShortcutsDialog dialog(nullptr, options);
        const auto found = cards(dialog);
        QCOMPARE(found.size(), titles.size());
        for (int i = 0; i < titles.size(); ++i) {
            // Reading order fills left then right, row by row: index 4 lands at (2, 0) and index 5
            // at (2, 1).
            const QPair<int, int> position{i / 2, i % 2};
            QVERIFY2(found.contains(position), qPrintable(titles.at(i)));
            QCOMPARE(found.value(position).title, titles.at(i));
        }
        // The last card's cell comes from the same formula: six titles give (5 / 2, 5 % 2) = (2,
        // 1), five give (4 / 2, 4 % 2) = (2, 0).
        QCOMPARE(found.value({(titles.size() - 1) / 2, (titles.size() - 1) % 2}).keycaps, last_keycaps);
        // The card at row 0, column 1 is the same in both modes, so this also pins the order of
        // keycaps within one card.
        QCOMPARE(found.value({0, 1}).keycaps, QStringList({"↑ / ↓", "Home / End", "Space", "1 ～ 9", "0"}));
        // The description check runs only with the sermon switch off; the section title goes into
        // the failure message to name the offending card.
        for (const QWidget *card : dialog.findChildren<QWidget *>(QStringLiteral("helpSection"))) {
            const QString text = card->findChild<QLabel *>(QStringLiteral("helpSectionTitle"))->text();
            for (const QLabel *description : card->findChildren<QLabel *>(QStringLiteral("helpDesc"))) {
                if (!sermon)
                    QVERIFY2(!description->text().contains(u"讲篇"), qPrintable(text));
            }
        }
    }

    // Without the sermon module a section whose rows all mention it disappears entirely, and the
    // others keep their order.
    void filter_drops_emptied_sections()
    {
        // Traced through the filter: every row of 甲 carries the word, once in a description and
        // once in a keycap, so the section goes; 乙 loses only row C; 讲篇放映 goes even though neither
        // of its rows mentions the word; 丙 stays whole.
        const QList<HelpSection> sections = {
            {QStringLiteral("甲"), {{QStringLiteral("A"), QStringLiteral("讲篇一")}, {QStringLiteral("讲篇"), QStringLiteral("二")}}},
            {QStringLiteral("乙"), {{QStringLiteral("B"), QStringLiteral("经文")}, {QStringLiteral("C"), QStringLiteral("讲篇")}}},
            {QStringLiteral("讲篇放映"), {{QStringLiteral("F5"), QStringLiteral("开始")}}},
            {QStringLiteral("丙"), {{QStringLiteral("D"), QStringLiteral("滚动")}}},
        };
        const QList<HelpSection> shown = visible_help_sections(false, sections);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).title, QStringLiteral("乙"));
        QCOMPARE(shown.at(0).rows.size(), 1);
        QCOMPARE(shown.at(0).rows.at(0).keycap, QStringLiteral("B"));
        QCOMPARE(shown.at(1).title, QStringLiteral("丙"));
        // With the switch on, no section is dropped.
        QCOMPARE(visible_help_sections(true, sections).size(), 4);
    }

    void texts_and_parts_data()
    {
        QTest::addColumn<bool>("sermon");
        QTest::newRow("sermon on") << true;
        QTest::newRow("sermon off") << false;
    }

    void texts_and_parts()
    {
        QFETCH(bool, sermon);
        FeatureOptions options;
        options.enable_sermon = sermon;
        HelpShortcutsDialog dialog(nullptr, options);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("帮助"));
        QCOMPARE(dialog.objectName(), QStringLiteral("helpShortcutsDialog"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("helpTitle"))->text(), QStringLiteral("快捷键"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("helpSubtitle"))->text(),
                 QStringLiteral("常用操作一览 · 随时按 F1 打开"));
        // The version is substituted for %1 and the sermon sentence is appended only in sermon
        // mode, so the exact comparison covers both variants.
        QString tip = QStringLiteral("当前版本 %1。输入框内按键交给当前控件。").arg(APP_VERSION);
        if (sermon)
            tip += QStringLiteral("空格和方向键控制观众正在看的经文或讲篇（编辑器开着、缩略图选中时也一样）。讲篇与经文切换的淡化时长在显示设置里。");
        const auto *tip_label = dialog.findChild<QLabel *>(QStringLiteral("helpTip"));
        QCOMPARE(tip_label->text(), tip);
        QVERIFY(tip_label->wordWrap());

        QCOMPARE(dialog.update_button()->objectName(), QStringLiteral("helpUpdateBtn"));
        QCOMPARE(dialog.update_button()->text(), QStringLiteral("检查更新"));
        // Both footer buttons are capped at 34 pixels high; the close button is at least 88 wide,
        // the same minimum as each keycap.
        QCOMPARE(dialog.update_button()->maximumHeight(), 34);
        QCOMPARE(dialog.close_button()->objectName(), QStringLiteral("helpCloseBtn"));
        QCOMPARE(dialog.close_button()->text(), QStringLiteral("知道了"));
        QCOMPARE(dialog.close_button()->maximumHeight(), 34);
        QCOMPARE(dialog.close_button()->minimumWidth(), 88);

        for (const QLabel *keycap : dialog.findChildren<QLabel *>(QStringLiteral("helpKeycap"))) {
            QCOMPARE(keycap->minimumWidth(), 88);
            QCOMPARE(keycap->alignment(), Qt::AlignCenter);
            // Each keycap's direct parent is a helpRow widget, not the card itself.
            QCOMPARE(keycap->parentWidget()->objectName(), QStringLiteral("helpRow"));
        }
        int rows = 0;
        // The one-argument overload filters the dialog's default sections, so the dialog must
        // build exactly one helpRow per row that survives the filter.
        for (const HelpSection &section : visible_help_sections(sermon))
            rows += int(section.rows.size());
        QCOMPARE(dialog.findChildren<QWidget *>(QStringLiteral("helpRow")).size(), rows);
    }

    // The size is fixed, within 640..720 wide, fits the screen's work area and is centred on it.
    void size_and_place()
    {
        // Built without options, so the sizing is checked in the default feature mode only.
        HelpShortcutsDialog dialog;
        QScreen *screen = dialog.screen();
        QVERIFY(screen);
        const QRect available = screen->availableGeometry();
        // Equal minimum and maximum sizes mean the user cannot resize the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(dialog.width() >= 640 && dialog.width() <= 720);
        // At least 80 pixels of the work area's height are left free.
        QVERIFY(dialog.height() <= available.height() - 80);
        QCOMPARE(dialog.geometry().center().x(), available.center().x());
        // The horizontal centre must match exactly, while the vertical centre may be off by one
        // pixel.
        QVERIFY(qAbs(dialog.geometry().center().y() - available.center().y()) <= 1);
    }

    void buttons()
    {
        HelpShortcutsDialog dialog;
        dialog.show();
        // Mouse clicks are delivered only once the window is shown and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy update(&dialog, &HelpShortcutsDialog::update_check_requested);
        QSignalSpy finished(&dialog, &QDialog::finished);
        QTest::mouseClick(dialog.update_button(), Qt::LeftButton);
        QCOMPARE(update.size(), 1);
        // Asking for an update emits the signal once and leaves the help open.
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(dialog.close_button(), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        // The close button ends the dialog through QDialog::finished and hides it.
        QVERIFY(!dialog.isVisible());
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        // Enter and Space both accept the dialog; only Escape rejects it.
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(QDialog::Accepted);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }

    // Keys that reach the open help close it; none of them starts an update check (Space is the
    // operator's pause key and may well be pressed out of habit).
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        HelpShortcutsDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        // Keys are sent to whatever widget actually has focus, so focus must be on the close
        // button first; otherwise Enter or Space could reach the update button.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.close_button()->hasFocus(), 2000);
        QSignalSpy update(&dialog, &HelpShortcutsDialog::update_check_requested);
        QSignalSpy finished(&dialog, &QDialog::finished);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // Polls for up to 2000 ms before failing.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 2000);
        // The first argument of finished is the dialog's result code, compared with the row's
        // expected value.
        QCOMPARE(finished.at(0).at(0).toInt(), result);
        // Whichever key closed the dialog, the update signal must not have fired.
        QCOMPARE(update.size(), 0);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot, feeding every
// test from its matching _data slot.
QTEST_MAIN(TestHelpShortcutsDialog)
#include "tst_help_shortcuts_dialog.moc"

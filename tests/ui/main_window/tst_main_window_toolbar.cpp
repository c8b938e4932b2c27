// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The main toolbar at every width the window allows, with the real stylesheet and the buttons
// that mounted panels add (经文搜索, 讲篇): no command may hide behind an overflow handle or lose
// part of its label; the toolbar folds instead (speed menu, then "更多").
#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/toolbar/tool_bar_widget.h"
#include "ui/toolbar/toolbar_button.h"

#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QTest>

using namespace veridane;

namespace {

// What the full-text search and the sermon editor add before the anchor when they mount.
void add_mounted_buttons(ToolBarWidget *toolbar)
{
    // Both buttons go in before the same anchor action, so the search button ends up left of the
    // sermon button; the fixed 44 height and 64 minimum width are the sizes the toolbar has to
    // make room for.
    auto *search = new QPushButton(QStringLiteral("经文搜索"), toolbar);
    search->setObjectName(QStringLiteral("scriptureSearchToolbarButton"));
    search->setFixedHeight(44);
    search->setMinimumWidth(64);
    toolbar->insertWidget(toolbar->_search_anchor_action(), search);
    auto *sermon = new QPushButton(QStringLiteral("讲篇"), toolbar);
    sermon->setObjectName(QStringLiteral("sermonToolbarButton"));
    sermon->setCheckable(true);
    sermon->setFixedHeight(44);
    sermon->setMinimumWidth(64);
    toolbar->insertWidget(toolbar->_search_anchor_action(), sermon);
}

// Every command a visible control offers: a button's own text, or the entries of its menu.
QSet<QString> reachable_commands(ToolBarWidget *toolbar)
{
    QSet<QString> commands;
    for (QAbstractButton *button : toolbar->findChildren<QAbstractButton *>()) {
        // isVisibleTo asks whether the button would show if the toolbar were shown, so the
        // collapsed controls of the current level are left out while the toolbar itself is still
        // judged as visible.
        if (!button->isVisibleTo(toolbar))
            continue;
        // The arrow button has no command text of its own, so it is counted as the screen choice
        // it opens.
        if (button->objectName() == u"extendArrowBtn") {
            commands.insert(QStringLiteral("选择投影屏幕"));
            continue;
        }
        // The speed and "更多" buttons offer their menu entries, not their own label such as "暂停 ▾";
        // a button without a menu adds nothing.
        if (button == toolbar->speed_menu_button() || button == toolbar->more_button()) {
            QMenu *menu = button->findChild<QMenu *>();
            if (!menu)
                continue;
            // The "更多" menu is filled as it opens.
            QMetaObject::invokeMethod(menu, "aboutToShow");
            for (QAction *action : menu->actions())
                commands.insert(action->text());
            continue;
        }
        commands.insert(button->text());
    }
    return commands;
}

} // namespace

class TestMainWindowToolbar : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::MainWindowFixture> m_fixture;

private Q_SLOTS:
    // Each test function gets a fresh fixture, and cleanup destroys it before the next one starts.
    void init() { m_fixture = std::make_unique<test::MainWindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void fits_every_width_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("level");
        // Each row pairs a window width with the compaction level expected there: 800 folds twice,
        // 1000 and 1200 fold once, and 1366 and up fold nothing.
        QTest::newRow("narrowest 800") << 800 << 2;
        QTest::newRow("1000") << 1000 << 1;
        QTest::newRow("1200") << 1200 << 1;
        QTest::newRow("1366") << 1366 << 0;
        QTest::newRow("1600") << 1600 << 0;
    }

    void fits_every_width()
    {
        QFETCH(int, width);
        QFETCH(int, level);
        MainWindow &window = m_fixture->open();
        ToolBarWidget *toolbar = window.toolbar;
        add_mounted_buttons(toolbar);
        window.resize(width, 700);
        // Resizing and the compaction that follows settle through events, so each value is polled
        // until it arrives.
        QTRY_COMPARE(window.width(), width);
        QTRY_COMPARE(toolbar->width(), width);
        QTRY_COMPARE(toolbar->compaction_level(), level);
        QCoreApplication::processEvents();
        // The computed needs are what the layout itself asks for.
        QCOMPARE(toolbar->needed_width(level), toolbar->layout()->sizeHint().width());

        // The stylesheet hides the overflow handle: anything that did not fit would be lost.
        for (QToolButton *handle : toolbar->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            QVERIFY(!handle->isVisible() || handle->width() == 0);
        // The width the toolbar computes for its level must fit the window, or controls would be
        // lost behind the hidden handle.
        QVERIFY2(toolbar->needed_width(level) <= width,
                 qPrintable(QStringLiteral("needs %1").arg(toolbar->needed_width(level))));

        int shown = 0;
        // Only visible, non-separator actions whose widget is a button are checked, and each
        // checked one is counted.
        for (QAction *action : toolbar->actions()) {
            QWidget *widget = toolbar->widgetForAction(action);
            if (!widget || !action->isVisible() || action->isSeparator())
                continue;
            auto *button = qobject_cast<QAbstractButton *>(widget);
            if (!button)
                continue;
            ++shown;
            // The box is mapped into toolbar coordinates so it can be compared with the toolbar's
            // own rectangle.
            const QRect box(widget->mapTo(toolbar, QPoint(0, 0)), widget->size());
            QVERIFY2(widget->isVisible(), qPrintable(button->text()));
            QVERIFY2(toolbar->rect().contains(box), qPrintable(button->text() + u" at " + QString::number(box.x())));
            // A button narrower than its size hint has been squeezed by the layout.
            QVERIFY2(widget->width() >= widget->sizeHint().width(),
                     qPrintable(button->text() + u" is " + QString::number(widget->width()) + u" wide"));
            // The label itself fits between the button's paddings (12 each side).
            const int label = button->fontMetrics().horizontalAdvance(button->text());
            // For example, a 40-pixel label needs a button at least 64 wide; the speed menu button
            // is exempt from this check.
            QVERIFY2(label + 24 <= widget->width() || button->objectName() == u"speedBtn", qPrintable(button->text()));
            // The button's font must have a glyph for every character of its label.
            QCOMPARE(test::missing_glyphs(button->font(), button->text()), 0);
        }
        // At least eight buttons stay on the bar at every width.
        QVERIFY(shown >= 8);

        const QSet<QString> commands = reachable_commands(toolbar);
        QStringList expected{QStringLiteral("扩展显示"), QStringLiteral("选择投影屏幕"), QStringLiteral("置顶"),
                             QStringLiteral("清屏"),     QStringLiteral("黑屏"),         QStringLiteral("小标题"),
                             QStringLiteral("经文搜索"), QStringLiteral("讲篇"),         QStringLiteral("显示设置"),
                             QStringLiteral("亮色"),     QStringLiteral("帮助"),         QStringLiteral("检查更新"),
                             QStringLiteral("暂停")};
        // The nine speed steps "1档" to "9档" must stay reachable too, whether as buttons or in the
        // speed menu.
        for (int speed = 1; speed <= 9; ++speed)
            expected.append(QStringLiteral("%1档").arg(speed));
        for (const QString &command : expected)
            QVERIFY2(commands.contains(command), qPrintable(command + u" is out of reach"));

        // Snapshots are saved only for the most folded width and for the first width without
        // folding.
        if (width == 800 || width == 1366)
            test::save_snapshot(toolbar, QStringLiteral("toolbar_%1").arg(width));
    }

    // The folded controls do what the buttons do.
    void folded_controls_act()
    {
        MainWindow &window = m_fixture->open();
        add_mounted_buttons(window.toolbar);
        window.resize(800, 700);
        // Level 2 is the level at which the speed menu and "更多" are in use.
        QTRY_COMPARE(window.toolbar->compaction_level(), 2);
        ToolbarButton *speed = window.toolbar->speed_menu_button();
        QCOMPARE(speed->text(), QStringLiteral("暂停 ▾"));
        QMenu *menu = speed->findChild<QMenu *>();
        QVERIFY(menu);
        // The speed menu's action at index 4 sets speed 4, and the action at index 0 goes with
        // speed 0, the paused state.
        menu->actions().at(4)->trigger();
        QCOMPARE(window.toolbar->current_speed(), 4);
        QCOMPARE(speed->text(), QStringLiteral("4档 ▾"));
        // The speed button is checked while a speed is set and unchecked again at speed 0.
        QVERIFY(speed->isChecked());
        window.toolbar->_set_speed(0);
        QVERIFY(menu->actions().at(0)->isChecked());
        QVERIFY(!speed->isChecked());

        QMenu *more = window.toolbar->more_button()->findChild<QMenu *>();
        QVERIFY(more);
        // The "更多" menu must be filled before its actions can be searched.
        QMetaObject::invokeMethod(more, "aboutToShow");
        QAction *theme = nullptr;
        for (QAction *action : more->actions()) {
            if (action->text() == u"亮色")
                theme = action;
        }
        QVERIFY(theme);
        theme->trigger();
        QCOMPARE(window.theme, QStringLiteral("light"));
        // Widening again brings every button back.
        window.resize(1500, 700);
        // At 1500 pixels nothing is folded, so the speed buttons return and "更多" is hidden.
        QTRY_COMPARE(window.toolbar->compaction_level(), 0);
        QTRY_VERIFY(window.toolbar->speed_buttons().at(4)->isVisible());
        QVERIFY(!window.toolbar->more_button()->isVisible());
    }
};

QTEST_MAIN(TestMainWindowToolbar)
#include "tst_main_window_toolbar.moc"

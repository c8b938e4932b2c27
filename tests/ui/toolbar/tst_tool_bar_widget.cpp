// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The main toolbar: its controls and their strings, the speed radio group, the switches that
// load_settings shows without signals, the screen menu, and the two dialogs it opens (each opened
// once, modal, never stuck, and only the operator's actions emit).

#include "ui/toolbar/display_settings_dialog.h"
#include "ui/toolbar/help_shortcuts_dialog.h"
#include "ui/toolbar/tool_bar_widget.h"
#include "ui/toolbar/toolbar_button.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace veridane;

namespace {

// The headings switch is both written into settings and read back from them, so one key is shared
// by several tests.
const QString TITLES_KEY = QStringLiteral("show_scripture_titles");

// Looks up a descendant of root by object name and type, with QPushButton as the default type. It
// returns null when no child matches both, so callers check it first or fail on use.
template<typename T = QPushButton>
T *child(const QWidget *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

// The toolbar's widgets from left to right by object name (separators as "|", the spacer as "~").
QStringList layout_order(const QToolBar *bar)
{
    // Separators become "|" and named widgets give their object name. An unnamed widget that
    // expands becomes "~". Any other unnamed entry, or one without a widget, is listed as an empty
    // string, so a stray one makes the comparison fail.
    QStringList order;
    for (QAction *action : bar->actions()) {
        if (action->isSeparator()) {
            order.append(QStringLiteral("|"));
            continue;
        }
        QWidget *widget = bar->widgetForAction(action);
        QString name = widget ? widget->objectName() : QString();
        if (name.isEmpty() && widget && widget->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding)
            name = QStringLiteral("~");
        order.append(name);
    }
    return order;
}

} // namespace

class TestToolBarWidget : public QObject
{
    Q_OBJECT

    std::unique_ptr<QMainWindow> m_window;
    // The toolbar is owned by m_window, so this pointer dangles once m_window is reset or
    // replaced.
    ToolBarWidget *m_bar = nullptr;

    // Assigning a new window destroys the previous one together with its toolbar and dialogs. The
    // 1280-pixel width keeps the toolbar uncompacted.
    void make_toolbar(FeatureOptions options = {})
    {
        m_window = std::make_unique<QMainWindow>();
        m_bar = new ToolBarWidget(m_window.get(), options);
        m_window->addToolBar(m_bar);
        m_window->setCentralWidget(new QWidget(m_window.get()));
        m_window->resize(1280, 200);
    }

private Q_SLOTS:
    // A default toolbar is built before every test. Tests that need other feature options call
    // make_toolbar again, which replaces it.
    void init() { make_toolbar(); }
    void cleanup()
    {
        // A dialog left open by a failed check must not block the next test.
        while (QWidget *modal = QApplication::activeModalWidget())
            delete modal;
        // Resetting the window also destroys its toolbar and any dialog parented to it, so no
        // state carries into the next test.
        m_window.reset();
    }

    void controls_data()
    {
        // Each row holds an object name, a label and a tooltip. The settings button is expected to
        // have an empty tooltip.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("extend") << "extendBtn" << "扩展显示" << "开启 / 关闭扩展显示  F12";
        QTest::newRow("topmost") << "topmostBtn" << "置顶" << "扩展窗口始终置顶";
        QTest::newRow("clear") << "clearBtn" << "清屏" << "清空预览与扩展屏经文";
        QTest::newRow("black screen") << "blackoutBtn" << "黑屏" << "投影黑屏 / 恢复  B";
        QTest::newRow("titles") << "showTitlesBtn" << "小标题" << "显示 / 隐藏经文小标题";
        QTest::newRow("settings") << "settingsBtn" << "显示设置" << "";
        QTest::newRow("theme") << "themeBtn" << "亮色" << "当前暗色，点击切换亮色";
        QTest::newRow("help") << "helpBtn" << "帮助" << "查看快捷键说明  F1";
        QTest::newRow("update") << "checkUpdateBtn" << "检查更新" << "从 GitHub 检查是否有新版本";
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, tooltip);
        // The lookup asks for ToolbarButton, so a plain button carrying the same name fails.
        auto *button = m_bar->findChild<ToolbarButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->text(), text);
        QCOMPARE(button->toolTip(), tooltip);
        QCOMPARE(button->kind(), ToolbarButton::Kind::Action);
        // The height check only applies once the button has been laid out; while its height is
        // zero the constant is compared with itself.
        QCOMPARE(button->height() > 0 ? button->maximumHeight() : ToolbarButton::HEIGHT, ToolbarButton::HEIGHT);
        QCOMPARE(button->minimumWidth(), ToolbarButton::ACTION_MIN_WIDTH);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    }

    void toolbar_frame()
    {
        QCOMPARE(m_bar->windowTitle(), QStringLiteral("主工具栏"));
        QVERIFY(!m_bar->isMovable());
        QVERIFY(!m_bar->isFloatable());
        QCOMPARE(m_bar->iconSize(), QSize(18, 18));
        QCOMPARE(m_bar->minimumHeight(), 56);
        // The speed menu and "更多" stand in for the speed group and the last four buttons when
        // the window is narrow; at this width they are hidden.
        QCOMPARE(layout_order(m_bar), QStringList({"extendBtnWrap", "topmostBtn", "clearBtn", "blackoutBtn", "|",
                                                   "showTitlesBtn", "|", "speedGroup", "speedMenuBtn", "~", "|",
                                                   "settingsBtn", "themeBtn", "helpBtn", "checkUpdateBtn", "moreBtn"}));
        // At 1280 pixels wide no compaction applies, so the narrow-window substitutes stay hidden.
        QCOMPARE(m_bar->compaction_level(), 0);
        QVERIFY(!m_bar->speed_menu_button()->isVisibleTo(m_bar));
        QVERIFY(!m_bar->more_button()->isVisibleTo(m_bar));

        auto *arrow = child<QToolButton>(m_bar, "extendArrowBtn");
        QVERIFY(arrow);
        QCOMPARE(arrow->text(), QStringLiteral("▾"));
        QCOMPARE(arrow->toolTip(), QStringLiteral("选择投影屏幕"));
        QCOMPARE(arrow->size(), QSize(28, 40));
        QCOMPARE(arrow->focusPolicy(), Qt::NoFocus);
        QCOMPARE(arrow->popupMode(), QToolButton::InstantPopup);
        // Drawn, not a font glyph: "▾" is a dot in most Chinese fonts at this size.
        QCOMPARE(arrow->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QVERIFY(!arrow->icon().isNull());
        // InstantPopup with the toolbar's own extend_menu means one click on the arrow opens the
        // screen menu directly.
        QCOMPARE(arrow->menu(), m_bar->extend_menu());
        QCOMPARE(arrow->parentWidget(), child<QWidget>(m_bar, "extendBtnWrap"));
        // WA_StyledBackground lets a style sheet paint the wrapper behind the extend button and
        // its arrow.
        QVERIFY(child<QWidget>(m_bar, "extendBtnWrap")->testAttribute(Qt::WA_StyledBackground));
    }

    // Other panels put their buttons just before the anchor: after the headings button and before
    // the speed group, in the order they insert them.
    void anchor_takes_inserted_buttons()
    {
        auto *search = new QPushButton(QStringLiteral("全文搜索"), m_bar);
        search->setObjectName(QStringLiteral("scriptureSearchToolbarButton"));
        auto *sermon = new QPushButton(QStringLiteral("讲篇"), m_bar);
        sermon->setObjectName(QStringLiteral("sermonBtn"));
        // insertWidget places each widget right before the anchor action. The search button goes
        // in first, so the sermon button lands after it.
        m_bar->insertWidget(m_bar->_search_anchor_action(), search);
        m_bar->insertWidget(m_bar->_search_anchor_action(), sermon);
        const QStringList order = layout_order(m_bar);
        // Before insertion the order was showTitlesBtn, "|", speedGroup. Both new widgets now sit
        // between showTitlesBtn and that "|", and the list gained no other entry, so the anchor is
        // that separator.
        QCOMPARE(order.mid(5, 4), QStringList({"showTitlesBtn", "scriptureSearchToolbarButton", "sermonBtn", "|"}));
        QCOMPARE(order.at(9), QStringLiteral("speedGroup"));
    }

    void speed_buttons()
    {
        // There are ten buttons with speedValue 0 to 9, where 0 means pause. autoExclusive is off,
        // so keeping exactly one checked is the toolbar's job.
        const QList<ToolbarButton *> &buttons = m_bar->speed_buttons();
        QCOMPARE(buttons.size(), 10);
        for (int i = 0; i < 10; ++i) {
            ToolbarButton *button = buttons.at(i);
            QCOMPARE(button->objectName(), QStringLiteral("speedBtn"));
            QCOMPARE(button->property("speedValue").toInt(), i);
            QCOMPARE(button->kind(), ToolbarButton::Kind::Speed);
            // As with the heights, the width is only compared once the button has been laid out.
            QCOMPARE(button->width() > 0 ? button->maximumWidth() : 0, ToolbarButton::SPEED_WIDTH);
            QVERIFY(button->isCheckable());
            QVERIFY(!button->autoExclusive());
            QCOMPARE(button->text(), i == 0 ? QStringLiteral("暂停") : QStringLiteral("%1档").arg(i));
            QCOMPARE(button->toolTip(), i == 0 ? QStringLiteral("暂停自动滚动") : QStringLiteral("自动滚动 %1 档").arg(i));
        }
        // A new toolbar starts paused, with the pause button checked.
        QCOMPARE(m_bar->current_speed(), 0);
        QVERIFY(buttons.at(0)->isChecked());
    }

    void set_speed_data()
    {
        // Requests are clamped to 0..9: 12 becomes 9 and -1 becomes 0.
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("expected");
        QTest::newRow("in range") << 5 << 5;
        QTest::newRow("top") << 9 << 9;
        QTest::newRow("above nine") << 12 << 9;
        QTest::newRow("negative") << -1 << 0;
        QTest::newRow("pause") << 0 << 0;
    }

    void set_speed()
    {
        QFETCH(int, requested);
        QFETCH(int, expected);
        // Starting from 7 makes every row a real change, including 0 and 9, so exactly one signal
        // is expected.
        m_bar->_set_speed(7);
        QSignalSpy spy(m_bar, &ToolBarWidget::scroll_speed_changed);
        m_bar->_set_speed(requested);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), expected);
        QCOMPARE(m_bar->current_speed(), expected);
        // After clamping, only the button whose speedValue equals the expected speed is checked.
        for (ToolbarButton *button : m_bar->speed_buttons())
            QCOMPARE(button->isChecked(), button->property("speedValue").toInt() == expected);
    }

    // A click on the button already checked must not leave the group with nothing checked.
    void clicking_speed_buttons_keeps_one_checked()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QSignalSpy spy(m_bar, &ToolBarWidget::scroll_speed_changed);
        ToolbarButton *four = m_bar->speed_buttons().at(4);
        // The second click lands on a button that is already checked. It must still emit 4 and
        // leave that button checked, not leave the group with none.
        QTest::mouseClick(four, Qt::LeftButton);
        QTest::mouseClick(four, Qt::LeftButton);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), 4);
        QVERIFY(four->isChecked());
        int checked = 0;
        for (ToolbarButton *button : m_bar->speed_buttons())
            checked += button->isChecked() ? 1 : 0;
        QCOMPARE(checked, 1);
    }

    // Space pauses the scroll; a button that kept the focus after the pointer left would be
    // pressed by it instead.
    void button_drops_focus_when_pointer_leaves()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        ToolbarButton *clear = m_bar->findChild<ToolbarButton *>(QStringLiteral("clearBtn"));
        clear->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(clear->hasFocus(), 2000);
        // sendEvent delivers the Leave event synchronously, so focus can be checked right after
        // it.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(clear, &leave);
        QVERIFY(!clear->hasFocus());
    }

    void extend_active_state()
    {
        // While the extended display is off, the topmost and black-screen buttons are disabled;
        // topmost starts checked.
        auto *extend = child(m_bar, "extendBtn");
        auto *topmost = child(m_bar, "topmostBtn");
        auto *black = child(m_bar, "blackoutBtn");
        QVERIFY(!topmost->isEnabled());
        QVERIFY(!black->isEnabled());
        QVERIFY(topmost->isChecked());
        // Turning the extended display on changes the button's label and tooltip and enables both
        // buttons; turning it off restores them.
        m_bar->set_extend_active(true);
        QCOMPARE(extend->text(), QStringLiteral("关闭扩展"));
        QCOMPARE(extend->toolTip(), QStringLiteral("关闭扩展显示  Esc"));
        QVERIFY(topmost->isEnabled());
        QVERIFY(black->isEnabled());
        m_bar->set_extend_active(false);
        QCOMPARE(extend->text(), QStringLiteral("扩展显示"));
        QCOMPARE(extend->toolTip(), QStringLiteral("开启 / 关闭扩展显示  F12"));
        QVERIFY(!topmost->isEnabled());
        QVERIFY(!black->isEnabled());
    }

    // The button only asks; the main window answers with set_blackout_active.
    void black_screen_button_asks()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The extended display is switched on first because the black-screen button is disabled
        // until then.
        m_bar->set_extend_active(true);
        QSignalSpy asked(m_bar, &ToolBarWidget::blackout_toggled);
        auto *black = child(m_bar, "blackoutBtn");
        QTest::mouseClick(black, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QVERIFY(!black->isChecked());
        // Only set_blackout_active checks the button, and it does so without emitting
        // blackout_toggled a second time.
        m_bar->set_blackout_active(true);
        QVERIFY(black->isChecked());
        QCOMPARE(asked.size(), 1);
    }

    // A database without a headings table: the button cannot do anything, so it says why.
    void headings_unavailable()
    {
        auto *titles = child(m_bar, "showTitlesBtn");
        m_bar->set_headings_available(false);
        QVERIFY(!titles->isEnabled());
        QCOMPARE(titles->toolTip(), QStringLiteral("当前经文数据没有小标题"));
        m_bar->set_headings_available(true);
        QVERIFY(titles->isEnabled());
        QCOMPARE(titles->toolTip(), QStringLiteral("显示 / 隐藏经文小标题"));
    }

    void buttons_emit_their_signals()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The extended display is switched on so the topmost button is enabled and the click
        // reaches it.
        m_bar->set_extend_active(true);
        QSignalSpy extend(m_bar, &ToolBarWidget::extend_toggled);
        QSignalSpy clear(m_bar, &ToolBarWidget::clear_requested);
        QSignalSpy update(m_bar, &ToolBarWidget::update_check_requested);
        QSignalSpy topmost(m_bar, &ToolBarWidget::topmost_toggled);
        QTest::mouseClick(child(m_bar, "extendBtn"), Qt::LeftButton);
        QTest::mouseClick(child(m_bar, "clearBtn"), Qt::LeftButton);
        QTest::mouseClick(child(m_bar, "checkUpdateBtn"), Qt::LeftButton);
        QTest::mouseClick(child(m_bar, "topmostBtn"), Qt::LeftButton);
        QCOMPARE(extend.size(), 1);
        QCOMPARE(clear.size(), 1);
        QCOMPARE(update.size(), 1);
        QCOMPARE(topmost.size(), 1);
        // topmost started checked, so the click unchecks it and reports false.
        QCOMPARE(topmost.at(0).at(0).toBool(), false);
    }

    void load_settings_switches_data()
    {
        // The columns are the stored headings value, the stored topmost value, the build switch,
        // the expected headings state and the expected topmost state. The rows show the parsing:
        // "Yes ", "ON", "1" and true read as on; "off", "2" and a missing value read as off. A
        // missing topmost value reads as checked.
        QTest::addColumn<QVariant>("titles");
        QTest::addColumn<QVariant>("topmost");
        QTest::addColumn<bool>("titles_enabled");
        QTest::addColumn<bool>("titles_shown");
        QTest::addColumn<bool>("topmost_checked");
        QTest::newRow("text Yes with space") << QVariant(QStringLiteral("Yes ")) << QVariant(QStringLiteral("False")) << true
                                             << true << false;
        QTest::newRow("text ON, topmost missing") << QVariant(QStringLiteral("ON")) << QVariant() << true << true << true;
        QTest::newRow("boolean true") << QVariant(true) << QVariant(true) << true << true << true;
        QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << QVariant(QStringLiteral("yes")) << true << true << true;
        QTest::newRow("text off") << QVariant(QStringLiteral("off")) << QVariant(false) << true << false << false;
        QTest::newRow("text 2") << QVariant(QStringLiteral("2")) << QVariant(QStringLiteral("2")) << true << false << false;
        QTest::newRow("missing") << QVariant() << QVariant() << true << false << true;
        QTest::newRow("headings switched off in the build") << QVariant(QStringLiteral("True")) << QVariant() << false
                                                            << false << true;
    }

    // load_settings shows the switches without a signal and writes the headings switch back as a
    // boolean, so the next settings_changed carries a real true or false.
    void load_settings_switches()
    {
        QFETCH(QVariant, titles);
        QFETCH(QVariant, topmost);
        QFETCH(bool, titles_enabled);
        QFETCH(bool, titles_shown);
        QFETCH(bool, topmost_checked);
        FeatureOptions options;
        options.enable_scripture_titles = titles_enabled;
        // This replaces the toolbar built by init, using the row's build switch.
        make_toolbar(options);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        DisplaySettings settings;
        // An unrelated key is included to show that load_settings passes other settings through
        // unchanged.
        settings.insert(QStringLiteral("font_size"), 40);
        if (titles.isValid())
            settings.insert(TITLES_KEY, titles);
        if (topmost.isValid())
            settings.insert(QStringLiteral("extension_topmost"), topmost);
        QSignalSpy changed(m_bar, &ToolBarWidget::settings_changed);
        QSignalSpy topmost_spy(m_bar, &ToolBarWidget::topmost_toggled);
        m_bar->load_settings(settings);

        QCOMPARE(changed.size(), 0);
        QCOMPARE(topmost_spy.size(), 0);
        QCOMPARE(child(m_bar, "showTitlesBtn")->isChecked(), titles_shown);
        // isVisible is only meaningful because the window was shown above. With headings switched
        // off in the build, the button stays hidden and reads as off even for "True".
        QCOMPARE(child(m_bar, "showTitlesBtn")->isVisible(), titles_enabled);
        QCOMPARE(child(m_bar, "topmostBtn")->isChecked(), topmost_checked);
        // Whatever type was stored, the copy now holds a real bool. For example, the text "Yes "
        // becomes true.
        QCOMPARE(m_bar->settings().value(TITLES_KEY).metaType().id(), QMetaType::Bool);
        QCOMPARE(m_bar->settings().value(TITLES_KEY).toBool(), titles_shown);
        QCOMPARE(m_bar->settings().value(QStringLiteral("font_size")).toInt(), 40);
    }

    void headings_button_sends_whole_copy()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        DisplaySettings settings = default_display_settings();
        // An extra key shows that the click sends the whole mapping, not just the changed headings
        // entry.
        settings.insert(QStringLiteral("footer_text"), QStringLiteral("主日崇拜"));
        m_bar->load_settings(settings);
        QSignalSpy changed(m_bar, &ToolBarWidget::settings_changed);
        QTest::mouseClick(child(m_bar, "showTitlesBtn"), Qt::LeftButton);
        QCOMPARE(changed.size(), 1);
        DisplaySettings expected = settings;
        expected.insert(TITLES_KEY, true);
        QCOMPARE(changed.at(0).at(0).toMap(), expected);
        QCOMPARE(m_bar->settings(), expected);
    }

    void theme_button_data()
    {
        // The label names the theme a click switches to. A stored "dark" shows 亮色 and the click
        // yields "light"; a missing key reads as dark.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown_text");
        QTest::addColumn<QString>("next");
        QTest::newRow("dark") << "dark" << "亮色" << "light";
        QTest::newRow("light") << "light" << "暗色" << "dark";
        QTest::newRow("missing reads dark") << "" << "亮色" << "light";
    }

    void theme_button()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown_text);
        QFETCH(QString, next);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        DisplaySettings settings;
        // The empty row leaves the key out entirely, so the toolbar has to use its default.
        if (!stored.isEmpty())
            settings.insert(QStringLiteral("theme"), stored);
        QSignalSpy spy(m_bar, &ToolBarWidget::theme_changed);
        m_bar->load_settings(settings);
        auto *button = child(m_bar, "themeBtn");
        QCOMPARE(button->text(), shown_text);
        QCOMPARE(spy.size(), 0);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), next);
        QCOMPARE(m_bar->theme(), next);
        // After the click, the tooltip describes the theme now in use.
        QCOMPARE(button->toolTip(), next == u"dark" ? QStringLiteral("当前暗色，点击切换亮色") : QStringLiteral("当前亮色，点击切换暗色"));
    }

    // The screen menu is filled by whoever listens, once per showing; only an enabled entry with
    // a screen name picks a screen.
    void screen_menu()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QSignalSpy prepared(m_bar, &ToolBarWidget::prepare_extend_menu);
        QSignalSpy picked(m_bar, &ToolBarWidget::extend_screen_picked);
        QAction *none = nullptr;
        QAction *hdmi = nullptr;
        QAction *nameless = nullptr;
        // The listener clears and refills the menu on every showing. It adds a disabled entry, an
        // entry whose data is a screen name, and an entry with no data.
        connect(m_bar, &ToolBarWidget::prepare_extend_menu, this, [&](QMenu *menu) {
            menu->clear();
            none = menu->addAction(QStringLiteral("未检测到第二块屏幕"));
            none->setEnabled(false);
            hdmi = menu->addAction(QStringLiteral("扩展屏 1  1920×1080"));
            hdmi->setData(QStringLiteral("HDMI-1"));
            nameless = menu->addAction(QStringLiteral("?"));
        });

        m_bar->popup_extend_screen_menu();
        QCOMPARE(prepared.size(), 1);
        QCOMPARE(prepared.at(0).at(0).value<QMenu *>(), m_bar->extend_menu());
        QTRY_VERIFY_WITH_TIMEOUT(m_bar->extend_menu()->isVisible(), 2000);
        const QWidget *wrap = child<QWidget>(m_bar, "extendBtnWrap");
        // The menu opens at the lower-left corner of the extend wrapper, mapped to global
        // coordinates.
        QCOMPARE(m_bar->extend_menu()->pos(), wrap->mapToGlobal(QPoint(0, wrap->height())));

        // Neither the disabled entry nor the entry without data may report a pick.
        none->trigger();
        nameless->trigger();
        QCOMPARE(picked.size(), 0);
        hdmi->trigger();
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked.at(0).at(0).toString(), QStringLiteral("HDMI-1"));
        m_bar->extend_menu()->hide();

        // Opened from the arrow, the menu asks for its entries by itself.
        m_bar->extend_menu()->popup(QPoint(10, 10));
        // Opening the menu directly, not through popup_extend_screen_menu, still emits
        // prepare_extend_menu, so the entries are rebuilt for every showing.
        QCOMPARE(prepared.size(), 2);
        m_bar->extend_menu()->hide();
    }

    // Accepting hands back the toolbar's whole copy with the dialog's changes; cancelling changes
    // nothing; each later opening starts from the copy again.
    void settings_dialog_round_trip()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        DisplaySettings settings = default_display_settings();
        m_bar->load_settings(settings);
        QSignalSpy changed(m_bar, &ToolBarWidget::settings_changed);

        QTest::mouseClick(child(m_bar, "settingsBtn"), Qt::LeftButton);
        DisplaySettingsDialog *dialog = m_bar->settings_dialog();
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 2000);
        QVERIFY(dialog->isModal());
        // The dialog is modal and parented to the main window, not to the toolbar.
        QCOMPARE(dialog->parentWidget(), m_window.get());
        dialog->number_field(QStringLiteral("font_size"))->setValue(50);
        dialog->accept();
        // Accepting emits once, with the whole mapping: the new font size plus untouched keys such
        // as the theme. The toolbar's copy becomes that mapping.
        QCOMPARE(changed.size(), 1);
        DisplaySettings received = changed.at(0).at(0).toMap();
        QCOMPARE(received.value(QStringLiteral("font_size")).toInt(), 50);
        QCOMPARE(received.value(QStringLiteral("theme")).toString(), QStringLiteral("dark"));
        QCOMPARE(m_bar->settings(), received);

        // Reopening reuses the same dialog object instead of building a new one.
        m_bar->_open_settings();
        QCOMPARE(m_bar->settings_dialog(), dialog);
        QVERIFY(dialog->isVisible());
        dialog->number_field(QStringLiteral("font_size"))->setValue(70);
        dialog->reject();
        QCOMPARE(changed.size(), 1);

        m_bar->_open_settings();
        // The rejected 70 is gone: reopening refills the dialog from the toolbar's copy, which
        // still says 50.
        QCOMPARE(dialog->number_field(QStringLiteral("font_size"))->value(), 50);
        dialog->reject();
    }

    // The theme button does not touch the copy: the mapping may still say "dark" and the main
    // window keeps its own theme.
    void theme_switch_does_not_enter_the_copy()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_bar->load_settings(default_display_settings());
        QTest::mouseClick(child(m_bar, "themeBtn"), Qt::LeftButton);
        QCOMPARE(m_bar->theme(), QStringLiteral("light"));
        QSignalSpy changed(m_bar, &ToolBarWidget::settings_changed);
        m_bar->_open_settings();
        m_bar->settings_dialog()->accept();
        QCOMPARE(changed.size(), 1);
        // After the theme switch, the accepted mapping still carries the loaded "dark", and
        // theme() stays "light".
        QCOMPARE(changed.at(0).at(0).toMap().value(QStringLiteral("theme")).toString(), QStringLiteral("dark"));
        QCOMPARE(m_bar->theme(), QStringLiteral("light"));
    }

    // A second request while the dialog is open (a double click, a key) must neither refill it,
    // losing the operator's edits, nor open another.
    void settings_dialog_opened_twice_keeps_edits()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_bar->load_settings(default_display_settings());
        m_bar->_open_settings();
        DisplaySettingsDialog *dialog = m_bar->settings_dialog();
        dialog->number_field(QStringLiteral("margin"))->setValue(99);
        // The second request returns the same dialog with the edited margin intact, and still only
        // one dialog exists under the window.
        m_bar->_open_settings();
        QCOMPARE(m_bar->settings_dialog(), dialog);
        QCOMPARE(dialog->number_field(QStringLiteral("margin"))->value(), 99);
        QCOMPARE(m_window->findChildren<DisplaySettingsDialog *>().size(), 1);
        dialog->reject();
    }

    void help_opens_once_and_closes_cleanly()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTest::mouseClick(child(m_bar, "helpBtn"), Qt::LeftButton);
        QPointer<HelpShortcutsDialog> help = m_bar->help_dialog();
        QVERIFY(help);
        QTRY_VERIFY_WITH_TIMEOUT(help->isVisible(), 2000);
        QCOMPARE(help->windowModality(), Qt::ApplicationModal);
        QCOMPARE(help->parentWidget(), m_window.get());
        // A second request while help is open must not create another dialog.
        m_bar->_open_help();
        QCOMPARE(m_window->findChildren<HelpShortcutsDialog *>().size(), 1);

        // The help's update button asks through the toolbar, like the toolbar's own button.
        QSignalSpy update(m_bar, &ToolBarWidget::update_check_requested);
        QTest::mouseClick(help->update_button(), Qt::LeftButton);
        QCOMPARE(update.size(), 1);
        // Asking for an update does not close the help dialog.
        QVERIFY(help->isVisible());

        QTest::keyClick(help, Qt::Key_Escape);
        // Escape deletes the dialog, which is why the QPointer becomes null. The toolbar's own
        // pointer must clear too, and no modal widget may remain.
        QTRY_VERIFY_WITH_TIMEOUT(help.isNull(), 2000);
        QVERIFY(!m_bar->help_dialog());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // Opening again after closing works: nothing is left half-open.
        m_bar->_open_help();
        // A new help dialog opens after the old one was deleted.
        QVERIFY(m_bar->help_dialog());
        QTRY_VERIFY_WITH_TIMEOUT(m_bar->help_dialog()->isVisible(), 2000);
        m_bar->help_dialog()->close();
    }

    // The toolbar hands its feature switches on to the dialogs it opens.
    void switches_reach_the_dialogs()
    {
        FeatureOptions options;
        // With the sermon feature off, help drops the sermon section, leaving 5 section titles,
        // and the settings dialog hides the fade-time field.
        options.enable_sermon = false;
        make_toolbar(options);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_bar->load_settings(default_display_settings());
        m_bar->_open_help();
        QStringList titles;
        for (const QLabel *title : m_bar->help_dialog()->findChildren<QLabel *>(QStringLiteral("helpSectionTitle")))
            titles.append(title->text());
        QVERIFY(!titles.contains(QStringLiteral("讲篇放映")));
        QCOMPARE(titles.size(), 5);
        m_bar->help_dialog()->close();
        m_bar->_open_settings();
        QSpinBox *fade = m_bar->settings_dialog()->number_field(QStringLiteral("channel_fade_ms"));
        QVERIFY(fade->isHidden());
        m_bar->settings_dialog()->reject();
    }

    void mode_badge_is_ignored()
    {
        // set_mode_badge must create no widget at all; the list of children stays identical, order
        // included.
        const QList<QWidget *> before = m_bar->findChildren<QWidget *>();
        m_bar->set_mode_badge(QStringLiteral("放映中"), QStringLiteral("讲篇放映"));
        QCOMPARE(m_bar->findChildren<QWidget *>(), before);
    }
};

QTEST_MAIN(TestToolBarWidget)
#include "tst_tool_bar_widget.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolbar/tool_bar_widget.h"

#include "core/setting_values.h"

#include "ui/toolbar/display_settings_dialog.h"
#include "ui/toolbar/help_shortcuts_dialog.h"
#include "ui/toolbar/toolbar_button.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace veridane {

namespace {

// Keys and theme values of the DisplaySettings record. m_theme only ever holds DARK or LIGHT.
const QString THEME_KEY = QStringLiteral("theme");
const QString TOPMOST_KEY = QStringLiteral("extension_topmost");
const QString TITLES_KEY = QStringLiteral("show_scripture_titles");
const QString DARK = QStringLiteral("dark");
const QString LIGHT = QStringLiteral("light");

ToolbarButton *action_button(const QString &text, const char *object_name, const QString &tooltip, QWidget *parent)
{
    auto *button = new ToolbarButton(text, ToolbarButton::Kind::Action, parent);
    button->setObjectName(QString::fromLatin1(object_name));
    // An empty tooltip is skipped, not set.
    if (!tooltip.isEmpty())
        button->setToolTip(tooltip);
    return button;
}

// The chevron's logical size; the arrow button also uses it as its icon size, so the icon is drawn
// unscaled.
constexpr int CHEVRON_WIDTH = 12;
constexpr int CHEVRON_HEIGHT = 8;

// White on the accent fill of the projection group, drawn at 1x and 2x for high-density screens.
QIcon chevron_icon()
{
    QIcon icon;
    // The 1x pixmap is 12×8 and the 2x pixmap is 24×16. Setting the device pixel ratio makes both
    // 12×8 logical, so the painter works in logical units and the icon picks the sharper pixmap on
    // dense screens.
    for (int ratio : {1, 2}) {
        QPixmap pixmap(CHEVRON_WIDTH * ratio, CHEVRON_HEIGHT * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        // The corners sit 1.5 pixels in, at (1.5, 1.5), (6, 6.5) and (10.5, 1.5), so the 2-pixel
        // round-capped pen stays inside the pixmap.
        painter.drawPolyline(QPolygonF({QPointF(1.5, 1.5), QPointF(CHEVRON_WIDTH / 2.0, CHEVRON_HEIGHT - 1.5),
                                        QPointF(CHEVRON_WIDTH - 1.5, 1.5)}));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void bring_to_front(QWidget *dialog)
{
    // Raising alone would leave keyboard focus in the main window.
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

// Widgets are added left to right in the order they appear on the toolbar. The right-hand group
// follows the expanding spacer, so it sits at the right edge.
ToolBarWidget::ToolBarWidget(QWidget *parent, FeatureOptions options)
    : QToolBar(parent)
    , m_options(options)
{
    setWindowTitle(QStringLiteral("主工具栏"));
    setObjectName(QStringLiteral("mainToolBar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(18, 18));
    setMinimumHeight(56);
    // The main window's right-click menu would let the operator hide the only toolbar mid-service.
    setContextMenuPolicy(Qt::PreventContextMenu);

    _build_extend_group();
    addWidget(m_extend_wrap);

    m_topmost_button = action_button(QStringLiteral("置顶"), "topmostBtn", QStringLiteral("扩展窗口始终置顶"), this);
    m_topmost_button->setCheckable(true);
    // Checked by default, matching the fallback of true that load_settings uses for this switch.
    m_topmost_button->setChecked(true);
    connect(m_topmost_button, &QPushButton::toggled, this, [this](bool on) { Q_EMIT topmost_toggled(on); });
    addWidget(m_topmost_button);

    m_clear_button = action_button(QStringLiteral("清屏"), "clearBtn", QStringLiteral("清空预览与扩展屏经文"), this);
    connect(m_clear_button, &QPushButton::clicked, this, [this] { Q_EMIT clear_requested(); });
    addWidget(m_clear_button);

    m_blackout_button = action_button(QStringLiteral("黑屏"), "blackoutBtn", QStringLiteral("投影黑屏 / 恢复  B"), this);
    m_blackout_button->setCheckable(true);
    // The main window decides and shows the state back; a click only asks.
    connect(m_blackout_button, &QPushButton::clicked, this, [this] {
        // The click has already toggled the checkable button. Flipping it back keeps the old state
        // until set_blackout_active reports the main window's decision.
        m_blackout_button->setChecked(!m_blackout_button->isChecked());
        Q_EMIT blackout_toggled();
    });
    addWidget(m_blackout_button);
    // Needs the stay-on-top and black-screen buttons, which it disables; it also sets the
    // projection button's text.
    set_extend_active(false);

    addSeparator();

    m_titles_button = action_button(QStringLiteral("小标题"), "showTitlesBtn", QStringLiteral("显示 / 隐藏经文小标题"), this);
    m_titles_button->setCheckable(true);
    // A toggle stores the switch in the settings copy and emits the whole record.
    connect(m_titles_button, &QPushButton::toggled, this, [this](bool on) {
        m_settings.insert(TITLES_KEY, on);
        Q_EMIT settings_changed(m_settings);
    });
    m_titles_action = addWidget(m_titles_button);
    // Hidden when the feature is off. _visible_at answers the same way, so needed_width does not
    // count it.
    m_titles_action->setVisible(m_options.enable_scripture_titles);

    // Other panels insert their buttons before this separator.
    m_search_anchor_action = addSeparator();

    _build_speed_group();
    _build_speed_menu();

    auto *spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // needed_width skips this spacer, since it only takes the width left over.
    m_spacer_action = addWidget(spacer);

    m_right_separator = addSeparator();

    m_settings_button = action_button(QStringLiteral("显示设置"), "settingsBtn", QString(), this);
    connect(m_settings_button, &QPushButton::clicked, this, [this] { _open_settings(); });
    // The four right-hand buttons go into m_foldable_actions. They all hide at compaction level 2
    // and come back, in this order, as entries of the "更多" menu.
    m_foldable_actions.append(addWidget(m_settings_button));

    m_theme_button = action_button(QString(), "themeBtn", QString(), this);
    connect(m_theme_button, &QPushButton::clicked, this, [this] { _toggle_theme(); });
    m_foldable_actions.append(addWidget(m_theme_button));
    _update_theme_button();

    m_help_button = action_button(QStringLiteral("帮助"), "helpBtn", QStringLiteral("查看快捷键说明  F1"), this);
    connect(m_help_button, &QPushButton::clicked, this, [this] { _open_help(); });
    m_foldable_actions.append(addWidget(m_help_button));

    m_update_button =
        action_button(QStringLiteral("检查更新"), "checkUpdateBtn", QStringLiteral("从 GitHub 检查是否有新版本"), this);
    connect(m_update_button, &QPushButton::clicked, this, [this] { Q_EMIT update_check_requested(); });
    m_foldable_actions.append(addWidget(m_update_button));

    // Added after the foldable buttons, so it takes their place at the right end.
    _build_more_menu();

    // Needs both the speed group and the speed menu: it checks the pause button, labels the menu
    // button, and emits scroll_speed_changed(0). The next call shows the full-width layout.
    _set_speed(0);
    _set_compaction(0);
}

void ToolBarWidget::_build_extend_group()
{
    m_extend_wrap = new QWidget(this);
    m_extend_wrap->setObjectName(QStringLiteral("extendBtnWrap"));
    m_extend_wrap->setAttribute(Qt::WA_StyledBackground, true);
    m_extend_wrap->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(m_extend_wrap);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The wrap is sized to exactly its two buttons, so the layout, and needed_width, get their
    // combined width.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_extend_button = action_button(QString(), "extendBtn", QString(), m_extend_wrap);
    connect(m_extend_button, &QPushButton::clicked, this, [this] { Q_EMIT extend_toggled(); });
    layout->addWidget(m_extend_button);

    m_extend_menu = new QMenu(this);
    connect(m_extend_menu, &QMenu::aboutToShow, this, [this] {
        if (!m_menu_prepared)
            Q_EMIT prepare_extend_menu(m_extend_menu);
    });
    // Every chosen entry reaches _on_extend_action, whether the menu opened from the arrow or from
    // popup_extend_screen_menu.
    connect(m_extend_menu, &QMenu::triggered, this, [this](QAction *action) { _on_extend_action(action); });

    m_extend_arrow = new QToolButton(m_extend_wrap);
    m_extend_arrow->setObjectName(QStringLiteral("extendArrowBtn"));
    m_extend_arrow->setText(QStringLiteral("▾"));
    // The "▾" character comes out as a dot at the button's size in most Chinese fonts; a drawn
    // chevron reads at a glance. The text stays for accessibility.
    m_extend_arrow->setIcon(chevron_icon());
    m_extend_arrow->setIconSize(QSize(CHEVRON_WIDTH, CHEVRON_HEIGHT));
    m_extend_arrow->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_extend_arrow->setArrowType(Qt::NoArrow);
    m_extend_arrow->setFixedSize(28, ToolbarButton::HEIGHT);
    m_extend_arrow->setFocusPolicy(Qt::NoFocus);
    m_extend_arrow->setCursor(Qt::PointingHandCursor);
    m_extend_arrow->setToolTip(QStringLiteral("选择投影屏幕"));
    // Any click on the arrow opens the menu at once; the arrow has no action of its own.
    m_extend_arrow->setPopupMode(QToolButton::InstantPopup);
    m_extend_arrow->setMenu(m_extend_menu);
    layout->addWidget(m_extend_arrow);
}

void ToolBarWidget::_build_speed_group()
{
    auto *group = new QWidget(this);
    group->setObjectName(QStringLiteral("speedGroup"));
    auto *layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->setAlignment(Qt::AlignLeft);
    for (int speed = 0; speed <= MAX_SPEED; ++speed) {
        const QString text = speed == 0 ? QStringLiteral("暂停") : QStringLiteral("%1档").arg(speed);
        auto *button = new ToolbarButton(text, ToolbarButton::Kind::Speed, group);
        button->setObjectName(QStringLiteral("speedBtn"));
        // Button i holds speed i, since they are appended from 0 to 9; _set_speed relies on this
        // index match.
        button->setProperty("speedValue", speed);
        button->setToolTip(speed == 0 ? QStringLiteral("暂停自动滚动") : QStringLiteral("自动滚动 %1 档").arg(speed));
        button->setCheckable(true);
        // The toolbar keeps the radio behaviour itself, so a click on the checked button keeps it.
        button->setAutoExclusive(false);
        connect(button, &QPushButton::clicked, this, [this, speed] { _set_speed(speed); });
        layout->addWidget(button);
        m_speed_buttons.append(button);
    }
    m_speed_group_action = addWidget(group);
}

bool ToolBarWidget::read_switch(const QVariant &value, bool fallback)
{
    // Static, so a caller can read a switch without a toolbar.
    return setting_switch(value, fallback);
}

void ToolBarWidget::load_settings(const DisplaySettings &settings)
{
    m_settings = settings;
    // A missing theme gives "dark" and a missing stay-on-top switch gives on. set_theme and the
    // blocked buttons emit nothing while loading.
    set_theme(m_settings.value(THEME_KEY, DARK).toString());
    {
        const QSignalBlocker blocker(m_topmost_button);
        m_topmost_button->setChecked(read_switch(m_settings.value(TOPMOST_KEY), true));
    }
    // Forced off when the feature is disabled. The result goes back into the record as a bool, so
    // a stored "yes" reads as true from settings().
    const bool titles = m_options.enable_scripture_titles && read_switch(m_settings.value(TITLES_KEY), false);
    m_settings.insert(TITLES_KEY, titles);
    {
        const QSignalBlocker blocker(m_titles_button);
        m_titles_button->setChecked(titles);
    }
    m_titles_action->setVisible(m_options.enable_scripture_titles);
}

void ToolBarWidget::set_theme(const QString &theme)
{
    // For example, " Light " becomes "light", and "blue" or an empty text becomes "dark".
    m_theme = theme.trimmed().toLower() == LIGHT ? LIGHT : DARK;
    _update_theme_button();
}

void ToolBarWidget::_update_theme_button()
{
    // The button names the theme a click switches to.
    if (m_theme == DARK) {
        m_theme_button->setText(QStringLiteral("亮色"));
        m_theme_button->setToolTip(QStringLiteral("当前暗色，点击切换亮色"));
    } else {
        m_theme_button->setText(QStringLiteral("暗色"));
        m_theme_button->setToolTip(QStringLiteral("当前亮色，点击切换暗色"));
    }
}

void ToolBarWidget::_toggle_theme()
{
    // Unlike set_theme, this flips the theme and tells the main window.
    m_theme = m_theme == DARK ? LIGHT : DARK;
    _update_theme_button();
    Q_EMIT theme_changed(m_theme);
}

void ToolBarWidget::_set_speed(int speed)
{
    // For example, 12 becomes 9 and -1 becomes 0. The buttons are blocked so that re-checking them
    // emits nothing, and the speed signal goes out even when the speed is unchanged.
    m_speed = std::clamp(speed, 0, MAX_SPEED);
    for (qsizetype i = 0; i < m_speed_buttons.size(); ++i) {
        const QSignalBlocker blocker(m_speed_buttons.at(i));
        m_speed_buttons.at(i)->setChecked(i == m_speed);
    }
    _update_speed_menu();
    Q_EMIT scroll_speed_changed(m_speed);
}

void ToolBarWidget::set_extend_active(bool active)
{
    if (active) {
        m_extend_button->setText(QStringLiteral("关闭扩展"));
        m_extend_button->setToolTip(QStringLiteral("关闭扩展显示  Esc"));
    } else {
        m_extend_button->setText(QStringLiteral("扩展显示"));
        m_extend_button->setToolTip(QStringLiteral("开启 / 关闭扩展显示  F12"));
    }
    // Both buttons work only while the projection is open.
    m_topmost_button->setEnabled(active);
    m_blackout_button->setEnabled(active);
}

void ToolBarWidget::set_blackout_active(bool on)
{
    const QSignalBlocker blocker(m_blackout_button);
    m_blackout_button->setChecked(on);
}

void ToolBarWidget::set_headings_available(bool available)
{
    m_headings_available = available;
    m_titles_button->setEnabled(available);
    m_titles_button->setToolTip(available ? QStringLiteral("显示 / 隐藏经文小标题")
                                          : QStringLiteral("当前经文数据没有小标题"));
}

void ToolBarWidget::popup_extend_screen_menu()
{
    // The flag stays set across popup(), because the menu's about-to-show fires inside that call
    // and must not ask a second time.
    m_menu_prepared = true;
    Q_EMIT prepare_extend_menu(m_extend_menu);
    // The menu opens below the projection group's bottom-left corner, in screen coordinates.
    m_extend_menu->popup(m_extend_wrap->mapToGlobal(QPoint(0, m_extend_wrap->height())));
    m_menu_prepared = false;
}

void ToolBarWidget::_on_extend_action(QAction *action)
{
    // The "no second screen" entry is disabled and carries no name.
    if (!action || !action->isEnabled())
        return;
    // The entry's data holds the screen name; an entry with no name emits nothing.
    const QString name = action->data().toString();
    if (!name.isEmpty())
        Q_EMIT extend_screen_picked(name);
}

void ToolBarWidget::_open_settings()
{
    if (m_settings_dialog && m_settings_dialog->isVisible()) {
        // Refilling an open dialog would throw away what the operator is editing.
        bring_to_front(m_settings_dialog);
        return;
    }
    // The dialog is built once, as a child of the main window, and kept. If it is destroyed, the
    // guarded pointer goes null and the next call builds a new one. Reopening reloads it from the
    // current copy, so edits that were cancelled do not come back.
    if (!m_settings_dialog) {
        m_settings_dialog = new DisplaySettingsDialog(m_settings, window(), m_options);
        // set_translation_catalog also hands the catalog to a dialog that already exists, so the
        // two calls can come in either order.
        if (m_translation_catalog)
            m_settings_dialog->set_translation_catalog(m_translation_catalog);
        connect(m_settings_dialog, &QDialog::accepted, this, [this] {
            m_settings = m_settings_dialog->get_settings();
            Q_EMIT settings_changed(m_settings);
        });
    } else {
        m_settings_dialog->reload(m_settings);
    }
    // Application-modal without a nested event loop: the operator cannot touch the main window
    // or the projection, and the main window's timers and signals keep running normally.
    m_settings_dialog->setWindowModality(Qt::ApplicationModal);
    m_settings_dialog->show();
    bring_to_front(m_settings_dialog);
}

void ToolBarWidget::set_translation_catalog(std::function<QList<TranslationEntry>()> catalog)
{
    m_translation_catalog = std::move(catalog);
    if (m_settings_dialog && m_translation_catalog)
        m_settings_dialog->set_translation_catalog(m_translation_catalog);
}

void ToolBarWidget::_open_help()
{
    // The help deletes itself on close. The guarded pointer then goes null, so the next call
    // builds a fresh dialog.
    if (m_help_dialog) {
        bring_to_front(m_help_dialog);
        return;
    }
    auto *dialog = new HelpShortcutsDialog(window(), m_options);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    // An update request from the help goes out as the toolbar's own signal.
    connect(dialog, &HelpShortcutsDialog::update_check_requested, this, [this] { Q_EMIT update_check_requested(); });
    m_help_dialog = dialog;
    dialog->show();
    bring_to_front(dialog);
}

void ToolBarWidget::set_mode_badge(const QString &text, const QString &tip)
{
    // Both arguments are ignored.
    Q_UNUSED(text)
    Q_UNUSED(tip)
}

} // namespace veridane

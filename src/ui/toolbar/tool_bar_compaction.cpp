// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// How the toolbar fits a narrow window: the window may be as narrow as 800 pixels (and a desk
// screen at 125 % display scaling is barely wider than 1,000), so instead of an overflow handle
// that hides commands the toolbar folds in steps. Every command stays one click (or one menu)
// away with its whole label, and at full width the toolbar looks exactly as designed.
#include "ui/toolbar/tool_bar_widget.h"

#include "ui/toolbar/toolbar_button.h"

#include <QActionEvent>
#include <QActionGroup>
#include <QLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

namespace veridane {

namespace {

QString speed_label(int speed)
{
    return speed == 0 ? QStringLiteral("暂停") : QStringLiteral("%1档").arg(speed);
}

// The width a layout gives a widget: what QWidgetItem would ask for if the widget were shown.
int layout_width(QWidget *widget)
{
    if (!widget)
        return 0;
    widget->ensurePolished();
    QSize hint = widget->sizeHint();
    if (!hint.isValid())
        hint = QSize(0, 0);
    hint = hint.expandedTo(widget->minimumSizeHint());
    return hint.boundedTo(widget->maximumSize()).expandedTo(widget->minimumSize()).width();
}

} // namespace

void ToolBarWidget::_build_speed_menu()
{
    m_speed_menu_button = new ToolbarButton(QString(), ToolbarButton::Kind::Action, this);
    m_speed_menu_button->setObjectName(QStringLiteral("speedMenuBtn"));
    m_speed_menu_button->setToolTip(QStringLiteral("自动滚动速度  0 ～ 9"));
    m_speed_menu_button->setCheckable(true);
    m_speed_menu = new QMenu(m_speed_menu_button);
    m_speed_menu->setObjectName(QStringLiteral("speedMenu"));
    auto *group = new QActionGroup(m_speed_menu);
    group->setExclusive(true);
    for (int speed = 0; speed <= MAX_SPEED; ++speed) {
        QAction *action = m_speed_menu->addAction(speed_label(speed));
        action->setCheckable(true);
        action->setData(speed);
        action->setToolTip(speed == 0 ? QStringLiteral("暂停自动滚动") : QStringLiteral("自动滚动 %1 档").arg(speed));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, speed] { _set_speed(speed); });
        m_speed_menu_actions.append(action);
    }
    // A plain button with a menu: the button keeps the toolbar's look and shows the speed.
    connect(m_speed_menu_button, &QPushButton::clicked, this, [this] {
        m_speed_menu_button->setChecked(m_speed > 0);
        m_speed_menu->popup(m_speed_menu_button->mapToGlobal(QPoint(0, m_speed_menu_button->height())));
    });
    m_speed_menu_action = addWidget(m_speed_menu_button);
}

void ToolBarWidget::_update_speed_menu()
{
    if (!m_speed_menu_button)
        return;
    m_speed_menu_button->setText(speed_label(m_speed) + QStringLiteral(" ▾"));
    m_speed_menu_button->setChecked(m_speed > 0);
    for (QAction *action : std::as_const(m_speed_menu_actions))
        action->setChecked(action->data().toInt() == m_speed);
}

void ToolBarWidget::_build_more_menu()
{
    m_more_button = new ToolbarButton(QStringLiteral("更多 ▾"), ToolbarButton::Kind::Action, this);
    m_more_button->setObjectName(QStringLiteral("moreBtn"));
    m_more_button->setToolTip(QStringLiteral("显示设置、主题、帮助与检查更新"));
    m_more_menu = new QMenu(m_more_button);
    m_more_menu->setObjectName(QStringLiteral("moreMenu"));
    // Rebuilt each time from the folded buttons, so the theme entry always names the other theme.
    connect(m_more_menu, &QMenu::aboutToShow, this, [this] {
        m_more_menu->clear();
        // A hidden toolbar button is disabled with its action, so the entries act themselves.
        const auto add = [this](ToolbarButton *button, std::function<void()> act) {
            QAction *entry = m_more_menu->addAction(button->text());
            entry->setToolTip(button->toolTip());
            entry->setObjectName(button->objectName());
            connect(entry, &QAction::triggered, this, std::move(act));
        };
        add(m_settings_button, [this] { _open_settings(); });
        add(m_theme_button, [this] { _toggle_theme(); });
        add(m_help_button, [this] { _open_help(); });
        add(m_update_button, [this] { Q_EMIT update_check_requested(); });
    });
    connect(m_more_button, &QPushButton::clicked, this,
            [this] { m_more_menu->popup(m_more_button->mapToGlobal(QPoint(0, m_more_button->height()))); });
    m_more_action = addWidget(m_more_button);
}

bool ToolBarWidget::_visible_at(QAction *action, int level) const
{
    if (action == m_speed_group_action)
        return level == 0;
    if (action == m_speed_menu_action)
        return level >= 1;
    if (action == m_more_action)
        return level >= 2;
    if (m_foldable_actions.contains(action))
        return level < 2;
    if (action == m_titles_action)
        return m_options.enable_scripture_titles;
    return action->isVisible();
}

int ToolBarWidget::needed_width(int level) const
{
    int total = 0;
    int items = 0;
    for (QAction *action : actions()) {
        if (!_visible_at(action, level))
            continue;
        // The spacer only takes what is left over.
        if (action == m_spacer_action)
            continue;
        total += layout_width(widgetForAction(action));
        ++items;
    }
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int spacing = layout() ? std::max(0, layout()->spacing()) : 0;
    // The spacer counts as an item between its neighbours even when it is empty.
    return total + spacing * items + margins.left() + margins.right();
}

void ToolBarWidget::_apply_compaction()
{
    if (m_compacting)
        return;
    int level = 0;
    while (level < MAX_COMPACTION && needed_width(level) > width())
        ++level;
    if (level != m_compaction)
        _set_compaction(level);
}

void ToolBarWidget::_set_compaction(int level)
{
    m_compacting = true;
    const auto done = qScopeGuard([this] { m_compacting = false; });
    m_compaction = level;
    m_speed_group_action->setVisible(level == 0);
    m_speed_menu_action->setVisible(level >= 1);
    for (QAction *action : std::as_const(m_foldable_actions))
        action->setVisible(level < 2);
    m_more_action->setVisible(level >= 2);
}

void ToolBarWidget::resizeEvent(QResizeEvent *event)
{
    QToolBar::resizeEvent(event);
    _apply_compaction();
}

// Other panels insert their buttons later (full-text search, sermon editor): the needed widths change.
void ToolBarWidget::actionEvent(QActionEvent *event)
{
    QToolBar::actionEvent(event);
    if (!m_compacting && m_more_action)
        QTimer::singleShot(0, this, [this] { _apply_compaction(); });
}

} // namespace veridane

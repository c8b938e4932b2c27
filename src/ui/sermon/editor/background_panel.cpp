// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/background_panel.h"

#include "core/sermon/sermon_records.h"
#include "ui/sermon/editor/panel_color_button.h"
#include "ui/sermon/editor/panel_widgets.h"
#include "ui/sermon/sermon_combo_box.h"
#include "ui/toolbar/color_picker.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veridane {

BackgroundPanel::BackgroundPanel(QWidget *parent)
    : QWidget(parent), m_color(u"#1A1A2E"_s), m_picker(pick_color_with_title)
{
    setObjectName(u"sermonBackgroundPanel"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    column->addWidget(make_section_label(u"幻灯片背景"_s, content));

    auto *form = new QFormLayout;
    form->setContentsMargins(0, 4, 0, 0);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_color_button = new PanelColorButton(u"颜色"_s, m_color, content);
    form->addRow(u"纯色"_s, m_color_button);

    auto *pictures = new QHBoxLayout;
    pictures->setSpacing(6);
    m_pick_image = make_panel_button(u"选图…"_s, QString(), content);
    m_clear_image = make_panel_button(u"清除"_s, QString(), content);
    pictures->addWidget(m_pick_image, 1);
    pictures->addWidget(m_clear_image);
    form->addRow(u"图片"_s, pictures);

    m_fit_box = new SermonComboBox(content);
    m_fit_box->addItem(u"铺满"_s, u"cover"_s);
    m_fit_box->addItem(u"完整"_s, u"contain"_s);
    m_fit_box->addItem(u"拉伸"_s, u"stretch"_s);
    form->addRow(u"适应"_s, m_fit_box);
    column->addLayout(form);

    m_apply_all = make_panel_button(u"应用到全部幻灯片"_s, u"把当前页背景复制到所有页；之后仍可单独改某一页"_s, content);
    column->addWidget(m_apply_all);
    column->addWidget(
        make_hint_label(u"默认只改当前页。需要统一背景时点「应用到全部幻灯片」，之后每页仍可单独调整。"_s, content));
    column->addStretch(1);

    align_form_labels(content);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(make_panel_scroll(content, this));

    // Only the colour and fit change the slide here; the picture buttons and "apply to all" are
    // forwarded straight out as signals.
    connect(m_color_button, &QPushButton::clicked, this, &BackgroundPanel::_pick_color);
    connect(m_pick_image, &QPushButton::clicked, this, &BackgroundPanel::pick_bg_image);
    connect(m_clear_image, &QPushButton::clicked, this, &BackgroundPanel::clear_bg_image);
    // setCurrentIndex in set_slide also emits this signal, which is why _fit_chosen checks
    // m_block.
    connect(m_fit_box, &QComboBox::currentIndexChanged, this, &BackgroundPanel::_fit_chosen);
    connect(m_apply_all, &QPushButton::clicked, this, &BackgroundPanel::apply_to_all);
}

void BackgroundPanel::set_slide(Slide *slide)
{
    m_slide = slide;
    if (!slide)
        return;
    // Blocks the fit handler while the combo is synced, so showing a slide never writes its fit
    // back or emits background_changed.
    const QScopedValueRollback block(m_block, true);
    const Background &background = slide->background;
    // A picture background leaves the button showing the last colour.
    if (background.type == u"color") {
        m_color = PanelColorButton::normalized(background.value);
        m_color_button->set_color(m_color);
    }
    // An empty fit is shown as "cover"; a fit not among the items leaves the combo as it was.
    const QString fit = background.fit.isEmpty() ? u"cover"_s : background.fit;
    if (const int row = m_fit_box->findData(fit); row >= 0)
        m_fit_box->setCurrentIndex(row);
}

void BackgroundPanel::_pick_color()
{
    // With no slide or no picker set, clicking does nothing.
    if (!m_slide || !m_picker)
        return;
    const std::optional<QColor> chosen = m_picker(QColor(m_color), u"背景颜色"_s, this);
    // The nested dialog loop may have let the window move on to another slide or none.
    if (!chosen || !chosen->isValid() || !m_slide)
        return;
    // Stored as upper-case #RRGGBB; HexRgb drops any alpha.
    m_color = chosen->name(QColor::HexRgb).toUpper();
    m_color_button->set_color(m_color);
    Background &background = m_slide->background;
    // Choosing a colour makes the background a colour background.
    background.type = u"color"_s;
    background.value = m_color;
    Q_EMIT background_changed();
}

void BackgroundPanel::_fit_chosen()
{
    if (m_block || !m_slide)
        return;
    const QString fit = m_fit_box->currentData().toString();
    // Empty item data falls back to "cover".
    m_slide->background.fit = fit.isEmpty() ? u"cover"_s : fit;
    Q_EMIT background_changed();
}

} // namespace veridane

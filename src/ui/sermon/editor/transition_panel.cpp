// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/transition_panel.h"

#include "core/sermon/sermon_records.h"
#include "core/sermon/sermon_vocabulary.h"
#include "ui/sermon/editor/panel_widgets.h"
#include "ui/sermon/sermon_combo_box.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// Each kind button stores its kind string under this property. _check_kind and _kind_chosen read
// it back, so button labels never have to be compared.
constexpr char KIND_PROPERTY[] = "transitionKind";

} // namespace

// Buttons are built from TRANSITION_KINDS with the TRANSITION_LABELS entry at the same index as
// their label. The exclusive group keeps only one of them checked. The direction box stores each
// direction string as item data. The final set_slide(nullptr) starts the panel showing "none" with
// its controls disabled.
TransitionPanel::TransitionPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"sermonTransitionPanel"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(10);
    column->addWidget(make_hint_label(u"进入本页时的切换效果（相对上一页）"_s, this));

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (std::size_t i = 0; i < TRANSITION_KINDS.size(); ++i) {
        auto *button = new QPushButton(TRANSITION_LABELS[i].toString(), this);
        button->setObjectName(u"sermonTransitionBtn"_s);
        button->setProperty(KIND_PROPERTY, TRANSITION_KINDS[i].toString());
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(40);
        button->setMinimumWidth(0);
        m_group->addButton(button);
        row->addWidget(button, 1);
        m_buttons.append(button);
    }
    column->addLayout(row);

    auto *duration_row = new QHBoxLayout;
    duration_row->setSpacing(12);
    duration_row->addWidget(new QLabel(u"时长"_s, this));
    m_duration = new QSpinBox(this);
    m_duration->setRange(0, 3000);
    m_duration->setSingleStep(100);
    m_duration->setValue(500);
    m_duration->setSuffix(u" 毫秒"_s);
    duration_row->addWidget(m_duration, 1);
    column->addLayout(duration_row);

    // Where a push or a wipe brings this slide in from; going back it leaves the other way.
    auto *direction_row = new QHBoxLayout;
    direction_row->setSpacing(12);
    direction_row->addWidget(new QLabel(u"方向"_s, this));
    // Created without a parent; adding it to the layout gives it this panel as parent.
    m_direction = new SermonComboBox;
    m_direction->setMaxVisibleItems(8);
    for (std::size_t i = 0; i < TRANSITION_DIRECTIONS.size(); ++i)
        m_direction->addItem(TRANSITION_DIRECTION_LABELS[i].toString(), TRANSITION_DIRECTIONS[i].toString());
    direction_row->addWidget(m_direction, 1);
    column->addLayout(direction_row);
    column->addStretch(1);

    connect(m_group, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *button) { _kind_chosen(static_cast<QPushButton *>(button)); });
    connect(m_duration, &QSpinBox::valueChanged, this, &TransitionPanel::_duration_changed);
    connect(m_direction, &QComboBox::currentIndexChanged, this, &TransitionPanel::_direction_changed);
    set_slide(nullptr);
}

void TransitionPanel::set_slide(Slide *slide)
{
    // While the rollback is alive, the setValue and setCurrentIndex calls below trigger slots that
    // return at once, so showing a slide never writes to it or emits changed.
    const QScopedValueRollback block(m_block, true);
    m_slide = slide;
    if (!slide) {
        _check_kind(u"none"_s);
        m_duration->setValue(500);
        m_duration->setEnabled(false);
        m_direction->setCurrentIndex(0);
        m_direction->setEnabled(false);
        return;
    }
    // An unknown kind is shown as "none", but the record itself is left untouched.
    const QString kind = in_vocabulary(TRANSITION_KINDS, slide->transition.kind) ? slide->transition.kind : u"none"_s;
    _check_kind(kind);
    m_duration->setValue(slide->transition.duration_ms);
    m_duration->setEnabled(kind != u"none");
    // A stored direction missing from the box makes findData return -1, which std::max turns into
    // the first entry. A slide without a direction shows "right".
    m_direction->setCurrentIndex(std::max(0, m_direction->findData(slide->transition.direction.value_or(u"right"_s))));
    m_direction->setEnabled(has_direction(kind));
}

bool TransitionPanel::has_direction(const QString &kind)
{
    return kind == u"push" || kind == u"wipe";
}

void TransitionPanel::_check_kind(const QString &kind)
{
    // A kind that matches no button checks nothing, so the group keeps its previous choice.
    for (QPushButton *button : std::as_const(m_buttons)) {
        if (button->property(KIND_PROPERTY).toString() == kind)
            button->setChecked(true);
    }
}

void TransitionPanel::_kind_chosen(QPushButton *button)
{
    if (m_block)
        return;
    if (!m_slide) {
        // Nothing to change: the buttons go back to what they showed.
        const QScopedValueRollback block(m_block, true);
        _check_kind(u"none"_s);
        return;
    }
    const QString kind = button->property(KIND_PROPERTY).toString();
    const bool none = kind == u"none";
    // A slide without transition keeps 0 ms, and decks of earlier versions read that back as 500:
    // a visible kind chosen there starts from 500 again rather than from a 0 that shows nothing.
    int duration = m_duration->value();
    if (!none && m_slide->transition.kind == u"none" && duration == 0) {
        duration = 500;
        const QScopedValueRollback block(m_block, true);
        m_duration->setValue(duration);
    }
    // A push becoming a wipe keeps its side; kinds without a side carry none.
    const std::optional<QString> direction = has_direction(kind) ? m_slide->transition.direction : std::nullopt;
    // Choosing "none" stores 0 ms whatever the spin box shows. With 800 showing, the record
    // becomes {none, 0, no direction}, while the disabled box keeps displaying 800.
    m_slide->transition = SlideTransition{kind, none ? 0 : duration, direction};
    m_duration->setEnabled(!none);
    m_direction->setEnabled(has_direction(kind));
    Q_EMIT changed();
}

void TransitionPanel::_direction_changed()
{
    // A side picked while the kind has none is not stored, so only a push or a wipe ever records a
    // direction.
    if (m_block || !m_slide || !has_direction(m_slide->transition.kind))
        return;
    m_slide->transition.direction = m_direction->currentData().toString();
    Q_EMIT changed();
}

void TransitionPanel::_duration_changed(int value)
{
    // Duration edits are ignored while the kind is "none", which keeps such slides at 0 ms.
    if (m_block || !m_slide || m_slide->transition.kind == u"none")
        return;
    m_slide->transition.duration_ms = value;
    Q_EMIT changed();
}

} // namespace veridane

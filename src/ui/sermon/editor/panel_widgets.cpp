// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/panel_widgets.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace veridane {

// The object name is what the sermon stylesheet selects on; the label gets no font or size of its
// own here.
QLabel *make_section_label(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(u"sermonSectionLabel"_s);
    return label;
}

QLabel *make_hint_label(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(u"sermonHint"_s);
    // Word wrap lets a long hint break at the panel's width instead of widening the panel.
    label->setWordWrap(true);
    return label;
}

QPushButton *make_toggle_button(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(u"sermonToggleBtn"_s);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    // A fixed height keeps the toggles in one row at the same height whatever their text.
    button->setFixedHeight(30);
    return button;
}

QPushButton *make_panel_button(const QString &text, const QString &tooltip, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // Callers pass an empty tooltip for none, as the alignment buttons do.
    if (!tooltip.isEmpty())
        button->setToolTip(tooltip);
    return button;
}

void align_form_labels(QWidget *root)
{
    // Two passes: the width is the widest label size hint over all forms, known only once every
    // label has been seen, and then each label gets it as its minimum width. Rows without a label
    // widget are skipped, and labels added after this call keep their own width.
    QList<QWidget *> labels;
    int width = 0;
    for (QFormLayout *form : root->findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            if (QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget()) {
                labels.append(item->widget());
                width = std::max(width, item->widget()->sizeHint().width());
            }
        }
    }
    for (QWidget *label : std::as_const(labels))
        label->setMinimumWidth(width);
}

QScrollArea *make_panel_scroll(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(u"sermonPropertyScroll"_s);
    // Resizable content with no horizontal bar means the content is squeezed to the viewport width
    // and only scrolls vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

} // namespace veridane

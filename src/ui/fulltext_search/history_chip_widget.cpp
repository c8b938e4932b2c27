// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fulltext_search/history_chip_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veridane {

HistoryChipWidget::HistoryChipWidget(const QString &text, const QString &label, QWidget *parent)
    : QWidget(parent), m_text(text)
{
    setObjectName(u"historyChip"_s);
    // A plain QWidget paints its stylesheet background and tracks :hover only when told to.
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setFixedHeight(30);
    setMinimumWidth(48);
    setCursor(Qt::PointingHandCursor);
    setToolTip(text);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(12, 0, 2, 0);
    layout->setSpacing(0);

    m_label = new QLabel(label, this);
    m_label->setObjectName(u"historyChipLabel"_s);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_label, 0, 0);

    m_delete = new QPushButton(u"×"_s, this);
    m_delete->setObjectName(u"historyChipDelete"_s);
    m_delete->setFixedSize(14, 14);
    m_delete->setFlat(true);
    m_delete->setFocusPolicy(Qt::NoFocus);
    m_delete->setToolTip(u"删除这条记录"_s);
    m_delete->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_delete, 0, 0, Qt::AlignTop | Qt::AlignRight);

    connect(m_delete, &QPushButton::clicked, this, [this] { Q_EMIT delete_requested(m_text); });
}

QString HistoryChipWidget::label() const
{
    return m_label->text();
}

QString HistoryChipWidget::chip_label(const QString &query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.size() <= 8)
        return trimmed;
    qsizetype cut = 7;
    // Never keep half of a surrogate pair.
    if (trimmed[cut - 1].isHighSurrogate())
        --cut;
    return trimmed.left(cut) + u"…"_s;
}

QSize HistoryChipWidget::sizeHint() const
{
    // The label's font comes from the stylesheet, so measure after polishing.
    m_label->ensurePolished();
    const int text_width = m_label->fontMetrics().horizontalAdvance(m_label->text());
    return {std::max(48, text_width + 30), 30};
}

void HistoryChipWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_delete->geometry().contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT activated(m_text);
        return;
    }
    QWidget::mousePressEvent(event);
}

void HistoryChipWidget::enterEvent(QEnterEvent *event)
{
    set_hovered(true);
    QWidget::enterEvent(event);
}

void HistoryChipWidget::leaveEvent(QEvent *event)
{
    set_hovered(false);
    QWidget::leaveEvent(event);
}

// The label's colour follows the chip's hover through a property, since a stylesheet cannot
// select a child by its parent's state.
void HistoryChipWidget::set_hovered(bool hovered)
{
    m_label->setProperty("hovered", hovered);
    m_label->style()->unpolish(m_label);
    m_label->style()->polish(m_label);
}

} // namespace veridane

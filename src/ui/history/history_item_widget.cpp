// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/history_item_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace veridane {

namespace {

// Pinned here rather than left to the application stylesheet: the generic QPushButton rule's
// padding and minimum height would otherwise stretch these small buttons out of the row. Style
// sheet sizes count the content box, so 54 x 26 plus the 1 px border makes the 56 x 28 button.
constexpr auto ROW_BUTTON_STYLE = u"QPushButton { min-width: 54px; max-width: 54px; min-height: 26px;"
                                  u" max-height: 26px; padding: 0px; margin: 0px; border: 1px solid #3A4558;"
                                  u" border-radius: 6px; font-size: 12px; }";

QPushButton *make_row_button(const QString &text, const QString &name, const QString &tooltip, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setFixedSize(56, 28);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QString::fromUtf16(ROW_BUTTON_STYLE));
    return button;
}

} // namespace

HistoryItemWidget::HistoryItemWidget(int index, const QString &text, QWidget *parent)
    : QFrame(parent), m_index(index), m_text(text)
{
    setObjectName(QStringLiteral("historyItem"));
    setAttribute(Qt::WA_StyledBackground, true);
    setProperty("selected", false);
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 10, 8);
    layout->setSpacing(10);

    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("historyText"));
    // The row takes the press, so a click on the text opens the passage like one beside it.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // A long reference must not widen the row past the panel; it is elided to the space left.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_label->installEventFilter(this);
    layout->addWidget(m_label, 1);

    m_copy_button = make_row_button(QStringLiteral("复制"), QStringLiteral("historyCopyButton"),
                                    QStringLiteral("复制这条历史记录的简称引用"), this);
    m_delete_button = make_row_button(QStringLiteral("删除"), QStringLiteral("historyDeleteButton"),
                                      QStringLiteral("删除这条历史记录"), this);
    layout->addWidget(m_copy_button, 0, Qt::AlignVCenter);
    layout->addWidget(m_delete_button, 0, Qt::AlignVCenter);

    // The index is read when the button fires, so set_index keeps the signals current.
    connect(m_copy_button, &QPushButton::clicked, this, [this] { Q_EMIT copy_requested(m_index); });
    connect(m_delete_button, &QPushButton::clicked, this, [this] { Q_EMIT deleted(m_index); });
}

QString HistoryItemWidget::text() const
{
    return m_text;
}

void HistoryItemWidget::set_index(int index)
{
    m_index = index;
}

void HistoryItemWidget::set_text(const QString &text)
{
    m_text = text;
    _elide_label();
}

void HistoryItemWidget::_elide_label()
{
    const QString shown = m_label->fontMetrics().elidedText(m_text, Qt::ElideRight, m_label->contentsRect().width());
    m_label->setText(shown);
    setToolTip(shown == m_text ? QString() : m_text);
}

bool HistoryItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Font changes come from the style sheet once the row is polished.
    if (watched == m_label && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        _elide_label();
    return QFrame::eventFilter(watched, event);
}

void HistoryItemWidget::set_selected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setProperty("selected", selected);
    // A dynamic property is not watched by the style sheet engine; re-polish to apply its rule now.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void HistoryItemWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT clicked(m_index);
        return;
    }
    QFrame::mousePressEvent(event);
}

} // namespace veridane

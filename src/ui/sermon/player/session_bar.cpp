// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/player/session_bar.h"

#include <QHBoxLayout>
#include <QStyle>

namespace veridane {

// Builds one row: the status label on the left, a stretch, then the five buttons in paging,
// channel, end order. Each click is only re-emitted as the bar's own signal, so the bar keeps no
// session state of its own.
SessionBar::SessionBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sermonSessionBar"));
    // A plain QWidget ignores its stylesheet background and border unless asked to draw them.
    setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(10);

    m_status = new QLabel(QStringLiteral("放映中"), this);
    m_status->setObjectName(QStringLiteral("sermonSessionStatus"));
    layout->addWidget(m_status);
    layout->addStretch();

    m_prev = make_button(QStringLiteral("上一页"), QString());
    m_next = make_button(QStringLiteral("下一页"), QStringLiteral("sermonSessionNext"));
    m_scripture = make_button(QStringLiteral("显示经文"), QString());
    m_sermon = make_button(QStringLiteral("显示讲篇"), QString());
    m_end = make_button(QStringLiteral("结束放映"), QStringLiteral("sermonSessionEnd"));
    for (QPushButton *button : {m_prev, m_next, m_scripture, m_sermon, m_end})
        layout->addWidget(button);

    connect(m_prev, &QPushButton::clicked, this, &SessionBar::prev_page);
    connect(m_next, &QPushButton::clicked, this, &SessionBar::next_page);
    connect(m_scripture, &QPushButton::clicked, this, &SessionBar::to_scripture);
    connect(m_sermon, &QPushButton::clicked, this, &SessionBar::to_sermon);
    connect(m_end, &QPushButton::clicked, this, &SessionBar::end_session);

    // The main window sets the channel before it shows the bar.
    hide();
}

// Every button is parented to the bar, so it is deleted with the bar. An empty object_name leaves
// Qt's default name, so only Next and End get their own stylesheet hooks here; the two channel
// buttons are named later by set_on_air.
QPushButton *SessionBar::make_button(const QString &text, const QString &object_name)
{
    auto *button = new QPushButton(text, this);
    if (!object_name.isEmpty())
        button->setObjectName(object_name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(36);
    return button;
}

// Only one channel button is enabled at a time: the one that would switch to the channel not on
// air. Paging is enabled only while the sermon is on air and the screen is not black.
void SessionBar::set_on_air(SermonChannel channel, const QString &page_text, bool black)
{
    const bool sermon_on_air = channel == SermonChannel::Sermon;
    m_sermon->setEnabled(!sermon_on_air);
    m_scripture->setEnabled(sermon_on_air);
    // Under black nothing pages: the audience would come back to a picture that changed unseen.
    m_prev->setEnabled(sermon_on_air && !black);
    m_next->setEnabled(sermon_on_air && !black);

    m_scripture->setObjectName(sermon_on_air ? QStringLiteral("sermonChannelIdle") : QStringLiteral("sermonChannelActive"));
    m_sermon->setObjectName(sermon_on_air ? QStringLiteral("sermonChannelActive") : QStringLiteral("sermonChannelIdle"));
    // Object names drive the stylesheet; re-polish so the new look applies at once.
    for (QPushButton *button : {m_scripture, m_sermon}) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }

    // Example: sermon on air with page_text "3/12". When black, the label reads "观众：黑屏（讲篇 3/12 · 按
    // B 恢复）". Otherwise it reads "观众：讲篇  3/12". An empty page_text drops both the space and the
    // page.
    const QString audience = sermon_on_air ? QStringLiteral("讲篇") : QStringLiteral("经文");
    if (black) {
        const QString behind = page_text.isEmpty() ? audience : audience + u' ' + page_text;
        m_status->setText(QStringLiteral("观众：黑屏（%1 · 按 B 恢复）").arg(behind));
        return;
    }
    const QString extra = page_text.isEmpty() ? QString() : QStringLiteral("  ") + page_text;
    m_status->setText(QStringLiteral("观众：") + audience + extra);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update_prompt/action_link.h"

#include <QMouseEvent>

namespace veridane {

namespace {

// The normal look pairs the link colours with a hover rule that lightens and underlines the text;
// the constructor's WA_Hover makes the label receive the hover events that rule reacts to.
const QString NORMAL_STYLE = QStringLiteral(
    "QLabel { padding: 0 8px; margin: 0; border: none; background: transparent; color: #9EC5FF;"
    " font-size: 13px; font-weight: 600; }"
    "QLabel:hover { color: #C8DEFF; text-decoration: underline; }");
const QString PENDING_STYLE = QStringLiteral(
    "QLabel { padding: 0 8px; margin: 0; border: none; background: transparent; color: #8899aa;"
    " font-size: 13px; font-weight: 600; }");

} // namespace

ActionLink::ActionLink(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("updateActionLink"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAlignment(Qt::AlignCenter);
    // Starting unpending enables the label and applies the normal style, so a new link is
    // clickable at once.
    set_pending(false);
}

void ActionLink::set_pending(bool pending)
{
    m_pending = pending;
    setEnabled(!pending);
    setStyleSheet(pending ? PENDING_STYLE : NORMAL_STYLE);
}

void ActionLink::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on an enabled link counts; other buttons and presses on a disabled link
    // get QLabel's default handling.
    if (event->button() == Qt::LeftButton && isEnabled()) {
        // Accepting keeps the press from travelling on to the parent widget.
        event->accept();
        Q_EMIT activated();
        return;
    }
    QLabel::mousePressEvent(event);
}

} // namespace veridane

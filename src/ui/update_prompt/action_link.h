// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The status bar's "取消"/"安装" link: a label that acts as a button on a left press.

#include <QLabel>

namespace veridane {

class ActionLink : public QLabel
{
    Q_OBJECT
public:
    explicit ActionLink(const QString &text, QWidget *parent = nullptr);

    // Pending: disabled and grey without the hover rule (a cancel is under way). Otherwise
    // enabled in the link colours.
    void set_pending(bool pending);
    bool is_pending() const { return m_pending; }

Q_SIGNALS:
    void activated();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_pending = false;
};

} // namespace veridane

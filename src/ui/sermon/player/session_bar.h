// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The strip under the main window while a sermon is presented: which channel the audience sees,
// paging and ending the presentation. It only emits; the main window acts.

#include "ui/sermon/session/sermon_channel.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace veridane {

class SessionBar : public QWidget
{
    Q_OBJECT
public:
    explicit SessionBar(QWidget *parent = nullptr);

    // What the audience sees: the channel on air (with the sermon's page), or black over it.
    void set_on_air(SermonChannel channel, const QString &page_text = QString(), bool black = false);

    QLabel *status_label() const { return m_status; }
    QPushButton *prev_button() const { return m_prev; }
    QPushButton *next_button() const { return m_next; }
    QPushButton *scripture_button() const { return m_scripture; }
    QPushButton *sermon_button() const { return m_sermon; }
    QPushButton *end_button() const { return m_end; }

Q_SIGNALS:
    void to_scripture();
    void to_sermon();
    void prev_page();
    void next_page();
    void end_session();

private:
    QPushButton *make_button(const QString &text, const QString &object_name);

    QLabel *m_status = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_scripture = nullptr;
    QPushButton *m_sermon = nullptr;
    QPushButton *m_end = nullptr;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One row of the history list: a passage label with "复制" and "删除" buttons. It knows only its
// position and text; whoever owns the entries decides what a click, a copy or a delete means.

#include <QFrame>
#include <QString>

class QLabel;
class QPushButton;

namespace veridane {

class HistoryItemWidget : public QFrame
{
    Q_OBJECT
public:
    HistoryItemWidget(int index, const QString &text, QWidget *parent = nullptr);

    int index() const { return m_index; }
    QString text() const;
    bool is_selected() const { return m_selected; }

    void set_index(int index);
    void set_text(const QString &text);
    // Drives the "selected" property that the application stylesheet highlights.
    void set_selected(bool selected);

    QPushButton *copy_button() const { return m_copy_button; }
    QPushButton *delete_button() const { return m_delete_button; }

Q_SIGNALS:
    void clicked(int index);
    void copy_requested(int index);
    void deleted(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _elide_label();

    int m_index = 0;
    QString m_text;
    bool m_selected = false;
    QLabel *m_label = nullptr;
    QPushButton *m_copy_button = nullptr;
    QPushButton *m_delete_button = nullptr;
};

} // namespace veridane

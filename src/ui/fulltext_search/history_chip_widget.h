// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One recent query of the full-text search as a rounded chip: a click searches it again, the
// small "×" in its corner removes it from the history.

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace veridane {

class HistoryChipWidget : public QWidget
{
    Q_OBJECT
public:
    // text: the whole query; label: what the chip shows.
    HistoryChipWidget(const QString &text, const QString &label, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QString label() const;
    QPushButton *delete_button() const { return m_delete; }

    QSize sizeHint() const override;

    // The label shows at most 8 characters: longer queries keep their first 7 and "…".
    static QString chip_label(const QString &query);

Q_SIGNALS:
    void activated(const QString &text);
    void delete_requested(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void set_hovered(bool hovered);

    QString m_text;
    QLabel *m_label = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The modal dialog in which the operator picks the books a full-text search covers: one chip per
// book in an Old and a New Testament column, presets, a name filter and a count line.

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veridane {

class BibleDatabase;

class BookScopeDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int CHIP_COLS = 2;

    // selected: full book names; names the dialog does not show are dropped.
    BookScopeDialog(BibleDatabase &db, const QSet<QString> &selected, QWidget *parent = nullptr);

    // The books whose chip is checked; read it after "确定".
    QSet<QString> selected_books() const;

private:
    struct Chip
    {
        QString book;
        QString short_name;
        QPushButton *button;
    };
    struct Column
    {
        QGridLayout *grid = nullptr;
        QList<Chip> chips;
    };

    QWidget *build_column(const QString &title, const QString &object_name, Column &column,
                          const QList<std::pair<QString, QString>> &books, const QSet<QString> &selected);
    // Presets and column buttons: the chips change without their signals, the set and count line here.
    void _set_chips(const QList<Chip> &chips, bool checked);
    void _apply_filter(const QString &text);
    void _lay_out_visible(Column &column);
    void _update_hint();
    QList<Chip> all_chips() const;

    QLabel *m_hint = nullptr;
    QLineEdit *m_filter = nullptr;
    Column m_old;
    Column m_new;
    QSet<QString> m_selected;
};

} // namespace veridane

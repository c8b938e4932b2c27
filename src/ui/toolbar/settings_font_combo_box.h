// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An editable font chooser that holds only its current family until it is filled with the
// shared family list, so that opening the settings dialog does not wait for the font database;
// its list pop-up gets its final size before it shows, so it never flickers.

#include <QComboBox>
#include <QFont>

class QCompleter;
class QStringListModel;

namespace veridane {

class SettingsFontComboBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int MAX_VISIBLE_ROWS = 14;
    static constexpr int MIN_POPUP_WIDTH = 160;

    explicit SettingsFontComboBox(QWidget *parent = nullptr);

    // The names follow QFontComboBox so that the chooser can stand in for it.
    void setCurrentFont(const QFont &font);
    QFont currentFont() const;

    // The family text the chooser hands back: the shown text trimmed, else the pending family.
    QString current_family() const;
    void set_current_family(const QString &family);

    // Fills the list with the shared family list; does nothing the second time.
    void fill_families();
    bool is_filled() const { return m_filled; }

    // The size the list pop-up gets before it shows.
    QSize popup_size() const;

    void showPopup() override;

Q_SIGNALS:
    // The list pop-up is about to show (true) or has closed (false).
    void popup_visibility_changed(bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _select_family(const QString &family);

    QString m_pending;
    bool m_filled = false;
    bool m_popup_open = false;
    QCompleter *m_completer = nullptr;
    QStringListModel *m_completer_model = nullptr;
};

} // namespace veridane

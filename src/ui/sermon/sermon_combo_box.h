// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drop-down of the sermon screens. Always editable, because only the editable path gets the
// styled popup on Windows: a plain box keeps its text read-only and opens the popup when the text
// is clicked; a searchable box takes typing and suggests matching entries as the operator types.
// The popup has rows of at least 44 pixels, at most 8 of them, exactly as wide as the box.

#include <QComboBox>
#include <QString>

namespace veridane {

class SermonComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit SermonComboBox(QWidget *parent = nullptr, bool searchable = false);

    void set_searchable(bool searchable);
    bool searchable() const { return m_searchable; }

    // Re-polishes the popup in the theme ("dark" when empty).
    void set_sermon_theme(const QString &theme = QStringLiteral("dark"));
    QString sermon_theme() const { return m_theme; }

    void showPopup() override;
    void hidePopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _apply_edit_mode();
    int _min_popup_width() const;

    QString m_theme;
    bool m_searchable = false;
};

} // namespace veridane

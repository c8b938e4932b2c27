// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sermon popup for any drop-down: rows of at least 44 pixels, at most 8 of them, a popup
// exactly as wide as the box, themed list and frame. The platform's own popup ignores the
// stylesheet, so every drop-down is made editable (read-only where it was not editable), which
// is the path where Qt uses the styled popup.

#include <QSize>
#include <QString>

class QComboBox;

namespace veridane {

struct SermonPopupGeometry
{
    int rows = 1;
    int row_height = 0;
    QSize size;
};

// Rows = min(8, max(1, items)); row height = max(first row's size hint, 44); height = rows ×
// row height + 12; width = the box's width, at least min_width.
SermonPopupGeometry sermon_popup_geometry(const QComboBox *combo, int min_width);

// Before the popup opens: the box shows that many rows and the list and its frame get exactly
// that size.
void size_sermon_popup(QComboBox *combo, const SermonPopupGeometry &geometry);

// After the popup opened: its frame window is filled and styled, gets exactly that size (kept
// against the box's edge when it opened above the box) and is raised.
void finish_sermon_popup(QComboBox *combo, const SermonPopupGeometry &geometry, const QString &theme);

// Gives the box the sermon popup in that theme; the theme is remembered for later openings.
void polish_sermon_combo(QComboBox *combo, const QString &theme = QStringLiteral("dark"));

// The theme polish_sermon_combo last gave the box ("dark" when none).
QString sermon_combo_theme(const QComboBox *combo);

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The building blocks the side panels share, so that every panel has the same section labels,
// hints, toggles and scroll area that the sermon stylesheet addresses by object name.

#include <QString>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

namespace veridane {

// "sermonSectionLabel".
QLabel *make_section_label(const QString &text, QWidget *parent);

// A word-wrapped "sermonHint".
QLabel *make_hint_label(const QString &text, QWidget *parent);

// A checkable "sermonToggleBtn", pointing hand, 30 high.
QPushButton *make_toggle_button(const QString &text, QWidget *parent);

// A push button with a pointing hand and an optional tooltip.
QPushButton *make_panel_button(const QString &text, const QString &tooltip, QWidget *parent);

// Gives the labels of every form inside the root one width, so that the fields of all sections
// start at the same line.
void align_form_labels(QWidget *root);

// "sermonPropertyScroll" around the content: resizing, no frame, no horizontal scroll bar.
QScrollArea *make_panel_scroll(QWidget *content, QWidget *parent);

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The colour dialog of the settings dialog: always Qt's own dialog (the platform's cannot be
// translated), titled "选择颜色", with its texts put into Chinese right after it opens.

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace veridane {

// Asks the operator for a colour; absent when cancelled. The settings dialog takes one of these
// so that tests can answer without a modal dialog.
using ColorPicker = std::function<std::optional<QColor>(const QColor &initial, QWidget *parent)>;

// Runs the colour dialog modally; absent when it is cancelled or yields an invalid colour.
std::optional<QColor> pick_color_with_dialog(const QColor &initial, QWidget *parent);

// The same dialog under another title (the sermon editor's panels name what is being coloured).
std::optional<QColor> pick_color_with_title(const QColor &initial, const QString &title, QWidget *parent);

// The Chinese text for one of the colour dialog's English texts, matched after trimming,
// dropping a trailing ":" and mnemonic "&" and lower-casing; a null string when there is none.
QString color_dialog_translation(const QString &text);

// Replaces the texts of the dialog's push buttons, labels and group boxes that have a
// translation.
void translate_color_dialog(QWidget *dialog);

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the side panels ask the operator for a colour: Qt's own colour dialog in Chinese, with the
// panel's title. The panels take one of these so that tests answer without a modal dialog.

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace veridane {

// Absent when the operator cancels. The panels start with pick_color_with_title (ui/toolbar),
// the settings dialog's Chinese colour dialog under the panel's title.
using PanelColorPicker = std::function<std::optional<QColor>(const QColor &initial, const QString &title, QWidget *parent)>;

} // namespace veridane

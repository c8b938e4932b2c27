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

// Absent when the operator cancels.
using PanelColorPicker = std::function<std::optional<QColor>(const QColor &initial, const QString &title, QWidget *parent)>;

// Runs the colour dialog modally at the initial colour.
std::optional<QColor> pick_panel_color(const QColor &initial, const QString &title, QWidget *parent);

} // namespace veridane

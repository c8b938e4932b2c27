// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file dialog that chooses the background picture of the settings dialog.

#include <QString>

#include <functional>

class QWidget;

namespace veridane {

// Asks for one existing picture file; an empty text when cancelled. The settings dialog takes
// one of these so that tests can answer without a modal dialog.
using ImagePicker = std::function<QString(QWidget *parent)>;

inline const QString BACKGROUND_IMAGE_FILTER = QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.webp)");

// Runs Qt's own file dialog, titled "选择背景图片", modally.
QString pick_background_image(QWidget *parent);

// Puts the dialog's "Open" and "Cancel" buttons into Chinese.
void translate_file_dialog(QWidget *dialog);

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/panel_color_picker.h"

#include "ui/toolbar/color_picker.h"

#include <QColorDialog>
#include <QPointer>
#include <QTimer>

namespace veridane {

std::optional<QColor> pick_panel_color(const QColor &initial, const QString &title, QWidget *parent)
{
    // On the heap behind a QPointer: the panel may go away while the nested loop runs.
    QPointer<QColorDialog> dialog = new QColorDialog(initial, parent);
    dialog->setWindowTitle(title);
    dialog->setOption(QColorDialog::DontUseNativeDialog, true);
    QTimer::singleShot(0, dialog, [dialog] { translate_color_dialog(dialog); });
    const int result = dialog->exec();
    if (!dialog)
        return std::nullopt;
    const QColor chosen = dialog->selectedColor();
    dialog->deleteLater();
    if (result != QDialog::Accepted || !chosen.isValid())
        return std::nullopt;
    return chosen;
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolbar/image_picker.h"

#include "ui/dialog_folders.h"

#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace veridane {

void translate_file_dialog(QWidget *dialog)
{
    if (!dialog)
        return;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        const QString key = button->text().trimmed().toLower();
        if (key == u"open" || key == u"&open")
            button->setText(QStringLiteral("打开"));
        else if (key == u"cancel" || key == u"&cancel")
            button->setText(QStringLiteral("取消"));
    }
}

QString pick_background_image(QWidget *parent)
{
    // Qt's own dialog, so that its buttons can be translated like the rest of the program.
    QPointer<QFileDialog> dialog =
        new QFileDialog(parent, QStringLiteral("选择背景图片"), dialog_folder(nullptr, DialogFolder::Picture));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(BACKGROUND_IMAGE_FILTER);
    // The dialog rewrites its accept button's text whenever the selection or the listed folder
    // changes (the folder loads in the background), so a one-off rename would not stick; labels
    // set through the dialog itself do.
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    QTimer::singleShot(0, dialog, [dialog] { translate_file_dialog(dialog); });
    const int result = dialog->exec();
    if (!dialog)
        return {};
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        return {};
    remember_dialog_folder(nullptr, DialogFolder::Picture, chosen.first());
    return chosen.first();
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update_prompt/update_prompt_dialogs.h"

#include "ui/update_prompt/update_offer_dialog.h"

#include <QMessageBox>

namespace veridane {

UpdatePromptDialogs UpdatePromptDialogs::standard()
{
    UpdatePromptDialogs dialogs;
    dialogs.information = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::information(parent, title, text);
    };
    dialogs.warning = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::warning(parent, title, text);
    };
    dialogs.ask_yes_no = [](QWidget *parent, const QString &title, const QString &text) {
        // No is the default: the question can appear mid-service, and an Enter meant for the
        // quick search must not start an installer that closes the program.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    dialogs.offer = [](QWidget *parent, const UpdateInfo &info) {
        UpdateOfferDialog dialog(info, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return dialogs;
}

} // namespace veridane

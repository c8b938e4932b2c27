// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update_prompt/update_prompt_dialogs.h"

#include "ui/update_prompt/update_offer_dialog.h"

#include <QMessageBox>

namespace veridane {

UpdatePromptDialogs UpdatePromptDialogs::standard()
{
    UpdatePromptDialogs dialogs;
    // Texts carry versions and messages from the release and the network: plain text only.
    const auto show = [](QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    dialogs.information = [show](QWidget *parent, const QString &title, const QString &text) {
        show(parent, QMessageBox::Information, title, text);
    };
    dialogs.warning = [show](QWidget *parent, const QString &title, const QString &text) {
        show(parent, QMessageBox::Warning, title, text);
    };
    dialogs.ask_yes_no = [](QWidget *parent, const QString &title, const QString &text) {
        // No is the default: the question can appear mid-service, and an Enter meant for the
        // quick search must not start an installer that closes the program.
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::No);
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Yes;
    };
    dialogs.offer = [](QWidget *parent, const UpdateInfo &info) {
        UpdateOfferDialog dialog(info, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return dialogs;
}

} // namespace veridane

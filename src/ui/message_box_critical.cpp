// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/message_box_critical.h"

#include "core/critical_message.h"

#include <QMessageBox>

namespace veridane {

void install_message_box_critical_handler()
{
    // After this, a critical message from core opens a modal, parentless box that blocks its
    // caller until the operator closes it.
    set_critical_message_handler([](const QString &title, const QString &text) {
        QMessageBox::critical(nullptr, title, text);
    });
}

} // namespace veridane

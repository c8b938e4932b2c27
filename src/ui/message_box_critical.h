// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Routes core's critical messages (core/critical_message.h) to modal QMessageBox::critical boxes.

namespace veridane {

// Call once after the QApplication exists; tests never call it, so no test can block on a box.
void install_message_box_critical_handler();

} // namespace veridane

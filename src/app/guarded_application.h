// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's application object, with a last resort for exceptions: one that escapes an event
// handler or a slot (a reader that met data it could not take) is logged and the event dropped,
// so the program and its projection stay up through the service instead of ending.

#include <QApplication>

namespace veridane {

class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Exceptions caught so far.
    int caught() const { return m_caught; }

private:
    int m_caught = 0;
};

// Logs the exception that is about to end the process (one thrown where no handler stands,
// outside the event loop) before the standard handler aborts.
void install_terminate_logger();

} // namespace veridane

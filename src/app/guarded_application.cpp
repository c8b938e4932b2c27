// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/guarded_application.h"

#include "core/errors.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcGuard, "veridane.app.guard")

namespace veridane {

namespace {

// Names the receiver's class, or "?" when there is none, and the event's numeric type, or -1
// without an event, for the log lines.
QString describe(const QObject *receiver, const QEvent *event)
{
    const QString name = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("?");
    return QStringLiteral("%1 (event %2)").arg(name).arg(event ? int(event->type()) : -1);
}

// The handler that install_terminate_logger replaced; the capture-free lambda can reach it only
// through this global.
std::terminate_handler g_previous_terminate = nullptr;

} // namespace

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        // Each catch branch below logs, counts and swallows the exception; none of them rethrows.
        return QApplication::notify(receiver, event);
    } catch (const Error &error) {
        ++m_caught;
        qCCritical(lcGuard).noquote() << "an error escaped" << describe(receiver, event) << "and was dropped:"
                                      << error.message();
    } catch (const std::exception &error) {
        ++m_caught;
        qCCritical(lcGuard).noquote() << "an exception escaped" << describe(receiver, event) << "and was dropped:"
                                      << QString::fromLocal8Bit(error.what());
    } catch (...) {
        ++m_caught;
        qCCritical(lcGuard).noquote() << "an unknown exception escaped" << describe(receiver, event) << "and was dropped";
    }
    // Reached only after a catch: the dropped event counts as not handled.
    return false;
}

void install_terminate_logger()
{
    g_previous_terminate = std::set_terminate([] {
        // Null when terminate was called with no exception in flight; then only the handler chain
        // below runs.
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception &error) {
                qCCritical(lcGuard) << "ending on an uncaught exception:" << error.what();
            } catch (...) {
                qCCritical(lcGuard) << "ending on an uncaught exception of an unknown kind";
            }
        }
        // The earlier handler runs next; abort follows in case it returns.
        if (g_previous_terminate)
            g_previous_terminate();
        std::abort();
    });
}

} // namespace veridane

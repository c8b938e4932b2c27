// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update_prompt/update_prompt.h"

#include "app/version.h"
#include "ui/update_prompt/update_check_worker.h"
#include "ui/update_prompt/update_controller.h"
#include "ui/update_prompt/update_thread.h"

#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

namespace veridane {

namespace {

// The check thread the window keeps; a dropped one loses the name.
const QString CHECK_THREAD_NAME = QStringLiteral("updateCheckThread");

// Only a direct child with OBJECT_NAME counts; a null host gives null.
UpdateController *find_update_controller(QWidget *host)
{
    return host ? host->findChild<UpdateController *>(UpdateController::OBJECT_NAME, Qt::FindDirectChildrenOnly)
                : nullptr;
}

// A check thread is found by its name, and the name is cleared when its result is delivered, when
// it finishes, or on shutdown, so a nameless thread is no longer treated as the current check.
UpdateThread *kept_check_thread(QWidget *host)
{
    return host->findChild<UpdateThread *>(CHECK_THREAD_NAME, Qt::FindDirectChildrenOnly);
}

// Clears the "checking" message, then shows an error or "up to date" only when not quiet, and
// passes a newer release on to the controller's offer.
void on_check_result(UpdateController *controller, bool quiet, const OptionalUpdateInfo &info, const QString &error)
{
    if (QStatusBar *bar = controller->status_bar())
        bar->clearMessage();
    QWidget *host = controller->window();
    const UpdatePromptDialogs &dialogs = controller->dialogs();
    if (!error.isEmpty()) {
        if (!quiet)
            dialogs.information(host, QStringLiteral("检查更新"),
                                error + u"\n\n也可打开：\n" + controller->settings().releases_page());
        return;
    }
    if (!info) {
        if (!quiet)
            dialogs.information(host, QStringLiteral("检查更新"), u"当前已是最新版本（" + APP_VERSION + u"）。");
        return;
    }
    controller->offer_and_maybe_download(*info);
}

} // namespace

UpdateController *ensure_update_controller(QWidget *window)
{
    // Going to the top-level window makes every widget of one window share one controller.
    QWidget *host = window ? window->window() : nullptr;
    if (!host)
        return nullptr;
    if (UpdateController *controller = find_update_controller(host))
        return controller;
    return new UpdateController(host);
}

void run_update_check(QWidget *parent, bool quiet)
{
    QWidget *host = parent ? parent->window() : nullptr;
    if (!host)
        return;
    // While the current check is running, another request does nothing, quiet or not.
    if (UpdateThread *running = kept_check_thread(host); running && running->isRunning())
        return;
    UpdateController *controller = ensure_update_controller(host);
    if (controller->is_downloading()) {
        if (!quiet)
            controller->dialogs().information(host, QStringLiteral("检查更新"),
                                              QStringLiteral("正在后台下载更新，请看窗口底部进度。"));
        return;
    }
    // With an installer ready, a quiet check stays silent and an explicit one asks to install.
    if (controller->has_pending_install()) {
        if (!quiet)
            controller->prompt_install();
        return;
    }
    if (QStatusBar *bar = controller->status_bar())
        bar->showMessage(QStringLiteral("正在检查更新…"));

    // An older kept thread that has finished but is not deleted yet must not shadow this one.
    if (UpdateThread *old = kept_check_thread(host))
        old->setObjectName(QString());
    // The thread's parent is the window; adopting it makes the controller's destructor stop it
    // too.
    auto *thread = new UpdateThread(std::make_shared<CancelEvent>(), host);
    thread->setObjectName(CHECK_THREAD_NAME);
    controller->adopt_check_thread(thread);
    // The settings are copied here, so set_settings does not affect a check already running.
    auto *worker = new UpdateCheckWorker(controller->settings(), thread->cancel_event());
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::started, worker, &UpdateCheckWorker::run);
    QObject::connect(
        worker, &UpdateCheckWorker::finished, controller,
        [controller, quiet, kept = QPointer<UpdateThread>(thread)](const OptionalUpdateInfo &info, const QString &error) {
            // A thread dropped by a shutdown delivers nothing.
            if (!kept || kept->objectName() != CHECK_THREAD_NAME)
                return;
            // Clearing the name on delivery means a later run_update_check no longer sees this
            // thread as the running check.
            kept->setObjectName(QString());
            on_check_result(controller, quiet, info, error);
        },
        Qt::QueuedConnection);
    // Quit runs directly on the check thread when finished is emitted, independent of the GUI
    // event loop.
    QObject::connect(worker, &UpdateCheckWorker::finished, thread, &QThread::quit, Qt::DirectConnection);
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    // The name is cleared on finish as well, covering a thread whose result was dropped, before
    // the thread is deleted later.
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        thread->setObjectName(QString());
        thread->deleteLater();
    });
    thread->start();
}

void schedule_quiet_update_check(QWidget *window, int delay_ms)
{
    if (!window)
        return;
    // The timer is tied to the window, so it does nothing if the window is deleted first; the
    // quiet check only ever shows an offer.
    QTimer::singleShot(delay_ms, window, [window] { run_update_check(window, true); });
}

void shutdown_update_threads(QWidget *window)
{
    // Meant for closing a window: stops the download through the controller and every check thread
    // parented to the window.
    QWidget *host = window ? window->window() : nullptr;
    if (!host)
        return;
    if (UpdateController *controller = find_update_controller(host))
        controller->shutdown();
    // Every check thread of the window, also one whose result is still on its way.
    for (UpdateThread *thread : host->findChildren<UpdateThread *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Renaming first makes a result already queued fail the name test and deliver nothing.
        thread->setObjectName(QString());
        thread->cancel_event()->set();
        // Each thread gets the same bounded wait as the download thread.
        stop_thread(thread, UPDATE_THREAD_STOP_MS);
    }
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One per main window (a child object named "updateController"): offers a release, runs the
// background download with its progress at the right end of the status bar, and asks whether
// to install. All of it on the GUI thread; the download runs on a thread of its own.

#include "core/updater/cancel_event.h"
#include "core/updater/update_info.h"
#include "core/updater/updater_settings.h"
#include "ui/update_prompt/update_prompt_dialogs.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QStatusBar;
class QWidget;

namespace veridane {

class ActionLink;
class UpdateThread;

inline const QString ACTION_CANCEL = QStringLiteral("cancel");
inline const QString ACTION_INSTALL = QStringLiteral("install");

class UpdateController : public QObject
{
    Q_OBJECT
public:
    static inline const QString OBJECT_NAME = QStringLiteral("updateController");

    // Becomes a child of window and adds its hidden widgets to the window's status bar, if any.
    explicit UpdateController(QWidget *window);
    ~UpdateController() override;

    QWidget *window() const;
    QStatusBar *status_bar() const;

    bool is_downloading() const { return m_busy; }
    // A downloaded installer is remembered and is still a file.
    bool has_pending_install() const;

    void offer_and_maybe_download(const UpdateInfo &info);
    void start_download(const UpdateInfo &info);
    void cancel_download();
    void prompt_install();
    // Sets the cancel flag and stops the download thread (3000 ms); its result is then ignored.
    void shutdown();

    // The download's progress in bytes (total 0 when unknown), on the GUI thread.
    void on_download_progress(qint64 done, qint64 total);

    const std::optional<UpdateInfo> &info() const { return m_info; }
    const QString &pending_setup() const { return m_pending_setup; }
    const QString &action() const { return m_action; }
    QLabel *message_label() const { return m_label; }
    QProgressBar *progress_bar() const { return m_progress; }
    ActionLink *action_link() const { return m_link; }
    UpdateThread *download_thread() const;

    // Where releases come from and how long to wait; the build's values unless replaced.
    const UpdaterSettings &settings() const { return m_settings; }
    void set_settings(const UpdaterSettings &settings) { m_settings = settings; }
    // The update folder; empty for the default one in the temporary folder.
    const QString &download_dir() const { return m_download_dir; }
    void set_download_dir(const QString &dir) { m_download_dir = dir; }
    const UpdatePromptDialogs &dialogs() const { return m_dialogs; }
    void set_dialogs(UpdatePromptDialogs dialogs) { m_dialogs = std::move(dialogs); }
    // Starts the verified installer and quits; launch_installer_and_exit unless replaced.
    using InstallerLauncher = std::function<void(const QString &path, const QString &sha256)>;
    void set_installer_launcher(InstallerLauncher launcher) { m_launcher = std::move(launcher); }

    // A check thread of the window: stopped at the latest when the controller is destroyed, so
    // that no running thread is destroyed with the window.
    void adopt_check_thread(UpdateThread *thread);

private:
    void _on_download_finished(const QString &path, const QString &error, bool cancelled);
    void _on_link_activated();
    void _show_ready(const QString &path, const QString &version);
    void _clear_ready();
    void _show_status(const QString &text, int timeout_ms = 0);
    void _clear_status();

    QPointer<QWidget> m_window;
    QPointer<QStatusBar> m_status_bar;
    // Holds the widgets when the window has no status bar; declared before them so that it
    // outlives no one it does not own.
    std::unique_ptr<QWidget> m_orphan_holder;
    QLabel *m_label = nullptr;
    QProgressBar *m_progress = nullptr;
    ActionLink *m_link = nullptr;

    std::optional<UpdateInfo> m_info;
    QPointer<UpdateThread> m_thread;
    CancelEventPtr m_cancel;
    bool m_busy = false;
    QString m_pending_setup;
    QString m_action = ACTION_CANCEL;
    // Results of a download that shutdown() abandoned carry an older generation and are dropped.
    quint64 m_generation = 0;
    QList<QPointer<UpdateThread>> m_check_threads;

    UpdaterSettings m_settings;
    QString m_download_dir;
    UpdatePromptDialogs m_dialogs;
    InstallerLauncher m_launcher;
};

// The warning text for a failed download: the message ("下载失败" when empty), plus a hint about
// retrying or downloading by hand when it speaks of a time-out.
QString download_failure_text(const QString &message);

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update_prompt/update_controller.h"

#include "core/errors.h"
#include "core/updater/installer_launch.h"
#include "core/updater/operator_message.h"
#include "ui/update_prompt/action_link.h"
#include "ui/update_prompt/update_download_worker.h"
#include "ui/update_prompt/update_thread.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QStatusBar>

// The technical side of a failure, for the log only when asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcUpdatePrompt, "veridane.ui.update_prompt", QtWarningMsg)

namespace veridane {

namespace {

// Height and width limits are set on the widget itself: in the style sheet they would size the
// contents and leave the border outside them.
const QString PROGRESS_STYLE = QStringLiteral(
    "QProgressBar { border: 1px solid rgba(127, 140, 160, 0.45); border-radius: 3px;"
    " background: rgba(0, 0, 0, 0.18); text-align: center;"
    " color: #e8edf5; font-size: 11px; }"
    "QProgressBar::chunk { background: #2f6fed; border-radius: 2px; }");

// Divides by 1024 × 1024 and keeps one decimal, e.g. 5242880 gives "5.0" and 1572864 gives "1.5".
QString mebibytes(qint64 bytes)
{
    return QString::number(double(bytes) / 1048576.0, 'f', 1);
}

} // namespace

// The raw message is logged at info level, below the category's warning default, so it stays out
// of the log unless logging rules turn it on; the user sees the operator_update_message version.
QString download_failure_text(const QString &message)
{
    if (!message.isEmpty())
        qCInfo(lcUpdatePrompt) << "download failed:" << message;
    QString text = message.isEmpty() ? QStringLiteral("下载失败") : operator_update_message(message);
    // The time-out test runs on the user text: a mention of 10060, of 超时, or of "timed out" in any
    // case appends the retry hint.
    if (text.contains(u"10060") || text.contains(u"超时") || text.contains(u"timed out", Qt::CaseInsensitive))
        text += u"\n\n网络不稳定时可稍后重试，或打开 Release 页手动下载。";
    return text;
}

// As a child of the window it is deleted with it; settings and dialogs start from their defaults
// and the setters replace them.
UpdateController::UpdateController(QWidget *window)
    : QObject(window), m_window(window), m_settings(UpdaterSettings::defaults()),
      m_dialogs(UpdatePromptDialogs::standard())
{
    // find_update_controller looks up this name among the window's direct children, which is how
    // one controller per window is found again.
    setObjectName(OBJECT_NAME);
    // set_installer_launcher replaces this whole lambda, the close check included.
    m_launcher = [this](const QString &path, const QString &sha256) {
        // The installer closes the program: the window (an editor with unsaved work) gets its say
        // first, and a refusal means the installer is not started at all.
        if (m_window && m_window->isVisible() && !m_window->close())
            return;
        // Also reached when the window is hidden or already gone, since only a visible window is
        // asked to close.
        launch_installer_and_exit(path, sha256, m_settings);
    };
    // Only a status bar that is a direct child of the window is used; one nested deeper is not
    // found and the widgets go to the holder.
    if (window)
        m_status_bar = window->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
    QWidget *owner = m_status_bar;
    // Without a status bar the widgets still need an owner so they are deleted; the holder is
    // never shown, so they never appear on screen.
    if (!owner) {
        m_orphan_holder = std::make_unique<QWidget>();
        owner = m_orphan_holder.get();
    }

    m_label = new QLabel(owner);
    m_label->setTextFormat(Qt::PlainText); // versions and paths come from outside
    m_label->setObjectName(QStringLiteral("updateMessageLabel"));
    m_progress = new QProgressBar(owner);
    m_progress->setObjectName(QStringLiteral("updateProgressBar"));
    // A 0 to 100 range lets on_download_progress set plain percentages, which %p% then prints.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setFormat(QStringLiteral("%p%"));
    m_progress->setTextVisible(true);
    m_progress->setAlignment(Qt::AlignCenter);
    m_progress->setFixedHeight(14);
    m_progress->setMinimumWidth(120);
    m_progress->setMaximumWidth(160);
    m_progress->setStyleSheet(PROGRESS_STYLE);
    m_link = new ActionLink(QStringLiteral("取消"), owner);
    // The link's single signal is routed by _on_link_activated to cancel or install, depending on
    // m_action.
    connect(m_link, &ActionLink::activated, this, &UpdateController::_on_link_activated);
    for (QWidget *widget : {static_cast<QWidget *>(m_label), static_cast<QWidget *>(m_progress),
                            static_cast<QWidget *>(m_link)}) {
        // All three start hidden and only start_download or _show_ready shows them; as permanent
        // widgets they sit at the right end, clear of temporary messages.
        widget->hide();
        if (m_status_bar)
            m_status_bar->addPermanentWidget(widget);
    }
}

// shutdown stops the download thread first; after that, each check thread still alive gets its
// cancel flag and a bounded stop.
UpdateController::~UpdateController()
{
    // The threads are children of this object or of the window; none may be destroyed running.
    shutdown();
    // Entries whose thread is already deleted read null through QPointer and are skipped.
    for (const QPointer<UpdateThread> &thread : std::as_const(m_check_threads)) {
        if (thread) {
            thread->cancel_event()->set();
            stop_thread(thread, UPDATE_THREAD_STOP_MS);
        }
    }
}

QWidget *UpdateController::window() const
{
    return m_window;
}

QStatusBar *UpdateController::status_bar() const
{
    return m_status_bar;
}

UpdateThread *UpdateController::download_thread() const
{
    return m_thread;
}

bool UpdateController::has_pending_install() const
{
    // A stored path is not enough: if the installer was deleted from disk, this is false.
    return !m_pending_setup.isEmpty() && QFileInfo(m_pending_setup).isFile();
}

void UpdateController::offer_and_maybe_download(const UpdateInfo &info)
{
    // While a download runs, a new offer only points to the progress and starts nothing.
    if (m_busy) {
        m_dialogs.information(m_window, QStringLiteral("检查更新"), QStringLiteral("正在下载更新，请看窗口底部进度。"));
        return;
    }
    // An installer that is already downloaded is offered for install instead of the release being
    // offered again.
    if (has_pending_install()) {
        prompt_install();
        return;
    }
    // Declining the offer leaves every piece of state unchanged.
    if (m_dialogs.offer(m_window, info))
        start_download(info);
}

void UpdateController::start_download(const UpdateInfo &info)
{
    // A second download request while busy is dropped silently.
    if (m_busy)
        return;
    // The old installer path is forgotten first, so has_pending_install stays false for the whole
    // download.
    m_pending_setup.clear();
    m_info = info;
    // Each download gets a fresh cancel event, so a flag set for an earlier one cannot stop this
    // one.
    m_cancel = std::make_shared<CancelEvent>();
    m_busy = true;
    m_action = ACTION_CANCEL;

    m_label->setText(u"下载更新 " + info.version());
    m_label->show();
    m_progress->setValue(0);
    m_progress->show();
    m_link->setText(QStringLiteral("取消"));
    m_link->set_pending(false);
    m_link->show();
    _show_status(QStringLiteral("正在高速下载更新…"));

    // The thread is a child of the controller; the worker gets no parent because Qt only moves
    // parentless objects to another thread.
    auto *thread = new UpdateThread(m_cancel, this);
    thread->setObjectName(QStringLiteral("updateDownloadThread"));
    auto *worker = new UpdateDownloadWorker(info, m_download_dir, m_settings, m_cancel);
    worker->moveToThread(thread);
    // Every download gets a new generation, and shutdown bumps it; e.g. a download started as 3
    // whose finished signal arrives after a shutdown that raised the count to 4 is dropped by the
    // check below.
    const quint64 generation = ++m_generation;
    connect(thread, &QThread::started, worker, &UpdateDownloadWorker::run);
    connect(
        worker, &UpdateDownloadWorker::progress, this,
        [this, generation](qint64 done, qint64 total) {
            if (generation == m_generation)
                on_download_progress(done, total);
        },
        Qt::QueuedConnection);
    connect(
        worker, &UpdateDownloadWorker::finished, this,
        [this, generation](const QString &path, const QString &error, bool cancelled) {
            if (generation == m_generation)
                _on_download_finished(path, error, cancelled);
        },
        Qt::QueuedConnection);
    // A direct connection makes quit run on the worker's thread as soon as finished is emitted,
    // without waiting on the GUI event loop; the queued copy to the controller is still delivered.
    connect(worker, &UpdateDownloadWorker::finished, thread, &QThread::quit, Qt::DirectConnection);
    // Worker and thread are deleted only after the thread stops; m_thread is a QPointer, so it
    // reads null once the thread is gone.
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_thread = thread;
    thread->start();
}

void UpdateController::cancel_download()
{
    if (!m_busy)
        return;
    // Only the flag is set here; the widgets go back to idle when the worker's finished signal
    // reaches _on_download_finished.
    if (m_cancel)
        m_cancel->set();
    // Greying and disabling the link blocks a second click while the cancel is under way.
    m_link->set_pending(true);
    m_label->setText(QStringLiteral("正在取消…"));
}

void UpdateController::on_download_progress(qint64 done, qint64 total)
{
    // Progress that arrives after the download ended or after shutdown is ignored.
    if (!m_busy)
        return;
    QString text;
    if (total > 0) {
        // E.g. 3 MiB of 12 MiB gives 25; the clamp keeps a done value above total at 100.
        m_progress->setValue(int(std::clamp<qint64>(done * 100 / total, 0, 100)));
        text = u"下载更新 " + mebibytes(done) + u'/' + mebibytes(total) + u" MB";
    } else {
        // Without a total the bar creeps, stopping short of done until the file is complete.
        m_progress->setValue(std::min(95, m_progress->value() + 1));
        text = u"下载更新 " + mebibytes(done) + u" MB";
    }
    // "正在取消…" stays until the download has actually stopped.
    if (!m_link->is_pending())
        m_label->setText(text);
}

void UpdateController::_on_download_finished(const QString &path, const QString &error, bool cancelled)
{
    // The busy flag and thread pointer are reset before any branch, so none of the outcomes leaves
    // them set.
    m_busy = false;
    m_thread = nullptr;
    m_progress->hide();
    m_progress->setValue(0);
    _clear_status();
    // A cancel wins over any path or error; its message clears itself after 4 seconds.
    if (cancelled) {
        _clear_ready();
        _show_status(QStringLiteral("已取消更新下载"), 4000);
        return;
    }
    // No path and no cancel means failure, and the error is turned into the warning text.
    if (path.isEmpty()) {
        _clear_ready();
        m_dialogs.warning(m_window, QStringLiteral("更新失败"), download_failure_text(error));
        return;
    }
    // On success the installer is remembered, the link turns into 安装, and the user is asked at
    // once; declining leaves the link in place.
    _show_ready(path, m_info ? m_info->version() : QString());
    prompt_install();
}

// m_action is ACTION_INSTALL only while a downloaded installer is shown as ready; otherwise the
// link cancels.
void UpdateController::_on_link_activated()
{
    if (m_action == ACTION_INSTALL)
        prompt_install();
    else
        cancel_download();
}

void UpdateController::prompt_install()
{
    const QString version = m_info ? m_info->version() : QString();
    // The installer file may have been removed since the download; then the ready state is dropped
    // and the user is asked to download again.
    if (!has_pending_install()) {
        _clear_ready();
        m_dialogs.information(m_window, QStringLiteral("安装更新"),
                              QStringLiteral("本地安装包已不存在，请重新检查更新并下载。"));
        return;
    }
    const QString question = u"新版本 " + version + u" 已下载完成。\n是否现在安装？\n（安装时程序会退出；装完会自动删临时安装包）";
    // Declining shows the ready state again, so the 安装 link stays available for later.
    if (!m_dialogs.ask_yes_no(m_window, QStringLiteral("安装更新"), question)) {
        _show_ready(m_pending_setup, version);
        return;
    }
    // The launcher may throw Error; without stored info the digest passed is empty.
    try {
        m_launcher(m_pending_setup, m_info ? m_info->sha256() : QString());
    } catch (const Error &error) {
        // A file that failed its digest check is gone; only a real file is offered again.
        if (has_pending_install())
            _show_ready(m_pending_setup, version);
        else
            _clear_ready();
        m_dialogs.warning(m_window, QStringLiteral("更新失败"), u"无法启动安装程序：" + error.message());
    }
}

// Also usable with no download running: then it only sets an old cancel flag, if any, and bumps
// the generation.
void UpdateController::shutdown()
{
    if (m_cancel)
        m_cancel->set();
    if (m_thread)
        stop_thread(m_thread, UPDATE_THREAD_STOP_MS);
    m_thread = nullptr;
    m_busy = false;
    // With the generation bumped, progress or finished signals from the stopped download that are
    // still queued touch none of the widgets.
    ++m_generation;
}

void UpdateController::adopt_check_thread(UpdateThread *thread)
{
    // Entries whose threads were already deleted are pruned, so the list does not grow with every
    // check.
    m_check_threads.removeAll(nullptr);
    m_check_threads.append(thread);
}

// Enters the ready state: the path is remembered, download mode ends, and the link switches to
// install.
void UpdateController::_show_ready(const QString &path, const QString &version)
{
    m_pending_setup = path;
    m_busy = false;
    m_action = ACTION_INSTALL;
    m_progress->hide();
    m_progress->setValue(0);
    m_label->setText(version.isEmpty() ? QStringLiteral("更新已就绪") : u"新版本 " + version + u" 已就绪");
    m_label->show();
    m_link->setText(QStringLiteral("安装"));
    m_link->set_pending(false);
    m_link->show();
    _show_status(u"更新已下载，可点底栏「安装」。包：" + QDir::toNativeSeparators(path));
}

// Back to idle: the path is forgotten, all three widgets are hidden, and the link returns to
// cancel.
void UpdateController::_clear_ready()
{
    m_pending_setup.clear();
    m_action = ACTION_CANCEL;
    m_label->hide();
    m_progress->hide();
    m_link->hide();
    m_progress->setValue(0);
    _clear_status();
}

// Without a status bar the text is dropped; a timeout of 0 keeps it until it is cleared.
void UpdateController::_show_status(const QString &text, int timeout_ms)
{
    if (m_status_bar)
        m_status_bar->showMessage(text, timeout_ms);
}

void UpdateController::_clear_status()
{
    if (m_status_bar)
        m_status_bar->clearMessage();
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The update prompt end to end: checks, the offer, the background download with its status-bar
// widgets, cancel, install and shutdown, against an HTTPS server on 127.0.0.1. Dialogs are
// replaced by recorders so that nothing blocks.
#include "app/version.h"
#include "core/updater/installer_digest.h"
#include "core/updater/installer_launch.h"
#include "support/test_https_server.h"
#include "ui/update_prompt/action_link.h"
#include "ui/update_prompt/update_controller.h"
#include "ui/update_prompt/update_prompt.h"
#include "ui/update_prompt/update_thread.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <mutex>

using namespace veridane;
using namespace Qt::StringLiterals;
using veridane::test::RecordedRequest;
using veridane::test::ServerReply;
using veridane::test::TestHttpsServer;

namespace {

const QByteArray API_PATH = "/repos/owner/veridane/releases/latest";
const QByteArray FILE_PATH = "/owner/veridane/releases/download/";

struct Shown
{
    QString kind;  // information, warning, question, offer
    QString title;
    QString text;
    friend bool operator==(const Shown &, const Shown &) = default;
};

// What the server does; read on the server's thread under the lock.
struct ServerScript
{
    std::mutex mutex;
    QString tag = u"v2.3.0"_s;
    int api_status = 200;
    bool api_stall = false;
    bool file_stall = false;
};

char *toString(const Shown &shown)
{
    return QTest::toString(QString(shown.kind + u" | " + shown.title + u" | " + shown.text));
}

} // namespace

class TestUpdatePromptFlow : public QObject
{
    Q_OBJECT

    TestHttpsServer m_server;
    std::shared_ptr<ServerScript> m_script = std::make_shared<ServerScript>();
    QByteArray m_installer;
    std::unique_ptr<QTemporaryDir> m_temp;
    std::unique_ptr<QMainWindow> m_window;
    UpdateController *m_controller = nullptr;
    QList<Shown> m_shown;
    bool m_accept_offer = true;
    bool m_answer_yes = false;
    QList<std::pair<QString, QString>> m_launched;

    QString update_dir() const { return m_temp->filePath(u"update"_s); }
    QStringList files_in_update_dir() const
    {
        return QDir(update_dir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QStatusBar *bar() const { return m_window->statusBar(); }
    bool check_running() const
    {
        for (UpdateThread *thread : m_window->findChildren<UpdateThread *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (thread->isRunning())
                return true;
        }
        return false;
    }
    int api_requests() const { return int(m_server.requests_for(API_PATH).size()); }
    bool shown(QWidget *widget) const { return !widget->isHidden(); }

    // A finished download whose install question was answered No: the "ready" state.
    bool reach_ready_state()
    {
        m_accept_offer = true;
        m_answer_yes = false;
        run_update_check(m_window.get(), false);
        return QTest::qWaitFor([&] { return !m_shown.isEmpty() && m_shown.last().kind == u"question"; }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_server.start(), qPrintable(m_server.error_string()));
        m_installer = QByteArray("MZ installer ").repeated(4000);
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(m_installer, QCryptographicHash::Sha256).toHex());
        m_server.set_handler([script = m_script, base = m_server.base_url(), data = m_installer, digest](const RecordedRequest &request) {
            std::lock_guard lock(script->mutex);
            if (request.path == API_PATH) {
                if (script->api_status != 200)
                    return ServerReply::status_only(script->api_status);
                const QString url = base + QString::fromLatin1(FILE_PATH) + script->tag + u"/Veridane_Setup.exe";
                const QJsonObject asset{{u"name"_s, SETUP_FIXED}, {u"browser_download_url"_s, url},
                                        {u"size"_s, qint64(data.size())}, {u"digest"_s, QString(u"sha256:"_s + digest)}};
                ServerReply reply = ServerReply::json(
                    QJsonDocument(QJsonObject{{u"tag_name"_s, script->tag}, {u"assets"_s, QJsonArray{asset}}}).toJson());
                reply.stall = script->api_stall;
                reply.send_limit = script->api_stall ? 0 : -1;
                return reply;
            }
            if (request.path.startsWith(FILE_PATH)) {
                ServerReply reply = test::ranged_file_reply(request, data);
                reply.stall = script->file_stall;
                reply.send_limit = script->file_stall ? 0 : -1;
                return reply;
            }
            return ServerReply::status_only(404);
        });
    }

    void init()
    {
        {
            std::lock_guard lock(m_script->mutex);
            m_script->tag = u"v2.3.0"_s;
            m_script->api_status = 200;
            m_script->api_stall = false;
            m_script->file_stall = false;
        }
        m_server.clear_requests();
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temp->isValid());
        m_window = std::make_unique<QMainWindow>();
        m_window->statusBar();
        m_window->resize(900, 500);
        m_controller = ensure_update_controller(m_window.get());
        QVERIFY(m_controller);

        UpdaterSettings settings = UpdaterSettings::defaults();
        settings.api_url = m_server.base_url() + QString::fromLatin1(API_PATH);
        settings.api_proxy_prefix.clear();
        settings.download_mirror_prefix.clear();
        settings.web_base = m_server.base_url();
        settings.owner = u"owner"_s;
        settings.test_ca_file = m_server.ca_file();
        // Long enough that only a cancel or a shutdown ends a stalled transfer in these tests.
        settings.api_timeout_ms = 60000;
        settings.single_timeout_ms = 60000;
        m_controller->set_settings(settings);
        m_controller->set_download_dir(update_dir());

        m_shown.clear();
        m_launched.clear();
        m_accept_offer = true;
        m_answer_yes = false;
        UpdatePromptDialogs dialogs;
        dialogs.information = [this](QWidget *, const QString &title, const QString &text) {
            m_shown.append({u"information"_s, title, text});
        };
        dialogs.warning = [this](QWidget *, const QString &title, const QString &text) {
            m_shown.append({u"warning"_s, title, text});
        };
        dialogs.ask_yes_no = [this](QWidget *, const QString &title, const QString &text) {
            m_shown.append({u"question"_s, title, text});
            return m_answer_yes;
        };
        dialogs.offer = [this](QWidget *, const UpdateInfo &info) {
            m_shown.append({u"offer"_s, QString(), info.version()});
            return m_accept_offer;
        };
        m_controller->set_dialogs(dialogs);
        m_controller->set_installer_launcher([this](const QString &path, const QString &sha256) {
            m_launched.append({path, sha256});
        });
    }

    void cleanup()
    {
        shutdown_update_threads(m_window.get());
        m_window.reset();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.open_connections(), 0, 5000);
        m_temp.reset();
    }

    // The result of a check: quiet checks speak only about a newer release, and every check
    // leaves the status bar empty when it is done.
    void check_result_is_reported_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("api_status");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QList<Shown>>("expected");  // "{api}" and "{releases}" filled in
        const QList<Shown> up_to_date{{u"information"_s, u"检查更新"_s, u"当前已是最新版本（2.2.0）。"_s}};
        const QList<Shown> failed{{u"information"_s, u"检查更新"_s, u"更新服务器暂时无法提供更新（HTTP 500）\n\n也可打开：\n{releases}"_s}};
        const QList<Shown> offered{{u"offer"_s, QString(), u"2.3.0"_s}};
        QTest::newRow("up to date") << u"v2.2.0"_s << 200 << false << up_to_date;
        QTest::newRow("up to date, quiet") << u"v2.2.0"_s << 200 << true << QList<Shown>();
        QTest::newRow("failed") << u"v2.3.0"_s << 500 << false << failed;
        QTest::newRow("failed, quiet") << u"v2.3.0"_s << 500 << true << QList<Shown>();
        QTest::newRow("newer") << u"v2.3.0"_s << 200 << false << offered;
        QTest::newRow("newer, quiet") << u"v2.3.0"_s << 200 << true << offered;
    }
    void check_result_is_reported()
    {
        QFETCH(QString, tag);
        QFETCH(int, api_status);
        QFETCH(bool, quiet);
        QFETCH(QList<Shown>, expected);
        {
            std::lock_guard lock(m_script->mutex);
            m_script->tag = tag;
            m_script->api_status = api_status;
        }
        for (Shown &item : expected)
            item.text.replace(u"{api}"_s, m_controller->settings().api_url)
                .replace(u"{releases}"_s, m_controller->settings().releases_page());
        m_accept_offer = false;

        run_update_check(m_window.get(), quiet);
        QCOMPARE(bar()->currentMessage(), u"正在检查更新…"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!check_running() && bar()->currentMessage().isEmpty(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_shown.size(), expected.size(), 5000);
        QCOMPARE(m_shown, expected);
        QCOMPARE(api_requests(), 1);
        // A declined offer downloads nothing.
        QVERIFY(!m_controller->is_downloading());
        QVERIFY(m_server.requests_for(FILE_PATH).isEmpty());
        QVERIFY(!shown(m_controller->message_label()));
    }

    // An accepted offer downloads in the background and asks at once; "No" leaves the ready
    // state with the link "安装", whose press asks again; "Yes" starts the installer.
    void accepted_offer_downloads_and_asks_to_install()
    {
        QVERIFY(reach_ready_state());
        const QString path = QDir(update_dir()).filePath(SETUP_FIXED);
        const QString question = u"新版本 2.3.0 已下载完成。\n是否现在安装？\n（安装时程序会退出；装完会自动删临时安装包）"_s;
        QCOMPARE(m_shown, (QList<Shown>{{u"offer"_s, QString(), u"2.3.0"_s}, {u"question"_s, u"安装更新"_s, question}}));
        QCOMPARE(files_in_update_dir(), QStringList{SETUP_FIXED});
        QVERIFY(!m_controller->is_downloading());
        QVERIFY(m_controller->has_pending_install());
        QCOMPARE(m_controller->message_label()->text(), u"新版本 2.3.0 已就绪"_s);
        QVERIFY(shown(m_controller->message_label()));
        QCOMPARE(m_controller->action_link()->text(), u"安装"_s);
        QVERIFY(shown(m_controller->action_link()) && m_controller->action_link()->isEnabled());
        QVERIFY(!shown(m_controller->progress_bar()));
        QCOMPARE(bar()->currentMessage(), u"更新已下载，可点底栏「安装」。包："_s + QDir::toNativeSeparators(path));
        QVERIFY(m_launched.isEmpty());

        m_answer_yes = true;
        QTest::mouseClick(m_controller->action_link(), Qt::LeftButton);
        QCOMPARE(m_shown.size(), 3);
        QCOMPARE(m_shown.last().kind, u"question"_s);
        const QString digest = QString::fromLatin1(QCryptographicHash::hash(m_installer, QCryptographicHash::Sha256).toHex());
        QCOMPARE(m_launched, (QList<std::pair<QString, QString>>{{path, digest}}));
    }

    // With an installer already downloaded a check asks nothing of the server: not quiet it
    // goes straight to the install question, quiet it stays silent.
    void check_with_pending_installer_asks_to_install()
    {
        QVERIFY(reach_ready_state());
        const int requests = api_requests();
        m_shown.clear();
        run_update_check(m_window.get(), true);
        QVERIFY(m_shown.isEmpty());
        run_update_check(m_window.get(), false);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].kind, u"question"_s);
        QCOMPARE(api_requests(), requests);
        QVERIFY(!check_running());
    }

    // While a download runs a check only points at the status bar (quiet: nothing). The link
    // "取消" turns grey at once, and the cancelled download leaves nothing behind.
    void check_while_downloading_then_cancel()
    {
        {
            std::lock_guard lock(m_script->mutex);
            m_script->file_stall = true;
        }
        run_update_check(m_window.get(), false);
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->is_downloading() && !m_server.requests_for(FILE_PATH).isEmpty(), 10000);
        QCOMPARE(m_controller->message_label()->text(), u"下载更新 2.3.0"_s);
        QCOMPARE(m_controller->action_link()->text(), u"取消"_s);
        QVERIFY(shown(m_controller->progress_bar()) && shown(m_controller->action_link()));
        QCOMPARE(bar()->currentMessage(), u"正在高速下载更新…"_s);

        m_shown.clear();
        run_update_check(m_window.get(), true);
        QVERIFY(m_shown.isEmpty());
        run_update_check(m_window.get(), false);
        QCOMPARE(m_shown, (QList<Shown>{{u"information"_s, u"检查更新"_s, u"正在后台下载更新，请看窗口底部进度。"_s}}));
        QCOMPARE(api_requests(), 1);

        QTest::mouseClick(m_controller->action_link(), Qt::LeftButton);
        QCOMPARE(m_controller->message_label()->text(), u"正在取消…"_s);
        QVERIFY(!m_controller->action_link()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!m_controller->is_downloading(), 10000);
        QCOMPARE(bar()->currentMessage(), u"已取消更新下载"_s);
        QVERIFY(!shown(m_controller->message_label()) && !shown(m_controller->progress_bar())
                && !shown(m_controller->action_link()));
        QCOMPARE(files_in_update_dir(), QStringList());
        QCOMPARE(m_shown.size(), 1);
    }

    // Progress on the GUI thread: with a total a percentage and MiB figures, without one a bar
    // that creeps up to 95 and stops there.
    void progress_is_shown_data()
    {
        QTest::addColumn<QList<qint64>>("calls");  // done, total, done, total, …
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("label");
        const qint64 MiB = 1048576;
        QTest::newRow("known total") << QList<qint64>{MiB * 37 / 2, MiB * 82} << 22 << u"下载更新 18.5/82.0 MB"_s;
        QTest::newRow("done beyond total") << QList<qint64>{MiB * 3, MiB * 2} << 100 << u"下载更新 3.0/2.0 MB"_s;
        QList<qint64> creeping;
        for (int i = 1; i <= 120; ++i)
            creeping << MiB * i / 4 << 0;
        QTest::newRow("unknown total creeps to 95") << creeping << 95 << u"下载更新 30.0 MB"_s;
    }
    void progress_is_shown()
    {
        QFETCH(QList<qint64>, calls);
        QFETCH(int, value);
        QFETCH(QString, label);
        {
            std::lock_guard lock(m_script->mutex);
            m_script->file_stall = true;
        }
        run_update_check(m_window.get(), true);
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->is_downloading(), 10000);
        for (qsizetype i = 0; i + 1 < calls.size(); i += 2)
            m_controller->on_download_progress(calls[i], calls[i + 1]);
        QCOMPARE(m_controller->progress_bar()->value(), value);
        QCOMPARE(m_controller->message_label()->text(), label);

        if (!qEnvironmentVariableIsEmpty("VERIDANE_SNAPSHOT_DIR") && QTest::currentDataTag() == u"known total"_s) {
            // The dark application stylesheet's rules for the window and its status bar.
            m_window->setStyleSheet(u"QWidget { font-family: \"Noto Sans CJK SC\"; } QMainWindow { background: #0B0E14; } QLabel { background: transparent; }"
                                    u"QStatusBar { background: #12161E; color: #93A0B4; border-top: 1px solid #2A3344;"
                                    u" min-height: 28px; }"
                                    u"QStatusBar QLabel { color: #93A0B4; padding-left: 10px; }"_s);
            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
            bar()->grab().save(QDir(qEnvironmentVariable("VERIDANE_SNAPSHOT_DIR")).filePath(u"update_status_bar.png"_s));
        }
    }

    // A failed download warns with the hint about retrying when the failure is a time-out.
    void timed_out_download_warns_with_hint()
    {
        {
            std::lock_guard lock(m_script->mutex);
            m_script->file_stall = true;
        }
        UpdaterSettings settings = m_controller->settings();
        settings.single_timeout_ms = 300;
        m_controller->set_settings(settings);
        run_update_check(m_window.get(), false);
        QTRY_VERIFY_WITH_TIMEOUT(!m_shown.isEmpty() && m_shown.last().kind == u"warning", 10000);
        QCOMPARE(m_shown.last().title, u"更新失败"_s);
        QVERIFY2(m_shown.last().text.startsWith(u"连接更新服务器超时"_s), qPrintable(m_shown.last().text));
        QVERIFY(m_shown.last().text.endsWith(u"\n\n网络不稳定时可稍后重试，或打开 Release 页手动下载。"_s));
        QVERIFY(!m_controller->is_downloading());
        QVERIFY(!shown(m_controller->message_label()) && !shown(m_controller->action_link()));
        QCOMPARE(files_in_update_dir(), QStringList());
    }

    // An installer deleted from the update folder is not offered: the press on "安装" clears the
    // status bar and says so.
    void deleted_installer_clears_ready_state()
    {
        QVERIFY(reach_ready_state());
        QVERIFY(QFile::remove(m_controller->pending_setup()));
        m_shown.clear();
        QTest::mouseClick(m_controller->action_link(), Qt::LeftButton);
        QCOMPARE(m_shown, (QList<Shown>{{u"information"_s, u"安装更新"_s, u"本地安装包已不存在，请重新检查更新并下载。"_s}}));
        QVERIFY(!shown(m_controller->message_label()) && !shown(m_controller->action_link()));
        QVERIFY(bar()->currentMessage().isEmpty());
        QVERIFY(!m_controller->has_pending_install());
    }

    // The real launcher checks the file once more: one changed after the download is deleted,
    // never started, and the operator is pointed to the releases page.
    void changed_installer_is_deleted_not_started()
    {
        QVERIFY(reach_ready_state());
        m_controller->set_installer_launcher([settings = m_controller->settings()](const QString &path, const QString &sha256) {
            launch_installer_and_exit(path, sha256, settings);
        });
        const QString path = m_controller->pending_setup();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.write("XX");
        }
        m_answer_yes = true;
        QTest::mouseClick(m_controller->action_link(), Qt::LeftButton);
        QCOMPARE(m_shown.last(), (Shown{u"warning"_s, u"更新失败"_s, u"无法启动安装程序："_s + digest_mismatch_message(m_controller->settings())}));
        QVERIFY(m_shown.last().text.endsWith(m_controller->settings().releases_page()));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!shown(m_controller->action_link()));
        QVERIFY(!m_controller->has_pending_install());
    }

    // Two checks never run at once for one window; a shutdown stops the running one at once and
    // its result is never shown.
    void second_check_is_ignored_and_shutdown_drops_the_first()
    {
        {
            std::lock_guard lock(m_script->mutex);
            m_script->api_stall = true;
        }
        run_update_check(m_window.get(), false);
        QTRY_COMPARE_WITH_TIMEOUT(api_requests(), 1, 10000);
        run_update_check(m_window.get(), false);
        QCOMPARE(m_window->findChildren<UpdateThread *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        QCOMPARE(api_requests(), 1);
        QVERIFY(check_running());

        QElapsedTimer elapsed;
        elapsed.start();
        shutdown_update_threads(m_window.get());
        QVERIFY(!check_running());
        // Stopped by its cancel flag, not by the forced termination after 3000 ms.
        QVERIFY(elapsed.elapsed() < UPDATE_THREAD_STOP_MS);
        // The worker's result was posted before its thread ended; delivering it shows nothing.
        QCoreApplication::sendPostedEvents();
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(bar()->currentMessage(), u"正在检查更新…"_s);
    }

    // Closing the main window during a download stops it within the 3000 ms limit, without
    // forcing the thread, and leaves no partial file.
    void shutdown_stops_a_running_download()
    {
        {
            std::lock_guard lock(m_script->mutex);
            m_script->file_stall = true;
        }
        run_update_check(m_window.get(), true);
        QTRY_VERIFY_WITH_TIMEOUT(m_controller->is_downloading() && !m_server.requests_for(FILE_PATH).isEmpty(), 10000);
        QPointer<UpdateThread> thread = m_controller->download_thread();
        QVERIFY(thread);

        QElapsedTimer elapsed;
        elapsed.start();
        shutdown_update_threads(m_window.get());
        QVERIFY(elapsed.elapsed() < UPDATE_THREAD_STOP_MS);
        QVERIFY(!thread || thread->isFinished());
        QVERIFY(!m_controller->is_downloading());
        QCOMPARE(files_in_update_dir(), QStringList());
        // The abandoned download's result is dropped: no "已取消更新下载", no dialog.
        QCoreApplication::sendPostedEvents();
        QVERIFY(bar()->currentMessage() != u"已取消更新下载"_s);
        QCOMPARE(m_shown.size(), 1);  // the offer only
    }

    // The quiet check after start-up runs by itself once its delay has passed.
    void scheduled_quiet_check_runs()
    {
        {
            std::lock_guard lock(m_script->mutex);
            m_script->tag = u"v2.2.0"_s;
        }
        QCOMPARE(QUIET_CHECK_DELAY_MS, 4000);
        schedule_quiet_update_check(m_window.get(), 10);
        QTRY_COMPARE_WITH_TIMEOUT(api_requests(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!check_running(), 10000);
        QVERIFY(m_shown.isEmpty());
    }
};

QTEST_MAIN(TestUpdatePromptFlow)
#include "tst_update_prompt_flow.moc"

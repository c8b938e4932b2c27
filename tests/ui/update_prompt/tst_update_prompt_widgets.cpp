// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The update prompt's widgets without a network: the offer dialog, the status-bar link and
// widgets, the failure text and the thread stop.
#include "app/version.h"
#include "ui/update_prompt/action_link.h"
#include "ui/update_prompt/update_controller.h"
#include "ui/update_prompt/update_offer_dialog.h"
#include "ui/update_prompt/update_prompt.h"
#include "ui/update_prompt/update_thread.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

using namespace veridane;
using namespace Qt::StringLiterals;

class TestUpdatePromptWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offer_dialog_shows_versions_and_buttons()
    {
        UpdateOfferDialog dialog(UpdateInfo(u"2.3.0"_s, u"https://x"_s, u"长长的说明"_s, SETUP_FIXED, 10));
        QCOMPARE(dialog.windowTitle(), u"发现新版本"_s);
        QCOMPARE(dialog.minimumWidth(), 380);
        QCOMPARE(dialog.layout()->contentsMargins(), QMargins(16, 16, 16, 14));
        QCOMPARE(dialog.layout()->spacing(), 10);
        QCOMPARE(dialog.heading()->text(), APP_NAME + u" 有新版本可用"_s);
        QCOMPARE(dialog.text()->text(), u"当前版本 2.2.0  →  最新 2.3.0\n可后台下载，不影响继续使用；下载完成后会询问是否安装。"_s);
        QVERIFY(dialog.text()->wordWrap());
        // The release notes are not part of the offer.
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            QVERIFY(!label->text().contains(u"长长的说明"_s));
        QCOMPARE(dialog.later_button()->text(), u"稍后"_s);
        QCOMPARE(dialog.download_button()->text(), u"后台下载"_s);
        QVERIFY(dialog.download_button()->isDefault());

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Right-aligned, "稍后" before "后台下载".
        QVERIFY(dialog.later_button()->x() < dialog.download_button()->x());
        QVERIFY(dialog.download_button()->geometry().right() > dialog.width() - 40);

        if (!qEnvironmentVariableIsEmpty("VERIDANE_SNAPSHOT_DIR")) {
            // The dark application stylesheet's rules for dialogs and buttons, and the CJK family
            // that the program substitutes for its Windows font.
            dialog.setStyleSheet(
                u"QWidget { font-family: \"Noto Sans CJK SC\"; } QDialog { background: #0B0E14; } QLabel { background: transparent; color: #E8EDF5; }"
                u"QPushButton { background: #1F2633; color: #E8EDF5; border: 1px solid #2A3344; border-radius: 8px;"
                u" padding: 6px 16px; min-height: 20px; }"
                u"QPushButton:default { background: #3B82F6; border-color: #3B82F6; color: #FFFFFF; }"_s);
            dialog.adjustSize();
            dialog.grab().save(QDir(qEnvironmentVariable("VERIDANE_SNAPSHOT_DIR")).filePath(u"update_offer_dialog.png"_s));
        }
    }

    // "后台下载" accepts (also by Enter, being the default); "稍后" and Escape reject.
    void offer_dialog_answers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::newRow("后台下载") << u"download"_s << int(QDialog::Accepted);
        QTest::newRow("Enter") << u"enter"_s << int(QDialog::Accepted);
        QTest::newRow("稍后") << u"later"_s << int(QDialog::Rejected);
        QTest::newRow("Escape") << u"escape"_s << int(QDialog::Rejected);
    }
    void offer_dialog_answers()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        UpdateOfferDialog dialog(UpdateInfo(u"2.3.0"_s, QString(), QString(), SETUP_FIXED, std::nullopt));
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy finished(&dialog, &QDialog::finished);
        if (action == u"download")
            QTest::mouseClick(dialog.download_button(), Qt::LeftButton);
        else if (action == u"later")
            QTest::mouseClick(dialog.later_button(), Qt::LeftButton);
        else
            QTest::keyClick(&dialog, action == u"enter" ? Qt::Key_Return : Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 2000);
        QCOMPARE(finished.at(0).at(0).toInt(), result);
    }

    // The link acts on a left press only while it is enabled; the pending (cancelling) state is
    // grey and does not react.
    void action_link_reacts_only_when_enabled()
    {
        ActionLink link(u"取消"_s);
        link.show();
        QSignalSpy activated(&link, &ActionLink::activated);
        QTest::mouseClick(&link, Qt::RightButton);
        QCOMPARE(activated.size(), 0);
        QTest::mouseClick(&link, Qt::LeftButton);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(link.styleSheet().contains(u"#9EC5FF"_s) && link.styleSheet().contains(u":hover"_s));

        link.set_pending(true);
        QTest::mouseClick(&link, Qt::LeftButton);
        QCOMPARE(activated.size(), 1);
        QVERIFY(link.styleSheet().contains(u"#8899aa"_s) && !link.styleSheet().contains(u":hover"_s));
        link.set_pending(false);
        QTest::mouseClick(&link, Qt::LeftButton);
        QCOMPARE(activated.size(), 2);
    }

    // One controller per window, found from any widget inside it; its three widgets sit at the
    // right end of the status bar in order, hidden until a download starts.
    void controller_is_attached_once_with_hidden_widgets()
    {
        QMainWindow window;
        window.statusBar()->addWidget(new QLabel(u"按回车键打开搜索"_s));
        auto *inner = new QWidget;
        window.setCentralWidget(inner);
        window.resize(900, 300);
        UpdateController *controller = ensure_update_controller(inner);
        QVERIFY(controller);
        QCOMPARE(controller->parent(), &window);
        QCOMPARE(controller->objectName(), u"updateController"_s);
        QCOMPARE(ensure_update_controller(&window), controller);
        QCOMPARE(controller->status_bar(), window.statusBar());
        QVERIFY(controller->message_label()->isHidden());
        QVERIFY(controller->progress_bar()->isHidden());
        QVERIFY(controller->action_link()->isHidden());
        QCOMPARE(controller->action_link()->text(), u"取消"_s);
        QCOMPARE(controller->progress_bar()->format(), u"%p%"_s);
        QCOMPARE(controller->progress_bar()->height(), 14);
        QVERIFY(!controller->is_downloading() && !controller->has_pending_install());

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        controller->message_label()->setText(u"下载更新 2.3.0"_s);
        for (QWidget *widget : {static_cast<QWidget *>(controller->message_label()),
                                static_cast<QWidget *>(controller->progress_bar()),
                                static_cast<QWidget *>(controller->action_link())})
            widget->show();
        QTRY_VERIFY_WITH_TIMEOUT(controller->action_link()->x() > controller->progress_bar()->x(), 2000);
        QVERIFY(controller->progress_bar()->x() > controller->message_label()->x());
        QVERIFY(controller->message_label()->x() > window.width() / 3);
        QVERIFY2(controller->progress_bar()->width() >= 120 && controller->progress_bar()->width() <= 160,
                 qPrintable(QString::number(controller->progress_bar()->width())));
    }

    // Nothing to do without a window, and shutting down a window that never checked is harmless.
    void missing_window_or_idle_updater_is_harmless()
    {
        run_update_check(nullptr, false);
        shutdown_update_threads(nullptr);
        QVERIFY(!ensure_update_controller(nullptr));
        QMainWindow window;
        shutdown_update_threads(&window);
        QVERIFY(!window.findChild<UpdateController *>());
    }

    void failure_text_adds_hint_for_time_outs_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        const QString hint = u"\n\n网络不稳定时可稍后重试，或打开 Release 页手动下载。"_s;
        // The operator reads Chinese; libcurl's and the server's English stays in the log.
        QTest::newRow("plain failure") << u"HTTP 404"_s << u"更新服务器暂时无法提供更新（HTTP 404）"_s;
        QTest::newRow("empty") << QString() << u"下载失败"_s;
        QTest::newRow("timed out, any case") << u"Connection TIMED OUT after 25 s"_s << u"连接更新服务器超时"_s + hint;
        QTest::newRow("Windows 10060") << u"[WinError 10060]"_s << u"连接更新服务器超时"_s + hint;
        QTest::newRow("no host") << u"Could not resolve host: api.github.com"_s << u"无法连接更新服务器，请检查网络"_s;
        QTest::newRow("Chinese time-out") << u"连接超时"_s << u"连接超时"_s + hint;
    }
    void failure_text_adds_hint_for_time_outs()
    {
        QFETCH(QString, message);
        QFETCH(QString, text);
        QCOMPARE(download_failure_text(message), text);
    }

    // A thread whose event loop runs stops within the limit; one that never ran is left alone.
    void stop_thread_ends_the_event_loop()
    {
        QCOMPARE(stop_thread(nullptr), ThreadStop::NotRunning);
        UpdateThread thread(nullptr);
        QVERIFY(thread.cancel_event());
        QCOMPARE(stop_thread(&thread), ThreadStop::NotRunning);
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(thread.isRunning(), 2000);
        QCOMPARE(stop_thread(&thread, UPDATE_THREAD_STOP_MS), ThreadStop::Stopped);
        QVERIFY(thread.isFinished());
    }
};

QTEST_MAIN(TestUpdatePromptWidgets)
#include "tst_update_prompt_widgets.moc"

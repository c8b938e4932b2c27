// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// One running copy per data folder: a later copy hands over to the running one, a copy that
// crashed or whose lock came from another computer never keeps the program out, and two users
// (two data folders) never meet.

#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace veridane;

namespace {

// A lock file as another process would have left it. Its program name is this test's, so that
// the lock reads as held by a live copy when the process id is this test's own.
void write_lock(const QString &data_dir, qint64 pid, const QString &host)
{
    QDir().mkpath(data_dir);
    QFile file(SingleInstance::lock_path(data_dir));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' + host.toUtf8() + '\n');
}

// The id of a process that has ended.
qint64 finished_process_id()
{
    QProcess process;
    process.start(QStringLiteral("true"));
    process.waitForFinished();
    return process.processId() > 0 ? process.processId() : 999999;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString data_dir() const { return m_dir->filePath(QStringLiteral("data")); }

    // activate_running blocks, and the running copy answers from its event loop: the later copy
    // asks from a thread of its own while this one serves.
    bool activate_from_other_thread(const QString &data_dir, int timeout_ms)
    {
        std::atomic<int> result{-1};
        std::unique_ptr<QThread> thread(QThread::create([&] {
            SingleInstance later(data_dir);
            result = !later.is_primary() && later.activate_running(timeout_ms) ? 1 : 0;
        }));
        thread->start();
        if (!QTest::qWaitFor([&] { return thread->isFinished(); }, timeout_ms + 10000))
            return false;
        thread->wait();
        return result == 1;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void later_copy_brings_the_running_one_forward()
    {
        SingleInstance running(data_dir());
        QVERIFY(running.is_primary());
        QVERIFY(QFile::exists(SingleInstance::lock_path(data_dir())));
        QSignalSpy activated(&running, &SingleInstance::activation_requested);

        QVERIFY(activate_from_other_thread(data_dir(), 5000));
        QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 5000);
        QVERIFY(activate_from_other_thread(data_dir(), 5000));
        QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 2, 5000);
    }

    void closing_the_running_copy_lets_the_next_one_run()
    {
        auto running = std::make_unique<SingleInstance>(data_dir());
        QVERIFY(running->is_primary());
        QVERIFY(!SingleInstance(data_dir()).is_primary());
        running.reset();
        SingleInstance next(data_dir());
        QVERIFY(next.is_primary());
        // Its channel works although the previous copy's socket name was used before.
        QSignalSpy activated(&next, &SingleInstance::activation_requested);
        QVERIFY(activate_from_other_thread(data_dir(), 5000));
        QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 5000);
    }

    void other_users_copies_run_side_by_side()
    {
        SingleInstance mine(data_dir());
        SingleInstance theirs(m_dir->filePath(QStringLiteral("other-user/data")));
        QVERIFY(mine.is_primary());
        QVERIFY(theirs.is_primary());
        QVERIFY(SingleInstance::server_name(data_dir())
                != SingleInstance::server_name(m_dir->filePath(QStringLiteral("other-user/data"))));
    }

    // A copy that crashed leaves its lock file; the program must start anyway.
    void lock_of_an_ended_process_is_taken()
    {
        write_lock(data_dir(), finished_process_id(), QSysInfo::machineHostName());
        SingleInstance instance(data_dir());
        QVERIFY(instance.is_primary());
    }

    void lock_without_an_answer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("taken_over");
        // A roaming profile carried the lock of a copy on another computer: it cannot be checked.
        QTest::newRow("another computer") << QStringLiteral("another-computer") << true;
        // A copy of this computer that runs but does not answer: a second one would write over it.
        QTest::newRow("this computer, alive") << QSysInfo::machineHostName() << false;
    }

    void lock_without_an_answer()
    {
        QFETCH(QString, host);
        QFETCH(bool, taken_over);
        // This test process stands in for the other copy: it is alive, and it does not listen.
        write_lock(data_dir(), QCoreApplication::applicationPid(), host);
        SingleInstance instance(data_dir());
        QVERIFY(!instance.is_primary());
        QVERIFY(!instance.activate_running(300));
        QCOMPARE(instance.take_over_foreign_lock(), taken_over);
        QCOMPARE(instance.is_primary(), taken_over);
        if (taken_over) {
            QSignalSpy activated(&instance, &SingleInstance::activation_requested);
            QVERIFY(activate_from_other_thread(data_dir(), 5000));
            QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 5000);
        }
    }

    // Unix socket paths are limited to about 100 bytes; a deep data folder still gets a channel.
    void deep_data_folder_gets_a_short_channel_name()
    {
        const QString deep = m_dir->filePath(QString(60, u'd') + u'/' + QString(60, u'e'));
        const QString name = SingleInstance::server_name(deep);
        QVERIFY(name.startsWith(QStringLiteral("veridane-")));
        QVERIFY(!name.contains(u'/'));
        SingleInstance running(deep);
        QVERIFY(running.is_primary());
        QSignalSpy activated(&running, &SingleInstance::activation_requested);
        QVERIFY(activate_from_other_thread(deep, 5000));
        QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, 5000);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"

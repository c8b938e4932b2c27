// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// cmake --install into a scratch prefix: the Linux layout (program, resources, desktop entry,
// icon, licence), a desktop entry that desktop-file-validate accepts, and the installed program
// started offscreen with the real database: it reads its resources from the prefix, keeps its
// data in the user's data folder, and a second start hands over to the running copy.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QHash>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A running copy of the installed program whose log is collected as it arrives.
class Program
{
public:
    Program(const QString &executable, const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(executable, {});
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // Waits until the log holds `text`; false when the program ended or time ran out first.
    bool wait_for_log(const QString &text, int timeout_ms)
    {
        return QTest::qWaitFor([&] {
            m_log += QString::fromUtf8(m_process.readAll());
            return m_log.contains(text) || m_process.state() == QProcess::NotRunning;
        }, timeout_ms) && m_log.contains(text);
    }
    QString log()
    {
        m_log += QString::fromUtf8(m_process.readAll());
        return m_log;
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QString m_log;
};

} // namespace

class TestInstalledProgram : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_prefix;
    QString m_real_db;

    QString installed(const QString &relative) const { return QDir(m_prefix).filePath(relative); }

    QProcessEnvironment user_environment(const QString &user) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(user + u"/home"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("veridane.app.*.info=true"));
        return environment;
    }
    QString data_folder(const QString &user) const { return m_dir.filePath(user + u"/home/veridane"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString build_dir = qEnvironmentVariable("VERIDANE_BUILD_DIR");
        const QString cmake = qEnvironmentVariable("VERIDANE_CMAKE");
        m_real_db = qEnvironmentVariable("VERIDANE_REAL_DB");
        if (build_dir.isEmpty() || cmake.isEmpty())
            QSKIP("run through CTest, which names the build (VERIDANE_BUILD_DIR, VERIDANE_CMAKE)");
        if (!QFileInfo::exists(m_real_db))
            QSKIP("the database built from the full scripture text is not present (VERIDANE_REAL_DB)");

        m_prefix = m_dir.filePath(QStringLiteral("prefix"));
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(cmake, {QStringLiteral("--install"), build_dir, QStringLiteral("--prefix"), m_prefix});
        QVERIFY(install.waitForFinished(180000));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, install.readAll().constData());
    }

    void layout_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << QStringLiteral("bin/veridane");
        QTest::newRow("database") << QStringLiteral("share/veridane/和合本.db");
        QTest::newRow("window icon") << QStringLiteral("share/veridane/icon.ico");
        for (const char *name : {"arrow-up-dark", "arrow-up-light", "arrow-down-dark", "arrow-down-light",
                                 "arrow-down-spin-dark", "arrow-down-spin-light"})
            QTest::newRow(name) << QStringLiteral("share/veridane/styles/%1.svg").arg(QLatin1String(name));
        QTest::newRow("desktop entry") << QStringLiteral("share/applications/veridane.desktop");
        QTest::newRow("desktop icon") << QStringLiteral("share/icons/hicolor/scalable/apps/veridane.svg");
        QTest::newRow("licence") << QStringLiteral("share/doc/veridane/LICENSE");
    }

    void layout()
    {
        QFETCH(QString, path);
        const QFileInfo info(installed(path));
        QVERIFY2(info.isFile(), qPrintable(info.filePath()));
        // Installed files, not links back into a checkout that may go away.
        QVERIFY(!info.isSymLink());
    }

    void installed_files_are_whole()
    {
        QVERIFY(QFileInfo(installed(QStringLiteral("bin/veridane"))).isExecutable());
        QCOMPARE(QFileInfo(installed(QStringLiteral("share/veridane/和合本.db"))).size(), QFileInfo(m_real_db).size());
        QVERIFY(QSvgRenderer(installed(QStringLiteral("share/icons/hicolor/scalable/apps/veridane.svg"))).isValid());
        QFile licence(installed(QStringLiteral("share/doc/veridane/LICENSE")));
        QVERIFY(licence.open(QIODevice::ReadOnly));
        QVERIFY(licence.readAll().contains("GNU GENERAL PUBLIC LICENSE\n                       Version 3"));
        // The bundle layout of Windows (resources beside the program) is not used here.
        QVERIFY(!QFileInfo::exists(installed(QStringLiteral("bin/resources"))));
    }

    void desktop_entry()
    {
        const QString entry = installed(QStringLiteral("share/applications/veridane.desktop"));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QHash<QString, QString> keys;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals > 0)
                keys.insert(line.left(equals), line.mid(equals + 1));
        }
        QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Veridane"));
        QVERIFY(keys.value(QStringLiteral("Name[zh_CN]")).contains(QStringLiteral("经文")));
        QVERIFY(keys.value(QStringLiteral("Comment[zh_CN]")).contains(QStringLiteral("投影")));
        QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("veridane"));
        QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("veridane"));
        QCOMPARE(keys.value(QStringLiteral("Categories")), QStringLiteral("Office;Presentation;"));

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (Debian desktop-file-utils)");
        QProcess validate;
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {entry});
        QVERIFY(validate.waitForFinished(30000));
        const QByteArray output = validate.readAll();
        QVERIFY2(validate.exitCode() == 0 && output.trimmed().isEmpty(), output.constData());
    }

    void installed_program_runs_once_per_user()
    {
        const QString program = installed(QStringLiteral("bin/veridane"));
        auto first = std::make_unique<Program>(program, user_environment(QStringLiteral("alice")));
        QVERIFY2(first->wait_for_log(QStringLiteral("main window shown"), 120000), qPrintable(first->log()));
        const QString log = first->log();
        QVERIFY2(log.contains(u"resources \"" + installed(QStringLiteral("share/veridane")) + u'"'), qPrintable(log));
        QVERIFY2(log.contains(u"data \"" + data_folder(QStringLiteral("alice")) + u'"'), qPrintable(log));
        QVERIFY(QFileInfo::exists(QDir(data_folder(QStringLiteral("alice"))).filePath(QStringLiteral("config.ini"))));
        // Nothing is written where the program is installed.
        QVERIFY(!QFileInfo::exists(installed(QStringLiteral("share/veridane/config.ini"))));

        // A second start by the same user hands over and ends; the running copy comes forward.
        QProcess second;
        second.setProcessEnvironment(user_environment(QStringLiteral("alice")));
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(program, {});
        QVERIFY(second.waitForFinished(60000));
        QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0, second.readAll().constData());
        QVERIFY2(first->wait_for_log(QStringLiteral("a later copy asked for the window"), 30000), qPrintable(first->log()));
        QCOMPARE(first->process().state(), QProcess::Running);

        // Another user's copy is a program of its own.
        Program other(program, user_environment(QStringLiteral("bob")));
        QVERIFY2(other.wait_for_log(QStringLiteral("main window shown"), 120000), qPrintable(other.log()));
        QVERIFY(QFileInfo::exists(QDir(data_folder(QStringLiteral("bob"))).filePath(QStringLiteral("config.ini"))));
    }

    // The start-up trace (what bench_startup times) ends the program at its first frame; the
    // loader's own log shows which libraries that start loaded. libcurl and the TLS, Kerberos and
    // LDAP libraries behind it belong to the update check seconds later: linked in, they cost
    // every start about 15 ms of CPU.
    void start_to_first_frame_loads_no_updater_libraries()
    {
#if !defined(Q_OS_LINUX) || !defined(__GLIBC__)
        QSKIP("the loader's library log (LD_DEBUG) is glibc's");
#endif
        QProcessEnvironment environment = user_environment(QStringLiteral("carol"));
        environment.insert(QStringLiteral("VERIDANE_TRACE_STARTUP"), QStringLiteral("exit"));
        environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
        QProcess start;
        start.setProcessEnvironment(environment);
        start.setProcessChannelMode(QProcess::MergedChannels);
        start.start(installed(QStringLiteral("bin/veridane")), {});
        QVERIFY(start.waitForFinished(120000));
        const QString log = QString::fromUtf8(start.readAll());
        QVERIFY2(start.exitStatus() == QProcess::NormalExit && start.exitCode() == 0, qPrintable(log.right(4000)));
        QVERIFY2(log.contains(u"find library=libQt6Widgets"), "the loader logged no libraries");
        const qsizetype built = log.indexOf(u"main window built");
        const qsizetype painted = log.indexOf(u"first paint of the main window");
        QVERIFY2(built >= 0 && painted > built, qPrintable(log.right(4000)));
        QVERIFY2(!log.contains(u"libcurl"), "libcurl was loaded on the way to the first frame");
    }
};

QTEST_MAIN(TestInstalledProgram)
#include "tst_installed_program.moc"

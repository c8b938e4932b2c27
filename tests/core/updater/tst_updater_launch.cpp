// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the downloaded installer: the Windows update script, the digest check just before the
// start, and the start itself.
#include "app/version.h"
#include "core/errors.h"
#include "core/updater/installer_digest.h"
#include "core/updater/installer_launch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace veridane;
using namespace Qt::StringLiterals;

class TestInstallerLaunch : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString write_file(const QString &name, const QByteArray &content, bool executable = false)
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    static QString sha256(const QByteArray &data)
    {
        return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    }
    // A stand-in installer that leaves a marker file beside itself when it runs.
    QByteArray marker_installer() const
    {
        return "#!/bin/sh\necho started > \"$(dirname \"$0\")/marker\"\n";
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    // cmd reads the script literally: CRLF line ends, the path quoted, "%" doubled so that a
    // folder name cannot expand a variable.
    void update_script_is_exact_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("quoted");
        QTest::newRow("plain") << u"C:\\Users\\op\\AppData\\Local\\Temp\\veridane_update\\Veridane_Setup.exe"_s
                               << QByteArray("C:\\Users\\op\\AppData\\Local\\Temp\\veridane_update\\Veridane_Setup.exe");
        QTest::newRow("percent and spaces") << u"C:\\Temp %x%\\Veridane_Setup.exe"_s
                                            << QByteArray("C:\\Temp %%x%%\\Veridane_Setup.exe");
        QTest::newRow("Chinese folder") << u"C:\\Users\\张三\\Veridane_Setup.exe"_s
                                        << QString(u"C:\\Users\\张三\\Veridane_Setup.exe"_s).toUtf8();
    }
    void update_script_is_exact()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, quoted);
        QCOMPARE(update_script_text(path),
                 "@echo off\r\n"
                 "chcp 65001 >nul\r\n"
                 "start /wait \"\" \"" + quoted + "\" /SILENT /NORESTART /CLOSEAPPLICATIONS\r\n"
                 "del /f /q \"" + quoted + "\" >nul 2>&1\r\n"
                 "del /f /q \"%~f0\" >nul 2>&1\r\n");
    }

    void update_script_is_written_next_to_the_installer()
    {
        const QString setup = write_file(u"Veridane_Setup.exe"_s, "MZ");
        const QString script = write_update_script(setup);
        QCOMPARE(script, m_dir->filePath(UPDATE_SCRIPT_NAME));
        QFile file(script);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), update_script_text(QDir::toNativeSeparators(setup)));
    }

    // Nothing is started unless the file exists and matches the release's digest; a file that
    // does not match, or comes without a digest, is deleted and the text names the releases page.
    void unverified_installer_is_never_started_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("digest");  // "right" for the file's own
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << false << u"right"_s << u"安装包不存在："_s;
        QTest::newRow("wrong digest") << true << u"00"_s.repeated(32) << digest_mismatch_message();
        QTest::newRow("no digest") << true << QString() << digest_missing_message();
        QTest::newRow("malformed digest") << true << u"xyz"_s << digest_missing_message();
    }
    void unverified_installer_is_never_started()
    {
        QFETCH(bool, exists);
        QFETCH(QString, digest);
        QFETCH(QString, message);
        const QString setup = exists ? write_file(u"setup.sh"_s, marker_installer(), true) : m_dir->filePath(u"setup.sh"_s);
        if (digest == u"right")
            digest = sha256(marker_installer());
        try {
            launch_installer(setup, digest);
            QFAIL("the installer must not start");
        } catch (const FileNotFoundError &error) {
            QVERIFY(!exists);
            QCOMPARE(error.message(), message + QFileInfo(setup).absoluteFilePath());
        } catch (const RuntimeError &error) {
            QVERIFY(exists);
            QCOMPARE(error.message(), message);
            QVERIFY(message.endsWith(RELEASES_PAGE));
        }
        QVERIFY(!QFileInfo::exists(setup));
        QVERIFY(!QFileInfo::exists(m_dir->filePath(u"marker"_s)));
        QVERIFY(!QFileInfo::exists(m_dir->filePath(UPDATE_SCRIPT_NAME)));
    }

    // A verified installer is started, and the application's event loop ends normally.
    void verified_installer_starts_and_the_program_quits()
    {
#ifdef Q_OS_WIN
        QSKIP("On Windows the installer runs through cmd; the stand-in is a shell script");
#endif
        const QString setup = write_file(u"setup.sh"_s, marker_installer(), true);
        QTimer::singleShot(0, this, [&] { launch_installer_and_exit(setup, sha256(marker_installer())); });
        // Bounded: a quit that never comes ends the loop with 1 instead of hanging.
        QTimer::singleShot(10000, this, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_dir->filePath(u"marker"_s)), 10000);
        QVERIFY(QFileInfo::exists(setup));
    }
};

QTEST_GUILESS_MAIN(TestInstallerLaunch)
#include "tst_updater_launch.moc"

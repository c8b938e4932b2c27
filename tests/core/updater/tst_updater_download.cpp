// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The installer download against a real HTTPS server on 127.0.0.1: single and ranged methods,
// resume, time-outs, cancel, digests and the files left in the update folder.
#include "core/errors.h"
#include "core/updater/installer_digest.h"
#include "core/updater/installer_download.h"
#include "core/updater/ranged_download.h"
#include "support/test_https_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <mutex>

using namespace veridane;
using namespace Qt::StringLiterals;
using veridane::test::RecordedRequest;
using veridane::test::ServerReply;
using veridane::test::TestHttpsServer;

namespace {

const QByteArray INSTALLER_PATH = "/owner/veridane/releases/download/v2.3.0/";

// Bytes that differ from position to position, so that ranges joined out of order show.
QByteArray payload(qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (qint64 i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        data[i] = char(state & 0xff);
    }
    return data;
}

QString sha256(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// The first byte asked for by a "Range: bytes=a-b" header, -1 without one.
qint64 range_start(const RecordedRequest &request)
{
    const QByteArray range = request.header("Range");
    if (range.isNull())
        return -1;
    return range.mid(6, range.indexOf('-') - 6).toLongLong();
}

struct ProgressLog
{
    std::mutex mutex;
    QList<std::pair<qint64, qint64>> calls;
    ProgressFunction function()
    {
        return [this](qint64 done, qint64 total) {
            std::lock_guard lock(mutex);
            calls.append({done, total});
        };
    }
};

} // namespace

class TestInstallerDownload : public QObject
{
    Q_OBJECT

    TestHttpsServer m_server;
    UpdaterSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_dir;  // the update folder, inside the temporary one

    QString installer_url(const QString &name = SETUP_FIXED) const
    {
        return m_server.base_url() + QString::fromLatin1(INSTALLER_PATH) + name;
    }
    UpdateInfo info_for(const QByteArray &data, std::optional<qint64> size, const QString &name = SETUP_FIXED) const
    {
        return UpdateInfo(u"2.3.0"_s, installer_url(name), QString(), name, size, sha256(data));
    }
    // Serves data at every installer path, honouring ranges.
    void serve(const QByteArray &data)
    {
        m_server.set_handler([data](const RecordedRequest &request) {
            return request.path.startsWith(INSTALLER_PATH) ? test::ranged_file_reply(request, data)
                                                           : ServerReply::status_only(404);
        });
    }
    QStringList files_in_update_folder() const
    {
        return QDir(m_dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QByteArray read(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString download_error(const UpdateInfo &info, const CancelEvent *cancel = nullptr)
    {
        try {
            download_installer(info, m_dir, {}, cancel, m_settings);
        } catch (const DownloadCancelled &) {
            return u"<cancelled>"_s;
        } catch (const Error &error) {
            return error.message();
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_server.start(), qPrintable(m_server.error_string()));
    }

    void init()
    {
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temp->isValid());
        m_dir = m_temp->filePath(u"update"_s);
        m_server.clear_requests();
        m_server.set_handler({});
        m_settings = UpdaterSettings::defaults();
        m_settings.api_url = m_server.base_url() + u"/repos/owner/veridane/releases/latest";
        m_settings.api_proxy_prefix.clear();
        m_settings.download_mirror_prefix.clear();
        m_settings.web_base = m_server.base_url();
        m_settings.owner = u"owner"_s;
        m_settings.test_ca_file = m_server.ca_file();
        m_settings.single_timeout_ms = 5000;
        m_settings.range_timeout_ms = 5000;
        m_settings.range_retry_wait_ms = 10;
    }

    void cleanup()
    {
        // Nothing may stay open on the server once a download has returned.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.open_connections(), 0, 5000);
        m_temp.reset();
    }

    void ranges_are_planned_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QList<qint64>>("bounds");  // first, last, first, last, …
        QTest::newRow("ten bytes in six") << qint64(10) << 6 << QList<qint64>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 9};
        QTest::newRow("even split") << qint64(12) << 3 << QList<qint64>{0, 3, 4, 7, 8, 11};
        QTest::newRow("one part becomes two") << qint64(5) << 1 << QList<qint64>{0, 1, 2, 4};
        QTest::newRow("nine parts become eight") << qint64(16) << 9
                                                 << QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    }
    void ranges_are_planned()
    {
        QFETCH(qint64, total);
        QFETCH(int, parts);
        QFETCH(QList<qint64>, bounds);
        QList<qint64> planned;
        for (const ByteRange &range : plan_ranges(total, parts))
            planned << range.first << range.last;
        QCOMPARE(planned, bounds);
    }

    // The listed size picks the method: from 2 MiB six ranges with the range headers, below it
    // (or without a size) one plain request. Either way only the final file remains.
    void listed_size_picks_the_method_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<std::optional<qint64>>("listed");
        QTest::addColumn<int>("ranges");
        QTest::newRow("no listed size") << qint64(700000) << std::optional<qint64>() << 0;
        QTest::newRow("one byte below the threshold") << RANGED_THRESHOLD - 1 << std::optional<qint64>(RANGED_THRESHOLD - 1) << 0;
        QTest::newRow("at the threshold") << RANGED_THRESHOLD << std::optional<qint64>(RANGED_THRESHOLD) << 6;
    }
    void listed_size_picks_the_method()
    {
        QFETCH(qint64, bytes);
        QFETCH(std::optional<qint64>, listed);
        QFETCH(int, ranges);
        const QByteArray data = payload(bytes);
        serve(data);
        ProgressLog progress;

        const QString path = download_installer(info_for(data, listed), m_dir, progress.function(), nullptr, m_settings);

        QCOMPARE(path, QDir(m_dir).filePath(SETUP_FIXED));
        QVERIFY(read(path) == data);
        QCOMPARE(files_in_update_folder(), QStringList{SETUP_FIXED});
        const QList<RecordedRequest> requests = m_server.requests();
        QCOMPARE(requests.size(), ranges == 0 ? 1 : ranges);
        if (ranges == 0) {
            QCOMPARE(requests[0].header("User-Agent"), m_settings.user_agent().toUtf8());
            QVERIFY(requests[0].header("Range").isNull());
            QVERIFY(requests[0].header("Accept").isNull());
        } else {
            QSet<QByteArray> asked;
            for (const RecordedRequest &request : requests) {
                QCOMPARE(request.header("User-Agent"), QByteArray("Mozilla/5.0 Veridane"));
                QCOMPARE(request.header("Accept"), QByteArray("*/*"));
                asked.insert(request.header("Range"));
            }
            QSet<QByteArray> planned;
            for (const ByteRange &range : plan_ranges(bytes, RANGE_PARTS))
                planned.insert("bytes=" + QByteArray::number(range.first) + '-' + QByteArray::number(range.last));
            QCOMPARE(asked, planned);
        }
        std::lock_guard lock(progress.mutex);
        QVERIFY(!progress.calls.isEmpty());
        QCOMPARE(progress.calls.last(), std::make_pair(bytes, bytes));
        for (qsizetype i = 1; i < progress.calls.size(); ++i)
            QVERIFY(progress.calls[i].first >= progress.calls[i - 1].first);
    }

    // A server that will not serve ranges properly ends in a single download of the same URL;
    // a range is asked at most four times.
    void unusable_ranges_fall_back_to_single_download_data()
    {
        QTest::addColumn<int>("status");       // the answer to range requests
        QTest::addColumn<int>("broken_range");  // -1: every range
        QTest::addColumn<int>("attempts");      // requests for the broken range; -1: not checked
        QTest::newRow("200 to every range") << 200 << -1 << -1;
        QTest::newRow("500 for range 3") << 500 << 3 << RANGE_RETRIES;
        QTest::newRow("416 for range 0") << 416 << 0 << RANGE_RETRIES;
    }
    void unusable_ranges_fall_back_to_single_download()
    {
        QFETCH(int, status);
        QFETCH(int, broken_range);
        QFETCH(int, attempts);
        const QByteArray data = payload(RANGED_THRESHOLD + 5);
        const std::vector<ByteRange> plan = plan_ranges(data.size(), RANGE_PARTS);
        const qint64 broken_start = broken_range >= 0 ? plan[broken_range].first : -2;
        m_server.set_handler([data, status, broken_start](const RecordedRequest &request) {
            const qint64 start = range_start(request);
            if (start < 0 || (broken_start != -2 && start != broken_start))
                return test::ranged_file_reply(request, data);
            return status == 200 ? ServerReply::bytes(data) : ServerReply::status_only(status);
        });

        const QString path = download_installer(info_for(data, data.size()), m_dir, {}, nullptr, m_settings);

        QVERIFY(read(path) == data);
        QCOMPARE(files_in_update_folder(), QStringList{SETUP_FIXED});
        const QList<RecordedRequest> requests = m_server.requests();
        QCOMPARE(range_start(requests.last()), -1);  // the single download comes last
        int plain = 0;
        int broken = 0;
        for (const RecordedRequest &request : requests) {
            plain += range_start(request) == -1;
            broken += broken_start != -2 && range_start(request) == broken_start;
        }
        QCOMPARE(plain, 1);
        if (attempts >= 0)
            QCOMPARE(broken, attempts);
    }

    // A range whose connection drops midway asks next for the byte after the last one written,
    // and one that stalls past the time-out is given up and resumed the same way.
    void broken_range_resumes_after_last_written_byte_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::newRow("connection dropped") << false;
        QTest::newRow("stalled past the time-out") << true;
    }
    void broken_range_resumes_after_last_written_byte()
    {
        QFETCH(bool, stall);
        // The time-out also bounds each range's connection and TLS handshake: short enough for a
        // quick stall, long enough that a slow machine still connects (300 ms did not, under load,
        // and every range then failed before asking for anything).
        m_settings.range_timeout_ms = 2000;
        const QByteArray data = payload(RANGED_THRESHOLD);
        const ByteRange broken = plan_ranges(data.size(), RANGE_PARTS)[2];
        constexpr qint64 SENT = 100000;
        auto first_time = std::make_shared<std::atomic<bool>>(true);
        m_server.set_handler([data, broken, stall, first_time](const RecordedRequest &request) {
            ServerReply reply = test::ranged_file_reply(request, data);
            if (range_start(request) == broken.first && first_time->exchange(false)) {
                reply.send_limit = SENT;
                reply.stall = stall;
            }
            return reply;
        });

        const QString path = download_installer(info_for(data, data.size()), m_dir, {}, nullptr, m_settings);

        QVERIFY(read(path) == data);
        QCOMPARE(files_in_update_folder(), QStringList{SETUP_FIXED});
        QList<QByteArray> asked;
        for (const RecordedRequest &request : m_server.requests()) {
            const qint64 start = range_start(request);
            if (start >= broken.first && start <= broken.last)
                asked << request.header("Range");
        }
        const QByteArray resumed = "bytes=" + QByteArray::number(broken.first + SENT) + '-' + QByteArray::number(broken.last);
        QCOMPARE(asked, (QList<QByteArray>{"bytes=" + QByteArray::number(broken.first) + '-' + QByteArray::number(broken.last), resumed}));
    }

    // A single download that stalls is given up after its time-out; nothing is left behind.
    void stalled_single_download_times_out()
    {
        m_settings.single_timeout_ms = 300;
        const QByteArray data = payload(50000);
        m_server.set_handler([data](const RecordedRequest &request) {
            ServerReply reply = test::ranged_file_reply(request, data);
            reply.send_limit = 20000;
            reply.stall = true;
            return reply;
        });
        const QString error = download_error(info_for(data, std::nullopt));
        QVERIFY2(error.contains(u"timed out"_s), qPrintable(error));
        QVERIFY(files_in_update_folder().isEmpty());
    }

    // A server that sends more than the release lists is stopped at once, whether it announces
    // the length or not; nothing of it stays on disk.
    void download_past_the_listed_size_stops_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("length announced") << true;
        QTest::newRow("length not announced") << false;
    }
    void download_past_the_listed_size_stops()
    {
        QFETCH(bool, announced);
        const QByteArray listed = payload(100000);
        const QByteArray served = listed + payload(DOWNLOAD_SIZE_MARGIN + 50000);
        std::atomic<qint64> largest_progress{0};
        m_server.set_handler([served, announced](const RecordedRequest &request) {
            ServerReply reply = test::ranged_file_reply(request, served);
            reply.send_content_length = announced;
            return reply;
        });
        ProgressFunction progress = [&](qint64 done, qint64) { largest_progress = std::max<qint64>(largest_progress, done); };
        QString error;
        try {
            download_installer(info_for(listed, listed.size()), m_dir, progress, nullptr, m_settings);
        } catch (const Error &failure) {
            error = failure.message();
        }
        QVERIFY2(error.contains(u"超出发布列出的大小（100000 字节）"_s), qPrintable(error));
        QVERIFY(largest_progress <= listed.size() + DOWNLOAD_SIZE_MARGIN);
        QVERIFY(files_in_update_folder().isEmpty());
    }

    // A size within the margin is still taken (and then judged by its digest).
    void download_within_the_margin_is_kept()
    {
        const QByteArray data = payload(100000 + DOWNLOAD_SIZE_MARGIN);
        serve(data);
        const UpdateInfo info(u"2.3.0"_s, installer_url(), QString(), SETUP_FIXED, 100000, sha256(data));
        const QString path = download_installer(info, m_dir, {}, nullptr, m_settings);
        QVERIFY(read(path) == data);
    }

    // A cancel while the server is mid-body ends the download at once with DownloadCancelled and
    // leaves neither range files, nor a ".part" file, nor a final file.
    void cancel_leaves_nothing_data()
    {
        QTest::addColumn<bool>("ranged");
        QTest::newRow("ranged") << true;
        QTest::newRow("single") << false;
    }
    void cancel_leaves_nothing()
    {
        QFETCH(bool, ranged);
        // Long time-outs: only the cancel can end these stalls quickly.
        m_settings.single_timeout_ms = 60000;
        m_settings.range_timeout_ms = 60000;
        const QByteArray data = payload(ranged ? RANGED_THRESHOLD : 3 * 1048576);
        // Enough bytes for one progress report (range 0, or the single body), then silence.
        m_server.set_handler([data](const RecordedRequest &request) {
            ServerReply reply = test::ranged_file_reply(request, data);
            reply.send_limit = range_start(request) <= 0 ? 1200000 : 1000;
            reply.stall = true;
            return reply;
        });
        CancelEvent cancel;
        const ProgressFunction on_progress = [&](qint64 done, qint64) {
            if (done > 0)
                cancel.set();
        };
        bool cancelled = false;
        try {
            download_installer(info_for(data, ranged ? std::optional<qint64>(data.size()) : std::nullopt), m_dir,
                               on_progress, &cancel, m_settings);
        } catch (const DownloadCancelled &) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        QVERIFY(cancel.is_set());
        QCOMPARE(files_in_update_folder(), QStringList());
        // Nothing was retried and nothing fell back to a single download after the cancel. How
        // many ranges had reached the server by then depends on thread timing, so only at most.
        const QList<RecordedRequest> requests = m_server.requests();
        QVERIFY(!requests.isEmpty());
        QVERIFY2(requests.size() <= (ranged ? RANGE_PARTS : 1), qPrintable(QString::number(requests.size())));
        QSet<qint64> starts;
        for (const RecordedRequest &request : requests) {
            QVERIFY2(!starts.contains(range_start(request)), "a range was asked for twice");
            starts.insert(range_start(request));
        }
    }

    // The file is kept only when its SHA-256 equals the release's digest; a release without a
    // digest is not downloaded at all. Candidates are tried in order, and a wrong file is what
    // the operator hears about even when a later candidate fails differently.
    void candidates_and_digests_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QStringList>("replies");  // per candidate: "good", "wrong", "404", "redirect"
        QTest::addColumn<bool>("digest_listed");
        QTest::addColumn<QString>("expected");  // "" success, else the start of the error
        QTest::addColumn<int>("requests");
        const QString mismatch = digest_mismatch_message(UpdaterSettings::defaults()).section(u'\n', 0, 0);
        const QString missing = digest_missing_message(UpdaterSettings::defaults()).section(u'\n', 0, 0);
        QTest::newRow("first candidate good") << SETUP_FIXED << QStringList{u"good"_s} << true << QString() << 1;
        QTest::newRow("redirect followed") << SETUP_FIXED << QStringList{u"redirect"_s} << true << QString() << 2;
        QTest::newRow("404 then the fixed name")
            << u"Veridane_2.3.0_Setup.exe"_s << QStringList{u"404"_s, u"good"_s} << true << QString() << 2;
        QTest::newRow("wrong bytes then good") << u"Veridane_2.3.0_Setup.exe"_s << QStringList{u"wrong"_s, u"good"_s} << true
                                               << QString() << 2;
        QTest::newRow("wrong bytes then 404") << u"Veridane_2.3.0_Setup.exe"_s << QStringList{u"wrong"_s, u"404"_s} << true
                                              << mismatch << 2;
        QTest::newRow("all fail") << u"Veridane_2.3.0_Setup.exe"_s << QStringList{u"404"_s, u"404"_s} << true
                                  << u"HTTP 404"_s << 2;
        QTest::newRow("no digest listed") << SETUP_FIXED << QStringList{u"good"_s} << false << missing << 0;
    }
    void candidates_and_digests()
    {
        QFETCH(QString, asset);
        QFETCH(QStringList, replies);
        QFETCH(bool, digest_listed);
        QFETCH(QString, expected);
        QFETCH(int, requests);
        const QByteArray data = payload(40000);
        const UpdateInfo listed = info_for(data, data.size(), asset);
        const UpdateInfo info = digest_listed ? listed
                                              : UpdateInfo(listed.version(), listed.download_url(), QString(),
                                                           listed.asset_name(), listed.size());
        // Candidates: the release's own URL, then the fixed name, then the versioned name (the
        // last repeats one of the first two here and is dropped).
        const QStringList candidates = candidate_urls(info, m_settings);
        QCOMPARE(candidates.size(), 2);
        QHash<QByteArray, QString> by_path;
        for (qsizetype i = 0; i < replies.size(); ++i)
            by_path.insert(QUrl(candidates[i]).path(QUrl::FullyEncoded).toLatin1(), replies[i]);
        m_server.set_handler([data, by_path](const RecordedRequest &request) {
            if (request.path == "/moved")
                return test::ranged_file_reply(request, data);
            const QString kind = by_path.value(request.path, u"404"_s);
            if (kind == u"good")
                return test::ranged_file_reply(request, data);
            if (kind == u"wrong")
                return ServerReply::bytes(payload(40000).replace(0, 1, "?"));
            if (kind == u"redirect")
                return ServerReply::redirect("/moved");
            return ServerReply::status_only(404);
        });

        const QString error = download_error(info);

        QVERIFY2(expected.isEmpty() ? error.isEmpty() : error.startsWith(expected), qPrintable(error));
        if (!expected.isEmpty() && expected != u"HTTP 404")
            QVERIFY(error.endsWith(m_settings.releases_page()));
        QCOMPARE(m_server.requests().size(), requests);
        const QString final_name = local_installer_name(asset);
        QCOMPARE(files_in_update_folder(), expected.isEmpty() ? QStringList{final_name} : QStringList());
        if (expected.isEmpty())
            QVERIFY(read(QDir(m_dir).filePath(final_name)) == data);
    }

    // Files of an earlier run are never resumed: a stale range file is replaced, not appended to.
    void stale_range_files_are_not_resumed()
    {
        const QByteArray data = payload(RANGED_THRESHOLD);
        serve(data);
        QVERIFY(QDir().mkpath(m_dir));
        const QString part = QDir(m_dir).filePath(SETUP_FIXED + u".part");
        for (int i : {0, 3, 7}) {
            QFile stale(range_file_path(part, i));
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write(QByteArray(1000, 'x'));
        }
        const QString path = download_installer(info_for(data, data.size()), m_dir, {}, nullptr, m_settings);
        QVERIFY(read(path) == data);
        QCOMPARE(files_in_update_folder(), QStringList{SETUP_FIXED});
        QSet<qint64> starts;
        for (const RecordedRequest &request : m_server.requests())
            starts.insert(range_start(request));
        QSet<qint64> planned;
        for (const ByteRange &range : plan_ranges(data.size(), RANGE_PARTS))
            planned.insert(range.first);
        QCOMPARE(starts, planned);
    }

    // Whatever the release calls its installer, the file lands in the update folder under a
    // plain name.
    void release_names_stay_in_the_update_folder_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QString>("saved_as");
        QTest::newRow("plain versioned name") << u"Veridane_2.3.0_Setup.exe"_s << u"Veridane_2.3.0_Setup.exe"_s;
        QTest::newRow("parent folder") << u"Veridane_/../../escape_Setup.exe"_s << SETUP_FIXED;
        QTest::newRow("windows separators") << u"Veridane_..\\..\\escape_Setup.exe"_s << SETUP_FIXED;
        QTest::newRow("environment variable") << u"Veridane_%TEMP%_Setup.exe"_s << SETUP_FIXED;
        QTest::newRow("empty") << QString() << SETUP_FIXED;
    }
    void release_names_stay_in_the_update_folder()
    {
        QFETCH(QString, asset);
        QFETCH(QString, saved_as);
        const QByteArray data = payload(30000);
        serve(data);
        const QString path = download_installer(info_for(data, data.size(), asset), m_dir, {}, nullptr, m_settings);
        QCOMPARE(path, QDir(m_dir).filePath(saved_as));
        QCOMPARE(files_in_update_folder(), QStringList{saved_as});
        QCOMPARE(QDir(m_temp->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u"update"_s});
    }
};

QTEST_GUILESS_MAIN(TestInstallerDownload)
#include "tst_updater_download.moc"

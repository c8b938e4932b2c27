// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The release check against a real HTTPS server on 127.0.0.1.
#include "core/errors.h"
#include "core/updater/operator_message.h"
#include "core/updater/release_check.h"
#include "support/test_https_server.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

using namespace veridane;
using namespace Qt::StringLiterals;
using veridane::test::RecordedRequest;
using veridane::test::ServerReply;
using veridane::test::TestHttpsServer;

// Registering ServerReply with the meta-type system is what lets it serve as a QTest data column
// through addColumn<ServerReply> and QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(veridane::test::ServerReply)

namespace {

// The constant is 64 hex characters, the length of a SHA-256 hex digest. asset() lists it as
// "sha256:" plus these characters, and the good-release test expects sha256() to return the bare
// 64, so the prefix is removed when the release is read.
const QString DIGEST = QStringLiteral("ab").repeated(32);

// Builds one entry of a release's assets array. The defaults give a numeric size and a well-formed
// digest, so each row states only the field it tests. The size is a QJsonValue so a caller can
// pass a non-numeric one.
QJsonObject asset(const QString &name, const QString &url, const QJsonValue &size = 1234,
                  const QString &digest = u"sha256:" + DIGEST)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("browser_download_url"), url},
            {QStringLiteral("size"), size}, {QStringLiteral("digest"), digest}};
}

// The default body has spaces around it and a trailing newline. The good-release test expects
// notes() to be the bare text, which shows that the notes are trimmed.
QByteArray release_json(const QString &tag, const QJsonArray &assets, const QString &body = QStringLiteral(" 修正 \n"))
{
    return QJsonDocument(QJsonObject{{QStringLiteral("tag_name"), tag}, {QStringLiteral("body"), body},
                                     {QStringLiteral("assets"), assets}})
        .toJson();
}

} // namespace

// One HTTPS server serves the whole class; initTestCase starts it once. init clears the recorded
// requests and the handler and rebuilds the settings before each test, so no test sees another's
// routes or requests.
class TestReleaseCheck : public QObject
{
    Q_OBJECT

    TestHttpsServer m_server;
    UpdaterSettings m_settings;

    // Builds the code host's release-download URL shape under the local server's base URL. A
    // replaced foreign installer URL is expected to equal this string exactly.
    QString download_url(const QString &tag, const QString &name) const
    {
        return m_server.base_url() + u"/owner/veridane/releases/download/" + tag + u'/' + name;
    }
    // Serves one answer for the proxy endpoint and one for the direct endpoint.
    void serve(const ServerReply &proxy, const ServerReply &direct)
    {
        // The replies are captured by value because the handler runs after serve has returned. Any
        // path that matches neither prefix gets a 404, so a stray request shows up as a failing
        // endpoint.
        m_server.set_handler([proxy, direct](const RecordedRequest &request) {
            if (request.path.startsWith("/proxy/"))
                return proxy;
            if (request.path.startsWith("/repos/"))
                return direct;
            return ServerReply::status_only(404);
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode points QStandardPaths at test locations, so the checks do not read or write
        // the user's real files.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(m_server.start(), qPrintable(m_server.error_string()));
    }

    void init()
    {
        m_server.clear_requests();
        m_server.set_handler({});
        m_settings = UpdaterSettings::defaults();
        // The path starts with "/repos/", so serve routes the direct endpoint's requests to the
        // "direct" reply.
        m_settings.api_url = m_server.base_url() + u"/repos/owner/veridane/releases/latest";
        // Both prefixes are cleared so that nothing leaves the local server unless a test sets a
        // prefix itself. test_ca_file lets certificate verification accept the test server's own
        // authority.
        m_settings.api_proxy_prefix.clear();
        m_settings.download_mirror_prefix.clear();
        m_settings.web_base = m_server.base_url();
        m_settings.owner = QStringLiteral("owner");
        m_settings.project_url = QStringLiteral("https://example.invalid/veridane");
        m_settings.test_ca_file = m_server.ca_file();
        m_settings.api_timeout_ms = 5000;
    }

    // A good release comes back whole, and the request carries the API headers.
    void good_release_is_read_with_api_headers()
    {
        const QString url = download_url(u"v2.3.0"_s, u"Veridane_Setup.exe"_s);
        // The proxy's 500 is never fetched because init cleared the proxy prefix. The single
        // recorded request below confirms that only the direct endpoint was asked.
        serve(ServerReply::status_only(500),
              ServerReply::json(release_json(u"v2.3.0"_s, {asset(u"Veridane_Setup.exe"_s, url, 3000000)})));

        const UpdateInfo info = fetch_latest_release(m_settings);
        QCOMPARE(info.version(), u"2.3.0"_s);
        QCOMPARE(info.download_url(), url);
        QCOMPARE(info.notes(), u"修正"_s);
        QCOMPARE(info.asset_name(), u"Veridane_Setup.exe"_s);
        QCOMPARE(info.size(), std::optional<qint64>(3000000));
        QCOMPARE(info.sha256(), DIGEST);

        const QList<RecordedRequest> requests = m_server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        // The agent carries the running version (2.2.0) and project_url. The same 2.2.0 is the
        // baseline against which only_newer_release_is_offered compares tags.
        QCOMPARE(requests[0].header("User-Agent"), QByteArray("Veridane/2.2.0 (+https://example.invalid/veridane)"));
        QCOMPARE(requests[0].header("Accept"), QByteArray("application/vnd.github+json"));

        const auto [offered, error] = check_for_update_safe(m_settings);
        QVERIFY(!error);
        // 2.3.0 is newer than 2.2.0, so the safe form offers exactly the release that
        // fetch_latest_release returned.
        QCOMPARE(offered, std::optional<UpdateInfo>(info));
    }

    // Each failing endpoint leaves one note; the caller sees them joined by "；". Without a
    // proxy in the build only the direct endpoint is asked.
    void failing_endpoints_are_joined_data()
    {
        QTest::addColumn<bool>("with_proxy");
        QTest::addColumn<ServerReply>("proxy");
        QTest::addColumn<ServerReply>("direct");
        QTest::addColumn<QStringList>("notes");  // "{api}" stands for the endpoint's URL

        const ServerReply no_asset = ServerReply::json(
            release_json(u"v9.0.0"_s, {asset(u"Other_Setup.exe"_s, u"https://x/Other_Setup.exe"_s)}));
        // A tag of only spaces gives the same "no setup asset" note as a release without the
        // installer, as the rows below expect.
        const ServerReply no_tag = ServerReply::json(QByteArray(R"({"tag_name":"  ","assets":[]})"));
        const ServerReply no_url = ServerReply::json(QByteArray(R"({"tag_name":"v9","assets":[{"name":"Veridane_Setup.exe"}]})"));
        QTest::newRow("proxy 502, direct 404")
            << true << ServerReply::status_only(502) << ServerReply::status_only(404)
            << QStringList{u"{proxy}: HTTP 502"_s, u"{api}: HTTP 404"_s};
        QTest::newRow("empty body, no installer asset")
            << true << ServerReply::json("  \n ") << no_asset
            << QStringList{u"{proxy}: empty body"_s, u"{api}: no setup asset"_s};
        QTest::newRow("invalid JSON, array instead of object")
            << true << ServerReply::json("{\"tag_name\":") << ServerReply::json("[1,2]")
            << QStringList{u"{proxy}: invalid JSON: "_s, u"{api}: invalid JSON: not an object"_s};
        QTest::newRow("no proxy: release without installer")
            << false << ServerReply() << no_asset << QStringList{u"{api}: no setup asset"_s};
        QTest::newRow("no proxy: empty tag") << false << ServerReply() << no_tag << QStringList{u"{api}: no setup asset"_s};
        QTest::newRow("no proxy: asset without URL") << false << ServerReply() << no_url << QStringList{u"{api}: no setup asset"_s};
    }
    void failing_endpoints_are_joined()
    {
        QFETCH(bool, with_proxy);
        QFETCH(ServerReply, proxy);
        QFETCH(ServerReply, direct);
        QFETCH(QStringList, notes);
        if (with_proxy)
            m_settings.api_proxy_prefix = m_server.base_url() + u"/proxy/";
        serve(proxy, direct);
        const QString proxy_api = m_settings.api_proxy_prefix + m_settings.api_url;

        QString message;
        try {
            fetch_latest_release(m_settings);
            QFAIL("no release expected");
        } catch (const RuntimeError &error) {
            message = error.message();
        }
        // Notes come in endpoint order, proxy first and direct second, separated by the full-width
        // semicolon.
        const QStringList parts = message.split(u"；"_s);
        QCOMPARE(parts.size(), notes.size());
        for (qsizetype i = 0; i < notes.size(); ++i) {
            QString expected = notes[i];
            expected.replace(u"{proxy}"_s, proxy_api).replace(u"{api}"_s, m_settings.api_url);
            QVERIFY2(parts[i].startsWith(expected), qPrintable(parts[i] + u" <> "_s + expected));
        }
        // Each endpoint is asked exactly once, with no retries, and the proxy only when a prefix
        // is set.
        QCOMPARE(m_server.requests_for("/proxy/").size(), with_proxy ? 1 : 0);
        QCOMPARE(m_server.requests_for("/repos/").size(), 1);

        // The safe form hands the prompt one Chinese sentence instead of raising; the joined
        // technical notes are for the log.
        const auto [info, error] = check_for_update_safe(m_settings);
        QVERIFY(!info);
        QCOMPARE(error, std::optional<QString>(operator_update_message(message)));
        // The operator's sentence carries no URL; the endpoint addresses stay in the technical
        // message.
        QVERIFY2(!error->contains(u"://"_s), qPrintable(*error));
    }

    // A proxy that answers well is enough: the direct API is not asked.
    void good_proxy_answer_skips_direct_endpoint()
    {
        m_settings.api_proxy_prefix = m_server.base_url() + u"/proxy/";
        serve(ServerReply::json(release_json(u"v3.0"_s, {asset(u"Veridane_Setup.exe"_s, download_url(u"v3.0"_s, u"Veridane_Setup.exe"_s))})),
              ServerReply::status_only(500));
        QCOMPARE(fetch_latest_release(m_settings).version(), u"3.0"_s);
        QCOMPARE(m_server.requests_for("/proxy/").size(), 1);
        QCOMPARE(m_server.requests_for("/repos/").size(), 0);
    }

    // An installer URL off the code host becomes the host's own release-download URL, also when
    // the host's name merely appears somewhere in the foreign URL.
    void foreign_installer_url_is_replaced_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<bool>("kept");
        QTest::newRow("other host") << u"https://cdn.example.net/Veridane_Setup.exe"_s << false;
        QTest::newRow("web domain only in the path") << u"https://cdn.example.net/127.0.0.1/Veridane_Setup.exe"_s << false;
        QTest::newRow("code host") << u"{web}/owner/veridane/releases/download/v2.4.0/Veridane_Setup.exe"_s << true;
    }
    void foreign_installer_url_is_replaced()
    {
        QFETCH(QString, listed);
        QFETCH(bool, kept);
        listed.replace(u"{web}"_s, m_server.base_url());
        // The tag "V2.4.0" and the asset "veridane_setup.EXE" are in mixed case. A replacement URL
        // uses "v2.4.0" and "Veridane_Setup.exe", while asset_name() keeps the listed spelling, so
        // the asset is found regardless of case.
        serve({}, ServerReply::json(release_json(u"V2.4.0"_s, {asset(u"veridane_setup.EXE"_s, listed)})));
        const UpdateInfo info = fetch_latest_release(m_settings);
        QCOMPARE(info.download_url(), kept ? listed : download_url(u"v2.4.0"_s, u"Veridane_Setup.exe"_s));
        QCOMPARE(info.asset_name(), u"veridane_setup.EXE"_s);
    }

    // Only a strictly newer tag is offered; errors of the safe form keep their text.
    void only_newer_release_is_offered_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("offered");
        QTest::newRow("same") << u"v2.2.0"_s << false;
        QTest::newRow("same with suffix") << u"2.2.0-beta"_s << false;
        QTest::newRow("older") << u"v2.1.9"_s << false;
        QTest::newRow("fourth number") << u"v2.2.0.1"_s << true;
        QTest::newRow("two-digit minor") << u"V2.10"_s << true;
    }
    void only_newer_release_is_offered()
    {
        QFETCH(QString, tag);
        QFETCH(bool, offered);
        serve({}, ServerReply::json(release_json(tag, {asset(u"Veridane_Setup.exe"_s, download_url(tag, u"Veridane_Setup.exe"_s))})));
        QCOMPARE(check_for_update(m_settings).has_value(), offered);
    }

    // The certificate is always verified: without the test's authority the server is refused,
    // and a plain-HTTP prefix is never used.
    void untrusted_or_plain_endpoints_are_refused_data()
    {
        QTest::addColumn<bool>("trust_test_ca");
        QTest::addColumn<QString>("proxy");
        QTest::newRow("unknown certificate authority") << false << QString();
        QTest::newRow("http proxy prefix") << true << u"http://127.0.0.1:9/"_s;
    }
    void untrusted_or_plain_endpoints_are_refused()
    {
        QFETCH(bool, trust_test_ca);
        QFETCH(QString, proxy);
        if (!trust_test_ca)
            m_settings.test_ca_file.clear();  // the system's authorities, which never signed the test server
        m_settings.api_proxy_prefix = proxy;
        // With the plain-HTTP prefix, the proxy's answer would have to come from port 9, not from
        // the test server. The single recorded /repos/ request shows that the prefix was skipped
        // without any contact.
        serve(ServerReply::status_only(500),
              ServerReply::json(release_json(u"v9.0"_s, {asset(u"Veridane_Setup.exe"_s, download_url(u"v9.0"_s, u"Veridane_Setup.exe"_s))})));
        const auto [info, error] = check_for_update_safe(m_settings);
        if (!proxy.isEmpty()) {
            // The direct endpoint still gives the release; the plain-HTTP one was never contacted.
            QVERIFY(info);
            QCOMPARE(m_server.requests().size(), 1);
            QVERIFY(m_server.requests_for("/repos/").size() == 1);
            // Clearing the handler stops the direct endpoint from giving the release, so fetch
            // throws. The first of the joined notes must then name the plain-HTTP endpoint.
            m_server.set_handler({});
            QString refused;
            try {
                fetch_latest_release(m_settings);
            } catch (const RuntimeError &failure) {
                refused = failure.message();
            }
            QVERIFY2(refused.startsWith(proxy + m_settings.api_url + u": "_s), qPrintable(refused));
        } else {
            QVERIFY(!info);
            QVERIFY(error);
            QCOMPARE(*error, u"无法与更新服务器建立安全连接"_s);
            // No request is recorded because the TLS handshake fails before any HTTP request is
            // sent.
            QVERIFY(m_server.requests().isEmpty());
        }
    }

    // libcurl's and the server's English never reach the operator; Chinese text is kept.
    void operator_messages_data()
    {
        QTest::addColumn<QString>("technical");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no DNS") << u"https://api.github.com/repos/a/b/releases/latest: Could not resolve host: api.github.com"_s
                                << u"无法连接更新服务器，请检查网络"_s;
        QTest::newRow("refused") << u"Failed to connect to 127.0.0.1 port 9: Connection refused"_s
                                 << u"无法连接更新服务器，请检查网络"_s;
        QTest::newRow("time-out") << u"read timed out (no data for 0.4 s)"_s << u"连接更新服务器超时"_s;
        QTest::newRow("certificate") << u"SSL certificate problem: self-signed certificate"_s
                                     << u"无法与更新服务器建立安全连接"_s;
        // Only the first status code in the joined notes, 502 here, reaches the operator's
        // sentence.
        QTest::newRow("status") << u"x: HTTP 502；y: HTTP 404"_s << u"更新服务器暂时无法提供更新（HTTP 502）"_s;
        QTest::newRow("garbage") << u"x: invalid JSON: not an object"_s << u"更新服务器的回答无法识别"_s;
        QTest::newRow("unknown") << u"Weird error 77"_s << u"网络错误，无法完成更新"_s;
        QTest::newRow("already Chinese") << u"下载已取消"_s << u"下载已取消"_s;
        // An empty technical message maps to an empty one rather than to the generic network
        // sentence.
        QTest::newRow("empty") << QString() << QString();
    }
    void operator_messages()
    {
        QFETCH(QString, technical);
        QFETCH(QString, shown);
        QCOMPARE(operator_update_message(technical), shown);
    }

    // A server that sends headers and then nothing is given up after the read time-out.
    void silent_server_times_out()
    {
        m_settings.api_timeout_ms = 400;
        ServerReply silent = ServerReply::json(release_json(u"v9.0"_s, {}));
        // The answer is cut short after the limit, and the stalled connection is held open, so
        // only the read time-out of 400 ms can end the check.
        silent.send_limit = 5;
        silent.stall = true;
        serve({}, silent);
        const auto [info, error] = check_for_update_safe(m_settings);
        QVERIFY(!info);
        QCOMPARE(error.value_or(QString()), u"连接更新服务器超时"_s);
        // The client closes its side after the time-out, and the server then counts no open
        // connections.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.open_connections(), 0, 5000);
    }

    // A server that sends a byte now and then never trips the per-read time-out; the whole
    // check still ends at its deadline, and the endpoint after it is not begun.
    void trickling_server_meets_the_check_deadline()
    {
        // One byte every 200 ms always arrives within the 2000 ms read time-out. Only the 1500 ms
        // deadline for the whole check can end it, so the proxy note reports an incomplete answer
        // and the direct endpoint is never requested.
        m_settings.api_timeout_ms = 2000;
        m_settings.check_deadline_ms = 1500;
        m_settings.api_proxy_prefix = m_server.base_url() + u"/proxy/";
        ServerReply trickle = ServerReply::json(release_json(u"v9.0"_s, {}));
        trickle.chunk_size = 1;
        trickle.chunk_interval_ms = 200;
        serve(trickle, trickle);
        QElapsedTimer timer;
        timer.start();
        QString detail;
        try {
            fetch_latest_release(m_settings);
        } catch (const RuntimeError &failure) {
            detail = failure.message();
        }
        const QStringList notes = detail.split(u"；"_s);
        QCOMPARE(notes.size(), 2);
        QVERIFY2(notes[0].contains(u"timed out (not complete within"_s), qPrintable(notes[0]));
        QVERIFY2(notes[1].contains(u"timed out (the check took over"_s), qPrintable(notes[1]));
        // The deadline has already passed when the direct endpoint's turn comes, so its note
        // reports the elapsed check instead of a request.
        QCOMPARE(m_server.requests_for("/repos/").size(), 0);
        // Bounded by the deadline, not by the length of the answer (minutes at this pace).
        QVERIFY(timer.elapsed() < 30000);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.open_connections(), 0, 5000);

        // The operator is told in one sentence.
        m_settings.api_proxy_prefix.clear();
        const auto [info, error] = check_for_update_safe(m_settings);
        QVERIFY(!info);
        QCOMPARE(error.value_or(QString()), u"连接更新服务器超时"_s);
    }
};

// A QCoreApplication is enough here; the checks use no widgets.
QTEST_GUILESS_MAIN(TestReleaseCheck)
#include "tst_updater_release_check.moc"

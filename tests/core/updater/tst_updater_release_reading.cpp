// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Version numbers, release descriptions and candidate URLs: the updater's decisions that need
// no network.
#include "core/errors.h"
#include "core/updater/installer_download.h"
#include "core/updater/release_check.h"
#include "core/updater/version_compare.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

// Data-driven Qt Test cases cover the updater's offline decisions: how version strings are parsed
// and compared, how a release JSON object becomes an UpdateInfo, the order of candidate download
// URLs, and how the settings decide which URLs are on the code host and which endpoints to ask.
// Each test slot has a matching `_data` slot, and QTest runs the slot once per row, handing it the
// row's values through QFETCH. `github_settings` builds the settings that every URL test shares.
// `quoted` turns the single-quoted JSON in the rows into real JSON before it is parsed. HEX is 64
// hex characters, the length of a SHA-256 digest, and it is used both as the expected `sha256` and
// as the digest given to UpdateInfo.
const QString HEX = u"0123456789abcdef"_s.repeated(4);

UpdaterSettings github_settings(const QString &mirror = QString())
{
    UpdaterSettings settings = UpdaterSettings::defaults();
    settings.web_base = u"https://github.com"_s;
    settings.owner = u"o"_s;
    settings.repo = u"veridane"_s;
    // The empty default leaves the candidates unmirrored, as the first two candidate rows expect.
    settings.download_mirror_prefix = mirror;
    return settings;
}

// JSON written with single quotes, which read better inside C++ strings.
QByteArray quoted(const char *json)
{
    // Every single quote is replaced, so JSON written this way cannot carry an apostrophe inside a
    // value.
    return QByteArray(json).replace('\'', '"');
}

} // namespace

class TestReleaseReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Across these rows, parse_version always yields three or four numbers. It pads with zeros,
    // keeps at most four pieces, drops leading v/V letters and surrounding spaces, stops a piece
    // at its first non-digit, reads a piece with no digits as 0, and clamps an overflowing piece
    // to the qint64 maximum.
    void versions_parse_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QList<qint64>>("numbers");
        QTest::newRow("capital V, two pieces") << u"V2.3"_s << QList<qint64>{2, 3, 0};
        QTest::newRow("five pieces keep four") << u"1.2.3.4.5"_s << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("several v letters, spaces") << u"  vV2.10 "_s << QList<qint64>{2, 10, 0};
        QTest::newRow("suffix after digits") << u"2.2.0-beta"_s << QList<qint64>{2, 2, 0};
        QTest::newRow("piece without digits") << u"2.x.7"_s << QList<qint64>{2, 0, 7};
        QTest::newRow("empty") << QString() << QList<qint64>{0, 0, 0};
        QTest::newRow("huge number saturates") << u"99999999999999999999999.1"_s
                                               << QList<qint64>{std::numeric_limits<qint64>::max(), 1, 0};
    }
    void versions_parse()
    {
        QFETCH(QString, raw);
        QFETCH(QList<qint64>, numbers);
        const VersionTuple parsed = parse_version(raw);
        // The tuple is copied into a QList through its iterators, so the comparison checks the
        // tuple's length as well as its numbers.
        QCOMPARE(QList<qint64>(parsed.begin(), parsed.end()), numbers);
    }

    void versions_compare_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("local");
        QTest::addColumn<bool>("newer");
        QTest::newRow("equal") << u"2.2.0"_s << u"2.2.0"_s << false;
        // Comparison is numeric: (2,10,0) against (2,9,9) is decided by 10 > 9, where text order
        // would put "10" below "9".
        QTest::newRow("two-digit minor beats 2.9.9") << u"V2.10"_s << u"2.9.9"_s << true;
        // (2,2,0,1) against (2,2,0): the extra fourth number makes the remote newer, and the next
        // row shows the reverse is not newer.
        QTest::newRow("fourth number is newer") << u"2.2.0.1"_s << u"2.2.0"_s << true;
        QTest::newRow("shorter is older") << u"2.2.0"_s << u"2.2.0.1"_s << false;
        // The "-beta" suffix is dropped, so both sides parse to (2,2,0) and the remote is not
        // newer.
        QTest::newRow("beta equals release") << u"2.2.0-beta"_s << u"2.2.0"_s << false;
        QTest::newRow("older") << u"2.1.99"_s << u"2.2"_s << false;
    }
    void versions_compare()
    {
        QFETCH(QString, remote);
        QFETCH(QString, local);
        QFETCH(bool, newer);
        QCOMPARE(is_newer(remote, local), newer);
    }

    // With one argument, is_newer compares against APP_VERSION. The second check holds only while
    // APP_VERSION has at most three numbers, because a fifth piece is dropped (see the five-piece
    // parse row).
    void running_version_is_the_default_local()
    {
        QVERIFY(!is_newer(APP_VERSION));
        QVERIFY(is_newer(APP_VERSION + u".1"_s));
    }

    void releases_are_read_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<std::optional<qint64>>("size");
        QTest::addColumn<QString>("sha256");
        // The digest carries upper-case hex after "sha256:", yet the row expects the lower-case
        // HEX, so the digest is read case-insensitively and returned in lower case.
        const QByteArray digest = "sha256:" + HEX.toUpper().toLatin1();
        // Both names match, but the fixed setup name is chosen over the earlier versioned one. The
        // name match ignores case ("veridane_setup.EXE"). The leading v is stripped from the tag,
        // and the body "  notes " is trimmed.
        QTest::newRow("fixed name wins over an earlier versioned one, ignoring case")
            << quoted("{'tag_name':'v2.3.0','body':'  notes ','assets':[{'name':'Veridane_2.3.0_Setup.exe','browser_download_url':'https://a/1','size':5},"
                      "{'name':'veridane_setup.EXE','browser_download_url':'https://a/2','size':7,'digest':'") + digest + quoted("'}]}")
            << true << u"2.3.0"_s << u"https://a/2"_s << u"veridane_setup.EXE"_s << std::optional<qint64>(7) << HEX;
        // With no tag_name, the version comes from "name", with its leading letters dropped
        // ("VV3.0" becomes "3.0"). The x.zip asset is skipped, the URL comes from download_url,
        // the size text "12" is read as 12, and with no digest the sha256 is empty.
        QTest::newRow("versioned name, URL from download_url, size as text")
            << quoted("{'name':'VV3.0','assets':[{'name':'x.zip'}, {'name':'Veridane_3.0_Setup.exe','download_url':'https://a/3','size':'12'}]}")
            << true << u"3.0"_s << u"https://a/3"_s << u"Veridane_3.0_Setup.exe"_s << std::optional<qint64>(12) << QString();
        // An empty browser_download_url falls back to "url", the non-numeric size gives no size,
        // and a sha512 digest leaves sha256 empty.
        QTest::newRow("URL from url, unreadable size, other digest algorithm")
            << quoted("{'tag_name':'4','assets':[{'name':'Veridane_Setup.exe','browser_download_url':'', 'url':'https://a/4','size':'big','digest':'sha512:00'}]}")
            << true << u"4"_s << u"https://a/4"_s << u"Veridane_Setup.exe"_s << std::optional<qint64>() << QString();
        // The name must match exactly apart from case: a hyphen in place of the underscore, or an
        // extra ".sig" extension, is not the installer.
        QTest::newRow("no installer among the assets")
            << quoted("{'tag_name':'v5','assets':[{'name':'Veridane-Setup.exe','url':'https://a/5'}, {'name':'Veridane_Setup.exe.sig','url':'https://a/6'}]}")
            << false << QString() << QString() << QString() << std::optional<qint64>() << QString();
        QTest::newRow("installer without URL") << quoted("{'tag_name':'v5','assets':[{'name':'Veridane_Setup.exe'}]}")
                                               << false << QString() << QString() << QString() << std::optional<qint64>() << QString();
        QTest::newRow("no tag") << quoted("{'assets':[{'name':'Veridane_Setup.exe','url':'https://a'}]}") << false
                                << QString() << QString() << QString() << std::optional<qint64>() << QString();
        QTest::newRow("no assets") << quoted("{'tag_name':'v6'}") << false << QString() << QString() << QString()
                                   << std::optional<qint64>() << QString();
    }
    void releases_are_read()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, found);
        QFETCH(QString, version);
        QFETCH(QString, url);
        QFETCH(QString, asset);
        QFETCH(std::optional<qint64>, size);
        QFETCH(QString, sha256);
        // The parse is checked first, so a typo in a row's JSON fails here and not as a wrong
        // read_release result.
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const std::optional<UpdateInfo> info = read_release(document.object());
        QCOMPARE(info.has_value(), found);
        if (!info)
            return;
        QCOMPARE(info->version(), version);
        QCOMPARE(info->download_url(), url);
        QCOMPARE(info->asset_name(), asset);
        QCOMPARE(info->size(), size);
        QCOMPARE(info->sha256(), sha256);
        // Only the first row has a body, so the trimmed notes are checked for that row alone.
        if (version == u"2.3.0")
            QCOMPARE(info->notes(), u"notes"_s);
    }

    void candidate_urls_are_ordered_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QString>("mirror");
        QTest::addColumn<QStringList>("candidates");
        const QString base = u"https://github.com/o/veridane/releases/download/v2.3.0/"_s;
        // The release's own URL equals the versioned candidate, so it comes first, and the later
        // versioned entry is dropped as a repeat, leaving two URLs.
        QTest::newRow("own URL on the host first, repeats dropped")
            << u"2.3.0"_s << base + u"Veridane_2.3.0_Setup.exe" << u"Veridane_2.3.0_Setup.exe"_s << QString()
            << QStringList{base + u"Veridane_2.3.0_Setup.exe", base + u"Veridane_Setup.exe"};
        // An off-host own URL is not tried. The fixed name then comes before the versioned one,
        // and "v2.3.0" gives the same base as "2.3.0", with no doubled v.
        QTest::newRow("own URL off the host is left out")
            << u"v2.3.0"_s << u"https://cdn.example/x.exe"_s << u"Veridane_Setup.exe"_s << QString()
            << QStringList{base + u"Veridane_Setup.exe", base + u"Veridane_2.3.0_Setup.exe"};
        // The own URL is already mirrored and is not prefixed a second time; it merges with the
        // mirrored fixed-name candidate.
        QTest::newRow("through the mirror, already mirrored kept")
            << u"2.3.0"_s << u"https://mirror.example/https://github.com/o/veridane/releases/download/v2.3.0/Veridane_Setup.exe"_s
            << QString() << u"https://mirror.example/"_s
            << QStringList{u"https://mirror.example/"_s + base + u"Veridane_Setup.exe",
                           u"https://mirror.example/"_s + base + u"Veridane_2.3.0_Setup.exe"};
        // With no version there is nothing to build, so only the release's own URL is tried, even
        // though it is off the host. The mirror prefix without a trailing slash gets one added.
        QTest::newRow("no version: the release's URL through the mirror")
            << QString() << u"https://cdn.example/x.exe"_s << u"Veridane_Setup.exe"_s << u"https://m.example"_s
            << QStringList{u"https://m.example/https://cdn.example/x.exe"_s};
        QTest::newRow("nothing to try") << QString() << QString() << QString() << QString() << QStringList();
    }
    void candidate_urls_are_ordered()
    {
        QFETCH(QString, version);
        QFETCH(QString, url);
        QFETCH(QString, asset);
        QFETCH(QString, mirror);
        QFETCH(QStringList, candidates);
        // The digest is set and the size is left empty; neither is expected to affect the
        // candidate list.
        const UpdateInfo info(version, url, QString(), asset, std::nullopt, HEX);
        QCOMPARE(candidate_urls(info, github_settings(mirror)), candidates);
    }

    // Without any URL to try the download fails at once with "下载失败", asking nobody.
    void nothing_to_download_fails_plainly()
    {
        QTemporaryDir dir;
        try {
            download_installer(UpdateInfo(QString(), QString(), QString(), QString(), 10, HEX), dir.path(), {}, nullptr,
                               github_settings());
            // This is reached only if download_installer returns normally, which this case counts
            // as a failure.
            QFAIL("a failure was expected");
        } catch (const RuntimeError &error) {
            QCOMPARE(error.message(), u"下载失败"_s);
        }
    }

    // Only the host itself (or a sub-domain) counts as the code host, not a look-alike.
    void web_host_is_compared_by_host_name_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("on_host");
        QTest::newRow("host") << u"https://github.com/o/r"_s << true;
        // The host is compared case-insensitively, and any sub-domain of it counts.
        QTest::newRow("sub-domain, upper case") << u"https://Objects.GitHub.com/x"_s << true;
        // A name that merely ends in the host's letters, without a dot before them, is not a
        // sub-domain.
        QTest::newRow("look-alike host") << u"https://evilgithub.com/x"_s << false;
        // Only the URL's host is checked, never its path.
        QTest::newRow("name in the path") << u"https://evil.example/github.com/x"_s << false;
        // A bare name without a scheme is not read as having the host.
        QTest::newRow("not a URL") << u"github.com"_s << false;
    }
    void web_host_is_compared_by_host_name()
    {
        QFETCH(QString, url);
        QFETCH(bool, on_host);
        QCOMPARE(github_settings().is_web_url(url), on_host);
    }

    // The build's defaults: no proxy and no mirror, so only the direct API is asked.
    void build_defaults_ask_only_the_direct_api()
    {
        const UpdaterSettings settings = UpdaterSettings::defaults();
        QCOMPARE(release_endpoints(settings), QStringList{GITHUB_RELEASES_LATEST_API});
        // With no mirror prefix, through_mirror returns its URL unchanged.
        QCOMPARE(settings.through_mirror(u"https://github.com/x"_s), u"https://github.com/x"_s);
        QCOMPARE(settings.releases_page(), RELEASES_PAGE);
        QVERIFY(settings.test_ca_file.isEmpty());
        // A copy is made so that only the proxy prefix differs from the defaults.
        UpdaterSettings proxied = settings;
        proxied.api_proxy_prefix = u"https://proxy.example/"_s;
        // A proxy prefix puts the proxied endpoint first and keeps the direct API as the fallback.
        QCOMPARE(release_endpoints(proxied),
                 (QStringList{u"https://proxy.example/"_s + GITHUB_RELEASES_LATEST_API, GITHUB_RELEASES_LATEST_API}));
    }
};

QTEST_GUILESS_MAIN(TestReleaseReading)
#include "tst_updater_release_reading.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the updater looks for releases and how long it waits: the build's values, plus the
// few knobs tests turn (local endpoints, short time-outs, their own certificate authority).

#include <QRegularExpression>
#include <QString>

namespace veridane {

// The preferred installer file name; other accepted names match SETUP_NAME.
inline const QString SETUP_FIXED = QStringLiteral("Veridane_Setup.exe");
inline const QRegularExpression SETUP_NAME{QStringLiteral("^Veridane(_.+)?_Setup\\.exe$"),
                                           QRegularExpression::CaseInsensitiveOption};

inline constexpr int RANGE_PARTS = 6;
inline constexpr int RANGE_RETRIES = 4;
inline constexpr int RANGE_TIMEOUT = 25;         // seconds, per connection and per read
inline constexpr int API_TIMEOUT = 20;           // seconds
inline constexpr int SINGLE_TIMEOUT = 90;        // seconds
inline constexpr qint64 RANGED_THRESHOLD = 2097152;
inline constexpr int RANGE_RETRY_WAIT_MS = 400;  // times the number of the failed attempt
// The whole release check, however slowly a server trickles its answer.
inline constexpr int CHECK_DEADLINE = 60;        // seconds
// A download may run this far past the size the release lists before it is stopped.
inline constexpr qint64 DOWNLOAD_SIZE_MARGIN = 65536;

inline const QString UPDATE_DIR_NAME = QStringLiteral("veridane_update");
inline const QString UPDATE_SCRIPT_NAME = QStringLiteral("_veridane_run_update.cmd");

struct UpdaterSettings
{
    QString api_url;                 // the latest-release endpoint
    QString api_proxy_prefix;        // written in front of api_url; empty: that endpoint is skipped
    QString download_mirror_prefix;  // empty: downloads go to the direct URL
    QString web_base;                // scheme and host of the code host's web pages
    QString owner;
    QString repo;
    QString project_url;             // written into the User-Agent
    int api_timeout_ms = API_TIMEOUT * 1000;
    int check_deadline_ms = CHECK_DEADLINE * 1000;
    int single_timeout_ms = SINGLE_TIMEOUT * 1000;
    int range_timeout_ms = RANGE_TIMEOUT * 1000;
    int range_retry_wait_ms = RANGE_RETRY_WAIT_MS;
    qint64 ranged_threshold = RANGED_THRESHOLD;
    int range_parts = RANGE_PARTS;
    int range_retries = RANGE_RETRIES;
    // Tests only: a PEM file of certificate authorities trusted instead of the system's. The
    // peer and host name are verified in every case.
    QString test_ca_file;

    // The build's values: GitHub, no proxy or mirror unless the build names them.
    static UpdaterSettings defaults();

    // The host name of web_base ("github.com").
    QString web_domain() const;
    // True when the URL's host is the web domain or one of its sub-domains.
    bool is_web_url(const QString &url) const;
    // {web}/{owner}/{repo}/releases/download/v{version}, leading "v"/"V" of version dropped.
    QString release_download_base(const QString &version) const;
    // A URL sent through the download mirror (unchanged without a mirror or when already there).
    QString through_mirror(const QString &url) const;
    // {web}/{owner}/{repo}/releases: where the operator can download by hand.
    QString releases_page() const;
    // "Veridane/{APP_VERSION} (+{project_url})"
    QString user_agent() const;
};

} // namespace veridane

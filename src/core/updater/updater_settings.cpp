// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/updater/updater_settings.h"

#include "app/version.h"
#include "core/updater/version_compare.h"

#include <QUrl>

#ifndef VERIDANE_UPDATE_API_PROXY
// Empty by default, so a build without the define asks the API directly.
#define VERIDANE_UPDATE_API_PROXY ""
#endif
#ifndef VERIDANE_UPDATE_DOWNLOAD_MIRROR
// Empty by default, so through_mirror returns URLs unchanged.
#define VERIDANE_UPDATE_DOWNLOAD_MIRROR ""
#endif

namespace veridane {

UpdaterSettings UpdaterSettings::defaults()
{
    UpdaterSettings settings;
    settings.api_url = GITHUB_RELEASES_LATEST_API;
    settings.api_proxy_prefix = QStringLiteral(VERIDANE_UPDATE_API_PROXY).trimmed();
    settings.download_mirror_prefix = QStringLiteral(VERIDANE_UPDATE_DOWNLOAD_MIRROR).trimmed();
    settings.web_base = QStringLiteral(VERIDANE_GITHUB_WEB_HOST);
    settings.owner = GITHUB_OWNER;
    settings.repo = GITHUB_REPO;
    settings.project_url = settings.web_base + u'/' + GITHUB_OWNER + u'/' + GITHUB_REPO;
    return settings;
}

QString UpdaterSettings::web_domain() const
{
    // The lower-cased host of web_base; empty when web_base has no host, which makes is_web_url
    // reject every URL.
    return QUrl(web_base).host().toLower();
}

bool UpdaterSettings::is_web_url(const QString &url) const
{
    // The host itself is compared: "https://elsewhere.example/github.com/..." merely contains it.
    const QString domain = web_domain();
    if (domain.isEmpty())
        return false;
    const QString host = QUrl(url).host().toLower();
    return host == domain || host.endsWith(u'.' + domain);
}

QString UpdaterSettings::release_download_base(const QString &version) const
{
    QString base = web_base;
    // Trailing slashes are dropped so the join below yields exactly one slash.
    while (base.endsWith(u'/'))
        base.chop(1);
    // The version passes through strip_version_prefix and gets a "v" in front, then is
    // percent-encoded as a single path segment.
    const QString tag = u'v' + strip_version_prefix(version);
    return base + u'/' + owner + u'/' + repo + u"/releases/download/" + QString::fromLatin1(QUrl::toPercentEncoding(tag));
}

QString UpdaterSettings::releases_page() const
{
    QString base = web_base;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u'/' + owner + u'/' + repo + u"/releases";
}

QString UpdaterSettings::through_mirror(const QString &url) const
{
    QString prefix = download_mirror_prefix.trimmed();
    // A URL that already starts with the prefix, with or without its trailing slash, comes back
    // unchanged, so applying this twice adds the prefix only once.
    if (prefix.isEmpty() || url.startsWith(prefix))
        return url;
    while (prefix.endsWith(u'/'))
        prefix.chop(1);
    if (url.startsWith(prefix + u'/'))
        return url;
    return prefix + u'/' + url;
}

QString UpdaterSettings::user_agent() const
{
    return u"Veridane/" + APP_VERSION + u" (+" + project_url + u')';
}

} // namespace veridane

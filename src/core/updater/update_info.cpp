// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/updater/update_info.h"

#include <QRegularExpression>

namespace veridane {

// The bare hex is given a "sha256:" prefix and run through parse_sha256_digest. Upper-case hex is
// stored lower-case, and anything else, including a value that already carries the prefix, is
// stored empty.
UpdateInfo::UpdateInfo(QString version, QString download_url, QString notes, QString asset_name,
                       std::optional<qint64> size, QString sha256)
    : m_version(std::move(version)), m_download_url(std::move(download_url)), m_notes(std::move(notes)),
      m_asset_name(std::move(asset_name)), m_size(size), m_sha256(parse_sha256_digest(u"sha256:" + sha256))
{
}

// Replaces only the URL and the asset name; version, notes, size and digest carry over unchanged.
UpdateInfo UpdateInfo::with_download(const QString &download_url, const QString &asset_name) const
{
    UpdateInfo copy = *this;
    copy.m_download_url = download_url;
    copy.m_asset_name = asset_name;
    return copy;
}

QString parse_sha256_digest(const QString &digest)
{
    static const QRegularExpression form(QStringLiteral("^sha256:([0-9a-f]{64})$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Surrounding spaces are trimmed, and both the prefix and the hex digits match in any case.
    const QRegularExpressionMatch match = form.match(digest.trimmed());
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The release that a check found: its version, the installer's URL, name, size and SHA-256.

#include <QMetaType>
#include <QString>
#include <optional>

namespace veridane {

class UpdateInfo
{
public:
    UpdateInfo() = default;
    // sha256: 64 hex digits, kept only when it is one.
    UpdateInfo(QString version, QString download_url, QString notes, QString asset_name,
               std::optional<qint64> size, QString sha256 = {});

    const QString &version() const { return m_version; }
    const QString &download_url() const { return m_download_url; }
    const QString &notes() const { return m_notes; }
    const QString &asset_name() const { return m_asset_name; }
    std::optional<qint64> size() const { return m_size; }
    // The installer's SHA-256 as the release lists it, 64 lower-case hex digits; empty when the
    // release lists none (or another algorithm).
    const QString &sha256() const { return m_sha256; }

    UpdateInfo with_download(const QString &download_url, const QString &asset_name) const;

    friend bool operator==(const UpdateInfo &, const UpdateInfo &) = default;

private:
    QString m_version;
    QString m_download_url;
    QString m_notes;
    QString m_asset_name;
    std::optional<qint64> m_size;
    QString m_sha256;
};

using OptionalUpdateInfo = std::optional<UpdateInfo>;

// "sha256:<hex>" as lower-case hex, or empty when the text is not such a digest.
QString parse_sha256_digest(const QString &digest);

} // namespace veridane

Q_DECLARE_METATYPE(veridane::UpdateInfo)
Q_DECLARE_METATYPE(veridane::OptionalUpdateInfo)

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Asks the release API for the latest release and decides whether it is newer than this build.

#include "core/updater/cancel_event.h"
#include "core/updater/update_info.h"
#include "core/updater/updater_settings.h"

#include <QJsonObject>
#include <QStringList>
#include <optional>
#include <utility>

namespace veridane {

// The release described by one API answer, or nothing when it has no tag or no installer asset
// with a URL. The digest is the asset's "digest" field ("sha256:…"); empty when absent.
std::optional<UpdateInfo> read_release(const QJsonObject &release);

// The endpoints asked, in order: the proxy's (only when the build has a proxy) and the direct one.
QStringList release_endpoints(const UpdaterSettings &settings);

// The latest release from the first endpoint that gives one; otherwise RuntimeError with every
// endpoint's note joined by "；". A set cancel flag raises DownloadCancelled.
UpdateInfo fetch_latest_release(const UpdaterSettings &settings = UpdaterSettings::defaults(),
                                const CancelEvent *cancel = nullptr);

// The latest release when it is newer than APP_VERSION, else nothing; errors pass through.
std::optional<UpdateInfo> check_for_update(const UpdaterSettings &settings = UpdaterSettings::defaults(),
                                           const CancelEvent *cancel = nullptr);

// (release or nothing, nothing) on success; (nothing, message) on failure, the message being the
// error's text or "检查更新失败".
std::pair<std::optional<UpdateInfo>, std::optional<QString>>
check_for_update_safe(const UpdaterSettings &settings = UpdaterSettings::defaults(), const CancelEvent *cancel = nullptr);

} // namespace veridane

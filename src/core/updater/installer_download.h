// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Downloads a release's installer into the update folder, trying each candidate URL in turn,
// and keeps it only when its SHA-256 equals the release's digest.

#include "core/updater/cancel_event.h"
#include "core/updater/update_info.h"
#include "core/updater/updater_settings.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace veridane {

// "veridane_update" in the system's temporary folder.
QString default_update_dir();

// The folder made ready for downloads (created when missing); RuntimeError when it cannot be, or
// when it is a symbolic link or belongs to another user.
QString prepare_update_dir(const QString &dir);

// The release's asset name when it is a plain file name of safe characters, else SETUP_FIXED:
// nothing a release says can move the file out of the update folder.
QString local_installer_name(const QString &asset_name);

// The URLs to try, in order, each through the download mirror, without repeats.
QStringList candidate_urls(const UpdateInfo &info, const UpdaterSettings &settings = UpdaterSettings::defaults());

// The path of the verified installer in dest_dir (the default folder when empty). Raises
// DownloadCancelled on cancel; otherwise the digest error when any candidate gave a file with
// the wrong SHA-256, else the last candidate's error, or "下载失败" when there was no URL.
QString download_installer(const UpdateInfo &info, const QString &dest_dir, const ProgressFunction &on_progress,
                           const CancelEvent *cancel, const UpdaterSettings &settings = UpdaterSettings::defaults());

// One URL into part_path: ranged when the listed size reaches the threshold (falling back to a
// single download on any failure but a cancel), else a single download.
void _download_one(const QString &url, const QString &part_path, const UpdateInfo &info,
                   const ProgressFunction &on_progress, const CancelEvent *cancel, const UpdaterSettings &settings);

// One plain GET written to part_path; a cancel deletes part_path.
void _download_single(const QString &url, const QString &part_path, std::optional<qint64> listed_size,
                      const ProgressFunction &on_progress, const CancelEvent *cancel, const UpdaterSettings &settings);

} // namespace veridane

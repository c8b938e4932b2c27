// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Slide pictures: resolving a picture path against a sermon's work folder without ever leaving
// it, and the two process-wide caches (48 decoded, 64 scaled pictures) that the editor canvas,
// the thumbnails and the slide stage share, so that a picture is decoded once however often a
// slide is rebuilt. GUI thread only.

#include <QPixmap>
#include <QString>

#include <optional>

namespace veridane {

inline constexpr qsizetype DECODED_PICTURE_LIMIT = 48;
inline constexpr qsizetype SCALED_PICTURE_LIMIT = 64;
// Decoded pictures are held no larger than this on their longer side: a 4K projector is the
// largest screen a slide is shown on, and camera photos would otherwise cost hundreds of MB.
inline constexpr int DECODED_PICTURE_LONGEST_SIDE = 3840;

// The existing file a picture path names. An absolute path to a file is taken as it is (it is
// only ever read). A relative path ("assets/" + name, or a bare name when the root is the
// "assets" folder) is looked up under the assets root, then under the sermon folder; a path
// that leads outside the sermon folder (by ".." or a symbolic link) finds nothing. The root is
// a sermon's work folder or its "assets" folder; an empty root finds only absolute paths.
std::optional<QString> resolve_asset(const QString &path, const QString &assets_root);

// The decoded picture (upright, as its camera meant it), or a null picture when the path does not
// resolve or the file is no picture. A file replaced on disk is decoded afresh.
QPixmap load_pixmap(const QString &path, const QString &assets_root);

// The picture scaled into width × height (each at least 1): fit "cover" keeps the aspect and
// covers the box, "contain" keeps it and fits inside, anything else stretches. Smooth is
// bilinear, else nearest pixel (the stage uses that during playback).
QPixmap scaled_pixmap(const QPixmap &picture, double width, double height, const QString &fit = {},
                      bool smooth = false);

// Empties both caches (tests, and a caller that wants the memory back).
void clear_asset_caches();

// How many entries each cache holds now.
struct AssetCacheSizes
{
    qsizetype decoded = 0;
    qsizetype scaled = 0;
};
AssetCacheSizes asset_cache_sizes();

} // namespace veridane

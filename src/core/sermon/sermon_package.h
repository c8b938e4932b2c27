// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The .sermon package format: a zip archive holding "sermon.json" and the work folder's pictures
// under "assets/". Writing packs a work folder; reading vets the whole archive before anything is
// written (names, links, entry count, claimed sizes) and extracts only "sermon.json" and
// "assets/…" into a folder, within a bound on the bytes written. Callers see bytes and folders;
// the document itself is the sermon store's business.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace veridane {

namespace zip {
class ZipReader;
}

inline constexpr qint64 PACKAGE_MAX_TOTAL_BYTES = 524288000; // 500 MiB
inline constexpr qint64 PACKAGE_MAX_ENTRIES = 100000;

struct PackageLimits
{
    qint64 max_total_bytes = PACKAGE_MAX_TOTAL_BYTES;
    qint64 max_entries = PACKAGE_MAX_ENTRIES;
};

// Called after each entry is written, with its name; an exception thrown from it fails the write
// or extraction like any other error (tests use this to fail in the middle).
using PackageEntryHook = std::function<void(const QString &entry_name)>;

// Writes the package at package_path from work_dir: "sermon.json" first, then every regular file
// under work_dir/assets, recursively, as its work-folder-relative path with "/". The archive is
// written beside package_path and replaces it only when complete. Throws RuntimeError when the
// folder's files add up to more than the limit (the package could not be opened again) or when a
// file cannot be read or the archive written; package_path is then untouched.
void write_sermon_package(const QString &package_path, const QString &work_dir,
                          const PackageLimits &limits = {}, const PackageEntryHook &after_entry = {});

class SermonPackageReader
{
public:
    // Opens and vets the package. Throws FileNotFoundError when it is not a file; RuntimeError when
    // it is not a readable zip archive; ValueError "讲篇包含非法路径：{name}" for an entry whose name
    // is empty, absolute, names a drive or has a ".." segment, or that is a symbolic link;
    // ValueError for more entries than the limit, or when the entries to extract claim more bytes
    // than the limit ("讲篇包解压过大（超过 500MB）").
    SermonPackageReader(const QString &package_path, const PackageLimits &limits = {});
    ~SermonPackageReader();

    // The "sermon.json" entry's bytes. ValueError "不是有效的讲篇包（缺少 sermon.json）" when missing.
    QByteArray sermon_json();

    // Extracts "sermon.json" and every "assets/…" file into dest (which must exist), in archive
    // order, streamed in 1 MiB pieces. Everything else is skipped. Throws ValueError when the
    // bytes written would pass the limit, RuntimeError for damaged data or a failed write. What was
    // written before a failure stays in dest: callers extract into a folder of their own.
    void extract_to(const QString &dest, const PackageEntryHook &after_entry = {});

private:
    bool extracted(qsizetype index) const;

    QString m_path;
    PackageLimits m_limits;
    std::unique_ptr<zip::ZipReader> m_reader;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writes a zip archive all-or-nothing: entries go into a temporary file beside the target, which
// replaces the target only on commit(). A writer destroyed without commit() leaves the target as it
// was and no temporary file behind. Names are UTF-8, entries are plain files (mode 0644) with the
// time stamp given, deflated at a level chosen per entry. Built on QuaZip; one thread.

#include <QByteArray>
#include <QDateTime>
#include <QSaveFile>
#include <QString>

#include <memory>

class QIODevice;
class QuaZip;
class QuaZipFile;

namespace veridane::zip {

// zlib levels, named for what they are used for.
inline constexpr int LEVEL_STORE_ONLY = 0; // deflate framing around stored blocks: no CPU spent
inline constexpr int LEVEL_FAST = 1;
inline constexpr int LEVEL_DEFAULT = 6;

// The level for a file of this name: formats that are already compressed (JPEG, PNG, GIF, WebP,
// audio and video, archives) gain a percent or two from deflate at a large cost in time, so they
// are only framed; everything else (JSON, XML, SVG, BMP) gets the default level.
int level_for_name(const QString &name);

class ZipWriter
{
public:
    // Opens the temporary file for target. Throws RuntimeError when it cannot be created.
    explicit ZipWriter(const QString &target);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    void add_bytes(const QString &name, const QByteArray &bytes, int level, const QDateTime &time = {});
    // Streams the file in 1 MiB pieces; the entry takes the file's modification time.
    void add_file(const QString &name, const QString &source_path, int level);
    // Finishes the archive and puts it in place of the target. Throws RuntimeError on failure,
    // after which the target is unchanged.
    void commit();

private:
    void open_entry(QuaZipFile &entry, const QString &name, int level, const QDateTime &time);
    void close_entry(QuaZipFile &entry, const QString &name);
    [[noreturn]] void fail(const QString &detail);

    QString m_target;
    QSaveFile m_file;
    std::unique_ptr<QuaZip> m_zip;
};

} // namespace veridane::zip

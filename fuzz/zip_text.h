// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The structured input of the fuzz targets that read zip archives (.sermon packages, .pptx files).
// Mutating the bytes of a zip mostly breaks its checksums, so the targets take a small text form
// that they turn into an archive themselves:
//
//   @@ sermon.json
//   {"slides": …}
//   @@ assets/a.png !link
//   …
//
// Each line beginning with "@@ " starts an entry named by the rest of the line; its bytes run up to
// the newline before the next such line. Entries are stored without compression (setting up a
// deflate stream costs more than the rest of a small input); a trailing " !deflate" compresses one,
// a trailing " !link" marks a symbolic-link entry. Bytes before the first entry are ignored. An
// input beginning with "PK" is taken as a zip archive as it is.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace veridane::fuzz {

struct TextEntry
{
    QString name;
    QByteArray data;
    bool symlink = false;
    bool deflate = false;
};

QList<TextEntry> parse_zip_text(QByteArrayView input);

// The archive of the entries at path. Entries the zip writer refuses (an empty name) are left out.
bool write_zip(const QString &path, const QList<TextEntry> &entries);

// The text form of an archive's entries, for seed corpora.
QByteArray zip_to_text(const QString &zip_path);
QByteArray entries_to_text(const QList<TextEntry> &entries);

// True when the input is a zip archive to be used as it is.
bool is_raw_zip(QByteArrayView input);

// Writes a target's input as the archive at path: a raw zip as it is, the text form through
// `complete` (which may add entries) and write_zip. False when nothing could be written.
bool write_input_zip(QByteArrayView input, const QString &path,
                     const std::function<void(QList<TextEntry> &)> &complete = {});

} // namespace veridane::fuzz

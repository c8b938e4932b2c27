// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip_text.h"

#include <QFile>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace veridane::fuzz {

namespace {

// The prefix of an entry's header line; parse_zip_text recognises it only at the very start of the
// input or right after a newline.
constexpr QByteArrayView MARK = "@@ ";

} // namespace

bool is_raw_zip(QByteArrayView input)
{
    // Only the first two bytes decide, so a text form that happened to begin with "PK" would be
    // written raw instead of parsed.
    return input.startsWith("PK");
}

bool write_input_zip(QByteArrayView input, const QString &path, const std::function<void(QList<TextEntry> &)> &complete)
{
    if (is_raw_zip(input)) {
        QFile file(path);
        // Written byte for byte; `complete` is not called on this path, so entries it adds reach
        // only text-form inputs.
        return file.open(QIODevice::WriteOnly) && file.write(input.data(), input.size()) == input.size();
    }
    QList<TextEntry> entries = parse_zip_text(input);
    if (complete)
        complete(entries);
    return write_zip(path, entries);
}

QList<TextEntry> parse_zip_text(QByteArrayView input)
{
    QList<TextEntry> entries;
    // at lands on the newline before the first header, or on 0 when the input opens with one. For
    // junk\n@@ a\nxy, at is 4, becomes 5, and the name starts at 8.
    qsizetype at = input.startsWith(MARK) ? 0 : input.indexOf(QByteArrayView("\n@@ "));
    if (at < 0)
        return entries;
    if (at > 0)
        ++at; // past the newline
    while (at >= 0 && at < input.size()) {
        const qsizetype name_start = at + MARK.size();
        // A header line with no newline runs to the end of the input, and its entry gets no data.
        qsizetype name_end = input.indexOf('\n', name_start);
        if (name_end < 0)
            name_end = input.size();
        QByteArray name = input.sliced(name_start, name_end - name_start).toByteArray();
        TextEntry entry;
        // Suffixes are stripped repeatedly and in either order: "a !deflate !link" gives the name
        // "a" with both flags set.
        for (;;) {
            if (name.endsWith(" !link")) {
                entry.symlink = true;
                name.chop(6);
            } else if (name.endsWith(" !deflate")) {
                entry.deflate = true;
                name.chop(9);
            } else {
                break;
            }
        }
        entry.name = QString::fromUtf8(name);
        const qsizetype data_start = std::min(name_end + 1, input.size());
        // Searching from data_start - 1 lets the newline that ends this header count as the start
        // of the next one, so @@ a\n@@ b yields an empty entry a instead of a swallowing b.
        const qsizetype next = input.indexOf(QByteArrayView("\n@@ "), std::max<qsizetype>(data_start - 1, 0));
        const qsizetype data_end = next < 0 ? input.size() : next;
        // The newline before the next header belongs to neither entry.
        entry.data = data_end > data_start ? input.sliced(data_start, data_end - data_start).toByteArray() : QByteArray();
        entries.append(entry);
        at = next < 0 ? -1 : next + 1;
    }
    return entries;
}

bool write_zip(const QString &path, const QList<TextEntry> &entries)
{
    // Removed first so that mdCreate starts an archive holding only these entries.
    QFile::remove(path);
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const TextEntry &entry : entries) {
        if (entry.name.isEmpty())
            continue;
        QuaZipNewInfo info(entry.name);
        // The upper 16 bits of the external attributes hold the Unix mode: 0120777 marks a
        // symbolic link with all permission bits, and its data is the link's target.
        if (entry.symlink)
            info.externalAttr = 0120777u << 16;
        else
            info.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QuaZipFile file(&zip);
        // Method 0 stores the bytes as they are; Z_DEFLATED uses level 1, the fastest. An entry
        // the writer refuses to open is skipped.
        if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, entry.deflate ? Z_DEFLATED : 0, entry.deflate ? 1 : 0))
            continue;
        file.write(entry.data);
        file.close();
    }
    zip.close();
    // Success depends only on the archive's final error state, not on whether every entry was
    // written.
    return zip.getZipError() == 0;
}

QByteArray entries_to_text(const QList<TextEntry> &entries)
{
    QByteArray text;
    for (const TextEntry &entry : entries) {
        // Entries are separated by one newline, which parse_zip_text drops again; data that itself
        // contains a newline followed by "@@ " would split into two entries when parsed back.
        if (!text.isEmpty())
            text += '\n';
        text += MARK.toByteArray() + entry.name.toUtf8() + (entry.symlink ? " !link" : "") + (entry.deflate ? " !deflate" : "")
                + '\n' + entry.data;
    }
    return text;
}

QByteArray zip_to_text(const QString &zip_path)
{
    QuaZip zip(zip_path);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    QList<TextEntry> entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Only the name and the bytes are kept, so symlink and deflate flags never appear in the
        // text.
        entries.append(TextEntry{zip.getCurrentFileName(), file.readAll()});
    }
    return entries_to_text(entries);
}

} // namespace veridane::fuzz

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Zip archives built inside a test, hostile ones included: any entry name as stored, symbolic-link
// entries and headers that lie about an entry's size. For package and PPTX reader tests.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace veridane::test {

struct ZipFixtureEntry
{
    ZipFixtureEntry() = default;
    ZipFixtureEntry(const QString &name, const QByteArray &data, bool symlink = false,
                    std::optional<quint64> claimed_size = {}, int level = 6)
        : name(name), data(data), symlink(symlink), claimed_size(claimed_size), level(level) {}

    QString name;                        // stored exactly as given ("..\\x", "C:/x", "/etc/x")
    QByteArray data;
    bool symlink = false;                // Unix mode 0120777 in the external attributes
    std::optional<quint64> claimed_size; // written as the uncompressed size instead of the true one
    int level = 6;                       // deflate level; 0 keeps the bytes visible in the file
};

// Writes the archive with UTF-8 names; fails the calling test through QVERIFY-like checks by
// returning false.
bool write_zip(const QString &path, const QList<ZipFixtureEntry> &entries);

// Bytes that deflate barely shrinks (a fixed-seed generator), so sizes on disk stay honest.
QByteArray noise_bytes(qsizetype size, quint32 seed = 1);

} // namespace veridane::test

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The hash behind the key indexes of OrderedMap and IniDocument. Qt's own string hash is seeded
// SipHash here, about ten times slower than this; reading a large file spends most of its time
// hashing keys. This one is seeded with QHash's per-process seed, so a file cannot be made of keys
// that collide on every machine.

#include <QHash>
#include <QString>
#include <QStringView>

namespace veridane {

size_t hash_key(QStringView key, size_t seed) noexcept;

// A QString that QHash hashes with hash_key; converts from QString so lookups read naturally.
struct IndexKey
{
    IndexKey() = default;
    IndexKey(const QString &key) : text(key) {} // NOLINT(google-explicit-constructor)
    QString text;
    friend bool operator==(const IndexKey &a, const IndexKey &b) noexcept { return a.text == b.text; }
    friend size_t qHash(const IndexKey &key, size_t seed) noexcept { return hash_key(key.text, seed); }
};

} // namespace veridane

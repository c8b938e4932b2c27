// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// JSON that keeps key order. QJsonObject sorts its keys, but config.ini, sermon.json and the text
// runs must be written in the order the program builds them, so reading and writing go through
// here. A JSON value is a QVariant tree: OrderedMap (or a sorted QVariantMap / QVariantHash),
// QVariantList / QStringList, QString, bool, integers, double, and null (an invalid QVariant or
// std::nullptr_t).

#include "core/key_hash.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace veridane {

// A JSON object whose members keep the order they were inserted or read in.
class OrderedMap
{
public:
    using Entry = std::pair<QString, QVariant>;
    using const_iterator = QList<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries);
    // The members in the given order; a repeated key keeps its first position and its last value.
    static OrderedMap from_entries(QList<Entry> entries);

    // Replaces the value of an existing key in place; a new key is appended.
    void insert(const QString &key, const QVariant &value);
    bool remove(const QString &key);
    bool contains(const QString &key) const;
    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    QStringList keys() const;

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }
    const QList<Entry> &entries() const { return m_entries; }

    // The same members in a sorted QVariantMap, nested objects converted too.
    QVariantMap to_variant_map() const;

    friend bool operator==(const OrderedMap &a, const OrderedMap &b) { return a.m_entries == b.m_entries; }
    friend bool operator!=(const OrderedMap &a, const OrderedMap &b) { return !(a == b); }

private:
    // Small objects (the usual case) are searched in order; from this size on a hash of the keys
    // keeps reading and lookups linear in the number of members rather than quadratic.
    static constexpr qsizetype INDEX_FROM = 16;

    qsizetype find(const QString &key) const;
    void rebuild_index();

    QList<Entry> m_entries;
    QHash<IndexKey, qsizetype> m_index; // key -> position in m_entries; empty below INDEX_FROM
};

enum class JsonStyle {
    Ini,      // one line, ", " and ": " (config.ini values)
    Indented, // two-space indent, "," and ": " (sermon.json, template.json)
    Compact,  // one line, "," and ":" (text runs)
};

// Writes a value as JSON. Non-ASCII characters are written as themselves; quotes, backslashes
// and control characters are escaped. A double is written as its shortest round-trip text with
// ".0" when integral (1.0, 0.5, 1e+16); NaN and infinities, which JSON cannot hold, become null.
QString to_json(const QVariant &value, JsonStyle style = JsonStyle::Ini);
QByteArray to_json_utf8(const QVariant &value, JsonStyle style = JsonStyle::Ini);

// Parses strict JSON (a leading UTF-8 byte-order mark is allowed). Objects become OrderedMap in
// file order (a repeated key keeps its first position and its last value), arrays QVariantList,
// numbers qint64 when written without fraction or exponent and in range, else double, null a
// QVariant holding std::nullptr_t. On any error *ok is false and an invalid QVariant is returned.
QVariant parse_json(const QByteArray &utf8, bool *ok = nullptr);
QVariant parse_json(const QString &text, bool *ok = nullptr);

// Replaces every OrderedMap in a tree by a QVariantMap, for readers that do not care about order.
QVariant to_plain_variant(const QVariant &value);

// True for OrderedMap, QVariantMap and QVariantHash values.
bool is_json_object(const QVariant &value);

// A double as Python's repr writes it: shortest round-trip digits, "24.0", "0.5", "1e-05"
// ("nan", "inf" and "-inf" for the values JSON cannot hold). Files of earlier versions use it.
QString double_to_text(double value);

// Registers OrderedMap and its conversion to QVariantMap (so QVariant::toMap() works on it).
// Called by the functions above; call it yourself before relying on QVariant::toMap() elsewhere.
void register_ordered_json_types();

} // namespace veridane

Q_DECLARE_METATYPE(veridane::OrderedMap)
Q_DECLARE_METATYPE(veridane::JsonStyle)

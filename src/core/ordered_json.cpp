// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ordered_json.h"

#include <algorithm>
#include <mutex>

namespace veridane {

// ---------------------------------------------------------------------------------------------
// OrderedMap

OrderedMap::OrderedMap(std::initializer_list<Entry> entries)
{
    // Each entry goes through insert, so a repeated key keeps its first position and its last
    // value, and the index is built as soon as the count reaches INDEX_FROM.
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

// Equality without a library call: member names are short and mostly differ in length or at
// their first letter.
static bool same_key(const QString &a, const QString &b)
{
    // Sizes and first characters reject most unequal keys before the full comparison; the isEmpty
    // test keeps front() from being read on two empty strings, which are equal once their sizes
    // match.
    return a.size() == b.size() && (a.isEmpty() || (a.front() == b.front() && QStringView(a) == QStringView(b)));
}

OrderedMap OrderedMap::from_entries(QList<Entry> entries)
{
    OrderedMap map;
    // Below INDEX_FROM the map keeps no index, so find and insert take their linear paths; a
    // quadratic check of fewer than 16 keys costs little.
    if (entries.size() < INDEX_FROM) {
        // Small objects, the usual case, rarely repeat a key: taken as they are when they do not.
        const auto repeated = [&] {
            for (qsizetype i = 1; i < entries.size(); ++i) {
                for (qsizetype j = 0; j < i; ++j) {
                    if (same_key(entries[i].first, entries[j].first))
                        return true;
                }
            }
            return false;
        };
        // With no repeat the list is taken whole; otherwise insert merges the repeats one at a
        // time.
        if (!repeated()) {
            map.m_entries = std::move(entries);
            return map;
        }
        for (Entry &entry : entries)
            map.insert(entry.first, entry.second);
        return map;
    }
    // One hash lookup per member and no growing of the index: large objects come from the parser.
    map.m_index.reserve(entries.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype before = map.m_index.size();
        // operator[] adds a new key with a default position, so an unchanged size means the key
        // was seen before and position already names its kept slot. Example: keys a, b, a give a
        // at 0 and b at 1; the third entry grows nothing, its value replaces entry 0's and kept
        // stays 2.
        qsizetype &position = map.m_index[entries[i].first];
        if (map.m_index.size() == before) {
            // position is below kept, which is at most i, so this write never touches an entry not
            // yet read.
            entries[position].second = std::move(entries[i].second);
            continue;
        }
        // Survivors slide down over the repeats in place; kept is never above i, so each move
        // fills a slot already read.
        position = kept;
        if (kept != i)
            entries[kept] = std::move(entries[i]);
        ++kept;
    }
    // The moved-from tail left by compaction is dropped here.
    entries.resize(kept);
    map.m_entries = std::move(entries);
    return map;
}

void OrderedMap::insert(const QString &key, const QVariant &value)
{
    // Without an index the keys are searched in order; the append that reaches INDEX_FROM builds
    // the index.
    if (m_index.isEmpty()) {
        for (Entry &entry : m_entries) {
            if (entry.first == key) {
                entry.second = value;
                return;
            }
        }
        m_entries.append({key, value});
        if (m_entries.size() >= INDEX_FROM)
            rebuild_index();
        return;
    }
    const qsizetype before = m_index.size();
    // Same size test as in from_entries: no growth means the key already has a position.
    qsizetype &position = m_index[key];
    if (m_index.size() == before) {
        m_entries[position].second = value;
        return;
    }
    // The new key's position is the index the append is about to give it.
    position = m_entries.size();
    m_entries.append({key, value});
}

bool OrderedMap::remove(const QString &key)
{
    const qsizetype position = find(key);
    if (position < 0)
        return false;
    m_entries.removeAt(position);
    // removeAt shifts every later entry down, so their stored positions go stale; the rebuild
    // recomputes them, or leaves the index empty if the map fell below INDEX_FROM.
    rebuild_index();
    return true;
}

bool OrderedMap::contains(const QString &key) const
{
    return find(key) >= 0;
}

QVariant OrderedMap::value(const QString &key, const QVariant &fallback) const
{
    const qsizetype position = find(key);
    return position >= 0 ? m_entries.at(position).second : fallback;
}

qsizetype OrderedMap::find(const QString &key) const
{
    // With an index every key is in it, so a miss gives -1 directly.
    if (!m_index.isEmpty())
        return m_index.value(key, -1);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).first == key)
            return i;
    }
    return -1;
}

void OrderedMap::rebuild_index()
{
    m_index.clear();
    // An empty index is what sends find and insert down their linear paths.
    if (m_entries.size() < INDEX_FROM)
        return;
    m_index.reserve(m_entries.size());
    // Keys in m_entries are unique, so each insert adds exactly one index entry.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_index.insert(m_entries.at(i).first, i);
}

QStringList OrderedMap::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        result.append(entry.first);
    return result;
}

QVariantMap OrderedMap::to_variant_map() const
{
    QVariantMap result;
    // QVariantMap sorts by key, so member order is lost here; each value is converted so nested
    // objects become maps too.
    for (const Entry &entry : m_entries)
        result.insert(entry.first, to_plain_variant(entry.second));
    return result;
}

void register_ordered_json_types()
{
    static std::once_flag once;
    // call_once registers exactly once even when several threads arrive first together.
    std::call_once(once, [] {
        qRegisterMetaType<OrderedMap>("veridane::OrderedMap");
        // With this converter QVariant::toMap() on an OrderedMap yields the sorted map.
        QMetaType::registerConverter<OrderedMap, QVariantMap>(&OrderedMap::to_variant_map);
    });
}

bool is_json_object(const QVariant &value)
{
    const int type = value.metaType().id();
    // OrderedMap is a registered custom type, so it is recognised by comparing meta types rather
    // than by a QMetaType enum value.
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantHash
        || value.metaType() == QMetaType::fromType<OrderedMap>();
}

QVariant to_plain_variant(const QVariant &value)
{
    // Tested before the switch, whose cases cover only Qt's built-in type ids.
    if (value.metaType() == QMetaType::fromType<OrderedMap>())
        return value.value<OrderedMap>().to_variant_map();
    switch (value.metaType().id()) {
    // Lists and maps are copied and converted item by item, so an OrderedMap at any depth is
    // replaced; every other type is returned unchanged.
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant &item : list)
            item = to_plain_variant(item);
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = to_plain_variant(it.value());
        return map;
    }
    default:
        return value;
    }
}

} // namespace veridane

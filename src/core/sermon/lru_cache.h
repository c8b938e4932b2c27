// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A least-recently-used cache of a fixed number of entries with constant-time lookups: a hit
// makes an entry the newest, and storing past the limit drops the oldest.

#include <QHash>
#include <QList>

#include <list>
#include <utility>

namespace veridane {

template<typename Key, typename Value>
class LruCache
{
public:
    explicit LruCache(qsizetype limit) : m_limit(limit) {}

    // The entry of the key, now the newest; nullptr when absent. Valid until the next change.
    const Value *find(const Key &key)
    {
        const auto found = m_index.constFind(key);
        if (found == m_index.constEnd())
            return nullptr;
        m_entries.splice(m_entries.end(), m_entries, found.value());
        return &found.value()->second;
    }

    // Stores (or replaces) the entry as the newest, then drops the oldest beyond the limit.
    void remember(const Key &key, Value value)
    {
        const auto found = m_index.constFind(key);
        if (found != m_index.constEnd()) {
            found.value()->second = std::move(value);
            m_entries.splice(m_entries.end(), m_entries, found.value());
        } else {
            m_entries.emplace_back(key, std::move(value));
            m_index.insert(key, std::prev(m_entries.end()));
        }
        while (qsizetype(m_entries.size()) > m_limit) {
            m_index.remove(m_entries.front().first);
            m_entries.pop_front();
        }
    }

    void clear()
    {
        m_index.clear();
        m_entries.clear();
    }

    qsizetype size() const { return qsizetype(m_entries.size()); }
    qsizetype limit() const { return m_limit; }

    // Oldest first.
    QList<Key> keys() const
    {
        QList<Key> result;
        for (const auto &entry : m_entries)
            result.append(entry.first);
        return result;
    }

private:
    using Entries = std::list<std::pair<Key, Value>>;
    qsizetype m_limit;
    Entries m_entries; // oldest first
    QHash<Key, typename Entries::iterator> m_index;
};

} // namespace veridane

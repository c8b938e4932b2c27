// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a database keeps its in-memory verse text index: built once, either on a worker thread
// soon after start-up or on the first search, and handed to any thread once it is complete.

#include "core/verse_text_index.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace veridane {

class VerseTextIndexSlot
{
public:
    VerseTextIndexSlot() = default;
    // Stops a build that is still running and waits for it.
    ~VerseTextIndexSlot();
    VerseTextIndexSlot(const VerseTextIndexSlot &) = delete;
    VerseTextIndexSlot &operator=(const VerseTextIndexSlot &) = delete;

    // Starts the build on a worker thread with a read-only connection of its own; does nothing
    // when a build was already started or done.
    void build_in_background(const VerseTableSource &source);
    // The index once built; null while the worker still reads, and after a failed build.
    std::shared_ptr<const VerseTextIndex> ready() const;
    // As ready(), but when no build was started yet, builds now on the calling thread through
    // conn (which that thread owns); source is asked only then.
    std::shared_ptr<const VerseTextIndex> obtain(sqlite3 *conn, const std::function<VerseTableSource()> &source);
    // Blocks until a background build has ended (for tests and the benchmark).
    void wait() const;
    bool failed() const;

private:
    enum class State { Idle, Building, Ready, Failed };
    void finish(std::shared_ptr<const VerseTextIndex> index, const QString &error);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_ended;
    State m_state = State::Idle;
    std::shared_ptr<const VerseTextIndex> m_index;
    // Last member: its destruction stops and joins the worker before the state it writes goes away.
    std::jthread m_worker;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verse_text_index_slot.h"

#include "core/errors.h"

#include <QLoggingCategory>

#include <sqlite3.h>

#include <exception>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcVerseTextIndex, "veridane.core.verse_text_index")

namespace veridane {

namespace {

// Runs a build, turning every failure into its message so that it can cross threads.
std::shared_ptr<const VerseTextIndex> try_build(sqlite3 *conn, const VerseTableSource &source, std::stop_token stop,
                                                QString &error)
{
    try {
        return VerseTextIndex::build(conn, source, stop);
    } catch (const Error &failure) {
        error = failure.message();
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
    }
    return nullptr;
}

} // namespace

VerseTextIndexSlot::~VerseTextIndexSlot()
{
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

void VerseTextIndexSlot::build_in_background(const VerseTableSource &source)
{
    const std::lock_guard lock(m_mutex);
    if (m_state != State::Idle)
        return;
    m_state = State::Building;
    m_worker = std::jthread([this, source](std::stop_token stop) {
        sqlite3 *conn = nullptr;
        QString error;
        std::shared_ptr<const VerseTextIndex> index;
        const QByteArray path = source.path.toUtf8();
        // A connection of the worker's own: the program's one belongs to the GUI thread.
        if (sqlite3_open_v2(path.constData(), &conn, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
            index = try_build(conn, source, stop, error);
        else
            error = conn ? QString::fromUtf8(sqlite3_errmsg(conn)) : u"out of memory"_s;
        sqlite3_close(conn);
#ifdef __GLIBC__
        // The reading left this thread's heap full of freed rows; give the pages back.
        malloc_trim(0);
#endif
        finish(std::move(index), error);
    });
}

std::shared_ptr<const VerseTextIndex> VerseTextIndexSlot::ready() const
{
    const std::lock_guard lock(m_mutex);
    return m_index;
}

std::shared_ptr<const VerseTextIndex> VerseTextIndexSlot::obtain(sqlite3 *conn,
                                                                 const std::function<VerseTableSource()> &source)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_state != State::Idle)
            return m_index;
        m_state = State::Building;
    }
    QString error;
    std::shared_ptr<const VerseTextIndex> index = try_build(conn, source(), {}, error);
    finish(index, error);
    return index;
}

void VerseTextIndexSlot::wait() const
{
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_state != State::Building; });
}

bool VerseTextIndexSlot::failed() const
{
    const std::lock_guard lock(m_mutex);
    return m_state == State::Failed;
}

void VerseTextIndexSlot::finish(std::shared_ptr<const VerseTextIndex> index, const QString &error)
{
    {
        const std::lock_guard lock(m_mutex);
        m_index = std::move(index);
        m_state = m_index ? State::Ready : State::Failed;
    }
    // Searches go on through SQL, more slowly, and report any failure of their own.
    if (!error.isEmpty())
        qCWarning(lcVerseTextIndex) << "verse texts not held in memory:" << error;
    m_ended.notify_all();
}

} // namespace veridane

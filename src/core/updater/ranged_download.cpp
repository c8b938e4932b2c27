// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/updater/ranged_download.h"

#include "core/errors.h"
#include "core/updater/http_transfer.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

// Off below warnings by default, so the per-attempt qCInfo lines appear only when the category is
// enabled through the logging rules.
Q_LOGGING_CATEGORY(lcRanged, "veridane.core.updater.ranged", QtWarningMsg)

namespace veridane {

namespace {

// 256 KiB of new bytes between two progress reports of a range; a full range reports once more
// regardless.
constexpr qint64 RANGE_BLOCK = 262144;   // progress step of a range
// A 1 MiB buffer, allocated once and reused for every range file while joining.
constexpr qint64 MERGE_BLOCK = 1048576;  // copy block when joining the ranges

// The per-range byte counts behind the progress function, under one lock.
class RangeProgress
{
public:
    // Every range starts at zero. The progress function is held by reference, so it must outlive
    // this object; _download_ranged keeps both alive for the whole download.
    RangeProgress(std::size_t count, qint64 total, const ProgressFunction &on_progress)
        : m_done(count, 0), m_total(total), m_on_progress(on_progress) {}

    // Called from every range thread. Under the lock it stores this range's count and reports the
    // sum of all ranges: ranges at 262144 and 524288 bytes of a 2097152-byte file report 786432 of
    // 2097152.
    void set(std::size_t index, qint64 bytes)
    {
        std::lock_guard lock(m_mutex);
        m_done[index] = bytes;
        if (!m_on_progress)
            return;
        qint64 sum = 0;
        for (qint64 value : m_done)
            sum += value;
        m_on_progress(sum, m_total);
    }

private:
    std::mutex m_mutex;
    std::vector<qint64> m_done;
    qint64 m_total;
    const ProgressFunction &m_on_progress;
};

// Indices of finished ranges in the order they finished.
class CompletionQueue
{
public:
    // The notify comes after the lock is released, so the woken thread does not block on it at
    // once.
    void push(std::size_t index)
    {
        {
            std::lock_guard lock(m_mutex);
            m_done.push_back(index);
        }
        m_ready.notify_one();
    }
    // Blocks until some thread has pushed. The predicate form copes with spurious wake-ups and
    // with a push that happened before the wait began.
    std::size_t pop()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_done.empty(); });
        const std::size_t index = m_done.front();
        m_done.pop_front();
        return index;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::size_t> m_done;
};

// The caller's cancel is checked before the internal stop, so a user cancel surfaces as
// DownloadCancelled even after another range has set stop.
void throw_if_interrupted(const CancelEvent *cancel, const CancelEvent &stop)
{
    if (cancel && cancel->is_set())
        throw DownloadCancelled(QStringLiteral("下载已取消"));
    if (stop.is_set())
        throw TransferStopped(QStringLiteral("transfer stopped"));
}

// Sleeps in 20 ms steps so a cancel or stop is seen within about 20 ms; a 1000 ms wait makes about
// 50 checks. The check after the loop catches a flag set during the last sleep.
void wait_interruptibly(int milliseconds, const CancelEvent *cancel, const CancelEvent &stop)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        throw_if_interrupted(cancel, stop);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw_if_interrupted(cancel, stop);
}

// Everything one range thread needs, copied by value into its lambda. The pointers refer to
// objects in _download_ranged's frame, which stay alive because every thread is joined before that
// frame ends.
struct RangeJob
{
    QString url;
    QString path;
    std::size_t index = 0;
    ByteRange range;
    const CancelEvent *cancel = nullptr;
    const CancelEvent *stop = nullptr;
    RangeProgress *progress = nullptr;
    const UpdaterSettings *settings = nullptr;
};

void download_range(const RangeJob &job)
{
    // last is inclusive, so the range 0–262143 needs 262144 bytes. An empty range such as {0,-1}
    // needs 0 bytes and returns on the first check below.
    const qint64 need = job.range.last - job.range.first + 1;
    const int index = int(job.index);
    QString last_error;
    for (int attempt = 1; attempt <= job.settings->range_retries; ++attempt) {
        throw_if_interrupted(job.cancel, *job.stop);
        // The range file may hold bytes from an earlier attempt of this download; they are kept
        // and only the rest is requested.
        qint64 held = QFileInfo::exists(job.path) ? QFileInfo(job.path).size() : 0;
        // More bytes than the range can hold means the file does not belong to this range, so it
        // is started over.
        if (held > need) {
            QFile::remove(job.path);
            held = 0;
        }
        job.progress->set(job.index, held);
        if (held >= need)
            return;

        QFile file(job.path);
        try {
            // Append when resuming so the earlier bytes stay; otherwise the range starts from an
            // empty file.
            if (!file.open(held > 0 ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
                throw RuntimeError(u"无法写入 " + job.path + u": " + file.errorString());
            HttpRequest request;
            request.url = job.url;
            // Asks only for what is still missing: with first 1000, last 1999 and 300 bytes held,
            // the header reads "Range: bytes=1300-1999".
            request.headers = {"User-Agent: Mozilla/5.0 Veridane",
                               QByteArray("Range: bytes=") + QByteArray::number(job.range.first + held) + '-'
                                   + QByteArray::number(job.range.last),
                               "Accept: */*"};
            request.connect_timeout_ms = job.settings->range_timeout_ms;
            request.read_timeout_ms = job.settings->range_timeout_ms;
            request.ca_file = job.settings->test_ca_file;
            request.cancel = job.cancel;
            request.stop = job.stop;
            qint64 unreported = 0;
            http_get(
                request,
                [](const HttpResponseHead &head) {
                    // Only 206 Partial Content is accepted; a 200 would carry the file from byte 0
                    // and write the wrong bytes into this range.
                    if (head.status != 206)
                        throw RuntimeError(QStringLiteral("range status %1").arg(head.status));
                },
                [&](const char *data, qsizetype size) {
                    throw_if_interrupted(job.cancel, *job.stop);
                    // A server that sends more than asked for only gets the bytes of this range.
                    const qint64 take = std::min<qint64>(size, need - held);
                    if (file.write(data, take) != take)
                        throw RuntimeError(u"无法写入 " + job.path + u": " + file.errorString());
                    held += take;
                    unreported += take;
                    // Reporting only every RANGE_BLOCK bytes, and at the end, keeps the
                    // RangeProgress lock out of every small chunk.
                    if (unreported >= RANGE_BLOCK || held >= need) {
                        job.progress->set(job.index, std::min(held, need));
                        unreported = 0;
                    }
                    // Tells http_get whether more bytes are wanted; false once the range is full.
                    return held < need;
                });
            if (!file.flush())
                throw RuntimeError(u"无法写入 " + job.path + u": " + file.errorString());
            file.close();
            // A full range ends this thread successfully. A short body falls through to the next
            // attempt without any wait.
            if (held >= need) {
                job.progress->set(job.index, need);
                return;
            }
            // The body ended early: the next attempt resumes at once from what the file holds.
            last_error = QStringLiteral("段 %1 不完整 %2/%3").arg(index).arg(held).arg(need);
            qCInfo(lcRanged) << last_error;
            // The early end still uses up one of the range_retries attempts.
            continue;
        } catch (const DownloadCancelled &) {
            // Cancel and stop pass straight out, so the thread ends at once instead of retrying.
            throw;
        } catch (const TransferStopped &) {
            throw;
        } catch (const Error &error) {
            // Any other error is retried; only the latest message is kept for the final error.
            last_error = error.message();
        }
        // Whatever arrived before the failure stays in the file and counts on the next attempt.
        file.close();
        qCInfo(lcRanged) << "range" << index << "attempt" << attempt << last_error;
        // The wait grows with each attempt: with range_retry_wait_ms 500 it is 500 ms after the
        // first failure and 1000 ms after the second.
        wait_interruptibly(job.settings->range_retry_wait_ms * attempt, job.cancel, *job.stop);
    }
    // After range_retries attempts the latest message is raised. A range_retries of 0 or less runs
    // no attempt and raises the generic message.
    throw RuntimeError(last_error.isEmpty() ? QStringLiteral("段 %1 下载失败").arg(index) : last_error);
}

// Concatenates the range files in index order, not finishing order, so each block lands at the
// offset plan_ranges gave it.
void join_range_files(const QString &part_path, std::size_t count)
{
    QFile out(part_path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw RuntimeError(u"无法写入 " + part_path + u": " + out.errorString());
    QByteArray block(MERGE_BLOCK, Qt::Uninitialized);
    for (std::size_t i = 0; i < count; ++i) {
        QFile in(range_file_path(part_path, int(i)));
        if (!in.open(QIODevice::ReadOnly))
            throw RuntimeError(u"无法读取 " + in.fileName() + u": " + in.errorString());
        for (;;) {
            // Reads at most one block: 0 marks the end of this range file and a negative value a
            // read error.
            const qint64 read = in.read(block.data(), block.size());
            if (read < 0)
                throw RuntimeError(u"无法读取 " + in.fileName() + u": " + in.errorString());
            if (read == 0)
                break;
            if (out.write(block.constData(), read) != read)
                throw RuntimeError(u"无法写入 " + part_path + u": " + out.errorString());
        }
    }
    if (!out.flush())
        throw RuntimeError(u"无法写入 " + part_path + u": " + out.errorString());
}

} // namespace

// Splits total into count equal ranges, with the last one taking the remainder: total 10 in 3
// parts gives 0–2, 3–5 and 6–9. When total is below count the first ranges are empty: total 3 in 4
// parts gives three {0,-1} and then {0,2}.
std::vector<ByteRange> plan_ranges(qint64 total, int parts)
{
    // Out-of-range requests are pulled in: parts 1 becomes 2 and parts 20 becomes 8.
    const int count = std::clamp(parts, MIN_RANGE_PARTS, MAX_RANGE_PARTS);
    const qint64 size = total / count;
    std::vector<ByteRange> ranges;
    for (int i = 0; i < count; ++i)
        ranges.push_back({i * size, i == count - 1 ? total - 1 : i * size + size - 1});
    return ranges;
}

// "a.part" with index 2 gives "a.part.r2".
QString range_file_path(const QString &part_path, int index)
{
    return part_path + u".r" + QString::number(index);
}

void _download_ranged(const QString &url, const QString &part_path, qint64 total, int parts,
                      const ProgressFunction &on_progress, const CancelEvent *cancel, const UpdaterSettings &settings)
{
    const std::vector<ByteRange> ranges = plan_ranges(total, parts);
    // Ranges resume within one download only; files of an earlier run (of any part count) go.
    const auto remove_range_files = [&part_path] {
        for (int i = 0; i < MAX_RANGE_PARTS; ++i)
            QFile::remove(range_file_path(part_path, i));
    };
    remove_range_files();
    // Runs on every exit, success or exception; on each path the range threads have already been
    // joined by then.
    const auto cleanup = qScopeGuard(remove_range_files);

    RangeProgress progress(ranges.size(), total, on_progress);
    CancelEvent stop;  // set after the first failure so that the other ranges end early
    CompletionQueue completed;
    // One slot per range. Each thread writes only its own slot, and the queue's mutex orders that
    // write before the main thread reads the slot after pop.
    std::vector<std::exception_ptr> failures(ranges.size());
    std::vector<std::thread> pool;
    // Also used when creating a thread fails, so the threads already started are stopped and
    // joined before the error leaves.
    const auto stop_and_join = [&] {
        stop.set();
        for (std::thread &thread : pool)
            thread.join();
        pool.clear();
    };

    try {
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            RangeJob job{url, range_file_path(part_path, int(i)), i, ranges[i], cancel, &stop, &progress, &settings};
            pool.emplace_back([job, &failures, &completed] {
                try {
                    download_range(job);
                } catch (...) {
                    // Every exception is caught, because one escaping a thread would terminate the
                    // program. The index is pushed in every case, so the main loop receives
                    // exactly one entry per thread.
                    failures[job.index] = std::current_exception();
                }
                completed.push(job.index);
            });
        }
    } catch (const std::system_error &error) {
        stop_and_join();
        throw RuntimeError(u"无法启动下载线程: " + QString::fromLocal8Bit(error.what()));
    }

    std::exception_ptr failure;
    // Takes ranges in the order they finish. The first cancel or failure ends the wait early, and
    // stop_and_join then ends the other ranges.
    for (std::size_t done = 0; done < ranges.size(); ++done) {
        const std::size_t index = completed.pop();
        // Checked on each finished range, so a cancel is reported as DownloadCancelled whatever
        // that range itself ran into.
        if (cancel && cancel->is_set()) {
            failure = std::make_exception_ptr(DownloadCancelled(QStringLiteral("下载已取消")));
            break;
        }
        if (failures[index]) {
            failure = failures[index];
            break;
        }
    }
    // Every range thread has ended before anything leaves this function.
    stop_and_join();
    if (failure)
        std::rethrow_exception(failure);

    join_range_files(part_path, ranges.size());
    // The joined file must hold exactly total bytes; any other size raises here.
    if (QFileInfo(part_path).size() != total)
        throw RuntimeError(QStringLiteral("分段合并后大小不匹配"));
}

} // namespace veridane

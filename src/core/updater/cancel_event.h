// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A flag that any thread may set and every downloading thread reads: the operator's cancel.

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>

namespace veridane {

class CancelEvent
{
public:
    void set() { m_set.store(true, std::memory_order_release); }
    void clear() { m_set.store(false, std::memory_order_release); }
    bool is_set() const { return m_set.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_set{false};
};

using CancelEventPtr = std::shared_ptr<CancelEvent>;

// Called from the downloading threads with (bytes done, bytes total; 0 when unknown).
using ProgressFunction = std::function<void(qint64 done, qint64 total)>;

} // namespace veridane

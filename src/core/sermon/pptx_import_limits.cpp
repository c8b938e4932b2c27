// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/pptx_import_limits.h"

#include "core/sermon/pptx_error.h"
#include "core/sermon/sermon_records.h"

#include <limits>

namespace veridane::pptx {

// Every count limit sits at int's maximum, and base_records at half of qint64's maximum with one
// file byte per record, so the whole allowance is always at least base_records and ImportBudget's
// constructor still cannot overflow.
ImportLimits ImportLimits::unlimited()
{
    constexpr int ANY = std::numeric_limits<int>::max();
    return ImportLimits{ANY, ANY, ANY, std::numeric_limits<qint64>::max() / 2, 1};
}

ImportBudget::ImportBudget(const ImportLimits &limits, qint64 file_bytes) : m_limits(limits)
{
    // A divisor of zero or below is raised to 1 and a negative file size counts as none. With the
    // defaults, an 80,000-byte file allows 2000 + 80,000 / 8 = 12,000 records.
    const qint64 per_byte = std::max<qint64>(1, limits.file_bytes_per_record);
    const qint64 from_size = std::max<qint64>(0, file_bytes) / per_byte;
    // When base_records plus the size share would pass qint64's maximum, the allowance stays at
    // that maximum instead of wrapping to a negative number.
    m_allowed = limits.base_records > std::numeric_limits<qint64>::max() - from_size ? std::numeric_limits<qint64>::max()
                                                                                      : limits.base_records + from_size;
}

void ImportBudget::count(const Slide &slide)
{
    // A slide costs itself plus one record per entry of slide.elements and slide.animations: three
    // elements and two steps add 6. The total is checked after adding, so the throw comes on the
    // first slide that crosses the allowance.
    m_records += 1 + slide.elements.size() + slide.animations.size();
    if (m_records > m_allowed)
        throw PptxFileTooLarge(QStringLiteral("演示文稿中的对象过多（超过 %1 个幻灯片、元素和动画），与文件的大小不符，已停止导入")
                                   .arg(m_allowed));
}

} // namespace veridane::pptx

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/updater/version_compare.h"

#include <QStringList>
#include <limits>

namespace veridane {

QString strip_version_prefix(const QString &raw)
{
    QString text = raw.trimmed();
    qsizetype start = 0;
    // Every leading v or V goes, not just one, so "vV1.2" and " V1.2 " both become "1.2".
    while (start < text.size() && (text[start] == u'v' || text[start] == u'V'))
        ++start;
    return text.mid(start);
}

namespace {

qint64 leading_number(QStringView piece)
{
    qint64 value = 0;
    for (const QChar c : piece) {
        // Reading stops at the first non-digit, so "3rc1" gives 3 and "rc1" gives 0.
        if (c < u'0' || c > u'9')
            break;
        const int digit = c.unicode() - u'0';
        // A tag with an absurd number still compares sensibly instead of wrapping round.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

VersionTuple parse_version(const QString &raw)
{
    VersionTuple numbers;
    for (const QString &piece : strip_version_prefix(raw).split(u'.')) {
        if (numbers.size() == 4)
            break;
        numbers.push_back(leading_number(piece));
    }
    while (numbers.size() < 3)
        numbers.push_back(0);
    return numbers;
}

bool is_newer(const QString &remote, const QString &local)
{
    return parse_version(local) < parse_version(remote);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/sermon_ids.h"

#include <QDateTime>
#include <QUuid>

namespace veridane {

QString new_id(QStringView prefix)
{
    // Id128 gives 32 lowercase hex digits without braces or dashes, and the first 12 are kept
    // after the prefix.
    const QByteArray hex = QUuid::createUuid().toByteArray(QUuid::Id128);
    return prefix.toString() + QLatin1String(hex.constData(), 12);
}

QString utc_timestamp()
{
    // The time is UTC with whole seconds, so the fixed "+00:00" offset is always correct.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u"+00:00";
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Identifiers and time stamps of sermon records.

#include <QString>
#include <QStringView>

namespace veridane {

// The prefix followed by the first 12 lowercase hex digits of a fresh random UUID. Ids need only
// be unique within their document; document and template ids also become folder names.
QString new_id(QStringView prefix = {});

// The current UTC time as "YYYY-MM-DDTHH:MM:SS+00:00"; lists sort by comparing these strings.
QString utc_timestamp();

} // namespace veridane

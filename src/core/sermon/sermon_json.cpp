// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/sermon_json.h"

#include "core/ordered_json.h"
#include "core/sermon/sermon_format_error.h"

namespace veridane {

SermonDocument document_from_json(const QByteArray &utf8)
{
    bool ok = false;
    const QVariant parsed = parse_json(utf8, &ok);
    // Bytes that fail to parse stop here. Non-object and non-number failures come from
    // SermonDocument::from_dict.
    if (!ok)
        throw SermonFormatError::not_json();
    return SermonDocument::from_dict(parsed);
}

QByteArray document_to_json(const SermonDocument &document)
{
    // The indented style is used here, while rich-text runs inside the content use the compact
    // style.
    return to_json_utf8(QVariant::fromValue(document.to_dict()), JsonStyle::Indented);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sermon document to and from the bytes of "sermon.json" (work folder, package entry,
// "template.json"): UTF-8, two-space indent, Chinese written as itself, keys in the file's order.

#include "core/sermon/sermon_records.h"

#include <QByteArray>

namespace veridane {

// Fails with SermonFormatError when the bytes are not JSON, not an object, or hold a numeric
// field that is not a number.
SermonDocument document_from_json(const QByteArray &utf8);

QByteArray document_to_json(const SermonDocument &document);

} // namespace veridane

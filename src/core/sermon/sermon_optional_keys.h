// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading the optional keys of the sermon records (outlines, exact line heights, transition
// directions): absent, null and unusable values leave them unset, so older files read exactly as
// before and a hand-edited value never makes a document unreadable. Internal to the records.

#include "core/sermon/sermon_json_fields.h"
#include "core/sermon/sermon_records.h"

namespace veridane::sermon_fields {

void read_optional_keys(const JsonObject &object, ElementStyle &style);
void read_optional_keys(const JsonObject &object, SlideTransition &transition);

} // namespace veridane::sermon_fields

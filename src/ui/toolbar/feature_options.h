// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The feature switches as the toolbar and its dialogs see them. They default to the build's
// compile-time switches; passing other values lets one build show both variants (tests do).

#include "app/feature_switches.h"

namespace veridane {

struct FeatureOptions
{
    bool enable_sermon = ENABLE_SERMON;
    bool enable_scripture_titles = ENABLE_SCRIPTURE_TITLES;
};

} // namespace veridane

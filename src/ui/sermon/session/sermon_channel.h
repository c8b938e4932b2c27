// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which of the projection's two layers the audience sees.

namespace veridane {

enum class SermonChannel { Scripture, Sermon };

} // namespace veridane

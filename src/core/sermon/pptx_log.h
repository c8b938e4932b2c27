// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The logger of PowerPoint reading, import and export: details that were skipped or replaced by
// defaults are reported here, never to the operator.

#include <QLoggingCategory>

namespace veridane::pptx {

Q_DECLARE_LOGGING_CATEGORY(lcPptx)

} // namespace veridane::pptx

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text a box shows for a failure the editor caught.

#include "core/errors.h"

#include <QString>

#include <exception>

namespace veridane {

inline QString error_text(const std::exception &error)
{
    if (const auto *known = dynamic_cast<const Error *>(&error))
        return known->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace veridane

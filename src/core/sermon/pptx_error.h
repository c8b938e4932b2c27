// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Failures of reading or writing a .pptx package, with the operator-facing (Chinese) message.

#include "core/errors.h"

namespace veridane {

class PptxError : public Error
{
    using Error::Error;
};

// One part (or picture) is larger than a single part may expand to; the import skips what it can.
class PptxPartTooLarge : public PptxError
{
    using PptxError::PptxError;
};

// The whole file expands past its limit; this always ends the import.
class PptxFileTooLarge : public PptxError
{
    using PptxError::PptxError;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_paths.h"

#include <QtGlobal>

namespace veridane::test {

QString shared_dir()
{
    // An empty variable counts as unset, so the path compiled into this file is used instead.
    const QString fromEnv = qEnvironmentVariable("VERIDANE_SHARED_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(VERIDANE_SHARED_DIR) : fromEnv;
}

QString builder_executable()
{
    // Each macro must be defined when this file compiles, or the build stops here; the same holds
    // for the three below.
    return QStringLiteral(VERIDANE_BUILDER_EXE);
}

QString converter_executable()
{
    return QStringLiteral(VERIDANE_CONVERTER_EXE);
}

QString test_data_dir()
{
    return QStringLiteral(VERIDANE_TEST_DATA_DIR);
}

} // namespace veridane::test

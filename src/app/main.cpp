// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"
#include "app/startup_trace.h"

int main(int argc, char *argv[])
{
    veridane::startup_trace::begin();
    return veridane::run_application(argc, argv);
}

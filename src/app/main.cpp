// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"
#include "app/startup_heap.h"
#include "app/startup_trace.h"

int main(int argc, char *argv[])
{
    // Tracing starts, then the heap is prepared, then the application runs; its result becomes the
    // exit code.
    veridane::startup_trace::begin();
    veridane::prepare_start_heap();
    return veridane::run_application(argc, argv);
}

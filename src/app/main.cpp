// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

int main(int argc, char *argv[])
{
    return veridane::run_application(argc, argv);
}

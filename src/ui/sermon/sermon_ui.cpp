// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder so the shared sermon UI library has a source until its first file lands.

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures of widgets for a person to look at: written only when VERIDANE_SNAPSHOT_DIR is set.
// And the comparison of two pictures that must be the same pixel for pixel.

#include <QImage>
#include <QString>

class QWidget;

namespace veridane::test {

void save_snapshot(const QImage &image, const QString &name);
void save_snapshot(QWidget *widget, const QString &name);

// How many pixels differ (-1 for different sizes). A picture of where, the differing pixels in
// magenta, is saved as "mismatch_<name>" when there are any; the first few are logged.
int differing_pixels(const QImage &a, const QImage &b, const QString &name);

} // namespace veridane::test

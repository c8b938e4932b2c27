// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures of widgets for a person to look at: written only when VERIDANE_SNAPSHOT_DIR is set.

#include <QImage>
#include <QString>

class QWidget;

namespace veridane::test {

void save_snapshot(const QImage &image, const QString &name);
void save_snapshot(QWidget *widget, const QString &name);

} // namespace veridane::test

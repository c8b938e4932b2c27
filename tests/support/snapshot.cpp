// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/snapshot.h"

#include <QDir>
#include <QWidget>

namespace veridane::test {

void save_snapshot(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("VERIDANE_SNAPSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void save_snapshot(QWidget *widget, const QString &name)
{
    if (qEnvironmentVariable("VERIDANE_SNAPSHOT_DIR").isEmpty() || !widget)
        return;
    save_snapshot(widget->grab().toImage(), name);
}

} // namespace veridane::test

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/snapshot.h"

#include <QColor>
#include <QDebug>
#include <QDir>
#include <QWidget>

namespace veridane::test {

// Writes PNG snapshots into the folder named by VERIDANE_SNAPSHOT_DIR and does nothing when the
// variable is unset. differing_pixels converts both images to RGB32 so that images stored in
// different formats can be compared colour for colour. It logs the first three differing pixels
// and, when any differ, saves a copy of the first image with those pixels painted magenta.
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
    // Checking the variable before grab() skips rendering the widget when no file would be
    // written.
    if (qEnvironmentVariable("VERIDANE_SNAPSHOT_DIR").isEmpty() || !widget)
        return;
    save_snapshot(widget->grab().toImage(), name);
}

int differing_pixels(const QImage &a, const QImage &b, const QString &name)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    QImage marks = x;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            if (p[column] != q[column]) {
                if (count < 3)
                    qInfo() << name << column << row << QColor(p[column]) << QColor(q[column]);
                ++count;
                marks.setPixel(column, row, qRgb(255, 0, 255));
            }
        }
    }
    if (count > 0)
        save_snapshot(marks, QStringLiteral("mismatch_") + name);
    return count;
}

} // namespace veridane::test

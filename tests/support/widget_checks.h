// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small checks that widget tests share.

#include <QFont>
#include <QString>
#include <QStringList>

class QListWidget;

namespace veridane::test {

// The texts of a list's rows, top to bottom.
QStringList row_texts(const QListWidget *list);

// How many glyphs of the text the font (with its fallbacks) draws as the missing-glyph box.
int missing_glyphs(const QFont &font, const QString &text);

// The offscreen platform warns that a pop-up cannot grab the keyboard or raise itself; that is
// the test platform talking, not the widget, and it buries real warnings.
void quiet_offscreen_platform_warnings();

} // namespace veridane::test

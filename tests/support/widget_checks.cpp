// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/widget_checks.h"

#include <QGlyphRun>
#include <QListWidget>
#include <QTextLayout>

namespace veridane::test {

QStringList row_texts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

int missing_glyphs(const QFont &font, const QString &text)
{
    // The layout must go through begin, one line and end before glyphRuns() returns anything; that
    // single line is enough to shape the whole text with font fallback applied.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        // Glyph index 0 is the font's missing-glyph (notdef) glyph, so each zero counts one
        // character that neither the font nor a fallback could draw.
        for (quint32 glyph : run.glyphIndexes())
            missing += glyph == 0 ? 1 : 0;
    }
    return missing;
}

namespace {
QtMessageHandler previous_handler = nullptr;
void quiet_platform(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only messages starting with this text are dropped; every other message goes on to the
    // handler that was in place before.
    if (!message.startsWith(u"This plugin does not support") && previous_handler)
        previous_handler(type, context, message);
}
} // namespace

void quiet_offscreen_platform_warnings()
{
    // Installs the filter only while previous_handler is null, keeping the earlier handler so
    // quiet_platform can pass other messages on to it.
    if (!previous_handler)
        previous_handler = qInstallMessageHandler(quiet_platform);
}

} // namespace veridane::test

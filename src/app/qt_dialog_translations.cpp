// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt_dialog_translations.h"

#include <QCoreApplication>

#include <cstring>

namespace veridane {

namespace {

struct Entry
{
    const char *context;
    const char *source;
    const char16_t *text;
};

// What neither context of the shipped translation has.
constexpr Entry TABLE[] = {
    {"QPlatformTheme", "&Open", u"打开(&O)"},
    {"QPlatformTheme", "&Save", u"保存(&S)"},
    {"QAbstractFileIconProvider", "Drive", u"驱动器"},
    {"QAbstractFileIconProvider", "File", u"文件"},
    {"QAbstractFileIconProvider", "%1 File", u"%1 文件"},
};

} // namespace

QString QtDialogTranslations::translate(const char *context, const char *source, const char *disambiguation,
                                        int n) const
{
    if (!context || !source)
        return QString();
    if (std::strcmp(context, "QAbstractFileIconProvider") == 0) {
        // Qt 5 asked for the same words in the file dialog's context, where the translation has them.
        const QString old = QCoreApplication::translate("QFileDialog", source, disambiguation, n);
        if (old != QString::fromUtf8(source))
            return old;
    }
    for (const Entry &entry : TABLE) {
        if (std::strcmp(context, entry.context) == 0 && std::strcmp(source, entry.source) == 0)
            return QString::fromUtf16(entry.text);
    }
    return QString();
}

} // namespace veridane

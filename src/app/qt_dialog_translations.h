// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt's own dialogs in Chinese where Qt's shipped translation misses a string: Qt 6 moved the file
// types of the file dialog ("Folder", "File", "%1 File", …) to another context than the one the
// translation carries, and the platform's "&Open" and "&Save" buttons have none. This translator
// finds those strings under their old context or in a short table; everything else it leaves to
// the translations installed before it.

#include <QTranslator>

namespace veridane {

class QtDialogTranslations : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *source, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

} // namespace veridane

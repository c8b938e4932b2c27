// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The second translation the settings chose, open: each choice is opened once, so that a file
// that cannot be read is tried (and reported) once, not with every passage. No widgets.

#include "core/bible_database.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace veridane {

class SecondTranslation;

class SecondTranslationChoice
{
public:
    // folders: where chosen files are looked for (translation_folders).
    explicit SecondTranslationChoice(QStringList folders);
    ~SecondTranslationChoice();

    // Opens the chosen file ("" for none) unless it is the choice already opened or tried; false
    // when it is. A file that cannot be used leaves no translation and its reason in error().
    bool choose(const QString &file);
    // The file last chosen; absent until the first choice.
    const std::optional<QString> &choice() const { return m_file; }
    // Null for none or after a failure.
    SecondTranslation *translation() const { return m_translation.get(); }
    // Why the last choice could not be opened; empty when it was.
    const QString &error() const { return m_error; }
    // The footer's naming of both texts; empty without a translation.
    QString credit() const;
    // The translation's text of each row; nothing without one.
    void attach(BibleDatabase &primary, const QString &book, QList<VerseRow> &rows) const;

private:
    QStringList m_folders;
    std::optional<QString> m_file;
    std::unique_ptr<SecondTranslation> m_translation;
    QString m_error;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/second_translation_choice.h"

#include "core/errors.h"
#include "core/second_translation.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMainWindow)

namespace veridane {

SecondTranslationChoice::SecondTranslationChoice(QStringList folders) : m_folders(std::move(folders)) {}

SecondTranslationChoice::~SecondTranslationChoice() = default;

bool SecondTranslationChoice::choose(const QString &file)
{
    // Any repeat, including "" after "", returns false without retrying. m_file starts absent, so
    // the first choice, even "", returns true.
    if (m_file == file)
        return false;
    m_file = file;
    m_translation.reset();
    m_error.clear();
    // No file: translation and error both stay cleared.
    if (file.isEmpty())
        return true;
    const TranslationEntry entry = locate_translation(file, m_folders);
    try {
        // An unusable entry is thrown as an error so it shares the handler. Only Error is caught,
        // and on failure the translation stays null.
        if (!entry.usable())
            throw RuntimeError(entry.error);
        m_translation = std::make_unique<SecondTranslation>(entry.path);
    } catch (const Error &error) {
        m_error = error.message();
        qCWarning(lcMainWindow).noquote() << "second translation not shown:" << m_error;
    }
    return true;
}

QString SecondTranslationChoice::credit() const
{
    // Empty without an open translation, including after a failed choice.
    return m_translation ? m_translation->credit() : QString();
}

void SecondTranslationChoice::attach(BibleDatabase &primary, const QString &book, QList<VerseRow> &rows) const
{
    if (m_translation)
        m_translation->attach(primary, book, rows);
}

} // namespace veridane

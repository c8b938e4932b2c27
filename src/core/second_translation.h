// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A second translation shown with the Chinese text: the translation databases the program can
// offer (beside 和合本.db and in the data folder), and the one chosen, whose verses are paired
// with the Chinese logical verses.
//
// Pairing: a translation database is numbered as the Chinese text is (the builder maps every
// module onto that numbering), so each of its logical verses belongs to the Chinese logical verse
// that holds its first verse. A merged Chinese verse (创 24:29-30) therefore gets the
// translation's 29 and 30, joined by a space; a verse the Chinese text lacks (it has no number
// there) goes with the Chinese verse before it, or with the first one when it stands before them
// all; a Chinese verse the translation lacks shows no second text. Every verse of the translation
// is shown exactly once in a whole chapter.

#include "core/bible_database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace veridane {

// One database a folder offers as a second translation.
struct TranslationEntry
{
    QString file_name;    // "WEB.db": what the settings store
    QString path;
    QString name;         // "World English Bible with Deuterocanon" (the file's base name when unnamed)
    QString abbreviation; // "WEB"
    QString language;     // "en"
    QString copyright;
    QString error;        // why it cannot be used (Chinese, for the settings), empty when it can
    bool usable() const { return error.isEmpty(); }
    // How the settings list it: "World English Bible with Deuterocanon（WEB）".
    QString label() const;
};

// The folders translation databases are looked for in: the one holding the Chinese database,
// then the data folder (without repeats).
QStringList translation_folders(const QString &database_path, const QString &data_dir);

// Every "*.db" of the folders except the Chinese database itself, by file name (a name found in
// an earlier folder wins), each opened once to read its name and check that it holds verses.
QList<TranslationEntry> find_translations(const QStringList &folders,
                                          const QString &primary_file_name = QStringLiteral("和合本.db"));

// What the file offers; error set when it cannot be used.
TranslationEntry read_translation_entry(const QString &path);

// The database chosen in the settings ("WEB.db"), found in the first folder that holds it; an
// entry with the Chinese message for the settings and the status bar when it cannot be used.
TranslationEntry locate_translation(const QString &file_name, const QStringList &folders);

class SecondTranslation
{
public:
    // Opens the database read-only; throws FileNotFoundError or RuntimeError (Chinese message).
    explicit SecondTranslation(const QString &path);

    BibleDatabase &db() { return *m_db; }
    const TranslationEntry &entry() const { return m_entry; }
    // The footer's naming of both texts: "和合本 · World English Bible with Deuterocanon".
    QString credit() const;

    // The second text of each row (rows of primary's logical verses of book, as
    // get_selection_verses gives them); an empty text where the translation has none.
    QStringList texts_for(BibleDatabase &primary, const QString &book, const QList<VerseRow> &rows);
    // Fills the rows' second_text the same way.
    void attach(BibleDatabase &primary, const QString &book, QList<VerseRow> &rows);

private:
    // The translation's text of each Chinese logical verse of the chapter, by the verse's start.
    const QHash<int, QString> &chapter_texts(BibleDatabase &primary, const QString &book, int chapter);

    std::unique_ptr<BibleDatabase> m_db;
    TranslationEntry m_entry;
    const BibleDatabase *m_primary = nullptr; // the text the cached chapters were paired with
    QHash<std::pair<QString, int>, QHash<int, QString>> m_chapters;
};

} // namespace veridane

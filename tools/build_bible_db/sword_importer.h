// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turns a Bible module of the SWORD project (read through libsword) into a translation database
// of the program's schema: the 66 canonical books, numbered as the Chinese Union Version numbers
// them, each verse as plain text.
//
// What a verse keeps: its words and punctuation, as libsword's plain rendering gives them, and a
// psalm's superscription ("A Psalm by David.") at the start of the verse it stands in, as the
// Chinese Union Version has it. What goes: footnotes and cross-references (with their markers),
// Strong's numbers, morphology and lemmas, section headings and the one-word Hebrew letter
// headings of Psalm 119, the speaker labels of the Song of Songs ("Lover", "Beloved", as the
// Chinese text's ［新娘］ are left out), line breaks of poetry (one space each). Where a removed note stood
// between two words the words stay apart ("only born Son", never "bornSon").
//
// Numbering: each verse is moved from the module's versification to the KJV one through
// libsword's own mapping, which is the numbering the program's Chinese text uses. Verses that
// land on one number are joined with a space; a verse that covers several numbers (a linked
// entry, or a mapping onto a range) keeps its text at the first and marks the others as merged
// ("-"), which the program reads as one logical verse. A verse without text (a module that
// leaves it out, or has only a note there) gets no row.

#include <QString>
#include <QStringList>

namespace veridane::tools {

struct SwordImportStats
{
    QString output;       // the database written
    QString module;       // the module's name ("engWEB2015eb")
    QString name;         // its description ("World English Bible with Deuterocanon")
    QString versification;
    int books = 0;        // canonical books with at least one verse
    int chapters = 0;
    int verses = 0;       // rows with text
    int placeholders = 0; // rows marked as merged into the verse before
    int renumbered = 0;   // source verses that the mapping put under another number
    int joined = 0;       // source verses added to a verse that already had text
    int empty = 0;        // verse slots of the module without text
};

// Reads the module (found on libsword's usual module paths, or only in sword_path when given:
// a folder holding mods.d and the module data) and writes the database to output: a file, or an
// existing folder in which the file is named from the module's abbreviation ("WEB.db"). Throws
// veridane::RuntimeError with a one-line message; an existing database stays untouched then.
SwordImportStats build_translation_database(const QString &module, const QString &output,
                                            const QString &sword_path = QString());

// The file name a module's database gets in a folder: its abbreviation with ".db", reduced to
// letters, digits, "-", "_" and "."; the module's name when that leaves nothing.
QString translation_file_name(const QString &abbreviation, const QString &module);

// One verse's raw markup prepared for libsword's plain rendering: every note (OSIS and ThML
// <note>, GBF <RF>) and every heading that is not kept becomes WORD_BREAK_MARK, so that the
// rendered text shows where something stood between two words.
QString prepare_entry_markup(const QString &raw, const QString &source_type);
// Rendered text made plain: each mark becomes a space between two words (or a word and an
// opening quote) and disappears elsewhere; every run of white space becomes one space; trimmed.
QString settle_plain_text(const QString &rendered);

inline constexpr char16_t WORD_BREAK_MARK = 0xFDD0; // a noncharacter: never part of any text

} // namespace veridane::tools

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turns a USFX XML Bible into the scripture database the program projects from:
// table Bible (Book, Chapter, Verse, Scripture) in reading order and table Books (66 rows).

#include <QString>
#include <QStringView>

namespace veridane::tools {

struct ImportStats
{
    int books = 0;          // books present in the source
    int chapters = 0;       // chapters holding at least one verse
    int verses = 0;         // rows written to Bible
    int placeholders = 0;   // "并于上节" slots stored as "-"
    int labels_removed = 0; // ［…］ speaker labels taken out of 雅歌
};

// Reads the whole source first and only then writes, through OUTPUT.tmp renamed over db_path,
// so a bad source or a failed write leaves an existing database untouched and no temp file.
// Throws veridane::RuntimeError with a one-line message naming the file (and line, when known).
ImportStats build_bible_database(const QString &usfx_path, const QString &db_path);

// What an operator types to pick a book: first pinyin letter of each character of the full name
// (创世记 → "csj"). canonical_index is 0-based like canonical_name(); throws ValueError if out of range.
QString pinyin_code(int canonical_index);

// The USFM code of a canonical book ("GEN" for 0); throws ValueError if out of range.
QString usfm_code(int canonical_index);

// 0-based canonical index of a USFM book code ("GEN" → 0, "REV" → 65), or -1 if unknown.
int usfm_book_index(QStringView code);

} // namespace veridane::tools

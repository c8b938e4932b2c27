// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small scripture databases built by tests in temporary folders.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace veridane::test {

// Runs statements on a new or existing SQLite file; QFAIL-style abort through qFatal on error.
void exec_sql(const QString &path, const QStringList &statements);

// Inserts rows with bound values: one QVariantList per row.
void insert_rows(const QString &path, const QString &sql, const QList<QVariantList> &rows);

// A database shaped like the real one (Bible + Books with real names, abbreviations and pinyin
// codes, plus a Titles table), with a few hundred synthetic verses and these fixed facts:
// - every book has chapters 1..3 of 10 verses, except as below;
// - 创世记 has 24 chapters; chapter 24 has 67 verses and verse 30 is "-" (one unit 29-30);
// - 诗篇 has 150 chapters of 6 verses, except 诗篇 119 with 176;
// - 约翰福音 has 21 chapters; chapter 3 has 36 verses with the real text of 3:16 and 3:17;
// - Titles: 约翰福音 3:1 "重生的道理（约3:1-21）" and 3:16 "神爱世人".
// Returns the file path ("和合本.db" inside dir).
QString make_standard_fixture(const QString &dir);

// A second translation shaped like a database the builder makes from a SWORD module (Bible, Books
// with USFM codes, Info: name "Test English Bible", abbreviation "TEB", language "en"), numbered
// like the standard fixture, with these differences:
// - 约翰福音 3:16 has the WEB's text; 约翰福音 3:17 has no verse (the translation lacks it);
// - 创世记 24:29 and 24:30 are separate verses (the Chinese merges them);
// - 诗篇 1 has a verse 7 that the Chinese text lacks.
// Returns the file path (file_name inside dir).
QString make_translation_fixture(const QString &dir, const QString &file_name = QStringLiteral("TEB.db"));

// The English text of a verse of that fixture; empty where it has none.
QString fixture_second_text(const QString &book, int chapter, int verse);

// The synthetic text of a verse in the standard fixture (its real text where it has one).
QString fixture_verse_text(const QString &book, int chapter, int verse);

// The path of the database built from the full scripture text, or empty when it is absent.
QString real_database_path();

} // namespace veridane::test

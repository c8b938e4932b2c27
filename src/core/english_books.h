// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The 66 books by their English names: the names and abbreviations of the SBL Handbook of Style
// with the short forms in common use (Jn, Mk, Ps, 1Co …), so that a reference typed or pasted in
// English ("John 3:16", "1 Cor 13", "Song of Songs 2:1") finds its book. Letter case, spaces and
// full stops do not matter; a numbered book may be written 1, I, 1st or First.

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace veridane {

// The canonical index (0 = Genesis … 65 = Revelation) of the name or abbreviation, or absent. A
// beginning of a book's full name of three letters or more counts when it names one book only
// ("Deuter", "Philip" does not: Philippians or Philemon).
std::optional<int> english_book(QStringView name);

// The books whose full name or one of whose abbreviations begins with what was typed, in
// canonical order; what is typed of a book's number alone ("1", "II") gives the books of that
// number.
QList<int> english_book_candidates(QStringView typed);

// "John", "1 Corinthians", "Song of Songs".
QString english_book_name(int index);

// A reference split where its book ends: the book part ("1 Cor", "Song of Songs") and the rest
// from the first digit after the name ("13:4"); the rest is empty when there is no number yet.
struct EnglishReferenceParts
{
    QString book;
    QString rest;
};
// Absent when the text does not begin like an English reference: letters, or a book's number
// and then a letter.
std::optional<EnglishReferenceParts> split_english_reference(const QString &text);

} // namespace veridane

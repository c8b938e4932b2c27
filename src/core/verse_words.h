// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the full-text search reads a translation written with spaces between words (English):
// a verse is a run of words, compared without regard to case. A phrase of one word is found
// inside words ("love" finds loved and beloved); a phrase of several words is found as whole
// words, one after the other ("only born Son"), or in that order with other words between them
// in the gap mode. Phrases are separated by commas (, ， 、 ; ；) and must all be found.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace veridane {

// The words of a text: runs of letters, digits and marks, an apostrophe inside a word kept
// (’ read as '), case-folded. Hyphens, dashes and other punctuation separate words.
QStringList verse_words(QStringView text);

// The query's phrases, each as its words; phrases without a word are dropped.
QList<QStringList> word_search_phrases(const QString &query);

// Every word of the query, for marking in the results.
QStringList word_search_highlights(const QString &query);

// Whether a verse (its words) holds every phrase: a phrase of one word a word that contains it,
// a longer one its whole words in a row (or in order, gap).
bool words_match(const QStringList &verse, const QList<QStringList> &phrases, bool gap);

} // namespace veridane

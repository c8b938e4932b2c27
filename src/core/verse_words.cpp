// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verse_words.h"

#include <QRegularExpression>

#include <algorithm>

namespace veridane {

namespace {

// Combining marks count as word characters, so a letter written as a base letter plus an accent
// stays one word instead of splitting at the mark.
bool is_word_char(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

// Both the typewriter apostrophe and the right single quotation mark count, and verse_words stores
// either as the typewriter form, so a query and a verse compare equal whichever one they were
// typed with.
bool is_apostrophe(QChar c)
{
    return c == u'\'' || c == u'\u2019';
}

// Whether the phrase's words stand in the verse's words: one after another, or (gap) in order.
bool holds_phrase(const QStringList &verse, const QStringList &phrase, bool gap)
{
    // Gap mode walks the verse once and looks for each phrase word only after the previous match,
    // so order is kept and other words may sit between. Example: [only, son] in [the, only, born,
    // son] matches at 1, then at 3.
    if (gap) {
        qsizetype at = 0;
        for (const QString &word : phrase) {
            while (at < verse.size() && verse[at] != word)
                ++at;
            if (at == verse.size())
                return false;
            ++at;
        }
        return true;
    }
    // Contiguous mode tries every start where the whole phrase still fits; a phrase longer than
    // the verse tries no start and fails.
    for (qsizetype start = 0; start + phrase.size() <= verse.size(); ++start) {
        if (std::equal(phrase.cbegin(), phrase.cend(), verse.cbegin() + start))
            return true;
    }
    return false;
}

} // namespace

QStringList verse_words(QStringView text)
{
    QStringList words;
    QString word;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (is_word_char(c)) {
            word += c;
            continue;
        }
        // "don’t", "Yahweh’s": an apostrophe between letters belongs to the word.
        if (is_apostrophe(c) && !word.isEmpty() && i + 1 < text.size() && is_word_char(text[i + 1])) {
            // Only an apostrophe with a word character before and after it is kept, so "don’t"
            // becomes "don't"; a leading, trailing or doubled apostrophe falls through and
            // separates words.
            word += u'\'';
            continue;
        }
        // Any other character ends the current word; folding case here is what lets every later
        // comparison ignore case.
        if (!word.isEmpty())
            words.append(word.toCaseFolded());
        word.clear();
    }
    // The last word has no separator after it, so it is flushed here.
    if (!word.isEmpty())
        words.append(word.toCaseFolded());
    return words;
}

QList<QStringList> word_search_phrases(const QString &query)
{
    static const QRegularExpression separators(QStringLiteral("[，,、;；]+"));
    QList<QStringList> phrases;
    // Runs of separators give empty pieces, and pieces that were only punctuation or "%" and "_"
    // yield no words; the check below drops both.
    for (const QString &piece : query.split(separators)) {
        QString cleaned = piece;
        // As in the Chinese search, "%" and "_" never take part.
        cleaned.remove(u'%');
        cleaned.remove(u'_');
        const QStringList words = verse_words(cleaned);
        if (!words.isEmpty())
            phrases.append(words);
    }
    return phrases;
}

QStringList word_search_highlights(const QString &query)
{
    QStringList words;
    for (const QStringList &phrase : word_search_phrases(query)) {
        for (const QString &word : phrase) {
            // A word shared by two phrases is listed once, in the order it first appears.
            if (!words.contains(word))
                words.append(word);
        }
    }
    return words;
}

bool words_match(const QStringList &verse, const QList<QStringList> &phrases, bool gap)
{
    // An empty query matches no verse rather than every verse.
    if (phrases.isEmpty())
        return false;
    return std::all_of(phrases.cbegin(), phrases.cend(), [&](const QStringList &phrase) {
        // A one-word phrase is matched as a substring of any verse word, whatever gap is, which is
        // how "love" finds "beloved".
        if (phrase.size() == 1) {
            return std::any_of(verse.cbegin(), verse.cend(),
                               [&](const QString &word) { return word.contains(phrase.first()); });
        }
        return holds_phrase(verse, phrase, gap);
    });
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The verse texts of the scripture database held in memory once, with the list of rows that
// hold each character, so that a full-text search answers without scanning the table. Matching
// finds exactly the rows that SQL LIKE finds with the search's patterns (ASCII letters without
// case, every other character exactly), in rowid order. Immutable once built: any number of
// threads may match at the same time.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stop_token>
#include <vector>

struct sqlite3;

namespace veridane {

// What reading the verse table needs, copied out of BibleDatabase so that a worker thread with
// a connection of its own can use it.
struct VerseTableSource
{
    QString path;
    QString verse_table, book_col, chapter_col, verse_col, text_col;
    QHash<QString, QString> name_by_id; // a book id as trimmed text -> the full book name
    // The texts are read as words (a translation written with spaces, see verse_words.h)
    // instead of character by character.
    bool words = false;
};

// How a stored row reads in a search result: the full name when the value is a known book id,
// else the stored value as text.
QString result_book_name(const QVariant &raw_book, const QHash<QString, QString> &name_by_id);
// A chapter or verse number stored as an integer, a real or text.
int result_integer(const QVariant &value);

class VerseTextIndex
{
public:
    // Reads the whole verse table through conn, which the calling thread must own. Throws
    // RuntimeError on a database failure; null when stop is requested meanwhile.
    static std::shared_ptr<const VerseTextIndex> build(sqlite3 *conn, const VerseTableSource &source,
                                                       std::stop_token stop = {});

    int row_count() const { return int(m_rows.size()); }
    // The rows, in rowid order, whose text holds every term: as typed (contiguous) or its
    // characters in order with anything between them (gap). allowed_books: null for every row,
    // else indexed by book_value_id, true where the row's book may match.
    std::vector<int> match(const QStringList &terms, bool gap, const std::vector<bool> *allowed_books = nullptr) const;
    // For an index built from words: the rows, in rowid order, that hold every phrase (the
    // words of word_search_phrases) as words_match reads them.
    std::vector<int> match_words(const QList<QStringList> &phrases, bool gap,
                                 const std::vector<bool> *allowed_books = nullptr) const;
    bool reads_words() const { return m_reads_words; }

    QString book(int row) const { return m_book_names[m_rows[size_t(row)].book_value]; }
    int chapter(int row) const { return m_rows[size_t(row)].chapter; }
    int verse(int row) const { return m_rows[size_t(row)].verse; }
    // The row's text as stored (matching uses a case-folded copy); empty for an index of words,
    // which keeps only the words.
    QString raw_text(int row) const;

    // Rows whose book column holds the same value (same storage class too: 1, 1.0 and '1' differ)
    // share a book value id. A scope is decided per id, by asking SQLite whether that one row
    // passes the scope's condition: the column's type affinity then counts exactly as in SQL.
    int book_value_count() const { return int(m_book_value_rowids.size()); }
    // The rowid of the first row holding each book value, by id; ascending.
    const std::vector<qint64> &book_value_rowids() const { return m_book_value_rowids; }

    // Bytes held, for the benchmark.
    qsizetype memory_bytes() const;

private:
    struct Row
    {
        int book_value = 0;
        int chapter = 0;
        int verse = 0;
    };

    VerseTextIndex() = default;
    QStringView row_text(int row) const;
    // Rows holding the character, ascending; empty when none does.
    std::pair<const quint32 *, const quint32 *> postings(char32_t code_point) const;
    void build_postings();
    void append_words(QStringView text);
    void build_word_postings();
    // Rows of one phrase: of the words containing a one-word phrase, or holding a longer one.
    std::vector<int> phrase_rows(const QStringList &phrase, bool gap) const;

    std::vector<Row> m_rows;
    // Every row's matching text (ASCII folded to lower case, cut at a NUL as LIKE reads it).
    QString m_text;
    std::vector<quint32> m_starts; // row r is m_text[m_starts[r], m_starts[r + 1])
    QHash<int, QString> m_raw_texts; // only rows whose stored text differs from the matching text
    QStringList m_book_names; // by book value id
    std::vector<qint64> m_book_value_rowids;

    // Per character: the rows that hold it, as one array cut into slices.
    std::vector<qint32> m_bmp_slot; // slot of each BMP code point, -1 for none
    QHash<char32_t, qint32> m_other_slot;
    std::vector<quint32> m_slot_starts;
    std::vector<quint32> m_posting_rows;

    // Built from words instead: each row's words as ids, and the rows of each word.
    bool m_reads_words = false;
    QStringList m_vocabulary;
    QHash<QString, quint32> m_word_ids;
    std::vector<quint32> m_row_word_starts; // row r's words are m_row_words[starts[r], starts[r + 1])
    std::vector<quint32> m_row_words;
    std::vector<quint32> m_word_row_starts; // word w's rows are m_word_rows[starts[w], starts[w + 1])
    std::vector<quint32> m_word_rows;
};

} // namespace veridane

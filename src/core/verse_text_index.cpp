// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verse_text_index.h"

#include "core/bible_database.h"
#include "core/errors.h"
#include "core/sqlite_statement.h"
#include "core/verse_words.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

constexpr quint32 NO_SLOT = 0xffffffffu;

// SQLite's LIKE folds ASCII letters only; every other character must match exactly.
void fold_ascii(QString &text)
{
    // Only A to Z move, by 32 code units: "Amen" becomes "amen" while "Éloi" keeps its É.
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
}

bool needs_folding(QStringView text)
{
    // A NUL counts as well as an ASCII capital. Only rows with one of these have matching text
    // that differs from the stored text, so only they keep a raw copy in build.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return (c >= u'A' && c <= u'Z') || c.isNull(); });
}

int integer_column(const SqliteStatement &stmt, int column)
{
    // An INTEGER that fits in int is read directly. Anything else (a bigger integer, a real, text,
    // NULL) goes through result_integer's conversions.
    if (stmt.column_type(column) == SQLITE_INTEGER) {
        const qint64 value = stmt.integer(column);
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return int(value);
    }
    return result_integer(stmt.value(column));
}

// The code point at i and the number of UTF-16 units it takes.
std::pair<char32_t, int> code_point_at(QStringView text, qsizetype i)
{
    // A lone surrogate, or a high surrogate at the very end, is returned as a one-unit code point
    // of its own.
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

// The characters of term occur in text in this order, anything between them. Taking each
// character at its first place after the previous one never misses a match.
bool holds_in_order(QStringView text, QStringView term)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < term.size();) {
        const int units = code_point_at(term, i).second;
        // Each code point is searched as its UTF-16 slice, so a surrogate pair is found whole. For
        // "ab" in "xaxb", a is found at 1, then b is sought from 2 and found at 3.
        const qsizetype at = text.indexOf(term.sliced(i, units), from);
        if (at < 0)
            return false;
        from = at + units;
        i += units;
    }
    return true;
}

} // namespace

QString result_book_name(const QVariant &raw_book, const QHash<QString, QString> &name_by_id)
{
    // The lookup uses the trimmed text, but the fallback keeps the stored text untrimmed: " 5 "
    // finds the name for id "5", or else stays " 5 ".
    const QString key = raw_book.isNull() ? QString() : raw_book.toString().trimmed();
    return name_by_id.value(key, raw_book.toString());
}

int result_integer(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toInt();
    // A finite real under 2e9 in magnitude is truncated toward zero (3.9 gives 3). NaN, infinities
    // and larger values give 0, which keeps the cast within int.
    case QMetaType::Double: {
        const double number = value.toDouble();
        return std::isfinite(number) && std::abs(number) < 2e9 ? int(number) : 0;
    }
    default:
        // Text is trimmed and must read wholly as an integer: " 12 " gives 12, "12a" gives 0.
        return value.toString().trimmed().toInt();
    }
}

namespace {

// A stored value with its storage class; null for NULL.
QString stored_value_key(const SqliteStatement &stmt, int column)
{
    // The prefix letter keeps storage classes apart, so 1, 1.0 and '1' give "i1", "f1" and "t1".
    // Seventeen significant digits give distinct doubles distinct keys.
    switch (stmt.column_type(column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return u'i' + QString::number(stmt.integer(column));
    case SQLITE_FLOAT:
        return u'f' + QString::number(stmt.value(column).toDouble(), 'g', 17);
    case SQLITE_BLOB:
        return u'b' + stmt.text(column);
    default:
        return u't' + stmt.text(column);
    }
}

} // namespace

std::shared_ptr<const VerseTextIndex> VerseTextIndex::build(sqlite3 *conn, const VerseTableSource &source,
                                                            std::stop_token stop)
{
    std::shared_ptr<VerseTextIndex> index(new VerseTextIndex);
    // Columns 0 to 4 are rowid, book, chapter, verse and text. Ordering by rowid makes row
    // numbers, posting lists and the first rowids of book values all ascend together.
    SqliteStatement stmt(conn, u"SELECT rowid, "_s + BibleDatabase::_quote(source.book_col) + u", "_s
                                   + BibleDatabase::_quote(source.chapter_col) + u", "_s
                                   + BibleDatabase::_quote(source.verse_col) + u", "_s
                                   + BibleDatabase::_quote(source.text_col) + u" FROM "_s
                                   + BibleDatabase::_quote(source.verse_table) + u" ORDER BY rowid"_s);
    if (!stmt.ok())
        throw RuntimeError(stmt.error());
    // Only the character index stores text; squeeze gives back what this reservation of 1<<20
    // characters leaves unused.
    if (!source.words)
        index->m_text.reserve(1 << 20);
    // Rows of one book follow each other: its stored value is looked up again only when it changes.
    QHash<QString, int> value_ids;
    // last_book is set only for INTEGER book values, so a book stored as text or as a real is
    // looked up again on every row.
    std::optional<qint64> last_book;
    int book_value = -1;
    while (stmt.next()) {
        const int row = int(index->m_rows.size());
        // Stop is checked every 1024 rows (rows 0, 1024, 2048 and so on); a null return drops the
        // partial index.
        if ((row & 1023) == 0 && stop.stop_requested())
            return nullptr;
        const bool integer_book = stmt.column_type(1) == SQLITE_INTEGER;
        if (!integer_book || last_book != stmt.integer(1)) {
            QString key = stored_value_key(stmt, 1);
            if (key.isNull())
                key = u"n"_s; // no scope lets a NULL through
            // A key seen for the first time gets the next id, the name result_book_name gives it,
            // and this row's rowid, which is the first for that value.
            book_value = value_ids.value(key, -1);
            if (book_value < 0) {
                book_value = int(index->m_book_names.size());
                value_ids.insert(key, book_value);
                index->m_book_names.append(result_book_name(stmt.value(1), source.name_by_id));
                index->m_book_value_rowids.push_back(stmt.integer(0));
            }
            last_book = integer_book ? std::optional<qint64>(stmt.integer(1)) : std::nullopt;
        }
        // Every row gets an entry in both modes, so row numbers follow rowid order whichever way
        // the text is read.
        index->m_rows.push_back({book_value, integer_column(stmt, 2), integer_column(stmt, 3)});

        const QString raw = stmt.text(4);
        // Read as words, a row keeps only its words: results show their verse from the database.
        if (source.words) {
            index->append_words(raw);
            continue;
        }
        // The start offset is taken before appending; the closing offset pushed after the loop
        // lets the last row's text run to starts[r + 1].
        index->m_starts.push_back(quint32(index->m_text.size()));
        // needs_folding is true for any NUL, so every text holding a NUL is cut here and keeps its
        // full stored form in m_raw_texts for raw_text.
        if (needs_folding(raw)) {
            QString text = raw;
            // LIKE reads text up to its first NUL.
            if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
                text.truncate(nul);
            fold_ascii(text);
            index->m_raw_texts.insert(row, raw);
            index->m_text += text;
        } else {
            index->m_text += raw;
        }
    }
    // An error left after the loop becomes an exception rather than a short index.
    if (!stmt.error().isEmpty())
        throw RuntimeError(stmt.error());
    // The word index returns before the closing offset of m_starts, which it never reads;
    // build_word_postings closes its own row list.
    if (source.words) {
        index->build_word_postings();
        return index;
    }
    index->m_starts.push_back(quint32(index->m_text.size()));
    index->m_text.squeeze();
    index->build_postings();
    return index;
}

void VerseTextIndex::build_postings()
{
    // Two passes over the text: count each character's rows, then place them, so that every
    // list lands in one array without reallocations.
    m_bmp_slot.assign(0x10000, -1);
    // Slots are numbered in order of first appearance; counts and last_row are indexed by slot.
    std::vector<quint32> counts;
    std::vector<qint32> last_row; // per slot: the last row counted or placed
    const auto slot_of = [&](char32_t code_point) -> qint32 & {
        if (code_point < 0x10000)
            return m_bmp_slot[code_point];
        // For a code point above the BMP, the hash entry is created holding its current value or
        // -1, and the returned reference is used before any further insert.
        return m_other_slot.insert(code_point, m_other_slot.value(code_point, -1)).value();
    };
    for (int row = 0; row < row_count(); ++row) {
        const QStringView text = row_text(row);
        for (qsizetype i = 0; i < text.size();) {
            const auto [code_point, units] = code_point_at(text, i);
            i += units;
            qint32 &slot = slot_of(code_point);
            if (slot < 0) {
                slot = qint32(counts.size());
                counts.push_back(0);
                last_row.push_back(-1);
            }
            // Rows are visited in ascending order, so comparing with the last row counted is
            // enough to count each row once per character: "aaa" adds one to a's count.
            if (last_row[size_t(slot)] != row) {
                last_row[size_t(slot)] = row;
                ++counts[size_t(slot)];
            }
        }
    }
    // Prefix sums: counts {2, 0, 3} give starts {0, 2, 2, 5}, so slot s owns
    // m_posting_rows[starts[s], starts[s + 1]).
    m_slot_starts.resize(counts.size() + 1);
    quint32 total = 0;
    for (size_t slot = 0; slot < counts.size(); ++slot) {
        m_slot_starts[slot] = total;
        total += counts[slot];
    }
    m_slot_starts.back() = total;
    m_posting_rows.resize(total);
    // next holds each slot's write position, starting at the beginning of its slice.
    std::vector<quint32> next(m_slot_starts.begin(), m_slot_starts.end() - 1);
    // last_row is reset so that the second pass places each row exactly where the first pass
    // counted it.
    std::fill(last_row.begin(), last_row.end(), -1);
    for (int row = 0; row < row_count(); ++row) {
        const QStringView text = row_text(row);
        for (qsizetype i = 0; i < text.size();) {
            const auto [code_point, units] = code_point_at(text, i);
            i += units;
            // The first pass gave every code point in the text a slot, so this lookup without a
            // default always finds one.
            const auto slot = size_t(code_point < 0x10000 ? m_bmp_slot[code_point] : m_other_slot.value(code_point));
            if (last_row[slot] != row) {
                last_row[slot] = row;
                m_posting_rows[next[slot]++] = quint32(row);
            }
        }
    }
}

void VerseTextIndex::append_words(QStringView text)
{
    // Each word new to the index gets the next id. A row keeps all its words in order, repeats
    // included, and phrase matching reads them that way.
    m_reads_words = true;
    m_row_word_starts.push_back(quint32(m_row_words.size()));
    for (const QString &word : verse_words(text)) {
        auto id = m_word_ids.constFind(word);
        if (id == m_word_ids.cend()) {
            id = m_word_ids.insert(word, quint32(m_vocabulary.size()));
            m_vocabulary.append(word);
        }
        m_row_words.push_back(*id);
    }
}

void VerseTextIndex::build_word_postings()
{
    m_reads_words = true;
    // This closing offset lets the last row's words run to starts[row + 1]; with no rows at all it
    // is the only entry.
    m_row_word_starts.push_back(quint32(m_row_words.size()));
    m_row_words.shrink_to_fit();

    // The rows of each word, ascending, each row once: counted first, then placed.
    std::vector<quint32> counts(size_t(m_vocabulary.size()), 0);
    std::vector<qint32> last_row(size_t(m_vocabulary.size()), -1);
    const auto each_word = [this](auto &&visit) {
        for (int row = 0; row < row_count(); ++row) {
            for (quint32 i = m_row_word_starts[size_t(row)]; i < m_row_word_starts[size_t(row) + 1]; ++i)
                visit(row, m_row_words[i]);
        }
    };
    each_word([&](int row, quint32 word) {
        if (last_row[word] != row) {
            last_row[word] = row;
            ++counts[word];
        }
    });
    m_word_row_starts.resize(counts.size() + 1);
    quint32 total = 0;
    for (size_t word = 0; word < counts.size(); ++word) {
        m_word_row_starts[word] = total;
        total += counts[word];
    }
    m_word_row_starts.back() = total;
    m_word_rows.resize(total);
    std::vector<quint32> next(m_word_row_starts.begin(), m_word_row_starts.end() - 1);
    std::fill(last_row.begin(), last_row.end(), -1);
    each_word([&](int row, quint32 word) {
        if (last_row[word] != row) {
            last_row[word] = row;
            m_word_rows[next[word]++] = quint32(row);
        }
    });
}

std::vector<int> VerseTextIndex::phrase_rows(const QStringList &phrase, bool gap) const
{
    std::vector<int> rows;
    // For example, "love" takes the rows of both "loved" and "beloved". The whole vocabulary is
    // scanned on each call.
    if (phrase.size() == 1) {
        // Every word that contains it: their rows together, in order.
        std::vector<bool> hit(size_t(row_count()), false);
        for (qsizetype word = 0; word < m_vocabulary.size(); ++word) {
            if (!m_vocabulary[word].contains(phrase.first()))
                continue;
            for (quint32 i = m_word_row_starts[size_t(word)]; i < m_word_row_starts[size_t(word) + 1]; ++i)
                hit[m_word_rows[i]] = true;
        }
        for (int row = 0; row < row_count(); ++row) {
            if (hit[size_t(row)])
                rows.push_back(row);
        }
        return rows;
    }
    std::vector<quint32> ids;
    for (const QString &word : phrase) {
        const auto id = m_word_ids.constFind(word);
        // A longer phrase needs each of its words exactly in the vocabulary; one unknown word
        // leaves no row.
        if (id == m_word_ids.cend())
            return {};
        ids.push_back(*id);
    }
    // The rarest word's rows, kept where every other word is in the row and the order holds.
    const auto rarest = *std::min_element(ids.cbegin(), ids.cend(), [this](quint32 a, quint32 b) {
        return m_word_row_starts[a + 1] - m_word_row_starts[a] < m_word_row_starts[b + 1] - m_word_row_starts[b];
    });
    // Candidates come from the rarest word's list, which already ascends, so the kept rows stay in
    // order.
    for (quint32 i = m_word_row_starts[rarest]; i < m_word_row_starts[rarest + 1]; ++i) {
        const quint32 row = m_word_rows[i];
        const quint32 *begin = m_row_words.data() + m_row_word_starts[row];
        const quint32 *end = m_row_words.data() + m_row_word_starts[row + 1];
        bool found = false;
        // With gap, each id is sought after the previous one with any words between, so words 3 9
        // 5 hold the phrase 3 5. Without gap, the ids must stand adjacent.
        if (gap) {
            const quint32 *at = begin;
            found = std::all_of(ids.cbegin(), ids.cend(), [&](quint32 id) {
                at = std::find(at, end, id);
                if (at == end)
                    return false;
                ++at;
                return true;
            });
        } else {
            found = std::search(begin, end, ids.cbegin(), ids.cend()) != end;
        }
        if (found)
            rows.push_back(int(row));
    }
    return rows;
}

std::vector<int> VerseTextIndex::match_words(const QList<QStringList> &phrases, bool gap,
                                             const std::vector<bool> *allowed_books) const
{
    if (phrases.isEmpty() || !m_reads_words)
        return {};
    std::vector<int> rows;
    // Each phrase's rows ascend, so set_intersection applies; an empty result ends the loop early.
    for (qsizetype p = 0; p < phrases.size(); ++p) {
        std::vector<int> found = phrase_rows(phrases[p], gap);
        if (p == 0) {
            rows = std::move(found);
        } else {
            std::vector<int> both;
            std::set_intersection(rows.cbegin(), rows.cend(), found.cbegin(), found.cend(), std::back_inserter(both));
            rows = std::move(both);
        }
        if (rows.empty())
            return rows;
    }
    if (allowed_books) {
        std::erase_if(rows, [&](int row) { return !(*allowed_books)[size_t(m_rows[size_t(row)].book_value)]; });
    }
    return rows;
}

QStringView VerseTextIndex::row_text(int row) const
{
    const quint32 start = m_starts[size_t(row)];
    // Relies on the closing offset, so it is valid only for the character index; raw_text returns
    // before reaching it in word mode.
    return QStringView(m_text).sliced(start, m_starts[size_t(row) + 1] - start);
}

QString VerseTextIndex::raw_text(int row) const
{
    if (m_reads_words)
        return {};
    const auto raw = m_raw_texts.constFind(row);
    return raw != m_raw_texts.cend() ? *raw : row_text(row).toString();
}

std::pair<const quint32 *, const quint32 *> VerseTextIndex::postings(char32_t code_point) const
{
    qint32 slot = -1;
    if (code_point < 0x10000)
        slot = m_bmp_slot.empty() ? -1 : m_bmp_slot[code_point];
    else
        slot = m_other_slot.value(code_point, -1);
    if (slot < 0)
        return {nullptr, nullptr};
    const quint32 *base = m_posting_rows.data();
    return {base + m_slot_starts[size_t(slot)], base + m_slot_starts[size_t(slot) + 1]};
}

std::vector<int> VerseTextIndex::match(const QStringList &terms, bool gap, const std::vector<bool> *allowed_books) const
{
    if (terms.isEmpty())
        return {};
    // Terms of one character are settled by the rows that hold it; longer ones are checked in
    // each row that holds all their characters.
    QStringList to_check;
    std::vector<std::pair<const quint32 *, const quint32 *>> lists;
    QList<char32_t> seen;
    // term is a copy, so folding leaves the caller's list untouched, and typed capitals then meet
    // the folded text.
    for (QString term : terms) {
        fold_ascii(term);
        int characters = 0;
        for (qsizetype i = 0; i < term.size(); ++characters) {
            const auto [code_point, units] = code_point_at(term, i);
            i += units;
            // seen is shared across all terms, so "aa", or a letter used by two terms, adds its
            // list only once.
            if (seen.contains(code_point))
                continue;
            seen.append(code_point);
            const auto list = postings(code_point);
            // A character that no row holds ends the match at once with no rows.
            if (list.first == list.second)
                return {};
            lists.push_back(list);
        }
        // A single code point is settled by its list. "ab" needs the text check, because the lists
        // only show that a and b are both present.
        if (characters > 1)
            to_check.append(term);
    }
    // Reached when every term is empty: nothing constrains the rows, and nothing is returned.
    if (lists.empty())
        return {};
    // Shortest list first, so the candidate set starts as small as it can.
    std::sort(lists.begin(), lists.end(),
              [](const auto &a, const auto &b) { return a.second - a.first < b.second - b.first; });

    std::vector<int> rows;
    rows.reserve(size_t(lists.front().second - lists.front().first));
    for (const quint32 *row = lists.front().first; row != lists.front().second; ++row) {
        if (!allowed_books || (*allowed_books)[size_t(m_rows[*row].book_value)])
            rows.push_back(int(*row));
    }
    // Each further list is searched from where the previous row was found: the rows ascend.
    for (size_t l = 1; l < lists.size() && !rows.empty(); ++l) {
        const quint32 *from = lists[l].first;
        const quint32 *end = lists[l].second;
        size_t kept = 0;
        for (const int row : rows) {
            // from never moves back, so each further list is walked at most once, and kept
            // compacts the survivors in place.
            from = std::lower_bound(from, end, quint32(row));
            if (from == end)
                break;
            if (*from == quint32(row))
                rows[kept++] = row;
        }
        rows.resize(kept);
    }
    if (to_check.isEmpty())
        return rows;
    size_t kept = 0;
    for (const int row : rows) {
        const QStringView text = row_text(row);
        const bool all = std::all_of(to_check.cbegin(), to_check.cend(), [&](const QString &term) {
            // The terms were folded like the text, so plain contains reproduces LIKE's comparison;
            // with gap, holds_in_order is used instead.
            return gap ? holds_in_order(text, term) : text.contains(term);
        });
        if (all)
            rows[kept++] = row;
    }
    rows.resize(kept);
    return rows;
}

qsizetype VerseTextIndex::memory_bytes() const
{
    // Capacities of the vectors and strings are summed; the hash tables' own storage, such as
    // m_other_slot and the nodes of m_raw_texts, is not counted.
    qsizetype bytes = m_text.capacity() * qsizetype(sizeof(QChar));
    bytes += qsizetype(m_rows.capacity() * sizeof(Row) + m_starts.capacity() * sizeof(quint32));
    bytes += qsizetype(m_bmp_slot.capacity() * sizeof(qint32) + m_slot_starts.capacity() * sizeof(quint32));
    bytes += qsizetype(m_posting_rows.capacity() * sizeof(quint32));
    for (const QString &raw : m_raw_texts)
        bytes += raw.capacity() * qsizetype(sizeof(QChar));
    bytes += qsizetype((m_row_word_starts.capacity() + m_row_words.capacity() + m_word_row_starts.capacity()
                        + m_word_rows.capacity())
                       * sizeof(quint32));
    for (const QString &word : m_vocabulary)
        bytes += word.capacity() * qsizetype(sizeof(QChar)) * 2; // the list and the lookup
    return bytes;
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scripture_selection.h"

#include "core/bible_database.h"
#include "core/errors.h"
#include "core/ordered_json.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veridane {

// Start and end are ordered here, so m_start <= m_end always holds: VerseSpan(3, 18, 16) stores
// chapter 3, verses 16 to 18. The chapter is not checked.
VerseSpan::VerseSpan(int chapter, int start, int end)
    : m_chapter(chapter), m_start(std::min(start, end)), m_end(std::max(start, end))
{
}

// Inclusive at both ends, and the chapter must match exactly: span 3:16-18 contains (3, 18) but
// not (4, 16).
bool VerseSpan::contains(int chapter, int verse) const
{
    return chapter == m_chapter && m_start <= verse && verse <= m_end;
}

// The verse part of a label: "16" for a one-verse span, "16-18" otherwise. Both label forms use
// it.
static QString span_body(const VerseSpan &span)
{
    if (span.start() == span.end())
        return QString::number(span.start());
    return QString::number(span.start()) + u'-' + QString::number(span.end());
}

QString VerseSpan::label(bool show_chapter) const
{
    if (!show_chapter)
        return span_body(*this);
    return QString::number(m_chapter) + u':' + span_body(*this);
}

// Hashes all three fields, the same fields the defaulted operator== compares, so equal spans hash
// equally.
size_t qHash(const VerseSpan &span, size_t seed) noexcept
{
    return qHashMulti(seed, span.chapter(), span.start(), span.end());
}

// Chains the book and then each span in stored order, so the same spans listed in another order
// give another hash, as they also compare unequal.
size_t qHash(const ScriptureSelection &selection, size_t seed) noexcept
{
    seed = qHash(selection.book(), seed);
    for (const VerseSpan &span : selection.spans())
        seed = qHash(span, seed);
    return seed;
}

// Only validates; the spans are stored in the order and shape given, with no sorting or merging,
// so callers wanting a tidy list go through from_spans.
ScriptureSelection::ScriptureSelection(const QString &book, const QList<VerseSpan> &spans)
    : m_book(book), m_spans(spans)
{
    if (m_book.isEmpty())
        throw ValueError(QStringLiteral("book is required"));
    if (m_spans.isEmpty())
        throw ValueError(QStringLiteral("spans must not be empty"));
}

// Relies on the constructor's guarantee of at least one span; true as soon as any span's chapter
// differs from the first one's.
bool ScriptureSelection::is_multi_chapter() const
{
    const int first = m_spans.first().chapter();
    return std::any_of(m_spans.cbegin(), m_spans.cend(),
                       [first](const VerseSpan &span) { return span.chapter() != first; });
}

// Start defaults to verse 1; an explicit end wins over max_verse; with neither, the span is the
// start verse alone. single_chapter(b, 3, {}, {}, 36) gives 3:1-36, single_chapter(b, 3, 16) gives
// 3:16.
ScriptureSelection ScriptureSelection::single_chapter(const QString &book, int chapter, std::optional<int> start,
                                                      std::optional<int> end, std::optional<int> max_verse)
{
    const int first = start.value_or(1);
    int last = first;
    if (end)
        last = *end;
    else if (max_verse)
        last = *max_verse;
    return ScriptureSelection(book, {VerseSpan(chapter, first, last)});
}

// Always passes end, so the max_verse fallback of single_chapter never applies here.
ScriptureSelection ScriptureSelection::from_legacy(const QString &book, int chapter, int start, int end)
{
    return single_chapter(book, chapter, start, end);
}

// Sorts by (chapter, start, end), then folds each span into the previous one when it overlaps or
// touches it in the same chapter. 3:5-7, 3:1-4, 3:6-9 sort to 1-4, 5-7, 6-9; 5 <= 4+1 gives 1-7,
// then 6 <= 8 gives 1-9. Spans of different chapters never merge; an empty list gives an empty
// list.
QList<VerseSpan> ScriptureSelection::merge_spans(QList<VerseSpan> spans)
{
    std::sort(spans.begin(), spans.end(), [](const VerseSpan &a, const VerseSpan &b) {
        return std::tuple(a.chapter(), a.start(), a.end()) < std::tuple(b.chapter(), b.start(), b.end());
    });
    QList<VerseSpan> merged;
    for (const VerseSpan &span : spans) {
        if (!merged.isEmpty()) {
            const VerseSpan &previous = merged.last();
            // qint64 so that a span ending at INT_MAX does not overflow the "touching" test.
            if (previous.chapter() == span.chapter() && span.start() <= qint64(previous.end()) + 1) {
                merged.last() = VerseSpan(previous.chapter(), previous.start(), std::max(previous.end(), span.end()));
                continue;
            }
        }
        merged.append(span);
    }
    return merged;
}

// The empty check comes first with the constructor's message, since merging a non-empty list never
// yields an empty one; an empty book is still rejected by the constructor.
ScriptureSelection ScriptureSelection::from_spans(const QString &book, const QList<VerseSpan> &spans)
{
    if (spans.isEmpty())
        throw ValueError(QStringLiteral("spans must not be empty"));
    return ScriptureSelection(book, merge_spans(spans));
}

ScriptureSelection ScriptureSelection::expand_cross_chapter(const QString &book, int start_chapter,
                                                            int start_verse, int end_chapter, int end_verse,
                                                            const VerseCountFn &verse_count)
{
    // A reversed range is swapped as whole (chapter, verse) pairs, so 5:3 back to 4:10 becomes
    // 4:10 to 5:3.
    if (end_chapter < start_chapter || (end_chapter == start_chapter && end_verse < start_verse)) {
        std::swap(start_chapter, end_chapter);
        std::swap(start_verse, end_verse);
    }
    QList<VerseSpan> spans;
    // Interior chapters contribute whole, the first from start_verse and the last up to end_verse,
    // each clamped into 1..count. With 36 verses in chapter 3 and 54 in chapter 4, 3:16 to 4:3
    // gives 3:16-36 and 4:1-3.
    for (int chapter = start_chapter; chapter <= end_chapter; ++chapter) {
        // A missing counting function, a nullopt or a zero count all make the chapter contribute
        // nothing.
        const int count = verse_count ? verse_count(book, chapter).value_or(0) : 0;
        if (count <= 0)
            continue;
        const bool first = chapter == start_chapter;
        const bool last = chapter == end_chapter;
        int from = first ? start_verse : 1;
        int to = last ? end_verse : count;
        from = std::clamp(from, 1, count);
        to = std::clamp(to, 1, count);
        if (to < from)
            continue;
        spans.append(VerseSpan(chapter, from, to));
        if (chapter == std::numeric_limits<int>::max())
            break;
    }
    if (spans.isEmpty())
        throw ValueError(QStringLiteral("empty cross-chapter range"));
    return ScriptureSelection(book, spans);
}

// Reads a run of Unicode decimal digits (full-width included); nullopt when out of int range.
static std::optional<int> parse_unicode_digits(QStringView digits)
{
    // The 64-bit accumulator is checked after every digit, so "2147483648" yields nullopt instead
    // of wrapping. digitValue also reads full-width digits such as "１６".
    qint64 value = 0;
    for (QChar ch : digits) {
        // A digit outside the Basic Multilingual Plane arrives as two halves with no value.
        if (ch.digitValue() < 0)
            return std::nullopt;
        value = value * 10 + ch.digitValue();
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(value);
}

std::optional<ScriptureSelection> ScriptureSelection::from_space_verses(const QString &book, int chapter,
                                                                        const QString &text, int max_verse)
{
    // Separators are runs of whitespace and ASCII or full-width commas and semicolons; the Unicode
    // option makes \s and \d match beyond ASCII, which is why full-width digits reach
    // parse_unicode_digits.
    static const QRegularExpression separators(QStringLiteral(R"([\s,，;；]+)"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression token_pattern(QStringLiteral(R"(^(\d+)(?:\s*-\s*(\d+))?$)"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Text made only of separators, such as ",,", splits into nothing.
    const QStringList tokens = trimmed.split(separators, Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return std::nullopt;
    QList<VerseSpan> spans;
    // One token that is not a number or a number-number range rejects the whole text; nothing is
    // skipped.
    for (const QString &token : tokens) {
        const QRegularExpressionMatch match = token_pattern.match(token);
        if (!match.hasMatch())
            return std::nullopt;
        const std::optional<int> first = parse_unicode_digits(match.capturedView(1));
        const std::optional<int> second =
            match.hasCaptured(2) ? parse_unicode_digits(match.capturedView(2)) : first;
        if (!first || !second)
            return std::nullopt;
        const int low = std::min(*first, *second);
        const int high = std::max(*first, *second);
        // Each range must lie inside 1..max_verse after ordering: with max_verse 36, "16-18，20"
        // gives 16-18 and 20, while "35-40" gives nullopt.
        if (low < 1 || high > max_verse)
            return std::nullopt;
        spans.append(VerseSpan(chapter, low, high));
    }
    // from_spans merges overlaps, so "1-3 2-5" becomes 3:1-5; the catch turns the constructor's
    // empty-book ValueError into nullopt.
    try {
        return from_spans(book, spans);
    } catch (const ValueError &) {
        return std::nullopt;
    }
}

// Integer conversion of a stored value: numbers truncate, text must be a whole decimal number.
static std::optional<int> to_int(const QVariant &value)
{
    // Integers are range-checked, doubles truncate toward zero by the cast (3.9 gives 3, -3.9
    // gives -3), bools give 1 or 0, and strings are trimmed and must parse whole (" 12 " gives 12,
    // "12a" nullopt). Every other type gives nullopt.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(number);
    }
    case QMetaType::Double: {
        const double number = value.toDouble();
        // The finiteness and bounds tests come before the cast because converting an out-of-range
        // double to int is undefined behaviour.
        if (!std::isfinite(number) || number < std::numeric_limits<int>::min()
            || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(number);
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Member of a JSON object held either in file order or as a plain map.
static QVariant member(const QVariant &object, const QString &key)
{
    // A value that is no map at all converts to an empty map here, so every key comes back as an
    // invalid QVariant.
    if (object.metaType() == QMetaType::fromType<OrderedMap>())
        return object.value<OrderedMap>().value(key);
    if (object.typeId() == QMetaType::QVariantHash)
        return object.toHash().value(key);
    return object.toMap().value(key);
}

// A missing or null value becomes an empty string, not nullopt: an absent "book" passes here and
// is then rejected by the constructor's empty-book ValueError. Lists and maps are refused even
// where they could convert; numbers become their text.
static std::optional<QString> to_text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.canConvert<QString>() && value.typeId() != QMetaType::QVariantList
        && value.typeId() != QMetaType::QVariantMap)
        return value.toString();
    return std::nullopt;
}

// Accepts the object form written by to_history_entry and the older four-element list [book,
// chapter, start, end]; any other shape, any unreadable field, and any ValueError from
// construction give nullopt. Object spans are kept as stored, unmerged.
std::optional<ScriptureSelection> ScriptureSelection::from_history_entry(const QVariant &entry)
{
    try {
        if (is_json_object(entry)) {
            const std::optional<QString> book = to_text(member(entry, QStringLiteral("book")));
            const QVariant spans_value = member(entry, QStringLiteral("spans"));
            // The spans member must be a QVariantList itself; any other type makes the entry
            // unreadable.
            if (!book || spans_value.typeId() != QMetaType::QVariantList)
                return std::nullopt;
            QList<VerseSpan> spans;
            for (const QVariant &item : spans_value.toList()) {
                if (!is_json_object(item))
                    return std::nullopt;
                const auto c = to_int(member(item, QStringLiteral("c")));
                const auto s = to_int(member(item, QStringLiteral("s")));
                const auto e = to_int(member(item, QStringLiteral("e")));
                if (!c || !s || !e)
                    return std::nullopt;
                spans.append(VerseSpan(*c, *s, *e));
            }
            if (spans.isEmpty())
                return std::nullopt;
            return ScriptureSelection(*book, spans);
        }
        // A QStringList is accepted too: toList turns each item into a string QVariant, which
        // to_int then parses as decimal text.
        if (entry.typeId() == QMetaType::QVariantList || entry.typeId() == QMetaType::QStringList) {
            const QVariantList values = entry.toList();
            if (values.size() != 4)
                return std::nullopt;
            const std::optional<QString> book = to_text(values[0]);
            const auto chapter = to_int(values[1]);
            const auto start = to_int(values[2]);
            const auto end = to_int(values[3]);
            if (!book || !chapter || !start || !end)
                return std::nullopt;
            return from_legacy(*book, *chapter, *start, *end);
        }
    } catch (const ValueError &) {
    }
    return std::nullopt;
}

// Only a single-span selection has a legacy tuple; any other gives nullopt.
std::optional<std::tuple<QString, int, int, int>> ScriptureSelection::to_legacy() const
{
    if (!is_simple())
        return std::nullopt;
    const VerseSpan &span = m_spans.first();
    return std::tuple(m_book, span.chapter(), span.start(), span.end());
}

// OrderedMap keeps insertion order, which yields the key order book, spans and c, s, e; the result
// reads back through from_history_entry's object branch.
QVariant ScriptureSelection::to_history_entry() const
{
    QVariantList spans;
    for (const VerseSpan &span : m_spans) {
        OrderedMap item;
        item.insert(QStringLiteral("c"), span.chapter());
        item.insert(QStringLiteral("s"), span.start());
        item.insert(QStringLiteral("e"), span.end());
        spans.append(QVariant::fromValue(item));
    }
    OrderedMap entry;
    entry.insert(QStringLiteral("book"), m_book);
    entry.insert(QStringLiteral("spans"), spans);
    return QVariant::fromValue(entry);
}

// Three formats, over spans in stored order: one span gives "Book 3:16-18"; several in one chapter
// give "Book 3:1-3,5,7-9"; chapters each one above the previous give "Book 3:16-4:3" from the
// first start and the last end, showing no gap between; anything else lists "3:16,5:1-2".
QString ScriptureSelection::label() const
{
    const VerseSpan &first = m_spans.first();
    if (is_simple())
        return m_book + u' ' + first.label(true);
    if (!is_multi_chapter()) {
        QStringList bodies;
        for (const VerseSpan &span : m_spans)
            bodies.append(span.label(false));
        return m_book + u' ' + QString::number(first.chapter()) + u':' + bodies.join(u',');
    }
    bool consecutive = true;
    for (qsizetype i = 1; i < m_spans.size(); ++i) {
        if (m_spans[i].chapter() != m_spans[i - 1].chapter() + 1) {
            consecutive = false;
            break;
        }
    }
    if (consecutive) {
        const VerseSpan &last = m_spans.last();
        return m_book + u' ' + QString::number(first.chapter()) + u':' + QString::number(first.start()) + u'-'
               + QString::number(last.chapter()) + u':' + QString::number(last.end());
    }
    QStringList labels;
    for (const VerseSpan &span : m_spans)
        labels.append(span.label(true));
    return m_book + u' ' + labels.join(u',');
}

// A single span gets the compact Chinese title with no spaces, such as "约翰福音3章16节"; 诗篇 counts by 篇
// instead of 章. Every other selection falls back to label().
QString ScriptureSelection::title() const
{
    if (!is_simple())
        return label();
    const VerseSpan &span = m_spans.first();
    const QString unit = m_book == u"诗篇" ? QStringLiteral("篇") : QStringLiteral("章");
    return m_book + QString::number(span.chapter()) + unit + span.label(false) + u"节";
}

// Gives "1-3 5 7-9" for one chapter, the text from_space_verses reads back; a multi-chapter
// selection gives an empty string.
QString ScriptureSelection::space_verse_text() const
{
    if (is_multi_chapter())
        return {};
    QStringList bodies;
    for (const VerseSpan &span : m_spans)
        bodies.append(span.label(false));
    return bodies.join(u' ');
}

// Each span grows to the lowest start and highest end among the logical verses the database
// returns for it: with 29-30 stored as one logical verse, 3:30 becomes 3:29-30. A span with none
// is kept as is. Widened spans are not merged, so they may overlap.
ScriptureSelection normalize_selection(BibleDatabase &database, const ScriptureSelection &selection)
{
    QList<VerseSpan> widened;
    widened.reserve(selection.spans().size());
    bool changed = false;
    for (const VerseSpan &span : selection.spans()) {
        const QList<LogicalVerse> units =
            database.get_logical_verses(selection.book(), span.chapter(), span.start(), span.end());
        if (units.isEmpty()) {
            widened.append(span);
            continue;
        }
        int low = units.first().start;
        int high = units.first().end;
        for (const LogicalVerse &unit : units) {
            low = std::min(low, unit.start);
            high = std::max(high, unit.end);
        }
        const VerseSpan grown(span.chapter(), low, high);
        changed = changed || grown != span;
        widened.append(grown);
    }
    if (!changed)
        return selection;
    return ScriptureSelection(selection.book(), widened);
}

// An absent selection passes through untouched; a present one is widened by the overload above.
std::optional<ScriptureSelection> normalize_selection(BibleDatabase &database,
                                                      const std::optional<ScriptureSelection> &selection)
{
    if (!selection)
        return selection;
    return normalize_selection(database, *selection);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search_parser.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace veridane {

namespace {

// \d and \s follow Unicode, so full-width digits and the ideographic space read as digits and
// spaces, while Chinese numerals and dashes other than "-" match nothing.
constexpr auto UNICODE = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression &chapter_only()
{
    // Anchored with \A and \z, so the whole text must be digits; with the Unicode option, "１２"
    // passes too.
    static const QRegularExpression re(QStringLiteral("\\A\\d+\\z"), UNICODE);
    return re;
}

const QRegularExpression &verse_form()
{
    // Group 3 is unset both for "3:16" and for "3:16-", so parse_suffix tells those two apart with
    // trailing_hyphen.
    static const QRegularExpression re(QStringLiteral("\\A(\\d+)\\s*[:.]\\s*(\\d+)(?:\\s*-\\s*(\\d+)?)?\\z"), UNICODE);
    return re;
}

const QRegularExpression &reference_form()
{
    // Unlike verse_form, the hyphen here must be followed by an end verse, and chapter alone also
    // matches: "3" gives only group 1, and "3:16-" fails.
    static const QRegularExpression re(QStringLiteral("\\A(\\d+)(?:\\s*[:.]\\s*(\\d+)(?:\\s*-\\s*(\\d+))?)?\\z"),
                                       UNICODE);
    return re;
}

const QRegularExpression &trailing_hyphen()
{
    // A hyphen followed only by spaces up to the end of the text, as in "3:16 - ".
    static const QRegularExpression re(QStringLiteral("-\\s*\\z"), UNICODE);
    return re;
}

const QRegularExpression &leading_letters()
{
    // ASCII letters only, without the Unicode option; it takes the longest leading run, so
    // "jn3:16" gives "jn".
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]+"));
    return re;
}

int count_or_zero(const std::optional<int> &count)
{
    // Folds "unknown" into 0, so callers need only a single "< 1" test.
    return count.value_or(0);
}

std::optional<QString> group(const QRegularExpressionMatch &match, int index)
{
    // capturedStart is negative only for a group that took no part in the match, which keeps an
    // unset group apart from one that matched empty text.
    if (match.capturedStart(index) < 0)
        return std::nullopt;
    return match.captured(index);
}

} // namespace

QString SearchParser::normalize(const QString &value)
{
    // Trimming comes first, so spaces around the full-width marks are kept, and the caller's later
    // patterns allow them: "3 ： 16" becomes "3 : 16".
    QString text = value.trimmed();
    text.replace(u'：', u':');
    text.replace(u'．', u'.');
    text.replace(u'。', u'.');
    return text;
}

QString SearchParser::normalize(const QVariant &value)
{
    // A null QVariant gives an empty string instead of calling toString on it.
    return value.isNull() ? QString() : normalize(value.toString());
}

int SearchParser::number_value(QStringView digits)
{
    // The 64-bit accumulator cannot overflow, because the loop stops as soon as the value passes
    // INT_MAX: each step is at most INT_MAX * 10 + 9. "99999999999" gives INT_MAX.
    qint64 value = 0;
    for (QChar c : digits) {
        const int digit = c.digitValue();
        // A character with no digit value gives 0, which every range check in this file rejects as
        // below 1.
        if (digit < 0)
            return 0;
        value = value * 10 + digit;
        if (value > INT_MAX)
            return INT_MAX;
    }
    return int(value);
}

QString SearchParser::number_text(QStringView digits)
{
    QString text;
    text.reserve(digits.size());
    for (QChar c : digits) {
        const int digit = c.digitValue();
        if (digit < 0)
            continue;
        // Leading zeros are dropped, and full-width digits come out as ASCII: "００７" gives "7". An
        // all-zero string ends empty and gives "0".
        if (digit == 0 && text.isEmpty())
            continue;
        text.append(QChar(u'0' + digit));
    }
    return text.isEmpty() ? QStringLiteral("0") : text;
}

std::optional<ScriptureSelection> SearchParser::parse(const QString &text, const std::optional<QString> &selected_book,
                                                      const ExactBookFn &exact_book,
                                                      const ChapterCountFn &chapter_count,
                                                      const VerseCountFn &verse_count,
                                                      const std::optional<QStringList> &book_names) const
{
    const QString value = normalize(text);
    if (value.isEmpty())
        return std::nullopt;

    std::optional<QString> book;
    QString suffix;
    // A fixed book wins when the text repeats its full name; "约翰福音3:16" with that book fixed
    // leaves the suffix "3:16".
    if (selected_book && !selected_book->isEmpty() && value.startsWith(*selected_book)) {
        book = selected_book;
        suffix = value.mid(selected_book->size()).trimmed();
    } else {
        const QRegularExpressionMatch letters = leading_letters().match(value);
        if (letters.hasMatch() && exact_book) {
            // If exact_book returns an empty name, book is set, so the name search and the
            // fallback are both skipped, and the empty-name test below gives nullopt.
            book = exact_book(letters.captured(0));
            if (book)
                suffix = value.mid(letters.capturedLength(0)).trimmed();
        }
        if (!book && book_names) {
            // The list is copied before sorting, so the caller's order is untouched. stable_sort
            // keeps names of equal length in their given order.
            QStringList names = *book_names;
            // Longest first, so that a name that begins another name cannot steal its text.
            std::stable_sort(names.begin(), names.end(),
                             [](const QString &a, const QString &b) { return a.size() > b.size(); });
            for (const QString &name : std::as_const(names)) {
                if (!name.isEmpty() && value.startsWith(name)) {
                    book = name;
                    suffix = value.mid(name.size()).trimmed();
                    break;
                }
            }
        }
        // With a fixed book and no name in the text, the whole text is the suffix: typing "3:16"
        // after fixing a book reads as that book's 3:16.
        if (!book && selected_book && !selected_book->isEmpty()) {
            book = selected_book;
            suffix = value;
        }
    }
    // A bare book name such as "创世记" leaves an empty suffix and gives nullopt.
    if (!book || book->isEmpty() || suffix.isEmpty())
        return std::nullopt;
    return parse_suffix(*book, suffix, chapter_count, verse_count);
}

std::optional<ScriptureSelection> SearchParser::parse_suffix(const QString &book, const QString &suffix,
                                                             const ChapterCountFn &chapter_count,
                                                             const VerseCountFn &verse_count) const
{
    // Normalized again because this method is public and may be called without parse.
    const QString value = normalize(suffix);
    if (value.isEmpty() || book.isEmpty())
        return std::nullopt;
    // Without a chapter count there is nothing to check chapters against, so the result is
    // nullopt.
    const int max_chapter = chapter_count ? count_or_zero(chapter_count(book)) : 0;
    if (max_chapter < 1)
        return std::nullopt;
    const auto verses_of = [&](int chapter) { return verse_count ? count_or_zero(verse_count(book, chapter)) : 0; };

    if (chapter_only().match(value).hasMatch()) {
        // The whole text is the digit string here, so it goes straight to number_value.
        const int chapter = number_value(value);
        if (chapter < 1 || chapter > max_chapter)
            return std::nullopt;
        const int max_verse = verses_of(chapter);
        if (max_verse < 1)
            return std::nullopt;
        return ScriptureSelection::single_chapter(book, chapter, 1, max_verse);
    }

    const QRegularExpressionMatch match = verse_form().match(value);
    if (!match.hasMatch())
        return std::nullopt;
    const int chapter = number_value(match.capturedView(1));
    if (chapter < 1 || chapter > max_chapter)
        return std::nullopt;
    // A chapter whose verse count is unknown gives 0, so the start check below then fails for any
    // verse.
    const int max_verse = verses_of(chapter);
    const int start = number_value(match.capturedView(2));
    if (start < 1 || start > max_verse)
        return std::nullopt;
    // With 36 verses in the chapter, "3:16" gives 16–16, "3:16-18" gives 16–18 and "3:16-" gives
    // 16–36. "3:18-16" fails the end < start check.
    int end = start;
    if (match.capturedStart(3) >= 0)
        end = number_value(match.capturedView(3));
    else if (trailing_hyphen().match(value).hasMatch())
        end = max_verse;
    if (end < start || end > max_verse)
        return std::nullopt;
    return ScriptureSelection::single_chapter(book, chapter, start, end);
}

std::optional<ScriptureSelection> SearchParser::parse_pasted_suffix(const QString &book, const QString &suffix,
                                                                    const ChapterCountFn &chapter_count,
                                                                    const VerseCountFn &verse_count) const
{
    // The simple forms are tried first, so everything parse_suffix accepts is read the same way
    // here.
    if (std::optional<ScriptureSelection> simple = parse_suffix(book, suffix, chapter_count, verse_count))
        return simple;
    const QString value = normalize(suffix);
    const int max_chapter = chapter_count ? count_or_zero(chapter_count(book)) : 0;
    if (value.isEmpty() || book.isEmpty() || max_chapter < 1)
        return std::nullopt;
    const auto verses_of = [&](int chapter) { return verse_count ? count_or_zero(verse_count(book, chapter)) : 0; };

    static const QRegularExpression across(
        QStringLiteral("\\A(\\d+)\\s*[:.]\\s*(\\d+)\\s*-\\s*(\\d+)\\s*[:.]\\s*(\\d+)\\z"), UNICODE);
    if (const QRegularExpressionMatch match = across.match(value); match.hasMatch()) {
        const int first_chapter = number_value(match.capturedView(1));
        const int first_verse = number_value(match.capturedView(2));
        const int last_chapter = number_value(match.capturedView(3));
        const int last_verse = number_value(match.capturedView(4));
        // last_chapter <= max_chapter together with last_chapter >= first_chapter also bounds
        // first_chapter.
        if (first_chapter < 1 || last_chapter > max_chapter || last_chapter < first_chapter)
            return std::nullopt;
        if (first_verse < 1 || first_verse > verses_of(first_chapter) || last_verse < 1
            || last_verse > verses_of(last_chapter))
            return std::nullopt;
        // Across chapters the verses may fall: "8:35-9:5" passes. Within one chapter, "8:35-8:5"
        // is rejected.
        if (first_chapter == last_chapter && last_verse < first_verse)
            return std::nullopt;
        // Any std::exception from expand_cross_chapter becomes nullopt. The count callback ignores
        // its book argument and always counts in this book.
        try {
            return ScriptureSelection::expand_cross_chapter(book, first_chapter, first_verse, last_chapter, last_verse,
                                                            [&](const QString &, int chapter) -> std::optional<int> {
                                                                return verses_of(chapter);
                                                            });
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }

    // Group 2 starts with a digit and holds at least one of ",", "，", "、", ";" or "；".
    // "8:28,31-32" gives chapter 8 and "28,31-32".
    static const QRegularExpression list(QStringLiteral("\\A(\\d+)\\s*[:.]\\s*(\\d.*[,，、;；].*)\\z"), UNICODE);
    if (const QRegularExpressionMatch match = list.match(value); match.hasMatch()) {
        const int chapter = number_value(match.capturedView(1));
        if (chapter < 1 || chapter > max_chapter)
            return std::nullopt;
        const int max_verse = verses_of(chapter);
        if (max_verse < 1)
            return std::nullopt;
        QString verses = match.captured(2);
        // Only "、" is rewritten here. The other separators reach from_space_verses unchanged.
        verses.replace(u'、', u',');
        return ScriptureSelection::from_space_verses(book, chapter, verses, max_verse);
    }
    return std::nullopt;
}

std::optional<ReferenceParts> SearchParser::parse_reference(const QString &value)
{
    const QString text = normalize(value);
    // A text ending in a hyphen, such as "3:16-", gives nullopt before any match is tried.
    if (trailing_hyphen().match(text).hasMatch())
        return std::nullopt;
    const QRegularExpressionMatch match = reference_form().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The parts stay as digit strings, full-width digits included; unset verse or end groups
    // become nullopt.
    return ReferenceParts{match.captured(1), group(match, 2), group(match, 3)};
}

} // namespace veridane

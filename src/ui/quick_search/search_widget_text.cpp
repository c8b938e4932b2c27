// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/quick_search/search_widget_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veridane::search_text {

namespace {

// With this option \d and \s follow Unicode properties, so full-width digits and ideographic
// spaces match even when the text has not been through with_plain_marks.
constexpr auto UNICODE = QRegularExpression::UseUnicodePropertiesOption;

} // namespace

// Each hint is built by concatenation, and QString::number formats numbers in plain ASCII digits
// whatever the locale.
QString hint_chapter_stage(const QString &book)
{
    return u"已选择 "_s + book + u"　·　请输入章节　·　Space 进入节号"_s;
}

QString hint_chapter_out_of_range(int max_chapter)
{
    return u"章节超出范围　·　本书最多 "_s + QString::number(max_chapter) + u" 章"_s;
}

QString hint_verse_out_of_range(int chapter, int max_verse)
{
    return u"第 "_s + QString::number(chapter) + u" 章最多 "_s + QString::number(max_verse) + u" 节"_s;
}

QString hint_open_range(int chapter, int verse)
{
    return u"已选第 "_s + QString::number(chapter) + u" 章第 "_s + QString::number(verse)
           + u" 节至末节　·　Enter 确认投影"_s;
}

QString hint_whole_chapter(const QString &book, int chapter)
{
    return book + u" 第 "_s + QString::number(chapter) + u" 章　·　Enter 确认整章"_s;
}

QString hint_end_below_start(int verse)
{
    return u"继续输入结束节（需 ≥ "_s + QString::number(verse) + u"）"_s;
}

QString hint_end_out_of_range(int max_verse, const QString &end)
{
    return u"本章最多 "_s + QString::number(max_verse) + u" 节，不能输入 "_s + end;
}

QString hint_space_verse_out_of_range(int max_verse)
{
    return u"本章最多 "_s + QString::number(max_verse) + u" 节"_s;
}

const QRegularExpression &digits_only()
{
    static const QRegularExpression re(u"\\A\\d+\\z"_s, UNICODE);
    return re;
}

const QRegularExpression &chapter_verse()
{
    // Anchored at both ends: "3 : 16" and "3.16" capture 3 and 16, while "3:" or "3:16-18" do not
    // match.
    static const QRegularExpression re(u"\\A(\\d+)\\s*[:.]\\s*(\\d+)\\z"_s, UNICODE);
    return re;
}

const QRegularExpression &stage_verse_form()
{
    // The colon or dot is required, and the verse, hyphen and end may each be empty: "3:" gives 3
    // and an empty verse, "3:16-" leaves the end empty, "3:16-18" gives 16 and 18, and "3" alone
    // fails.
    static const QRegularExpression re(u"\\A(\\d+)\\s*[:.]\\s*(\\d*)(?:\\s*-\\s*(\\d*)?)?\\s*\\z"_s, UNICODE);
    return re;
}

const QRegularExpression &leading_digits()
{
    // Anchored only at the start, so "12abc" matches "12".
    static const QRegularExpression re(u"\\A\\d+"_s, UNICODE);
    return re;
}

bool is_ascii_letters(const QString &text)
{
    // Empty text is not counted as letters.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')))
            return false;
    }
    return true;
}

namespace {

bool is_mark(char16_t u)
{
    // Only the plain space counts here; tabs and other whitespace are not marks.
    return u == u' ' || u == u':' || u == u'：' || u == u'.' || u == u'．' || u == u'。' || u == u'-';
}

bool is_ascii_digit(char16_t u)
{
    return u >= u'0' && u <= u'9';
}

} // namespace

bool is_book_stage_char(QChar c)
{
    const char16_t u = c.unicode();
    // Only ASCII passes, so full-width digits and dashes survive only after equivalent has mapped
    // them, as keep_only does.
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || is_ascii_digit(u) || is_mark(u);
}

bool is_suffix_char(QChar c)
{
    return is_ascii_digit(c.unicode()) || is_mark(c.unicode());
}

bool is_clean_suffix(QStringView suffix)
{
    // Looser than is_suffix_char because isSpace accepts any whitespace. An empty suffix counts as
    // clean.
    return std::all_of(suffix.begin(), suffix.end(), [](QChar c) { return c.isSpace() || is_suffix_char(c); });
}

// What a Chinese keyboard or a pasted reference gives for the characters the box accepts.
static QChar equivalent(QChar c)
{
    const char16_t u = c.unicode();
    // Full-width digits map by offset: '３' becomes '0' + 3, that is '3'.
    if (u >= u'０' && u <= u'９')
        return QChar(u'0' + (u - u'０'));
    if (u == u'–' || u == u'—' || u == u'－' || u == u'―' || u == u'‐' || u == u'‑' || u == u'‒' || u == u'～'
        || u == u'~')
        return QChar(u'-');
    return c;
}

bool has_chinese(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        // CJK ideograph blocks in the Basic Multilingual Plane only; characters stored as
        // surrogate pairs are not counted.
        return (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF);
    });
}

QString with_plain_marks(const QString &text)
{
    QString plain = text;
    // Mapping is one code unit for one, so the length and every position in the text are
    // unchanged.
    for (QChar &c : plain)
        c = equivalent(c);
    return plain;
}

// The name as the operator wrote it, for the hint: from its first Chinese character up to the
// chapter number.
QString unknown_book_name(const QString &text)
{
    qsizetype from = 0;
    // With no Chinese character, from reaches the end and the result is empty.
    while (from < text.size() && !has_chinese(QStringView(text).mid(from, 1)))
        ++from;
    qsizetype to = from;
    // Stops at any Unicode digit, any whitespace or either colon: "abc约翰福音3:16" gives "约翰福音".
    while (to < text.size() && !text.at(to).isDigit() && !text.at(to).isSpace() && text.at(to) != u':'
           && text.at(to) != u'：')
        ++to;
    return text.mid(from, to - from);
}

CleanedText keep_only(const QString &text, int cursor, bool (*keep)(QChar))
{
    CleanedText result;
    result.text.reserve(text.size());
    result.cursor = cursor;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Mapping comes before the test, so full-width digits and dashes are kept in their ASCII
        // forms.
        const QChar c = equivalent(text.at(i));
        if (!keep(c)) {
            // Dropping a character between two digits would run them together into another
            // verse (3:1,6 is not 3:16); a space keeps them apart so the text cannot mislead.
            const bool between_digits = !result.text.isEmpty() && result.text.back().isDigit()
                                        && i + 1 < text.size() && equivalent(text.at(i + 1)).isDigit()
                                        && keep(u' ');
            // The space takes the dropped character's place one for one, so the cursor does not
            // move.
            if (between_digits) {
                result.text.append(u' ');
                continue;
            }
            // Each dropped character before the cursor moves it back one: "x12" with cursor 3,
            // keeping suffix characters, gives "12" with cursor 2.
            if (i < cursor)
                --result.cursor;
            continue;
        }
        result.text.append(c);
    }
    return result;
}

const ScriptureSelection *stored_selection(const QVariant &data)
{
    // Read in place: ScriptureSelection has no empty state for qvariant_cast to fall back on.
    if (data.metaType() != QMetaType::fromType<ScriptureSelection>())
        return nullptr;
    // The pointer refers into the variant's own storage and lasts only as long as that variant
    // holds it.
    return static_cast<const ScriptureSelection *>(data.constData());
}

} // namespace veridane::search_text

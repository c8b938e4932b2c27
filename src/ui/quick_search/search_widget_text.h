// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Texts and small text rules the quick search widget shares between its source files.

#include "core/scripture_selection.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace veridane::search_text {

inline constexpr QLatin1String STAGE_BOOK("book");
inline constexpr QLatin1String STAGE_CHAPTER("chapter");
inline constexpr QLatin1String STAGE_VERSE("verse");
// A reference typed in English: the box is free text (search_widget_english.cpp).
inline constexpr QLatin1String STAGE_ENGLISH("english");

inline constexpr QStringView HINT_BOOK_CANDIDATES = u"↑↓ 选择书卷　·　Space 确认当前项　·　Enter 确认";
inline constexpr QStringView HINT_END_VERSE = u"请输入结束节　·　不填则到本章末节　·　Enter 确认";
inline constexpr QStringView HINT_START_VERSE = u"请输入开始节　·　Space 生成节范围";
inline constexpr QStringView HINT_OPEN_RANGE_FORMAT = u"请输入开始节，例如 3:16-　·　不填写结束节将显示到本章末节";
inline constexpr QStringView HINT_CONFIRM = u"Enter 确认投影";
inline constexpr QStringView HINT_FORMAT = u"同章格式：章　或　章:节　或　章:节-节（跨章/跳节用左侧）";
inline constexpr QStringView HINT_ENGLISH_CANDIDATES = u"↑↓ 选择书卷　·　Enter 确认　·　英文如 John 3:16";
inline constexpr QStringView HINT_UNKNOWN_ENGLISH_BOOK = u"无法识别英文书名：";
inline constexpr QStringView HINT_ENGLISH_EXAMPLES = u"　·　例如 John 3:16、Jn 3:16-18、1 Cor 13、Ps 23";
inline constexpr QStringView HINT_ENGLISH_FORMAT = u"英文格式：书名 章　或　书名 章:节　或　书名 章:节-节，如 John 3:16";

QString hint_chapter_stage(const QString &book);
QString hint_chapter_out_of_range(int max_chapter);
QString hint_verse_out_of_range(int chapter, int max_verse);
QString hint_open_range(int chapter, int verse);
QString hint_whole_chapter(const QString &book, int chapter);
QString hint_end_below_start(int verse);
QString hint_end_out_of_range(int max_verse, const QString &end);
QString hint_space_verse_out_of_range(int max_verse);

// Unicode-aware patterns: \d and \s as the parser reads them.
const QRegularExpression &digits_only();
const QRegularExpression &chapter_verse();          // C:V
const QRegularExpression &stage_verse_form();       // C: with optional verse, hyphen and end
const QRegularExpression &leading_digits();

bool is_ascii_letters(const QString &text);
// A character of ALLOWED: ASCII letters and digits, the space, ":", "：", ".", "．", "。", "-".
bool is_book_stage_char(QChar c);
// A character a suffix keeps when it is cleaned: ASCII digits, the space and the six marks.
bool is_suffix_char(QChar c);
// A suffix that needs no cleaning: whitespace of any kind, ASCII digits and the six marks.
bool is_clean_suffix(QStringView suffix);

// Whether the text holds a Chinese character: a book name was pasted or committed.
bool has_chinese(QStringView text);
// Full-width digits as ASCII digits, every kind of dash as "-": what the parser reads.
QString with_plain_marks(const QString &text);

inline constexpr QStringView HINT_UNKNOWN_BOOK = u"未识别书卷：";
// The name as the operator wrote it, for that hint: from its first Chinese character up to the
// chapter number.
QString unknown_book_name(const QString &text);

struct CleanedText
{
    QString text;
    int cursor = 0;
};
// Keeps the characters that pass; the cursor keeps its place among the rest.
CleanedText keep_only(const QString &text, int cursor, bool (*keep)(QChar));

// The selection a passage row carries, or null for a candidate row.
const ScriptureSelection *stored_selection(const QVariant &data);

} // namespace veridane::search_text

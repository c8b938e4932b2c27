// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// SearchWidget and references in English, typed or pasted as operators write them ("John 3:16",
// "Jn 3:16-18", "1 Cor 13", "1Co 13:4", "Ps 23", "Song of Songs 2:1"). Pinyin codes keep the
// first word: letters that begin a book's code go the pinyin way, and English takes over where
// they begin none (or after a digit 1-3), or when a letter is typed right after a single letter
// settled a book and the letters so far do not begin that book's code ("J" fixes 加拉太书, "Jo"
// is English, "jlts" still 加拉太书).
// In English the box is free text: Space types a space and Backspace deletes one character.

#include "core/canonical_books.h"
#include "core/english_books.h"
#include "ui/quick_search/search_line_edit.h"
#include "ui/quick_search/search_widget.h"
#include "ui/quick_search/search_widget_text.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace veridane {

using namespace search_text;

namespace {

bool is_english_char(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u' ' || c == u':'
           || c == u'.' || c == u'-' || c == u',' || c == u';';
}

// A numeral alone begins a numbered book ("1", "II").
bool is_book_numeral(const QString &text)
{
    static const QRegularExpression numeral(u"^(?:[1-3]|i{1,3})$"_s, QRegularExpression::CaseInsensitiveOption);
    return numeral.match(text.trimmed()).hasMatch();
}

} // namespace

bool SearchWidget::_reads_as_english(const QString &text) const
{
    const std::optional<EnglishReferenceParts> parts = split_english_reference(text);
    if (!parts)
        return false;
    const QString letters = parts->book;
    // A digit alone may still be a chapter ("3:16" typed digit by digit); a letter after it is not.
    if (letters.front().isDigit())
        return letters.size() > 1;
    // Letters that begin a pinyin code stay pinyin, as they always were.
    if (is_ascii_letters(letters) && !m_matcher.candidates(letters).isEmpty())
        return false;
    return english_book(letters).has_value() || !english_book_candidates(letters).isEmpty();
}

bool SearchWidget::_english_accepts(const QString &text) const
{
    const std::optional<EnglishReferenceParts> parts = split_english_reference(text);
    if (!parts)
        return true;
    return !parts->rest.isEmpty() || english_book(parts->book) || !english_book_candidates(parts->book).isEmpty();
}

bool SearchWidget::_english_after_single_letter(const QString &text)
{
    if (m_settled_letters.isEmpty() || !text.startsWith(m_settled_box))
        return false;
    const QString typed = text.mid(m_settled_box.size());
    if (!is_ascii_letters(typed))
        return false;
    const QString letters = m_settled_letters + typed;
    const QString code = m_state.selected_book ? m_matcher.code(*m_state.selected_book) : QString();
    // Still the book's own code being typed out ("jl" of jlts): the letters go as they always did,
    // and the next one is read after them.
    if (code.startsWith(letters.toLower())) {
        m_settled_letters = letters;
        return false;
    }
    if (english_book_candidates(letters).isEmpty())
        return false;
    m_state = SearchState{};
    m_settled_letters.clear();
    _set_input_text(letters);
    _english_edit(letters);
    return true;
}

void SearchWidget::_english_edit(const QString &input)
{
    const CleanedText cleaned = keep_only(input, m_search_input->cursorPosition(), is_english_char);
    // Also when the text came in with other marks (a pasted en dash): the box shows what is read.
    if (cleaned.text != m_search_input->text())
        _set_input_text(cleaned.text, cleaned.cursor);
    const QString text = cleaned.text;
    if (text.trimmed().isEmpty()) {
        m_state = SearchState{};
        _refresh_book_state(QString());
        return;
    }
    m_state.stage = STAGE_ENGLISH;
    m_state.selected_book.reset();
    m_state.space_mode = false;
    m_current_chapter.reset();
    m_list->setUpdatesEnabled(false);
    const auto restore = qScopeGuard([this] { m_list->setUpdatesEnabled(true); });
    m_list->clear();

    QString hint;
    if (const std::optional<ScriptureSelection> selection = _english_selection(text, &hint)) {
        m_current_chapter = selection->primary_chapter();
        _show_passage(*selection);
    } else if (const std::optional<EnglishReferenceParts> parts = split_english_reference(text);
               parts && parts->rest.isEmpty() && !english_book(parts->book)) {
        // Part of a book's name: the books it may begin, to pick with ↑↓ and Enter.
        const QList<int> books = english_book_candidates(parts->book);
        for (qsizetype i = 0; i < books.size(); ++i) {
            auto *item = new QListWidgetItem(u"%1    %2    %3"_s.arg(i + 1, 2, 10, QChar(u'0'))
                                                 .arg(english_book_name(books[i]), canonical_name(books[i])));
            item->setData(Qt::UserRole, english_book_name(books[i]));
            m_list->addItem(item);
        }
        if (!books.isEmpty()) {
            m_list->setCurrentRow(0);
            hint = HINT_ENGLISH_CANDIDATES.toString();
        }
    }
    _set_hint(hint);
}

std::optional<ScriptureSelection> SearchWidget::_english_selection(const QString &text, QString *hint) const
{
    const std::optional<EnglishReferenceParts> parts = split_english_reference(text);
    const std::optional<int> index = parts ? english_book(parts->book) : std::nullopt;
    if (!index) {
        *hint = HINT_UNKNOWN_ENGLISH_BOOK.toString() + (parts ? parts->book : text.trimmed())
                + HINT_ENGLISH_EXAMPLES.toString();
        return std::nullopt;
    }
    const QString book = canonical_name(*index);
    if (parts->rest.isEmpty()) {
        *hint = english_book_name(*index) + u" = "_s + book + u"　·　请输入章节，如 3:16"_s;
        return std::nullopt;
    }
    QString rest = with_plain_marks(parts->rest);
    const bool has_separator = rest.contains(u':') || rest.contains(u'.');
    // A book of one chapter is cited by its verses alone: Jude 3 is Jude 1:3.
    if (_chapter_count(book) == 1 && !has_separator)
        rest = u"1:"_s + rest;
    const auto chapters = [this](const QString &name) { return std::optional<int>(_chapter_count(name)); };
    const auto verses = [this](const QString &name, int chapter) { return std::optional<int>(_verse_count(name, chapter)); };
    if (std::optional<ScriptureSelection> selection = m_parser.parse_pasted_suffix(book, rest, chapters, verses)) {
        *hint = HINT_CONFIRM.toString();
        return selection;
    }
    *hint = _english_range_hint(book, rest);
    return std::nullopt;
}

// Why chapter and verses do not make a passage: the ranges the Chinese text has, else the form.
QString SearchWidget::_english_range_hint(const QString &book, const QString &rest) const
{
    static const QRegularExpression reference(u"^(\\d+)(?:\\s*[:.]\\s*(\\d+)(?:\\s*-\\s*(\\d*))?)?$"_s);
    const QRegularExpressionMatch match = reference.match(rest.trimmed());
    if (!match.hasMatch())
        return HINT_ENGLISH_FORMAT.toString();
    const int chapter = match.captured(1).toInt();
    const int chapters = _chapter_count(book);
    if (chapter < 1 || chapter > chapters)
        return hint_chapter_out_of_range(chapters);
    if (!match.hasCaptured(2))
        return HINT_ENGLISH_FORMAT.toString();
    const int verse = match.captured(2).toInt();
    const int verses = _verse_count(book, chapter);
    if (verse < 1 || verse > verses)
        return hint_verse_out_of_range(chapter, verses);
    if (match.hasCaptured(3) && !match.captured(3).isEmpty()) {
        const int end = match.captured(3).toInt();
        if (end < verse)
            return hint_end_below_start(verse);
        if (end > verses)
            return hint_end_out_of_range(verses, match.captured(3));
    }
    return HINT_ENGLISH_FORMAT.toString();
}

void SearchWidget::_english_take_book(const QString &english_name)
{
    const QString text = english_name + u' ';
    _set_input_text(text);
    _english_edit(text);
}

void SearchWidget::_english_insert_space()
{
    QString text = m_search_input->text();
    int position = m_search_input->cursorPosition();
    if (m_search_input->hasSelectedText()) {
        position = m_search_input->selectionStart();
        text.remove(position, m_search_input->selectedText().size());
    }
    text.insert(position, u' ');
    _set_input_text(text, position + 1);
    _english_edit(text);
}

bool SearchWidget::_space_types_english() const
{
    return m_state.stage == STAGE_ENGLISH || (m_state.stage == STAGE_BOOK && is_book_numeral(m_search_input->text()));
}

void SearchWidget::_english_confirm()
{
    QString hint;
    if (const std::optional<ScriptureSelection> selection = _english_selection(m_search_input->text(), &hint))
        _emit_selection(*selection);
    else
        _set_hint(hint);
}

} // namespace veridane

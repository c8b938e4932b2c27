// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// SearchWidget after the book is fixed: the chapter and verse part, its stage, the passage row,
// Space as the step key and deleting the book as one block.

#include "ui/quick_search/search_line_edit.h"
#include "ui/quick_search/search_widget.h"
#include "ui/quick_search/search_widget_text.h"

#include <QListWidget>

using namespace Qt::StringLiterals;

namespace veridane {

using namespace search_text;

// Reads the box once a book is fixed; m_state.selected_book must be set, since it is dereferenced
// right after the English check, which returns early whenever it resets the state.
void SearchWidget::_after_book_edit(const QString &text)
{
    if (_english_after_single_letter(text))
        return;
    const QString book = *m_state.selected_book;
    // An edit that changed the book's own text is undone by putting the bare book name back, so
    // the book is only ever removed as a whole block.
    if (!text.startsWith(book)) {
        _set_input_text(book);
        // The old passage row belongs to text that is gone; keep row and hint true to the box.
        _sync_stage_from_suffix(QString());
        _refresh_selected(QString());
        return;
    }
    // For book "约翰福音" and box "约翰福音 3:16", the suffix is " 3:16", keeping its leading space.
    QString suffix = text.mid(book.size());
    // A whole reference pasted behind the book ("约翰福音 3罗8:28"): the new one replaces it.
    if (has_chinese(suffix)) {
        // No size check is needed in this loop: has_chinese(suffix) was just true, so some
        // character must stop it.
        qsizetype first = 0;
        while (!has_chinese(QStringView(suffix).mid(first, 1)))
            ++first;
        // When the Chinese text does not start a known book name, the suffix falls through and is
        // cleaned like any other.
        if (_take_named_reference(suffix.mid(first)))
            return;
    }
    if (!is_clean_suffix(suffix)) {
        // The cursor is shifted into suffix coordinates and back again. For a book of 4 characters
        // and a cursor at 9, cleaning sees position 5, and the box gets 4 plus the cleaned cursor.
        const CleanedText cleaned =
            keep_only(suffix, m_search_input->cursorPosition() - int(book.size()), is_suffix_char);
        suffix = cleaned.text;
        _set_input_text(book + suffix, int(book.size()) + cleaned.cursor);
    }
    _sync_stage_from_suffix(suffix);
    _refresh_selected(suffix);
}

// Derives stage, space_mode and m_current_chapter from the suffix alone, so each edit path leaves
// the state matching the box. Empty or digits only means the chapter stage. A verse form or any
// ':' or '.' means the verse stage. A '-' means the end verse is being typed.
void SearchWidget::_sync_stage_from_suffix(const QString &suffix)
{
    const QString value = SearchParser::normalize(suffix);
    if (value.isEmpty() || digits_only().match(value).hasMatch()) {
        m_state.stage = STAGE_CHAPTER;
        m_state.space_mode = false;
        m_current_chapter.reset();
        return;
    }
    if (const QRegularExpressionMatch match = stage_verse_form().match(value); match.hasMatch()) {
        m_state.stage = STAGE_VERSE;
        m_state.space_mode = value.contains(u'-');
        m_current_chapter = SearchParser::number_value(match.capturedView(1));
        return;
    }
    if (value.contains(u':') || value.contains(u'.')) {
        m_state.stage = STAGE_VERSE;
        m_state.space_mode = value.contains(u'-');
        if (const QRegularExpressionMatch digits = leading_digits().match(value); digits.hasMatch())
            m_current_chapter = SearchParser::number_value(digits.capturedView(0));
        return;
    }
    m_state.stage = STAGE_CHAPTER;
    m_state.space_mode = false;
    m_current_chapter.reset();
}

void SearchWidget::_refresh_selected(const QString &suffix)
{
    m_list->clear();
    const QString book = m_state.selected_book.value_or(QString());
    const QString value = SearchParser::normalize(suffix);

    // With nothing after the book, the list stays empty and the hint prompts for whatever the
    // current stage expects.
    if (value.isEmpty()) {
        if (m_state.space_mode)
            _set_hint(HINT_END_VERSE.toString());
        else if (m_state.stage == STAGE_CHAPTER)
            _set_hint(hint_chapter_stage(book));
        else
            _set_hint(HINT_START_VERSE.toString());
        return;
    }

    const int max_chapter = _chapter_count(book);
    // An open range such as "3:16-" becomes verse 16 through the chapter's last verse, as returned
    // by _verse_count. A chapter, verse or form that is out of range gives only a hint and no row.
    if (value.endsWith(u'-')) {
        // chopped(1) drops the trailing '-' before the chapter and verse are matched.
        const QRegularExpressionMatch open = chapter_verse().match(value.chopped(1).trimmed());
        if (!open.hasMatch()) {
            _set_hint(HINT_OPEN_RANGE_FORMAT.toString());
            return;
        }
        const int chapter = SearchParser::number_value(open.capturedView(1));
        const int verse = SearchParser::number_value(open.capturedView(2));
        if (chapter < 1 || chapter > max_chapter) {
            _set_hint(hint_chapter_out_of_range(max_chapter));
            return;
        }
        const int max_verse = _verse_count(book, chapter);
        if (verse < 1 || verse > max_verse) {
            _set_hint(hint_verse_out_of_range(chapter, max_verse));
            return;
        }
        m_current_chapter = chapter;
        _show_passage(ScriptureSelection::single_chapter(book, chapter, verse, max_verse));
        _set_hint(hint_open_range(chapter, verse));
        return;
    }

    const auto chapters = [this](const QString &name) { return std::optional<int>(_chapter_count(name)); };
    const auto verses = [this](const QString &name, int chapter) {
        return std::optional<int>(_verse_count(name, chapter));
    };
    if (const std::optional<ScriptureSelection> selection = m_parser.parse_suffix(book, value, chapters, verses)) {
        _show_passage(*selection);
        // A bare chapter number that covers more than one verse gets the whole-chapter hint. A
        // single-verse result gets the plain confirm hint.
        if (digits_only().match(value).hasMatch() && selection->primary_end() > selection->primary_start())
            _set_hint(hint_whole_chapter(book, selection->primary_chapter()));
        else
            _set_hint(HINT_CONFIRM.toString());
        return;
    }

    // Beyond this point parse_suffix failed. The remaining checks only choose the hint that says
    // why, and the list, cleared above, stays empty.
    const std::optional<ReferenceParts> parts = SearchParser::parse_reference(value);
    if (!parts) {
        _set_hint(HINT_FORMAT.toString());
        return;
    }
    const int chapter = SearchParser::number_value(parts->chapter);
    if (chapter < 1 || chapter > max_chapter) {
        _set_hint(hint_chapter_out_of_range(max_chapter));
        return;
    }
    const int max_verse = _verse_count(book, chapter);
    if (!parts->verse) {
        // Only a chapter that the verse table lacks gets here. With no verses there is nothing
        // to project: no row (Enter must not blank the screen), only the reason.
        m_current_chapter = chapter;
        if (max_verse < 1) {
            _show_candidates({});
            _set_hint(u"第 "_s + QString::number(chapter) + u" 章没有经文"_s);
            return;
        }
        _show_passage(ScriptureSelection::single_chapter(book, chapter, std::nullopt, max_verse, max_verse));
        _set_hint(hint_whole_chapter(book, chapter));
        return;
    }
    const int verse = SearchParser::number_value(*parts->verse);
    if (verse < 1 || verse > max_verse) {
        m_current_chapter = chapter;
        _set_hint(hint_verse_out_of_range(chapter, max_verse));
        return;
    }
    // Every check up to the end verse passed, yet the parser still refused the text, so the
    // general format hint is shown.
    if (parts->end) {
        const int end = SearchParser::number_value(*parts->end);
        if (end < verse) {
            _set_hint(hint_end_below_start(verse));
            return;
        }
        if (end > max_verse) {
            _set_hint(hint_end_out_of_range(max_verse, SearchParser::number_text(*parts->end)));
            return;
        }
    }
    _set_hint(HINT_FORMAT.toString());
}

// Space after a bare chapter number checks it against _chapter_count and rewrites the box as "book
// N:", entering the verse stage. Any suffix that is not digits only leaves Space with no effect.
void SearchWidget::_space_after_chapter()
{
    const QString book = *m_state.selected_book;
    const QString value = _suffix().trimmed();
    if (!digits_only().match(value).hasMatch())
        return;
    const int chapter = SearchParser::number_value(value);
    const int max_chapter = _chapter_count(book);
    if (chapter < 1 || chapter > max_chapter) {
        _set_hint(hint_chapter_out_of_range(max_chapter));
        return;
    }
    m_current_chapter = chapter;
    m_state.stage = STAGE_VERSE;
    m_state.space_mode = false;
    // The whole-chapter row stays current, so Enter still confirms the chapter.
    _set_input_text(book + u' ' + QString::number(chapter) + u':');
    _set_hint(HINT_START_VERSE.toString());
}

// Space after a start verse accepts "8:28" or, when a chapter is already known, a bare "28". It
// rewrites the box as "book 8:28-" and turns on space_mode, so _refresh_selected shows the open
// range to the last verse.
void SearchWidget::_space_after_verse()
{
    const QString book = *m_state.selected_book;
    const QString value = SearchParser::normalize(_suffix());
    int chapter = 0;
    int verse = 0;
    if (const QRegularExpressionMatch match = chapter_verse().match(value); match.hasMatch()) {
        chapter = SearchParser::number_value(match.capturedView(1));
        verse = SearchParser::number_value(match.capturedView(2));
    } else if (m_current_chapter && digits_only().match(value).hasMatch()) {
        chapter = *m_current_chapter;
        verse = SearchParser::number_value(value);
    } else {
        return;
    }
    const int max_verse = _verse_count(book, chapter);
    if (verse < 1 || verse > max_verse) {
        _set_hint(hint_space_verse_out_of_range(max_verse));
        return;
    }
    m_current_chapter = chapter;
    m_state.space_mode = true;
    const QString suffix = u' ' + QString::number(chapter) + u':' + QString::number(verse) + u'-';
    _set_input_text(book + suffix);
    _refresh_selected(suffix);
}

// Handles Backspace and Delete by first computing the text the key would leave. English and the
// book stage take that text as a plain edit. After a book, any deletion that reaches into the book
// starts over instead.
void SearchWidget::_delete_segment(int key)
{
    const bool backspace = key == Qt::Key_Backspace;
    const QString text = m_search_input->text();
    const bool has_selection = m_search_input->hasSelectedText();
    const int selection_start = has_selection ? m_search_input->selectionStart() : -1;
    const int cursor = m_search_input->cursorPosition();

    QString edited = text;
    int position = cursor;
    if (has_selection) {
        edited.remove(selection_start, m_search_input->selectedText().size());
        position = selection_start;
    } else if (backspace && cursor > 0) {
        edited.remove(cursor - 1, 1);
        position = cursor - 1;
    } else if (!backspace && cursor < text.size()) {
        edited.remove(cursor, 1);
    }

    if (m_state.stage == STAGE_ENGLISH) {
        _set_input_text(edited, position);
        _english_edit(edited);
        return;
    }
    if (!m_state.selected_book) {
        _set_input_text(edited, position);
        _refresh_book_state(edited);
        // m_last_valid_book_text only takes text that still reads as the book stage. The
        // coded-reference path restores it when letters match no book.
        if (m_state.stage == STAGE_BOOK)
            m_last_valid_book_text = edited;
        return;
    }

    const QString book = *m_state.selected_book;
    const int book_end = int(book.size());
    // Examples: for book "罗马书" (length 3), Backspace with the cursor at 3 in "罗马书 8" starts over.
    // So does any deletion when only spaces follow the book, or when a selection begins inside the
    // book.
    const bool start_over = !text.startsWith(book) || text.mid(book_end).trimmed().isEmpty()
                            || (has_selection && selection_start < book_end)
                            || (!has_selection && backspace && cursor <= book_end)
                            || (!has_selection && !backspace && cursor < book_end) || !edited.startsWith(book);
    if (start_over) {
        _start_over();
        return;
    }
    _set_input_text(edited, position);
    const QString suffix = edited.mid(book_end);
    _sync_stage_from_suffix(suffix);
    _refresh_selected(suffix);
}

} // namespace veridane

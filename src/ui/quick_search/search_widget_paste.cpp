// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// SearchWidget and references that arrive whole: pasted from a sermon outline or a chat
// ("罗8:28", "约翰福音 3:16-18", "罗马书 8:35-9:5"), committed by an input method, or a pinyin
// code that several books share followed by a number ("yh3:16"). Typing codes letter by letter
// works exactly as before; these only add what operators paste.

#include "ui/quick_search/search_line_edit.h"
#include "ui/quick_search/search_widget.h"
#include "ui/quick_search/search_widget_text.h"

#include <QListWidget>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace veridane {

using namespace search_text;

namespace {

// What may follow a book's name: nothing, or the chapter (after optional spaces).
bool starts_a_reference(const QString &rest)
{
    return rest.isEmpty() || rest.front().isDigit();
}

const QRegularExpression &code_then_number()
{
    static const QRegularExpression re(u"\\A([A-Za-z]+)\\s*(\\d.*)\\z"_s, QRegularExpression::UseUnicodePropertiesOption
                                                                            | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

} // namespace

bool SearchWidget::_take_named_reference(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && !has_chinese(QStringView(text).mid(first, 1)))
        ++first;
    const QString from_name = text.mid(first).trimmed();
    const std::optional<BookMatcher::NamePrefix> name = m_matcher.name_prefix(from_name);
    if (!name)
        return false;
    const QString rest = with_plain_marks(from_name.mid(name->length)).trimmed();
    // "约翰" is not 约 followed by a chapter: a name must end where the numbers begin.
    if (!starts_a_reference(rest))
        return false;
    _take_book_with_rest(name->book, rest);
    return true;
}

bool SearchWidget::_take_coded_reference(const QString &text)
{
    const QRegularExpressionMatch match = code_then_number().match(text.trimmed());
    if (!match.hasMatch())
        return false;
    const QString letters = match.captured(1);
    const QStringList books = m_matcher.candidates(letters);
    if (books.isEmpty()) {
        _set_input_text(m_last_valid_book_text);
        _refresh_book_state(m_last_valid_book_text);
        _say_unknown_book(letters);
        return true;
    }
    // The row the operator highlighted wins; else the book whose code is exactly these letters,
    // else the first in book order.
    QString book = books.first();
    if (const std::optional<QString> highlighted = _highlighted_candidate(); highlighted && books.contains(*highlighted))
        book = *highlighted;
    else if (const std::optional<QString> exact = m_matcher.exact(letters))
        book = *exact;
    _take_book_with_rest(book, with_plain_marks(match.captured(2)));
    return true;
}

void SearchWidget::_take_book_with_rest(const QString &book, QString rest)
{
    static const QRegularExpression spaces(u"\\s+"_s, QRegularExpression::UseUnicodePropertiesOption);
    rest = rest.replace(spaces, u" "_s).trimmed();
    _convert_book(book);
    if (rest.isEmpty())
        return;
    const bool has_separator = rest.contains(u':') || rest.contains(u'：') || rest.contains(u'.');
    // A book of one chapter is cited by its verses alone: 犹 3 is 犹大书 1:3.
    if (_chapter_count(book) == 1 && !has_separator)
        rest = u"1:"_s + rest;

    const auto chapters = [this](const QString &name) { return std::optional<int>(_chapter_count(name)); };
    const auto verses = [this](const QString &name, int chapter) {
        return std::optional<int>(_verse_count(name, chapter));
    };
    const QString text = book + u' ' + rest;
    const std::optional<ScriptureSelection> selection = m_parser.parse_pasted_suffix(book, rest, chapters, verses);
    if (selection && !selection->is_simple()) {
        // Across chapters or a list: typed stage by stage it could not be entered, pasted it can.
        m_state.stage = STAGE_VERSE;
        m_state.space_mode = false;
        m_current_chapter = selection->primary_chapter();
        _set_input_text(text);
        m_list->clear();
        _show_passage(*selection);
        _set_hint(HINT_CONFIRM.toString());
        return;
    }
    // Inside one chapter the text goes the way typed text goes, with the same hints.
    _set_input_text(text);
    _after_book_edit(text);
}

std::optional<QString> SearchWidget::_highlighted_candidate() const
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return std::nullopt;
    const QVariant data = item->data(Qt::UserRole);
    if (data.typeId() != QMetaType::QString)
        return std::nullopt;
    return data.toString();
}

void SearchWidget::_say_unknown_book(const QString &name)
{
    _set_hint(HINT_UNKNOWN_BOOK.toString() + name);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/quick_search/search_widget.h"

#include "core/bible_database.h"
#include "ui/quick_search/search_line_edit.h"
#include "ui/quick_search/search_panel_style.h"
#include "ui/quick_search/search_widget_text.h"
#include "ui/themes/theme_tokens.h"

#include <QEasingCurve>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

// Failed database lookups for a short name, a chapter count or a verse count are logged under this
// category.
Q_LOGGING_CATEGORY(lcQuickSearch, "veridane.ui.quick_search")

namespace veridane {

using namespace search_text;

namespace {

// The list is sized for at most eight rows; a longer list scrolls with Up and Down.
constexpr int MAX_VISIBLE_ROWS = 8;
// The gap in pixels between rows. It is used for the view's spacing and in the height and
// scroll-offset arithmetic.
constexpr int ROW_GAP = 4;
// The lower bound on row height when sizing the list, used if the view reports a smaller hint.
constexpr int MIN_ROW_HEIGHT = 42;
// The length of the animated scroll to the current row, in milliseconds.
constexpr int SCROLL_MS = 160;

} // namespace

// Qt::Popup makes this a pop-up window. The input, the hint and the candidate list are stacked top
// to bottom, and the matcher works over the same database.
SearchWidget::SearchWidget(BibleDatabase &db, QWidget *parent, const QString &theme)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_db(db)
    , m_matcher(db)
{
    setObjectName(u"searchPanel"_s);
    setAttribute(Qt::WA_StyledBackground);
    // The panel paints its own rounded rectangle; the corners outside it stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // The width stays between 660 and 900 pixels; adjustSize in _update_list_height sets the
    // height.
    setMinimumWidth(660);
    setMaximumWidth(900);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(0);

    m_search_input = new SearchLineEdit(this);
    m_search_input->setObjectName(u"searchInput"_s);
    m_search_input->setMinimumHeight(48);
    m_search_input->setPlaceholderText(u"输入书卷简拼、章节或同章节号"_s);
    m_search_input->setClearButtonEnabled(false);
    // Codes are typed as Latin letters; a Chinese input method would swallow them into its
    // composition window and the book would never be recognised.
    m_search_input->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The line edit asks this before it types a letter key; _accept_book_key decides from the
    // current stage and the text that would result.
    m_search_input->book_prefix_validator = [this](const QString &key_text) { return _accept_book_key(key_text); };
    layout->addWidget(m_search_input);

    m_hint = new QLabel(DEFAULT_HINT.toString(), this);
    m_hint->setObjectName(u"searchHint"_s);
    m_hint->setMinimumHeight(30);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A hint quoting an absurdly long typed number must not stretch the pop-up sideways.
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_hint);

    m_list = new QListWidget(this);
    m_list->setObjectName(u"searchCandidates"_s);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    // The view puts its spacing on both sides of every row, so half of it makes the gap.
    m_list->setSpacing(ROW_GAP / 2);
    // Uniform sizes let sizeHintForRow(0) stand for every row in the height and scroll
    // calculations.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling is animated by _move_current; the view's own jump would cut the animation short.
    m_list->setAutoScroll(false);
    layout->addWidget(m_list);

    // Every text change reaches _on_text_changed, whether typed or written by the panel; the
    // panel's own writes are muted by the formatting flag.
    connect(m_search_input, &QLineEdit::textChanged, this, &SearchWidget::_on_text_changed);
    connect(m_search_input, &SearchLineEdit::special_key, this, &SearchWidget::_on_special_key);
    // The owner's own Enter filter may already have confirmed and hidden the pop-up for this
    // key; a hidden pop-up must not confirm the same passage twice.
    connect(m_search_input, &QLineEdit::returnPressed, this, [this] {
        if (isVisible())
            confirm_from_enter();
    });
    // A click activates a row just as Enter does on the current row.
    connect(m_list, &QListWidget::itemClicked, this, &SearchWidget::_activate_item);

    apply_theme(theme);
    _set_hint(DEFAULT_HINT.toString());
}

SearchWidget::~SearchWidget() = default;

void SearchWidget::apply_theme(const QString &theme)
{
    // Any name other than light falls back to dark, so m_theme only ever holds one of the two
    // names.
    m_theme = theme == u"light" ? u"light"_s : u"dark"_s;
    m_theme_tokens = theme_tokens(m_theme);
    setStyleSheet(search_panel_style(m_theme_tokens));
}

void SearchWidget::apply_theme(const QVariantMap &tokens)
{
    // The table's own name entry picks light or dark. The tokens are kept exactly as passed, even
    // when that name is neither.
    m_theme = tokens.value(u"name"_s).toString() == u"light" ? u"light"_s : u"dark"_s;
    m_theme_tokens = tokens;
    setStyleSheet(search_panel_style(m_theme_tokens));
}

void SearchWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show sent by the window system keeps the typed state. Only a show made by the application
    // starts the search over, reapplies the stylesheet and focuses the input.
    if (event->spontaneous())
        return;
    _start_over();
    setStyleSheet(search_panel_style(m_theme_tokens));
    m_search_input->setFocus();
}

void SearchWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // A see-through window gets no background of its own; draw the stylesheet's panel.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// ---- Book stage -----------------------------------------------------------------------------

bool SearchWidget::_accept_book_key(const QString &key_text) const
{
    // Outside the book and English stages, a letter key is never refused here.
    if (m_state.stage != STAGE_BOOK && m_state.stage != STAGE_ENGLISH)
        return true;
    // Builds the text as it would read after the key: a selection is replaced, otherwise the key
    // is inserted at the cursor. For example, box ge with the cursor at 2 and key n gives gen.
    QString text = m_search_input->text();
    int position = m_search_input->cursorPosition();
    if (m_search_input->hasSelectedText()) {
        position = m_search_input->selectionStart();
        text.remove(position, m_search_input->selectedText().size());
    }
    text.insert(position, key_text);
    if (m_state.stage == STAGE_ENGLISH)
        return _english_accepts(text);
    const QString trimmed = text.trimmed();
    // A key is refused only when the result is all ASCII letters, the matcher has no candidates
    // for them, and they do not read as English. Text containing digits, spaces or Chinese always
    // passes.
    return !(is_ascii_letters(trimmed) && m_matcher.candidates(trimmed).isEmpty() && !_reads_as_english(trimmed));
}

void SearchWidget::_on_text_changed(const QString &text)
{
    // Writes made through _set_input_text set formatting, so the panel's own edits do not come
    // back into this dispatch.
    if (m_state.formatting)
        return;
    if (m_state.stage == STAGE_ENGLISH)
        _english_edit(text);
    else if (m_state.selected_book && m_state.stage != STAGE_BOOK)
        _after_book_edit(text);
    else
        _book_stage_edit(text);
}

void SearchWidget::_book_stage_edit(const QString &text)
{
    // Text with no Chinese that reads as English once its marks are made plain goes down the
    // English path instead.
    if (!has_chinese(text) && _reads_as_english(with_plain_marks(text))) {
        _english_edit(with_plain_marks(text));
        return;
    }
    std::optional<QString> unknown_name;
    // Chinese text is first tried as a named reference; if that fails, any book name in it that
    // the database does not know is kept for the message.
    if (has_chinese(text)) {
        if (_take_named_reference(text))
            return;
        unknown_name = unknown_book_name(text);
    }
    // keep_only drops the characters not allowed at the book stage and reports where the cursor
    // belongs in the cleaned text.
    const CleanedText cleaned = keep_only(text, m_search_input->cursorPosition(), is_book_stage_char);
    if (unknown_name) {
        // A name the Books table does not know: say so, and keep what last made sense.
        _set_input_text(m_last_valid_book_text);
        _refresh_book_state(m_last_valid_book_text);
        _say_unknown_book(*unknown_name);
        return;
    }
    // The box is rewritten only when cleaning changed it, so an untouched edit keeps its own
    // cursor.
    if (cleaned.text != text)
        _set_input_text(cleaned.text, cleaned.cursor);
    if (_take_coded_reference(cleaned.text))
        return;

    const QString trimmed = cleaned.text.trimmed();
    if (is_ascii_letters(trimmed) && m_matcher.candidates(trimmed).isEmpty()) {
        // Pasted letters that lead nowhere: back to what last made sense.
        const QString fallback = m_last_valid_book_text;
        _set_input_text(fallback);
        _refresh_book_state(fallback);
        return;
    }
    _refresh_book_state(cleaned.text);
    if (m_state.stage == STAGE_BOOK)
        m_last_valid_book_text = cleaned.text;
}

void SearchWidget::_refresh_book_state(const QString &text)
{
    // Every book-dependent field is reset first, so each call rebuilds the state from the text
    // alone.
    m_state.stage = STAGE_BOOK;
    m_state.selected_book.reset();
    m_state.space_mode = false;
    m_current_chapter.reset();
    m_list->clear();

    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        // Emptying the box also forgets the fallback, so later unmatched letters fall back to an
        // empty box.
        m_last_valid_book_text.clear();
        _set_hint(DEFAULT_HINT.toString());
        return;
    }
    if (is_ascii_letters(trimmed)) {
        // A unique match converts at once. _convert_book clears m_settled_letters, so a one-letter
        // match is recorded after it, together with the converted box text.
        if (const std::optional<QString> book = m_matcher.unique_match(trimmed)) {
            _convert_book(*book);
            if (trimmed.size() == 1) {
                m_settled_letters = trimmed;
                m_settled_box = m_search_input->text();
            }
            return;
        }
        const QStringList books = m_matcher.candidates(trimmed);
        if (!books.isEmpty()) {
            _show_candidates(books);
            _set_hint(HINT_BOOK_CANDIDATES.toString());
            // The untrimmed text is stored as the fallback.
            m_last_valid_book_text = text;
            return;
        }
    }
    // Chinese text, digits and unmatched text all get the default hint.
    _set_hint(DEFAULT_HINT.toString());
}

void SearchWidget::_show_candidates(const QStringList &books)
{
    // Repainting is off while the rows are rebuilt; the scope guard turns it back on on every way
    // out.
    m_list->setUpdatesEnabled(false);
    const auto restore = qScopeGuard([this] { m_list->setUpdatesEnabled(true); });
    m_list->clear();
    for (qsizetype i = 0; i < books.size(); ++i) {
        const QString &book = books.at(i);
        // A missing code falls back to the database short name and then to the book name itself; a
        // failed lookup is logged and skipped.
        QString code = m_matcher.code(book).toUpper();
        if (code.isEmpty()) {
            try {
                code = m_db._short_name(book);
            } catch (const std::exception &error) {
                qCWarning(lcQuickSearch) << "short name of" << book << "failed:" << error.what();
            }
            if (code.isEmpty())
                code = book;
        }
        // The number is zero-padded to two digits, so the third row reads 03. The book name is
        // stored in UserRole for activation.
        auto *item = new QListWidgetItem(u"%1    %2    %3"_s.arg(i + 1, 2, 10, QChar(u'0')).arg(code, book));
        item->setData(Qt::UserRole, book);
        m_list->addItem(item);
    }
    // The first row is made current, so Space or Enter picks it without any arrow key.
    m_list->setCurrentRow(0);
}

void SearchWidget::_convert_book(const QString &book)
{
    m_settled_letters.clear();
    m_state.selected_book = book;
    m_state.space_mode = false;
    m_list->clear();
    // A one-chapter book skips the chapter stage: the box gets the book followed by " 1:", and the
    // verse stage starts with chapter 1. A failed count of 0 takes the chapter branch.
    if (_chapter_count(book) == 1) {
        m_state.stage = STAGE_VERSE;
        m_current_chapter = 1;
        _set_input_text(book + u" 1:"_s);
        _set_hint(u"已识别为 "_s + book + u"　·　仅有1章　·　请输入节号"_s);
    } else {
        m_state.stage = STAGE_CHAPTER;
        m_current_chapter.reset();
        _set_input_text(book);
        _set_hint(u"已识别为 "_s + book + u"　·　请输入章节　·　Space 进入节号"_s);
    }
    m_search_input->setFocus();
}

// ---- Keys, rows and confirmation -------------------------------------------------------------

void SearchWidget::_on_special_key(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        Q_EMIT close_requested();
        break;
    case Qt::Key_Up:
        _move_current(-1);
        break;
    case Qt::Key_Down:
        _move_current(+1);
        break;
    case Qt::Key_Space:
        // Space types a space when the English stage wants one, converts the current candidate at
        // the book stage, and moves on after a chapter or a verse. In verse space mode it does
        // nothing.
        if (_space_types_english()) {
            _english_insert_space();
        } else if (m_state.stage == STAGE_BOOK) {
            // Only a row carrying a book-name string converts; any other row is ignored here.
            if (QListWidgetItem *item = m_list->currentItem(); item && m_list->count() > 0) {
                const QVariant book = item->data(Qt::UserRole);
                if (book.typeId() == QMetaType::QString)
                    _convert_book(book.toString());
            }
        } else if (m_state.selected_book && m_state.stage == STAGE_CHAPTER) {
            _space_after_chapter();
        } else if (m_state.selected_book && m_state.stage == STAGE_VERSE && !m_state.space_mode) {
            _space_after_verse();
        }
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        _delete_segment(key);
        break;
    default:
        break;
    }
}

void SearchWidget::_move_current(int delta)
{
    const int count = m_list->count();
    if (count == 0)
        return;
    // The row is clamped, not wrapped, so Up on the first row stays there.
    const int row = std::clamp(m_list->currentRow() + delta, 0, count - 1);
    m_list->setCurrentRow(row);

    // Stopping a running scroll lets the new one start from the bar's present value.
    if (m_scroll_animation)
        m_scroll_animation->stop();
    QScrollBar *bar = m_list->verticalScrollBar();
    const int row_height = std::max(1, m_list->sizeHintForRow(0));
    // For example, with a row height of 38 and a gap of 4, row 5 scrolls to 5 × 42 = 210, held
    // inside the bar's range.
    const int target = std::clamp(row * (row_height + ROW_GAP), bar->minimum(), bar->maximum());
    // The animation is parented to the widget and deletes itself once it stops.
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(SCROLL_MS);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    m_scroll_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SearchWidget::_activate_item(QListWidgetItem *item)
{
    if (!item)
        return;
    const QVariant data = item->data(Qt::UserRole);
    // A stored passage is emitted. A book name is taken through the English path at the English
    // stage, and through _convert_book otherwise.
    if (const ScriptureSelection *selection = stored_selection(data)) {
        _emit_selection(*selection);
    } else if (data.typeId() == QMetaType::QString && m_state.stage == STAGE_ENGLISH) {
        _english_take_book(data.toString());
    } else if (data.typeId() == QMetaType::QString) {
        _convert_book(data.toString());
    }
}

void SearchWidget::confirm_from_enter()
{
    // A current row always takes priority over the typed text.
    if (QListWidgetItem *item = m_list->currentItem()) {
        _activate_item(item);
        return;
    }
    if (m_state.stage == STAGE_ENGLISH) {
        _english_confirm();
        return;
    }
    // With no recognised book there is nothing to parse.
    if (!m_state.selected_book)
        return;
    // The parser gets the box text plus lookups for exact codes and for chapter and verse counts.
    // A failed count reaches it as a 0 wrapped in an optional, never as an empty optional.
    const std::optional<ScriptureSelection> selection = m_parser.parse(
        m_search_input->text(), m_state.selected_book,
        [this](const QString &letters) { return m_matcher.exact(letters); },
        [this](const QString &book) { return std::optional<int>(_chapter_count(book)); },
        [this](const QString &book, int chapter) { return std::optional<int>(_verse_count(book, chapter)); },
        m_db.book_names());
    if (selection)
        _emit_selection(*selection);
}

void SearchWidget::_emit_selection(const ScriptureSelection &selection)
{
    // search_triggered comes before close_requested, so receivers get the passage before the
    // pop-up is asked to close.
    Q_EMIT search_triggered(selection);
    Q_EMIT close_requested();
}

void SearchWidget::_show_passage(const ScriptureSelection &selection)
{
    // A single passage row labelled 01; the selection itself is stored for _activate_item.
    auto *item = new QListWidgetItem(u"01    "_s + selection.label());
    item->setData(Qt::UserRole, QVariant::fromValue(selection));
    m_list->addItem(item);
    m_list->setCurrentRow(0);
}

// ---- Box, hint and list plumbing -------------------------------------------------------------

void SearchWidget::_start_over()
{
    // Any running scroll is stopped before the list it moves is cleared.
    if (m_scroll_animation)
        m_scroll_animation->stop();
    // Back to a default state. The box is emptied through _set_input_text, so no edit handler
    // runs.
    m_state = SearchState{};
    m_list->clear();
    m_last_valid_book_text.clear();
    m_settled_letters.clear();
    m_current_chapter.reset();
    _set_input_text(QString());
    _set_hint(DEFAULT_HINT.toString());
}

void SearchWidget::_set_input_text(const QString &text, int cursor)
{
    // The previous flag is restored rather than cleared, so a nested write keeps an outer write
    // muted.
    const bool was_formatting = m_state.formatting;
    m_state.formatting = true;
    const auto restore = qScopeGuard([this, was_formatting] { m_state.formatting = was_formatting; });
    m_search_input->setText(text);
    const int length = int(text.size());
    // A negative cursor goes to the end of the text; a larger one is clamped to the text's length.
    m_search_input->setCursorPosition(cursor < 0 ? length : std::min(cursor, length));
}

void SearchWidget::_set_hint(const QString &text)
{
    m_hint->setText(text);
    // Every hint change also resizes the list, because hints are set after the rows change.
    _update_list_height();
}

void SearchWidget::_update_list_height()
{
    const int rows = m_list->count();
    if (rows > 0) {
        const int visible = std::min(rows, MAX_VISIBLE_ROWS);
        const int row_height = std::max(MIN_ROW_HEIGHT, m_list->sizeHintForRow(0));
        // For example, 3 rows of 42 pixels give 3 × 42 + 2 × 4 + 8 = 142 pixels. More than eight
        // rows are still sized as eight.
        m_list->setFixedHeight(visible * row_height + (visible - 1) * ROW_GAP + 8);
    } else {
        // An empty list takes no height, and adjustSize then shrinks the pop-up to fit.
        m_list->setFixedHeight(0);
    }
    adjustSize();
}

QString SearchWidget::_suffix() const
{
    const QString text = m_search_input->text();
    // Returns the text after the book name, or empty when no book is chosen or the box no longer
    // starts with it.
    if (!m_state.selected_book || !text.startsWith(*m_state.selected_book))
        return QString();
    return text.mid(m_state.selected_book->size());
}

int SearchWidget::_chapter_count(const QString &book) const
{
    try {
        const auto meta = m_db.book_meta().constFind(book);
        // A non-zero chapter count in the book metadata is used first; otherwise the database is
        // asked. Any std::exception is logged and counts as 0.
        if (meta != m_db.book_meta().constEnd() && meta->chapter_count.value_or(0) != 0)
            return *meta->chapter_count;
        return m_db.get_chapter_count(book);
    } catch (const std::exception &error) {
        qCWarning(lcQuickSearch) << "chapter count of" << book << "failed:" << error.what();
        return 0;
    }
}

int SearchWidget::_verse_count(const QString &book, int chapter) const
{
    try {
        // A failed lookup is logged and counts as 0 verses.
        return m_db.get_verse_count(book, chapter);
    } catch (const std::exception &error) {
        qCWarning(lcQuickSearch) << "verse count of" << book << chapter << "failed:" << error.what();
        return 0;
    }
}

} // namespace veridane

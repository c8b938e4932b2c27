// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fulltext_search/scripture_search_widget.h"

#include "core/app_config.h"
#include "core/bible_database.h"
#include "core/errors.h"
#include "core/verse_words.h"
#include "ui/fulltext_search/book_scope_dialog.h"
#include "ui/fulltext_search/history_chip_widget.h"
#include "ui/fulltext_search/scripture_result_widget.h"
#include "ui/fulltext_search/scripture_search_style.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

// Failures reported by _render_failure are logged as warnings under "veridane.ui.fulltext_search",
// so Qt logging rules can filter them by that name.
Q_LOGGING_CATEGORY(lcFulltextSearch, "veridane.ui.fulltext_search")

namespace veridane {

namespace {

// Widgets are removed from a layout while one of them may still be emitting (a chip's "×"
// rebuilds the chips), so they are detached and hidden now and deleted later.
void discard_layout_items(QLayout *layout)
{
    // takeAt(0) is repeated until it returns null, which empties the layout from the front. Spacer
    // and stretch items have no widget and are only deleted as items.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Detaching the widget from the panel drops it from the panel's children right away.
            // deleteLater destroys it only once control is back in the event loop, after any
            // signal it is emitting has returned.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

// The object name is what the panel stylesheet selects on, e.g. "QLabel#scriptureSearchTitle", so
// a label created without the matching name gets none of the panel's styling.
QLabel *label(const QString &text, const QString &object_name, QWidget *parent)
{
    auto *result = new QLabel(text, parent);
    result->setObjectName(object_name);
    return result;
}

} // namespace

ScriptureSearchWidget::ScriptureSearchWidget(BibleDatabase &db, AppConfig *config, QWidget *parent,
                                             const QString &theme)
    : QWidget(parent), m_db(db), m_config(config), m_theme(normalize_search_theme(theme))
{
    setObjectName(u"scriptureSearchPanel"_s);
    // Without this attribute a plain QWidget does not paint the stylesheet background or the left
    // border set for "#scriptureSearchPanel".
    setAttribute(Qt::WA_StyledBackground);
    // At most the panel width; narrower only when the window has no room (see the mounting).
    setMaximumWidth(PANEL_WIDTH);
    // Horizontally fixed at the size hint, which sizeHint pins to PANEL_WIDTH. Vertically the
    // panel takes all the height it is given.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    // Stored history is cleaned while loading: empty queries and repeats are dropped and the first
    // occurrence wins. For example, ["a", "", "b", "a", "c"] loads as ["a", "b", "c"]. Loading
    // stops as soon as HISTORY_LIMIT (10) entries are kept. This runs before the widgets are
    // built, so the chip rebuild below already sees the history.
    if (m_config) {
        for (const QString &query : m_config->load_scripture_search_history()) {
            if (!query.isEmpty() && !m_history.contains(query))
                m_history.append(query);
            if (m_history.size() == HISTORY_LIMIT)
                break;
        }
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(10);
    build_header(layout);
    build_search_rows(layout);
    build_results(layout);

    // Each follow-up call derives its text from the state set so far. With nothing selected the
    // scope reads "全部书卷", the chips show the history or "暂无", and the pager reads "第 0 / 0 页" with
    // both arrows disabled.
    setStyleSheet(scripture_search_panel_style(m_theme));
    _update_option_tips();
    _update_scope_button();
    _rebuild_history_chips();
    _update_pager();
    // An explicit minimum, or the fixed policy would pin the panel at its 520 preferred width and
    // a narrow window could not fit it beside the preview.
    setMinimumWidth(layout->minimumSize().width());
}

void ScriptureSearchWidget::build_header(QVBoxLayout *layout)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(label(u"经文搜索"_s, u"scriptureSearchTitle"_s, this));
    titles->addWidget(label(u"Ctrl + F · 定位 / 复制 / 投影"_s, u"scriptureSearchSubtitle"_s, this));
    header->addLayout(titles, 1);
    auto *close = new QPushButton(u"×"_s, this);
    close->setObjectName(u"scriptureSearchClose"_s);
    close->setFixedSize(36, 36);
    close->setFlat(true);
    // With no focus the close button stays out of the Tab order. Escape is handled by
    // keyPressEvent instead.
    close->setFocusPolicy(Qt::NoFocus);
    close->setCursor(Qt::PointingHandCursor);
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);
    // The button only emits close_requested. Hiding or removing the panel is left to whoever
    // listens.
    connect(close, &QPushButton::clicked, this, &ScriptureSearchWidget::close_requested);
}

void ScriptureSearchWidget::build_search_rows(QVBoxLayout *layout)
{
    auto *search_row = new QHBoxLayout;
    search_row->setSpacing(8);
    m_input = new QLineEdit(this);
    m_input->setObjectName(u"scriptureSearchInput"_s);
    m_input->setPlaceholderText(u"例如：爱永不止息\u3000或\u3000爱 盼望"_s);
    m_input->setFixedHeight(INPUT_HEIGHT);
    search_row->addWidget(m_input, 1);
    auto *go = new QPushButton(u"搜索"_s, this);
    go->setObjectName(u"scriptureSearchButton"_s);
    go->setFixedSize(80, INPUT_HEIGHT);
    go->setCursor(Qt::PointingHandCursor);
    search_row->addWidget(go);
    layout->addLayout(search_row);
    // Enter and the button both call search() with remember = true, so either one puts the query
    // at the front of the history.
    connect(m_input, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(go, &QPushButton::clicked, this, [this] { search(); });

    auto *options = new QHBoxLayout;
    options->setSpacing(8);
    m_gap = new QRadioButton(u"相近"_s, this);
    m_contiguous = new QRadioButton(u"一致"_s, this);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    // The exclusive group keeps exactly one option checked. With "相近" checked first, mode()
    // returns MODE_GAP until the user picks "一致".
    for (QRadioButton *option : {m_gap, m_contiguous}) {
        option->setObjectName(u"searchOption"_s);
        option->setCursor(Qt::PointingHandCursor);
        group->addButton(option);
        options->addWidget(option);
    }
    m_gap->setChecked(true);
    // Only with a second translation: which text the words are looked for in.
    m_translation = new QComboBox(this);
    m_translation->setObjectName(u"scriptureTranslationChoice"_s);
    m_translation->setFixedHeight(30);
    m_translation->setCursor(Qt::PointingHandCursor);
    m_translation->setToolTip(u"在哪个译本里搜索"_s);
    // Item 0 is always the main text. set_second_translation adds the only other item, and index 1
    // is what searches_second_translation tests.
    m_translation->addItem(u"和合本"_s);
    m_translation->hide();
    options->addWidget(m_translation);
    // The tooltips depend on which text is chosen, so they are refreshed on every change of the
    // choice. Signals blocked in set_second_translation are the exception, and that method
    // refreshes them itself.
    connect(m_translation, &QComboBox::currentIndexChanged, this, [this] { _update_option_tips(); });
    options->addStretch(1);
    m_scope = new QPushButton(this);
    m_scope->setObjectName(u"scriptureScopeButton"_s);
    m_scope->setFixedHeight(30);
    m_scope->setCursor(Qt::PointingHandCursor);
    options->addWidget(m_scope);
    layout->addLayout(options);
    connect(m_scope, &QPushButton::clicked, this, &ScriptureSearchWidget::open_scope_dialog);

    auto *recent = new QHBoxLayout;
    recent->setSpacing(8);
    recent->addWidget(label(u"最近"_s, u"searchHistoryLabel"_s, this));
    auto *strip = new QWidget(this);
    strip->setObjectName(u"scriptureHistoryChips"_s);
    // Long queries must not widen the panel; chips that do not fit are cut at the right.
    strip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_chips = new QHBoxLayout(strip);
    m_chips->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(6);
    m_chips->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    recent->addWidget(strip, 1);
    m_clear_history = new QPushButton(u"清空历史"_s, this);
    m_clear_history->setObjectName(u"historyClearButton"_s);
    m_clear_history->setToolTip(u"清空最近搜索词"_s);
    m_clear_history->setCursor(Qt::PointingHandCursor);
    recent->addWidget(m_clear_history);
    layout->addLayout(recent);
    connect(m_clear_history, &QPushButton::clicked, this, &ScriptureSearchWidget::clear_history);
}

void ScriptureSearchWidget::build_results(QVBoxLayout *layout)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_result_header = label(u"搜索结果"_s, u"scriptureResultHeader"_s, this);
    header->addWidget(m_result_header);
    m_result_hint = label(QString(), u"scriptureResultHint"_s, this);
    header->addWidget(m_result_hint, 1);
    m_clear_results = new QPushButton(u"清空结果"_s, this);
    m_clear_results->setObjectName(u"resultClearButton"_s);
    m_clear_results->setToolTip(u"清空当前搜索结果，不影响历史"_s);
    m_clear_results->setCursor(Qt::PointingHandCursor);
    m_clear_results->setEnabled(false);
    header->addWidget(m_clear_results);
    layout->addLayout(header);
    connect(m_clear_results, &QPushButton::clicked, this, &ScriptureSearchWidget::clear_results);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"scriptureResultScroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // The container is created without a parent; setWidget makes the scroll area own it. Because
    // the area is resizable with no horizontal bar, the container follows the viewport width.
    auto *container = new QWidget;
    container->setObjectName(u"scriptureResultContainer"_s);
    m_container = new QVBoxLayout(container);
    // The 4 px right margin keeps the cards clear of the vertical scroll bar.
    m_container->setContentsMargins(0, 0, 4, 0);
    m_container->setSpacing(8);
    m_scroll->setWidget(container);
    layout->addWidget(m_scroll, 1);

    auto *pager = new QHBoxLayout;
    pager->setSpacing(8);
    m_prev = new QPushButton(u"‹"_s, this);
    m_page_label = label(u"第 0 / 0 页"_s, u"scripturePageLabel"_s, this);
    m_page_label->setAlignment(Qt::AlignCenter);
    m_next = new QPushButton(u"›"_s, this);
    for (QPushButton *button : {m_prev, m_next}) {
        button->setObjectName(u"scripturePagerButton"_s);
        button->setFixedSize(34, 32);
        button->setCursor(Qt::PointingHandCursor);
    }
    pager->addWidget(m_prev);
    pager->addWidget(m_page_label, 1);
    pager->addWidget(m_next);
    layout->addLayout(pager);
    // The arrows pass page ± 1 without checks. load_page clamps the number, and _update_pager
    // disables each arrow at its end.
    connect(m_prev, &QPushButton::clicked, this, [this] { load_page(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { load_page(m_page + 1); });
}

QString ScriptureSearchWidget::mode() const
{
    return m_contiguous->isChecked() ? MODE_CONTIGUOUS : MODE_GAP;
}

// Results are cleared only when the shown results came from a second translation other than the
// new one. For example, if they came from second database A, a call with B or with null clears
// them, a call with A again keeps them, and results from the main database are always kept.
// Forgetting m_shown_db stops paging from querying a database that may be gone.
void ScriptureSearchWidget::set_second_translation(BibleDatabase *db, const QString &label)
{
    // Results read from the old database stay (they are values); their pages would not.
    if (m_shown_db && m_shown_db != &m_db && m_shown_db != db) {
        clear_results();
        m_shown_query.clear();
        m_shown_db = nullptr;
    }
    m_second_db = db;
    // Blocked so that removing and adding items and resetting the index do not fire
    // currentIndexChanged part-way through; the tooltips are refreshed once at the end.
    const QSignalBlocker blocker(m_translation);
    // Keeps only item 0, so repeated calls never pile up labels.
    while (m_translation->count() > 1)
        m_translation->removeItem(1);
    if (db)
        m_translation->addItem(label);
    // After any change, the main text is the one searched again.
    m_translation->setCurrentIndex(0);
    m_translation->setVisible(db != nullptr);
    _update_option_tips();
}

bool ScriptureSearchWidget::searches_second_translation() const
{
    // Requires a second database as well as index 1, so a stale index cannot dereference a null
    // m_second_db in _chosen_db.
    return m_second_db && m_translation->currentIndex() == 1;
}

BibleDatabase &ScriptureSearchWidget::_chosen_db()
{
    return searches_second_translation() ? *m_second_db : m_db;
}

// The query is scanned for Han characters and for Latin letters; digits and punctuation count as
// neither. Han with the word-read second text chosen switches back to the main text. Latin letters
// with no Han and the main text chosen switch to the word-read second text. Mixed or neutral
// queries leave the choice alone. For example, "love" moves to item 1 while "爱 love" stays. The
// switch fires currentIndexChanged, which updates the tooltips.
void ScriptureSearchWidget::_choose_translation_for(const QString &query)
{
    if (!m_second_db)
        return;
    bool han = false;
    bool latin = false;
    for (const QChar c : query) {
        han = han || c.script() == QChar::Script_Han;
        latin = latin || (c.script() == QChar::Script_Latin && c.isLetter());
    }
    if (han && searches_second_translation() && reads_by_words(*m_second_db))
        m_translation->setCurrentIndex(0);
    else if (latin && !han && !searches_second_translation() && reads_by_words(*m_second_db))
        m_translation->setCurrentIndex(1);
}

// The options speak of words and commas for a text read by words, of characters and spaces else.
void ScriptureSearchWidget::_update_option_tips()
{
    // Only a second text that reads by words gets word-and-comma tooltips; a chosen second text
    // read by characters keeps the character tooltips.
    if (searches_second_translation() && reads_by_words(*m_second_db)) {
        m_gap->setToolTip(u"词按顺序出现，中间可以有别的词；逗号分开多个条件，都要满足；不分大小写"_s);
        m_contiguous->setToolTip(u"几个词要连着出现；一个词也找含有它的词（love 找到 loved）；逗号分开多个条件"_s);
    } else {
        m_gap->setToolTip(u"按字顺序找，中间可以少几个字；空格表示多个条件都要满足"_s);
        m_contiguous->setToolTip(u"要跟输入连着一样出现；空格表示多个条件都要满足"_s);
    }
}

void ScriptureSearchWidget::set_selected_books(const QSet<QString> &books)
{
    m_selected_books = books;
    _update_scope_button();
}

QList<ScriptureResultWidget *> ScriptureSearchWidget::result_cards() const
{
    QList<ScriptureResultWidget *> cards;
    for (int i = 0; i < m_container->count(); ++i) {
        if (auto *card = qobject_cast<ScriptureResultWidget *>(m_container->itemAt(i)->widget()))
            cards.append(card);
    }
    return cards;
}

QList<HistoryChipWidget *> ScriptureSearchWidget::history_chips() const
{
    QList<HistoryChipWidget *> chips;
    for (int i = 0; i < m_chips->count(); ++i) {
        if (auto *chip = qobject_cast<HistoryChipWidget *>(m_chips->itemAt(i)->widget()))
            chips.append(chip);
    }
    return chips;
}

QSize ScriptureSearchWidget::sizeHint() const
{
    return {PANEL_WIDTH, QWidget::sizeHint().height()};
}

void ScriptureSearchWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Q_EMIT close_requested();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Always queries the snapshot taken by search (database, scope and mode), not the current
// controls. The main database is used until a search has set m_shown_db. Only Error and
// std::exception are caught; anything else propagates.
std::optional<SearchPage> ScriptureSearchWidget::run_query(const QString &query, int offset)
{
    try {
        // SearchPage holds the total match count in first and this page's results in second.
        return search_scripture(m_shown_db ? *m_shown_db : m_db, query, m_shown_scope, PAGE_SIZE, offset, m_shown_mode);
    } catch (const Error &error) {
        _render_failure(error.message());
    } catch (const std::exception &error) {
        _render_failure(QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

// A query that normalizes to nothing only shows "请输入关键词" and leaves the current results and
// snapshot untouched.
void ScriptureSearchWidget::search(bool remember)
{
    const QString query = m_input->text().trimmed();
    if (normalize_search_query(query).isEmpty()) {
        m_result_header->setText(u"请输入关键词"_s);
        m_result_hint->clear();
        return;
    }
    if (remember)
        _remember(query);
    // The translation switch must come before _chosen_db below, so that the switch applies to this
    // search.
    _choose_translation_for(query);
    m_page = 0;
    // Paging stays with this search even if the box, the mode or the scope change meanwhile:
    // the header's count and the pages must describe the same query.
    m_shown_query = query;
    m_shown_mode = mode();
    m_shown_scope = QStringList(m_selected_books.cbegin(), m_selected_books.cend());
    m_shown_db = &_chosen_db();
    m_shown_by_words = reads_by_words(*m_shown_db);
    // Texts read by words get word keywords; other texts get the query's characters. The cards use
    // the same split to choose case-insensitive matching.
    m_keywords = m_shown_by_words ? word_search_highlights(query) : search_highlight_characters(query);
    // Total and results are reset before querying. After a failed search m_total is 0, so the
    // failure notice leaves "清空结果" and the pager disabled.
    m_total = 0;
    m_results.clear();
    const std::optional<SearchPage> page = run_query(query, 0);
    if (!page)
        return;
    m_total = page->first;
    m_results = page->second;
    _render_results();
}

void ScriptureSearchWidget::load_page(int page)
{
    // Pages always follow the snapshot query, not the box, so the count in the header and the
    // pages describe the same search.
    const QString query = m_shown_query;
    if (normalize_search_query(query).isEmpty())
        return;
    // Ceiling division with a floor of one page. For example, m_total 23 gives (23 + 9) / 10 = 3
    // pages, so page is clamped to 0..2; m_total 0 gives 1 page, so any request becomes page 0.
    const int pages = std::max(1, (m_total + PAGE_SIZE - 1) / PAGE_SIZE);
    m_page = std::clamp(page, 0, pages - 1);
    m_keywords = m_shown_by_words ? word_search_highlights(query) : search_highlight_characters(query);
    m_results.clear();
    // The offset is the first result of the page, e.g. page 2 → 20. m_total is not updated here,
    // so the header keeps the count from the search.
    const std::optional<SearchPage> result = run_query(query, m_page * PAGE_SIZE);
    if (!result)
        return;
    m_results = result->second;
    _render_results();
}

// A centred block in place of the result cards: an icon, a title and a hint.
void ScriptureSearchWidget::_add_notice(const QString &icon, const QString &title, const QString &hint)
{
    // Created without a parent; adding it to the container layout makes the container its parent.
    // The stretch after it keeps the block at the top.
    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(20, 40, 20, 40);
    column->setSpacing(6);
    for (QLabel *line : {label(icon, u"scriptureEmptyIcon"_s, block), label(title, u"scriptureEmptyTitle"_s, block),
                         label(hint, u"scriptureEmptyHint"_s, block)}) {
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    m_container->addWidget(block);
    m_container->addStretch(1);
}

void ScriptureSearchWidget::_render_results()
{
    discard_layout_items(m_container);
    if (m_results.isEmpty()) {
        _add_notice(u"⌕"_s, u"没有找到相关经文"_s, u"换个关键词，或扩大搜索范围"_s);
    } else {
        for (const SearchResult &result : std::as_const(m_results)) {
            // Cards are created without a parent and adopted by the container through the layout.
            // Case-insensitive marking is used only for texts read by words.
            auto *card = new ScriptureResultWidget(result, m_keywords, m_theme, nullptr,
                                                   m_shown_by_words ? Qt::CaseInsensitive : Qt::CaseSensitive);
            connect(card, &ScriptureResultWidget::activated, this, &ScriptureSearchWidget::result_activated);
            // Copying is done here; activation and projection are forwarded unchanged as the
            // panel's own signals.
            connect(card, &ScriptureResultWidget::copy_requested, this, &ScriptureSearchWidget::_copy);
            connect(card, &ScriptureResultWidget::project_requested, this,
                    &ScriptureSearchWidget::result_project_requested);
            m_container->addWidget(card);
        }
        m_container->addStretch(1);
    }
    // The count is the total over all pages, not the number of cards on this page.
    m_result_header->setText(u"搜索结果 · "_s + QString::number(m_total) + u" 条"_s);
    m_result_hint->setText(m_results.isEmpty() ? QString() : u"点击标题定位"_s);
    m_result_hint->setToolTip(QString());
    // Enabled whenever something is on show or a total exists, so an empty page within a non-zero
    // total can still be cleared.
    m_clear_results->setEnabled(!m_results.isEmpty() || m_total > 0);
    _update_pager();
    // Each newly rendered page starts scrolled to the top.
    m_scroll->verticalScrollBar()->setValue(0);
}

// The database failed under a search or a page change: say so in place of the results and keep
// the panel usable; the details go to the log.
void ScriptureSearchWidget::_render_failure(const QString &message)
{
    qCWarning(lcFulltextSearch) << "full-text search failed:" << message;
    discard_layout_items(m_container);
    _add_notice(u"⚠"_s, u"搜索出错"_s, u"读取经文库失败，请稍后重试"_s);
    m_result_header->setText(u"搜索失败"_s);
    // The message goes into both the hint and its tooltip; the hint is cleared again by the next
    // successful render or by clear_results.
    m_result_hint->setText(message);
    m_result_hint->setToolTip(message);
    // After a failed page change, m_total still holds the search's total, so clearing and paging
    // stay available; after a failed search it is 0.
    m_clear_results->setEnabled(m_total > 0);
    _update_pager();
}

void ScriptureSearchWidget::_update_pager()
{
    // Zero pages when there is no total; otherwise ceiling division, e.g. 10 results → 1 page, 11
    // → 2.
    const int pages = m_total > 0 ? std::max(1, (m_total + PAGE_SIZE - 1) / PAGE_SIZE) : 0;
    if (pages > 0)
        m_page_label->setText(u"第 "_s + QString::number(m_page + 1) + u" / "_s + QString::number(pages) + u" 页"_s);
    else
        m_page_label->setText(u"第 0 / 0 页"_s);
    m_prev->setEnabled(m_page > 0);
    // "›" is disabled both when there are no pages and on the last page.
    m_next->setEnabled(pages > 0 && m_page < pages - 1);
}

// Only the shown results and their counts go; the history and the search snapshot are kept. With
// m_total at 0, both pager arrows end up disabled.
void ScriptureSearchWidget::clear_results()
{
    m_page = 0;
    m_total = 0;
    m_results.clear();
    discard_layout_items(m_container);
    m_result_header->setText(u"搜索结果"_s);
    m_result_hint->clear();
    m_result_hint->setToolTip(QString());
    m_clear_results->setEnabled(false);
    _update_pager();
}

// The theme is normalized before it is stored, so theme() reports only "light" or "dark".
void ScriptureSearchWidget::apply_theme(const QString &theme)
{
    m_theme = normalize_search_theme(theme);
    setStyleSheet(scripture_search_panel_style(m_theme));
    // The highlight colours are baked into the cards' markup, so the cards are made again.
    if (!m_results.isEmpty())
        _render_results();
    else
        _rebuild_history_chips();
}

void ScriptureSearchWidget::open_scope_dialog()
{
    // The dialog is modal. The scope is replaced only on Accepted, so cancelling leaves it
    // unchanged.
    BookScopeDialog dialog(m_db, m_selected_books, this);
    if (dialog.exec() == QDialog::Accepted)
        set_selected_books(dialog.selected_books());
}

void ScriptureSearchWidget::_update_scope_button()
{
    // "Every" needs a non-empty list of book names all in the selection. An empty selection also
    // reads "全部书卷", one book shows its own name, and otherwise the count is shown, e.g. three
    // books → "已选 3 卷".
    const QStringList &all = m_db.book_names();
    const bool every = !all.isEmpty() && std::all_of(all.cbegin(), all.cend(), [this](const QString &book) {
        return m_selected_books.contains(book);
    });
    if (m_selected_books.isEmpty() || every)
        m_scope->setText(u"全部书卷"_s);
    else if (m_selected_books.size() == 1)
        m_scope->setText(*m_selected_books.cbegin());
    else
        m_scope->setText(u"已选 "_s + QString::number(m_selected_books.size()) + u" 卷"_s);
}

// Moves the query to the front without duplicates, then trims to HISTORY_LIMIT. For example, [a,
// b, c] remembering b gives [b, a, c], and an eleventh distinct query drops the oldest.
void ScriptureSearchWidget::_remember(const QString &query)
{
    if (query.isEmpty())
        return;
    m_history.removeAll(query);
    m_history.prepend(query);
    while (m_history.size() > HISTORY_LIMIT)
        m_history.removeLast();
    _store_history();
    _rebuild_history_chips();
}

void ScriptureSearchWidget::clear_history()
{
    // An empty history returns early, so nothing is saved and the chips are not rebuilt.
    if (m_history.isEmpty())
        return;
    m_history.clear();
    _store_history();
    _rebuild_history_chips();
}

void ScriptureSearchWidget::_store_history()
{
    // Without a config, history lives only in memory for the panel's lifetime.
    if (m_config)
        m_config->save_scripture_search_history(m_history);
}

void ScriptureSearchWidget::_rebuild_history_chips()
{
    discard_layout_items(m_chips);
    m_clear_history->setEnabled(!m_history.isEmpty());
    if (m_history.isEmpty()) {
        // The empty-history label and the chips are parented to the strip, the chip layout's own
        // widget, not to the panel.
        m_chips->addWidget(label(u"暂无"_s, u"historyEmptyLabel"_s, m_chips->parentWidget()));
        m_chips->addStretch(1);
        return;
    }
    // Only the first HISTORY_CHIPS_SHOWN (6) of up to 10 queries get chips; the rest are kept and
    // saved but not shown.
    for (const QString &query : m_history.mid(0, HISTORY_CHIPS_SHOWN)) {
        auto *chip = new HistoryChipWidget(query, HistoryChipWidget::chip_label(query), m_chips->parentWidget());
        connect(chip, &HistoryChipWidget::activated, this, [this](const QString &text) {
            m_input->setText(text);
            // remember = false, so rerunning a query from its chip does not reorder the history.
            search(false);
        });
        connect(chip, &HistoryChipWidget::delete_requested, this, [this](const QString &text) {
            // This runs inside the chip's own signal and rebuilds the chips, which is why
            // discard_layout_items defers their deletion.
            m_history.removeAll(text);
            _store_history();
            _rebuild_history_chips();
        });
        m_chips->addWidget(chip);
    }
    m_chips->addStretch(1);
}

void ScriptureSearchWidget::_copy(const SearchResult &result)
{
    // The clipboard receives the reference, a space and the verse text, as built by
    // result_copy_text.
    QGuiApplication::clipboard()->setText(result_copy_text(result));
}

} // namespace veridane

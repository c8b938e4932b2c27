// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/navigation/navigation_panel.h"

#include "core/bible_database.h"
#include "core/errors.h"
#include "ui/history/history_list_widget.h"
#include "ui/navigation/book_grid_widget.h"
#include "ui/navigation/equal_tab_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace veridane {

namespace {

// QTabWidget only takes a custom tab bar through its protected setter.
class EqualTabWidget : public QTabWidget
{
public:
    explicit EqualTabWidget(QWidget *parent)
        : QTabWidget(parent)
    {
        // setTabBar has to come before any addTab, and the panel adds its tabs only after this
        // constructor returns.
        auto *bar = new EqualTabBar(this);
        setTabBar(bar);
        // Document mode switches the bar's base line on and its expanding off; the equal
        // tabs want neither.
        setDocumentMode(true);
        // These two must follow setDocumentMode, which would otherwise undo them.
        bar->setDrawBase(false);
        bar->setExpanding(true);
    }
};

} // namespace

NavigationPanel::NavigationPanel(BibleDatabase &database, QWidget *parent)
    : QWidget(parent), m_database(database)
{
    setObjectName(QStringLiteral("navPanel"));
    setAttribute(Qt::WA_StyledBackground, true);
    // EqualTabBar divides this width between the tabs. Four tabs on a bar 320 pixels wide get 80
    // pixels each, unless a tab's natural size is wider.
    setFixedWidth(320);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_tabs = new EqualTabWidget(this);
    // A slot holds its grid, the category for get_books, the label choice and a filled flag.
    // m_grids is indexed by Tab, so a slot's index is its tab's index.
    m_grids[TAB_OLD] = {new BookGridWidget(2, m_tabs), QStringLiteral("old"), false, false};
    m_grids[TAB_NEW] = {new BookGridWidget(2, m_tabs), QStringLiteral("new"), false, false};
    m_grids[TAB_SHORT] = {new BookGridWidget(4, m_tabs), QStringLiteral("all"), true, false};
    // The tabs must be added in Tab order, since currentChanged, book_grid and _fill_grid treat a
    // tab index as a Tab.
    m_tabs->addTab(m_grids[TAB_OLD].grid, QStringLiteral("旧约"));
    m_tabs->addTab(m_grids[TAB_NEW].grid, QStringLiteral("新约"));
    m_tabs->addTab(m_grids[TAB_SHORT].grid, QStringLiteral("简称"));
    // Building the history page also creates m_history_list and m_clear_history_button, which the
    // connections below need.
    m_tabs->addTab(_build_history_page(), QStringLiteral("历史"));
    column->addWidget(m_tabs, 1);

    m_range_box = new RangeBox(m_database, this);
    column->addWidget(m_range_box);

    // Only the first tab is built now; the others wait for their first view or warm_book_tabs,
    // so that the window appears without paying for 105 more buttons.
    _fill_grid(TAB_OLD);
    // Unfilled grids are connected too. Each already holds an empty inner widget, and set_books
    // later swaps in buttons without touching this connection.
    for (const GridSlot &slot : m_grids)
        connect(slot.grid, &BookGridWidget::book_clicked, this, &NavigationPanel::_on_book_clicked);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The history tab, index 3, has no grid. Revisiting a filled tab returns at once inside
        // _fill_grid.
        if (index >= TAB_OLD && index <= TAB_SHORT)
            _fill_grid(index);
    });

    connect(m_range_box, &RangeBox::range_selected, this, &NavigationPanel::range_selected);
    connect(m_range_box, &RangeBox::verse_segmentation_changed, this, &NavigationPanel::verse_segmentation_changed);
    connect(m_history_list, &HistoryListWidget::item_clicked, this, &NavigationPanel::_on_history_clicked);
    connect(m_history_list, &HistoryListWidget::item_copy_requested, this, &NavigationPanel::_on_history_copy);
    connect(m_history_list, &HistoryListWidget::item_deleted, this, &NavigationPanel::_on_history_deleted);
    connect(m_clear_history_button, &QPushButton::clicked, this, &NavigationPanel::_clear_history);
}

QWidget *NavigationPanel::_build_history_page()
{
    auto *page = new QWidget(m_tabs);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    m_history_list = new HistoryListWidget(page);
    column->addWidget(m_history_list, 1);
    m_clear_history_button = new QPushButton(QStringLiteral("清空历史"), page);
    m_clear_history_button->setObjectName(QStringLiteral("clearHistoryBtn"));
    column->addWidget(m_clear_history_button);
    return page;
}

BookGridWidget *NavigationPanel::book_grid(Tab tab) const
{
    // The history tab and any out-of-range value give nullptr rather than reading past the three
    // slots.
    return tab >= TAB_OLD && tab <= TAB_SHORT ? m_grids[tab].grid : nullptr;
}

bool NavigationPanel::is_grid_filled(Tab tab) const
{
    return tab >= TAB_OLD && tab <= TAB_SHORT && m_grids[tab].filled;
}

// Callers pass only 0, 1 or 2, which index m_grids directly.
void NavigationPanel::_fill_grid(int tab)
{
    GridSlot &slot = m_grids[tab];
    if (slot.filled)
        return;
    slot.grid->set_books(m_database.get_books(slot.category), slot.short_labels);
    slot.filled = true;
    // A grid built after a book was chosen elsewhere gets that book checked, matching the grids
    // filled earlier.
    if (const auto &book = selected_book())
        slot.grid->select_book(*book);
}

void NavigationPanel::warm_book_tabs()
{
    // Only _fill_grid runs, so the current tab is left as it is.
    for (int tab = TAB_OLD; tab <= TAB_SHORT; ++tab)
        _fill_grid(tab);
}

void NavigationPanel::_select_in_grids(const QString &book)
{
    // Unfilled grids are skipped, because _fill_grid checks the selected book when it builds them.
    for (const GridSlot &slot : m_grids) {
        if (slot.filled)
            slot.grid->select_book(book);
    }
}

void NavigationPanel::_on_book_clicked(const QString &book)
{
    // choose_book comes first. It resets every chapter field to 1, so the chapter emitted below is
    // that fresh value, not the previous book's.
    m_range_box->choose_book(book);
    _select_in_grids(book);
    Q_EMIT book_selected(book, m_range_box->single_chapter_spin()->value());
}

void NavigationPanel::sync_from_selection(const ScriptureSelection &selection)
{
    // The grids and range box get the same normalized form that add_selection_to_history stores.
    const ScriptureSelection widened = normalize_selection(m_database, selection);
    _select_in_grids(widened.book());
    // show_selection sets its fields under signal blockers, so nothing is emitted back.
    m_range_box->show_selection(widened);
}

void NavigationPanel::sync_selection(const QString &book, int chapter, int start, int end)
{
    _select_in_grids(book);
    m_range_box->sync_selection(book, chapter, start, end);
}

void NavigationPanel::set_verse_segmentation(bool enabled, bool emit_signal)
{
    m_range_box->set_verse_segmentation(enabled, emit_signal);
}

void NavigationPanel::add_selection_to_history(const ScriptureSelection &selection)
{
    const ScriptureSelection widened = normalize_selection(m_database, selection);
    // Same book and same spans is the selection's own equality.
    m_history.removeAll(widened);
    m_history.prepend(widened);
    // With 30 entries, adding a 31st leaves 31, and the erase drops index 30, the oldest.
    if (m_history.size() > HISTORY_LIMIT)
        m_history.erase(m_history.begin() + HISTORY_LIMIT, m_history.end());
    _update_history_list(0);
    Q_EMIT history_changed(get_history());
}

void NavigationPanel::add_to_history(const QString &book, int chapter, std::optional<int> start,
                                     std::optional<int> end)
{
    try {
        add_selection_to_history(ScriptureSelection::single_chapter(book, chapter, start, end,
                                                                    m_database.get_verse_count(book, chapter)));
    } catch (const ValueError &) {
        // An unusable four-value passage (such as an empty book) is not worth a history row.
    }
}

void NavigationPanel::load_history(const QVariantList &entries)
{
    m_history.clear();
    for (const QVariant &entry : entries) {
        // The limit counts only readable entries, so skipped ones do not use up slots.
        if (m_history.size() >= HISTORY_LIMIT)
            break;
        if (const auto selection = ScriptureSelection::from_history_entry(entry))
            m_history.append(normalize_selection(m_database, *selection));
    }
    _update_history_list(-1);
}

QVariantList NavigationPanel::get_history() const
{
    QVariantList entries;
    entries.reserve(m_history.size());
    // Entries keep m_history's order, newest first, and load_history reads them back in that
    // order.
    for (const ScriptureSelection &selection : m_history)
        entries.append(selection.to_history_entry());
    return entries;
}

void NavigationPanel::_update_history_list(int selected_index)
{
    QStringList texts;
    texts.reserve(m_history.size());
    // Row i shows m_history[i]. The click, copy and delete handlers rely on this to map a row
    // index back to its selection.
    for (const ScriptureSelection &selection : std::as_const(m_history))
        texts.append(selection.label());
    m_history_list->set_entries(texts, selected_index);
}

void NavigationPanel::_on_history_clicked(int index)
{
    if (index < 0 || index >= m_history.size())
        return;
    const ScriptureSelection selection = m_history[index];
    sync_from_selection(selection);
    m_history_list->set_selected_index(index);
    Q_EMIT history_opened(selection);
}

void NavigationPanel::_on_history_copy(int index)
{
    if (index < 0 || index >= m_history.size())
        return;
    // The clipboard gets the short-name form, not the row's label.
    QGuiApplication::clipboard()->setText(_short_reference(m_history[index]));
}

QString NavigationPanel::_short_reference(const ScriptureSelection &selection) const
{
    // Multi-chapter passages fall back to the full label. One-chapter passages use the book's
    // short name.
    if (selection.is_multi_chapter())
        return selection.label();
    const QString short_name = m_database._short_name(selection.book());
    const VerseSpan &first = selection.spans().first();
    if (selection.is_simple())
        return short_name + u' ' + first.label(true);
    // Several spans in one chapter are written as short name, chapter, colon and space_verse_text.
    return short_name + u' ' + QString::number(first.chapter()) + u':' + selection.space_verse_text();
}

void NavigationPanel::_on_history_deleted(int index)
{
    if (index < 0 || index >= m_history.size())
        return;
    // The selected row stays on its passage. With row 5 selected, deleting row 2 selects 4,
    // deleting 5 clears it, and deleting 7 leaves 5.
    int selected = m_history_list->selected_index();
    if (selected == index)
        selected = -1;
    else if (selected > index)
        --selected;
    m_history.removeAt(index);
    _update_history_list(selected);
    Q_EMIT history_changed(get_history());
}

void NavigationPanel::_clear_history()
{
    m_history.clear();
    _update_history_list(-1);
    Q_EMIT history_changed({});
}

} // namespace veridane

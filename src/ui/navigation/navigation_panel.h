// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The left column of the main window: book tabs (Old Testament, New Testament, all books by
// short name), the history of shown passages, and the range box. It reports the operator's
// choices as plain values and mirrors whatever passage the main window loaded.

#include "core/scripture_selection.h"
#include "ui/navigation/range_box.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <optional>

class QPushButton;
class QTabWidget;

namespace veridane {

class BibleDatabase;
class BookGridWidget;
class HistoryListWidget;

class NavigationPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MODE_SINGLE = RangeBox::MODE_SINGLE;
    static constexpr int MODE_CROSS = RangeBox::MODE_CROSS;
    static constexpr int MODE_SKIP = RangeBox::MODE_SKIP;
    static constexpr int HISTORY_LIMIT = 30;

    // The tabs in order; a tab's index in the tab widget.
    enum Tab { TAB_OLD = 0, TAB_NEW = 1, TAB_SHORT = 2, TAB_HISTORY = 3 };

    explicit NavigationPanel(BibleDatabase &database, QWidget *parent = nullptr);

    // Shows a passage in the controls (mode, book, chapters, verses) without emitting.
    void sync_from_selection(const ScriptureSelection &selection);
    void sync_selection(const QString &book, int chapter, int start, int end);

    void add_selection_to_history(const ScriptureSelection &selection);
    // The four-value form; a passage that cannot be built is ignored.
    void add_to_history(const QString &book, int chapter, std::optional<int> start = {},
                        std::optional<int> end = {});
    // Replaces the history with stored entries; unreadable ones are skipped; emits nothing.
    void load_history(const QVariantList &entries);
    QVariantList get_history() const;

    void set_verse_segmentation(bool enabled, bool emit_signal = false);
    // Fills every book tab that is still empty, keeping the current tab.
    void warm_book_tabs();

    // The history itself, newest first. The main window may replace an entry in place, then
    // rebuild the rows with _update_history_list and emit history_changed.
    QList<ScriptureSelection> &history() { return m_history; }
    const QList<ScriptureSelection> &history() const { return m_history; }
    void _update_history_list(int selected_index);

    const std::optional<QString> &selected_book() const { return m_range_box->selected_book(); }

    // Parts, for the main window's wiring and for tests that drive them like an operator.
    QTabWidget *tab_widget() const { return m_tabs; }
    BookGridWidget *book_grid(Tab tab) const;
    bool is_grid_filled(Tab tab) const;
    RangeBox *range_box() const { return m_range_box; }
    HistoryListWidget *history_list() const { return m_history_list; }
    QPushButton *clear_history_button() const { return m_clear_history_button; }

Q_SIGNALS:
    void book_selected(const QString &book, int chapter);
    void range_selected(const veridane::ScriptureSelection &selection);
    void history_opened(const veridane::ScriptureSelection &selection);
    void verse_segmentation_changed(bool enabled);
    void history_changed(const QVariantList &entries);

private:
    struct GridSlot
    {
        BookGridWidget *grid = nullptr;
        QString category;
        bool short_labels = false;
        bool filled = false;
    };

    QWidget *_build_history_page();
    void _fill_grid(int tab);
    void _select_in_grids(const QString &book);
    void _on_book_clicked(const QString &book);
    void _on_history_clicked(int index);
    void _on_history_copy(int index);
    void _on_history_deleted(int index);
    void _clear_history();
    QString _short_reference(const ScriptureSelection &selection) const;

    BibleDatabase &m_database;
    QList<ScriptureSelection> m_history;
    GridSlot m_grids[3];
    QTabWidget *m_tabs = nullptr;
    RangeBox *m_range_box = nullptr;
    HistoryListWidget *m_history_list = nullptr;
    QPushButton *m_clear_history_button = nullptr;
};

} // namespace veridane

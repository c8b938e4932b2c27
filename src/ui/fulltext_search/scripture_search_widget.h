// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The full-text search side panel: a query box with match mode and book scope, the ten most
// recent queries as chips, and result cards ten to a page with the searched characters marked.
// It only emits values; locating and projecting are the main window's business.

#include "core/scripture_search.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;

namespace veridane {

class AppConfig;
class BibleDatabase;
class HistoryChipWidget;
class ScriptureResultWidget;

class ScriptureSearchWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PAGE_SIZE = 10;
    static constexpr int PANEL_WIDTH = 520;
    static constexpr int INPUT_HEIGHT = 40;
    static constexpr int HISTORY_LIMIT = 10;
    static constexpr int HISTORY_CHIPS_SHOWN = 6;

    // config may be null: the recent queries then live only as long as the panel.
    ScriptureSearchWidget(BibleDatabase &db, AppConfig *config = nullptr, QWidget *parent = nullptr,
                          const QString &theme = QStringLiteral("dark"));

    int page() const { return m_page; }
    int total() const { return m_total; }
    const QList<SearchResult> &results() const { return m_results; }
    const QSet<QString> &selected_books() const { return m_selected_books; }
    void set_selected_books(const QSet<QString> &books);
    const QStringList &history() const { return m_history; }
    QString theme() const { return m_theme; }
    // MODE_GAP or MODE_CONTIGUOUS, from the checked option.
    QString mode() const;

    // The second translation the operator may search instead of the Chinese text (null: none;
    // the choice is then hidden). The database must outlive the panel or the next call.
    void set_second_translation(BibleDatabase *db, const QString &label);
    // Whether the second translation is the one searched.
    bool searches_second_translation() const;
    QComboBox *translation_choice() const { return m_translation; }

    QLineEdit *search_input() const { return m_input; }
    // The cards and chips on show, in order (for the mounting and for tests).
    QList<ScriptureResultWidget *> result_cards() const;
    QList<HistoryChipWidget *> history_chips() const;

    void search(bool remember = true);
    void load_page(int page);
    void apply_theme(const QString &theme);
    void clear_results();
    void clear_history();
    // Opens the book scope dialog; after "确定" its checked books become the scope.
    void open_scope_dialog();

    QSize sizeHint() const override;

Q_SIGNALS:
    void result_activated(const veridane::SearchResult &result);
    void result_project_requested(const veridane::SearchResult &result);
    void close_requested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build_header(QVBoxLayout *layout);
    void build_search_rows(QVBoxLayout *layout);
    void build_results(QVBoxLayout *layout);

    // The text a query goes to: the one chosen, switched by the query's script where only the
    // other one can hold it (Chinese characters, or Latin letters alone).
    void _choose_translation_for(const QString &query);
    BibleDatabase &_chosen_db();
    void _update_option_tips();
    // Runs one page; absent after showing a database failure in place of the results.
    std::optional<SearchPage> run_query(const QString &query, int offset);
    void _add_notice(const QString &icon, const QString &title, const QString &hint);
    void _render_results();
    void _render_failure(const QString &message);
    void _update_pager();
    void _update_scope_button();
    void _remember(const QString &query);
    void _store_history();
    void _rebuild_history_chips();
    void _copy(const SearchResult &result);

    BibleDatabase &m_db;
    AppConfig *m_config = nullptr;
    BibleDatabase *m_second_db = nullptr;

    int m_page = 0;
    int m_total = 0;
    // The search the shown results belong to.
    QString m_shown_query;
    QString m_shown_mode;
    BibleDatabase *m_shown_db = nullptr;
    bool m_shown_by_words = false;
    QStringList m_shown_scope;
    QList<SearchResult> m_results;
    QStringList m_keywords;
    QSet<QString> m_selected_books;
    QStringList m_history;
    QString m_theme;

    QLineEdit *m_input = nullptr;
    QRadioButton *m_gap = nullptr;
    QRadioButton *m_contiguous = nullptr;
    QComboBox *m_translation = nullptr;
    QPushButton *m_scope = nullptr;
    QHBoxLayout *m_chips = nullptr;
    QPushButton *m_clear_history = nullptr;
    QLabel *m_result_header = nullptr;
    QLabel *m_result_hint = nullptr;
    QPushButton *m_clear_results = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_container = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QLabel *m_page_label = nullptr;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The quick search pop-up: the operator types a book's pinyin code, a chapter and verses of that
// chapter, steps between the parts with Space and confirms one passage with Enter.

#include "core/book_matcher.h"
#include "core/scripture_selection.h"
#include "core/search_parser.h"
#include "core/search_state.h"

#include <QPointer>
#include <QString>
#include <QStringView>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPropertyAnimation;

namespace veridane {

class BibleDatabase;
class SearchLineEdit;

class SearchWidget : public QWidget
{
    Q_OBJECT
public:
    // The characters that may stand in the box while the book is being typed.
    static constexpr QStringView ALLOWED = u"[A-Za-z0-9 :：.．。\\-]";
    static constexpr QStringView DEFAULT_HINT =
        u"↑↓ 选择　·　Space 下一段　·　Enter 确认　·　同章如 3:16-18 或 3:16-（到末节；跨章/跳节请用左侧）";

    // The database must outlive the widget.
    explicit SearchWidget(BibleDatabase &db, QWidget *parent = nullptr,
                          const QString &theme = QStringLiteral("dark"));
    ~SearchWidget() override;

    // The owner focuses it after showing the pop-up.
    SearchLineEdit *search_input() const { return m_search_input; }
    QLabel *hint_label() const { return m_hint; }
    QListWidget *result_list() const { return m_list; }

    // "light" or, for any other name, "dark".
    void apply_theme(const QString &theme);
    // Styles the pop-up from a token table the caller already holds; its "name" picks the theme.
    void apply_theme(const QVariantMap &tokens);
    const QString &theme() const { return m_theme; }

    // What Enter does: confirm the current row (a candidate row fixes its book), or read the
    // whole box when no row is current and a book is fixed.
    void confirm_from_enter();

    const SearchState &state() const { return m_state; }
    std::optional<int> current_chapter() const { return m_current_chapter; }
    const QString &last_valid_book_text() const { return m_last_valid_book_text; }

Q_SIGNALS:
    void search_triggered(const veridane::ScriptureSelection &selection);
    void close_requested();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Book stage.
    bool _accept_book_key(const QString &key_text) const;
    void _on_text_changed(const QString &text);
    void _book_stage_edit(const QString &text);
    void _refresh_book_state(const QString &text);
    void _show_candidates(const QStringList &books);
    void _convert_book(const QString &book);

    // A reference pasted or committed whole ("罗8:28", "约翰福音 3:16-18", "yh3:16"): the book by
    // name or code, then whatever follows it read as the navigation panel would.
    bool _take_named_reference(const QString &text);
    bool _take_coded_reference(const QString &text);
    void _take_book_with_rest(const QString &book, QString rest);
    std::optional<QString> _highlighted_candidate() const;
    void _say_unknown_book(const QString &name);

    // A reference in English (search_widget_english.cpp).
    bool _reads_as_english(const QString &text) const;
    bool _english_accepts(const QString &text) const;
    bool _english_after_single_letter(const QString &text);
    void _english_edit(const QString &text);
    std::optional<ScriptureSelection> _english_selection(const QString &text, QString *hint) const;
    QString _english_range_hint(const QString &book, const QString &rest) const;
    void _english_take_book(const QString &english_name);
    void _english_insert_space();
    bool _space_types_english() const;
    void _english_confirm();

    // After the book.
    void _after_book_edit(const QString &text);
    void _sync_stage_from_suffix(const QString &suffix);
    void _refresh_selected(const QString &suffix);
    void _space_after_chapter();
    void _space_after_verse();
    void _delete_segment(int key);

    // Keys, rows and confirmation.
    void _on_special_key(int key);
    void _move_current(int delta);
    void _activate_item(QListWidgetItem *item);
    void _emit_selection(const ScriptureSelection &selection);
    void _show_passage(const ScriptureSelection &selection);

    // Box, hint and list plumbing.
    void _start_over();
    void _set_input_text(const QString &text, int cursor = -1);
    void _set_hint(const QString &text);
    void _update_list_height();
    QString _suffix() const;

    int _chapter_count(const QString &book) const;
    int _verse_count(const QString &book, int chapter) const;

    BibleDatabase &m_db;
    BookMatcher m_matcher;
    SearchParser m_parser;
    SearchState m_state;
    QString m_last_valid_book_text;
    // The single letter that fixed the current book and the box text that fixing wrote; empty
    // otherwise. A letter typed next may turn the box into an English reference.
    QString m_settled_letters;
    QString m_settled_box;
    std::optional<int> m_current_chapter;
    QPointer<QPropertyAnimation> m_scroll_animation;
    QString m_theme;
    QVariantMap m_theme_tokens;

    SearchLineEdit *m_search_input = nullptr;
    QLabel *m_hint = nullptr;
    QListWidget *m_list = nullptr;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The range box under the navigation panel's tabs: three ways to mark a passage in the chosen
// book (one chapter, across chapters, separate runs in one chapter), the verse segmentation
// switch and the show button. It keeps its fields inside the book's real chapter and verse counts.

#include "core/scripture_selection.h"

#include <QFrame>
#include <QString>

#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace veridane {

class BibleDatabase;
class VisibleSpinBox;

class RangeBox : public QFrame
{
    Q_OBJECT
public:
    // The mode number is also the index of its page and the id of its button.
    static constexpr int MODE_SINGLE = 0;
    static constexpr int MODE_CROSS = 1;
    static constexpr int MODE_SKIP = 2;

    explicit RangeBox(BibleDatabase &database, QWidget *parent = nullptr);

    const std::optional<QString> &selected_book() const { return m_selected_book; }
    // A book click: every chapter field to 1 of the book's chapters, verses for all of chapter 1.
    void choose_book(const QString &book);
    // Shows an already widened selection in the fields (mode, chapters, verses or runs).
    void show_selection(const ScriptureSelection &selection);
    void sync_selection(const QString &book, int chapter, int start, int end);
    // The checked mode, single when none is checked.
    int mode() const;
    // The passage the fields describe, or none (no book, or invalid skipped-verse text).
    std::optional<ScriptureSelection> current_selection();
    void set_verse_segmentation(bool enabled, bool emit_signal = false);
    bool verse_segmentation() const;

    void _set_verse_ranges(const QString &book, int chapter, bool whole_chapter);
    void _set_verse_spin_limit(QSpinBox *spin, const QString &book, int chapter, std::optional<int> value = {},
                               bool to_max = false);
    void _sync_mode_limits();

    // The controls, for the panel's owner and for tests that drive them like an operator.
    QPushButton *mode_button(int mode) const;
    QStackedWidget *range_stack() const { return m_stack; }
    QSpinBox *single_chapter_spin() const;
    QSpinBox *start_verse_spin() const;
    QSpinBox *end_verse_spin() const;
    QSpinBox *cross_start_chapter_spin() const;
    QSpinBox *cross_start_verse_spin() const;
    QSpinBox *cross_end_chapter_spin() const;
    QSpinBox *cross_end_verse_spin() const;
    QSpinBox *skip_chapter_spin() const;
    QLineEdit *skip_verse_edit() const { return m_skip_edit; }
    QLabel *skip_hint() const { return m_skip_hint; }
    QPushButton *segment_button() const { return m_segment_button; }
    QPushButton *show_button() const { return m_show_button; }

Q_SIGNALS:
    void range_selected(const veridane::ScriptureSelection &selection);
    void verse_segmentation_changed(bool enabled);

private:
    QWidget *_build_mode_bar();
    QWidget *_build_single_page();
    QWidget *_build_cross_page();
    QWidget *_build_skip_page();
    QWidget *_build_action_row();

    void _set_mode(int mode);
    void _on_single_chapter_changed(int chapter);
    void _on_cross_start_chapter_changed(int chapter);
    void _on_cross_end_chapter_changed(int chapter);
    void _on_skip_chapter_changed(int chapter);
    void _on_show_clicked();
    void _update_segment_text();
    void _set_chapter_field(QSpinBox *spin, int value);
    void _set_skip_hint_for(int verse_count);
    int _chapter_count(const QString &book) const;
    int _verse_count(const QString &book, int chapter) const;

    BibleDatabase &m_database;
    std::optional<QString> m_selected_book;
    // Set while the panel itself writes a selection into the fields; silences the skip chapter.
    bool m_syncing = false;

    QButtonGroup *m_mode_group = nullptr;
    QStackedWidget *m_stack = nullptr;
    VisibleSpinBox *m_chapter = nullptr;
    VisibleSpinBox *m_start_verse = nullptr;
    VisibleSpinBox *m_end_verse = nullptr;
    VisibleSpinBox *m_cross_start_chapter = nullptr;
    VisibleSpinBox *m_cross_start_verse = nullptr;
    VisibleSpinBox *m_cross_end_chapter = nullptr;
    VisibleSpinBox *m_cross_end_verse = nullptr;
    VisibleSpinBox *m_skip_chapter = nullptr;
    QLineEdit *m_skip_edit = nullptr;
    QLabel *m_skip_hint = nullptr;
    QPushButton *m_segment_button = nullptr;
    QPushButton *m_show_button = nullptr;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The "动画" tab of the editor's side rail: the current slide's entrance steps in play order,
// with adding, deleting, reordering and editing, and the presentation's progress through them.
// Edits change the slide's record directly, between before_change (the window's undo snapshot)
// and changed. The panel refers to the window's slide and element records, never copies: the
// window calls set_slide and set_selected_element again whenever they may have moved.

#include <QString>
#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;
class QSpinBox;

namespace veridane {

class SermonComboBox;
struct AnimStep;
struct Element;
struct Slide;

class AnimPanel : public QWidget
{
    Q_OBJECT
public:
    // Answers whether editing is allowed now; when it refuses it shows its own hint.
    using EditGuard = std::function<bool()>;

    static constexpr int LABEL_CHARS = 12;
    static constexpr int NOT_PRESENTING = -1;

    explicit AnimPanel(QWidget *parent = nullptr);

    void set_slide(Slide *slide);
    // The element selected on the canvas when exactly one is; null otherwise. Only its id is
    // kept, so a deleted element can never be reached through the panel.
    void set_selected_element(const Element *element);
    // The index in play order of the next step to play; NOT_PRESENTING clears the colours.
    void set_play_cursor(int cursor);
    // Rebuilds the rows from the slide (after the window changed its steps).
    void refresh();

    // The editor window's editing lock; without one editing is always allowed.
    void set_edit_guard(EditGuard guard) { m_guard = std::move(guard); }

    Slide *slide() const { return m_slide; }
    const QString &selected_element_id() const { return m_element_id; }
    int play_cursor() const { return m_cursor; }

    QListWidget *step_list() const { return m_list; }
    SermonComboBox *kind_box() const { return m_kind; }
    SermonComboBox *trigger_box() const { return m_trigger; }
    QSpinBox *duration_spin() const { return m_duration; }
    QPushButton *add_button() const { return m_add; }
    QPushButton *delete_button() const { return m_delete; }
    QPushButton *up_button() const { return m_up; }
    QPushButton *down_button() const { return m_down; }
    QPushButton *apply_button() const { return m_apply; }

    // The row text of a step: "{i}. [{trigger}] {kind} · {element}".
    static QString row_text(int number, const QString &kind, const QString &trigger, const QString &element_label);
    // What the rows call the step's element (see the panel's rules for text, shapes, pictures and
    // elements that are gone).
    static QString element_label(const Slide *slide, const QString &element_id);

Q_SIGNALS:
    void before_change();
    void changed();
    // A hint for the window's status bar.
    void status_message(const QString &text, int timeout_ms);

private:
    void _rebuild(const QString &current_id = QString());
    void _apply_cursor_colours();
    void _row_chosen();
    QString _current_step_id() const;
    bool _begin_edit();
    void _finish_edit(const QString &current_id);
    void _store_in_play_order(QList<AnimStep> steps);

    void _add();
    void _delete();
    void _move(int delta);
    void _apply_controls();

    Slide *m_slide = nullptr;
    QString m_element_id;
    bool m_block = false;
    int m_cursor = NOT_PRESENTING;
    EditGuard m_guard;

    QListWidget *m_list = nullptr;
    SermonComboBox *m_kind = nullptr;
    SermonComboBox *m_trigger = nullptr;
    QSpinBox *m_duration = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_apply = nullptr;
};

} // namespace veridane

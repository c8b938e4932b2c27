// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/anim_panel.h"

#include "core/sermon/rich_text.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_records.h"
#include "core/sermon/sermon_vocabulary.h"
#include "ui/sermon/editor/anim_step_delegate.h"
#include "ui/sermon/editor/panel_widgets.h"
#include "ui/sermon/sermon_combo_box.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// Row text is rebuilt on every change, so the step id stored here is what identifies a row across
// rebuilds.
constexpr int STEP_ID_ROLE = Qt::UserRole;

// Row colours by play state. The designed colours are for light text on the dark theme; on the
// light theme's pale list they would be unreadable, so there the same hues come darker.
struct CursorColours
{
    // Every row takes this colour while not presenting.
    QColor idle;
    // Rows before the cursor, already played.
    QColor played;
    // The row at the cursor, played next.
    QColor next;
    // Rows after the cursor.
    QColor later;
};

CursorColours cursor_colours(const QWidget *list)
{
    const QColor text = list->palette().color(QPalette::Text);
    // Light text means the dark theme. On the light theme the idle colour stays the palette's own
    // text colour.
    if (text.lightness() > 128)
        return {QColor(u"#E8EEF6"_s), QColor(u"#8BC34A"_s), QColor(u"#FFD54F"_s), QColor(u"#9AA4B2"_s)};
    return {text, QColor(u"#4D7C0F"_s), QColor(u"#B45309"_s), QColor(u"#64748B"_s)};
}

QString label_or_raw(const QString &label, const QString &raw)
{
    // An empty label means the vocabulary does not know the stored value, so the raw value is
    // shown.
    return label.isEmpty() ? raw : label;
}

} // namespace

AnimPanel::AnimPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"sermonAnimPanel"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);

    m_list = new QListWidget(this);
    m_list->setMinimumHeight(120);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    // The delegate draws each row's text in that row's own foreground colour, which carries the
    // play-state colours.
    m_list->setItemDelegate(new AnimStepDelegate(m_list));
    column->addWidget(m_list, 1);

    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_kind = new SermonComboBox(this);
    // Each item shows a label and carries the stored key as data, which is what currentData and
    // findData use.
    for (std::size_t i = 0; i < ANIM_KINDS.size(); ++i)
        m_kind->addItem(ANIM_KIND_LABELS[i].toString(), ANIM_KINDS[i].toString());
    form->addRow(u"效果"_s, m_kind);
    m_trigger = new SermonComboBox(this);
    for (std::size_t i = 0; i < ANIM_TRIGGERS.size(); ++i)
        m_trigger->addItem(ANIM_TRIGGER_LABELS[i].toString(), ANIM_TRIGGERS[i].toString());
    form->addRow(u"开始"_s, m_trigger);
    m_duration = new QSpinBox(this);
    // setValue clamps into this range, so a stored duration outside it shows clamped, and Apply
    // would write the clamped value back.
    m_duration->setRange(100, 5000);
    m_duration->setSingleStep(100);
    m_duration->setValue(500);
    m_duration->setSuffix(u" 毫秒"_s);
    form->addRow(u"时长"_s, m_duration);
    column->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_add = make_panel_button(u"添加"_s, u"为当前选中元素添加入场动画"_s, this);
    m_delete = make_panel_button(u"删除"_s, QString(), this);
    m_up = make_panel_button(u"↑"_s, QString(), this);
    m_down = make_panel_button(u"↓"_s, QString(), this);
    for (QPushButton *button : {m_add, m_delete, m_up, m_down}) {
        button->setFixedHeight(28);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);

    m_apply = make_panel_button(u"应用效果/开始/时长"_s, QString(), this);
    column->addWidget(m_apply);
    column->addWidget(make_hint_label(
        u"选中元素后点「添加」。放映时空格播「单击」组；「同时」会一起出现，「之后」会自动接下一批。"_s, this));

    align_form_labels(this);

    // This signal also fires while _rebuild clears and refills the list, which is why _row_chosen
    // checks m_block.
    connect(m_list, &QListWidget::currentRowChanged, this, &AnimPanel::_row_chosen);
    connect(m_add, &QPushButton::clicked, this, &AnimPanel::_add);
    connect(m_delete, &QPushButton::clicked, this, &AnimPanel::_delete);
    connect(m_up, &QPushButton::clicked, this, [this] { _move(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { _move(1); });
    connect(m_apply, &QPushButton::clicked, this, &AnimPanel::_apply_controls);
}

QString AnimPanel::row_text(int number, const QString &kind, const QString &trigger, const QString &element_label)
{
    // The two-argument arg fills %2 and %3 in one pass, so a "%" inside a label is never expanded
    // again. With number 2 the row reads "2. [trigger label] kind label · element label".
    return u"%1. [%2] %3 · %4"_s.arg(number)
        .arg(label_or_raw(anim_trigger_label(trigger), trigger), label_or_raw(anim_kind_label(kind), kind), element_label);
}

QString AnimPanel::element_label(const Slide *slide, const QString &element_id)
{
    // Without a slide only the first 8 characters of the id are shown.
    if (!slide)
        return element_id.left(8);
    for (const Element &element : slide->elements) {
        if (element.id != element_id)
            continue;
        if (element.type == u"shape")
            return u"形状"_s;
        // Every type other than "shape" and "text" is labelled as a picture.
        if (element.type != u"text")
            return u"图片"_s;
        QString text = plain_from_content(element.content);
        // CRLF is replaced first so it becomes one space, not two.
        text.replace(u"\r\n"_s, u" "_s);
        for (QChar brk : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
            text.replace(brk, u' ');
        text = text.trimmed();
        if (text.isEmpty())
            return u"文本"_s;
        // Counted in characters as the operator sees them, so a rare character is never cut in half.
        const QList<uint> characters = text.toUcs4();
        // Fifteen characters show as the first 12 plus "…"; exactly 12 show whole.
        if (characters.size() > LABEL_CHARS)
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), LABEL_CHARS) + u"…"_s;
        return text;
    }
    // Reached when no element on the slide has this id, so the step points at a removed element.
    return u"（已删）"_s;
}

void AnimPanel::set_slide(Slide *slide)
{
    // Only the pointer is kept. The rebuild passes no current id, so no step row is chosen.
    m_slide = slide;
    _rebuild();
}

void AnimPanel::set_selected_element(const Element *element)
{
    m_element_id = element ? element->id : QString();
}

void AnimPanel::refresh()
{
    // The current step is found again by id, so the same step stays selected after the rows are
    // rebuilt.
    _rebuild(_current_step_id());
}

void AnimPanel::set_play_cursor(int cursor)
{
    // Any negative cursor counts as not presenting.
    m_cursor = cursor < 0 ? NOT_PRESENTING : cursor;
    _apply_cursor_colours();
}

void AnimPanel::_rebuild(const QString &current_id)
{
    {
        // Clearing and setCurrentItem emit currentRowChanged, and the block keeps _row_chosen from
        // running on a half-built list. The rollback restores the flag when the scope ends.
        const QScopedValueRollback block(m_block, true);
        m_list->clear();
        if (m_slide) {
            const QList<AnimStep> steps = m_slide->sorted_animations();
            for (qsizetype i = 0; i < steps.size(); ++i) {
                const AnimStep &step = steps.at(i);
                auto *item = new QListWidgetItem(
                    row_text(int(i + 1), step.kind, step.trigger, element_label(m_slide, step.element_id)), m_list);
                item->setData(STEP_ID_ROLE, step.id);
                item->setToolTip(item->text());
                // If current_id is empty or no longer present, no row becomes current.
                if (step.id == current_id)
                    m_list->setCurrentItem(item);
            }
        }
    }
    _apply_cursor_colours();
    // The row-change signal came while blocked, so the controls are filled here for the restored
    // row.
    if (m_list->currentRow() >= 0)
        _row_chosen();
}

void AnimPanel::_apply_cursor_colours()
{
    const CursorColours colours = cursor_colours(m_list);
    for (int row = 0; row < m_list->count(); ++row) {
        QColor colour = colours.idle;
        if (m_cursor != NOT_PRESENTING)
            colour = row < m_cursor ? colours.played : (row == m_cursor ? colours.next : colours.later);
        m_list->item(row)->setForeground(colour);
    }
    // A cursor at or past the row count, meaning every step has played, leaves the current row as
    // it is.
    if (m_cursor != NOT_PRESENTING && m_cursor < m_list->count())
        m_list->setCurrentRow(m_cursor);
}

void AnimPanel::_row_chosen()
{
    if (m_block || !m_slide)
        return;
    const QString id = _current_step_id();
    // If a stored kind or trigger is not among the combo items, findData gives -1 and that combo
    // keeps its previous choice.
    for (const AnimStep &step : std::as_const(m_slide->animations)) {
        if (step.id != id)
            continue;
        const QScopedValueRollback block(m_block, true);
        if (const int row = m_kind->findData(step.kind); row >= 0)
            m_kind->setCurrentIndex(row);
        if (const int row = m_trigger->findData(step.trigger); row >= 0)
            m_trigger->setCurrentIndex(row);
        m_duration->setValue(step.duration_ms);
        return;
    }
}

QString AnimPanel::_current_step_id() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->data(STEP_ID_ROLE).toString() : QString();
}

bool AnimPanel::_begin_edit()
{
    // Without a guard, editing is always allowed.
    return !m_guard || m_guard();
}

void AnimPanel::_finish_edit(const QString &current_id)
{
    // Rebuilding reselects current_id, so the edited or next step stays selected.
    _rebuild(current_id);
    Q_EMIT changed();
}

void AnimPanel::_store_in_play_order(QList<AnimStep> steps)
{
    // Orders are renumbered 0, 1, 2 … in the given sequence, so the keys stay dense after every
    // edit.
    for (qsizetype i = 0; i < steps.size(); ++i)
        steps[i].order = int(i);
    m_slide->animations = std::move(steps);
}

void AnimPanel::_add()
{
    if (!_begin_edit() || !m_slide)
        return;
    // The kept id may be stale, so the element must still be on this slide.
    const bool on_slide = std::any_of(m_slide->elements.cbegin(), m_slide->elements.cend(),
                                      [this](const Element &element) { return element.id == m_element_id; });
    if (m_element_id.isEmpty() || !on_slide) {
        Q_EMIT status_message(u"请先选中一个元素再添动画"_s, 3000);
        return;
    }
    const QString kind = m_kind->currentData().toString();
    const QString trigger = m_trigger->currentData().toString();
    // Order keys of a stored deck need not run 0, 1, 2 …; the new step must still play last.
    int order = int(m_slide->animations.size());
    for (const AnimStep &existing : std::as_const(m_slide->animations))
        order = int(std::min<qint64>(std::numeric_limits<int>::max(), std::max<qint64>(order, qint64(existing.order) + 1)));
    // Empty item data falls back to "fade" and "on_click".
    AnimStep step = new_anim_step(m_element_id, kind.isEmpty() ? u"fade"_s : kind, order,
                                  trigger.isEmpty() ? u"on_click"_s : trigger);
    step.duration_ms = m_duration->value();
    // Emitted only after every check has passed and just before the record changes, so an undo
    // snapshot is taken only for a real edit.
    Q_EMIT before_change();
    m_slide->animations.append(step);
    // Sorting and renumbering put the new step last, with keys 0 to n-1.
    _store_in_play_order(m_slide->sorted_animations());
    _finish_edit(step.id);
}

void AnimPanel::_delete()
{
    const QString id = _current_step_id();
    if (!_begin_edit() || !m_slide || id.isEmpty())
        return;
    // The row is read before the rebuild so the following step can be chosen.
    const int row = m_list->currentRow();
    Q_EMIT before_change();
    QList<AnimStep> steps = m_slide->sorted_animations();
    steps.removeIf([&id](const AnimStep &step) { return step.id == id; });
    _store_in_play_order(steps);
    // The row below (or the new last row) becomes current, so deleting several in a row is quick.
    const QString next_id = steps.isEmpty() ? QString() : steps.at(qMin<qsizetype>(row, steps.size() - 1)).id;
    _finish_edit(next_id);
}

void AnimPanel::_move(int delta)
{
    const QString id = _current_step_id();
    if (!_begin_edit() || !m_slide || id.isEmpty())
        return;
    QList<AnimStep> steps = m_slide->sorted_animations();
    qsizetype at = -1;
    // There is no break, so if ids repeat, the last match is used.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (steps.at(i).id == id)
            at = i;
    }
    const qsizetype to = at + delta;
    // Moving the first row up or the last row down changes nothing and emits nothing.
    if (at < 0 || to < 0 || to >= steps.size())
        return;
    Q_EMIT before_change();
    // After the swap and renumbering, the two steps have exchanged their order keys.
    steps.swapItemsAt(at, to);
    _store_in_play_order(steps);
    _finish_edit(id);
}

void AnimPanel::_apply_controls()
{
    const QString id = _current_step_id();
    if (!_begin_edit() || !m_slide || id.isEmpty())
        return;
    // The step is edited in place, so its order key is unchanged.
    for (AnimStep &step : m_slide->animations) {
        if (step.id != id)
            continue;
        // Emitted only when a step with this id exists.
        Q_EMIT before_change();
        const QString kind = m_kind->currentData().toString();
        const QString trigger = m_trigger->currentData().toString();
        step.kind = kind.isEmpty() ? u"fade"_s : kind;
        step.trigger = trigger.isEmpty() ? u"on_click"_s : trigger;
        step.duration_ms = m_duration->value();
        _finish_edit(id);
        return;
    }
}

} // namespace veridane

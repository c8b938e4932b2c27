// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/navigation/range_box.h"

#include "core/bible_database.h"
#include "core/errors.h"
#include "ui/navigation/visible_spin_box.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace veridane {

namespace {

// Before a book is chosen the fields allow the largest chapter and verse numbers of the Bible.
constexpr int DEFAULT_MAX_CHAPTER = 150;
constexpr int DEFAULT_MAX_VERSE = 176;

// This is the skip page's first hint, until a chapter-specific hint replaces it.
QString skip_intro_hint()
{
    return QStringLiteral("连续 -\u3000·\u3000多段空格");
}

// %1 is the chapter's verse count. _set_skip_hint_for shows this hint whenever a book and chapter
// are known.
QString skip_chapter_hint(int verse_count)
{
    return QStringLiteral("本章 %1 节\u3000·\u3000例 16-18 20").arg(verse_count);
}

// _on_show_clicked shows this when the skip list yields no selection. %1 is the chapter's last
// verse number.
QString skip_invalid_hint(int verse_count)
{
    return QStringLiteral("格式无效\u3000·\u3000可用 1\u2013%1").arg(verse_count);
}

QLabel *field_label(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("fieldLabel"));
    return label;
}

// The fixed width keeps the start and end rows of the cross page aligned.
QLabel *row_title(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("rowTitle"));
    label->setFixedWidth(16);
    return label;
}

VisibleSpinBox *range_spin(int maximum, QWidget *parent)
{
    // Every field starts at 1, the lowest value its range allows.
    auto *spin = new VisibleSpinBox(parent);
    spin->setRange(1, maximum);
    spin->setValue(1);
    return spin;
}

QWidget *range_page(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("rangePage"));
    return page;
}

QVBoxLayout *page_column(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    return column;
}

QHBoxLayout *field_row()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    return row;
}

} // namespace

RangeBox::RangeBox(BibleDatabase &database, QWidget *parent)
    : QFrame(parent), m_database(database)
{
    setObjectName(QStringLiteral("rangeBox"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 10);
    column->setSpacing(8);

    // The mode bar is built first because it creates m_mode_group, which _set_mode and mode() use.
    column->addWidget(_build_mode_bar());
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("rangeStack"));
    // Pages are added in mode order, so the stack index equals the mode id the button group uses.
    m_stack->addWidget(_build_single_page());
    m_stack->addWidget(_build_cross_page());
    m_stack->addWidget(_build_skip_page());
    column->addWidget(m_stack);
    column->addWidget(_build_action_row());

    // All programmatic chapter changes go through signal blockers. These handlers therefore run on
    // operator edits, or when _on_single_chapter_changed and show_selection call them directly.
    connect(m_chapter, &QSpinBox::valueChanged, this, &RangeBox::_on_single_chapter_changed);
    connect(m_cross_start_chapter, &QSpinBox::valueChanged, this, &RangeBox::_on_cross_start_chapter_changed);
    connect(m_cross_end_chapter, &QSpinBox::valueChanged, this, &RangeBox::_on_cross_end_chapter_changed);
    connect(m_skip_chapter, &QSpinBox::valueChanged, this, &RangeBox::_on_skip_chapter_changed);
    connect(m_stack, &QStackedWidget::currentChanged, this, [this](int mode) {
        // The check makes this a one-time step. Later visits to the skip page find the button
        // already on.
        if (mode == MODE_SKIP && !m_skip_edit->isClearButtonEnabled())
            m_skip_edit->setClearButtonEnabled(true);
    });
    // idClicked comes only from clicks. Once a book is chosen, every page's limits are re-applied
    // to it.
    connect(m_mode_group, &QButtonGroup::idClicked, this, [this](int mode) {
        m_stack->setCurrentIndex(mode);
        if (m_selected_book)
            _sync_mode_limits();
    });
    connect(m_segment_button, &QPushButton::clicked, this, [this](bool checked) {
        // The label follows the new checked state before listeners hear of it.
        _update_segment_text();
        Q_EMIT verse_segmentation_changed(checked);
    });
    connect(m_show_button, &QPushButton::clicked, this, &RangeBox::_on_show_clicked);
}

QWidget *RangeBox::_build_mode_bar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("modeBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_mode_group = new QButtonGroup(this);
    m_mode_group->setExclusive(true);
    // titles is indexed by mode, so the mode ids must run 0, 1, 2 in this order.
    const QString titles[] = {QStringLiteral("单章"), QStringLiteral("跨章"), QStringLiteral("跳节")};
    for (int mode = MODE_SINGLE; mode <= MODE_SKIP; ++mode) {
        auto *button = new QPushButton(titles[mode], bar);
        button->setObjectName(QStringLiteral("modeBtn"));
        button->setProperty("modeValue", mode);
        button->setFlat(true);
        button->setCheckable(true);
        button->setMinimumHeight(30);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_mode_group->addButton(button, mode);
        row->addWidget(button, 1);
    }
    // Checking single mode up front means mode() starts as MODE_SINGLE, matching the stack's first
    // page.
    m_mode_group->button(MODE_SINGLE)->setChecked(true);
    return bar;
}

QWidget *RangeBox::_build_single_page()
{
    QWidget *page = range_page(this);
    QVBoxLayout *column = page_column(page);
    QHBoxLayout *row = field_row();
    m_chapter = range_spin(DEFAULT_MAX_CHAPTER, page);
    m_start_verse = range_spin(DEFAULT_MAX_VERSE, page);
    m_end_verse = range_spin(DEFAULT_MAX_VERSE, page);
    row->addWidget(field_label(QStringLiteral("章"), page));
    row->addWidget(m_chapter, 1);
    row->addWidget(field_label(QStringLiteral("起"), page));
    row->addWidget(m_start_verse, 1);
    row->addWidget(field_label(QStringLiteral("止"), page));
    row->addWidget(m_end_verse, 1);
    column->addLayout(row);
    column->addStretch(1);
    return page;
}

QWidget *RangeBox::_build_cross_page()
{
    QWidget *page = range_page(this);
    QVBoxLayout *column = page_column(page);
    // add_row stores the new spin boxes into the member pointers passed by reference.
    const auto add_row = [page, column](const QString &title, VisibleSpinBox *&chapter, VisibleSpinBox *&verse) {
        QHBoxLayout *row = field_row();
        chapter = range_spin(DEFAULT_MAX_CHAPTER, page);
        verse = range_spin(DEFAULT_MAX_VERSE, page);
        row->addWidget(row_title(title, page));
        row->addWidget(field_label(QStringLiteral("章"), page));
        row->addWidget(chapter, 1);
        row->addWidget(field_label(QStringLiteral("节"), page));
        row->addWidget(verse, 1);
        column->addLayout(row);
    };
    add_row(QStringLiteral("起"), m_cross_start_chapter, m_cross_start_verse);
    add_row(QStringLiteral("止"), m_cross_end_chapter, m_cross_end_verse);
    column->addStretch(1);
    return page;
}

QWidget *RangeBox::_build_skip_page()
{
    QWidget *page = range_page(this);
    QVBoxLayout *column = page_column(page);
    QHBoxLayout *row = field_row();
    m_skip_chapter = range_spin(DEFAULT_MAX_CHAPTER, page);
    m_skip_chapter->setFixedWidth(78);
    row->addWidget(field_label(QStringLiteral("章"), page));
    row->addWidget(m_skip_chapter);
    row->addStretch(1);
    column->addLayout(row);

    m_skip_edit = new QLineEdit(page);
    m_skip_edit->setObjectName(QStringLiteral("skipVerseEdit"));
    m_skip_edit->setPlaceholderText(QStringLiteral("16-18 20 22-25"));
    // The clear button comes with the page's first showing: its icon is the style's picture,
    // whose loading pulls in image plugins that the first frame does not need.
    column->addWidget(m_skip_edit);

    m_skip_hint = new QLabel(skip_intro_hint(), page);
    m_skip_hint->setObjectName(QStringLiteral("navHint"));
    column->addWidget(m_skip_hint);
    column->addStretch(1);
    return page;
}

QWidget *RangeBox::_build_action_row()
{
    auto *holder = new QWidget(this);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_segment_button = new QPushButton(holder);
    m_segment_button->setObjectName(QStringLiteral("segmentBtn"));
    m_segment_button->setCheckable(true);
    m_segment_button->setFixedWidth(88);
    m_segment_button->setToolTip(QStringLiteral("按节分段显示经文"));
    // This runs before any toggle, so the button starts with its unchecked text.
    _update_segment_text();
    m_show_button = new QPushButton(QStringLiteral("显示所选经文"), holder);
    m_show_button->setObjectName(QStringLiteral("selectRangeBtn"));
    m_show_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(m_segment_button);
    row->addWidget(m_show_button, 1);
    return holder;
}

QPushButton *RangeBox::mode_button(int mode) const
{
    // An unknown mode gives nullptr, since button() finds nothing and qobject_cast passes null
    // through.
    return qobject_cast<QPushButton *>(m_mode_group->button(mode));
}

QSpinBox *RangeBox::single_chapter_spin() const { return m_chapter; }
QSpinBox *RangeBox::start_verse_spin() const { return m_start_verse; }
QSpinBox *RangeBox::end_verse_spin() const { return m_end_verse; }
QSpinBox *RangeBox::cross_start_chapter_spin() const { return m_cross_start_chapter; }
QSpinBox *RangeBox::cross_start_verse_spin() const { return m_cross_start_verse; }
QSpinBox *RangeBox::cross_end_chapter_spin() const { return m_cross_end_chapter; }
QSpinBox *RangeBox::cross_end_verse_spin() const { return m_cross_end_verse; }
QSpinBox *RangeBox::skip_chapter_spin() const { return m_skip_chapter; }

int RangeBox::_chapter_count(const QString &book) const
{
    // The count is at least 1, so setRange(1, n) never gets a top below its bottom. A book
    // reported with 0 chapters still gets a range of 1 to 1.
    return std::max(1, m_database.get_chapter_count(book));
}

int RangeBox::_verse_count(const QString &book, int chapter) const
{
    // Verses get the same floor. The verse fields and the skip hint all read their top from here.
    return std::max(1, m_database.get_verse_count(book, chapter));
}

int RangeBox::mode() const
{
    const int checked = m_mode_group->checkedId();
    // checkedId is -1 when no button is checked, and that case counts as single mode.
    return checked < 0 ? MODE_SINGLE : checked;
}

void RangeBox::_set_mode(int mode)
{
    {
        // Blocking the group and the button keeps a programmatic mode change from looking like an
        // operator's toggle.
        const QSignalBlocker group_blocker(m_mode_group);
        QAbstractButton *button = m_mode_group->button(mode);
        const QSignalBlocker button_blocker(button);
        button->setChecked(true);
    }
    // The stack change is not blocked, so switching to skip mode here still enables the clear
    // button.
    m_stack->setCurrentIndex(mode);
}

void RangeBox::_set_chapter_field(QSpinBox *spin, int value)
{
    const QSignalBlocker blocker(spin);
    // The range goes first so the value is clamped to it. Asking for chapter 60 in a 50-chapter
    // book gives 50, and with no book the top is 150.
    spin->setRange(1, m_selected_book ? _chapter_count(*m_selected_book) : DEFAULT_MAX_CHAPTER);
    spin->setValue(value);
}

void RangeBox::_set_skip_hint_for(int verse_count)
{
    m_skip_hint->setText(skip_chapter_hint(verse_count));
}

void RangeBox::choose_book(const QString &book)
{
    m_selected_book = book;
    // Every chapter field returns to 1, whatever mode is showing, and the verse fields then cover
    // chapter 1.
    for (QSpinBox *spin : {static_cast<QSpinBox *>(m_chapter), static_cast<QSpinBox *>(m_cross_start_chapter),
                           static_cast<QSpinBox *>(m_cross_end_chapter), static_cast<QSpinBox *>(m_skip_chapter)})
        _set_chapter_field(spin, 1);
    _set_verse_ranges(book, 1, true);
    _sync_mode_limits();
}

void RangeBox::_set_verse_ranges(const QString &book, int chapter, bool whole_chapter)
{
    const int verses = _verse_count(book, chapter);
    {
        const QSignalBlocker start_blocker(m_start_verse);
        const QSignalBlocker end_blocker(m_end_verse);
        m_start_verse->setRange(1, verses);
        m_start_verse->setValue(1);
        m_end_verse->setRange(1, verses);
        // With a 31-verse chapter, the single page becomes 1 to 31 when whole_chapter is set and 1
        // to 5 otherwise. A 3-verse chapter gives 1 to 3 either way.
        m_end_verse->setValue(whole_chapter ? verses : std::min(5, verses));
    }
    // Cross verse fields are bounded by their own chapters, which may differ from the chapter
    // argument.
    _set_verse_spin_limit(m_cross_start_verse, book, m_cross_start_chapter->value());
    _set_verse_spin_limit(m_cross_end_verse, book, m_cross_end_chapter->value());
    // A whole-chapter reset also spans the cross page from verse 1 to its end chapter's last
    // verse, and sets the skip list to 1-N, such as 1-31.
    if (whole_chapter) {
        _set_verse_spin_limit(m_cross_start_verse, book, m_cross_start_chapter->value(), 1);
        _set_verse_spin_limit(m_cross_end_verse, book, m_cross_end_chapter->value(), {}, true);
        m_skip_edit->setText(QStringLiteral("1-%1").arg(verses));
    } else if (m_skip_edit->text().trimmed().isEmpty()) {
        m_skip_edit->setText(QStringLiteral("1-%1").arg(std::min(5, verses)));
    }
    _set_skip_hint_for(verses);
}

void RangeBox::_set_verse_spin_limit(QSpinBox *spin, const QString &book, int chapter, std::optional<int> value,
                                     bool to_max)
{
    const QSignalBlocker blocker(spin);
    const int top = _verse_count(book, chapter);
    spin->setRange(1, top); // also lowers a value above the new top
    // to_max wins over value. With neither, the current value stays, lowered by setRange only if
    // the chapter is shorter.
    if (to_max)
        spin->setValue(top);
    else if (value)
        spin->setValue(std::clamp(*value, 1, top));
}

void RangeBox::_sync_mode_limits()
{
    // Without a book, the defaults of 150 chapters and 176 verses stay in force.
    if (!m_selected_book)
        return;
    const QString &book = *m_selected_book;
    const int chapters = _chapter_count(book);
    for (QSpinBox *spin : {static_cast<QSpinBox *>(m_chapter), static_cast<QSpinBox *>(m_cross_start_chapter),
                           static_cast<QSpinBox *>(m_cross_end_chapter), static_cast<QSpinBox *>(m_skip_chapter)}) {
        const QSignalBlocker blocker(spin);
        // Only ranges change here. A value above a shorter book's count is lowered by setRange,
        // all without signals.
        spin->setRange(1, chapters);
    }
    _set_verse_spin_limit(m_start_verse, book, m_chapter->value());
    _set_verse_spin_limit(m_end_verse, book, m_chapter->value());
    _set_verse_spin_limit(m_cross_start_verse, book, m_cross_start_chapter->value());
    _set_verse_spin_limit(m_cross_end_verse, book, m_cross_end_chapter->value());
    // The skip hint follows the skip page's own chapter, not the single page's.
    _set_skip_hint_for(_verse_count(book, m_skip_chapter->value()));
}

// An operator's chapter change on the single page moves every other page to the same chapter, so
// switching modes keeps it.
void RangeBox::_on_single_chapter_changed(int chapter)
{
    if (!m_selected_book)
        return;
    const QString book = *m_selected_book;
    _set_verse_ranges(book, chapter, true);
    _set_chapter_field(m_cross_start_chapter, chapter);
    _set_chapter_field(m_cross_end_chapter, chapter);
    _set_chapter_field(m_skip_chapter, chapter);
    // The blocked setValue calls above fire no valueChanged, so the field handlers are called by
    // hand. Cross verses jump to the chapter's last verse, and the skip list becomes 1-N.
    _on_cross_start_chapter_changed(chapter);
    _on_cross_end_chapter_changed(chapter);
    _on_skip_chapter_changed(chapter);
    _sync_mode_limits();
}

void RangeBox::_on_cross_start_chapter_changed(int chapter)
{
    // A new cross chapter puts its verse field on that chapter's last verse.
    if (m_selected_book)
        _set_verse_spin_limit(m_cross_start_verse, *m_selected_book, chapter, {}, true);
}

void RangeBox::_on_cross_end_chapter_changed(int chapter)
{
    if (m_selected_book)
        _set_verse_spin_limit(m_cross_end_verse, *m_selected_book, chapter, {}, true);
}

void RangeBox::_on_skip_chapter_changed(int chapter)
{
    // While show_selection or sync_selection run, m_syncing is true, and the skip text is left as
    // they set it.
    if (m_syncing || !m_selected_book)
        return;
    const int verses = _verse_count(*m_selected_book, chapter);
    m_skip_edit->setText(QStringLiteral("1-%1").arg(verses));
    _set_skip_hint_for(verses);
}

void RangeBox::show_selection(const ScriptureSelection &selection)
{
    // QScopedValueRollback restores m_syncing on every exit, including the early return below.
    const QScopedValueRollback syncing(m_syncing, true);
    m_selected_book = selection.book();
    // Selections are taken to have at least one span. first and last give the passage's two ends.
    const VerseSpan first = selection.spans().first();
    const VerseSpan last = selection.spans().last();
    if (selection.is_multi_chapter()) {
        _set_mode(MODE_CROSS);
        _set_chapter_field(m_cross_start_chapter, first.chapter());
        _set_chapter_field(m_cross_end_chapter, last.chapter());
        // These set the cross verse ranges for the new chapters before the values below. In the
        // other order, a value above the old chapter's top would be clamped.
        _on_cross_start_chapter_changed(m_cross_start_chapter->value());
        _on_cross_end_chapter_changed(m_cross_end_chapter->value());
        {
            const QSignalBlocker start_blocker(m_cross_start_verse);
            const QSignalBlocker end_blocker(m_cross_end_verse);
            m_cross_start_verse->setValue(first.start());
            m_cross_end_verse->setValue(last.end());
        }
        // The single page follows the first chapter, so a later switch to it starts there.
        _set_chapter_field(m_chapter, first.chapter());
    } else if (!selection.is_simple()) {
        _set_mode(MODE_SKIP);
        _set_chapter_field(m_skip_chapter, first.chapter());
        m_skip_edit->setText(selection.space_verse_text());
        _set_chapter_field(m_chapter, first.chapter());
    } else {
        // A simple passage takes the single-chapter path. That path ends with its own
        // _sync_mode_limits, hence the early return.
        sync_selection(selection.book(), first.chapter(), first.start(), first.end());
        return;
    }
    _sync_mode_limits();
}

void RangeBox::sync_selection(const QString &book, int chapter, int start, int end)
{
    const QScopedValueRollback syncing(m_syncing, true);
    m_selected_book = book;
    _set_mode(MODE_SINGLE);
    _set_chapter_field(m_chapter, chapter);
    // Reading the value back gives the clamped chapter, so a chapter past the book's end still
    // gets a real verse count.
    const int verses = _verse_count(book, m_chapter->value());
    {
        const QSignalBlocker start_blocker(m_start_verse);
        const QSignalBlocker end_blocker(m_end_verse);
        m_start_verse->setRange(1, verses);
        // Each bound is clamped on its own: end 40 in a 31-verse chapter shows 31. A start above
        // end is kept, and the two are swapped only when a selection is read.
        m_start_verse->setValue(std::clamp(start, 1, verses));
        m_end_verse->setRange(1, verses);
        m_end_verse->setValue(std::clamp(end, 1, verses));
    }
    _sync_mode_limits();
}

std::optional<ScriptureSelection> RangeBox::current_selection()
{
    // With no book chosen there is no selection, whatever the fields show.
    if (!m_selected_book)
        return std::nullopt;
    const QString &book = *m_selected_book;
    try {
        switch (mode()) {
        case MODE_CROSS:
            return ScriptureSelection::expand_cross_chapter(
                book, m_cross_start_chapter->value(), m_cross_start_verse->value(), m_cross_end_chapter->value(),
                m_cross_end_verse->value(), [this](const QString &name, int chapter) -> std::optional<int> {
                    return m_database.get_verse_count(name, chapter);
                });
        case MODE_SKIP: {
            const int chapter = m_skip_chapter->value();
            // The dashes and list commas of a Chinese keyboard (the hint itself shows "1–N")
            // read as the ASCII hyphen and comma the verse list is written with.
            QString text = m_skip_edit->text();
            for (const QChar dash : {u'–', u'—', u'－', u'―', u'～', u'~'})
                text.replace(dash, u'-');
            text.replace(u'、', u',');
            // The chapter's verse count, floored at 1, is passed along with the cleaned text.
            return ScriptureSelection::from_space_verses(book, chapter, text, _verse_count(book, chapter));
        }
        default: {
            int start = m_start_verse->value();
            int end = m_end_verse->value();
            // Fields in reverse order are accepted: start 9 and end 3 give verses 3 to 9.
            if (end < start)
                std::swap(start, end);
            return ScriptureSelection::single_chapter(book, m_chapter->value(), start, end);
        }
        }
    } catch (const ValueError &) {
        // No chapter of a cross range has verses (or the book name was unusable): nothing to show.
        return std::nullopt;
    }
}

void RangeBox::_on_show_clicked()
{
    const std::optional<ScriptureSelection> selection = current_selection();
    if (m_selected_book && mode() == MODE_SKIP) {
        // A valid list also clears an earlier "invalid" hint, so the hint never lags the text.
        const int verses = _verse_count(*m_selected_book, m_skip_chapter->value());
        m_skip_hint->setText(selection ? skip_chapter_hint(verses) : skip_invalid_hint(verses));
    }
    // An unusable selection emits nothing. On the skip page, the invalid hint is the only
    // response.
    if (selection)
        Q_EMIT range_selected(*selection);
}

void RangeBox::set_verse_segmentation(bool enabled, bool emit_signal)
{
    {
        // Setting the state from outside does not count as an operator toggle. The signal goes out
        // only when emit_signal asks for it.
        const QSignalBlocker blocker(m_segment_button);
        m_segment_button->setChecked(enabled);
    }
    _update_segment_text();
    if (emit_signal)
        Q_EMIT verse_segmentation_changed(enabled);
}

bool RangeBox::verse_segmentation() const
{
    return m_segment_button->isChecked();
}

void RangeBox::_update_segment_text()
{
    m_segment_button->setText(m_segment_button->isChecked() ? QStringLiteral("分节：开") : QStringLiteral("分节：关"));
}

} // namespace veridane

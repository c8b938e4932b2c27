// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fulltext_search/book_scope_dialog.h"

#include "core/bible_database.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// Shared look for the preset and column buttons. Auto-default is off, so pressing Enter in the
// dialog, for example in the filter field, does not click one of these buttons.
QPushButton *action_button(const QString &text, int height, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(u"scopeAction"_s);
    button->setFixedHeight(height);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    return button;
}

} // namespace

BookScopeDialog::BookScopeDialog(BibleDatabase &db, const QSet<QString> &selected, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"scriptureScopeDialog"_s);
    setWindowTitle(u"选择搜索范围"_s);
    setModal(true);
    setMinimumSize(820, 600);
    resize(880, 640);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 18);
    layout->setSpacing(12);

    auto *title = new QLabel(u"选择搜索范围"_s, this);
    title->setObjectName(u"scopeDialogTitle"_s);
    layout->addWidget(title);
    m_hint = new QLabel(this);
    m_hint->setObjectName(u"scopeDialogHint"_s);
    layout->addWidget(m_hint);

    auto *presets = new QHBoxLayout;
    presets->setSpacing(8);
    QPushButton *all = action_button(u"全选"_s, 32, this);
    QPushButton *old_only = action_button(u"只旧约"_s, 32, this);
    QPushButton *new_only = action_button(u"只新约"_s, 32, this);
    QPushButton *none = action_button(u"清空"_s, 32, this);
    for (QPushButton *button : {all, old_only, new_only, none})
        presets->addWidget(button);
    presets->addSpacing(8);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(u"scopeFilter"_s);
    m_filter->setPlaceholderText(u"筛选书卷名称…"_s);
    m_filter->setClearButtonEnabled(true);
    presets->addWidget(m_filter, 1);
    layout->addLayout(presets);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(16);
    // Both columns must be built before _update_hint runs at the end, because building them fills
    // m_selected from the chips that start checked. A name in selected that matches no book gets
    // no chip, so it never reaches m_selected.
    columns->addWidget(build_column(u"旧约"_s, u"scopeColumnOld"_s, m_old, db.get_books(u"old"_s), selected), 1);
    columns->addWidget(build_column(u"新约"_s, u"scopeColumnNew"_s, m_new, db.get_books(u"new"_s), selected), 1);
    layout->addLayout(columns, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"确定"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(all, &QPushButton::clicked, this, [this] { _set_chips(all_chips(), true); });
    // "只旧约" unchecks every New Testament chip and then checks every Old Testament one, so the
    // result is exactly the Old Testament whatever was chosen before. "只新约" mirrors it.
    connect(old_only, &QPushButton::clicked, this, [this] {
        _set_chips(m_new.chips, false);
        _set_chips(m_old.chips, true);
    });
    connect(new_only, &QPushButton::clicked, this, [this] {
        _set_chips(m_old.chips, false);
        _set_chips(m_new.chips, true);
    });
    connect(none, &QPushButton::clicked, this, [this] { _set_chips(all_chips(), false); });
    // Filtering only hides and repacks chips. Hidden chips keep their checked state and stay in
    // m_selected.
    connect(m_filter, &QLineEdit::textChanged, this, &BookScopeDialog::_apply_filter);

    _update_hint();
}

QWidget *BookScopeDialog::build_column(const QString &title, const QString &object_name, Column &column,
                                       const QList<std::pair<QString, QString>> &books, const QSet<QString> &selected)
{
    auto *box = new QWidget(this);
    box->setObjectName(object_name);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *label = new QLabel(title, box);
    label->setObjectName(u"scopeTitle"_s);
    header->addWidget(label);
    header->addStretch(1);
    QPushButton *all = action_button(u"全选"_s, 28, box);
    QPushButton *none = action_button(u"清空"_s, 28, box);
    header->addWidget(all);
    header->addWidget(none);
    layout->addLayout(header);

    auto *panel = new QFrame(box);
    panel->setObjectName(u"scopeChipPanel"_s);
    auto *panel_layout = new QVBoxLayout(panel);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(panel);
    scroll->setObjectName(u"scopeChipScroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The container gets no parent here; setWidget hands it to the scroll area, which then owns
    // it. Widget-resizable makes it follow the viewport's width, so with the horizontal bar off
    // the grid never scrolls sideways.
    auto *container = new QWidget;
    container->setObjectName(u"scopeChipContainer"_s);
    column.grid = new QGridLayout(container);
    column.grid->setContentsMargins(10, 10, 10, 10);
    column.grid->setSpacing(10);
    column.grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(container);
    // With both backgrounds left unfilled, the chip panel's own background shows behind the chips.
    scroll->viewport()->setAutoFillBackground(false);
    container->setAutoFillBackground(false);
    panel_layout->addWidget(scroll);
    layout->addWidget(panel, 1);

    for (const auto &[book, short_name] : books) {
        auto *chip = new QPushButton(book, container);
        chip->setObjectName(u"scopeBookChip"_s);
        chip->setCheckable(true);
        // A chip starts checked only when its full book name is in selected. The check is set
        // before the toggled connection below exists, so m_selected is filled by hand on the next
        // lines.
        chip->setChecked(selected.contains(book));
        // The tooltip is the book name followed by its short name in full-width parentheses, or
        // the name alone when there is no short name.
        chip->setToolTip(short_name.isEmpty() ? book : book + u"（"_s + short_name + u"）"_s);
        chip->setFixedHeight(36);
        chip->setMinimumWidth(140);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setAutoDefault(false);
        if (chip->isChecked())
            m_selected.insert(book);
        // Clicks on a single chip keep m_selected and the count line in step through this slot.
        // The bulk changes in _set_chips bypass it.
        connect(chip, &QPushButton::toggled, this, [this, book](bool checked) {
            if (checked)
                m_selected.insert(book);
            else
                m_selected.remove(book);
            _update_hint();
        });
        column.chips.append({book, short_name, chip});
    }
    // First placement in the grid: nothing is hidden yet, so every chip of the column is placed.
    _lay_out_visible(column);

    // The captured column is a reference to m_old or m_new, members that live as long as the
    // dialog and its buttons.
    connect(all, &QPushButton::clicked, this, [this, &column] { _set_chips(column.chips, true); });
    connect(none, &QPushButton::clicked, this, [this, &column] { _set_chips(column.chips, false); });
    return box;
}

QSet<QString> BookScopeDialog::selected_books() const
{
    return m_selected;
}

QList<BookScopeDialog::Chip> BookScopeDialog::all_chips() const
{
    return m_old.chips + m_new.chips;
}

void BookScopeDialog::_set_chips(const QList<Chip> &chips, bool checked)
{
    for (const Chip &chip : chips) {
        // The blocker stops toggled from reaching the per-chip slot. A preset over dozens of chips
        // therefore updates the set here and refreshes the count line only once, at the end.
        const QSignalBlocker blocker(chip.button);
        chip.button->setChecked(checked);
        if (checked)
            m_selected.insert(chip.book);
        else
            m_selected.remove(chip.book);
    }
    _update_hint();
}

void BookScopeDialog::_apply_filter(const QString &text)
{
    // Case-insensitive substring match on either the full or the short name. A filter of only
    // spaces trims to empty and shows every chip.
    const QString filter = text.trimmed().toLower();
    for (Column *column : {&m_old, &m_new}) {
        for (const Chip &chip : std::as_const(column->chips)) {
            const bool shown = filter.isEmpty() || chip.book.toLower().contains(filter)
                               || chip.short_name.toLower().contains(filter);
            chip.button->setVisible(shown);
        }
        _lay_out_visible(*column);
    }
}

// Visible chips are packed row by row, so that a filter leaves no holes in the grid.
void BookScopeDialog::_lay_out_visible(Column &column)
{
    // Every chip is taken out first so that the remaining ones can be renumbered from zero.
    for (const Chip &chip : std::as_const(column.chips))
        column.grid->removeWidget(chip.button);
    int index = 0;
    for (const Chip &chip : std::as_const(column.chips)) {
        // This uses isHidden, not isVisible. While the dialog is being built nothing is visible
        // yet, but only the chips the filter hid are explicitly hidden.
        if (chip.button->isHidden())
            continue;
        // Row-major packing: with CHIP_COLS of 2, the sixth visible chip (index 5) goes to row 2,
        // column 1.
        column.grid->addWidget(chip.button, index / CHIP_COLS, index % CHIP_COLS);
        ++index;
    }
}

void BookScopeDialog::_update_hint()
{
    const qsizetype total = m_old.chips.size() + m_new.chips.size();
    const qsizetype n = m_selected.size();
    // An empty selection is reported the same way as a full one, as all books. Any other selection
    // shows its count out of the total.
    if (n == 0 || n == total)
        m_hint->setText(u"当前：全部书卷（共 "_s + QString::number(total) + u" 卷）· 点选 chip 切换"_s);
    else
        m_hint->setText(u"已选 "_s + QString::number(n) + u" / "_s + QString::number(total) + u" 卷 · 点选 chip 切换"_s);
}

} // namespace veridane

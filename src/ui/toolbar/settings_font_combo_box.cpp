// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolbar/settings_font_combo_box.h"

#include "ui/toolbar/font_families.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStringListModel>

#include <algorithm>

namespace veridane {

namespace {

// Used whenever a family comes out empty: it seeds m_pending here, replaces a blank family in
// set_current_family, and is the last resort in current_family.
const QString FALLBACK_FAMILY = QStringLiteral("微软雅黑");

} // namespace

// Starts with one item holding only the pending family. The shared family list is fetched only in
// fill_families, so building the chooser does no font-list work.
SettingsFontComboBox::SettingsFontComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_pending(FALLBACK_FAMILY)
{
    setEditable(true);
    // NoInsert keeps typed text out of the items, so the list holds either the single pending
    // family or the shared family list.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(MAX_VISIBLE_ROWS);
    // Together with a minimum length of 10, the box's width hint comes from ten characters rather
    // than the longest item, so a long family name does not widen the dialog.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The list-specific settings apply only when the view really is a QListView. Uniform item
    // sizes spare the list from measuring every row of a long family list.
    if (auto *list = qobject_cast<QListView *>(view())) {
        list->setTextElideMode(Qt::ElideRight);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setUniformItemSizes(true);
    }
    // The pop-up frame is the list's parent; its show and hide tell the dialog when to hide the
    // colour bars, also when the list closes by a click outside or Escape.
    if (QWidget *frame = view()->parentWidget())
        frame->installEventFilter(this);

    // The completer has its own model, which stays empty until fill_families copies the family
    // list into it. Contains-matching without letter case suggests every family whose name holds
    // the typed text anywhere.
    m_completer_model = new QStringListModel(this);
    m_completer = new QCompleter(m_completer_model, this);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchContains);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(m_completer);

    // Blocked so that seeding the first item emits no index or text change.
    const QSignalBlocker blocker(this);
    addItem(m_pending);
    setCurrentIndex(0);
    setEditText(m_pending);
}

void SettingsFontComboBox::setCurrentFont(const QFont &font)
{
    set_current_family(font.family());
}

QFont SettingsFontComboBox::currentFont() const
{
    return QFont(current_family());
}

QString SettingsFontComboBox::current_family() const
{
    // For example, an edit showing "  Arial " gives "Arial". If the operator has emptied the text,
    // the pending family is used instead.
    const QString shown = currentText().trimmed();
    if (!shown.isEmpty())
        return shown;
    return m_pending.isEmpty() ? FALLBACK_FAMILY : m_pending;
}

void SettingsFontComboBox::set_current_family(const QString &family)
{
    // Before filling, the whole list is replaced by this one family, so it shows without the
    // family list. After filling, it is looked up in the full list instead.
    const QString trimmed = family.trimmed();
    m_pending = trimmed.isEmpty() ? FALLBACK_FAMILY : trimmed;
    if (m_filled) {
        _select_family(m_pending);
        return;
    }
    const QSignalBlocker blocker(this);
    clear();
    addItem(m_pending);
    setCurrentIndex(0);
    setEditText(m_pending);
}

void SettingsFontComboBox::_select_family(const QString &family)
{
    const QSignalBlocker blocker(this);
    // MatchFixedString compares without letter case; a family the system lacks selects no item
    // but is still shown, so it goes back unchanged.
    setCurrentIndex(findText(family, Qt::MatchFixedString));
    // Runs after setCurrentIndex, which replaces the edit text with the matched item's text.
    setEditText(family);
}

void SettingsFontComboBox::fill_families()
{
    if (m_filled)
        return;
    // Set before the work, so a repeated call returns at once.
    m_filled = true;
    // Read before clear(), which empties the edit text. Read afterwards, it would lose whatever
    // the operator typed and give the pending family.
    const QString shown = current_family();
    const QStringList &families = _font_families();
    {
        const QSignalBlocker blocker(this);
        // Repaints of the box and its list are held off while every item is added.
        setUpdatesEnabled(false);
        view()->setUpdatesEnabled(false);
        clear();
        addItems(families);
        m_completer_model->setStringList(families);
        view()->setUpdatesEnabled(true);
        setUpdatesEnabled(true);
    }
    _select_family(shown);
}

QSize SettingsFontComboBox::popup_size() const
{
    const QAbstractItemView *list = view();
    // For example, a 120-pixel box still gets a 160-pixel-wide pop-up.
    const int width = std::max(this->width(), MIN_POPUP_WIDTH);
    int row_height = count() > 0 ? list->sizeHintForRow(0) : -1;
    // With no rows, or no usable hint, the height is the font height plus 8, and never less than
    // 24.
    if (row_height <= 0)
        row_height = std::max(24, list->fontMetrics().height() + 8);
    // The row count is held between 1 and 14, and 4 pixels are added for the frame. For example,
    // 22-pixel rows with many families give 14 × 22 + 4 = 312.
    const int rows = std::min(MAX_VISIBLE_ROWS, std::max(1, count()));
    return {width, row_height * rows + 4};
}

void SettingsFontComboBox::showPopup()
{
    // A completer suggestion list left open would overlap the full list.
    if (QAbstractItemView *popup = m_completer->popup(); popup && popup->isVisible())
        popup->hide();
    // Filled before measuring, so that count() is the full family count.
    fill_families();

    // Fix the geometry first: a pop-up that grows after showing flashes as an empty frame.
    const QSize size = popup_size();
    QAbstractItemView *list = view();
    if (auto *frame = qobject_cast<QFrame *>(list->parentWidget())) {
        frame->setFixedSize(size);
        frame->setAutoFillBackground(true);
        // The list fills the inside of its frame.
        list->setFixedSize(frame->contentsRect().size());
    } else {
        list->setFixedSize(size);
    }

    // Announced before the base class shows the frame, so listeners can hide the colour bars
    // first. If the frame did not become visible, a false follows at once to match the true.
    m_popup_open = true;
    Q_EMIT popup_visibility_changed(true);
    QComboBox::showPopup();
    QWidget *frame = list->parentWidget();
    if (frame && frame->isVisible()) {
        frame->raise();
    } else if (m_popup_open) {
        m_popup_open = false;
        Q_EMIT popup_visibility_changed(false);
    }
}

bool SettingsFontComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // m_popup_open makes only the first Hide of the frame after opening report a close. The event
    // still goes on to the base filter.
    if (event->type() == QEvent::Hide && m_popup_open && watched == view()->parentWidget()) {
        m_popup_open = false;
        Q_EMIT popup_visibility_changed(false);
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace veridane

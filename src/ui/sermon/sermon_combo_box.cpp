// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/sermon_combo_box.h"

#include "ui/sermon/sermon_combo_delegate.h"
#include "ui/sermon/sermon_combo_list_view.h"
#include "ui/sermon/sermon_combo_polish.h"
#include "ui/sermon/sermon_theme.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// Smallest popup width for a box whose own width is pinned, so the list stays readable; any other
// box passes 1, and sermon_popup_geometry then uses the box's width, since it takes the larger of
// the two.
constexpr int FIXED_POPUP_MIN_WIDTH = 72;

} // namespace

SermonComboBox::SermonComboBox(QWidget *parent, bool searchable)
    : QComboBox(parent), m_theme(u"dark"_s), m_searchable(searchable)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaxVisibleItems(SERMON_POPUP_MAX_ROWS);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
    setInsertPolicy(QComboBox::NoInsert);
    // The box must be editable before _apply_edit_mode runs, because that method works on
    // lineEdit(), which only an editable combo has.
    setEditable(true);
    setCursor(Qt::PointingHandCursor);
    _apply_edit_mode();
}

void SermonComboBox::set_searchable(bool searchable)
{
    m_searchable = searchable;
    _apply_edit_mode();
}

void SermonComboBox::set_sermon_theme(const QString &theme)
{
    // An empty name falls back to "dark", the same default that sermon_combo_theme reports.
    m_theme = theme.isEmpty() ? u"dark"_s : theme;
    _apply_edit_mode();
}

void SermonComboBox::_apply_edit_mode()
{
    if (!isEditable())
        setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    QLineEdit *edit = lineEdit();
    // The plain box keeps its text read-only. The filter installed next turns a left click on that
    // text into opening or closing the popup.
    edit->setReadOnly(!m_searchable);
    edit->setCursor(m_searchable ? Qt::IBeamCursor : Qt::PointingHandCursor);
    edit->installEventFilter(this);
    if (QCompleter *completer = this->completer()) {
        // Searching means finding a family by any part of its name, not only its first letters.
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchContains);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        // An existing popup is reused, so repeated calls from theme or mode changes do not keep
        // replacing it. Only its style sheet is refreshed.
        auto *popup = qobject_cast<SermonComboListView *>(completer->popup());
        if (!popup) {
            popup = new SermonComboListView;
            completer->setPopup(popup);
        }
        if (!qobject_cast<SermonComboDelegate *>(popup->itemDelegate()))
            popup->setItemDelegate(new SermonComboDelegate(popup));
        popup->setStyleSheet(combo_popup_qss(m_theme));
    }
    polish_sermon_combo(this, m_theme);
}

int SermonComboBox::_min_popup_width() const
{
    // The width counts as pinned when the horizontal policy is Fixed or when the minimum and
    // maximum widths are equal.
    const bool fixed = sizePolicy().horizontalPolicy() == QSizePolicy::Fixed || minimumWidth() == maximumWidth();
    return fixed ? FIXED_POPUP_MIN_WIDTH : 1;
}

void SermonComboBox::showPopup()
{
    // The completer's suggestion list is hidden first, so it and the full list are never open at
    // the same time.
    if (QCompleter *completer = this->completer(); completer && completer->popup()->isVisible())
        completer->popup()->hide();
    polish_sermon_combo(this, m_theme);
    // A popup also closes without hidePopup (a click elsewhere closes the popup window itself).
    if (QWidget *frame = view()->parentWidget())
        frame->installEventFilter(this);
    // The popup is sized before Qt opens it and measured again afterwards, once the frame has been
    // placed. finish_sermon_popup then fixes the size and keeps the edge that lies against the
    // box.
    size_sermon_popup(this, sermon_popup_geometry(this, _min_popup_width()));
    if (count() > 0) {
        QComboBox::showPopup();
    } else if (QWidget *frame = view()->parentWidget()) {
        // Qt does not open an empty list; an empty box still answers a click with its one empty
        // row, so the operator sees that there is nothing to choose.
        frame->move(mapToGlobal(QPoint(0, height())));
        frame->show();
    }
    const SermonPopupGeometry geometry = sermon_popup_geometry(this, _min_popup_width());
    size_sermon_popup(this, geometry);
    finish_sermon_popup(this, geometry, m_theme);
}

void SermonComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // Sizing the popup lowers maxVisibleItems to the row count shown, for example 3 for three
    // entries. Closing restores the limit of 8 for the next opening.
    setMaxVisibleItems(SERMON_POPUP_MAX_ROWS);
}

bool SermonComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // The event is consumed (return true), so a click on the read-only text only toggles the list
    // and never places a cursor or starts a selection.
    if (watched == lineEdit() && !m_searchable
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (view()->isVisible())
            hidePopup();
        else
            showPopup();
        return true;
    }
    // This covers a popup that closed without hidePopup; the filter was put on the frame in
    // showPopup.
    if (watched == view()->parentWidget() && event->type() == QEvent::Hide)
        setMaxVisibleItems(SERMON_POPUP_MAX_ROWS);
    return QComboBox::eventFilter(watched, event);
}

} // namespace veridane

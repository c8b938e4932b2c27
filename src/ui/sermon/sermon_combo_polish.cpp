// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/sermon_combo_polish.h"

#include "ui/sermon/sermon_combo_box.h"
#include "ui/sermon/sermon_combo_delegate.h"
#include "ui/sermon/sermon_combo_list_view.h"
#include "ui/sermon/sermon_combo_popup_filter.h"
#include "ui/sermon/sermon_theme.h"
#include "ui/themes/theme_tokens.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// A dynamic property that records the theme on any QComboBox, so sermon_combo_theme can read it
// back later.
constexpr char THEME_PROPERTY[] = "sermonTheme";

void polish_list(QAbstractItemView *view, const QString &theme)
{
    // The delegate is installed only once, so repeated polishing keeps the same one.
    if (!qobject_cast<SermonComboDelegate *>(view->itemDelegate()))
        view->setItemDelegate(new SermonComboDelegate(view));
    view->setStyleSheet(combo_popup_qss(theme));
    const QVariantMap tokens = theme_tokens(theme);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, theme_color(tokens, u"surface_raised"_s));
    palette.setColor(QPalette::Text, theme_color(tokens, u"text"_s));
    palette.setColor(QPalette::Highlight, theme_color(tokens, u"accent"_s));
    palette.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
    view->setPalette(palette);
    // Without an auto-filled background, the Base colour set above would not be painted behind the
    // rows.
    view->setAutoFillBackground(true);
}

} // namespace

SermonPopupGeometry sermon_popup_geometry(const QComboBox *combo, int min_width)
{
    SermonPopupGeometry geometry;
    const int items = combo->count();
    // The row count is the number of entries, clamped to 1 through 8. An empty box still gets one
    // row, and 12 entries give 8.
    geometry.rows = qMin(SERMON_POPUP_MAX_ROWS, qMax(1, items));
    geometry.row_height = SERMON_POPUP_ROW_HEIGHT;
    if (items > 0)
        geometry.row_height = qMax(combo->view()->sizeHintForRow(0), SERMON_POPUP_ROW_HEIGHT);
    // Example: three entries of 44 pixels give 3 × 44 + 12 = 144 pixels of height. The width is
    // the box's width, or min_width if that is larger.
    geometry.size = QSize(qMax(min_width, combo->width()), geometry.row_height * geometry.rows + SERMON_POPUP_EXTRA_HEIGHT);
    return geometry;
}

void size_sermon_popup(QComboBox *combo, const SermonPopupGeometry &geometry)
{
    combo->setMaxVisibleItems(geometry.rows);
    QAbstractItemView *view = combo->view();
    view->setFixedSize(geometry.size);
    if (QWidget *container = view->parentWidget())
        container->setFixedSize(geometry.size);
}

void finish_sermon_popup(QComboBox *combo, const SermonPopupGeometry &geometry, const QString &theme)
{
    QAbstractItemView *view = combo->view();
    // The view's window is the popup frame only while the popup is open as its own window;
    // otherwise nothing is done.
    QWidget *frame = view->window();
    if (!frame || frame == combo->window())
        return;
    frame->setAutoFillBackground(true);
    frame->setStyleSheet(combo_frame_qss(theme));
    const QRect before = frame->geometry();
    const int combo_top = combo->mapToGlobal(QPoint(0, 0)).y();
    frame->setFixedSize(geometry.size);
    view->setFixedSize(geometry.size);
    // Qt placed a popup that did not fit below the box above it, bottom against the box; a
    // changed height must keep that edge or the popup would cover the box or leave a gap.
    if (before.top() < combo_top)
        frame->move(before.left(), before.bottom() + 1 - geometry.size.height());
    frame->raise();
}

void polish_sermon_combo(QComboBox *combo, const QString &theme)
{
    if (!combo)
        return;
    combo->setProperty(THEME_PROPERTY, theme);
    // The limit is clamped into the range 1 to 8.
    if (combo->maxVisibleItems() > SERMON_POPUP_MAX_ROWS || combo->maxVisibleItems() < 1)
        combo->setMaxVisibleItems(SERMON_POPUP_MAX_ROWS);

    const bool sermon_box = qobject_cast<SermonComboBox *>(combo) != nullptr;
    // A SermonComboBox manages its own read-only state from its searchable flag, so only other
    // combos are made read-only here.
    if (!combo->isEditable()) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (!sermon_box)
            combo->lineEdit()->setReadOnly(true);
    }

    auto *view = qobject_cast<SermonComboListView *>(combo->view());
    if (!view) {
        view = new SermonComboListView;
        combo->setView(view);
    }
    polish_list(view, theme);

    // A box style sheet with this rule would also style the popup list, so the whole sheet is
    // cleared and polish_list's sheet takes over.
    if (combo->styleSheet().contains(u"QComboBox QAbstractItemView"_s))
        combo->setStyleSheet(QString());

    if (!sermon_box) {
        // Only direct children are searched, and an existing filter is reused, so polishing a
        // plain combo again never adds a second filter.
        auto *filter = combo->findChild<SermonComboPopupFilter *>(QString(), Qt::FindDirectChildrenOnly);
        if (!filter)
            filter = new SermonComboPopupFilter(combo);
        filter->hook();
    }
}

QString sermon_combo_theme(const QComboBox *combo)
{
    // Both a null combo and a combo that has never been polished give "dark".
    const QString theme = combo ? combo->property(THEME_PROPERTY).toString() : QString();
    return theme.isEmpty() ? u"dark"_s : theme;
}

} // namespace veridane

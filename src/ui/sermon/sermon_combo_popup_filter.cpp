// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/sermon_combo_popup_filter.h"

#include "ui/sermon/sermon_combo_delegate.h"
#include "ui/sermon/sermon_combo_polish.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace veridane {

SermonComboPopupFilter::SermonComboPopupFilter(QComboBox *combo) : QObject(combo), m_combo(combo)
{
}

void SermonComboPopupFilter::hook()
{
    if (QLineEdit *edit = m_combo->lineEdit())
        edit->installEventFilter(this);
    QWidget *frame = m_combo->view()->parentWidget();
    if (frame != m_frame) {
        if (m_frame)
            m_frame->removeEventFilter(this);
        m_frame = frame;
        if (m_frame)
            m_frame->installEventFilter(this);
    }
}

bool SermonComboPopupFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The box's children (this filter, the popup frame) go after its own destructor has run: it is
    // then no QComboBox any more, and the events its frame still sends must not reach it as one.
    if (!qobject_cast<QComboBox *>(parent()))
        return QObject::eventFilter(watched, event);
    if (watched == m_combo->lineEdit() && m_combo->lineEdit()->isReadOnly()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (m_combo->view()->isVisible())
            m_combo->hidePopup();
        else
            m_combo->showPopup();
        return true;
    }
    if (watched == m_frame && event->type() == QEvent::Show && !m_fitting) {
        // Polishing may replace styles and touch the frame; it must not come back here.
        m_fitting = true;
        const QString theme = sermon_combo_theme(m_combo);
        polish_sermon_combo(m_combo, theme);
        const SermonPopupGeometry geometry = sermon_popup_geometry(m_combo, 1);
        size_sermon_popup(m_combo, geometry);
        finish_sermon_popup(m_combo, geometry, theme);
        m_fitting = false;
    } else if (watched == m_frame && event->type() == QEvent::Hide) {
        m_combo->setMaxVisibleItems(SERMON_POPUP_MAX_ROWS);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/slide_stage.h"

#include <QPainter>
#include <QWheelEvent>

namespace veridane {

SlideStage::SlideStage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sermonSlideStage"));
    // Opaque painting is allowed because paintEvent fills the whole rect with black, so Qt need
    // not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SlideStage::show_slide(const SermonDocument &, const Slide &, bool)
{
    update();
}

void SlideStage::_fit_view()
{
    ++m_fit_count;
}

void SlideStage::abort_playback()
{
}

void SlideStage::clear_stage()
{
    m_slide_id.reset();
    update();
}

void SlideStage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void SlideStage::wheelEvent(QWheelEvent *event)
{
    // The wheel event is accepted even when paging is off, so it never passes on to the parent.
    event->accept();
    if (!m_wheel_pages)
        return;
    // The angle delta is used; the pixel delta only when the angle delta's y is zero.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->pixelDelta().y();
    // A positive delta (wheel up, e.g. 120) asks for the previous page (-1), a negative one for
    // the next (+1).
    if (delta != 0)
        Q_EMIT page_step_requested(delta > 0 ? -1 : 1);
}

} // namespace veridane

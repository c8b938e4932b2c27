// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/scripture_body.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace veridane {

namespace {

constexpr double SCROLL_EPSILON = 0.0001;

// Every document a body shows gets a new number, so a strip cache never mistakes a new
// document at an old address for the old one.
quint64 next_content_serial()
{
    static quint64 serial = 0;
    return ++serial;
}

std::shared_ptr<QTextDocument> new_document()
{
    auto document = std::make_shared<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    return document;
}

} // namespace

ScriptureBody::ScriptureBody(QWidget *parent)
    : QWidget(parent)
    , m_document(new_document())
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // Nothing but text is painted here; the display's background shows through.
    setAttribute(Qt::WA_NoSystemBackground);
}

// Before changing the document: a shared one is replaced by a copy of this body's own.
void ScriptureBody::_own_document()
{
    if (!m_document_shared)
        return;
    std::shared_ptr<QTextDocument> copy(m_document->clone());
    copy->setUndoRedoEnabled(false);
    copy->setDocumentMargin(0);
    copy->setTextWidth(m_document->textWidth());
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    m_document = std::move(copy);
    m_document_shared = false;
}

void ScriptureBody::show_document(std::shared_ptr<QTextDocument> document, bool shared,
                                  std::optional<double> fixed_width)
{
    if (!document)
        return;
    m_document = std::move(document);
    m_document_shared = shared;
    m_fixed_text_width = fixed_width;
    _content_changed();
    // Built at this body's width already, so this lays nothing out again.
    _refit_text_width();
}

void ScriptureBody::set_html(const QString &html)
{
    if (m_document_shared) {
        const double width = m_document->textWidth();
        m_document = new_document();
        m_document_shared = false;
        m_document->setTextWidth(width);
    }
    m_document->setHtml(html);
    m_document->setDocumentMargin(0);
    // Qt drops each block's shaping after layout and shapes the text again at every paint unless
    // asked to keep it; scrolling repaints constantly, so keep it.
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    _content_changed();
    _clamp_silently();
    update();
}

void ScriptureBody::_content_changed()
{
    m_content_serial = next_content_serial();
    m_strips.content_changed();
}

void ScriptureBody::set_backdrop(std::optional<QColor> colour)
{
    if (colour && !colour->isValid())
        colour.reset();
    if (colour)
        colour->setAlpha(255);
    if (colour == m_backdrop)
        return;
    m_backdrop = colour;
    m_strips.clear();
    _update_opacity();
    update();
}

void ScriptureBody::set_strip_cache_enabled(bool on)
{
    m_strips_enabled = on;
    m_strips.clear();
    _update_opacity();
    update();
}

void ScriptureBody::set_fills_backdrop(bool on)
{
    m_fills_backdrop = on;
    _update_opacity();
    update();
}

// Over a plain colour the projection's body paints every pixel itself (strips and the colour),
// so the display need not paint its background under it at every scroll step.
void ScriptureBody::_update_opacity()
{
    const bool opaque = m_backdrop && m_strips_enabled && m_fills_backdrop;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void ScriptureBody::set_pads(int left, int right, int bottom)
{
    m_left_pad = std::max(0, left);
    m_right_pad = std::max(0, right);
    m_bottom_pad = std::max(0, bottom);
    _refit_text_width();
}

void ScriptureBody::set_text_width(double width)
{
    // std::max keeps 1.0 for a NaN width as well.
    const double fitted = std::max(1.0, width);
    // Qt lays the whole document out again for any width it is given, even the same one.
    if (m_document->textWidth() != fitted) {
        _own_document();
        m_document->setTextWidth(fitted);
        _content_changed();
    }
    _clamp_silently();
    update();
}

void ScriptureBody::set_fixed_text_width(std::optional<double> width)
{
    m_fixed_text_width = width;
    _refit_text_width();
}

double ScriptureBody::text_width() const
{
    return m_document->textWidth();
}

double ScriptureBody::fitted_text_width() const
{
    return std::max(1.0, m_fixed_text_width ? *m_fixed_text_width : double(width() - m_left_pad - m_right_pad));
}

void ScriptureBody::_refit_text_width()
{
    set_text_width(fitted_text_width());
}

double ScriptureBody::content_height() const
{
    return m_document->size().height();
}

double ScriptureBody::view_height() const
{
    return std::max(1, std::max(0, height() - m_bottom_pad));
}

double ScriptureBody::max_scroll() const
{
    return std::max(0.0, content_height() - view_height());
}

double ScriptureBody::scroll_fraction() const
{
    const double maximum = max_scroll();
    return maximum <= 0.0 ? 0.0 : m_scroll_y / maximum;
}

void ScriptureBody::_clamp_silently()
{
    // An offset of 0 never needs the layout, which keeps a fresh passage from being laid out twice.
    if (m_scroll_y <= 0.0) {
        m_scroll_y = 0.0;
        return;
    }
    m_scroll_y = std::clamp(m_scroll_y, 0.0, max_scroll());
}

void ScriptureBody::set_scroll_y(double value, bool notify)
{
    if (std::isnan(value))
        return;
    const double clamped = value <= 0.0 ? 0.0 : std::min(value, max_scroll());
    if (std::abs(clamped - m_scroll_y) < SCROLL_EPSILON) {
        m_scroll_y = clamped;
        return;
    }
    m_scroll_y = clamped;
    // The strip under the view never holds text, so the footer over it need not repaint; and
    // a step too small to move the text by a device pixel changes no pixel at all.
    if (!(m_backdrop && m_strips_enabled && m_strips.same_picture_at(clamped)))
        update(0, 0, width(), std::max(0, height() - m_bottom_pad));
    if (notify)
        Q_EMIT scroll_changed(m_scroll_y);
}

void ScriptureBody::set_scroll_fraction(double fraction)
{
    if (std::isnan(fraction))
        return;
    set_scroll_y(std::clamp(fraction, 0.0, 1.0) * max_scroll());
}

void ScriptureBody::scroll_by(double delta)
{
    set_scroll_y(m_scroll_y + delta);
}

void ScriptureBody::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const double visible = std::max(0, height() - m_bottom_pad);
    const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
    // Opaque: every pixel is the body's, the strip under the footer included. The strips cover
    // the rest edge to edge.
    if (opaque)
        painter.fillRect(QRectF(0, visible, width(), height() - visible), *m_backdrop);
    painter.setClipRect(QRectF(0, 0, width(), visible));
    if (m_backdrop && m_strips_enabled) {
        ScriptureStrips::Scene scene;
        scene.document = m_document;
        scene.content_serial = m_content_serial;
        scene.scroll = m_scroll_y;
        scene.left_pad = m_left_pad;
        scene.width = width();
        scene.height = visible;
        scene.backdrop = *m_backdrop;
        scene.palette = palette();
        if (m_strips.paint(painter, scene))
            return;
    }
    if (opaque)
        painter.fillRect(QRectF(0, 0, width(), visible), *m_backdrop);
    painter.translate(m_left_pad, -m_scroll_y);

    QAbstractTextDocumentLayout::PaintContext context;
    // Only the lines inside the view are drawn, so a long chapter costs no more than a short one.
    context.clip = QRectF(-m_left_pad, m_scroll_y, width(), visible);
    context.palette = palette();
    m_document->documentLayout()->draw(&painter, context);
}

void ScriptureBody::wheelEvent(QWheelEvent *event)
{
    if (m_follow_only) {
        event->accept();
        return;
    }
    double delta = 0.0;
    if (event->pixelDelta().y() != 0)
        delta = -double(event->pixelDelta().y());
    else if (event->angleDelta().y() != 0)
        delta = -(double(event->angleDelta().y()) / 120.0) * m_wheel_step;
    else {
        event->ignore();
        return;
    }
    const double before = m_scroll_y;
    scroll_by(delta);
    // At either end the wheel goes on to the parent, which may scroll or page instead.
    if (std::abs(m_scroll_y - before) > SCROLL_EPSILON)
        event->accept();
    else
        event->ignore();
}

void ScriptureBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _refit_text_width();
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/scripture_strips.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

namespace veridane {

namespace {

// Lines are chosen by whether they meet the strip; a glyph may reach a little beyond its line
// (raised verse numbers, descenders), so lines this close are drawn as well.
constexpr double OVERHANG_DEVICE_PIXELS = 64.0;

} // namespace

void ScriptureStrips::clear()
{
    m_strips.clear();
    m_rendered = 0;
    m_painted = false;
}

bool ScriptureStrips::same_picture_at(double scroll) const
{
    return m_painted && qint64(std::floor(m_painted_scale * scroll - m_painted_top + 0.5)) == m_painted_shift;
}

bool ScriptureStrips::paint(QPainter &painter, const Scene &scene)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m11() != device.m22() || !scene.document)
        return false;
    const double scale = device.m11();
    // Whole device pixels are copied; the fraction of the horizontal origin is rendered into the
    // strips, so glyphs land on the same sub-pixel positions as when drawn directly.
    const double origin_x = std::floor(device.dx());
    const QPaintDevice *target = painter.device();
    Key key;
    key.document = scene.document;
    key.serial = scene.content_serial;
    key.scale = scale;
    key.fraction_x = device.dx() - origin_x;
    key.left_pad = scene.left_pad;
    key.device_width = int(std::ceil(key.fraction_x + scale * scene.width));
    key.backdrop = scene.backdrop.rgba();
    key.hints = int(painter.renderHints());
    key.dpi = target ? target->logicalDpiY() : 96;
    if (!(key == m_key)) {
        clear();
        m_key = key;
    }
    if (key.device_width <= 0 || scene.height <= 0.0)
        return true;

    // Device row y shows the document's device row y + shift (the scroll rounded to whole
    // device pixels; at whole-pixel offsets this is exactly where drawing would put it).
    const double top = device.dy();
    const double bottom = top + scale * scene.height;
    const qint64 shift = qint64(std::floor(scale * scene.scroll - top + 0.5));
    const qint64 first_row = qint64(std::floor(top)) + shift;
    const qint64 last_row = qint64(std::ceil(bottom)) - 1 + shift;
    const int first = int(std::floor(double(first_row) / STRIP_HEIGHT));
    const int last = int(std::floor(double(last_row) / STRIP_HEIGHT));

    // Strips far from the view go; the one below the view stays for the auto-scroll.
    for (auto it = m_strips.begin(); it != m_strips.end();) {
        if (it.key() < first - 1 || it.key() > last + 2)
            it = m_strips.erase(it);
        else
            ++it;
    }

    painter.save();
    // Draw in device pixels: undo everything between the painter's coordinates and the device.
    const QTransform to_device = painter.worldTransform().inverted() * device;
    painter.setWorldTransform(to_device.inverted());
    for (int index = first; index <= last; ++index)
        painter.drawImage(QPoint(int(origin_x), int(qint64(index) * STRIP_HEIGHT - shift)), _strip(index, scene));
    painter.restore();
    m_painted = true;
    m_painted_scale = scale;
    m_painted_top = top;
    m_painted_shift = shift;
    return true;
}

const QImage &ScriptureStrips::_strip(int index, const Scene &scene)
{
    const auto found = m_strips.constFind(index);
    if (found != m_strips.constEnd())
        return *found;

    QImage image(m_key.device_width, STRIP_HEIGHT, QImage::Format_RGB32);
    const int dots_per_metre = int(std::lround(m_key.dpi / 0.0254));
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    image.fill(scene.backdrop);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::RenderHints(m_key.hints));
        const double scale = m_key.scale;
        const double top = double(index) * STRIP_HEIGHT;
        painter.setTransform(QTransform(scale, 0, 0, scale, m_key.fraction_x + scale * m_key.left_pad, -top));
        QAbstractTextDocumentLayout::PaintContext context;
        const double margin = OVERHANG_DEVICE_PIXELS / scale;
        context.clip = QRectF(-m_key.left_pad, top / scale - margin, double(m_key.device_width) / scale,
                              STRIP_HEIGHT / scale + 2 * margin);
        context.palette = scene.palette;
        scene.document->documentLayout()->draw(&painter, context);
    }
    ++m_rendered;
    return *m_strips.insert(index, std::move(image));
}

} // namespace veridane

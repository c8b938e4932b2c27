// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/scripture_strips.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace veridane {

namespace {

// Lines are chosen by whether they meet the strip; a glyph may reach a little beyond its line
// (raised verse numbers, descenders), so lines this close are drawn as well.
constexpr double OVERHANG_DEVICE_PIXELS = 64.0;

bool same_format(const QTextFormat &a, const QTextFormat &b)
{
    return a.type() == b.type() && a.properties() == b.properties();
}

// The end of the format run that holds the character before `end`: text up to there is shaped
// together with the line's last characters.
int run_end(const QList<QTextLayout::FormatRange> &ranges, int end)
{
    for (const QTextLayout::FormatRange &range : ranges) {
        if (range.start < end && end <= range.start + range.length)
            return range.start + range.length;
    }
    return end;
}

// The format runs over [start, end), cut to it.
QList<QTextLayout::FormatRange> runs_within(const QList<QTextLayout::FormatRange> &ranges, int start, int end)
{
    QList<QTextLayout::FormatRange> within;
    for (const QTextLayout::FormatRange &range : ranges) {
        const int from = std::max(start, range.start);
        const int to = std::min(end, range.start + range.length);
        if (from < to)
            within.append({from, to - from, range.format});
    }
    return within;
}

bool same_runs(const QList<QTextLayout::FormatRange> &a, const QList<QTextLayout::FormatRange> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].start != b[i].start || a[i].length != b[i].length || !same_format(a[i].format, b[i].format))
            return false;
    }
    return true;
}

// A paragraph as the comparison reads it: its layout, text and format runs, read once.
struct Paragraph
{
    explicit Paragraph(const QTextBlock &block)
        : layout(block.layout()), text(block.text()), runs(block.textFormats())
    {
    }
    const QTextLayout *layout;
    QString text;
    QList<QTextLayout::FormatRange> runs;
};

// Line i of two paragraphs draws the same: same place and breaks, same text and formats through
// the end of the run the line ends in (shaped as one), and both last lines or neither (the last
// line of a paragraph is not justified).
bool same_line(const Paragraph &a, const Paragraph &b, int i)
{
    const QTextLine p = a.layout->lineAt(i);
    const QTextLine q = b.layout->lineAt(i);
    if ((i + 1 == a.layout->lineCount()) != (i + 1 == b.layout->lineCount()) || p.rect() != q.rect()
        || p.textStart() != q.textStart() || p.textLength() != q.textLength()
        || p.naturalTextWidth() != q.naturalTextWidth())
        return false;
    const int end = p.textStart() + p.textLength();
    const int through = run_end(a.runs, end);
    return through == run_end(b.runs, end)
           && QStringView(a.text).mid(p.textStart(), through - p.textStart())
                  == QStringView(b.text).mid(q.textStart(), through - q.textStart())
           && same_runs(runs_within(a.runs, p.textStart(), through), runs_within(b.runs, q.textStart(), through));
}

} // namespace

// Where a paragraph's layout stands in the document. A layout inside a table cell is placed
// relative to its cell; the document layout knows where the cell is.
static QPointF block_origin(const QTextDocument &document, const QTextBlock &block, bool framed)
{
    return framed ? document.documentLayout()->blockBoundingRect(block).topLeft() : block.layout()->position();
}

double unchanged_height(const QTextDocument &before, const QTextDocument &after)
{
    if (before.textWidth() != after.textWidth() || before.documentMargin() != after.documentMargin()
        || before.defaultFont() != after.defaultFont()
        || !same_format(before.rootFrame()->frameFormat(), after.rootFrame()->frameFormat()))
        return 0.0;
    const bool framed = !before.rootFrame()->childFrames().isEmpty() || !after.rootFrame()->childFrames().isEmpty();
    QTextBlock a = before.begin();
    QTextBlock b = after.begin();
    for (; a.isValid() && b.isValid(); a = a.next(), b = b.next()) {
        const QTextLayout *x = a.layout();
        const QTextLayout *y = b.layout();
        const QPointF p = block_origin(before, a, framed);
        const QPointF q = block_origin(after, b, framed);
        if (p != q || !same_format(a.blockFormat(), b.blockFormat()) || !same_format(a.charFormat(), b.charFormat())
            || x->lineCount() == 0 || y->lineCount() == 0)
            return std::min(p.y(), q.y());
        const Paragraph first(a);
        const Paragraph second(b);
        for (int i = 0; i < std::min(x->lineCount(), y->lineCount()); ++i) {
            if (!same_line(first, second, i))
                return p.y() + x->lineAt(i).y();
        }
    }
    if (a.isValid())
        return block_origin(before, a, framed).y();
    if (b.isValid())
        return block_origin(after, b, framed).y();
    return std::numeric_limits<double>::infinity();
}

void ScriptureStrips::clear()
{
    m_strips.clear();
    m_document.reset();
    m_serial = 0;
    m_rendered = 0;
    m_kept = 0;
    m_painted = false;
}

// A new document keeps the strips that lie wholly above its first changed line, overhang
// included. A document changed in place (a new width) has no old layout to compare with.
void ScriptureStrips::_follow_document(const Scene &scene)
{
    if (scene.document == m_document && scene.content_serial == m_serial)
        return;
    const double unchanged = m_document && scene.document != m_document
                                 ? unchanged_height(*m_document, *scene.document)
                                 : 0.0;
    const double limit = m_key.scale * unchanged - OVERHANG_DEVICE_PIXELS;
    m_kept = 0;
    for (auto it = m_strips.begin(); it != m_strips.end();) {
        if (double(qint64(it.key()) + 1) * STRIP_HEIGHT <= limit) {
            ++m_kept;
            ++it;
        } else {
            it = m_strips.erase(it);
        }
    }
    m_document = scene.document;
    m_serial = scene.content_serial;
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
    _follow_document(scene);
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

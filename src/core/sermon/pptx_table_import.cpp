// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/pptx_table_import.h"

#include "core/sermon/pptx_shape_look.h"
#include "core/sermon/sermon_constructors.h"

#include <algorithm>
#include <optional>

namespace veridane::pptx {

namespace {

// Past these a table is not a slide's table any more; the rest is left out.
constexpr int MAX_GRID = 100;

// One side of a cell's line as it will be drawn: the resolved colour and the width already scaled
// to canvas pixels.
struct Border
{
    QColor color;
    double width = 0; // canvas pixels

    // Widths are compared with 1 added because qFuzzyCompare cannot compare against zero. Four
    // sides equal under this test let a cell draw one outline instead of four bars.
    friend bool operator==(const Border &a, const Border &b) { return a.color == b.color && qFuzzyCompare(a.width + 1, b.width + 1); }
};

// The first fill child of the line decides the colour. An a:noFill before any fill gives no
// border, and so do a fill that resolves to nothing, a fully transparent colour, or a width that
// is not positive. A missing w counts as 12700 EMU; at scale 0.0001 that is 1.27 pixels, and
// anything thinner is raised to half a pixel.
std::optional<Border> border_of(const XmlNode *line, const ColorResolver &colors, double scale)
{
    if (!line)
        return std::nullopt;
    std::optional<QColor> color;
    for (XmlNode *c = xml::first_child(line); c; c = xml::next_sibling(c)) {
        if (xml::is(c, Ns::A, "noFill"))
            return std::nullopt;
        if (xml::is(c, Ns::A, "solidFill") || xml::is(c, Ns::A, "gradFill") || xml::is(c, Ns::A, "pattFill")) {
            color = fill_color(c, colors);
            break;
        }
    }
    if (!color || color->alpha() == 0)
        return std::nullopt;
    const double width = double(xml::attr_int(line, "w").value_or(12700)) * scale;
    // Written as !(width > 0) so that a NaN width is rejected as well as zero or negative ones.
    if (!(width > 0))
        return std::nullopt;
    return Border{*color, std::max(0.5, width)};
}

// A rectangle in the given fill and its opacity, with its place and size then taken from the box.
// Each side is kept at least one pixel, so a zero-height row or a hairline bar still becomes a
// drawable element.
Element shape(const QRectF &box, const QColor &fill)
{
    Element element = new_shape_element(QStringLiteral("rect"), 1920, 1080, hex(fill), fill.alphaF());
    element.x = box.x();
    element.y = box.y();
    element.w = std::max(1.0, box.width());
    element.h = std::max(1.0, box.height());
    return element;
}

// The anchor in a:tcPr maps to v_align words: ctr gives middle, b gives bottom, and anything else,
// a missing anchor included, gives top.
QString anchor_words(const QString &anchor)
{
    if (anchor == u"ctr")
        return QStringLiteral("middle");
    if (anchor == u"b")
        return QStringLiteral("bottom");
    return QStringLiteral("top");
}

} // namespace

TableLayout layout_table(const XmlNode *graphic_frame, QPointF origin, double scale_x, double scale_y,
                         const ColorResolver &colors)
{
    TableLayout layout;
    const XmlNode *table = xml::descendant(graphic_frame, Ns::A, "tbl");
    // The edges are cumulative and start at 0, so entry i is where column i begins. For example,
    // gridCol widths of 100 and 300 EMU at scale 0.01 give the edges 0, 1 and 4. Negative widths
    // count as 0.
    QList<double> columns{0};
    for (const XmlNode *column : xml::children(xml::child(table, Ns::A, "tblGrid"), Ns::A, "gridCol")) {
        // The size is checked before each append, so at most MAX_GRID + 1 edges, that is MAX_GRID
        // columns, are kept. Rows are bounded the same way below.
        if (columns.size() > MAX_GRID)
            break;
        columns.append(columns.last() + double(std::max<qint64>(0, xml::attr_int(column, "w").value_or(0))) * scale_x);
    }
    const QList<XmlNode *> rows = xml::children(table, Ns::A, "tr");
    QList<double> row_edges{0};
    for (const XmlNode *row : rows) {
        if (row_edges.size() > MAX_GRID)
            break;
        row_edges.append(row_edges.last() + double(std::max<qint64>(0, xml::attr_int(row, "h").value_or(0))) * scale_y);
    }
    // A table without gridCol entries has zero columns, so every row's cell loop stops at once and
    // no cells are produced.
    const int column_count = int(columns.size()) - 1;
    const int row_count = int(row_edges.size()) - 1;

    QList<Element> borders;
    const double border_scale = std::min(scale_x, scale_y);
    // rows.at(r) stays in range because row_edges received one entry per row, in the same order.
    for (int r = 0; r < row_count; ++r) {
        int c = 0;
        for (const XmlNode *cell : xml::children(rows.at(r), Ns::A, "tc")) {
            if (c >= column_count)
                break;
            const int column = c;
            // Spans are clamped to what is left of the grid, so the box never reads past the last
            // edge. For example, gridSpan 5 on the second of three columns becomes 2.
            const int column_span = int(std::clamp<qint64>(xml::attr_int(cell, "gridSpan").value_or(1), 1, column_count - column));
            const int row_span = int(std::clamp<qint64>(xml::attr_int(cell, "rowSpan").value_or(1), 1, row_count - r));
            // c advances by one per a:tc, not by the span. The hMerge cells that follow a spanning
            // cell take up their own columns.
            c += 1;
            // Cells under a merge belong to the cell that spans them.
            if (xml::attr_bool(cell, "hMerge").value_or(false) || xml::attr_bool(cell, "vMerge").value_or(false))
                continue;
            const QRectF box(origin.x() + columns.at(column), origin.y() + row_edges.at(r),
                             columns.at(column + column_span) - columns.at(column),
                             row_edges.at(r + row_span) - row_edges.at(r));
            const XmlNode *properties = xml::child(cell, Ns::A, "tcPr");
            std::optional<QColor> fill;
            // The first fill-like child of a:tcPr becomes the cell fill. With none, or one that
            // resolves to nothing, the cell gets no fill shape unless it has an outline.
            for (XmlNode *f = xml::first_child(properties); f; f = xml::next_sibling(f)) {
                if (xml::is(f, Ns::A, "solidFill") || xml::is(f, Ns::A, "gradFill") || xml::is(f, Ns::A, "pattFill")) {
                    fill = fill_color(f, colors);
                    break;
                }
            }
            const std::optional<Border> left = border_of(xml::child(properties, Ns::A, "lnL"), colors, border_scale);
            const std::optional<Border> right = border_of(xml::child(properties, Ns::A, "lnR"), colors, border_scale);
            const std::optional<Border> top = border_of(xml::child(properties, Ns::A, "lnT"), colors, border_scale);
            const std::optional<Border> bottom = border_of(xml::child(properties, Ns::A, "lnB"), colors, border_scale);
            const bool one_outline = left && left == right && left == top && left == bottom;
            if (fill || one_outline) {
                // A cell with an outline but no fill gets a fully transparent rectangle, so only
                // its outline shows.
                Element element = shape(box, fill.value_or(QColor(0, 0, 0, 0)));
                if (one_outline) {
                    element.style.line_color = hex(left->color);
                    element.style.line_width = left->width;
                }
                layout.shapes.append(element);
            }
            if (!one_outline) {
                // Each side as a bar centred on the edge, as the line would be drawn.
                auto bar = [&](const std::optional<Border> &border, const QRectF &rect) {
                    if (!border)
                        return;
                    // Neighbouring cells name their shared edge twice; it is drawn once.
                    const bool drawn = std::any_of(borders.cbegin(), borders.cend(), [&](const Element &e) {
                        // The stored sizes were raised to one pixel by shape(), so the candidate
                        // is compared the same way. Colour is compared too: when two cells give a
                        // shared edge different colours, both bars are kept, and the later one is
                        // drawn on top.
                        return qFuzzyCompare(e.x + 1, rect.x() + 1) && qFuzzyCompare(e.y + 1, rect.y() + 1)
                               && qFuzzyCompare(e.w, std::max(1.0, rect.width())) && qFuzzyCompare(e.h, std::max(1.0, rect.height()))
                               && e.style.color == hex(border->color);
                    });
                    if (!drawn)
                        borders.append(shape(rect, border->color));
                };
                // For a missing side the rectangle is built with zero width, but bar returns
                // before using it.
                bar(left, QRectF(box.left() - (left ? left->width : 0) / 2, box.top(), left ? left->width : 0, box.height()));
                bar(right, QRectF(box.right() - (right ? right->width : 0) / 2, box.top(), right ? right->width : 0, box.height()));
                bar(top, QRectF(box.left(), box.top() - (top ? top->width : 0) / 2, box.width(), top ? top->width : 0));
                bar(bottom, QRectF(box.left(), box.bottom() - (bottom ? bottom->width : 0) / 2, box.width(), bottom ? bottom->width : 0));
            }
            const XmlNode *body = xml::child(cell, Ns::A, "txBody");
            if (body) {
                // The value is clamped to the range 0 to 2^40 EMU, so a negative or huge attribute
                // cannot flip the box or overflow. The defaults are 91440 EMU (0.1 inch) left and
                // right and 45720 EMU top and bottom.
                auto margin = [&](const char *name, qint64 fallback, double scale) {
                    return double(std::clamp<qint64>(xml::attr_int(properties, name).value_or(fallback), 0, qint64(1) << 40)) * scale;
                };
                const double left_margin = margin("marL", 91440, scale_x);
                const double right_margin = margin("marR", 91440, scale_x);
                const double top_margin = margin("marT", 45720, scale_y);
                const double bottom_margin = margin("marB", 45720, scale_y);
                // The text box keeps at least 8 pixels each way, even when the margins exceed the
                // cell.
                const QRectF text_box(box.x() + left_margin, box.y() + top_margin,
                                      std::max(8.0, box.width() - left_margin - right_margin),
                                      std::max(8.0, box.height() - top_margin - bottom_margin));
                layout.texts.append({body, text_box, anchor_words(xml::attr(properties, "anchor"))});
            }
        }
    }
    // Borders come after all fills, so no later cell's fill covers an earlier cell's edge.
    layout.shapes += borders;
    return layout;
}

} // namespace veridane::pptx

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/pptx_shape_look.h"

#include <algorithm>

namespace veridane::pptx {

namespace {

// The six DrawingML fill elements; an effect, geometry or a:ln child is not a fill.
bool is_fill(const XmlNode *node)
{
    for (const char *name : {"noFill", "solidFill", "gradFill", "pattFill", "blipFill", "grpFill"}) {
        if (xml::is(node, Ns::A, name))
            return true;
    }
    return false;
}

// The fill child of a properties element (p:spPr, a:ln, a:tcPr…), or null.
const XmlNode *fill_of(const XmlNode *properties)
{
    // The first fill child in document order wins, so an a:noFill is found like any other fill and
    // then yields no colour.
    for (XmlNode *c = xml::first_child(properties); c; c = xml::next_sibling(c)) {
        if (is_fill(c))
            return c;
    }
    return nullptr;
}

// The a:fillRef or a:lnRef under the shape's p:style; null when the shape has no p:style or no
// such reference.
const XmlNode *reference(const XmlNode *shape_element, const char *name)
{
    return xml::path(shape_element, {{Ns::P, "style"}, {Ns::A, name}});
}

} // namespace

const XmlNode *theme_style(const QList<XmlNode *> &styles, const QList<XmlNode *> &background_styles, qint64 idx)
{
    // A one-based idx picks from the list: with three fill styles, idx 3 gives the third and idx 4
    // … 1000 give null. Likewise idx 1001 gives the first background style and 1002 the second.
    if (idx >= 1 && idx <= styles.size())
        return styles.at(idx - 1);
    if (idx >= 1001 && idx - 1001 < background_styles.size())
        return background_styles.at(idx - 1001);
    return nullptr;
}

std::optional<QColor> fill_color(const XmlNode *fill, const ColorResolver &colors, const std::optional<QColor> &placeholder)
{
    if (xml::is(fill, Ns::A, "solidFill"))
        return colors.color_in(fill, placeholder);
    if (xml::is(fill, Ns::A, "pattFill"))
        return colors.color_in(xml::child(fill, Ns::A, "fgClr"), placeholder);
    if (xml::is(fill, Ns::A, "gradFill")) {
        // The stop at the lowest position.
        const XmlNode *first = nullptr;
        qint64 lowest = 0;
        for (const XmlNode *stop : xml::children(xml::child(fill, Ns::A, "gsLst"), Ns::A, "gs")) {
            const qint64 pos = xml::attr_int(stop, "pos").value_or(0);
            if (!first || pos < lowest) {
                first = stop;
                lowest = pos;
            }
        }
        return colors.color_in(first, placeholder);
    }
    // a:noFill, a:blipFill, a:grpFill and anything unrecognised give no colour.
    return std::nullopt;
}

ShapeLook read_shape_look(const XmlNode *shape_element, const ColorResolver &colors)
{
    ShapeLook look;
    const XmlNode *properties = xml::child(shape_element, Ns::P, "spPr");
    const Theme *theme = colors.theme();

    // A fill of the shape's own, a:noFill included, rules out the style reference, so a shape
    // marked a:noFill stays unfilled even with a fillRef.
    if (const XmlNode *fill = fill_of(properties)) {
        look.fill = fill_color(fill, colors);
    } else if (const XmlNode *ref = reference(shape_element, "fillRef"); ref && theme) {
        // The reference's own colour child, which the style's "phClr" colours take on.
        const std::optional<QColor> ref_color = colors.color_in(ref);
        const XmlNode *style = theme_style(theme->fill_styles, theme->background_styles, xml::attr_int(ref, "idx").value_or(0));
        if (style)
            look.fill = fill_color(style, colors, ref_color);
        else if (!theme->read && xml::attr_int(ref, "idx").value_or(0) > 0)
            look.fill = ref_color; // no theme to read: the style's colour as a plain fill
    }

    // The outline: the shape's own a:ln, where what it leaves out comes from the line style.
    const XmlNode *own_line = xml::child(properties, Ns::A, "ln");
    const XmlNode *line_ref = reference(shape_element, "lnRef");
    const XmlNode *style_line = nullptr;
    std::optional<QColor> style_color;
    // Line styles are looked up only when there is a theme; the empty background list means an idx
    // of 1001 and up gives no line style.
    if (line_ref && theme) {
        style_color = colors.color_in(line_ref);
        style_line = theme_style(theme->line_styles, {}, xml::attr_int(line_ref, "idx").value_or(0));
    }
    // As with the fill, an a:noFill inside the shape's own a:ln wins over the line style and
    // leaves the shape without an outline.
    const XmlNode *line_fill = fill_of(own_line);
    std::optional<QColor> line_color;
    if (line_fill)
        line_color = fill_color(line_fill, colors);
    else if (style_line)
        line_color = fill_color(fill_of(style_line), colors, style_color);
    // A fully transparent outline counts as no outline at all.
    if (line_color && line_color->alpha() > 0) {
        ShapeLine line;
        line.color = *line_color;
        // An own a:ln that sets only a colour still takes its width from the line style; with
        // neither, the ShapeLine default of 9525 EMU stays.
        const std::optional<qint64> width = own_line && xml::attr_int(own_line, "w") ? xml::attr_int(own_line, "w")
                                                                                      : xml::attr_int(style_line, "w");
        if (width && *width > 0)
            line.width_emu = double(std::min<qint64>(*width, 20116800)); // 1584 pt, the format's largest
        look.line = line;
    }

    // Lower-cased so that "roundRect" matches "roundrect"; every other preset, and a custom
    // geometry, stays the default "rect".
    const QString preset =
        xml::attr(xml::path(shape_element, {{Ns::P, "spPr"}, {Ns::A, "prstGeom"}}), "prst").toLower();
    if (preset == u"ellipse" || preset == u"circle" || preset == u"oval")
        look.kind = QStringLiteral("ellipse");
    else if (preset == u"roundrect" || preset == u"flowchartalternateprocess")
        look.kind = QStringLiteral("round-rect");
    return look;
}

} // namespace veridane::pptx

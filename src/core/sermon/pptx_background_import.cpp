// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/pptx_background_import.h"

#include "core/sermon/pptx_error.h"
#include "core/sermon/pptx_log.h"
#include "core/sermon/pptx_shape_look.h"
#include "core/sermon/pptx_slide_import.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <memory>

namespace veridane::pptx {

namespace {

// Builds a solid-colour background record, with the colour written as hex text and the fit set to
// "cover".
Background color_background(const QColor &color)
{
    Background background;
    background.type = QStringLiteral("color");
    background.value = hex(color);
    background.fit = QStringLiteral("cover");
    return background;
}

// A picture stretched over the slide, as a:stretch draws it (and as the import stretches a slide
// of another shape onto the canvas); a tiled one covers it.
Background picture_background(const QString &path, bool stretched)
{
    Background background;
    background.type = QStringLiteral("image");
    background.value = path;
    background.fit = stretched ? QStringLiteral("stretch") : QStringLiteral("cover");
    return background;
}

// One gradient stop: its position as a share from 0 to 1 along the gradient, and its resolved
// colour.
struct Stop
{
    double position;
    QColor color;
};

// Reads the a:gsLst stops, leaving out any stop whose colour the resolver cannot give. A pos is in
// thousandths of a percent, so 50000 becomes 0.5. A missing pos counts as 0, and values outside 0
// to 1 are clamped. The stable sort keeps stops with equal positions in document order.
QList<Stop> gradient_stops(const XmlNode *gradient, const ColorResolver &colors, const std::optional<QColor> &placeholder)
{
    QList<Stop> stops;
    for (const XmlNode *stop : xml::children(xml::child(gradient, Ns::A, "gsLst"), Ns::A, "gs")) {
        const std::optional<QColor> color = colors.color_in(stop, placeholder);
        if (!color)
            continue;
        const double position = std::clamp(double(xml::attr_int(stop, "pos").value_or(0)) / 100000.0, 0.0, 1.0);
        stops.append({position, *color});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Stop &a, const Stop &b) { return a.position < b.position; });
    return stops;
}

} // namespace

QByteArray gradient_png(const XmlNode *gradient, const ColorResolver &colors, const std::optional<QColor> &placeholder,
                        QSize size)
{
    const QList<Stop> stops = gradient_stops(gradient, colors, placeholder);
    // Empty bytes are how callers learn there is no picture to make.
    if (stops.isEmpty() || size.isEmpty())
        return {};
    const double w = size.width();
    const double h = size.height();
    std::unique_ptr<QGradient> fill;
    if (const XmlNode *path = xml::child(gradient, Ns::A, "path")) {
        // About the centre of the fill-to rectangle (its edges given as shares inset from the box's).
        const XmlNode *to = xml::child(path, Ns::A, "fillToRect");
        // A missing edge counts as 50000, half the box. So an absent fillToRect, or l=r=t=b=50000,
        // centres the radial fill at (0.5w, 0.5h), and l=t=0 with r=b=100000 puts it at the
        // top-left corner.
        auto share = [&](const char *name) { return std::clamp(double(xml::attr_int(to, name).value_or(50000)) / 100000.0, 0.0, 1.0); };
        const QPointF centre((share("l") + (1.0 - share("r"))) / 2.0 * w, (share("t") + (1.0 - share("b"))) / 2.0 * h);
        // The radius reaches the corner farthest from the centre, so the last stop reaches every
        // corner. The floor of 1 keeps the radius above zero.
        const double radius = std::max({std::hypot(centre.x(), centre.y()), std::hypot(w - centre.x(), centre.y()),
                                         std::hypot(centre.x(), h - centre.y()), std::hypot(w - centre.x(), h - centre.y())});
        fill = std::make_unique<QRadialGradient>(centre, std::max(1.0, radius));
    } else {
        // The angle is clockwise from the left-to-right direction; the gradient line crosses the
        // whole box through its centre.
        const double degrees = double(xml::attr_int(xml::child(gradient, Ns::A, "lin"), "ang").value_or(0)) / 60000.0;
        const double radians = degrees * M_PI / 180.0;
        const QPointF direction(std::cos(radians), std::sin(radians));
        // Half the box projected onto the direction. For ang 0 this gives half = w/2, and the line
        // runs from the middle of the left edge to the middle of the right edge.
        const double half = (std::abs(w * direction.x()) + std::abs(h * direction.y())) / 2.0;
        const QPointF centre(w / 2.0, h / 2.0);
        fill = std::make_unique<QLinearGradient>(centre - direction * half, centre + direction * half);
    }
    for (const Stop &stop : stops)
        fill->setColorAt(stop.position, stop.color);
    // A new QImage is not initialised. Filling it with the first stop gives defined pixels under
    // any stop colour that has alpha, and the RGB32 result carries no alpha.
    QImage image(size, QImage::Format_RGB32);
    image.fill(stops.first().color);
    QPainter painter(&image);
    painter.fillRect(image.rect(), *fill);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The reader and the asset writer are held by reference, so both must outlive this object.
BackgroundImport::BackgroundImport(PptxReader &reader, AssetWriter &assets, QSize canvas, SavePicture save_picture)
    : m_reader(reader), m_assets(assets), m_canvas(canvas), m_save_picture(std::move(save_picture))
{
}

// Tries the slide, then its layout, then its master. The first part that yields a background wins,
// and empty part names are skipped. A read error in one part is logged and the next part is tried.
// With nothing found, the slide is white.
Background BackgroundImport::import(const SlideRef &slide, const ColorResolver &colors)
{
    for (const QString &part : {slide.part, slide.layout_part, slide.master_part}) {
        if (part.isEmpty())
            continue;
        try {
            if (std::optional<Background> background = from_part(part, colors))
                return *background;
        } catch (const PptxFileTooLarge &) {
            // PptxFileTooLarge is a PptxError, so it must be caught first. Otherwise the next
            // clause would swallow an error that has to end the whole import.
            throw;
        } catch (const PptxError &e) {
            qCWarning(lcPptx) << "background of" << part << "not read:" << e.message();
        }
    }
    return color_background(Qt::white);
}

// The cache key holds the canvas size, the linear angle, the path type and each resolved stop as
// rgba hex plus position. The same gradient resolved in another colour map therefore gets its own
// picture.
std::optional<QString> BackgroundImport::gradient_picture(const XmlNode *gradient, const ColorResolver &colors,
                                                          const std::optional<QColor> &placeholder)
{
    // Equal gradients (one master's, on every slide) become one picture.
    QString key = QStringLiteral("gradient|%1x%2|%3").arg(m_canvas.width()).arg(m_canvas.height())
                      .arg(xml::attr(xml::child(gradient, Ns::A, "lin"), "ang"));
    const XmlNode *path = xml::child(gradient, Ns::A, "path");
    if (path)
        key += u'|' + xml::attr(path, "path");
    for (const Stop &stop : gradient_stops(gradient, colors, placeholder))
        key += QStringLiteral("|%1@%2").arg(QString::number(stop.color.rgba(), 16)).arg(stop.position);
    if (const std::optional<QString> path = m_assets.saved(QStringLiteral("bg_"), key))
        return path;
    // Half the canvas: a gradient drawn at twice its size shows no steps, and it is made and
    // written in a quarter of the time.
    const QByteArray png = gradient_png(gradient, colors, placeholder, QSize((m_canvas.width() + 1) / 2, (m_canvas.height() + 1) / 2));
    if (png.isEmpty())
        return std::nullopt;
    return m_assets.save(QStringLiteral("bg_"), key, Picture{png, QStringLiteral("png")});
}

// A picture fill is stretched unless it has an a:tile child. If its picture cannot be saved, the
// result is nothing and no colour is tried. A gradient that yields no picture falls through to
// fill_color, as every other fill does. The placeholder is the colour a theme style is drawn in;
// it is nullopt for p:bgPr.
std::optional<Background> BackgroundImport::from_fill(const XmlNode *fill, const QString &part,
                                                      const ColorResolver &colors, const std::optional<QColor> &placeholder)
{
    if (xml::is(fill, Ns::A, "noFill"))
        return color_background(Qt::white);
    if (xml::is(fill, Ns::A, "blipFill")) {
        if (const std::optional<QString> path = m_save_picture(part, PptxReader::blip_relationship(fill)))
            return picture_background(*path, !xml::child(fill, Ns::A, "tile"));
        return std::nullopt;
    }
    if (xml::is(fill, Ns::A, "gradFill")) {
        if (const std::optional<QString> path = gradient_picture(fill, colors, placeholder))
            return picture_background(*path, true);
    }
    if (const std::optional<QColor> color = fill_color(fill, colors, placeholder))
        return color_background(*color);
    return std::nullopt;
}

std::optional<Background> BackgroundImport::from_part(const QString &part, const ColorResolver &colors)
{
    // A part with no p:cSld/p:bg gives nothing, so import moves on to the layout or master.
    const XmlNode *bg = xml::path(m_reader.root(part), {{Ns::P, "cSld"}, {Ns::P, "bg"}});
    if (!bg)
        return std::nullopt;
    if (const XmlNode *properties = xml::child(bg, Ns::P, "bgPr")) {
        // Only the first child that is not an effect or extension list is the fill. The loop
        // returns on it.
        for (XmlNode *fill = xml::first_child(properties); fill; fill = xml::next_sibling(fill)) {
            if (xml::is(fill, Ns::A, "effectLst") || xml::is(fill, Ns::A, "effectDag") || xml::is(fill, Ns::A, "extLst"))
                continue;
            return from_fill(fill, part, colors, std::nullopt);
        }
        return std::nullopt;
    }
    if (const XmlNode *reference = xml::child(bg, Ns::P, "bgRef")) {
        // A theme background style drawn in the reference's colour.
        const std::optional<QColor> color = colors.color_in(reference);
        const Theme *theme = colors.theme();
        // A missing idx counts as 0. With no theme, or no style for the index, only the
        // reference's own colour is left.
        const XmlNode *style =
            theme ? theme_style(theme->fill_styles, theme->background_styles, xml::attr_int(reference, "idx").value_or(0)) : nullptr;
        if (style) {
            // A picture in a theme style is resolved against the theme's part when that part is
            // known, so its relationship id is looked up where it was declared.
            const QString style_part = theme->part.isEmpty() ? part : theme->part;
            if (std::optional<Background> background = from_fill(style, style_part, colors, color))
                return background;
        }
        if (color)
            return color_background(*color);
    }
    return std::nullopt;
}

} // namespace veridane::pptx

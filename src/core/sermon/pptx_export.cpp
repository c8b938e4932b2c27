// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/sermon/pptx_export.h"

#include "core/errors.h"
#include "core/sermon/canvas_bounds.h"
#include "core/sermon/font_resolution.h"
#include "core/sermon/pptx_log.h"
#include "core/sermon/pptx_writer.h"
#include "core/sermon/rich_text.h"
#include "core/sermon/sermon_store.h"
#include "core/sermon/sermon_vocabulary.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QSize>

#include <algorithm>
#include <cmath>

namespace veridane {

namespace pptx {

namespace {

// The export's reading of a "#RRGGBB" colour: leading "#" removed; anything but six characters is
// the default background colour. Six characters that are not hexadecimal give nothing.
std::optional<QString> hex_color(const QString &text)
{
    QString value = text;
    while (value.startsWith(u'#'))
        value.remove(0, 1);
    if (value.size() != 6)
        return QStringLiteral("1A1A2E");
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return std::nullopt;
    }
    return value.toUpper();
}

// Extensions PowerPoint reads as pictures; anything else is converted to PNG when Qt can decode it.
bool native_picture(const QString &extension)
{
    static const QStringList known{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                   QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("tif"),
                                   QStringLiteral("tiff")};
    return known.contains(extension);
}

// The picture's media part, or nothing when the file is missing or cannot be used.
std::optional<QString> add_picture(PptxWriter &writer, const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return std::nullopt;
    const QString extension = info.suffix().toLower();
    if (native_picture(extension))
        return writer.add_media_file(info.absoluteFilePath(), extension == u"jpeg" ? QStringLiteral("jpeg") : extension);
    QImage image(info.absoluteFilePath());
    if (image.isNull()) {
        qCWarning(lcPptx) << "picture left out of the export, not readable:" << file;
        return std::nullopt;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return writer.add_media(png, QStringLiteral("png"));
}

// Clamped to the canvas range first: any double can reach here from memory, and one that does not
// fit in 64 bits has no integer value at all.
Box emu_box(const Element &element, double sx, double sy)
{
    const double x = bounded_coordinate(element.x);
    const double y = bounded_coordinate(element.y);
    const double w = std::max(8.0, bounded_coordinate(element.w, 8.0));
    const double h = std::max(8.0, bounded_coordinate(element.h, 8.0));
    return Box{qint64(x * sx), qint64(y * sy), qint64(w * sx), qint64(h * sy)};
}

QString paragraph_alignment(const QString &align)
{
    if (align == u"center")
        return QStringLiteral("ctr");
    if (align == u"right")
        return QStringLiteral("r");
    return QStringLiteral("l");
}

QString anchor_of(const QString &v_align)
{
    if (v_align == u"middle")
        return QStringLiteral("ctr");
    if (v_align == u"bottom")
        return QStringLiteral("b");
    return QStringLiteral("t");
}

// The runs of any content: its own runs, the legacy HTML decoded, or the plain text in the style.
RichRuns content_runs(const QString &content, const QString &style_color)
{
    if (is_rich_runs(content))
        return parse_rich_runs(content);
    if (is_rich_html(content))
        return decode_legacy_html(QStringView(content).mid(RICH_HTML_MARK.size()), style_color);
    return {RichRun{content, style_color}};
}

// A thin filled bar without an outline (a table border, a rule the import made of a line) is
// written as the line it stands for: a box that thin would be drawn 8 pixels thick.
std::optional<ShapeSpec> as_line(const Element &element, double sx, double sy)
{
    const ElementStyle &style = element.style;
    constexpr double THIN = 8.0; // the export's smallest box side
    const double x = bounded_coordinate(element.x);
    const double y = bounded_coordinate(element.y);
    const double w = bounded_coordinate(element.w, 8.0);
    const double h = bounded_coordinate(element.h, 8.0);
    const bool across = h > 0 && h < THIN && w >= THIN;
    const bool down = w > 0 && w < THIN && h >= THIN;
    if ((!across && !down) || element.shape == u"ellipse" || style.line_color || !(style.opacity > 0))
        return std::nullopt;
    const std::optional<QString> rgb = hex_color(style.color.isEmpty() ? QStringLiteral("#000000") : style.color);
    if (!rgb)
        return std::nullopt;
    ShapeSpec line;
    line.kind = ShapeSpec::Kind::Line;
    line.line_color = *rgb;
    if (across) {
        line.box = Box{qint64(x * sx), qint64(bounded_coordinate(y + h / 2) * sy), qint64(w * sx), 0};
        line.line_width = std::max<qint64>(1, qint64(h * sy));
    } else {
        line.box = Box{qint64(bounded_coordinate(x + w / 2) * sx), qint64(y * sy), 0, qint64(h * sy)};
        line.line_width = std::max<qint64>(1, qint64(w * sx));
    }
    return line;
}

// A run set apart as not bold in a box whose family names a heavy weight is written in the
// family without that weight word: a reader takes the weight of the name before a run's flag.
QString run_family(const QString &family, const RichRun &run)
{
    if (run.bold != false)
        return family;
    const std::optional<QFont::Weight> weight = weight_from_font_name(family);
    if (!weight || *weight < QFont::DemiBold)
        return family;
    const QString plain = family_without_weight(family);
    return plain.isEmpty() ? family : plain;
}

// The text box of a text element: its runs split into paragraphs at the line breaks, each run
// with its colour, weight, slant and size; the style's alignment, line spacing, wrapping and
// vertical alignment; no insets, so the text starts where the element does.
void write_text(ShapeSpec &shape, const Element &element, double sx)
{
    const ElementStyle &style = element.style;
    const std::optional<QString> color = hex_color(style.color);
    if (!color)
        throw ValueError(QStringLiteral("文字颜色无效：%1").arg(style.color));
    shape.wrap = style.wrap;
    shape.anchor = anchor_of(style.v_align);
    shape.zero_insets = true;
    const QString family = style.font_family.isEmpty() ? QStringLiteral("微软雅黑") : style.font_family;
    auto points = [sx](int pixels) { return std::max(12.0, pixels * sx / 12700.0); };
    ParagraphSpec paragraph;
    paragraph.align = paragraph_alignment(style.align);
    if (style.line_height)
        paragraph.spacing_points = *style.line_height * sx / 12700.0;
    else
        paragraph.spacing_percent = std::clamp(style.line_spacing == 0 ? 120 : style.line_spacing, 80, 300);
    QList<ParagraphSpec> paragraphs{paragraph};
    for (const RichRun &run : content_runs(element.content, u'#' + *color)) {
        // A run colour that is not one is drawn in the style's, as on the stage.
        const QString run_color = hex_color(run.color).value_or(*color);
        const QStringList lines = run.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                ParagraphSpec next = paragraph;
                paragraphs.append(next);
            }
            if (!lines.at(i).isEmpty())
                paragraphs.last().runs.append(TextRunSpec{lines.at(i), points(run.size.value_or(style.font_size)),
                                                          run.bold.value_or(style.bold), run.italic.value_or(style.italic),
                                                          run_family(family, run), run_color});
        }
    }
    // An empty line keeps the height of the style's size.
    for (ParagraphSpec &each : paragraphs) {
        if (each.runs.isEmpty())
            each.runs.append(TextRunSpec{QString(), points(style.font_size), style.bold, style.italic, family, *color});
    }
    shape.paragraphs = paragraphs;
}

// The slide transition as the export writes it; nothing for "none". "smooth" is a fade.
std::optional<TransitionSpec> transition_spec(const SlideTransition &transition)
{
    if (!in_vocabulary(TRANSITION_KINDS, transition.kind) || transition.kind == u"none")
        return std::nullopt;
    TransitionSpec spec;
    spec.duration_ms = transition.duration_ms;
    if (transition.kind == u"push" || transition.kind == u"wipe") {
        spec.effect = transition.kind;
        // "dir" is where the slide moves: coming from the right it moves left.
        const QString side = transition.direction.value_or(QStringLiteral("right"));
        spec.dir = side == u"left" ? QStringLiteral("r") : side == u"bottom" ? QStringLiteral("u")
                   : side == u"top" ? QStringLiteral("d") : QStringLiteral("l");
    } else {
        spec.effect = QStringLiteral("fade");
    }
    return spec;
}

} // namespace

QSize export_slide_size(const QString &aspect)
{
    if (aspect == u"4:3")
        return QSize(9144000, 6858000);
    return QSize(int(13.333333 * 914400), 6858000);
}

QString export_presentation(const SermonDocument &document, const QString &destination,
                            const std::function<QString(const QString &)> &resolve)
{
    const QSize canvas = document.canvas_size();
    const QSize slide_size = export_slide_size(document.aspect);
    const double sx = double(slide_size.width()) / canvas.width();
    const double sy = double(slide_size.height()) / canvas.height();

    PptxWriter writer;
    writer.set_slide_size(slide_size.width(), slide_size.height());
    for (const Slide &slide : document.slides) {
        SlideSpec &spec = writer.add_slide();
        const Background &background = slide.background;
        if (background.type == u"image")
            spec.background_color = QStringLiteral("000000");
        else if (const std::optional<QString> color = hex_color(background.value))
            spec.background_color = *color;
        if (background.type == u"image" && !background.value.isEmpty()) {
            if (const auto media = add_picture(writer, resolve(background.value))) {
                ShapeSpec picture;
                picture.kind = ShapeSpec::Kind::Picture;
                picture.box = Box{0, 0, slide_size.width(), slide_size.height()};
                picture.media_part = *media;
                spec.shapes.append(picture);
            }
        }

        spec.transition = transition_spec(slide.transition);

        QList<Element> elements = slide.elements;
        std::stable_sort(elements.begin(), elements.end(), [](const Element &a, const Element &b) { return a.z < b.z; });
        for (const Element &element : elements) {
            ShapeSpec shape;
            shape.box = emu_box(element, sx, sy);
            if (element.type == u"image") {
                const auto media = add_picture(writer, resolve(element.content));
                if (!media)
                    continue;
                shape.kind = ShapeSpec::Kind::Picture;
                shape.media_part = *media;
            } else if (element.type == u"shape") {
                shape.kind = element.shape == u"ellipse"      ? ShapeSpec::Kind::Oval
                             : element.shape == u"round-rect" ? ShapeSpec::Kind::RoundRect
                                                              : ShapeSpec::Kind::Rect;
                const QString color = element.style.color.isEmpty() ? QStringLiteral("#000000") : element.style.color;
                if (const std::optional<QString> rgb = hex_color(color)) {
                    shape.fill_color = *rgb;
                    shape.fill_alpha = int(std::lround(std::clamp(element.style.opacity, 0.0, 1.0) * 100000.0));
                }
                const ElementStyle &style = element.style;
                if (const std::optional<ShapeSpec> line = as_line(element, sx, sy)) {
                    spec.shapes.append(*line);
                    continue;
                }
                if (style.line_color && style.line_width) {
                    if (const std::optional<QString> rgb = hex_color(*style.line_color)) {
                        shape.line_color = *rgb;
                        shape.line_width = std::max<qint64>(1, qint64(*style.line_width * std::min(sx, sy)));
                    }
                }
            } else if (element.type == u"text") {
                shape.kind = ShapeSpec::Kind::TextBox;
                write_text(shape, element, sx);
            } else {
                continue;
            }
            spec.shapes.append(shape);
        }
    }
    writer.set_title(document.title.isEmpty() ? QFileInfo(destination).completeBaseName() : document.title);
    writer.save(destination);
    return destination;
}

} // namespace pptx

QString export_pptx(const SermonDocument &document, const QString &destination, const SermonStore &store)
{
    return pptx::export_presentation(document, destination,
                                     [&](const QString &relative) { return store.resolve_asset(document.id, relative); });
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/sermon/pptx_export.h"

#include "core/errors.h"
#include "core/sermon/canvas_bounds.h"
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
                shape.kind = element.shape == u"ellipse" ? ShapeSpec::Kind::Oval : ShapeSpec::Kind::Rect;
                const QString color = element.style.color.isEmpty() ? QStringLiteral("#000000") : element.style.color;
                if (const std::optional<QString> rgb = hex_color(color)) {
                    shape.fill_color = *rgb;
                    shape.fill_alpha = int(std::lround(std::clamp(element.style.opacity, 0.0, 1.0) * 100000.0));
                }
            } else if (element.type == u"text") {
                const ElementStyle &style = element.style;
                const std::optional<QString> color = hex_color(style.color);
                if (!color)
                    throw ValueError(QStringLiteral("文字颜色无效：%1").arg(style.color));
                shape.kind = ShapeSpec::Kind::TextBox;
                shape.wrap = style.wrap;
                shape.anchor = QStringLiteral("ctr");
                const QString family = style.font_family.isEmpty() ? QStringLiteral("微软雅黑") : style.font_family;
                const double points = std::max(12.0, style.font_size * sx / 12700.0);
                for (const QString &line : plain_from_content(element.content).split(u'\n')) {
                    ParagraphSpec paragraph;
                    paragraph.align = paragraph_alignment(style.align);
                    paragraph.runs.append(TextRunSpec{line, points, style.bold, style.italic, family, *color});
                    shape.paragraphs.append(paragraph);
                }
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

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/sermon/pptx_slide_import.h"

#include "core/errors.h"
#include "core/sermon/canvas_bounds.h"
#include "core/sermon/pptx_error.h"
#include "core/sermon/pptx_log.h"
#include "core/sermon/pptx_text_import.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_ids.h"

#include <QDir>
#include <QFile>
#include <QRect>
#include <QSet>

namespace veridane::pptx {

void ImportNotes::skip(const QString &text)
{
    ++m_skip_count;
    note(text);
}

void ImportNotes::skip(const QString &text, int count)
{
    m_skip_count += count;
    if (!text.isEmpty())
        note(text);
}

void ImportNotes::note(const QString &text)
{
    if (m_notes.size() < MAX_NOTES)
        m_notes.append(text);
}

QString AssetWriter::save(const QString &prefix, const QString &part_key, const Picture &picture)
{
    const QString key = prefix + u'|' + part_key;
    if (const auto it = m_saved.constFind(key); it != m_saved.cend())
        return *it;
    const QString name = new_id(prefix) + u'.' + (picture.extension.isEmpty() ? QStringLiteral("png") : picture.extension);
    // A fresh name in a new work folder, removed whole if the import fails: no temporary file needed.
    QFile file(QDir(m_assets_dir).filePath(name));
    if (!QDir().mkpath(m_assets_dir) || !file.open(QIODevice::NewOnly) || file.write(picture.bytes) != picture.bytes.size()
        || !file.flush())
        throw RuntimeError(QStringLiteral("无法保存导入的图片：%1").arg(QDir(m_assets_dir).filePath(name)));
    const QString relative = QStringLiteral("assets/") + name;
    m_saved.insert(key, relative);
    return relative;
}

namespace {

// A group may scale its child space by any ratio of two 64-bit extents; nested, the product runs to
// infinity and then, times a zero offset, to NaN. Kept within a range no real group comes near
// (what it places is clamped to the canvas range in the end anyway), every mapped value is finite.
double bounded_scale(double scale)
{
    return std::clamp(scale, -1e9, 1e9);
}

} // namespace

// child space → slide space: slide = origin + (child − child_origin) × scale, per axis.
struct SlideImporter::Frame
{
    double origin_x = 0;
    double origin_y = 0;
    double child_x = 0;
    double child_y = 0;
    double scale_x = 1;
    double scale_y = 1;

    double map_x(double x) const { return origin_x + (x - child_x) * scale_x; }
    double map_y(double y) const { return origin_y + (y - child_y) * scale_y; }

    // The frame of a group's children, from the group's first a:xfrm.
    Frame inside(const XmlNode *group) const
    {
        const XmlNode *xfrm = xml::descendant(group, Ns::A, "xfrm");
        const XmlNode *off = xml::child(xfrm, Ns::A, "off");
        const XmlNode *ext = xml::child(xfrm, Ns::A, "ext");
        const XmlNode *ch_off = xml::child(xfrm, Ns::A, "chOff");
        const XmlNode *ch_ext = xml::child(xfrm, Ns::A, "chExt");
        auto scale = [&](const char *axis) {
            const auto outer = xml::attr_int(ext, axis);
            const auto inner = xml::attr_int(ch_ext, axis);
            return outer && inner && *inner != 0 ? double(*outer) / double(*inner) : 1.0;
        };
        Frame frame;
        frame.origin_x = map_x(double(xml::attr_int(off, "x").value_or(0)));
        frame.origin_y = map_y(double(xml::attr_int(off, "y").value_or(0)));
        frame.child_x = double(xml::attr_int(ch_off, "x").value_or(0));
        frame.child_y = double(xml::attr_int(ch_off, "y").value_or(0));
        frame.scale_x = bounded_scale(scale_x * scale("cx"));
        frame.scale_y = bounded_scale(scale_y * scale("cy"));
        return frame;
    }
};

struct SlideImporter::Context
{
    const SlideRef *ref = nullptr;
    int number = 0;
    Slide slide;
    int z = 0;
    ShapeElementMaps maps;
    QList<QRect> image_boxes; // rounded boxes of the image elements made so far
    bool elements_full = false; // the slide reached its bound of elements (noted once)
};

namespace {

QString skip_label(ShapeKind kind)
{
    switch (kind) {
    case ShapeKind::Chart:
        return QStringLiteral("图表");
    case ShapeKind::Table:
        return QStringLiteral("表格（请用 Office 编辑）");
    case ShapeKind::Media:
        return QStringLiteral("视频/音频");
    case ShapeKind::SmartArt:
        return QStringLiteral("SmartArt");
    default:
        break;
    }
    return {};
}

QRect rounded(double x, double y, double w, double h)
{
    return QRect(round_half_even(x), round_half_even(y), round_half_even(w), round_half_even(h));
}

// A box as a set member: slides with thousands of pictures are looked up in constant time.
QString box_key(const QRect &box)
{
    return QStringLiteral("%1,%2,%3,%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
}

QString page(int number)
{
    return QStringLiteral("第%1页：").arg(number);
}

// Whatever a file says, an element lies within the canvas range.
void bound_geometry(Element &element)
{
    element.x = bounded_coordinate(element.x);
    element.y = bounded_coordinate(element.y);
    element.w = bounded_coordinate(element.w, 8.0);
    element.h = bounded_coordinate(element.h, 8.0);
}

} // namespace

SlideImporter::SlideImporter(PptxReader &reader, double sx, double sy, AssetWriter &assets, ImportNotes &notes,
                             const ImportLimits &limits)
    : m_reader(reader), m_sx(sx), m_sy(sy), m_assets(assets), m_notes(notes), m_limits(limits)
{
}

Slide SlideImporter::import(const SlideRef &ref, int number)
{
    Context context;
    context.ref = &ref;
    context.number = number;
    context.slide = new_slide();
    XmlNode *root = m_reader.root(ref.part);

    context.slide.background = import_background(ref);
    walk(m_reader.shapes(ref), Frame{}, {}, context);
    import_xml_pictures(context);

    Slide &slide = context.slide;
    const int max_steps = std::max(0, m_limits.steps_per_slide);
    int steps_left_out = 0;
    slide.animations = import_entrance_steps(root, context.maps, max_steps, &steps_left_out);
    if (slide.animations.isEmpty() && !slide.elements.isEmpty() && xml::descendant(root, Ns::P, "timing")) {
        for (qsizetype i = 0; i < slide.elements.size(); ++i) {
            if (i >= max_steps) {
                steps_left_out = int(slide.elements.size() - i);
                break;
            }
            slide.animations.append(new_anim_step(slide.elements.at(i).id, QStringLiteral("fade"), int(i)));
        }
        m_notes.note(page(number) + QStringLiteral("复杂动画已降级为逐项淡入"));
    }
    if (steps_left_out > 0)
        m_notes.skip(page(number) + QStringLiteral("动画超过 %1 步，其余已略去").arg(max_steps), steps_left_out);
    slide.transition = import_transition(root);
    return slide;
}

void SlideImporter::walk(const QList<Shape> &shapes, const Frame &frame, const QList<qint64> &groups, Context &context)
{
    for (const Shape &shape : shapes) {
        if (shape.kind != ShapeKind::Group) {
            import_shape(shape, frame, groups, context);
            continue;
        }
        try {
            if (shape.children_cut)
                m_notes.skip(page(context.number) + QStringLiteral("组合嵌套过深，内层已跳过"));
            QList<qint64> inner_groups = groups;
            if (shape.id)
                inner_groups.append(*shape.id);
            walk(shape.children, frame.inside(shape.element), inner_groups, context);
        } catch (const PptxFileTooLarge &) {
            throw;
        } catch (const PptxError &e) {
            qCWarning(lcPptx) << "group left out:" << e.message();
        }
    }
}

bool SlideImporter::room_for_element(Context &context)
{
    if (context.slide.elements.size() < m_limits.elements_per_slide)
        return true;
    QString note;
    if (!context.elements_full) {
        context.elements_full = true;
        note = page(context.number) + QStringLiteral("对象超过 %1 个，其余已略去").arg(m_limits.elements_per_slide);
    }
    m_notes.skip(note, 1);
    return false;
}

void SlideImporter::add_element(Element element, const Shape &shape, const QList<qint64> &groups, Context &context)
{
    bound_geometry(element);
    element.z = context.z;
    const qint64 key = shape.id ? *shape.id : context.z;
    ++context.z;
    context.maps.element_of_shape.insert(key, element.id);
    for (qint64 group : groups)
        context.maps.elements_of_group[group].append(element.id);
    if (element.type == u"image")
        context.image_boxes.append(rounded(element.x, element.y, element.w, element.h));
    context.slide.elements.append(element);
}

void SlideImporter::import_shape(const Shape &shape, const Frame &frame, const QList<qint64> &groups, Context &context)
{
    if (!room_for_element(context))
        return;
    const QString prefix = page(context.number);
    const QString label = skip_label(shape.kind);
    if (!label.isEmpty()) {
        m_notes.skip(prefix + QStringLiteral("跳过") + label);
        return;
    }
    const double left = frame.map_x(double(shape.box.left));
    const double top = frame.map_y(double(shape.box.top));
    const double x = left * m_sx;
    const double y = top * m_sy;
    const double w = std::max(8.0, double(shape.box.width) * frame.scale_x * m_sx);
    const double h = std::max(8.0, double(shape.box.height) * frame.scale_y * m_sy);

    if (shape.kind == ShapeKind::Picture) {
        const std::optional<QString> path =
            save_picture(QStringLiteral("import_"), context.ref->part, PptxReader::blip_relationship(shape.element));
        if (!path) {
            m_notes.skip(prefix + QStringLiteral("图片无法读取"));
            return;
        }
        add_element(new_image_element(*path, x, y, w, h), shape, groups, context);
        return;
    }

    if (shape.has_text_frame) {
        std::optional<TextImport> text;
        try {
            text = import_text(shape, m_reader.paragraphs(shape), m_sx);
        } catch (const std::exception &e) {
            qCWarning(lcPptx) << "text of a shape unreadable:" << e.what();
        }
        if (text) {
            const XmlNode *body = xml::path(shape.element, {{Ns::P, "txBody"}, {Ns::A, "bodyPr"}});
            auto inset = [&](const char *name, double scale) {
                return double(std::max<qint64>(0, xml::attr_int(body, name).value_or(0))) * scale;
            };
            const double left_inset = inset("lIns", m_sx * frame.scale_x);
            const double right_inset = inset("rIns", m_sx * frame.scale_x);
            const double top_inset = inset("tIns", m_sy * frame.scale_y);
            const double bottom_inset = inset("bIns", m_sy * frame.scale_y);
            Element element = new_text_element(text->content, 1920, 1080, text->style);
            element.x = x + left_inset;
            element.y = y + top_inset;
            element.w = std::max(8.0, w - left_inset - right_inset);
            element.h = std::max(8.0, h - top_inset - bottom_inset);
            element.content = text->content;
            add_element(element, shape, groups, context);
            return;
        }
    }

    if (const std::optional<SolidFill> fill = shape_solid_fill(shape.element)) {
        const QString preset =
            xml::attr(xml::path(shape.element, {{Ns::P, "spPr"}, {Ns::A, "prstGeom"}}), "prst").toLower();
        const bool ellipse = preset == u"ellipse" || preset == u"circle" || preset == u"oval";
        Element element = new_shape_element(ellipse ? QStringLiteral("ellipse") : QStringLiteral("rect"), 1920, 1080,
                                            fill->color, fill->opacity);
        element.x = x;
        element.y = y;
        element.w = w;
        element.h = h;
        add_element(element, shape, groups, context);
        return;
    }
    // The shape's own name after a colon: run into the words it read as one ("跳过无填充矩形 5").
    m_notes.skip(prefix + (shape.name.isEmpty() ? QStringLiteral("跳过无填充形状") : QStringLiteral("跳过无填充：") + shape.name));
}

std::optional<QString> SlideImporter::save_picture(const QString &prefix, const QString &part, const QString &relationship_id)
{
    if (relationship_id.isEmpty())
        return std::nullopt;
    Picture picture;
    QString key;
    try {
        const auto rel = m_reader.package().relationship(part, relationship_id);
        key = rel ? rel->part : QString();
        picture = m_reader.picture(part, relationship_id);
    } catch (const PptxFileTooLarge &) {
        throw;
    } catch (const PptxError &e) {
        qCWarning(lcPptx) << "picture not read:" << e.message();
        return std::nullopt;
    }
    return m_assets.save(prefix, key, picture);
}

std::optional<QString> SlideImporter::background_picture(const QString &part)
{
    if (part.isEmpty())
        return std::nullopt;
    try {
        const XmlNode *bg = xml::descendant(m_reader.root(part), Ns::P, "bg");
        const XmlNode *blip = xml::descendant(bg, Ns::A, "blip");
        if (!blip)
            return std::nullopt;
        return save_picture(QStringLiteral("bg_"), part, PptxReader::blip_relationship(blip));
    } catch (const PptxFileTooLarge &) {
        throw;
    } catch (const PptxError &e) {
        qCWarning(lcPptx) << "background of" << part << "not read:" << e.message();
    }
    return std::nullopt;
}

Background SlideImporter::import_background(const SlideRef &ref)
{
    Background background;
    for (const QString &part : {ref.part, ref.layout_part, ref.master_part}) {
        if (const std::optional<QString> path = background_picture(part)) {
            background.type = QStringLiteral("image");
            background.value = *path;
            background.fit = QStringLiteral("cover");
            return background;
        }
    }
    try {
        const BackgroundFill fill = m_reader.background(ref.part);
        if (fill.kind == BackgroundFill::Kind::Solid || fill.kind == BackgroundFill::Kind::Pattern) {
            const QString color = color_text(fill.fore_color);
            if (!color.isEmpty())
                background.value = color;
        }
    } catch (const PptxFileTooLarge &) {
        throw;
    } catch (const PptxError &e) {
        qCWarning(lcPptx) << "slide fill not read:" << e.message();
    }
    return background;
}

void SlideImporter::import_xml_pictures(Context &context)
{
    struct Candidate
    {
        QString relationship_id;
        QRectF box;
    };
    XmlNode *root = m_reader.root(context.ref->part);
    QList<XmlNode *> elements = xml::descendants(root, Ns::P, "pic");
    for (XmlNode *sp : xml::descendants(root, Ns::P, "sp")) {
        if (xml::descendant(xml::descendant(sp, Ns::A, "blipFill"), Ns::A, "blip"))
            elements.append(sp);
    }
    QList<Candidate> candidates;
    QSet<QString> seen;
    for (XmlNode *element : elements) {
        Candidate candidate{PptxReader::blip_relationship(element), QRectF(0, 0, 200, 200)};
        if (const XmlNode *xfrm = xml::descendant(element, Ns::A, "xfrm")) {
            // Inside groups the offsets are in the groups' child space: mapped to the slide the same
            // way the shape walk maps them, so that a grouped picture is recognised as the same one.
            QList<const XmlNode *> groups;
            for (const XmlNode *n = xml::parent(element); n && n != root; n = xml::parent(n)) {
                if (xml::is(n, Ns::P, "grpSp"))
                    groups.prepend(n);
            }
            Frame frame;
            for (const XmlNode *group : groups)
                frame = frame.inside(group);
            const XmlNode *off = xml::child(xfrm, Ns::A, "off");
            const XmlNode *ext = xml::child(xfrm, Ns::A, "ext");
            candidate.box = QRectF(frame.map_x(double(xml::attr_int(off, "x").value_or(0))) * m_sx,
                                   frame.map_y(double(xml::attr_int(off, "y").value_or(0))) * m_sy,
                                   std::max(8.0, double(xml::attr_int(ext, "cx").value_or(0)) * frame.scale_x * m_sx),
                                   std::max(8.0, double(xml::attr_int(ext, "cy").value_or(0)) * frame.scale_y * m_sy));
        }
        const QString identity =
            candidate.relationship_id + u'|'
            + box_key(rounded(candidate.box.x(), candidate.box.y(), candidate.box.width(), candidate.box.height()));
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        candidates.append(candidate);
    }
    if (candidates.isEmpty())
        return;

    const bool walk_made_images = !context.image_boxes.isEmpty();
    QSet<QString> walk_boxes;
    for (const QRect &box : std::as_const(context.image_boxes))
        walk_boxes.insert(box_key(box));
    for (const Candidate &candidate : candidates) {
        const QRectF &b = candidate.box;
        const QRect box = rounded(b.x(), b.y(), b.width(), b.height());
        if (walk_made_images && walk_boxes.contains(box_key(box)))
            continue;
        if (!room_for_element(context))
            continue;
        const std::optional<QString> path =
            save_picture(QStringLiteral("import_"), context.ref->part, candidate.relationship_id);
        if (!path)
            continue;
        Element element = new_image_element(*path, b.x(), b.y(), b.width(), b.height());
        bound_geometry(element);
        element.z = context.z++;
        context.image_boxes.append(box);
        walk_boxes.insert(box_key(box));
        context.slide.elements.append(element);
    }
}

} // namespace veridane::pptx

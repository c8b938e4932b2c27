// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/sermon/pptx_slide_import.h"

#include "core/errors.h"
#include "core/sermon/canvas_bounds.h"
#include "core/sermon/pptx_error.h"
#include "core/sermon/pptx_background_import.h"
#include "core/sermon/pptx_log.h"
#include "core/sermon/pptx_shape_look.h"
#include "core/sermon/pptx_table_import.h"
#include "core/sermon/pptx_text_import.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_ids.h"

#include <QDir>
#include <QFile>
#include <QRect>
#include <QSet>

namespace veridane::pptx {

// One item left out, with its note.
void ImportNotes::skip(const QString &text)
{
    ++m_skip_count;
    note(text);
}

// Counts `count` items but writes a note only for non-empty text, so a caller can keep counting
// without repeating its note.
void ImportNotes::skip(const QString &text, int count)
{
    m_skip_count += count;
    if (!text.isEmpty())
        note(text);
}

// Past MAX_NOTES further notes are dropped, while the skip count goes on rising.
void ImportNotes::note(const QString &text)
{
    if (m_notes.size() < MAX_NOTES)
        m_notes.append(text);
}

// One file per prefix and source part: a second call with the same key returns the path saved
// first, without writing again.
QString AssetWriter::save(const QString &prefix, const QString &part_key, const Picture &picture)
{
    const QString key = prefix + u'|' + part_key;
    if (const auto it = m_saved.constFind(key); it != m_saved.cend())
        return *it;
    const QString name = new_id(prefix) + u'.' + (picture.extension.isEmpty() ? QStringLiteral("png") : picture.extension);
    // A fresh name in a new work folder, removed whole if the import fails: no temporary file needed.
    QFile file(QDir(m_assets_dir).filePath(name));
    // NewOnly makes the open fail when the file already exists, so a name clash throws instead of
    // overwriting; a short write or a failed flush throws as well.
    if (!QDir().mkpath(m_assets_dir) || !file.open(QIODevice::NewOnly) || file.write(picture.bytes) != picture.bytes.size()
        || !file.flush())
        throw RuntimeError(QStringLiteral("无法保存导入的图片：%1").arg(QDir(m_assets_dir).filePath(name)));
    // The stored path is relative to the folder that holds "assets".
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

// The same key as save() builds, looked up without writing anything.
std::optional<QString> AssetWriter::saved(const QString &prefix, const QString &part_key) const
{
    const auto it = m_saved.constFind(prefix + u'|' + part_key);
    return it == m_saved.cend() ? std::nullopt : std::optional<QString>(*it);
}

// child space → slide space: slide = origin + (child − child_origin) × scale, per axis.
struct SlideImporter::Frame
{
    // The defaults are the identity mapping, so Frame{} is slide space itself.
    double origin_x = 0;
    double origin_y = 0;
    double child_x = 0;
    double child_y = 0;
    double scale_x = 1;
    double scale_y = 1;

    // With origin 1000, child origin 0 and scale 2, a child x of 500 maps to 1000 + 500 × 2 =
    // 2000.
    double map_x(double x) const { return origin_x + (x - child_x) * scale_x; }
    double map_y(double y) const { return origin_y + (y - child_y) * scale_y; }

    // The frame of a group's children, from the group's first a:xfrm.
    Frame inside(const XmlNode *group) const
    {
        // The group's own p:grpSpPr comes before its child shapes, so the first a:xfrm below the
        // group is the group's own transform.
        const XmlNode *xfrm = xml::descendant(group, Ns::A, "xfrm");
        const XmlNode *off = xml::child(xfrm, Ns::A, "off");
        const XmlNode *ext = xml::child(xfrm, Ns::A, "ext");
        const XmlNode *ch_off = xml::child(xfrm, Ns::A, "chOff");
        const XmlNode *ch_ext = xml::child(xfrm, Ns::A, "chExt");
        auto scale = [&](const char *axis) {
            const auto outer = xml::attr_int(ext, axis);
            const auto inner = xml::attr_int(ch_ext, axis);
            // The outer extent over the child extent: ext cx 2000 over chExt cx 1000 gives 2. A
            // missing or zero extent leaves the axis unscaled.
            return outer && inner && *inner != 0 ? double(*outer) / double(*inner) : 1.0;
        };
        Frame frame;
        // The group's offset lies in the parent's child space, so it is mapped through this frame;
        // the scales multiply, which composes nested groups.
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
    // The per-slide state that walk, the element adders and the picture scan share while one slide
    // is built.
    const SlideRef *ref = nullptr;
    int number = 0;
    ColorResolver colors; // the slide's theme and colour map
    Slide slide;
    int z = 0;
    // Shape id to element id, and group id to element ids; the entrance animations are resolved
    // through these.
    ShapeElementMaps maps;
    QList<QRect> image_boxes; // rounded boxes of the image elements made so far
    bool elements_full = false; // the slide reached its bound of elements (noted once)
};

namespace {

// Kinds that are left out with a note; tables are handled before this, and every other kind gets
// an empty label.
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

// Half-even rounding, so that the same geometry reached by two routes yields the same integer box.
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
    : m_reader(reader), m_sx(sx), m_sy(sy), m_assets(assets), m_notes(notes), m_limits(limits), m_text_styles(reader)
{
}

// The themes are cached by master part; slides whose master part is empty all share one entry.
ColorResolver SlideImporter::colors_of(const SlideRef &slide)
{
    // One theme per master, read once for every slide that uses it.
    auto it = m_themes.find(slide.master_part);
    if (it == m_themes.end())
        it = m_themes.insert(slide.master_part, Theme::of_master(m_reader, slide.master_part));
    // The colour map is built fresh for each slide, since a slide or its layout can override the
    // master's.
    return ColorResolver(*it, ColorResolver::color_map(m_reader, slide));
}

Slide SlideImporter::import(const SlideRef &ref, int number)
{
    Context context;
    context.ref = &ref;
    context.number = number;
    context.slide = new_slide();
    // An unreadable slide part throws here, before anything of the slide is built.
    XmlNode *root = m_reader.root(ref.part);
    context.colors = colors_of(ref);

    // Background first, then the shape walk, then the picture scan, which relies on the image
    // boxes the walk recorded.
    context.slide.background = import_background(ref, context.colors);
    walk(m_reader.shapes(ref), Frame{}, {}, context);
    import_xml_pictures(context);

    Slide &slide = context.slide;
    const int max_steps = std::max(0, m_limits.steps_per_slide);
    int steps_left_out = 0;
    slide.animations = import_entrance_steps(root, context.maps, max_steps, &steps_left_out);
    // A slide with a p:timing but no readable entrance step gets one fade per element in z order
    // instead; with 30 elements and a limit of 20 steps, 20 fades are made and 10 are counted as
    // left out.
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
        // Only groups recurse; every other shape becomes elements in its own right.
        if (shape.kind != ShapeKind::Group) {
            import_shape(shape, frame, groups, context);
            continue;
        }
        try {
            // A group cut at the depth limit still gets walked, but it has no children to import.
            if (shape.children_cut)
                m_notes.skip(page(context.number) + QStringLiteral("组合嵌套过深，内层已跳过"));
            // Each nested group's id is added to the list, so an element inside nested groups is
            // filed under every enclosing group and an animation of the outer group covers it too.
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
    // Only the first overflow writes the note; each later refusal is still counted through the
    // empty-text skip.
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
    // A shape without an id is keyed by its z, taken before the increment, so the key stays unique
    // within the slide.
    const qint64 key = shape.id ? *shape.id : context.z;
    ++context.z;
    context.maps.element_of_shape.insert(key, element.id);
    for (qint64 group : groups)
        context.maps.elements_of_group[group].append(element.id);
    if (element.type == u"image")
        context.image_boxes.append(rounded(element.x, element.y, element.w, element.h));
    context.slide.elements.append(element);
}

void SlideImporter::add_elements(QList<Element> elements, const Shape &shape, const QList<qint64> &groups, Context &context)
{
    // A single element becomes the shape's own element. Several, such as a box with its text or a
    // table's parts, are filed as a group under the shape's key and are not entered in
    // element_of_shape.
    if (elements.size() == 1) {
        add_element(elements.first(), shape, groups, context);
        return;
    }
    const qint64 key = shape.id ? *shape.id : context.z;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        // The first element had its room checked with the shape.
        if (i > 0 && !room_for_element(context))
            return;
        Element &element = elements[i];
        bound_geometry(element);
        element.z = context.z++;
        context.maps.elements_of_group[key].append(element.id);
        for (qint64 group : groups)
            context.maps.elements_of_group[group].append(element.id);
        if (element.type == u"image")
            context.image_boxes.append(rounded(element.x, element.y, element.w, element.h));
        context.slide.elements.append(element);
    }
}

std::optional<Element> SlideImporter::text_element(const Shape &shape, const QRectF &box, const Frame &frame, Context &context)
{
    // Any failure other than an oversized file leaves the shape without text instead of failing
    // the slide.
    std::optional<TextImport> text;
    BodyLayout layout;
    try {
        const TextSources sources = m_text_styles.of_shape(shape, *context.ref);
        QList<Paragraph> paragraphs = m_reader.paragraphs(shape);
        apply_inherited_text(paragraphs, sources, context.colors);
        layout = body_layout(sources);
        text = import_text(xml::child(shape.element, Ns::P, "txBody"), paragraphs, TextContext{context.colors, layout, m_sx});
    } catch (const PptxFileTooLarge &) {
        throw;
    } catch (const std::exception &e) {
        qCWarning(lcPptx) << "text of a shape unreadable:" << e.what();
    }
    if (!text)
        return std::nullopt;
    // The body insets are in EMU and are scaled like the box: by the canvas scale times the
    // enclosing groups' scale.
    const double left_inset = double(layout.left) * m_sx * frame.scale_x;
    const double right_inset = double(layout.right) * m_sx * frame.scale_x;
    const double top_inset = double(layout.top) * m_sy * frame.scale_y;
    const double bottom_inset = double(layout.bottom) * m_sy * frame.scale_y;
    // The canvas size passed here only seeds the element; its geometry is overwritten below.
    Element element = new_text_element(text->content, 1920, 1080, text->style);
    element.x = box.x() + left_inset;
    element.y = box.y() + top_inset;
    // A box smaller than its insets still keeps the 8-unit minimum size.
    element.w = std::max(8.0, box.width() - left_inset - right_inset);
    element.h = std::max(8.0, box.height() - top_inset - bottom_inset);
    element.content = text->content;
    return element;
}

void SlideImporter::import_table(const Shape &shape, const QRectF &box, const Frame &frame, const QList<qint64> &groups,
                                 Context &context)
{
    // The table's cell boxes and rules are placed from the shape's mapped top-left with the
    // combined scale of canvas and groups.
    const TableLayout table = layout_table(shape.element, box.topLeft(), m_sx * frame.scale_x, m_sy * frame.scale_y, context.colors);
    QList<Element> elements = table.shapes;
    for (const TableCellText &cell : table.texts) {
        try {
            const TextSources sources = m_text_styles.of_cell(cell.body, *context.ref);
            QList<Paragraph> paragraphs = PptxReader::paragraphs_of(cell.body);
            apply_inherited_text(paragraphs, sources, context.colors);
            BodyLayout layout;
            layout.v_align = cell.v_align;
            const std::optional<TextImport> text = import_text(cell.body, paragraphs, TextContext{context.colors, layout, m_sx});
            if (!text)
                continue;
            Element element = new_text_element(text->content, 1920, 1080, text->style);
            element.x = cell.box.x();
            element.y = cell.box.y();
            element.w = cell.box.width();
            element.h = cell.box.height();
            element.content = text->content;
            elements.append(element);
        } catch (const PptxFileTooLarge &) {
            throw;
        } catch (const std::exception &e) {
            qCWarning(lcPptx) << "text of a table cell unreadable:" << e.what();
        }
    }
    // The note is written even when the table yields no elements.
    m_notes.note(page(context.number) + QStringLiteral("表格已转为文本框"));
    if (!elements.isEmpty())
        add_elements(elements, shape, groups, context);
}

void SlideImporter::import_shape(const Shape &shape, const Frame &frame, const QList<qint64> &groups, Context &context)
{
    // On a full slide the shape is only counted, before anything of it is read.
    if (!room_for_element(context))
        return;
    const QString prefix = page(context.number);
    // The shape box is mapped to slide space through the group frame and then scaled to the
    // canvas. With an identity frame and m_sx of 0.0001, a left of 914400 EMU lands at x 91.44,
    // and sizes below 8 are raised to 8.
    const double left = frame.map_x(double(shape.box.left));
    const double top = frame.map_y(double(shape.box.top));
    const double x = left * m_sx;
    const double y = top * m_sy;
    const double w = std::max(8.0, double(shape.box.width) * frame.scale_x * m_sx);
    const double h = std::max(8.0, double(shape.box.height) * frame.scale_y * m_sy);

    if (shape.kind == ShapeKind::Table) {
        import_table(shape, QRectF(x, y, w, h), frame, groups, context);
        return;
    }
    const QString label = skip_label(shape.kind);
    if (!label.isEmpty()) {
        m_notes.skip(prefix + QStringLiteral("跳过") + label);
        return;
    }

    // A picture whose bytes cannot be read is counted as left out rather than drawn empty.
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

    // A filled or outlined box with its text on top: the box as a shape, the text above it.
    QList<Element> elements;
    const ShapeLook look = read_shape_look(shape.element, context.colors);
    if (std::optional<Element> box = shape_element(shape, look, QRectF(x, y, w, h), frame))
        elements.append(*box);
    if (shape.has_text_frame) {
        if (std::optional<Element> text = text_element(shape, QRectF(x, y, w, h), frame, context))
            elements.append(*text);
    }
    // Neither a visible box nor any text: the shape is counted as left out under its name.
    if (elements.isEmpty()) {
        // The shape's own name after a colon: run into the words it read as one ("跳过无填充矩形 5").
        m_notes.skip(prefix + (shape.name.isEmpty() ? QStringLiteral("跳过无填充形状") : QStringLiteral("跳过无填充：") + shape.name));
        return;
    }
    add_elements(elements, shape, groups, context);
}

std::optional<Element> SlideImporter::shape_element(const Shape &shape, const ShapeLook &look, const QRectF &box,
                                                    const Frame &frame) const
{
    // Neither fill nor outline means there is nothing to draw for the box.
    if (!look.fill && !look.line)
        return std::nullopt;
    // The smaller of the two axis scales keeps an unevenly scaled group from thickening its lines;
    // the result is clamped to 0.5 … 200.
    const double line_scale = std::min(m_sx * frame.scale_x, m_sy * frame.scale_y);
    const double line_width = look.line ? std::clamp(look.line->width_emu * line_scale, 0.5, 200.0) : 0.0;
    const QString preset =
        xml::attr(xml::path(shape.element, {{Ns::P, "spPr"}, {Ns::A, "prstGeom"}}), "prst").toLower();
    if (xml::is(shape.element, Ns::P, "cxnSp") || preset == u"line" || preset.contains(u"connector")) {
        // A line is drawn as a thin bar when it runs straight across or down; a slanted one cannot be.
        if (!look.line)
            return std::nullopt;
        // A line counts as straight when its scaled height (across) or width (down) is under one
        // unit; anything else is slanted and dropped.
        const bool across = double(shape.box.height) * frame.scale_y * m_sy < 1.0;
        const bool down = double(shape.box.width) * frame.scale_x * m_sx < 1.0;
        if (!across && !down)
            return std::nullopt;
        Element bar = new_shape_element(QStringLiteral("rect"), 1920, 1080, hex(look.line->color), look.line->color.alphaF());
        // The bar is centred on the line: a 2-wide vertical line at x 100 becomes a bar from x 99,
        // 2 wide.
        bar.x = down ? box.x() - line_width / 2 : box.x();
        bar.y = across ? box.y() - line_width / 2 : box.y();
        bar.w = down ? line_width : box.width();
        bar.h = across ? line_width : box.height();
        return bar;
    }
    // Without a fill the box is drawn in the line colour at opacity 0, so only its outline shows.
    const QColor fill = look.fill.value_or(QColor(0, 0, 0, 0));
    // The opacity as the file gives it ("50000" is 0.5), not QColor's 16-bit step near it.
    const double opacity = std::round(fill.alphaF() * 10000.0) / 10000.0;
    Element element = new_shape_element(look.kind, 1920, 1080, hex(look.fill ? fill : look.line->color), opacity);
    element.x = box.x();
    element.y = box.y();
    element.w = box.width();
    element.h = box.height();
    if (look.line) {
        element.style.line_color = hex(look.line->color);
        element.style.line_width = line_width;
    }
    return element;
}

std::optional<QString> SlideImporter::save_picture(const QString &prefix, const QString &part, const QString &relationship_id)
{
    // A shape without a blip relationship has no picture to save.
    if (relationship_id.isEmpty())
        return std::nullopt;
    Picture picture;
    QString key;
    try {
        // The key is the target part, so two relationships to the same image share one saved file.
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

Background SlideImporter::import_background(const SlideRef &ref, const ColorResolver &colors)
{
    // When the presentation gives no size, 12192000 × 6858000 EMU (the 13.333 in × 7.5 in
    // wide-screen slide) stands in.
    const double slide_width = m_reader.slide_width() > 0 ? double(m_reader.slide_width()) : 12192000.0;
    const double slide_height = m_reader.slide_height() > 0 ? double(m_reader.slide_height()) : 6858000.0;
    // The canvas is at least 1 × 1, whatever the scales.
    const QSize canvas(std::max(1, int(std::lround(slide_width * m_sx))), std::max(1, int(std::lround(slide_height * m_sy))));
    // Background pictures are saved under the "bg_" prefix, so an image used both as a background
    // and as a picture is written once under each prefix.
    BackgroundImport backgrounds(m_reader, m_assets, canvas, [this](const QString &part, const QString &relationship_id) {
        return save_picture(QStringLiteral("bg_"), part, relationship_id);
    });
    return backgrounds.import(ref, colors);
}

void SlideImporter::import_xml_pictures(Context &context)
{
    struct Candidate
    {
        QString relationship_id;
        QRectF box;
    };
    // Scans the slide's whole XML for p:pic elements and for p:sp shapes filled with a picture,
    // wherever they sit, and adds those the shape walk did not already place.
    XmlNode *root = m_reader.root(context.ref->part);
    QList<XmlNode *> elements = xml::descendants(root, Ns::P, "pic");
    for (XmlNode *sp : xml::descendants(root, Ns::P, "sp")) {
        if (xml::descendant(xml::descendant(sp, Ns::A, "blipFill"), Ns::A, "blip"))
            elements.append(sp);
    }
    QList<Candidate> candidates;
    QSet<QString> seen;
    for (XmlNode *element : elements) {
        // A picture without an a:xfrm is taken as a 200 × 200 box at the origin.
        Candidate candidate{PptxReader::blip_relationship(element), QRectF(0, 0, 200, 200)};
        if (const XmlNode *xfrm = xml::descendant(element, Ns::A, "xfrm")) {
            // Inside groups the offsets are in the groups' child space: mapped to the slide the same
            // way the shape walk maps them, so that a grouped picture is recognised as the same one.
            QList<const XmlNode *> groups;
            // Ancestors are collected from the inside out and prepended, so the frames compose
            // from the outermost group inwards, as in walk.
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
        // The same relationship at the same rounded box is taken once, however often it appears.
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

    // When the walk made no images there is nothing to compare against, and every candidate is
    // added.
    const bool walk_made_images = !context.image_boxes.isEmpty();
    QSet<QString> walk_boxes;
    for (const QRect &box : std::as_const(context.image_boxes))
        walk_boxes.insert(box_key(box));
    for (const Candidate &candidate : candidates) {
        const QRectF &b = candidate.box;
        const QRect box = rounded(b.x(), b.y(), b.width(), b.height());
        // Any image the walk placed at the same rounded box, whichever picture it shows, counts as
        // this candidate.
        if (walk_made_images && walk_boxes.contains(box_key(box)))
            continue;
        // On a full slide each remaining candidate is still counted as left out, hence continue
        // rather than return.
        if (!room_for_element(context))
            continue;
        const std::optional<QString> path =
            save_picture(QStringLiteral("import_"), context.ref->part, candidate.relationship_id);
        if (!path)
            continue;
        Element element = new_image_element(*path, b.x(), b.y(), b.width(), b.height());
        bound_geometry(element);
        // These images get a z after everything the walk added, and they are entered in neither
        // shape map, so no shape animation targets them.
        element.z = context.z++;
        // Recording the box makes a later candidate at the same place count as already placed.
        context.image_boxes.append(box);
        walk_boxes.insert(box_key(box));
        context.slide.elements.append(element);
    }
}

} // namespace veridane::pptx

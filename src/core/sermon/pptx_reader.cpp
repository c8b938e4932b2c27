// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/sermon/pptx_reader.h"

#include "core/sermon/pptx_error.h"
#include "core/sermon/pptx_log.h"

#include <QFileInfo>
#include <QSet>

namespace veridane::pptx {


namespace {

// The five ranges are checked on whole code points, which is why contains_cjk converts to UCS-4
// before calling this.
bool is_cjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
           || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}


// A typeface written as a theme reference ("+mn-lt", "+mj-ea") names no family of its own.
QString real_typeface(const XmlNode *font)
{
    // An empty typeface and a theme reference both give an empty family, leaving the choice to
    // run_family or to later defaults.
    const QString face = xml::attr(font, "typeface").trimmed();
    return face.isEmpty() || face.startsWith(u'+') ? QString() : face;
}

// The family of a run: its East Asian typeface for text in Chinese (that is the face PowerPoint
// draws those characters with), else its Latin typeface, else whichever is set.
QString run_family(const XmlNode *rpr, const QString &text)
{
    const QString latin = real_typeface(xml::child(rpr, Ns::A, "latin"));
    const QString east_asian = real_typeface(xml::child(rpr, Ns::A, "ea"));
    // With both typefaces set, text holding a CJK character takes the East Asian face and other
    // text the Latin face. When only one is set, that one is used whatever the text, and with
    // neither the result is empty.
    if (!east_asian.isEmpty() && (latin.isEmpty() || contains_cjk(text)))
        return east_asian;
    return latin;
}

std::optional<double> hundredths(const XmlNode *node, const char *name)
{
    // Sizes and spacing are written in hundredths of a point: sz="2400" gives 24.0, and a missing
    // or non-integer attribute gives nothing.
    if (const auto value = xml::attr_int(node, name))
        return double(*value) / 100.0;
    return std::nullopt;
}

XmlNode *non_visual(const XmlNode *element)
{
    // The first child whose local name begins with "nv", which for each shape kind is its
    // non-visual properties (nvSpPr, nvPicPr, nvGrpSpPr and so on).
    for (XmlNode *c = xml::first_child(element); c; c = xml::next_sibling(c)) {
        if (xml::local_name(c).startsWith(u"nv"))
            return c;
    }
    return nullptr;
}

XmlNode *placeholder_of(const XmlNode *element)
{
    // The placeholder mark lies under the non-visual properties' nvPr; a shape without it is not a
    // placeholder.
    return xml::path(non_visual(element), {{Ns::P, "nvPr"}, {Ns::P, "ph"}});
}

XmlNode *xfrm_of(const XmlNode *element)
{
    // Each kind keeps its transform in a different place: a graphic frame directly in p:xfrm, a
    // group under grpSpPr, every other kind under spPr.
    if (xml::is(element, Ns::P, "graphicFrame"))
        return xml::child(element, Ns::P, "xfrm");
    if (xml::is(element, Ns::P, "grpSp"))
        return xml::path(element, {{Ns::P, "grpSpPr"}, {Ns::A, "xfrm"}});
    return xml::path(element, {{Ns::P, "spPr"}, {Ns::A, "xfrm"}});
}

std::optional<Box> box_of(const XmlNode *xfrm)
{
    const XmlNode *off = xml::child(xfrm, Ns::A, "off");
    const XmlNode *ext = xml::child(xfrm, Ns::A, "ext");
    // A transform lacking either offset or extent gives no box at all, which lets a placeholder
    // look to its layout and master instead.
    if (!off || !ext)
        return std::nullopt;
    // An attribute missing from an offset or extent that is present counts as 0.
    return Box{xml::attr_int(off, "x").value_or(0), xml::attr_int(off, "y").value_or(0),
               xml::attr_int(ext, "cx").value_or(0), xml::attr_int(ext, "cy").value_or(0)};
}

bool is_shape_element(const XmlNode *node)
{
    // Only these children of a shape tree become shapes; the tree's own nvGrpSpPr and grpSpPr, and
    // anything else, are passed over.
    for (const char *name : {"sp", "pic", "grpSp", "graphicFrame", "cxnSp", "contentPart"}) {
        if (xml::is(node, Ns::P, name))
            return true;
    }
    return false;
}

// The master's placeholder of the same role: titles by title, every text body by the body.
QString master_placeholder_type(const QString &type)
{
    // "title" and "ctrTitle" map to the master's title, while date, footer and slide number keep
    // their own type. Every other type ("body", "obj", "subTitle", "pic"…) maps to the master's
    // body.
    if (type == u"title" || type == u"ctrTitle")
        return QStringLiteral("title");
    if (type == u"dt" || type == u"ftr" || type == u"sldNum")
        return type;
    return QStringLiteral("body");
}

} // namespace

bool contains_cjk(const QString &text)
{
    // UCS-4 joins surrogate pairs, so characters above the basic plane are tested as single code
    // points.
    for (char32_t c : text.toUcs4()) {
        if (is_cjk(c))
            return true;
    }
    return false;
}

std::optional<LineSpacing> read_line_spacing(const XmlNode *paragraph_properties)
{
    const XmlNode *spacing = xml::child(paragraph_properties, Ns::A, "lnSpc");
    // Percent spacing wins: when spcPct is present but its value cannot be read, spcPts is not
    // tried and the result is empty.
    if (const XmlNode *pct = xml::child(spacing, Ns::A, "spcPct")) {
        if (const std::optional<double> lines = xml::attr_share(pct, "val"))
            return LineSpacing{true, *lines};
    } else if (const auto points = hundredths(xml::child(spacing, Ns::A, "spcPts"), "val")) {
        // Points are also hundredths: spcPts val="1800" gives 18 points, flagged false to tell it
        // from a multiple of the line.
        return LineSpacing{false, *points};
    }
    return std::nullopt;
}

Color read_color(const XmlNode *holder)
{
    Color color;
    // Only the first recognised colour child decides; children of unknown kinds before it are
    // passed over, and any after it are ignored.
    for (XmlNode *c = xml::first_child(holder); c; c = xml::next_sibling(c)) {
        if (xml::is(c, Ns::A, "srgbClr")) {
            color = Color{Color::Kind::Rgb, xml::attr(c, "val").trimmed(), c};
        } else if (xml::is(c, Ns::A, "schemeClr")) {
            color = Color{Color::Kind::Theme, xml::attr(c, "val").trimmed(), c};
        } else if (xml::is(c, Ns::A, "sysClr")) {
            // A system colour is taken by its lastClr attribute.
            color = Color{Color::Kind::Rgb, xml::attr(c, "lastClr").trimmed(), c};
        } else if (xml::is(c, Ns::A, "prstClr") || xml::is(c, Ns::A, "scrgbClr") || xml::is(c, Ns::A, "hslClr")) {
            // Colour models with no direct RGB here are kept as Other, with the element's local
            // name as the value.
            color = Color{Color::Kind::Other, xml::local_name(c), c};
        } else {
            continue;
        }
        // A recognised element with an empty value yields an unset colour, the same as no colour
        // at all.
        if (color.value.isEmpty())
            color = {};
        return color;
    }
    return color;
}

ShapeKind shape_kind(const XmlNode *element)
{
    if (xml::is(element, Ns::P, "grpSp"))
        return ShapeKind::Group;
    if (xml::is(element, Ns::P, "pic")) {
        const XmlNode *nv_pr = xml::path(element, {{Ns::P, "nvPicPr"}, {Ns::P, "nvPr"}});
        // A picture that carries a media file reference in its nvPr, or any "media" element below
        // it in any namespace, is media rather than a still picture.
        for (const char *media : {"videoFile", "audioFile", "quickTimeFile", "wavAudioFile", "audioCd"}) {
            if (xml::child(nv_pr, Ns::A, media))
                return ShapeKind::Media;
        }
        if (xml::descendant(nv_pr, Ns::Any, "media"))
            return ShapeKind::Media;
        return ShapeKind::Picture;
    }
    if (xml::is(element, Ns::P, "graphicFrame")) {
        const QString uri = xml::attr(xml::path(element, {{Ns::A, "graphic"}, {Ns::A, "graphicData"}}), "uri");
        // "chart" anywhere in the URI wins first; table and diagram are recognised only by how the
        // URI ends, without case.
        if (uri.contains(u"chart", Qt::CaseInsensitive))
            return ShapeKind::Chart;
        if (uri.endsWith(u"/table", Qt::CaseInsensitive))
            return ShapeKind::Table;
        if (uri.endsWith(u"/diagram", Qt::CaseInsensitive))
            return ShapeKind::SmartArt;
        return ShapeKind::Other;
    }
    // Only an sp shape with a placeholder mark is a Placeholder; connectors, content parts and
    // plain sp shapes are Other.
    if (xml::is(element, Ns::P, "sp") && placeholder_of(element))
        return ShapeKind::Placeholder;
    return ShapeKind::Other;
}

PptxReader::PptxReader(const QString &path, PptxLimits limits) : m_package(path, limits)
{
    const QString not_presentation =
        QStringLiteral("不是有效的 PowerPoint 演示文稿：%1").arg(QFileInfo(path).fileName());
    // The conventional name stands when the package relationships name no main document part.
    m_presentation_part = QStringLiteral("ppt/presentation.xml");
    QString core_part;
    // The empty name reads the package's own relationships part, "_rels/.rels".
    for (const Relationship &rel : m_package.relationships(QString())) {
        // Each matching relationship overwrites the last, so when several are listed the last one
        // is used.
        if (rel.is_type(u"officeDocument") && !rel.part.isEmpty())
            m_presentation_part = rel.part;
        else if (rel.is_type(u"core-properties") && !rel.part.isEmpty())
            core_part = rel.part;
    }
    if (!m_package.has_part(m_presentation_part))
        throw PptxError(not_presentation);
    const XmlNode *presentation = m_package.xml(m_presentation_part).root();
    if (!xml::is(presentation, Ns::P, "presentation"))
        throw PptxError(not_presentation);

    const XmlNode *size = xml::child(presentation, Ns::P, "sldSz");
    // Far beyond any real slide (PowerPoint allows 56 inches); keeps later arithmetic in range.
    constexpr qint64 LARGEST = qint64(1) << 40;
    // A missing size gives 0; a negative one is raised to 0.
    m_slide_width = std::clamp<qint64>(xml::attr_int(size, "cx").value_or(0), 0, LARGEST);
    m_slide_height = std::clamp<qint64>(xml::attr_int(size, "cy").value_or(0), 0, LARGEST);

    // A slide named twice is one slide: imported again it would only multiply the document.
    QSet<QString> listed;
    // Slides are taken in sldIdLst order, each through its r:id in the presentation part's
    // relationships.
    for (const XmlNode *id : xml::children(xml::child(presentation, Ns::P, "sldIdLst"), Ns::P, "sldId")) {
        const auto rel = m_package.relationship(m_presentation_part, xml::attr(id, "id", Ns::R));
        // An unusable id is dropped with a warning and is not counted among the repeated slides.
        if (!rel || rel->external || !m_package.has_part(rel->part)) {
            qCWarning(lcPptx) << "slide id without a slide part skipped";
            continue;
        }
        const QString key = rel->part.toLower(); // part names compare without letter case
        if (listed.contains(key)) {
            ++m_repeated_slides;
            continue;
        }
        listed.insert(key);
        SlideRef slide{rel->part, {}, {}};
        // The layout comes from the slide's relationships and the master from the layout's. Either
        // may stay empty, and an empty part gives an empty placeholder index, so inheritance then
        // finds nothing.
        if (const auto layout = m_package.relationship_of_type(slide.part, u"slideLayout");
            layout && !layout->external && m_package.has_part(layout->part)) {
            slide.layout_part = layout->part;
            if (const auto master = m_package.relationship_of_type(layout->part, u"slideMaster");
                master && !master->external && m_package.has_part(master->part))
                slide.master_part = master->part;
        }
        m_slides.append(slide);
    }

    if (!core_part.isEmpty() && m_package.has_part(core_part)) {
        // The title is optional: a damaged core properties part leaves it empty, and only a size
        // limit stops the reader.
        try {
            m_core_title = xml::text(xml::child(m_package.xml(core_part).root(), Ns::Dc, "title"));
        } catch (const PptxFileTooLarge &) {
            throw;
        } catch (const PptxError &e) {
            qCWarning(lcPptx) << "core properties unreadable:" << e.message();
        }
    }
}

XmlNode *PptxReader::root(const QString &part)
{
    // Parsed once through the package cache, and throws what PptxPackage::xml throws.
    return m_package.xml(part).root();
}

QList<Shape> PptxReader::shapes(const SlideRef &slide)
{
    const XmlNode *tree = xml::path(root(slide.part), {{Ns::P, "cSld"}, {Ns::P, "spTree"}});
    // Passing the slide lets placeholders without their own position take the layout's or master's
    // box.
    return read_tree(tree, 0, &slide);
}

QList<Shape> PptxReader::shapes_of_part(const QString &part)
{
    const XmlNode *tree = xml::path(root(part), {{Ns::P, "cSld"}, {Ns::P, "spTree"}});
    // Without a slide nothing is inherited, which suits layout and master parts read for
    // themselves.
    return read_tree(tree, 0, nullptr);
}

QList<Shape> PptxReader::read_tree(const XmlNode *tree, int depth, const SlideRef *slide)
{
    QList<Shape> result;
    // Shapes are kept in document order, the order the tree lists them.
    for (XmlNode *element = xml::first_child(tree); element; element = xml::next_sibling(element)) {
        if (!is_shape_element(element))
            continue;
        Shape shape;
        shape.element = element;
        shape.kind = shape_kind(element);
        const XmlNode *c_nv_pr = xml::child(non_visual(element), Ns::P, "cNvPr");
        // An id that does not fit in an int is left at the Shape default.
        if (const auto id = xml::attr_int(c_nv_pr, "id"); id && *id >= INT_MIN && *id <= INT_MAX)
            shape.id = int(*id);
        shape.name = xml::attr(c_nv_pr, "name");
        shape.is_placeholder = placeholder_of(element) != nullptr;
        shape.has_text_frame = xml::child(element, Ns::P, "txBody") != nullptr;
        std::optional<Box> box = box_of(xfrm_of(element));
        // Only placeholders on a real slide inherit; a shape of any other kind without a transform
        // keeps the default Box.
        if (!box && shape.is_placeholder && slide)
            box = inherited_box(element, *slide);
        shape.box = box.value_or(Box{});
        if (shape.kind == ShapeKind::Group) {
            // Depth 0 is the slide's own tree. A group whose children would reach MAX_GROUP_DEPTH
            // is kept as one shape with children_cut set and no children.
            if (depth + 1 >= MAX_GROUP_DEPTH) {
                shape.children_cut = true;
                qCWarning(lcPptx) << "group nesting deeper than" << MAX_GROUP_DEPTH << "levels not read";
            } else {
                shape.children = read_tree(element, depth + 1, slide);
            }
        }
        result.append(shape);
    }
    return result;
}

// The placeholders of one layout or master part, by index, by type and by role.
struct PptxReader::PlaceholderIndex
{
    // A placeholder's idx attribute, as written, to its element.
    QHash<QString, const XmlNode *> by_idx;
    // A placeholder's type, with "obj" standing for a missing type.
    QHash<QString, const XmlNode *> by_type;
    // The master's role from master_placeholder_type: "title", "body", "dt", "ftr" or "sldNum".
    QHash<QString, const XmlNode *> by_role;
};

namespace {

QString placeholder_type(const XmlNode *ph)
{
    const QString t = xml::attr(ph, "type");
    // A placeholder without a type attribute counts as "obj", which master_placeholder_type maps
    // to the body.
    return t.isEmpty() ? QStringLiteral("obj") : t;
}

} // namespace

const PptxReader::PlaceholderIndex &PptxReader::placeholder_index(const QString &part)
{
    // Cached per part name, including the empty name and parts that failed to read.
    if (const auto it = m_placeholders.constFind(part); it != m_placeholders.cend())
        return **it;
    auto index = std::make_shared<PlaceholderIndex>();
    // Stored before reading, so a part that fails is logged once and afterwards answers with the
    // index built so far.
    m_placeholders.insert(part, index);
    if (part.isEmpty())
        return *index;
    try {
        const XmlNode *tree = xml::path(root(part), {{Ns::P, "cSld"}, {Ns::P, "spTree"}});
        for (XmlNode *candidate = xml::first_child(tree); candidate; candidate = xml::next_sibling(candidate)) {
            const XmlNode *ph = placeholder_of(candidate);
            if (!ph)
                continue;
            // The first of each key counts, as a search in document order would find it.
            const QString idx = xml::attr(ph, "idx");
            if (!idx.isEmpty() && !index->by_idx.contains(idx))
                index->by_idx.insert(idx, candidate);
            const QString type = placeholder_type(ph);
            if (!index->by_type.contains(type))
                index->by_type.insert(type, candidate);
            const QString role = master_placeholder_type(type);
            if (!index->by_role.contains(role))
                index->by_role.insert(role, candidate);
        }
    } catch (const PptxFileTooLarge &) {
        throw;
    } catch (const PptxError &e) {
        qCWarning(lcPptx) << "placeholders of" << part << "not read:" << e.message();
    }
    return *index;
}

PlaceholderSources PptxReader::placeholder_sources(const XmlNode *element, const SlideRef &slide)
{
    PlaceholderSources sources;
    const XmlNode *ph = placeholder_of(element);
    if (!ph)
        return sources;
    const QString idx = xml::attr(ph, "idx");
    const QString type = placeholder_type(ph);
    const PlaceholderIndex &layout = placeholder_index(slide.layout_part);
    // With an idx the layout is searched by index alone, without one by type; the master is always
    // searched by role. A slide's ph type="body" idx="1" finds layout index "1" and master "body";
    // a ph type="ctrTitle" without idx finds layout type "ctrTitle" and master "title".
    sources.layout = idx.isEmpty() ? layout.by_type.value(type) : layout.by_idx.value(idx);
    sources.master = placeholder_index(slide.master_part).by_role.value(master_placeholder_type(type));
    return sources;
}

std::optional<Box> PptxReader::inherited_box(const XmlNode *element, const SlideRef &slide)
{
    const PlaceholderSources sources = placeholder_sources(element, slide);
    // The layout's box comes first; the master's is used only when the layout placeholder is
    // missing or has no transform.
    std::optional<Box> box = box_of(xfrm_of(sources.layout));
    if (!box)
        box = box_of(xfrm_of(sources.master));
    return box;
}

QList<Paragraph> PptxReader::paragraphs(const Shape &shape) const
{
    return paragraphs_of(xml::child(shape.element, Ns::P, "txBody"));
}

QList<Paragraph> PptxReader::paragraphs_of(const XmlNode *body)
{
    QList<Paragraph> result;
    // Each a:p becomes one paragraph, even an empty one.
    for (XmlNode *p : xml::children(body, Ns::A, "p")) {
        Paragraph paragraph;
        paragraph.element = p;
        const XmlNode *ppr = xml::child(p, Ns::A, "pPr");
        paragraph.alignment = xml::attr(ppr, "algn");
        paragraph.line_spacing = read_line_spacing(ppr);
        // The paragraph's default run size, from pPr's defRPr, in points.
        paragraph.default_size_pt = hundredths(xml::child(ppr, Ns::A, "defRPr"), "sz");
        for (XmlNode *c = xml::first_child(p); c; c = xml::next_sibling(c)) {
            // A line break adds a newline to the paragraph's text but makes no run, so the runs'
            // texts need not add up to the paragraph text.
            if (xml::is(c, Ns::A, "br")) {
                paragraph.text += u'\n';
                continue;
            }
            const bool is_run = xml::is(c, Ns::A, "r");
            if (!is_run && !xml::is(c, Ns::A, "fld"))
                continue;
            const QString text = xml::text(xml::child(c, Ns::A, "t"));
            paragraph.text += text;
            // A field's text joins the paragraph text but gives no run of its own.
            if (!is_run)
                continue;
            Run run;
            run.element = c;
            run.text = text;
            const XmlNode *rpr = xml::child(c, Ns::A, "rPr");
            run.size_pt = hundredths(rpr, "sz");
            run.bold = xml::attr_bool(rpr, "b");
            run.italic = xml::attr_bool(rpr, "i");
            // The family is chosen for this run's own text, so runs of one paragraph can take
            // different faces.
            run.family = run_family(rpr, text);
            run.color = read_color(xml::child(rpr, Ns::A, "solidFill"));
            paragraph.runs.append(run);
        }
        result.append(paragraph);
    }
    return result;
}

BackgroundFill PptxReader::background(const QString &part)
{
    BackgroundFill fill;
    // The slide's own background; a part without one leaves element null and the kind at its
    // default.
    XmlNode *bg = xml::path(root(part), {{Ns::P, "cSld"}, {Ns::P, "bg"}});
    fill.element = bg;
    if (const XmlNode *pr = xml::child(bg, Ns::P, "bgPr")) {
        // Only the first recognised fill child decides. A gradient or picture records just its
        // kind, with no colour.
        for (XmlNode *c = xml::first_child(pr); c; c = xml::next_sibling(c)) {
            if (xml::is(c, Ns::A, "solidFill")) {
                fill.kind = BackgroundFill::Kind::Solid;
                fill.fore_color = read_color(c);
            } else if (xml::is(c, Ns::A, "pattFill")) {
                fill.kind = BackgroundFill::Kind::Pattern;
                fill.fore_color = read_color(xml::child(c, Ns::A, "fgClr"));
            } else if (xml::is(c, Ns::A, "gradFill")) {
                fill.kind = BackgroundFill::Kind::Gradient;
            } else if (xml::is(c, Ns::A, "blipFill")) {
                fill.kind = BackgroundFill::Kind::Picture;
            } else if (xml::is(c, Ns::A, "noFill")) {
                fill.kind = BackgroundFill::Kind::None;
            } else {
                continue;
            }
            break;
        }
    } else if (const XmlNode *ref = xml::child(bg, Ns::P, "bgRef")) {
        // A theme background style drawn in the given colour: taken as that colour.
        fill.fore_color = read_color(ref);
        // A style reference without a readable colour leaves the kind at its default rather than
        // Solid.
        if (fill.fore_color.is_set())
            fill.kind = BackgroundFill::Kind::Solid;
    }
    return fill;
}

QString PptxReader::blip_relationship(const XmlNode *node)
{
    // The node may be the blip itself or anything holding one; the first blip below it is used.
    const XmlNode *blip = xml::is(node, Ns::A, "blip") ? node : xml::descendant(node, Ns::A, "blip");
    const QString embed = xml::attr(blip, "embed", Ns::R).trimmed();
    // An embedded picture is preferred; the link id is returned only when no embed is given, and
    // picture() refuses it when its target is external.
    return embed.isEmpty() ? xml::attr(blip, "link", Ns::R).trimmed() : embed;
}

Picture PptxReader::picture(const QString &part, const QString &relationship_id)
{
    const auto rel = m_package.relationship(part, relationship_id);
    if (!rel)
        throw PptxError(QStringLiteral("图片的关系 %1 不存在").arg(relationship_id));
    // Linked files are never read from the disk: a stranger's deck could otherwise pull any
    // file the operator can read into the sermon and every package made from it.
    if (rel->external)
        throw PptxError(QStringLiteral("不读取外部链接的图片：%1").arg(rel->target));
    // A target that resolves to no part name, such as one climbing above the package root, is
    // refused here rather than read.
    if (rel->part.isEmpty())
        throw PptxError(QStringLiteral("图片的位置不在 PPTX 文件内：%1").arg(rel->target));
    Picture picture;
    picture.bytes = m_package.read_part(rel->part);
    // The extension comes from the part name, lowered: "ppt/media/image1.JPEG" gives "jpeg". A
    // name without a suffix, or one longer than ten characters or holding anything but ASCII
    // letters and digits, falls back to "png".
    QString suffix = QFileInfo(rel->part).suffix().toLower();
    const bool usable = !suffix.isEmpty() && suffix.size() <= 10
                        && std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) {
                               return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
                           });
    picture.extension = usable ? suffix : QStringLiteral("png");
    return picture;
}

} // namespace veridane::pptx

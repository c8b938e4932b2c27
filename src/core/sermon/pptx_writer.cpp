// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/sermon/pptx_writer.h"

#include "core/sermon/pptx_error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace veridane::pptx {

namespace {

// These are the namespace URIs behind the prefixes a, p, r, mc and p14, plus the package
// relationships namespace. declare_drawing_namespaces binds a, r, p and mc on a part's root
// element; p14 is bound only inside a transition.
const QString NS_A = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString NS_P = QStringLiteral("http://schemas.openxmlformats.org/presentationml/2006/main");
const QString NS_R = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString NS_RELS = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString NS_MC = QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");
const QString NS_P14 = QStringLiteral("http://schemas.microsoft.com/office/powerpoint/2010/main");
// rels_xml puts this prefix before a short relationship type such as "slide" or "theme". A type
// that already contains a colon is written unchanged.
const QString REL_BASE = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

// Characters XML 1.0 cannot carry (control characters, lone surrogates, U+FFFE/U+FFFF) are
// dropped; a text box with a stray form feed must not make the whole file unreadable.
QString xml_safe(const QString &text)
{
    // Characters are only ever dropped, never added, so the output is never longer than the input
    // and this single reservation is always enough.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A valid high/low surrogate pair is copied as a unit, and the index skips the low half.
        // For example, an emoji stored as two UTF-16 units passes through. A high surrogate at the
        // end of the string, or one followed by an ordinary character, falls to the next test and
        // is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        // Below U+0020, only tab, line feed and carriage return are kept; for example "a\fb"
        // becomes "ab". Any surrogate that reaches this test is unpaired.
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r'))
            continue;
        out += c;
    }
    return out;
}

class Xml
{
public:
    // The document is declared standalone. Each part gets its own Xml object: the constructor
    // starts the document, and finish() ends it and returns the bytes.
    Xml() : m_writer(&m_bytes) { m_writer.writeStartDocument(QStringLiteral("1.0"), true); }
    // w() gives access to the raw writer. Callers use it for namespace declarations, prefixed
    // attributes (r:embed, r:id, p14:dur) and character data, which the helpers below do not
    // cover.
    QXmlStreamWriter &w() { return m_writer; }
    // Each start must be matched by an end in the same order. The slide and text-body writers
    // depend on that nesting, because the writer closes whichever element was opened last.
    void start(const QString &ns, const char *name) { m_writer.writeStartElement(ns, QString::fromLatin1(name)); }
    void end() { m_writer.writeEndElement(); }
    // Every attribute written through the helpers passes through xml_safe, so control characters
    // in a shape name or colour string cannot reach the output.
    void attr(const char *name, const QString &value) { m_writer.writeAttribute(QString::fromLatin1(name), xml_safe(value)); }
    void attr(const char *name, qint64 value) { attr(name, QString::number(value)); }
    // The self-closing element stays open for attributes until the next element is written.
    // Attributes added afterwards through w(), such as r:embed on a:blip or r:id on p:sldId,
    // therefore land on this element.
    void empty(const QString &ns, const char *name, std::initializer_list<std::pair<const char *, QString>> attrs = {})
    {
        m_writer.writeEmptyElement(ns, QString::fromLatin1(name));
        for (const auto &[key, value] : attrs)
            attr(key, value);
    }
    // writeEndDocument closes any elements still open, so the bytes are well-formed even if an
    // end() is missing, though the nesting would then be wrong.
    QByteArray finish()
    {
        m_writer.writeEndDocument();
        return m_bytes;
    }

private:
    // Declared before m_writer: members initialise in declaration order, so the buffer already
    // exists when the writer is constructed on it.
    QByteArray m_bytes;
    QXmlStreamWriter m_writer;
};

// Namespace declarations attach to the next element started, so callers run this just before
// writing the root element. Every descendant can then use the short prefixes.
void declare_drawing_namespaces(QXmlStreamWriter &w)
{
    w.writeNamespace(NS_A, QStringLiteral("a"));
    w.writeNamespace(NS_R, QStringLiteral("r"));
    w.writeNamespace(NS_P, QStringLiteral("p"));
    w.writeNamespace(NS_MC, QStringLiteral("mc"));
}

struct Rel
{
    QString id;
    QString type; // after the officeDocument relationship base; a full URI when it has a scheme
    QString target;
};

// Builds a .rels part with one empty Relationship element per entry, in the given order. For
// example, {"rId2", "theme", "theme/theme1.xml"} gets a Type of REL_BASE followed by "theme".
QByteArray rels_xml(const QList<Rel> &rels)
{
    Xml x;
    x.w().writeDefaultNamespace(NS_RELS);
    x.start(NS_RELS, "Relationships");
    for (const Rel &rel : rels)
        x.empty(NS_RELS, "Relationship", {{"Id", rel.id}, {"Type", rel.type.contains(u':') ? rel.type : REL_BASE + rel.type}, {"Target", rel.target}});
    x.end();
    return x.finish();
}

// Offsets are written as given and may be negative. A negative width or height is written as 0;
// for example a width of -5 becomes cx="0".
void write_xfrm(Xml &x, const Box &box)
{
    x.start(NS_A, "xfrm");
    x.empty(NS_A, "off", {{"x", QString::number(box.left)}, {"y", QString::number(box.top)}});
    x.empty(NS_A, "ext", {{"cx", QString::number(std::max<qint64>(0, box.width))},
                          {"cy", QString::number(std::max<qint64>(0, box.height))}});
    x.end();
}

// The adjust-value list is left empty, so the preset's default adjustments apply, such as the
// corner radius of roundRect.
void write_geometry(Xml &x, const char *preset)
{
    x.start(NS_A, "prstGeom");
    x.attr("prst", QString::fromLatin1(preset));
    x.empty(NS_A, "avLst");
    x.end();
}

// The colour is upper-cased. Alpha is in thousandths of a percent and clamped to 0..100000, so
// 150000 is written as 100000 and -1 as 0.
void write_solid_fill(Xml &x, const QString &rgb, std::optional<int> alpha = std::nullopt)
{
    x.start(NS_A, "solidFill");
    x.start(NS_A, "srgbClr");
    x.attr("val", rgb.toUpper());
    if (alpha)
        x.empty(NS_A, "alpha", {{"val", QString::number(std::clamp(*alpha, 0, 100000))}});
    x.end();
    x.end();
}

// A solid outline; widths in EMU, within what the format allows.
void write_line(Xml &x, const QString &rgb, qint64 width)
{
    x.start(NS_A, "ln");
    // A width of zero or less becomes 1 EMU, so a Line shape with no width still gets a visible
    // outline element rather than an invalid one.
    x.attr("w", QString::number(std::clamp<qint64>(width, 1, 20116800)));
    write_solid_fill(x, rgb);
    x.end();
}

// Writes the non-visual block shared by pictures, shapes and connectors: cNvPr with id and name,
// the drawing-specific element, and an empty nvPr. txBox="1" marks a text box. Pictures get a
// locked aspect ratio so resizing them in the editor keeps their proportions.
void write_non_visual(Xml &x, const char *wrapper, const char *drawing, int id, const QString &name,
                      bool text_box = false)
{
    x.start(NS_P, wrapper);
    x.empty(NS_P, "cNvPr", {{"id", QString::number(id)}, {"name", name}});
    x.start(NS_P, drawing);
    if (text_box)
        x.attr("txBox", QStringLiteral("1"));
    if (qstrcmp(drawing, "cNvPicPr") == 0)
        x.empty(NS_A, "picLocks", {{"noChangeAspect", QStringLiteral("1")}});
    x.end();
    x.empty(NS_P, "nvPr");
    x.end();
}

// Used for both rPr and endParaRPr. The language is fixed to zh-CN with en-US as the alternate.
// The size is in hundredths of a point: 12 pt gives 1200, 0.5 pt clamps to 100, and 5000 pt clamps
// to 400000. The family is written for the latin, ea and cs slots, so text in any script uses it.
void write_run_properties(Xml &x, const char *element, const TextRunSpec &run)
{
    x.start(NS_A, element);
    x.attr("lang", QStringLiteral("zh-CN"));
    x.attr("altLang", QStringLiteral("en-US"));
    // Clamped before rounding: a size past the int range has no rounded int.
    x.attr("sz", QString::number(qRound(std::clamp(run.size_pt * 100.0, 100.0, 400000.0))));
    x.attr("b", run.bold ? QStringLiteral("1") : QStringLiteral("0"));
    x.attr("i", run.italic ? QStringLiteral("1") : QStringLiteral("0"));
    if (!run.color.isEmpty())
        write_solid_fill(x, run.color);
    if (!run.family.isEmpty()) {
        for (const char *script : {"latin", "ea", "cs"})
            x.empty(NS_A, script, {{"typeface", run.family}});
    }
    x.end();
}

// Writes bodyPr, an empty lstStyle and then the paragraphs, an order the schema requires.
// noAutofit keeps PowerPoint from shrinking the text or growing the shape. zero_insets removes the
// default inner margins, so text sits flush with the box.
void write_text_body(Xml &x, const ShapeSpec &shape)
{
    x.start(NS_P, "txBody");
    x.start(NS_A, "bodyPr");
    x.attr("wrap", shape.wrap ? QStringLiteral("square") : QStringLiteral("none"));
    x.attr("rtlCol", QStringLiteral("0"));
    if (shape.zero_insets) {
        for (const char *inset : {"lIns", "tIns", "rIns", "bIns"})
            x.attr(inset, QStringLiteral("0"));
    }
    if (!shape.anchor.isEmpty())
        x.attr("anchor", shape.anchor);
    x.empty(NS_A, "noAutofit");
    x.end();
    x.empty(NS_A, "lstStyle");
    // A text body must hold at least one a:p, so an empty paragraph list writes one default
    // paragraph with no runs.
    const QList<ParagraphSpec> paragraphs = shape.paragraphs.isEmpty() ? QList<ParagraphSpec>{{}} : shape.paragraphs;
    for (const ParagraphSpec &paragraph : paragraphs) {
        x.start(NS_A, "p");
        // pPr is written only when there is an alignment or spacing to carry, so a plain paragraph
        // is just a:p with its runs.
        if (!paragraph.align.isEmpty() || paragraph.spacing_percent || paragraph.spacing_points) {
            x.start(NS_A, "pPr");
            if (!paragraph.align.isEmpty())
                x.attr("algn", paragraph.align);
            if (paragraph.spacing_percent || paragraph.spacing_points) {
                x.start(NS_A, "lnSpc");
                // When both are set, point spacing takes precedence over percent. spcPts is in
                // hundredths of a point: 18.5 pt gives 1850, clamped to 0..158400. For percent
                // spacing, 150 is first clamped to 0..1000 and then written as 150000.
                if (paragraph.spacing_points)
                    x.empty(NS_A, "spcPts", {{"val", QString::number(std::clamp(qRound(*paragraph.spacing_points * 100.0), 0, 158400))}});
                else
                    x.empty(NS_A, "spcPct", {{"val", QString::number(std::clamp(*paragraph.spacing_percent, 0, 1000) * 1000)}});
                x.end();
            }
            x.end();
        }
        for (const TextRunSpec &run : paragraph.runs) {
            x.start(NS_A, "r");
            write_run_properties(x, "rPr", run);
            x.start(NS_A, "t");
            // Run text passes through xml_safe, like attributes, so a stray control character in a
            // run is dropped rather than breaking the part.
            x.w().writeCharacters(xml_safe(run.text));
            x.end();
            x.end();
        }
        // Keeps the height of an empty line at the run's size.
        if (!paragraph.runs.isEmpty())
            write_run_properties(x, "endParaRPr", paragraph.runs.constLast());
        x.end();
    }
    x.end();
}

void write_transition_element(Xml &x, const TransitionSpec &transition, bool exact_duration)
{
    // The duration is clamped to 0..3000 ms, and both branches use the clamped value: 5000 ms is
    // written as p14:dur="3000" with spd "slow".
    const int ms = std::clamp(transition.duration_ms, 0, 3000);
    x.start(NS_P, "transition");
    // The duration maps to a speed bucket for readers without p14: 280 ms or less is fast, up to
    // 500 ms is med, and anything longer is slow. For example, 400 ms gives med and 700 ms gives
    // slow.
    x.attr("spd", ms <= 280 ? QStringLiteral("fast") : ms <= 500 ? QStringLiteral("med") : QStringLiteral("slow"));
    if (exact_duration)
        x.w().writeAttribute(NS_P14, QStringLiteral("dur"), QString::number(ms));
    // The effect name becomes the element name in the p namespace, so "fade" writes p:fade. It
    // must be a Latin-1 element name, and a direction is added only when set.
    x.start(NS_P, transition.effect.toLatin1().constData());
    if (!transition.dir.isEmpty())
        x.attr("dir", transition.dir);
    x.end();
    x.end();
}

// PowerPoint 2010 and later read the exact duration (p14:dur); older readers take the fallback's
// speed. LibreOffice writes transitions the same way.
void write_transition(Xml &x, const TransitionSpec &transition)
{
    x.start(NS_MC, "AlternateContent");
    // p14 is declared on AlternateContent, so the Requires="p14" test and the p14:dur attribute in
    // the Choice branch both resolve against it.
    x.w().writeNamespace(NS_P14, QStringLiteral("p14"));
    x.start(NS_MC, "Choice");
    x.attr("Requires", QStringLiteral("p14"));
    write_transition_element(x, transition, true);
    x.end();
    x.start(NS_MC, "Fallback");
    write_transition_element(x, transition, false);
    x.end();
    x.end();
}

// picture_rel_ids must hold one relationship id per Picture shape, in shape order, as save builds
// them. picture_index walks that list in step with the shape loop.
QByteArray slide_xml(const SlideSpec &slide, const QList<QString> &picture_rel_ids)
{
    Xml x;
    declare_drawing_namespaces(x.w());
    x.start(NS_P, "sld");
    x.start(NS_P, "cSld");
    // Without a background colour no p:bg is written, and the slide shows the background inherited
    // from its layout and master.
    if (slide.background_color) {
        x.start(NS_P, "bg");
        x.start(NS_P, "bgPr");
        write_solid_fill(x, *slide.background_color);
        x.empty(NS_A, "effectLst");
        x.end();
        x.end();
    }
    // Every spTree opens with its own group properties, using id 1 and an all-zero transform.
    x.start(NS_P, "spTree");
    x.start(NS_P, "nvGrpSpPr");
    x.empty(NS_P, "cNvPr", {{"id", QStringLiteral("1")}, {"name", QString()}});
    x.empty(NS_P, "cNvGrpSpPr");
    x.empty(NS_P, "nvPr");
    x.end();
    x.start(NS_P, "grpSpPr");
    x.start(NS_A, "xfrm");
    x.empty(NS_A, "off", {{"x", QStringLiteral("0")}, {"y", QStringLiteral("0")}});
    x.empty(NS_A, "ext", {{"cx", QStringLiteral("0")}, {"cy", QStringLiteral("0")}});
    x.empty(NS_A, "chOff", {{"x", QStringLiteral("0")}, {"y", QStringLiteral("0")}});
    x.empty(NS_A, "chExt", {{"cx", QStringLiteral("0")}, {"cy", QStringLiteral("0")}});
    x.end();
    x.end();
    // Shape ids count from 2 because the tree itself takes id 1. Default names use id − 1: the
    // third shape gets id 4 and, if it is a rectangle, the name "Rectangle 3".
    int next_id = 2;
    int picture_index = 0;
    for (const ShapeSpec &shape : slide.shapes) {
        const int id = next_id++;
        switch (shape.kind) {
        case ShapeSpec::Kind::Picture: {
            const QString name = shape.name.isEmpty() ? QStringLiteral("Picture %1").arg(id - 1) : shape.name;
            x.start(NS_P, "pic");
            write_non_visual(x, "nvPicPr", "cNvPicPr", id, name);
            x.start(NS_P, "blipFill");
            x.empty(NS_A, "blip");
            // The attribute lands on the a:blip just opened by empty(), since no other element has
            // started since.
            x.w().writeAttribute(NS_R, QStringLiteral("embed"), picture_rel_ids.value(picture_index++));
            x.start(NS_A, "stretch");
            x.empty(NS_A, "fillRect");
            x.end();
            x.end();
            x.start(NS_P, "spPr");
            write_xfrm(x, shape.box);
            write_geometry(x, "rect");
            x.end();
            x.end();
            break;
        }
        case ShapeSpec::Kind::Rect:
        case ShapeSpec::Kind::Oval:
        case ShapeSpec::Kind::RoundRect: {
            // Rect, Oval and RoundRect share one body; only the preset geometry and the default
            // name differ. A RoundRect's default name is "Rectangle n".
            const bool oval = shape.kind == ShapeSpec::Kind::Oval;
            const bool rounded = shape.kind == ShapeSpec::Kind::RoundRect;
            const QString name = shape.name.isEmpty()
                                     ? (oval ? QStringLiteral("Oval %1") : QStringLiteral("Rectangle %1")).arg(id - 1)
                                     : shape.name;
            x.start(NS_P, "sp");
            write_non_visual(x, "nvSpPr", "cNvSpPr", id, name);
            x.start(NS_P, "spPr");
            write_xfrm(x, shape.box);
            write_geometry(x, oval ? "ellipse" : rounded ? "roundRect" : "rect");
            // An empty fill colour writes an explicit noFill, so the shape is see-through instead
            // of taking a fill from the theme.
            if (shape.fill_color.isEmpty())
                x.empty(NS_A, "noFill");
            else
                write_solid_fill(x, shape.fill_color, shape.fill_alpha);
            // An outline is drawn only with both a colour and a positive width. Otherwise an a:ln
            // holding noFill is written, so no theme line appears.
            if (!shape.line_color.isEmpty() && shape.line_width > 0) {
                write_line(x, shape.line_color, shape.line_width);
            } else {
                x.start(NS_A, "ln");
                x.empty(NS_A, "noFill");
                x.end();
            }
            x.end();
            x.end();
            break;
        }
        case ShapeSpec::Kind::Line: {
            const QString name = shape.name.isEmpty() ? QStringLiteral("Line %1").arg(id - 1) : shape.name;
            x.start(NS_P, "cxnSp");
            write_non_visual(x, "nvCxnSpPr", "cNvCxnSpPr", id, name);
            x.start(NS_P, "spPr");
            write_xfrm(x, shape.box);
            write_geometry(x, "line");
            // A line without a colour is drawn black. Its width goes through write_line, so a
            // width of 0 becomes 1 EMU.
            write_line(x, shape.line_color.isEmpty() ? QStringLiteral("000000") : shape.line_color, shape.line_width);
            x.end();
            x.end();
            break;
        }
        // A text box has rect geometry and no fill, and its txBody follows spPr inside the same
        // p:sp.
        case ShapeSpec::Kind::TextBox: {
            const QString name = shape.name.isEmpty() ? QStringLiteral("TextBox %1").arg(id - 1) : shape.name;
            x.start(NS_P, "sp");
            write_non_visual(x, "nvSpPr", "cNvSpPr", id, name, true);
            x.start(NS_P, "spPr");
            write_xfrm(x, shape.box);
            write_geometry(x, "rect");
            x.empty(NS_A, "noFill");
            x.end();
            write_text_body(x, shape);
            x.end();
            break;
        }
        }
    }
    x.end(); // spTree
    x.end(); // cSld
    // masterClrMapping keeps the master's colour map for this slide. The schema requires clrMapOvr
    // after cSld and before the transition.
    x.start(NS_P, "clrMapOvr");
    x.empty(NS_A, "masterClrMapping");
    x.end();
    if (slide.transition)
        write_transition(x, *slide.transition);
    x.end();
    return x.finish();
}

// The single master is referenced through rId1. Slides get ids from 256 and relationship ids from
// rId10, which must match the presentation_rels built in save. sldIdLst is left out when there are
// no slides.
QByteArray presentation_xml(int slide_count, qint64 width, qint64 height)
{
    Xml x;
    declare_drawing_namespaces(x.w());
    x.start(NS_P, "presentation");
    x.start(NS_P, "sldMasterIdLst");
    x.empty(NS_P, "sldMasterId", {{"id", QStringLiteral("2147483648")}});
    // Attaches r:id to the sldMasterId element just written; the same happens for each sldId
    // below.
    x.w().writeAttribute(NS_R, QStringLiteral("id"), QStringLiteral("rId1"));
    x.end();
    if (slide_count > 0) {
        x.start(NS_P, "sldIdLst");
        for (int i = 0; i < slide_count; ++i) {
            x.empty(NS_P, "sldId", {{"id", QString::number(256 + i)}});
            x.w().writeAttribute(NS_R, QStringLiteral("id"), QStringLiteral("rId%1").arg(i + 10));
        }
        x.end();
    }
    x.empty(NS_P, "sldSz", {{"cx", QString::number(width)}, {"cy", QString::number(height)}});
    x.empty(NS_P, "notesSz", {{"cx", QStringLiteral("6858000")}, {"cy", QStringLiteral("9144000")}});
    x.end();
    return x.finish();
}

} // namespace

// Matching ignores case: "PNG" gives image/png. An unknown extension such as "webp" gives
// application/octet-stream.
QString PptxWriter::content_type_for(const QString &extension)
{
    static const QHash<QString, QString> types = {
        {QStringLiteral("png"), QStringLiteral("image/png")},   {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")}, {QStringLiteral("jpe"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},   {QStringLiteral("bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral("tif"), QStringLiteral("image/tiff")},  {QStringLiteral("tiff"), QStringLiteral("image/tiff")},
        {QStringLiteral("emf"), QStringLiteral("image/x-emf")}, {QStringLiteral("wmf"), QStringLiteral("image/x-wmf")},
        {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
    };
    return types.value(extension.toLower(), QStringLiteral("application/octet-stream"));
}

// The size is stored as given, in EMU, and written to sldSz at save time.
void PptxWriter::set_slide_size(qint64 width_emu, qint64 height_emu)
{
    m_width = width_emu;
    m_height = height_emu;
}

// Deduplicates by key: a repeated key returns the earlier part name and discards the new media.
// Part names are numbered by position, so the first media becomes image1.png and the second
// image2.jpg. The extension is lower-cased so the part name and its Default content type agree.
QString PptxWriter::add_media_entry(Media media, const QString &key)
{
    if (const auto it = m_media_index.constFind(key); it != m_media_index.cend())
        return m_media.at(*it).part;
    media.extension = media.extension.toLower();
    media.part = QStringLiteral("ppt/media/image%1.%2").arg(m_media.size() + 1).arg(media.extension);
    m_media_index.insert(key, int(m_media.size()));
    m_media.append(media);
    return media.part;
}

// The key is the SHA-1 hex digest plus the lower-cased extension. Identical bytes added twice as
// .png are stored once, but the same bytes added as .png and as .jpg are stored twice.
QString PptxWriter::add_media(const QByteArray &bytes, const QString &extension)
{
    const QString key = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex())
                        + u'.' + extension.toLower();
    return add_media_entry(Media{{}, extension, bytes, {}}, key);
}

QString PptxWriter::add_media_file(const QString &path, const QString &extension)
{
    // The key is the absolute path, so the same file added twice shares one part. The file is not
    // read here; its bytes are streamed in at save time.
    return add_media_entry(Media{{}, extension, {}, path}, QStringLiteral("file:") + QFileInfo(path).absoluteFilePath());
}

SlideSpec &PptxWriter::add_slide()
{
    // The returned reference lasts only until the next add_slide, because appending can reallocate
    // the list.
    m_slides.append(SlideSpec{});
    return m_slides.last();
}

// All parts are built in memory, then the archive is written through QSaveFile. The target path is
// replaced only when commit() succeeds. Any failure throws PptxError, and the uncommitted
// temporary file is discarded.
void PptxWriter::save(const QString &path) const
{
    const QString failed = QStringLiteral("无法写入 PPTX 文件：%1").arg(path);
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw PptxError(failed);

    // Every part is generated before anything is written, so that a fault in the data cannot leave
    // a half-written temporary file; media files are streamed at the end.
    struct Part
    {
        QString name;
        QByteArray bytes;
    };
    // The order of this list is the entry order in the archive, with [Content_Types].xml first.
    QList<Part> parts;
    // Defaults are keyed by extension, so several media files with the same extension produce one
    // Default entry, and QMap writes them sorted.
    QMap<QString, QString> defaults{{QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml")},
                                    {QStringLiteral("xml"), QStringLiteral("application/xml")}};
    for (const Media &media : m_media)
        defaults.insert(media.extension, content_type_for(media.extension));
    QList<std::pair<QString, QString>> overrides{
        {QStringLiteral("/ppt/presentation.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml")},
        {QStringLiteral("/ppt/slideMasters/slideMaster1.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml")},
        {QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml")},
        {QStringLiteral("/ppt/theme/theme1.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.theme+xml")},
        {QStringLiteral("/ppt/presProps.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presProps+xml")},
        {QStringLiteral("/ppt/viewProps.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.viewProps+xml")},
        {QStringLiteral("/ppt/tableStyles.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.tableStyles+xml")},
        {QStringLiteral("/docProps/core.xml"), QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml")},
        {QStringLiteral("/docProps/app.xml"), QStringLiteral("application/vnd.openxmlformats-officedocument.extended-properties+xml")},
    };
    for (int i = 0; i < m_slides.size(); ++i)
        overrides.append({QStringLiteral("/ppt/slides/slide%1.xml").arg(i + 1),
                          QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.slide+xml")});
    {
        Xml x;
        const QString ns = QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
        x.w().writeDefaultNamespace(ns);
        x.start(ns, "Types");
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
            x.empty(ns, "Default", {{"Extension", it.key()}, {"ContentType", it.value()}});
        for (const auto &[name, type] : overrides)
            x.empty(ns, "Override", {{"PartName", name}, {"ContentType", type}});
        x.end();
        // The content-types part is appended first, so it is the first entry in the archive.
        parts.append({QStringLiteral("[Content_Types].xml"), x.finish()});
    }
    // The core-properties type lies outside REL_BASE, so it is given as a full URI, which rels_xml
    // recognises by its colon.
    parts.append({QStringLiteral("_rels/.rels"),
                  rels_xml({{QStringLiteral("rId1"), QStringLiteral("officeDocument"), QStringLiteral("ppt/presentation.xml")},
                            {QStringLiteral("rId2"),
                             QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
                             QStringLiteral("docProps/core.xml")},
                            {QStringLiteral("rId3"), QStringLiteral("extended-properties"), QStringLiteral("docProps/app.xml")}})});
    parts.append({QStringLiteral("docProps/core.xml"), writer_parts::core_properties_xml(xml_safe(m_title))});
    parts.append({QStringLiteral("docProps/app.xml"), writer_parts::app_properties_xml(int(m_slides.size()))});
    parts.append({QStringLiteral("ppt/presentation.xml"), presentation_xml(int(m_slides.size()), m_width, m_height)});
    // The fixed parts take rId1..rId5 and slides start at rId10, matching the sldId entries
    // written by presentation_xml.
    QList<Rel> presentation_rels{{QStringLiteral("rId1"), QStringLiteral("slideMaster"), QStringLiteral("slideMasters/slideMaster1.xml")},
                                 {QStringLiteral("rId2"), QStringLiteral("theme"), QStringLiteral("theme/theme1.xml")},
                                 {QStringLiteral("rId3"), QStringLiteral("presProps"), QStringLiteral("presProps.xml")},
                                 {QStringLiteral("rId4"), QStringLiteral("viewProps"), QStringLiteral("viewProps.xml")},
                                 {QStringLiteral("rId5"), QStringLiteral("tableStyles"), QStringLiteral("tableStyles.xml")}};
    for (int i = 0; i < m_slides.size(); ++i)
        presentation_rels.append({QStringLiteral("rId%1").arg(i + 10), QStringLiteral("slide"), QStringLiteral("slides/slide%1.xml").arg(i + 1)});
    parts.append({QStringLiteral("ppt/_rels/presentation.xml.rels"), rels_xml(presentation_rels)});
    parts.append({QStringLiteral("ppt/presProps.xml"), writer_parts::presentation_properties_xml()});
    parts.append({QStringLiteral("ppt/viewProps.xml"), writer_parts::view_properties_xml()});
    parts.append({QStringLiteral("ppt/tableStyles.xml"), writer_parts::table_styles_xml()});
    parts.append({QStringLiteral("ppt/theme/theme1.xml"), writer_parts::theme_xml()});
    parts.append({QStringLiteral("ppt/slideMasters/slideMaster1.xml"), writer_parts::slide_master_xml()});
    parts.append({QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"), writer_parts::slide_master_rels_xml()});
    parts.append({QStringLiteral("ppt/slideLayouts/slideLayout1.xml"), writer_parts::slide_layout_xml()});
    parts.append({QStringLiteral("ppt/slideLayouts/_rels/slideLayout1.xml.rels"), writer_parts::slide_layout_rels_xml()});
    for (int i = 0; i < m_slides.size(); ++i) {
        const SlideSpec &slide = m_slides.at(i);
        // rId1 is always the layout. Images are numbered from rId2 in the order they are first
        // seen, and repeated media on one slide reuse their id. For example, pictures of image1,
        // image1 and image2 get rId2, rId2 and rId3.
        QList<Rel> rels{{QStringLiteral("rId1"), QStringLiteral("slideLayout"), QStringLiteral("../slideLayouts/slideLayout1.xml")}};
        QList<QString> picture_ids;
        QHash<QString, QString> rel_by_media;
        for (const ShapeSpec &shape : slide.shapes) {
            if (shape.kind != ShapeSpec::Kind::Picture)
                continue;
            // media_part must be a name returned by add_media or add_media_file. Anything outside
            // ppt/media/ stops the save before any file is opened. mid(10) strips that
            // 10-character prefix to form "../media/image1.png".
            if (!shape.media_part.startsWith(u"ppt/media/"))
                throw PptxError(failed);
            QString id = rel_by_media.value(shape.media_part);
            if (id.isEmpty()) {
                id = QStringLiteral("rId%1").arg(rels.size() + 1);
                rels.append({id, QStringLiteral("image"), QStringLiteral("../media/") + shape.media_part.mid(10)});
                rel_by_media.insert(shape.media_part, id);
            }
            picture_ids.append(id);
        }
        parts.append({QStringLiteral("ppt/slides/slide%1.xml").arg(i + 1), slide_xml(slide, picture_ids)});
        parts.append({QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(i + 1), rels_xml(rels)});
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PptxError(failed);
    QuaZip zip(&file);
    // Without this, closing the archive would also close the QSaveFile, which has to stay open
    // until commit().
    zip.setAutoClose(false);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        throw PptxError(failed);
    // Each entry is stored with read-write permission for the owner and read-only for group and
    // others.
    const QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Opens one archive entry, lets fill write its data, then closes the entry and checks the
    // error state. Compressed entries use deflate at level 6; others are stored with method 0. Any
    // failure throws, and the save stops there.
    auto write_entry = [&](const QString &name, bool compress, const auto &fill) {
        QuaZipNewInfo entry(name);
        entry.setPermissions(permissions);
        QuaZipFile out(&zip);
        // Pictures are compressed already: stored, they cost no time and no space.
        if (!out.open(QIODevice::WriteOnly, entry, nullptr, 0, compress ? Z_DEFLATED : 0, compress ? 6 : 0))
            throw PptxError(failed);
        fill(out);
        out.close();
        if (out.getZipError() != UNZ_OK)
            throw PptxError(failed);
    };
    for (const Part &part : parts) {
        write_entry(part.name, true, [&](QuaZipFile &out) {
            if (out.write(part.bytes) != part.bytes.size())
                throw PptxError(failed);
        });
    }
    // Media files are stored uncompressed. Bytes held in memory are written in one call, and file
    // media are copied in 1 MiB chunks, so a large picture is never loaded whole.
    for (const Media &media : m_media) {
        write_entry(media.part, false, [&](QuaZipFile &out) {
            if (media.file.isEmpty()) {
                if (out.write(media.bytes) != media.bytes.size())
                    throw PptxError(failed);
                return;
            }
            QFile source(media.file);
            if (!source.open(QIODevice::ReadOnly))
                throw PptxError(QStringLiteral("无法读取图片：%1").arg(media.file));
            // The buffer is left unzeroed, since only the first got bytes of each read are written
            // out.
            QByteArray chunk(1024 * 1024, Qt::Uninitialized);
            for (;;) {
                const qint64 got = source.read(chunk.data(), chunk.size());
                if (got < 0)
                    throw PptxError(QStringLiteral("无法读取图片：%1").arg(media.file));
                if (got == 0)
                    break;
                if (out.write(chunk.constData(), got) != got)
                    throw PptxError(failed);
            }
        });
    }
    // Closing the archive writes its central directory. Only after that succeeds does commit()
    // move the temporary file over the target path.
    zip.close();
    if (zip.getZipError() != UNZ_OK || !file.commit())
        throw PptxError(failed);
}

} // namespace veridane::pptx

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/built_decks.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace veridane::test {

namespace {

// These functions build presentation packages in memory for tests, returned as lists of zip
// entries that the caller packs. `build_deck` writes the content types, the package and
// presentation relationships, one master and one blank layout, then a slide part and a
// relationships part for each BuiltSlide, and finally appends the given media. The string helpers
// produce the XML for shapes, groups, text boxes, pictures, transitions and PNG images. Effect
// records describe entrance animations, which `effect_xml` and `timing_xml` nest into a click
// sequence whose timing nodes may be numbered or not. The public builders combine these pieces
// into decks of chosen size and shape.
const QByteArray NS = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                      "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
// relationship() appends a short type name to this prefix, so "slide" becomes REL + "slide".
const QByteArray REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// Every .rels part starts with this, and its caller must append "</Relationships>".
const QByteArray RELS_OPEN = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";

QByteArray n(qint64 value)
{
    return QByteArray::number(value);
}

// Id, type and target go into attributes unescaped, so they must not contain quotes, "<" or "&".
QByteArray relationship(const QByteArray &id, const QByteArray &type, const QByteArray &target)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + REL + type + "\" Target=\"" + target + "\"/>";
}

// Values are in EMU, the standard's unit, where 914400 is one inch. The slide size set below is
// 12192000 by 6858000.
QByteArray xfrm(qint64 x, qint64 y, qint64 cx, qint64 cy)
{
    return "<a:xfrm><a:off x=\"" + n(x) + "\" y=\"" + n(y) + "\"/><a:ext cx=\"" + n(cx) + "\" cy=\"" + n(cy)
           + "\"/></a:xfrm>";
}

// `preset` names a preset geometry; this file uses rect, roundRect and ellipse. The outline is
// removed with noFill, so only the fill shows.
QByteArray filled_rect(int id, qint64 x, qint64 y, qint64 cx, qint64 cy, const QByteArray &color = "4F81BD",
                       const QByteArray &preset = "rect")
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + n(id) + "\" name=\"矩形 " + n(id) + "\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr>"
           "<p:spPr>" + xfrm(x, y, cx, cy) + "<a:prstGeom prst=\"" + preset + "\"><a:avLst/></a:prstGeom>"
           "<a:solidFill><a:srgbClr val=\"" + color + "\"/></a:solidFill><a:ln><a:noFill/></a:ln></p:spPr></p:sp>";
}

// The group is left open: the caller appends its children and then "</p:grpSp>". Children are
// placed in the chOff/chExt space, which is scaled onto off/ext. For example, an ext of 1828800
// over a chExt of 914400 draws the children at twice their size.
QByteArray group_open(int id, qint64 x, qint64 y, qint64 cx, qint64 cy, qint64 ch_x, qint64 ch_y, qint64 ch_cx,
                      qint64 ch_cy)
{
    return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + n(id) + "\" name=\"组合 " + n(id) + "\"/><p:cNvGrpSpPr/><p:nvPr/>"
           "</p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"" + n(x) + "\" y=\"" + n(y) + "\"/><a:ext cx=\"" + n(cx)
           + "\" cy=\"" + n(cy) + "\"/><a:chOff x=\"" + n(ch_x) + "\" y=\"" + n(ch_y) + "\"/><a:chExt cx=\"" + n(ch_cx)
           + "\" cy=\"" + n(ch_cy) + "\"/></a:xfrm></p:grpSpPr>";
}

// A text box as PowerPoint writes one: paragraphs of runs, each run (text, colour).
QByteArray text_box(int id, qint64 x, qint64 y, qint64 cx, qint64 cy, const QList<QList<std::pair<QString, QByteArray>>> &paragraphs,
                    int size_hundredths, bool bold, const QByteArray &align)
{
    QByteArray body;
    for (const auto &paragraph : paragraphs) {
        // Each paragraph has 120% line spacing and the caller's alignment ("ctr", "l" or "r").
        body += "<a:p><a:pPr algn=\"" + align + "\"><a:lnSpc><a:spcPct val=\"120000\"/></a:lnSpc></a:pPr>";
        for (const auto &[text, color] : paragraph) {
            // `size_hundredths` is in hundredths of a point, so 4400 is 44 pt. Run text is written
            // as UTF-8 without XML escaping, so it must not contain "<" or "&".
            body += "<a:r><a:rPr lang=\"zh-CN\" altLang=\"en-US\" sz=\"" + n(size_hundredths) + "\" b=\""
                    + (bold ? "1" : "0") + "\" dirty=\"0\"><a:solidFill><a:srgbClr val=\"" + color
                    + "\"/></a:solidFill><a:latin typeface=\"微软雅黑\" panose=\"020B0503020204020204\"/>"
                      "<a:ea typeface=\"微软雅黑\" panose=\"020B0503020204020204\"/></a:rPr><a:t>"
                    + text.toUtf8() + "</a:t></a:r>";
        }
        // The end-paragraph properties repeat the run size for each paragraph. An empty paragraph
        // list yields a txBody with no a:p elements.
        body += "<a:endParaRPr lang=\"zh-CN\" altLang=\"en-US\" sz=\"" + n(size_hundredths) + "\"/></a:p>";
    }
    // txBox="1" marks the shape as a text box, and spAutoFit lets its height follow the text.
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + n(id) + "\" name=\"文本框 " + n(id) + "\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/>"
           "</p:nvSpPr><p:spPr>" + xfrm(x, y, cx, cy) + "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/>"
           "</p:spPr><p:txBody><a:bodyPr wrap=\"square\" lIns=\"91440\" tIns=\"45720\" rIns=\"91440\" bIns=\"45720\" "
           "rtlCol=\"0\"><a:spAutoFit/></a:bodyPr><a:lstStyle/>" + body + "</p:txBody></p:sp>";
}

// `relationship_id` must name an image relationship in the slide's own .rels, as sermon_deck's
// rId2 does.
QByteArray picture(int id, const QByteArray &relationship_id, qint64 x, qint64 y, qint64 cx, qint64 cy)
{
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"" + n(id) + "\" name=\"图片 " + n(id) + "\"/><p:cNvPicPr><a:picLocks "
           "noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"" + relationship_id
           + "\"/><a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr>" + xfrm(x, y, cx, cy)
           + "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr></p:pic>";
}

// One entrance effect as PowerPoint nests it in a click group. `ids` numbers the p:cTn elements;
// a negative start leaves them without ids.
struct Effect
{
    // The switch in effect_xml handles presets 2 (fly in), 22 (wipe) and 53 (zoom). Any other
    // value, including this default of 10, is written as a fade.
    int preset = 10;
    int subtype = 0;
    // Either clickEffect, withEffect or afterEffect; it is written as given into nodeType.
    QByteArray node_type = "clickEffect";
    // The spid of the animated shape. It must equal the cNvPr id of a shape on the same slide for
    // the effect to have a target.
    int target = 0;
    // duration and delay are in milliseconds and are written unchanged into dur and the start
    // condition.
    int duration = 500;
    int delay = 0;
};

// `ids` is one counter shared across the whole timing tree, so every p:cTn gets a distinct id.
// Each ctn_id() call takes the current value and advances it, while a negative value stays
// negative and writes no id. A fade or wipe uses three ids and a fly-in or zoom four: starting at
// 5, a fade takes 5, 6 and 7 and leaves 8.
QByteArray effect_xml(const Effect &effect, int &ids)
{
    auto ctn_id = [&ids]() -> QByteArray { return ids < 0 ? QByteArray() : " id=\"" + n(ids++) + "\""; };
    const QByteArray target = "<p:tgtEl><p:spTgt spid=\"" + n(effect.target) + "\"/></p:tgtEl>";
    QByteArray xml = "<p:par><p:cTn" + ctn_id() + " presetID=\"" + n(effect.preset) + "\" presetClass=\"entr\" presetSubtype=\""
                     + n(effect.subtype) + "\" fill=\"hold\" nodeType=\"" + effect.node_type + "\"><p:stCondLst><p:cond delay=\""
                     + n(effect.delay) + "\"/></p:stCondLst><p:childTnLst>";
    // Before any motion, the set behaviour makes the target visible for 1 ms and holds it.
    xml += "<p:set><p:cBhvr><p:cTn" + ctn_id() + " dur=\"1\" fill=\"hold\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst>"
           "</p:cTn>" + target + "<p:attrNameLst><p:attrName>style.visibility</p:attrName></p:attrNameLst></p:cBhvr>"
           "<p:to><p:strVal val=\"visible\"/></p:to></p:set>";
    const QByteArray dur = n(effect.duration);
    switch (effect.preset) {
    // Both axes go from and to the shape's own position ("#ppt_x", "#ppt_y"), so only position
    // attributes are animated and no filter is used.
    case 2: // fly in: position animations, no filter
        for (const char *axis : {"ppt_x", "ppt_y"}) {
            xml += "<p:anim calcmode=\"lin\" valueType=\"num\"><p:cBhvr additive=\"base\"><p:cTn" + ctn_id() + " dur=\"" + dur
                   + "\" fill=\"hold\"/>" + target + "<p:attrNameLst><p:attrName>" + axis + "</p:attrName></p:attrNameLst>"
                   "</p:cBhvr><p:tavLst><p:tav tm=\"0\"><p:val><p:strVal val=\"#" + axis + "\"/></p:val></p:tav>"
                   "<p:tav tm=\"100000\"><p:val><p:strVal val=\"#" + axis + "\"/></p:val></p:tav></p:tavLst></p:anim>";
        }
        break;
    case 22: // wipe
        xml += "<p:animEffect transition=\"in\" filter=\"wipe(left)\"><p:cBhvr><p:cTn" + ctn_id() + " dur=\"" + dur + "\"/>"
               + target + "</p:cBhvr></p:animEffect>";
        break;
    // Width grows from 0 to the shape's own width while a fade filter runs alongside.
    case 53: // zoom: fade and scale
        xml += "<p:anim calcmode=\"lin\" valueType=\"num\"><p:cBhvr><p:cTn" + ctn_id() + " dur=\"" + dur + "\" fill=\"hold\"/>"
               + target + "<p:attrNameLst><p:attrName>ppt_w</p:attrName></p:attrNameLst></p:cBhvr><p:tavLst><p:tav tm=\"0\">"
               "<p:val><p:fltVal val=\"0\"/></p:val></p:tav><p:tav tm=\"100000\"><p:val><p:strVal val=\"#ppt_w\"/></p:val>"
               "</p:tav></p:tavLst></p:anim><p:animEffect transition=\"in\" filter=\"fade\"><p:cBhvr><p:cTn" + ctn_id()
               + " dur=\"" + dur + "\"/>" + target + "</p:cBhvr></p:animEffect>";
        break;
    default: // fade
        xml += "<p:animEffect transition=\"in\" filter=\"fade\"><p:cBhvr><p:cTn" + ctn_id() + " dur=\"" + dur + "\"/>"
               + target + "</p:cBhvr></p:animEffect>";
        break;
    }
    // The closing tags match the p:par, p:cTn and p:childTnLst opened above.
    return xml + "</p:childTnLst></p:cTn></p:par>";
}

// The main sequence: each click group holds its effects, the first by click and the rest with or
// after it, as PowerPoint's animation pane writes them.
QByteArray timing_xml(const QList<QList<Effect>> &click_groups, bool numbered = true)
{
    // Numbering starts at 1, so the root takes id 1 and the main sequence id 2. Each click group
    // then takes two ids before its effects: one group holding one fade is numbered 3 and 4, and
    // the fade 5 to 7.
    int ids = numbered ? 1 : -1;
    auto ctn_id = [&ids]() -> QByteArray { return ids < 0 ? QByteArray() : " id=\"" + n(ids++) + "\""; };
    QByteArray xml = "<p:timing><p:tnLst><p:par><p:cTn" + ctn_id() + " dur=\"indefinite\" restart=\"never\" nodeType=\"tmRoot\">"
                     "<p:childTnLst><p:seq concurrent=\"1\" nextAc=\"seek\"><p:cTn" + ctn_id()
                     + " dur=\"indefinite\" nodeType=\"mainSeq\"><p:childTnLst>";
    // The outer par waits for a click (delay indefinite), and the inner par starts at once,
    // holding effects that run together or one after another. An empty list gives a main sequence
    // with no children.
    for (const QList<Effect> &group : click_groups) {
        xml += "<p:par><p:cTn" + ctn_id() + " fill=\"hold\"><p:stCondLst><p:cond delay=\"indefinite\"/></p:stCondLst>"
               "<p:childTnLst><p:par><p:cTn" + ctn_id() + " fill=\"hold\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst>"
               "<p:childTnLst>";
        for (const Effect &effect : group)
            xml += effect_xml(effect, ids);
        xml += "</p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn></p:par>";
    }
    // The previous and next conditions target the slide, so clicking steps through the main
    // sequence.
    return xml + "</p:childTnLst></p:cTn><p:prevCondLst><p:cond evt=\"onPrev\" delay=\"0\"><p:tgtEl><p:sldTgt/></p:tgtEl>"
                 "</p:cond></p:prevCondLst><p:nextCondLst><p:cond evt=\"onNext\" delay=\"0\"><p:tgtEl><p:sldTgt/></p:tgtEl>"
                 "</p:cond></p:nextCondLst></p:seq></p:childTnLst></p:cTn></p:par></p:tnLst></p:timing>";
}

// PowerPoint 2010 writes the exact duration in its own namespace, with a plain fallback.
QByteArray timed_transition(const QByteArray &speed, int duration, const QByteArray &effect)
{
    // The Choice carries the exact duration in milliseconds in the p14 namespace. The Fallback
    // keeps only the speed, for readers that do not know p14.
    return "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
           "<mc:Choice xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\" Requires=\"p14\">"
           "<p:transition spd=\"" + speed + "\" p14:dur=\"" + n(duration) + "\">" + effect + "</p:transition></mc:Choice>"
           "<mc:Fallback><p:transition spd=\"" + speed + "\">" + effect + "</p:transition></mc:Fallback></mc:AlternateContent>";
}

QByteArray png(int width, int height, QColor from, QColor to)
{
    // The image starts uninitialized, but fillRect below covers the whole image.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // The gradient runs diagonally, from `from` at the top-left corner to `to` at the
    // bottom-right.
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    // Painting is ended before saving so that the image is not still being painted on when it is
    // encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// `order` lists indices into `slides` in presentation order. Each index must lie in [0,
// slides.size()), and indices may repeat or be left out. An empty order shows every slide once, in
// sequence. Slide i gets relationship id rId(i+2), because rId1 is the master.
QList<ZipFixtureEntry> build_deck(const QList<BuiltSlide> &slides, const QList<int> &order, const QList<ZipFixtureEntry> &media)
{
    QList<int> listed = order;
    if (listed.isEmpty()) {
        for (int i = 0; i < slides.size(); ++i)
            listed.append(i);
    }
    // The Default entries cover png, rels and xml by extension. The Overrides give each
    // presentation part its own content type.
    QByteArray content_types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                               "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                               "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                               "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"application/vnd.openxmlformats-"
                               "officedocument.presentationml.presentation.main+xml\"/>"
                               "<Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" ContentType=\"application/vnd."
                               "openxmlformats-officedocument.presentationml.slideMaster+xml\"/>"
                               "<Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" ContentType=\"application/vnd."
                               "openxmlformats-officedocument.presentationml.slideLayout+xml\"/>";
    QByteArray slide_ids;
    QByteArray presentation_rels = RELS_OPEN + relationship("rId1", "slideMaster", "slideMasters/slideMaster1.xml");
    for (int i = 0; i < slides.size(); ++i) {
        content_types += "<Override PartName=\"/ppt/slides/slide" + n(i + 1) + ".xml\" ContentType=\"application/vnd."
                         "openxmlformats-officedocument.presentationml.slide+xml\"/>";
        presentation_rels += relationship("rId" + n(i + 2), "slide", "slides/slide" + n(i + 1) + ".xml");
    }
    // Slide ids start at 256, the lowest the standard allows, and each entry points at its slide's
    // relationship. For example, order {0,0,0} writes ids 256, 257 and 258, all pointing to rId2.
    for (int k = 0; k < listed.size(); ++k)
        slide_ids += "<p:sldId id=\"" + n(256 + k) + "\" r:id=\"rId" + n(listed.at(k) + 2) + "\"/>";
    content_types += "</Types>";
    presentation_rels += "</Relationships>";

    // The shared layout uses this empty tree; each slide builds its own tree below.
    const QByteArray empty_tree = "<p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/>"
                                  "</p:nvGrpSpPr><p:grpSpPr/></p:spTree></p:cSld>";
    // The master and the layout point at each other through their rId1 relationships. The master
    // paints a solid background, which slides without their own background show.
    QList<ZipFixtureEntry> entries{
        {QStringLiteral("[Content_Types].xml"), content_types},
        {QStringLiteral("_rels/.rels"),
         RELS_OPEN + relationship("rId1", "officeDocument", "ppt/presentation.xml") + "</Relationships>"},
        {QStringLiteral("ppt/presentation.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:presentation " + NS
             + "><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/></p:sldMasterIdLst><p:sldIdLst>" + slide_ids
             + "</p:sldIdLst><p:sldSz cx=\"12192000\" cy=\"6858000\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/></p:presentation>"},
        {QStringLiteral("ppt/_rels/presentation.xml.rels"), presentation_rels},
        {QStringLiteral("ppt/slideMasters/slideMaster1.xml"),
         "<p:sldMaster " + NS + "><p:cSld><p:bg><p:bgPr><a:solidFill><a:srgbClr val=\"1F2A44\"/></a:solidFill><a:effectLst/>"
             "</p:bgPr></p:bg><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
             "<p:grpSpPr/></p:spTree></p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" "
             "accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" "
             "folHlink=\"folHlink\"/><p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst>"
             "</p:sldMaster>"},
        {QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"),
         RELS_OPEN + relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") + "</Relationships>"},
        {QStringLiteral("ppt/slideLayouts/slideLayout1.xml"),
         "<p:sldLayout " + NS + " type=\"blank\" preserve=\"1\">" + empty_tree + "</p:sldLayout>"},
        {QStringLiteral("ppt/slideLayouts/_rels/slideLayout1.xml.rels"),
         RELS_OPEN + relationship("rId1", "slideMaster", "../slideMasters/slideMaster1.xml") + "</Relationships>"},
    };
    // The slide's background goes inside cSld, before the shape tree. Its transition and timing
    // follow the colour-map override, in the order the schema requires.
    for (int i = 0; i < slides.size(); ++i) {
        const BuiltSlide &slide = slides.at(i);
        entries.append({QStringLiteral("ppt/slides/slide%1.xml").arg(i + 1),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:sld " + NS + "><p:cSld>"
                            + slide.background + "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/>"
                            "<p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
                            "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>" + slide.shapes
                            + "</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>" + slide.transition
                            + slide.timing + "</p:sld>"});
        // rId1 is always the layout, so relationships supplied with a slide must use ids from rId2
        // up, as sermon_deck's images do.
        entries.append({QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(i + 1),
                        RELS_OPEN + relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml")
                            + slide.relationships + "</Relationships>"});
    }
    // Media entries are appended unchanged; their paths must match the targets of the slides'
    // image relationships.
    entries.append(media);
    return entries;
}

namespace {

// A group of `shapes` filled squares entered by `effects` fades of the whole group. Both in as few
// XML elements as the import accepts, and the squares without ids (the group's id lies above every
// stacking number that stands in for a missing id): a few bytes each once deflated.
BuiltSlide animated_group_slide(int shapes, int effects)
{
    // Each effect below targets this group id, never a square.
    constexpr int GROUP = 100000;
    BuiltSlide slide;
    slide.shapes = group_open(GROUP, 914400, 914400, 9144000, 4572000, 0, 0, 9144000, 4572000);
    for (int i = 0; i < shapes; ++i)
        slide.shapes += "<p:sp><p:spPr><a:solidFill><a:srgbClr val=\"4F81BD\"/></a:solidFill></p:spPr></p:sp>";
    slide.shapes += "</p:grpSp>";
    // The timing is a single root cTn holding one bare cTn per effect, with no ids, no main
    // sequence and no click groups.
    slide.timing = "<p:timing><p:tnLst><p:par><p:cTn><p:childTnLst>";
    for (int i = 0; i < effects; ++i)
        slide.timing += "<p:cTn presetID=\"10\" presetClass=\"entr\" nodeType=\"clickEffect\"><p:childTnLst>"
                        "<p:animEffect filter=\"fade\"><p:cBhvr><p:tgtEl><p:spTgt spid=\"" + n(GROUP)
                        + "\"/></p:tgtEl></p:cBhvr></p:animEffect></p:childTnLst></p:cTn>";
    slide.timing += "</p:childTnLst></p:cTn></p:par></p:tnLst></p:timing>";
    return slide;
}

} // namespace

QList<ZipFixtureEntry> group_amplification_deck(int shapes, int effects)
{
    // The deck has one slide, listed once.
    return build_deck({animated_group_slide(shapes, effects)});
}

QList<ZipFixtureEntry> dense_deck(int slides, int shapes)
{
    // The QList constructor repeats the same slide `slides` times, each with `shapes` squares and
    // a single fade.
    return build_deck(QList<BuiltSlide>(slides, animated_group_slide(shapes, 1)));
}

// Squares fill a grid 20 columns wide, with half-inch (457200 EMU) cells. For example, i = 45
// lands in column 5, row 2, at (2286000, 914400). Ids start at 2 because 1 belongs to the shape
// tree itself. Each square has its own click group that fades it in. The order lists slide 0
// `times` times, so every listed slide refers to the same slide part.
QList<ZipFixtureEntry> repeated_slide_deck(int times, int shapes)
{
    BuiltSlide slide;
    QList<QList<Effect>> groups;
    for (int i = 0; i < shapes; ++i) {
        slide.shapes += filled_rect(2 + i, (i % 20) * 457200, (i / 20) * 457200, 457200, 457200, "C0504D");
        groups.append({Effect{10, 0, "clickEffect", 2 + i, 500, 0}});
    }
    slide.timing = timing_xml(groups);
    return build_deck({slide}, QList<int>(times, 0));
}

// Every level maps child_extent onto extent, so the scale compounds: extent 2 over child_extent 1
// at depth 10 enlarges the innermost 1×1 square 1024 times. The square, with id 2 + depth, is the
// only shape animated. A depth of 0 leaves the square alone, at top level.
QList<ZipFixtureEntry> scaled_group_deck(int depth, qint64 extent, qint64 child_extent)
{
    BuiltSlide slide;
    for (int level = 0; level < depth; ++level)
        slide.shapes += group_open(2 + level, 0, 0, extent, extent, 0, 0, child_extent, child_extent);
    slide.shapes += filled_rect(2 + depth, 0, 0, 1, 1, "9BBB59");
    for (int level = 0; level < depth; ++level)
        slide.shapes += "</p:grpSp>";
    slide.timing = timing_xml({{Effect{10, 0, "clickEffect", 2 + depth, 500, 0}}});
    return build_deck({slide});
}

// There are three slides: a plain cut, a fade timed at 10 ms, and a fade timed at 700 ms. Each
// slide's square sits one inch further right, so neighbouring slides differ.
QList<ZipFixtureEntry> cut_transition_deck()
{
    QList<BuiltSlide> slides;
    const QList<QByteArray> transitions{"<p:transition spd=\"fast\"><p:cut/></p:transition>",
                                        timed_transition("fast", 10, "<p:fade/>"), timed_transition("med", 700, "<p:fade/>")};
    for (int i = 0; i < transitions.size(); ++i) {
        BuiltSlide slide;
        slide.shapes = filled_rect(2, 914400 * (i + 1), 914400, 914400, 914400);
        slide.transition = transitions.at(i);
        slides.append(slide);
    }
    return build_deck(slides);
}

// The three PNGs become image1 to image3. Every slide refers to all of them through rId2 to rId4,
// and rId4 (image3) serves as the picture background.
QList<ZipFixtureEntry> sermon_deck(int count)
{
    const QList<ZipFixtureEntry> media{{QStringLiteral("ppt/media/image1.png"), png(320, 180, QColor(30, 60, 110), QColor(200, 170, 90))},
                                       {QStringLiteral("ppt/media/image2.png"), png(200, 200, QColor(90, 20, 30), QColor(240, 240, 220))},
                                       {QStringLiteral("ppt/media/image3.png"), png(640, 360, QColor(10, 10, 20), QColor(60, 80, 140))}};
    const QByteArray images = "<Relationship Id=\"rId2\" Type=\"" + REL + "image\" Target=\"../media/image1.png\"/>"
                              "<Relationship Id=\"rId3\" Type=\"" + REL + "image\" Target=\"../media/image2.png\"/>"
                              "<Relationship Id=\"rId4\" Type=\"" + REL + "image\" Target=\"../media/image3.png\"/>";
    const QStringList verses{QStringLiteral("神爱世人，甚至将他的独生子赐给他们，"), QStringLiteral("叫一切信他的，不至灭亡，反得永生。"),
                             QStringLiteral("因为神差他的儿子降世，不是要定世人的罪，"), QStringLiteral("乃是要叫世人因他得救。"),
                             QStringLiteral("你们要先求他的国和他的义，这些东西都要加给你们了。")};
    const QByteArray white = "FFFFFF";
    const QByteArray gold = "FFD966";
    const QList<QByteArray> transitions{"<p:fade/>", "<p:push dir=\"u\"/>", "<p:wipe dir=\"r\"/>", "<p:fade thruBlk=\"1\"/>"};

    QList<BuiltSlide> slides;
    // The values of s pick each slide's design. s % 3 chooses the layout, s % 4 the transition and
    // s % 5 the background, while the duration is 700 + 100·(s % 9) ms and the speed is slow on
    // every third slide. For example, s = 7 gives layout 1, a fade through black, a solid
    // background, med speed and 1400 ms.
    for (int s = 0; s < count; ++s) {
        BuiltSlide slide;
        slide.relationships = images;
        slide.transition = timed_transition(s % 3 == 0 ? "slow" : "med", 700 + 100 * (s % 9), transitions.at(s % transitions.size()));
        if (s % 5 == 0)
            slide.background = "<p:bg><p:bgPr><a:blipFill dpi=\"0\" rotWithShape=\"1\"><a:blip r:embed=\"rId4\"/><a:srcRect/>"
                               "<a:stretch><a:fillRect/></a:stretch></a:blipFill><a:effectLst/></p:bgPr></p:bg>";
        else if (s % 5 == 2)
            slide.background = "<p:bg><p:bgPr><a:solidFill><a:srgbClr val=\"0F1B2D\"/></a:solidFill><a:effectLst/></p:bgPr></p:bg>";
        QList<QList<Effect>> clicks;
        // Ids start at 2 and rise with each shape, so every Effect target below names a distinct
        // shape on this slide.
        int id = 2;
        const QString number = QString::number(s + 1);
        // Title on every slide.
        const int title = id++;
        slide.shapes += text_box(title, 609600, 304800, 10972800, 1143000,
                                 {{{QStringLiteral("第") + number + QStringLiteral("点　"), gold},
                                   {QStringLiteral("信心的功课"), white}}},
                                 4400, true, "ctr");
        // The title fades on the first click. In layout 0, the picture's zoom is added to this
        // same group as a withEffect.
        clicks.append({Effect{10, 0, "clickEffect", title, 500, 0}});
        switch (s % 3) {
        case 0: { // a picture and the verse paragraph by paragraph
            const int pic = id++;
            slide.shapes += picture(pic, "rId2", 609600, 1676400, 4572000, 2571750);
            const int verse = id++;
            QList<QList<std::pair<QString, QByteArray>>> paragraphs;
            for (int v = 0; v < 4; ++v)
                paragraphs.append({{verses.at((s + v) % verses.size()), v % 2 ? gold : white}});
            slide.shapes += text_box(verse, 5486400, 1676400, 6096000, 4267200, paragraphs, 2800, false, "l");
            clicks.last().append(Effect{53, 16, "withEffect", pic, 750, 0});
            // Each of the four clicks flies in the whole verse box and then fades the picture in
            // again 250 ms after it.
            for (int v = 0; v < 4; ++v)
                clicks.append({Effect{2, 8, "clickEffect", verse, 500, 0}, Effect{10, 0, "afterEffect", pic, 300, 250}});
            break;
        }
        case 1: { // four points flying in, an icon group zooming with the first
            const int icon = id++;
            // The icon group spans 1828800 EMU over a 914400 child space, so its three shapes are
            // drawn at twice their size. Their ids follow the icon's.
            QByteArray group = group_open(icon, 609600, 1828800, 1828800, 1828800, 0, 0, 914400, 914400);
            for (int k = 0; k < 3; ++k)
                group += filled_rect(id++, k * 228600, k * 228600, 457200, 457200, k == 1 ? "F79646" : "4BACC6",
                                     k == 2 ? "ellipse" : "roundRect");
            slide.shapes += group + "</p:grpSp>";
            QList<int> points;
            for (int k = 0; k < 4; ++k) {
                points.append(id);
                slide.shapes += text_box(id++, 3048000, 1676400 + k * 1066800, 8534400, 914400,
                                         {{{QString::number(k + 1) + QStringLiteral("．"), gold},
                                           {verses.at((s + k) % verses.size()), white}}},
                                         2400, k == 0, "l");
            }
            // The icon zooms on its own click, before the four points. Each point then flies in
            // and wipes on one click.
            clicks.append({Effect{53, 16, "clickEffect", icon, 750, 0}});
            for (int k = 0; k < 4; ++k)
                clicks.append({Effect{2, 8, "clickEffect", points.at(k), 500, 0},
                               Effect{22, 8, "withEffect", points.at(k), 500, 0}});
            break;
        }
        default: { // a diagram: a group of six boxes with words, box by box, then the whole
            const int diagram = id++;
            QByteArray group = group_open(diagram, 1219200, 1828800, 9753600, 3657600, 0, 0, 9753600, 3657600);
            QList<int> boxes;
            for (int k = 0; k < 6; ++k) {
                // Each box is followed at once by its label, so a label's id is always its box's
                // id + 1, which the effects below rely on.
                boxes.append(id);
                group += filled_rect(id++, (k % 3) * 3352800, (k / 3) * 1905000, 3048000, 1752600, k % 2 ? "8064A2" : "4F81BD",
                                     "roundRect");
                group += text_box(id++, (k % 3) * 3352800, (k / 3) * 1905000 + 533400, 3048000, 685800,
                                  {{{QStringLiteral("第") + QString::number(k + 1) + QStringLiteral("步"), white}}}, 2000, true,
                                  "ctr");
            }
            slide.shapes += group + "</p:grpSp>";
            const int note = id++;
            slide.shapes += text_box(note, 609600, 5791200, 10972800, 609600,
                                     {{{verses.at(s % verses.size()), white}, {QStringLiteral("（约翰福音 3:16）"), gold}}}, 1800,
                                     false, "r");
            for (int k = 0; k < 6; ++k)
                clicks.append({Effect{22, 1, "clickEffect", boxes.at(k), 400, 0}, Effect{10, 0, "withEffect", boxes.at(k) + 1, 400, 100}});
            // A final click fades in the whole diagram for 1000 ms, and the note then flies in 500
            // ms after it.
            clicks.append({Effect{10, 0, "clickEffect", diagram, 1000, 0}, Effect{2, 4, "afterEffect", note, 600, 500}});
            break;
        }
        }
        slide.timing = timing_xml(clicks);
        slides.append(slide);
    }
    // The empty order lists each slide once, and the media entries supply the images that rId2 to
    // rId4 point at.
    return build_deck(slides, {}, media);
}

} // namespace veridane::test

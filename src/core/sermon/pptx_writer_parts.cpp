// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The parts every exported package carries unchanged: theme, master, blank layout and the small
// property parts. They are kept as short as the schemas allow while PowerPoint, WPS and
// LibreOffice open the result without repair prompts.

#include "core/sermon/pptx_writer.h"

#include <QDateTime>
#include <QXmlStreamWriter>

namespace veridane::pptx::writer_parts {

namespace {

// The standalone declaration that with_decl puts in front of every hand-built part;
// core_properties_xml writes its own through QXmlStreamWriter instead.
constexpr const char *XML_DECL = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Starts with a space so it can follow an element name directly, as in "<p:sldMaster" + NS_DECLS,
// declaring the a, r and p prefixes once on that root.
constexpr const char *NS_DECLS =
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

QByteArray with_decl(const QByteArray &body)
{
    return QByteArray(XML_DECL) + body;
}

// The smallest shape tree the schema accepts: the group's non-visual properties with id 1, a
// zero-sized group transform and no shapes, so the master and layout pass no placeholders or
// drawings down to the slides.
QByteArray empty_tree()
{
    return "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
           "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
           "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr></p:spTree>";
}

// A fill of the given scheme colour; "phClr" is the theme placeholder, replaced by the colour of
// whatever element refers to the style.
QByteArray solid(const char *scheme)
{
    return QByteArray("<a:solidFill><a:schemeClr val=\"") + scheme + "\"/></a:solidFill>";
}

// An outline style of the given width in EMU at 12700 per point: 9525 is 0.75 pt, 25400 is 2 pt
// and 38100 is 3 pt.
QByteArray line(int width)
{
    return "<a:ln w=\"" + QByteArray::number(width)
           + "\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">" + solid("phClr") + "<a:prstDash val=\"solid\"/></a:ln>";
}

} // namespace

QByteArray theme_xml()
{
    QByteArray colours;
    // Kept in the schema's order for a colour scheme after dk1 and lt1, which the loop below
    // preserves; moving an entry makes the scheme invalid.
    const std::pair<const char *, const char *> scheme[] = {
        {"dk2", "1F497D"},     {"lt2", "EEECE1"},     {"accent1", "4F81BD"}, {"accent2", "C0504D"},
        {"accent3", "9BBB59"}, {"accent4", "8064A2"}, {"accent5", "4BACC6"}, {"accent6", "F79646"},
        {"hlink", "0000FF"},   {"folHlink", "800080"}};
    // dk1 and lt1 follow the system window-text and window colours, with lastClr as the value
    // written alongside.
    colours += "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
               "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>";
    for (const auto &[name, rgb] : scheme)
        colours += QByteArray("<a:") + name + "><a:srgbClr val=\"" + rgb + "\"/></a:" + name + ">";

    // One Latin, East Asian and complex-script set serves as both major and minor font; the
    // complex-script typeface is left empty.
    const QByteArray fonts = "<a:latin typeface=\"Calibri\"/><a:ea typeface=\"微软雅黑\"/><a:cs typeface=\"\"/>";
    const QByteArray effect = "<a:effectStyle><a:effectLst/></a:effectStyle>";
    // Each style list in the format scheme gets three entries, the fewest the schema allows: phClr
    // fills, flat solid lines of rising width and empty effect lists.
    return with_decl(
        "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Veridane\">"
        "<a:themeElements><a:clrScheme name=\"Veridane\">" + colours + "</a:clrScheme>"
        "<a:fontScheme name=\"Veridane\"><a:majorFont>" + fonts + "</a:majorFont><a:minorFont>" + fonts
        + "</a:minorFont></a:fontScheme>"
          "<a:fmtScheme name=\"Veridane\"><a:fillStyleLst>" + solid("phClr") + solid("phClr") + solid("phClr")
        + "</a:fillStyleLst><a:lnStyleLst>" + line(9525) + line(25400) + line(38100)
        + "</a:lnStyleLst><a:effectStyleLst>" + effect + effect + effect
        + "</a:effectStyleLst><a:bgFillStyleLst>" + solid("phClr") + solid("phClr") + solid("phClr")
        + "</a:bgFillStyleLst></a:fmtScheme></a:themeElements>"
          "<a:objectDefaults/><a:extraClrSchemeLst/></a:theme>");
}

QByteArray slide_master_xml()
{
    // bgRef idx 1001 picks the first entry of the theme's background fill list, with its phClr
    // taken as bg1; the clrMap below maps bg1 to lt1. The layout id's r:id "rId1" must match the
    // slideLayout relationship in slide_master_rels_xml. Default text sizes are in hundredths of a
    // point, so 4400, 2800 and 1800 are 44, 28 and 18 pt.
    return with_decl(QByteArray("<p:sldMaster") + NS_DECLS + "><p:cSld>"
                     "<p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg>"
                     + empty_tree()
                     + "</p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\""
                       " accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\""
                       " accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>"
                       "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/></p:sldLayoutIdLst>"
                       "<p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr sz=\"4400\"/></a:lvl1pPr></p:titleStyle>"
                       "<p:bodyStyle><a:lvl1pPr><a:defRPr sz=\"2800\"/></a:lvl1pPr></p:bodyStyle>"
                       "<p:otherStyle><a:lvl1pPr><a:defRPr sz=\"1800\"/></a:lvl1pPr></p:otherStyle></p:txStyles>"
                       "</p:sldMaster>");
}

// The ids are the ones slide_master_xml refers to: rId1 for the single blank layout, rId2 for the
// theme; targets are relative to the master's own folder.
QByteArray slide_master_rels_xml()
{
    return with_decl(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\""
        " Target=\"../slideLayouts/slideLayout1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\""
        " Target=\"../theme/theme1.xml\"/></Relationships>");
}

QByteArray slide_layout_xml()
{
    // A blank layout with an empty shape tree; masterClrMapping keeps the master's colour map
    // unchanged.
    return with_decl(QByteArray("<p:sldLayout") + NS_DECLS + " type=\"blank\" preserve=\"1\"><p:cSld name=\"Blank\">"
                     + empty_tree() + "</p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>");
}

// The layout's only relationship, back to the master, which must sit at
// slideMasters/slideMaster1.xml for the relative target to resolve.
QByteArray slide_layout_rels_xml()
{
    return with_decl(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster\""
        " Target=\"../slideMasters/slideMaster1.xml\"/></Relationships>");
}

QByteArray presentation_properties_xml()
{
    // An empty presentation properties element; only its namespaces are written.
    return with_decl(QByteArray("<p:presentationPr") + NS_DECLS + "/>");
}

QByteArray view_properties_xml()
{
    // Grid spacing in EMU: 76200 is 6 pt, one twelfth of an inch at 914400 per inch.
    return with_decl(QByteArray("<p:viewPr") + NS_DECLS + "><p:gridSpacing cx=\"76200\" cy=\"76200\"/></p:viewPr>");
}

QByteArray table_styles_xml()
{
    return with_decl("<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
                     " def=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"/>");
}

QByteArray app_properties_xml(int slide_count)
{
    // The count is written as given and is not checked against the slide parts, e.g. 12 gives
    // <Slides>12</Slides>.
    return with_decl("<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
                     "<Application>Veridane</Application><Slides>"
                     + QByteArray::number(slide_count) + "</Slides></Properties>");
}

QByteArray core_properties_xml(const QString &title)
{
    // Built with QXmlStreamWriter rather than by concatenation so the caller's title is escaped: a
    // title with "<" or "&" still gives well-formed XML.
    QByteArray out;
    QXmlStreamWriter xml(&out);
    const QString cp = QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString dcterms = QStringLiteral("http://purl.org/dc/terms/");
    const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    // The true argument writes standalone="yes", matching the declaration of the other parts.
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    // Namespaces declared before the first start element are written on it, so all four prefixes
    // are declared once on the root.
    xml.writeNamespace(cp, QStringLiteral("cp"));
    xml.writeNamespace(dc, QStringLiteral("dc"));
    xml.writeNamespace(dcterms, QStringLiteral("dcterms"));
    xml.writeNamespace(xsi, QStringLiteral("xsi"));
    xml.writeStartElement(cp, QStringLiteral("coreProperties"));
    xml.writeTextElement(dc, QStringLiteral("title"), title);
    // One UTC timestamp in ISO 8601 form serves both created and modified, so a fresh export has
    // them equal.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    for (const char *name : {"created", "modified"}) {
        xml.writeStartElement(dcterms, QString::fromLatin1(name));
        // The type's dcterms prefix resolves through the declaration on the root.
        xml.writeAttribute(xsi, QStringLiteral("type"), QStringLiteral("dcterms:W3CDTF"));
        xml.writeCharacters(now);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace veridane::pptx::writer_parts

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// PowerPoint export: sizes, boxes, fonts, fills and backgrounds as written; failures leave an
// existing file untouched; LibreOffice opens every export with its slides, texts, pictures and
// shapes; importing an export gives back what the export carries.

#include "core/sermon/pptx_animation_import.h"
#include "core/sermon/pptx_error.h"
#include "core/sermon/pptx_export.h"
#include "core/sermon/pptx_reader.h"
#include "core/sermon/rich_text.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_store.h"
#include "core/sermon/sermon_vocabulary.h"
#include "pptx_test_support.h"

#include <QTest>
#include <QXmlStreamReader>

using namespace veridane;
using namespace veridane::pptx;

namespace {

// What LibreOffice made of one slide of a presentation (its content.xml; speaker notes left out).
struct OdpPage
{
    // Incremented once for every draw:image that opens after the first page has begun, frames
    // nested anywhere inside the page included.
    int images = 0;
    int ellipses = 0;   // custom shapes of ellipse geometry
    int rectangles = 0; // custom shapes of rectangle geometry without text
    QStringList texts;  // every paragraph, tabs and line breaks as the characters they stand for
};

// Reads a LibreOffice presentation's content.xml as a stream and builds one OdpPage per draw:page.
// Shapes are counted when they close and paragraphs are collected as they are read. If the archive
// or its content.xml cannot be opened, the list comes back empty, so a page-count comparison fails
// rather than crashing.
QList<OdpPage> summarise_odp(const QString &path)
{
    QList<OdpPage> pages;
    // An .odp file is a zip archive; the slides live in its content.xml entry.
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(QStringLiteral("content.xml")))
        return pages;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return pages;
    // The whole entry is read into memory and then parsed from the buffer.
    QXmlStreamReader xml(file.readAll());
    // Elements are matched by namespace URI, not by prefix, so any prefixes LibreOffice picks
    // still match.
    const QString draw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
    const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString presentation = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:presentation:1.0");
    // Per open custom shape: its geometry and whether it held text.
    QString geometry;
    // Set once any non-empty paragraph has been read since the last custom-shape opened; it
    // decides whether a rectangle counts.
    bool shape_text = false;
    // Start elements are handled below, end elements only for custom-shape, and every other token
    // is passed over.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // End tags must be examined before the start-only filter below, because a custom shape is
        // only counted once its geometry and text are known. Shapes that close before any page has
        // opened are ignored.
        if (token == QXmlStreamReader::EndElement && xml.namespaceUri() == draw && xml.name() == u"custom-shape" && !pages.isEmpty()) {
            // The ellipse test comes first, so a type naming both goes to ellipses. A "rect" type
            // is counted only when the shape held no text, so text boxes drawn as rectangles do
            // not count.
            if (geometry.contains(u"ellipse", Qt::CaseInsensitive))
                ++pages.last().ellipses;
            else if (geometry.contains(u"rect", Qt::CaseInsensitive) && !shape_text) // "ooxml-roundRect" too
                ++pages.last().rectangles;
            // Without this the end tag would reach the start-element filter below to no purpose.
            continue;
        }
        // From here on, only start elements matter.
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        // Speaker notes are skipped whole, up to their matching end tag, so their paragraphs and
        // shapes never reach the current page.
        if (xml.namespaceUri() == presentation && name == u"notes") {
            xml.skipCurrentElement();
        } else if (xml.namespaceUri() == draw && name == u"page") {
            // Every later image, shape and paragraph is credited to this newest page.
            pages.append(OdpPage{});
        } else if (pages.isEmpty()) {
            // Content before the first page has nowhere to be counted.
            continue;
        } else if (xml.namespaceUri() == draw && name == u"image") {
            ++pages.last().images;
        } else if (xml.namespaceUri() == draw && name == u"custom-shape") {
            // Resets the state left by the previous shape; otherwise a shape without
            // enhanced-geometry would inherit the last one's type.
            geometry.clear();
            shape_text = false;
        } else if (xml.namespaceUri() == draw && name == u"enhanced-geometry") {
            // A missing draw:type attribute gives an empty string, which matches neither test on
            // close, so such a shape is not counted.
            geometry = xml.attributes().value(draw, QStringLiteral("type")).toString();
        } else if (xml.namespaceUri() == text && name == u"p") {
            // Collects the paragraph's whole text, spans included, by reading forward until the
            // paragraph's own end tag. That tag is consumed here, so the outer loop resumes after
            // it.
            QString paragraph;
            // depth starts at 1 for the open text:p. Every nested start raises it and every end
            // lowers it, so it reaches 0 exactly at the paragraph's end. For example, in <p>a<s
            // c="3"/>b</p> depth goes 1→2→1→0, giving "a   b".
            for (int depth = 1; depth > 0 && !xml.atEnd();) {
                const QXmlStreamReader::TokenType inner = xml.readNext();
                if (inner == QXmlStreamReader::Characters) {
                    paragraph += xml.text();
                } else if (inner == QXmlStreamReader::StartElement) {
                    ++depth;
                    // Only local names are checked inside a paragraph.
                    if (xml.name() == u"tab")
                        paragraph += u'\t';
                    else if (xml.name() == u"line-break")
                        paragraph += u'\n';
                    else if (xml.name() == u"s")
                        paragraph += QString(std::max(1, xml.attributes().value(text, QStringLiteral("c")).toInt()), u' ');
                } else if (inner == QXmlStreamReader::EndElement) {
                    --depth;
                }
            }
            // Paragraphs outside custom shapes set this too, but the next custom-shape start
            // clears it.
            shape_text = shape_text || !paragraph.isEmpty();
            // Empty paragraphs are kept as empty strings; callers only look for non-empty lines.
            pages.last().texts.append(paragraph);
        }
    }
    // Pages appear in document order, matching slide order.
    return pages;
}

// How each visible character of a text element is set (line breaks left out): colour, weight,
// slant and size (at least the export's smallest), the element's style standing in where a run
// sets nothing. Two contents that set their characters alike compare equal however their runs
// are cut.
QStringList character_styles(const Element &element, int smallest_size)
{
    // Where a run leaves bold, italic or size unset, the element's style supplies the value.
    const ElementStyle &style = element.style;
    // Plain content becomes a single run in the element's colour with nothing else set, so every
    // character takes the style's weight, slant and size.
    RichRuns runs = is_rich_runs(element.content) ? parse_rich_runs(element.content)
                                                  : RichRuns{RichRun{plain_from_content(element.content), style.color}};
    // One entry per visible character, in content order.
    QStringList styles;
    for (const RichRun &run : runs) {
        // The colour is upper-cased, so "#ffff00" and "#FFFF00" compare equal. For instance a run
        // with no size in a 20 px element, with smallest 24, yields "#FFFF00 1 0 24" when bold and
        // not italic.
        const QString look = QStringLiteral("%1 %2 %3 %4")
                                 .arg(run.color.toUpper())
                                 .arg(run.bold.value_or(style.bold))
                                 .arg(run.italic.value_or(style.italic))
                                 .arg(std::max(smallest_size, run.size.value_or(style.font_size)));
        // Expanding per character is what makes "ab"+"c" and "abc" alike when all three characters
        // share one look.
        for (QChar c : run.text) {
            // Line breaks become paragraph boundaries in the export and carry no style of their
            // own.
            if (c != u'\n')
                styles.append(look);
        }
    }
    return styles;
}

// The transition as an export carries it: a smooth change is written as a fade, a side only for
// push and wipe.
SlideTransition exported_transition(const SlideTransition &transition)
{
    // Starts from the source transition and adjusts only kind and direction; the duration passes
    // through as it is.
    SlideTransition expected = transition;
    // A smooth change is mapped to fade before the direction rule below, so it loses any
    // direction.
    if (expected.kind == u"smooth")
        expected.kind = QStringLiteral("fade");
    // push and wipe always carry a side, with right as the default when none is set; every other
    // kind has its direction cleared.
    if (expected.kind == u"push" || expected.kind == u"wipe")
        expected.direction = expected.direction.value_or(QStringLiteral("right"));
    else
        expected.direction.reset();
    // No transition is written for "none": the slide comes back with the default record.
    if (expected.kind == u"none")
        expected = SlideTransition{};
    // Compared with the reimported slide's transition, so it must equal what import_transition
    // builds.
    return expected;
}

} // namespace

class TestPptxExport : public QObject
{
    Q_OBJECT

private:
    // Holds every export and the sermons root; it lives as long as the test object and is removed
    // with it.
    QTemporaryDir m_dir;
    // Replaced in init() before each test, so each test starts from an empty sermons root.
    test::FolderTarget m_folder;

    // Builds the resolver the export uses to turn a document's relative picture path into a file
    // inside its work folder. The work folder path is captured by value, so the closure stays
    // usable after this call returns.
    std::function<QString(const QString &)> resolver(const QString &id) const
    {
        const QString work = m_folder.work_folder(id);
        return [work](const QString &relative) {
            // Backslashes become slashes and leading slashes are dropped, so "\assets\a.png" and
            // "/assets/a.png" both resolve as "assets/a.png" under the work folder.
            QString path = relative;
            path.replace(u'\\', u'/');
            while (path.startsWith(u'/'))
                path.remove(0, 1);
            // cleanPath collapses "..", so a path that climbs out of the folder is seen as outside
            // before the check below.
            const QString resolved = QDir::cleanPath(QDir(work).filePath(path));
            // Comparing against the folder plus "/" rejects a sibling folder whose name merely
            // starts the same, and rejects the folder itself. For example, "../../elsewhere/x.png"
            // cleans to a path above the folder and throws ValueError.
            if (!resolved.startsWith(work + u'/'))
                throw ValueError(QStringLiteral("图片路径不在讲篇文件夹内：%1").arg(relative));
            return resolved;
        };
    }
    QByteArray asset_bytes(const SermonDocument &document, const QString &relative) const
    {
        QFile file(resolver(document.id)(relative));
        // An unreadable or absent file yields the marker bytes "missing", so two unreadable assets
        // compare equal.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }
    QString export_document(const SermonDocument &document, const QString &name)
    {
        // Exports into the temporary directory with this document's resolver and returns the path
        // export_presentation reports.
        return export_presentation(document, QDir(m_dir.path()).filePath(name), resolver(document.id));
    }
    // A 16:9 document in a work folder, with one picture asset.
    SermonDocument sample_document()
    {
        SermonDocument document = new_document(QStringLiteral("导出样例"));
        // Creates document.id/assets under the sermons root for the picture copied on the next
        // line.
        QDir(m_folder.root).mkpath(document.id + QStringLiteral("/assets"));
        QFile::copy(test::pptx_fixture(QStringLiteral("pictures/pic_arrow.png")),
                    QDir(m_folder.work_folder(document.id)).filePath(QStringLiteral("assets/arrow.png")));
        Slide &slide = document.slides.first();
        // A colour background, later read back as the hex digits without "#".
        slide.background = Background{QStringLiteral("color"), QStringLiteral("#203040"), QStringLiteral("cover")};
        Element text = new_text_element(QStringLiteral("第一行\n第二行"));
        // 960 is half the 1920-wide canvas that the expected box positions divide by.
        text.x = 960;
        text.style.font_size = 48;
        text.style.color = QStringLiteral("#ffff00");
        text.style.align = QStringLiteral("center");
        text.style.bold = true;
        // z runs opposite to list order (text 2, shape 1, picture 0), so the slide's shapes come
        // out in the reverse order of this list only if the export sorts by z.
        text.z = 2;
        // Fill #FF0000 at opacity 0.5, which comes back as an alpha of 50000 in
        // sizes_boxes_fonts_and_fills.
        Element shape = new_shape_element(QStringLiteral("ellipse"), 1920, 1080, QStringLiteral("#FF0000"), 0.5);
        shape.z = 1;
        Element picture = new_image_element(QStringLiteral("assets/arrow.png"), 100, 100, 320, 180);
        picture.z = 0;
        slide.elements = {text, shape, picture};
        Slide second = new_slide();
        // The second slide has a picture background, which the export writes as a black fill plus
        // a full-slide picture.
        second.background = Background{QStringLiteral("image"), QStringLiteral("assets/arrow.png"), QStringLiteral("contain")};
        Element small = new_text_element(QStringLiteral("小字"));
        small.style.font_size = 20;
        // No wrapping, which is expected as wrap="none", and an empty family, which is expected to
        // be exported as the default family.
        small.style.wrap = false;
        small.style.font_family.clear();
        second.elements = {small};
        document.slides.append(second);
        return document;
    }

private Q_SLOTS:
    // Qt Test runs init() before every test function, and before each data row.
    void init();
    void sizes_boxes_fonts_and_fills();
    void colours_as_the_export_reads_them_data();
    void colours_as_the_export_reads_them();
    void runs_content_exports_its_runs();
    void outlines_rounded_boxes_and_transitions();
    void missing_pictures_are_left_out_silently();
    void failures_leave_the_existing_file_untouched_data();
    void failures_leave_the_existing_file_untouched();
    void exports_from_a_store_work_folder();
    void libreoffice_opens_every_export_and_reimport_matches();
    void libreoffice_keeps_what_the_export_writes();
};

void TestPptxExport::init()
{
    const QString root = QDir(m_dir.path()).filePath(QStringLiteral("sermons"));
    // Clears whatever an earlier test left under the root before recreating it empty.
    QDir(root).removeRecursively();
    QVERIFY(QDir().mkpath(root));
    // Replaces the folder target so work_folder() and target() point at the fresh root.
    m_folder = test::FolderTarget{root};
}

void TestPptxExport::sizes_boxes_fonts_and_fills()
{
    const SermonDocument document = sample_document();
    const QString path = export_document(document, QStringLiteral("out/sample.pptx"));
    PptxReader reader(path);
    // Slide sizes are in EMU, at 914400 per inch.
    QCOMPARE(reader.slide_width(), 12191999); // 13.333333 in, truncated
    QCOMPARE(reader.slide_height(), 6858000);
    QCOMPARE(reader.core_title(), QStringLiteral("导出样例"));
    QCOMPARE(reader.slides().size(), 2);
    // The background colour comes back as the hex digits without "#".
    QCOMPARE(reader.background(reader.slides().at(0).part).fore_color.value, QStringLiteral("203040"));

    // Ascending z: picture, ellipse, text.
    const QList<Shape> shapes = reader.shapes(reader.slides().at(0));
    QCOMPARE(shapes.size(), 3);
    QCOMPARE(shapes.at(0).kind, ShapeKind::Picture);
    // 100 px scaled by 12191999/1920 EMU per px is 634999.95, truncated to 634999.
    QCOMPARE(shapes.at(0).box.left, qint64(100 * 12191999.0 / 1920));
    QCOMPARE(xml::attr(xml::path(shapes.at(1).element, {{Ns::P, "spPr"}, {Ns::A, "prstGeom"}}), "prst"), QStringLiteral("ellipse"));
    const XmlNode *fill = xml::path(shapes.at(1).element, {{Ns::P, "spPr"}, {Ns::A, "solidFill"}, {Ns::A, "srgbClr"}});
    QCOMPARE(xml::attr(fill, "val"), QStringLiteral("FF0000"));
    // DrawingML alpha is in thousandths of a percent, so opacity 0.5 becomes 50000.
    QCOMPARE(xml::attr(xml::child(fill, Ns::A, "alpha"), "val"), QStringLiteral("50000"));
    QVERIFY(xml::path(shapes.at(1).element, {{Ns::P, "spPr"}, {Ns::A, "ln"}, {Ns::A, "noFill"}})); // no outline

    const Shape &text = shapes.at(2);
    QCOMPARE(text.box.left, 6095999); // x 960 × 12191999 / 1920, truncated
    const XmlNode *body = xml::path(text.element, {{Ns::P, "txBody"}, {Ns::A, "bodyPr"}});
    QCOMPARE(xml::attr(body, "anchor"), QStringLiteral("t")); // v_align top
    QCOMPARE(xml::attr(body, "wrap"), QStringLiteral("square"));
    // All four insets are zero.
    for (const char *inset : {"lIns", "tIns", "rIns", "bIns"})
        QCOMPARE(xml::attr(body, inset), QStringLiteral("0")); // the text starts where the element does
    const QList<Paragraph> paragraphs = reader.paragraphs(text);
    QCOMPARE(paragraphs.size(), 2); // one per line
    QCOMPARE(paragraphs.at(1).text, QStringLiteral("第二行"));
    QCOMPARE(paragraphs.at(0).alignment, QStringLiteral("ctr"));
    QVERIFY(paragraphs.at(0).line_spacing && paragraphs.at(0).line_spacing->in_lines);
    QCOMPARE(paragraphs.at(0).line_spacing->value, 1.2); // line_spacing 120
    const Run &run = paragraphs.at(0).runs.first();
    // 48 × 12191999/1920 EMU is 304799.98, which over 12700 EMU per point is 23.9999 pt, and that
    // rounds to 24.00 in hundredths.
    QCOMPARE(run.size_pt, 24.0); // 48 px: just under 24 pt, written in hundredths
    QCOMPARE(run.bold, true);
    QCOMPARE(run.color.value, QStringLiteral("FFFF00"));
    QCOMPARE(run.family, QStringLiteral("微软雅黑"));

    // Second slide: a picture background becomes black plus a picture over the whole slide.
    QCOMPARE(reader.background(reader.slides().at(1).part).fore_color.value, QStringLiteral("000000"));
    const QList<Shape> second = reader.shapes(reader.slides().at(1));
    QCOMPARE(second.size(), 2);
    QCOMPARE(second.at(0).kind, ShapeKind::Picture);
    // The full slide in EMU, the same numbers as slide_width and slide_height.
    QCOMPARE(second.at(0).box.width, 12191999);
    QCOMPARE(second.at(0).box.height, 6858000);
    const QList<Paragraph> small_paragraphs = reader.paragraphs(second.at(1));
    const Run &small = small_paragraphs.first().runs.first();
    // 20 px works out to about 10 pt.
    QCOMPARE(small.size_pt, 12.0);                        // 20 px is under the 12 pt minimum
    QCOMPARE(small.family, QStringLiteral("微软雅黑"));   // an empty family
    QCOMPARE(xml::attr(xml::path(second.at(1).element, {{Ns::P, "txBody"}, {Ns::A, "bodyPr"}}), "wrap"), QStringLiteral("none"));
    // The picture is stored once for both slides.
    QCOMPARE(reader.package().relationship(reader.slides().at(0).part, PptxReader::blip_relationship(shapes.at(0).element))->part,
             reader.package().relationship(reader.slides().at(1).part, PptxReader::blip_relationship(second.at(0).element))->part);

    // 4:3: 10 × 7.5 inches.
    SermonDocument four = new_document(QString(), QStringLiteral("4:3"));
    // With an empty title, the core title falls back to the file name without its extension.
    four.title.clear();
    PptxReader four_reader(export_document(four, QStringLiteral("四比三.pptx")));
    // 10 in × 914400 EMU per inch.
    QCOMPARE(four_reader.slide_width(), 9144000);
    QCOMPARE(four_reader.core_title(), QStringLiteral("四比三")); // an empty title: the file's base name
}

void TestPptxExport::colours_as_the_export_reads_them_data()
{
    // Each row sets a slide background colour and a shape fill colour and gives the hex digits
    // expected back.
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("expected_background"); // empty: the slide has none of its own
    QTest::addColumn<QString>("expected_fill");       // empty: no fill
    QTest::newRow("plain") << "#102030" << "#00ff00" << "102030" << "00FF00";
    // The three-digit form expects the same value for background and fill, so "#ABC" is not
    // written as six digits made from its three.
    QTest::newRow("three digits") << "#ABC" << "#ABC" << "1A1A2E" << "1A1A2E";
    // The extra "#" is tolerated in the background, and an empty shape colour is written as
    // 000000.
    QTest::newRow("doubled #") << "##102030" << "" << "102030" << "000000";
    // Colours that are not hexadecimal give no background of the slide's own and no solid fill on
    // the shape.
    QTest::newRow("not hexadecimal") << "#GGGGGG" << "#XYZXYZ" << "" << "";
}

void TestPptxExport::colours_as_the_export_reads_them()
{
    QFETCH(QString, background);
    QFETCH(QString, shape);
    QFETCH(QString, expected_background);
    QFETCH(QString, expected_fill);
    SermonDocument document = new_document();
    document.slides.first().background.value = background;
    Element element = new_shape_element();
    element.style.color = shape;
    document.slides.first().elements = {element};
    PptxReader reader(export_document(document, QStringLiteral("colours.pptx")));
    const BackgroundFill fill = reader.background(reader.slides().first().part);
    QCOMPARE(fill.fore_color.value, expected_background);
    // The slide's only shape is the element set above.
    const XmlNode *srgb = xml::path(reader.shapes(reader.slides().first()).first().element,
                                    {{Ns::P, "spPr"}, {Ns::A, "solidFill"}, {Ns::A, "srgbClr"}});
    // With no srgbClr the attribute read is null, and it is mapped to a null string so it matches
    // the empty expectation.
    QCOMPARE(xml::attr(srgb, "val").isNull() ? QString() : xml::attr(srgb, "val"), expected_fill);
}

void TestPptxExport::runs_content_exports_its_runs()
{
    SermonDocument document = new_document();
    RichRun big{QStringLiteral("大"), QStringLiteral("#FFFFFF")};
    big.bold = true;
    big.italic = true;
    big.size = 96;
    // The lone "\n" run splits the content into two paragraphs; "白" and the big run share the
    // second.
    Element element = new_text_element(encode_rich_runs({{QStringLiteral("黄"), QStringLiteral("#FFFF00")},
                                                         {QStringLiteral("\n"), QStringLiteral("#FFFFFF")},
                                                         {QStringLiteral("白"), QStringLiteral("#FFFFFF")},
                                                         big}));
    element.style.color = QStringLiteral("#FFFF00");
    // bottom is written as anchor="b".
    element.style.v_align = QStringLiteral("bottom");
    // An exact line height of 90 px, expected back as 45 pt spacing rather than a multiple of
    // lines.
    element.style.line_height = 90;
    document.slides.first().elements = {element};
    PptxReader reader(export_document(document, QStringLiteral("runs.pptx")));
    const Shape shape = reader.shapes(reader.slides().first()).first();
    QCOMPARE(xml::attr(xml::path(shape.element, {{Ns::P, "txBody"}, {Ns::A, "bodyPr"}}), "anchor"), QStringLiteral("b"));
    const QList<Paragraph> paragraphs = reader.paragraphs(shape);
    // The break run itself produces no visible paragraph of its own.
    QCOMPARE(paragraphs.size(), 2);
    QCOMPARE(paragraphs.at(0).text, QStringLiteral("黄"));
    QCOMPARE(paragraphs.at(1).text, QStringLiteral("白大"));
    // Each run in its own colour, weight, slant and size; the exact line height in points.
    QCOMPARE(paragraphs.at(0).runs.first().color.value, QStringLiteral("FFFF00"));
    QCOMPARE(paragraphs.at(1).runs.first().color.value, QStringLiteral("FFFFFF"));
    QCOMPARE(paragraphs.at(1).runs.first().bold, false);
    // The second run of the second paragraph is the big run, with its own bold, italic and size.
    const Run &styled = paragraphs.at(1).runs.at(1);
    QCOMPARE(styled.bold, true);
    QCOMPARE(styled.italic, true);
    // 96 px is 47.9999 pt, which rounds to 48.00 in hundredths.
    QCOMPARE(styled.size_pt, 48.0); // 96 px, just under 48 pt by the truncated slide width
    QVERIFY(paragraphs.at(1).line_spacing && !paragraphs.at(1).line_spacing->in_lines);
    QCOMPARE(paragraphs.at(1).line_spacing->value, 45.0); // 90 px
}

void TestPptxExport::outlines_rounded_boxes_and_transitions()
{
    SermonDocument document = new_document();
    // A round-rect with opacity 0.0, given an outline below.
    Element box = new_shape_element(QStringLiteral("round-rect"), 1920, 1080, QStringLiteral("#00FF00"), 0.0);
    box.style.line_color = QStringLiteral("#C0504D");
    box.style.line_width = 6;
    document.slides.first().elements = {box};
    document.slides.first().transition = SlideTransition{QStringLiteral("push"), 700, QStringLiteral("bottom")};
    Slide second = new_slide();
    second.transition = SlideTransition{QStringLiteral("smooth"), 280};
    document.slides.append(second);
    PptxReader reader(export_document(document, QStringLiteral("outline.pptx")));
    const XmlNode *properties = xml::child(reader.shapes(reader.slides().first()).first().element, Ns::P, "spPr");
    QCOMPARE(xml::attr(xml::child(properties, Ns::A, "prstGeom"), "prst"), QStringLiteral("roundRect"));
    const XmlNode *line = xml::child(properties, Ns::A, "ln");
    // 6 × 12191999/1920 is 38099.998 EMU, truncated to 38099.
    QCOMPARE(xml::attr(line, "w"), QString::number(qint64(6 * 12191999.0 / 1920))); // 6 px in EMU, by the narrower scale
    QCOMPARE(xml::attr(xml::path(line, {{Ns::A, "solidFill"}, {Ns::A, "srgbClr"}}), "val"), QStringLiteral("C0504D"));
    // The transition with its side as the direction the slide moves, and its exact duration.
    const SlideTransition push = import_transition(reader.root(reader.slides().at(0).part));
    QCOMPARE(push.kind, QStringLiteral("push"));
    QCOMPARE(push.direction, QStringLiteral("bottom"));
    QCOMPARE(push.duration_ms, 700);
    // The push transition sits inside an AlternateContent block somewhere on the slide.
    QVERIFY(xml::descendant(reader.root(reader.slides().at(0).part), Ns::Any, "AlternateContent"));
    const SlideTransition fade = import_transition(reader.root(reader.slides().at(1).part));
    QCOMPARE(fade.kind, QStringLiteral("fade")); // a smooth change is written as a fade
    // The duration survives the change of kind.
    QCOMPARE(fade.duration_ms, 280);
}

void TestPptxExport::missing_pictures_are_left_out_silently()
{
    SermonDocument document = new_document();
    // Only the work folder is made; neither referenced picture exists in it.
    QDir(m_folder.root).mkpath(document.id);
    document.slides.first().background = Background{QStringLiteral("image"), QStringLiteral("assets/gone.png"), QStringLiteral("cover")};
    document.slides.first().elements = {new_image_element(QStringLiteral("assets/gone.jpg")), new_text_element(QStringLiteral("留"))};
    PptxReader reader(export_document(document, QStringLiteral("missing.pptx")));
    const QList<Shape> shapes = reader.shapes(reader.slides().first());
    // Both missing pictures are dropped without an error, which leaves the text box as the only
    // shape.
    QCOMPARE(shapes.size(), 1);
    QCOMPARE(shapes.first().kind, ShapeKind::Other);
    // A missing background picture still leaves the black fill that picture backgrounds get.
    QCOMPARE(reader.background(reader.slides().first().part).fore_color.value, QStringLiteral("000000"));
}

void TestPptxExport::failures_leave_the_existing_file_untouched_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("text colour not hexadecimal") << "colour";
    QTest::newRow("picture outside the work folder") << "outside";
}

void TestPptxExport::failures_leave_the_existing_file_untouched()
{
    QFETCH(QString, failure);
    SermonDocument document = sample_document();
    // A non-hex text colour makes the export throw, unlike a shape fill, which is only dropped.
    if (failure == u"colour")
        document.slides.first().elements.first().style.color = QStringLiteral("#GGGGGG");
    if (failure == u"outside")
        document.slides.first().elements.append(new_image_element(QStringLiteral("../../elsewhere/x.png")));
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("keep.pptx"));
    {
        // Puts an earlier file at the target path, which the failed export must leave unchanged.
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("the operator's earlier export");
    }
    // Error is the type expected here; the ValueError the resolver raises must be caught by it.
    QVERIFY_THROWS_EXCEPTION(Error, export_presentation(document, path, resolver(document.id)));
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("the operator's earlier export"));
    // Only keep.pptx matches "keep*", hidden files included, so a failed export leaves no other
    // file with that prefix in the folder.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("keep*")}, QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.pptx")});
}

void TestPptxExport::exports_from_a_store_work_folder()
{
    SermonStore store(QDir(m_dir.path()).filePath(QStringLiteral("store")));
    SermonDocument document = new_document(QStringLiteral("仓库"));
    store.save(document);
    // import_asset returns the picture's path relative to the document's work folder, used as the
    // element's content.
    const QString picture = store.import_asset(document.id, test::pptx_fixture(QStringLiteral("pictures/pic_cross.png")));
    document.slides.first().elements = {new_image_element(picture)};
    // export_pptx takes the store instead of a resolver.
    const QString path = export_pptx(document, QDir(m_dir.path()).filePath(QStringLiteral("store.pptx")), store);
    PptxReader reader(path);
    QCOMPARE(reader.shapes(reader.slides().first()).size(), 1);
    // A picture path that climbs out of the work folder ends the export with the store's error.
    document.slides.first().elements.append(new_image_element(QStringLiteral("../../elsewhere.png")));
    // The store's path check rejects the climbing path with ValueError.
    QVERIFY_THROWS_EXCEPTION(ValueError, export_pptx(document, path, store));
    PptxReader again(path);
    // Reopening the earlier export shows it was not replaced.
    QCOMPARE(again.shapes(again.slides().first()).size(), 1); // the earlier file stays
}

void TestPptxExport::libreoffice_opens_every_export_and_reimport_matches()
{
    // Documents to export: the two LibreOffice decks and the hand-made ones as imported, and the
    // sample with its picture background.
    QList<SermonDocument> sources;
    // Each fixture is imported, which also copies its pictures into a work folder under the
    // current target.
    for (const char *name : {"deck_16x9.pptx", "deck_4x3.pptx", "deck_look.pptx", "deck_motion.pptx", "hand_theme_groups.pptx",
                             "hand_skips_pictures.pptx", "hand_powerpoint.pptx"})
        sources.append(import_presentation(test::pptx_fixture(QString::fromLatin1(name)), m_folder.target()));
    sources.append(sample_document());
    QStringList exports;
    for (int i = 0; i < sources.size(); ++i)
        exports.append(export_document(sources.at(i), QStringLiteral("export%1.pptx").arg(i)));

    // Import each export again and compare with its source as far as the export carries fields.
    for (int i = 0; i < sources.size(); ++i) {
        const SermonDocument &source = sources.at(i);
        // Reimported into the same target, so asset_bytes resolves both documents' pictures from
        // their own work folders.
        const SermonDocument back = import_presentation(exports.at(i), m_folder.target());
        QCOMPARE(back.title, source.title);
        QCOMPARE(back.aspect, source.aspect);
        QCOMPARE(back.slides.size(), source.slides.size());
        // The export's 12 pt minimum, on the canvas again.
        const QSize size = export_slide_size(source.aspect);
        // 12 pt is 152400 EMU, rescaled to canvas pixels. For a 1920-wide canvas on a 12191999 EMU
        // slide, 152400 × 1920 / 12191999 ≈ 24.00, so smallest is 24.
        const int smallest = qRound(12 * 12700.0 * source.canvas_size().width() / size.width());
        for (int s = 0; s < source.slides.size(); ++s) {
            Slide a = source.slides.at(s);
            // The export writes shapes in ascending z and the reimport lists them in that order. A
            // stable sort keeps elements with equal z in source order, so indices line up.
            std::stable_sort(a.elements.begin(), a.elements.end(), [](const Element &l, const Element &r) { return l.z < r.z; });
            const Slide &b = back.slides.at(s);
            QCOMPARE(b.transition, exported_transition(a.transition));
            const bool picture_background = a.background.type == u"image";
            QCOMPARE(b.background.type, QStringLiteral("color"));
            // A picture background comes back as a black colour background; any colour background
            // is compared as it was.
            QCOMPARE(b.background.value, picture_background ? QStringLiteral("#000000") : a.background.value);
            // A picture background comes back as a picture over the whole slide, below the rest.
            QCOMPARE(b.elements.size(), a.elements.size() + (picture_background ? 1 : 0));
            for (int e = 0; e < a.elements.size(); ++e) {
                const Element &x = a.elements.at(e);
                // Skips the extra full-slide picture that stands first when the background was a
                // picture.
                const Element &y = b.elements.at(e + (picture_background ? 1 : 0));
                const QString where = QStringLiteral("export %1 slide %2 element %3").arg(i).arg(s + 1).arg(e);
                QVERIFY2(y.type == x.type, qPrintable(where));
                // Positions and sizes pass through truncated EMU, so they may differ by rounding
                // but by less than 0.01 px.
                QVERIFY2(qAbs(y.x - x.x) < 0.01 && qAbs(y.y - x.y) < 0.01, qPrintable(where));
                QVERIFY2(qAbs(y.w - x.w) < 0.01 && qAbs(y.h - x.h) < 0.01, qPrintable(where + QStringLiteral(" %1 %2 %3 %4 / %5 %6 %7 %8").arg(x.x).arg(x.y).arg(x.w).arg(x.h).arg(y.x).arg(y.y).arg(y.w).arg(y.h)));
                if (x.type == u"text") {
                    // The visible text, less the outer line breaks an import always drops.
                    QString visible = plain_from_content(x.content);
                    while (visible.endsWith(u'\n'))
                        visible.chop(1);
                    while (visible.startsWith(u'\n'))
                        visible.remove(0, 1);
                    QVERIFY2(plain_from_content(y.content) == visible, qPrintable(where));
                    // Colours return upper-cased.
                    QVERIFY2(y.style.color == x.style.color.toUpper(), qPrintable(where));
                    // Every character keeps its colour, weight, slant and size.
                    QVERIFY2(character_styles(y, smallest) == character_styles(x, smallest), qPrintable(where));
                    // distribute is exported as top, and all other alignments return as they were.
                    QVERIFY2(y.style.v_align == (x.style.v_align == u"distribute" ? QStringLiteral("top") : x.style.v_align),
                             qPrintable(where));
                    // An exact line height travels as such; the proportional spacing otherwise.
                    QVERIFY2(y.style.line_height.value_or(0) == x.style.line_height.value_or(0), qPrintable(where));
                    // Proportional spacing is only compared when no exact height overrides it.
                    if (!x.style.line_height)
                        QVERIFY2(y.style.line_spacing == x.style.line_spacing, qPrintable(where));
                    // The style size is raised to the minimum, just as each run's is.
                    QVERIFY2(y.style.font_size == std::max(x.style.font_size, smallest), qPrintable(where));
                    QVERIFY2(y.style.bold == x.style.bold && y.style.italic == x.style.italic, qPrintable(where));
                    QVERIFY2(y.style.font_family == (x.style.font_family.isEmpty() ? QStringLiteral("微软雅黑") : x.style.font_family),
                             qPrintable(where));
                    // justify comes back as left.
                    QVERIFY2(y.style.align == (x.style.align == u"justify" ? QStringLiteral("left") : x.style.align), qPrintable(where));
                    QVERIFY2(y.style.wrap == x.style.wrap, qPrintable(where));
                } else if (x.type == u"shape") {
                    QVERIFY2(y.shape == x.shape, qPrintable(where));
                    QVERIFY2(y.style.color == x.style.color, qPrintable(where));
                    // Opacity passes through integer alpha thousandths, hence the 1e-5 tolerance.
                    QVERIFY2(qAbs(y.style.opacity - x.style.opacity) < 1e-5, qPrintable(where));
                    QVERIFY2(y.style.line_color == x.style.line_color, qPrintable(where));
                    QVERIFY2(qAbs(y.style.line_width.value_or(0) - x.style.line_width.value_or(0)) < 0.01, qPrintable(where));
                } else {
                    // Pictures are compared by file bytes; a picture missing on both sides
                    // compares equal as "missing".
                    QVERIFY2(asset_bytes(back, y.content) == asset_bytes(source, x.content), qPrintable(where));
                }
            }
        }
    }

    // LibreOffice reads every export: one run converts them all.
    QTemporaryDir out;
    // The round-trip checks above run even where LibreOffice is absent and the rest is skipped.
    QString error;
    if (test::LibreOffice::executable().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed: exports were not opened by it. CI installs it.");
    // One call converts every export into out as .odp, named after each input's base name.
    QVERIFY2(test::LibreOffice::convert(exports, QStringLiteral("odp"), out.path(), &error), qPrintable(error));
    for (int i = 0; i < sources.size(); ++i) {
        const QString odp = QDir(out.path()).filePath(QStringLiteral("export%1.odp").arg(i));
        // No output file for an export means LibreOffice could not open it.
        QVERIFY2(QFileInfo::exists(odp), qPrintable(QStringLiteral("LibreOffice could not open export %1").arg(i)));
        const QList<OdpPage> pages = summarise_odp(odp);
        const SermonDocument &source = sources.at(i);
        QCOMPARE(pages.size(), source.slides.size());
        for (int s = 0; s < source.slides.size(); ++s) {
            // Each slide's pictures (its background picture included), ellipses and rectangles
            // arrived on the same page, and every line of every text element.
            const Slide &slide = source.slides.at(s);
            const QString where = QStringLiteral("export %1 page %2").arg(i).arg(s + 1);
            OdpPage expected;
            // A picture background arrives as one more image on the page.
            expected.images = slide.background.type == u"image" ? 1 : 0;
            for (const Element &element : slide.elements) {
                expected.images += element.type == u"image" ? 1 : 0;
                expected.ellipses += element.type == u"shape" && element.shape == u"ellipse" ? 1 : 0;
                // Bars thinner than the export's smallest box travel as lines.
                const bool bar = (element.w < 8 || element.h < 8) && !element.style.line_color;
                // Rounded boxes are expected as rectangles as well; summarise_odp's "rect" match
                // covers them.
                expected.rectangles += element.type == u"shape" && element.shape != u"ellipse" && !bar ? 1 : 0;
                if (element.type != u"text")
                    continue;
                // Every non-empty line must arrive as a whole paragraph somewhere on the same
                // page.
                for (const QString &line : plain_from_content(element.content).split(u'\n')) {
                    if (!line.isEmpty())
                        QVERIFY2(pages.at(s).texts.contains(line), qPrintable(where + QStringLiteral(" lost “%1”").arg(line)));
                }
            }
            QVERIFY2(pages.at(s).images == expected.images, qPrintable(where + QStringLiteral(": %1 pictures").arg(pages.at(s).images)));
            QVERIFY2(pages.at(s).ellipses == expected.ellipses, qPrintable(where + QStringLiteral(": %1 ellipses").arg(pages.at(s).ellipses)));
            QVERIFY2(pages.at(s).rectangles == expected.rectangles,
                     qPrintable(where + QStringLiteral(": %1 rectangles").arg(pages.at(s).rectangles)));
        }
    }
}

// Import, export, LibreOffice reads the export and writes it as PowerPoint again, and the import
// of that still has the outlines, rounded boxes, anchoring, run styles, exact line heights and
// transition sides: what LibreOffice does with a deck does not lose them.
void TestPptxExport::libreoffice_keeps_what_the_export_writes()
{
    // Skips before importing anything, since every check here depends on LibreOffice.
    if (test::LibreOffice::executable().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed. CI installs it.");
    QList<SermonDocument> sources;
    // Only these three fixtures are sent through LibreOffice here.
    for (const char *name : {"deck_look.pptx", "deck_motion.pptx", "hand_powerpoint.pptx"})
        sources.append(import_presentation(test::pptx_fixture(QString::fromLatin1(name)), m_folder.target()));
    // Every side of both moving transitions, and the new fields on elements made in the editor.
    SermonDocument made = new_document(QStringLiteral("新字段"));
    // The made deck has exactly one slide per kind and side, push first, then wipe.
    made.slides.clear();
    for (const char *kind : {"push", "wipe"}) {
        // One slide for each listed direction, so both transitions are tried on every side.
        for (QStringView side : TRANSITION_DIRECTIONS) {
            Slide slide = new_slide(QStringLiteral("#203040"));
            slide.transition = SlideTransition{QString::fromLatin1(kind), 600, side.toString()};
            // A fully opaque rounded box with a 6 px outline, to check that the geometry, outline
            // colour and width survive.
            Element box = new_shape_element(QStringLiteral("round-rect"), 1920, 1080, QStringLiteral("#4F81BD"), 1.0);
            box.style.line_color = QStringLiteral("#FFC000");
            box.style.line_width = 6;
            RichRun bold{QStringLiteral("粗"), QStringLiteral("#FFFF00")};
            bold.bold = true;
            RichRun big{QStringLiteral("大"), QStringLiteral("#FFFFFF")};
            big.size = 96;
            big.italic = true;
            // The "\n" sits inside the plain run, so the big run starts the second paragraph.
            Element text = new_text_element(encode_rich_runs({bold, {QStringLiteral("常\n"), QStringLiteral("#FFFFFF")}, big}));
            // Left-side slides use middle and the others bottom, so both anchors are tried.
            text.style.v_align = side == u"left" ? QStringLiteral("middle") : QStringLiteral("bottom");
            // An exact 90 px line height, which must survive within 1 px.
            text.style.line_height = 90;
            text.h = 400;
            text.z = 1;
            slide.elements = {box, text};
            made.slides.append(slide);
        }
    }
    // The made deck is the last source and is exported like the others.
    sources.append(made);
    QStringList exports;
    for (int i = 0; i < sources.size(); ++i)
        exports.append(export_document(sources.at(i), QStringLiteral("keep%1.pptx").arg(i)));
    QTemporaryDir out;
    QString error;
    // This time LibreOffice writes PowerPoint again; files keep their base names under out.
    QVERIFY2(test::LibreOffice::convert(exports, QStringLiteral("pptx"), out.path(), &error), qPrintable(error));

    for (int i = 0; i < sources.size(); ++i) {
        const SermonDocument back =
            import_presentation(QDir(out.path()).filePath(QStringLiteral("keep%1.pptx").arg(i)), m_folder.target());
        const SermonDocument &source = sources.at(i);
        QCOMPARE(back.slides.size(), source.slides.size());
        // The same minimum size as in the previous test, from each source's own canvas and aspect.
        const int smallest = qRound(12 * 12700.0 * source.canvas_size().width() / export_slide_size(source.aspect).width());
        for (int s = 0; s < source.slides.size(); ++s) {
            const QString page = QStringLiteral("deck %1 slide %2").arg(i).arg(s + 1);
            const Slide &a = source.slides.at(s);
            const Slide &b = back.slides.at(s);
            SlideTransition expected = exported_transition(a.transition);
            // LibreOffice 7 reads a push's (and a cover's) "dir" of "l" or "r" as the side the slide
            // comes from, although it writes it, as the format and this export do, as the way the
            // slide moves: a push from the right comes back from the left. "u", "d" and wipes keep
            // their side.
            if (expected.kind == u"push" && (expected.direction == u"right" || expected.direction == u"left"))
                expected.direction = expected.direction == u"right" ? QStringLiteral("left") : QStringLiteral("right");
            QVERIFY2(b.transition.kind == expected.kind && b.transition.direction == expected.direction,
                     qPrintable(page + u' ' + b.transition.kind + u' ' + b.transition.direction.value_or(QString())));
            // Pictures aside (a picture background comes back as one more picture), element by element.
            QList<Element> made_elements;
            for (const Element &e : b.elements) {
                if (e.type != u"image")
                    made_elements.append(e);
            }
            QList<Element> source_elements;
            for (const Element &e : a.elements) {
                if (e.type != u"image")
                    source_elements.append(e);
            }
            QVERIFY2(made_elements.size() == source_elements.size(), qPrintable(page));
            // Elements are compared in list order, so this relies on the source's order matching
            // the reimport's.
            for (int e = 0; e < source_elements.size(); ++e) {
                const Element &x = source_elements.at(e);
                const Element &y = made_elements.at(e);
                const QString where = page + QStringLiteral(" element %1").arg(e);
                QVERIFY2(x.type == y.type, qPrintable(where));
                if (x.type == u"shape") {
                    QVERIFY2(y.shape == x.shape, qPrintable(where + u' ' + y.shape));
                    QVERIFY2(y.style.line_color == x.style.line_color, qPrintable(where));
                    // LibreOffice keeps widths in hundredths of a millimetre.
                    QVERIFY2(qAbs(y.style.line_width.value_or(0) - x.style.line_width.value_or(0)) < 0.6, qPrintable(where));
                } else {
                    QVERIFY2(y.style.v_align == x.style.v_align, qPrintable(where + u' ' + y.style.v_align));
                    // Run styles must match character by character after both the export and
                    // LibreOffice have rewritten them.
                    QVERIFY2(character_styles(y, smallest) == character_styles(x, smallest), qPrintable(where));
                    // The exact line height may move by up to 1 px through LibreOffice's units.
                    QVERIFY2(qAbs(y.style.line_height.value_or(0) - x.style.line_height.value_or(0)) <= 1, qPrintable(where));
                }
            }
        }
    }
}

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestPptxExport)
#include "tst_pptx_export.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The .pptx reader and writer of our own: part names stay inside the package, hostile XML and
// oversized parts are refused, the reader sees what LibreOffice and hand-made decks hold, and
// what the writer writes reads back.

#include "core/sermon/pptx_error.h"
#include "core/sermon/pptx_reader.h"
#include "core/sermon/pptx_writer.h"
#include "pptx_test_support.h"

#include <QTest>

using namespace veridane;
using namespace veridane::pptx;

// Exercises the .pptx package layer through Qt Test slots that each stand alone; several build
// their own deck in a QTemporaryDir with the shared support helpers. Data-driven checks pair a
// _data slot that fills table rows with a slot that fetches and checks one row. Reader tests walk
// slides, shapes, paragraphs, pictures and backgrounds of fixture or generated decks. Package
// tests drive PptxPackage directly with small PptxLimits to trip its bounds, and writer tests save
// through PptxWriter and read the result back with PptxReader, with failures caught as PptxError
// or its subclasses.
class TestPptxPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolves_targets_inside_the_package_data();
    void resolves_targets_inside_the_package();
    void reads_a_libreoffice_deck();
    void reads_shape_kinds_and_groups_of_a_hand_made_deck();
    void placeholders_take_the_position_of_their_layout_or_master();
    void refuses_what_is_not_a_presentation_data();
    void refuses_what_is_not_a_presentation();
    void refuses_document_type_declarations_data();
    void refuses_document_type_declarations();
    void bounds_each_part_and_the_whole_file();
    void refuses_a_part_declared_past_200_mib();
    void stops_descending_groups_nested_past_64_levels();
    void external_and_escaping_pictures_are_never_read();
    void writer_output_reads_back();
    void writer_keeps_the_existing_file_when_saving_fails();
};

void TestPptxPackage::resolves_targets_inside_the_package_data()
{
    // Each row gives the part whose relationships hold the target, the raw target, and the
    // expected package part name, where an empty expectation means the target is refused.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("part");
    // A relative target resolves against the folder of the source part, so ppt/slides/ plus
    // ../media/ collapses to ppt/media/.
    QTest::newRow("sibling folder") << "ppt/slides/slide1.xml" << "../media/image1.png" << "ppt/media/image1.png";
    QTest::newRow("same folder") << "ppt/presentation.xml" << "slides/slide2.xml" << "ppt/slides/slide2.xml";
    // A leading slash is taken from the package root, not from the source's folder, and the slash
    // is not kept in the part name.
    QTest::newRow("package absolute") << "ppt/slides/slide1.xml" << "/ppt/media/a.png" << "ppt/media/a.png";
    QTest::newRow("dot segments") << "ppt/slides/slide1.xml" << "./../media/./b.png" << "ppt/media/b.png";
    // An empty source stands for the package root, so the target is taken as it is written.
    QTest::newRow("package relationships") << "" << "ppt/presentation.xml" << "ppt/presentation.xml";
    // Only the part name is kept; the #x fragment never reaches it.
    QTest::newRow("fragment dropped") << "ppt/slides/slide1.xml" << "slide2.xml#x" << "ppt/slides/slide2.xml";
    // Everything below would leave the package: no part at all.
    QTest::newRow("climbs above the root") << "ppt/slides/slide1.xml" << "../../../etc/passwd" << "";
    // Even from the root, a .. segment that climbs above it is refused rather than clamped to the
    // root.
    QTest::newRow("absolute climbing") << "ppt/slides/slide1.xml" << "/../etc/passwd" << "";
    QTest::newRow("file url") << "ppt/slides/slide1.xml" << "file:///etc/passwd" << "";
    QTest::newRow("drive letter") << "ppt/slides/slide1.xml" << "C:/Windows/win.ini" << "";
    // Backslashes are not treated as plain name characters that would let the target pass; the row
    // expects a refusal.
    QTest::newRow("backslashes") << "ppt/slides/slide1.xml" << "..\\..\\..\\x" << "";
    // An empty target has no part to name, so it resolves to empty as well.
    QTest::newRow("empty") << "ppt/slides/slide1.xml" << "" << "";
}

void TestPptxPackage::resolves_targets_inside_the_package()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, part);
    // An empty QString back from resolve_target is how a refusal shows here; no exception is
    // expected.
    QCOMPARE(PptxPackage::resolve_target(source, target), part);
}

void TestPptxPackage::reads_a_libreoffice_deck()
{
    PptxReader reader(test::pptx_fixture(QStringLiteral("deck_16x9.pptx")));
    // src/deck_16x9.fodp: fo:page-width 33.867cm × fo:page-height 19.05cm; dc:title.
    QCOMPARE(reader.slide_width(), 12192000);
    QCOMPARE(reader.slide_height(), 6858000);
    QCOMPARE(reader.core_title(), QStringLiteral("讲道示例 16:9"));
    // Six draw:page elements, each with a layout and a master.
    QCOMPARE(reader.slides().size(), 6);
    for (const SlideRef &slide : reader.slides()) {
        QVERIFY(!slide.layout_part.isEmpty());
        QVERIFY(!slide.master_part.isEmpty());
    }
    // Page "图片": draw:frame with draw:image, draw:ellipse, two draw:rect.
    const QList<Shape> shapes = reader.shapes(reader.slides().at(1));
    QCOMPARE(shapes.size(), 4);
    QCOMPARE(shapes.at(0).kind, ShapeKind::Picture);
    QCOMPARE(shapes.at(0).name, QStringLiteral("箭头图"));
    QCOMPARE(shapes.at(0).box.left, 720000); // svg:x 2cm
    QCOMPARE(shapes.at(0).box.width, 2880000); // svg:width 8cm
    // blip_relationship pulls the relationship id out of the picture's element, and picture()
    // resolves it against the slide part before reading the media bytes.
    const Picture picture = reader.picture(reader.slides().at(1).part, PptxReader::blip_relationship(shapes.at(0).element));
    QCOMPARE(picture.extension, QStringLiteral("png"));
    QFile source(test::pptx_fixture(QStringLiteral("pictures/pic_arrow.png")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QCOMPARE(picture.bytes, source.readAll()); // the office:binary-data of the draw:image
    QCOMPARE(shapes.at(1).kind, ShapeKind::Other);
    // An ellipse comes back as Other, not as a kind of its own, yet still keeps its text frame.
    QVERIFY(shapes.at(1).has_text_frame);

    // Page "文字", frame "要点": two text:p, the first with two spans.
    const QList<Shape> texts = reader.shapes(reader.slides().at(0));
    // Index 1 is the second shape on the first page, the frame holding the bullet points.
    const QList<Paragraph> paragraphs = reader.paragraphs(texts.at(1));
    QCOMPARE(paragraphs.size(), 2);
    QCOMPARE(paragraphs.at(0).runs.size(), 2);
    QCOMPARE(paragraphs.at(0).text, QStringLiteral("第一点：信心"));
    // toUpper makes the comparison independent of the hex case the reader hands back.
    QCOMPARE(paragraphs.at(0).runs.at(0).color.value.toUpper(), QStringLiteral("FFFF00")); // span Tyellow fo:color
    QCOMPARE(paragraphs.at(0).runs.at(0).size_pt, 28.0);                                     // fo:font-size 28pt
    QCOMPARE(paragraphs.at(0).runs.at(0).family, QStringLiteral("微软雅黑")); // style:font-name-asian
    QVERIFY(paragraphs.at(0).line_spacing);
    QCOMPARE(paragraphs.at(0).line_spacing->value, 1.5); // fo:line-height 150%
    // Page "文字" background: draw:fill-color #102030.
    const BackgroundFill fill = reader.background(reader.slides().at(0).part);
    QCOMPARE(fill.kind, BackgroundFill::Kind::Solid);
    QCOMPARE(fill.fore_color.value.toUpper(), QStringLiteral("102030"));
}

void TestPptxPackage::reads_shape_kinds_and_groups_of_a_hand_made_deck()
{
    PptxReader reader(test::pptx_fixture(QStringLiteral("hand_skips_pictures.pptx")));
    const QList<Shape> first = reader.shapes(reader.slides().at(0));
    // Chart, table and other frames are kept in the tree as shapes with their own kinds, not
    // skipped.
    QCOMPARE(first.size(), 3);
    QCOMPARE(first.at(0).kind, ShapeKind::Chart);
    QCOMPARE(first.at(1).kind, ShapeKind::Table);
    QCOMPARE(first.at(2).kind, ShapeKind::Other);
    const QList<Shape> second = reader.shapes(reader.slides().at(1));
    QCOMPARE(second.at(0).kind, ShapeKind::SmartArt);
    QCOMPARE(second.at(1).kind, ShapeKind::Media);
    // Slide 3 hides its picture in mc:AlternateContent: not part of the shape tree.
    QCOMPARE(reader.shapes(reader.slides().at(2)).size(), 1);

    PptxReader groups(test::pptx_fixture(QStringLiteral("hand_theme_groups.pptx")));
    const QList<Shape> tree = groups.shapes(groups.slides().at(1));
    QCOMPARE(tree.size(), 2);
    QCOMPARE(tree.at(0).kind, ShapeKind::Group);
    // The id is the one written on the group's own non-visual properties, not a position in the
    // list.
    QCOMPARE(tree.at(0).id, 20);
    // The outer group holds a shape and a nested group, which in turn holds two shapes, so the
    // tree is kept rather than flattened.
    QCOMPARE(tree.at(0).children.size(), 2);
    QCOMPARE(tree.at(0).children.at(1).kind, ShapeKind::Group);
    QCOMPARE(tree.at(0).children.at(1).children.size(), 2);
    QCOMPARE(tree.at(0).children.at(1).children.at(1).box.left, 2000100); // child space, as written
}

void TestPptxPackage::placeholders_take_the_position_of_their_layout_or_master()
{
    PptxReader reader(test::pptx_fixture(QStringLiteral("hand_theme_groups.pptx")));
    // The third slide of the themed deck uses placeholders that carry no position of their own.
    const QList<Shape> shapes = reader.shapes(reader.slides().at(2));
    QCOMPARE(shapes.size(), 3);
    // Title: the layout's title placeholder (slideLayout2 a:off 609600, 304800).
    QVERIFY(shapes.at(0).is_placeholder);
    QCOMPARE(shapes.at(0).box.left, 609600);
    QCOMPARE(shapes.at(0).box.top, 304800);
    // Body idx 1: the layout's has no position, so the master's body (838200, 1825625).
    QCOMPARE(shapes.at(1).box.left, 838200);
    // The height comes from the master as well, so the whole box is taken from one source, not
    // mixed field by field.
    QCOMPARE(shapes.at(1).box.height, 4351338);
}

void TestPptxPackage::refuses_what_is_not_a_presentation_data()
{
    QTest::addColumn<QByteArray>("kind");
    // Each kind names a way of building a file that is not a usable presentation; "missing" builds
    // nothing, so the path does not exist.
    QTest::newRow("not a zip") << QByteArray("text");
    QTest::newRow("zip without presentation") << QByteArray("zip");
    QTest::newRow("malformed presentation") << QByteArray("malformed");
    QTest::newRow("word document") << QByteArray("word");
    QTest::newRow("missing file") << QByteArray("missing");
}

void TestPptxPackage::refuses_what_is_not_a_presentation()
{
    QFETCH(QByteArray, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.pptx"));
    if (kind == "text") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("just some text");
    } else if (kind == "zip") {
        test::write_zip(path, {{QStringLiteral("readme.txt"), "hello"}});
    } else if (kind == "malformed") {
        auto entries = test::minimal_deck({});
        // The third entry of the minimal deck gets an unclosed element, so the zip opens but its
        // XML fails to parse.
        entries[2].second = "<p:presentation xmlns:p=\"x\"><unclosed>";
        test::write_zip(path, entries);
    } else if (kind == "word") {
        auto entries = test::minimal_deck({});
        // The file is a well-formed zip with well-formed XML, but its root is a word-processing
        // document, so it must be refused on what it holds.
        entries[2].second = "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>";
        test::write_zip(path, entries);
    }
    // Every row must end in a PptxError carrying a message; QFAIL returns from the slot, so a
    // reader that opens never reaches the catch.
    try {
        PptxReader reader(path);
        QFAIL("a reader was made");
    } catch (const PptxError &e) {
        QVERIFY2(!e.message().isEmpty(), "the failure carries a message");
    }
}

void TestPptxPackage::refuses_document_type_declarations_data()
{
    QTest::addColumn<QByteArray>("xml");
    // Exponential entity expansion.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE p:sld [<!ENTITY l0 \"lol\">";
    // Each entity l1 to l11 repeats the one before it ten times, so &l11; would expand to 10^11
    // copies of "lol", about 3 × 10^11 characters.
    for (int i = 1; i < 12; ++i)
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" + QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    laughs += "]><p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">&l11;</p:sld>";
    QTest::newRow("entity expansion") << laughs;
    QTest::newRow("external entity")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE p:sld [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                      "<p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">&x;</p:sld>");
    // This row declares no entity at all; a bare reference to an outside DTD must still be
    // refused.
    QTest::newRow("external DTD")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE p:sld SYSTEM \"http://127.0.0.1:9/x.dtd\">"
                      "<p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>");
}

void TestPptxPackage::refuses_document_type_declarations()
{
    QFETCH(QByteArray, xml);
    // Refused before any entity is declared: expansion (minutes and gigabytes) never starts.
    try {
        // The part name given here is what the error message must quote so a failure can be traced
        // to its part.
        XmlDocument::parse(xml, QStringLiteral("ppt/slides/slide1.xml"));
        QFAIL("a document with a DTD was accepted");
    } catch (const PptxError &e) {
        QVERIFY(e.message().contains(QStringLiteral("ppt/slides/slide1.xml")));
        // The declaration itself was refused, not a document that failed after expanding.
        QVERIFY2(e.message().contains(QStringLiteral("文档类型声明")), qPrintable(e.message()));
    }
}

void TestPptxPackage::bounds_each_part_and_the_whole_file()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deck.pptx"));
    test::write_zip(path, test::minimal_deck({}, {},
                                             {{QStringLiteral("ppt/media/big.png"), QByteArray(5000, 'x')},
                                              {QStringLiteral("ppt/media/small.png"), QByteArray(900, 'y')}}));
    {
        // Per part at most 1000 bytes: the 5000-byte part throws PptxPartTooLarge while the
        // 900-byte one still reads in full.
        PptxPackage package(path, PptxLimits{1000, 1000000, 100});
        QVERIFY_THROWS_EXCEPTION(PptxPartTooLarge, package.read_part(QStringLiteral("ppt/media/big.png")));
        QCOMPARE(package.read_part(QStringLiteral("ppt/media/small.png")).size(), 900);
    }
    {
        // The whole file's expansion counts every part read, whatever each one is.
        PptxPackage package(path, PptxLimits{10000, 5500, 100});
        package.read_part(QStringLiteral("ppt/media/big.png"));
        QVERIFY_THROWS_EXCEPTION(PptxFileTooLarge, package.read_part(QStringLiteral("ppt/media/small.png")));
    }
    // Eight entries against a limit of seven: refused before any part is read.
    QVERIFY_THROWS_EXCEPTION(PptxError, PptxPackage(path, PptxLimits{10000, 100000, 7}));
}

void TestPptxPackage::refuses_a_part_declared_past_200_mib()
{
    // 201 MiB of zeros compress to about 200 KiB: a small file that would expand hugely.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomb.pptx"));
    {
        QuaZip zip(path);
        QVERIFY(zip.open(QuaZip::mdCreate));
        QuaZipFile file(&zip);
        // Compression level 1 with deflate keeps the write fast while still shrinking the zeros to
        // a small file.
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("ppt/media/bomb.png")), nullptr, 0, Z_DEFLATED, 1));
        const QByteArray chunk(1024 * 1024, '\0');
        for (int i = 0; i < 201; ++i)
            QCOMPARE(file.write(chunk), chunk.size());
        file.close();
        zip.close();
    }
    // Proves the archive is small on disk, so any refusal can only come from the declared
    // uncompressed size.
    QVERIFY(QFileInfo(path).size() < 2 * 1024 * 1024);
    PptxPackage package(path);
    QVERIFY_THROWS_EXCEPTION(PptxPartTooLarge, package.read_part(QStringLiteral("ppt/media/bomb.png")));
    QCOMPARE(package.bytes_read(), 0); // refused on its declared size, before inflating anything
}

void TestPptxPackage::stops_descending_groups_nested_past_64_levels()
{
    QByteArray shapes = "<p:sp><p:nvSpPr><p:cNvPr id=\"999\" name=\"deep\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/></p:sp>";
    // Built from the inside out: level 70 wraps the deep shape first, so the outermost group ends
    // up with id 1001 and 70 groups in all.
    for (int level = 70; level >= 1; --level)
        shapes = "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + QByteArray::number(1000 + level)
                 + "\" name=\"g\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>" + shapes + "</p:grpSp>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.pptx"));
    test::write_zip(path, test::minimal_deck(shapes));
    PptxReader reader(path);
    QList<Shape> level = reader.shapes(reader.slides().first());
    int depth = 0;
    // Descends through first children until a group reports its children cut, counting each group
    // that was opened.
    while (!level.isEmpty() && level.first().kind == ShapeKind::Group && !level.first().children_cut) {
        level = level.first().children;
        ++depth;
    }
    // Groups above the cut number one fewer than MAX_GROUP_DEPTH, so the group at that depth is
    // the first whose children are dropped; 70 levels make sure it is reached.
    QCOMPARE(depth, MAX_GROUP_DEPTH - 1);
    QVERIFY(level.first().children_cut);
    QVERIFY(level.first().children.isEmpty());
}

void TestPptxPackage::external_and_escaping_pictures_are_never_read()
{
    // The linked file exists and is a real picture: it must still not be read.
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.png"));
    QVERIFY(QFile::copy(test::pptx_fixture(QStringLiteral("pictures/pic_cross.png")), secret));
    const QString path = dir.filePath(QStringLiteral("deck.pptx"));
    // rId5 is a file URL marked external, rId6 a bare local path marked external, and rId7 an
    // internal target that climbs out of the package toward the same file.
    test::write_zip(path, test::minimal_deck(test::picture_shape(2, "r:link=\"rId5\""),
                                             test::image_relationship("rId5", QUrl::fromLocalFile(secret).toEncoded(), true)
                                                 + test::image_relationship("rId6", secret.toUtf8(), true)
                                                 + test::image_relationship("rId7", "../../.." + secret.toUtf8())));
    PptxReader reader(path);
    const QString slide = reader.slides().first().part;
    // Loading the slide's relationships first makes the .rels read count toward before, so the
    // later comparison sees only what the picture calls read.
    reader.package().relationships(slide);
    const qint64 before = reader.package().bytes_read();
    for (const char *id : {"rId5", "rId6", "rId7"})
        QVERIFY_THROWS_EXCEPTION(PptxError, reader.picture(slide, QString::fromLatin1(id)));
    QCOMPARE(reader.package().bytes_read(), before); // nothing was read for them
    // rId5 is still listed as external; it is kept for inspection, just never read.
    QVERIFY(reader.package().relationship(slide, QStringLiteral("rId5"))->external);
    // The climbing target keeps its relationship but resolves to no part, matching the refusals in
    // the resolve_target rows.
    QVERIFY(reader.package().relationship(slide, QStringLiteral("rId7"))->part.isEmpty());
}

void TestPptxPackage::writer_output_reads_back()
{
    PptxWriter writer;
    writer.set_slide_size(9144000, 6858000);
    writer.set_title(QStringLiteral("导出 & <测试>"));
    QFile png(test::pptx_fixture(QStringLiteral("pictures/pic_arrow.png")));
    QVERIFY(png.open(QIODevice::ReadOnly));
    const QByteArray bytes = png.readAll();
    const QString media = writer.add_media(bytes, QStringLiteral("png"));
    // Adding identical bytes again returns the same part name, so media are stored once per
    // content.
    QCOMPARE(writer.add_media(bytes, QStringLiteral("png")), media); // the same bytes, one part
    SlideSpec &first = writer.add_slide();
    first.background_color = QStringLiteral("102030");
    first.shapes.append(ShapeSpec{ShapeSpec::Kind::Picture, Box{0, 0, 9144000, 6858000}, {}, media, {}, {}, true, {}, {}});
    ShapeSpec oval{ShapeSpec::Kind::Oval, Box{914400, 914400, 1828800, 914400}, QStringLiteral("圆"), {}, QStringLiteral("ff0000"), 50000, true, {}, {}};
    first.shapes.append(oval);
    ShapeSpec text{ShapeSpec::Kind::TextBox, Box{100, 200, 3000000, 1000000}, {}, {}, {}, {}, false, QStringLiteral("ctr"), {}};
    text.paragraphs.append(ParagraphSpec{QStringLiteral("ctr"), {TextRunSpec{QStringLiteral("第一行\t& <b>"), 24, true, false, QStringLiteral("微软雅黑"), QStringLiteral("FFFF00")}}});
    text.paragraphs.append(ParagraphSpec{QStringLiteral("r"), {TextRunSpec{QStringLiteral("控制\x0C字符"), 12, false, true, {}, QStringLiteral("00FF00")}}});
    first.shapes.append(text);
    writer.add_slide().shapes.append(ShapeSpec{ShapeSpec::Kind::Picture, Box{1, 2, 3, 4}, {}, media, {}, {}, true, {}, {}});

    QTemporaryDir dir;
    // The sub folder does not exist yet; save must create it.
    const QString path = dir.filePath(QStringLiteral("sub/out.pptx"));
    writer.save(path);
    // Only the finished file is left in the folder, with no temporary file beside it.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files), QStringList{QStringLiteral("out.pptx")});

    PptxReader reader(path);
    QCOMPARE(reader.slide_width(), 9144000);
    // The title's & and < survive the round trip, so the writer escapes them in XML and the reader
    // decodes them.
    QCOMPARE(reader.core_title(), QStringLiteral("导出 & <测试>"));
    QCOMPARE(reader.slides().size(), 2);
    QVERIFY(reader.slides().at(0).layout_part.endsWith(QStringLiteral("slideLayout1.xml")));
    QVERIFY(reader.slides().at(0).master_part.endsWith(QStringLiteral("slideMaster1.xml")));
    // The background written as a plain colour string reads back as the slide's fore colour, in
    // the same case.
    QCOMPARE(reader.background(reader.slides().at(0).part).fore_color.value, QStringLiteral("102030"));
    const QList<Shape> shapes = reader.shapes(reader.slides().at(0));
    QCOMPARE(shapes.size(), 3);
    // The picture read back is byte for byte the PNG handed to add_media.
    QCOMPARE(reader.picture(reader.slides().at(0).part, PptxReader::blip_relationship(shapes.at(0).element)).bytes, bytes);
    QCOMPARE(shapes.at(1).name, QStringLiteral("圆"));
    QCOMPARE(shapes.at(1).box.width, 1828800);
    const QList<Paragraph> paragraphs = reader.paragraphs(shapes.at(2));
    QCOMPARE(paragraphs.size(), 2);
    QCOMPARE(paragraphs.at(0).alignment, QStringLiteral("ctr"));
    QCOMPARE(paragraphs.at(0).runs.at(0).text, QStringLiteral("第一行\t& <b>"));
    QCOMPARE(paragraphs.at(0).runs.at(0).size_pt, 24.0);
    QCOMPARE(paragraphs.at(0).runs.at(0).bold, true);
    QCOMPARE(paragraphs.at(0).runs.at(0).family, QStringLiteral("微软雅黑"));
    // A form feed cannot be written in XML 1.0; it is dropped, not allowed to spoil the file.
    QCOMPARE(paragraphs.at(1).runs.at(0).text, QStringLiteral("控制字符"));
    QCOMPARE(paragraphs.at(1).runs.at(0).italic, true);
    // xml::path walks the shape's element through p:txBody to a:bodyPr, where the text box's
    // anchor and wrap settings are written as attributes.
    QCOMPARE(xml::attr(xml::path(shapes.at(2).element, {{Ns::P, "txBody"}, {Ns::A, "bodyPr"}}), "anchor"), QStringLiteral("ctr"));
    QCOMPARE(xml::attr(xml::path(shapes.at(2).element, {{Ns::P, "txBody"}, {Ns::A, "bodyPr"}}), "wrap"), QStringLiteral("none"));
    // Both slides point at the one media part.
    const QList<Shape> second = reader.shapes(reader.slides().at(1));
    // Both slides' picture relationships resolve to the same part, so the media de-duplication
    // holds across slides.
    QCOMPARE(reader.package().relationship(reader.slides().at(1).part, PptxReader::blip_relationship(second.at(0).element))->part,
             reader.package().relationship(reader.slides().at(0).part, PptxReader::blip_relationship(shapes.at(0).element))->part);
}

void TestPptxPackage::writer_keeps_the_existing_file_when_saving_fails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.pptx"));
    {
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("previous export");
    }
    PptxWriter writer;
    // add_media_file takes a path that was never created and does not throw; the failure only
    // surfaces when save runs.
    const QString media = writer.add_media_file(dir.filePath(QStringLiteral("vanished.png")), QStringLiteral("png"));
    writer.add_slide().shapes.append(ShapeSpec{ShapeSpec::Kind::Picture, Box{0, 0, 10, 10}, {}, media, {}, {}, true, {}, {}});
    // save must throw before it touches the file already at path.
    QVERIFY_THROWS_EXCEPTION(PptxError, writer.save(path));
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("previous export"));
    // Hidden files are listed too, so a leftover temporary file of any kind would make this
    // comparison fail.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pptx")});
}

// Runs the tests with a QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestPptxPackage)
#include "tst_pptx_package.moc"

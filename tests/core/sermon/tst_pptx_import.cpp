// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// PowerPoint import: every fixture deck arrives with the elements, colours, fonts, backgrounds and
// notes its source describes (each assertion names the source field it checks: "fodp" for the
// flat ODF source of a LibreOffice deck, "xml" for the parts of a hand-made one); text rules on
// small decks; the safe forms (no linked file read, bounded cost, nothing left after a failure).

#include "core/sermon/pptx_error.h"
#include "core/sermon/pptx_import.h"
#include "core/sermon/rich_text.h"
#include "core/sermon/sermon_store.h"
#include "pptx_test_support.h"

#include <QImage>
#include <QTest>

using namespace veridane;

namespace {

QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray text_shape(const QByteArray &body, const QByteArray &sp_pr = {})
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"t\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr>"
           "<a:xfrm><a:off x=\"914400\" y=\"914400\"/><a:ext cx=\"6096000\" cy=\"1524000\"/></a:xfrm>" + sp_pr
           + "</p:spPr><p:txBody><a:bodyPr/>" + body + "</p:txBody></p:sp>";
}

// Canvas pixels rounded as the import rounds sizes.
int round_half_even_px(double value)
{
    return int(std::nearbyint(value));
}

QByteArray filled_shape(int id, const QByteArray &name, qint64 x)
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + QByteArray::number(id) + "\" name=\"" + name
           + "\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"" + QByteArray::number(x)
           + "\" y=\"0\"/><a:ext cx=\"914400\" cy=\"914400\"/></a:xfrm></p:spPr></p:sp>";
}

} // namespace

class TestPptxImport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    test::FolderTarget m_folder;

    SermonDocument import(const QString &path, const std::optional<QString> &title = std::nullopt,
                          const pptx::PptxLimits &limits = {})
    {
        return pptx::import_presentation(path, m_folder.target(), title, limits);
    }
    SermonDocument import_fixture(const QString &name) { return import(test::pptx_fixture(name)); }
    SermonDocument import_entries(const QList<std::pair<QString, QByteArray>> &entries, const pptx::PptxLimits &limits = {})
    {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("made.pptx"));
        QFile::remove(path);
        test::write_zip(path, entries);
        return import(path, std::nullopt, limits);
    }
    QString asset(const SermonDocument &document, const QString &relative) const
    {
        return QDir(m_folder.work_folder(document.id)).filePath(relative);
    }
    QStringList asset_files(const SermonDocument &document) const
    {
        return QDir(m_folder.work_folder(document.id) + QStringLiteral("/assets")).entryList(QDir::Files);
    }

private Q_SLOTS:
    void init();

    void libreoffice_16x9_deck();
    void libreoffice_4x3_deck();
    void theme_colours_fonts_and_insets();
    void scaled_and_nested_groups();
    void placeholders_and_pattern_background();
    void skipped_objects_and_pictures_only_in_the_xml();
    void one_skipped_chart_gives_no_dialog();
    void presentation_without_slides();
    void libreoffice_look_deck();
    void powerpoint_default_look();
    void backgrounds_from_slide_layout_or_master_data();
    void backgrounds_from_slide_layout_or_master();

    void text_rules_data();
    void text_rules();
    void titles_data();
    void titles();
    void aspects_data();
    void aspects();
    void notes_list_and_dialog_body_data();
    void notes_list_and_dialog_body();
    void notes_keep_40_but_count_every_skip();
    void grouped_picture_is_imported_once();

    void imports_into_a_store_work_folder();
    void linked_pictures_are_never_read_from_disk();
    void oversized_picture_is_skipped_with_a_note();
    void failed_import_leaves_no_work_folder_data();
    void failed_import_leaves_no_work_folder();
    void groups_nested_too_deep_are_cut_with_a_note();
};

void TestPptxImport::init()
{
    QVERIFY(m_dir.isValid());
    const QString root = QDir(m_dir.path()).filePath(QStringLiteral("sermons"));
    QDir(root).removeRecursively();
    QVERIFY(QDir().mkpath(root));
    m_folder = test::FolderTarget{root};
}

void TestPptxImport::libreoffice_16x9_deck()
{
    const SermonDocument document = import_fixture(QStringLiteral("deck_16x9.pptx"));
    QCOMPARE(document.title, QStringLiteral("讲道示例 16:9")); // fodp dc:title
    QCOMPARE(document.aspect, QStringLiteral("16:9"));       // fodp page 33.867 × 19.05 cm
    QCOMPARE(document.slides.size(), 6);                      // six draw:page

    // Page 文字: draw:fill-color #102030 of style dp1.
    const Slide &texts = document.slides.at(0);
    QCOMPARE(texts.background.type, QStringLiteral("color"));
    QCOMPARE(texts.background.value, QStringLiteral("#102030"));
    QCOMPARE(texts.elements.size(), 4);
    const Element &title = texts.elements.at(0);
    QCOMPARE(title.type, QStringLiteral("text"));
    QCOMPARE(title.content, QStringLiteral("主日讲道"));                 // span Ttitle
    QCOMPARE(title.style.color, QStringLiteral("#FFD700"));             // Ttitle fo:color
    QCOMPARE(title.style.font_size, 88);                                // Ttitle fo:font-size 44pt
    QVERIFY(title.style.bold);                                          // Ttitle fo:font-weight bold
    QCOMPARE(title.style.font_family, QStringLiteral("微软雅黑"));      // Ttitle style:font-name-asian
    QCOMPARE(title.style.align, QStringLiteral("center"));             // Pc fo:text-align center
    QCOMPARE(title.style.tab_stop, 144);                                // one inch on the 16:9 canvas
    // Frame 标题: svg:x 2cm + padding-left 0.25cm, svg:width 29.867cm − both paddings.
    QVERIFY(qAbs(title.x - (720000 + 90000) * 1920.0 / 12192000) < 0.01);
    QVERIFY(qAbs(title.w - (10752120 - 180000) * 1920.0 / 12192000) < 0.01);
    QVERIFY(qAbs(title.y - (360000 + 45000) * 1080.0 / 6858000) < 0.01); // svg:y 1cm + padding-top

    const Element &points = texts.elements.at(1);
    QVERIFY(is_rich_runs(points.content)); // spans Tyellow and Twhite, then Tred
    QCOMPARE(parse_rich_runs(points.content),
             (RichRuns{{QStringLiteral("第一点："), QStringLiteral("#FFFF00")},
                       {QStringLiteral("信心"), QStringLiteral("#FFFFFF")},
                       {QStringLiteral("\n"), QStringLiteral("#FFFFFF")},
                       {QStringLiteral("第二点：盼望"), QStringLiteral("#FF0000")}}));
    QCOMPARE(points.style.color, QStringLiteral("#FFFF00")); // the first run's colour
    QCOMPARE(points.style.font_size, 56);                    // fo:font-size 28pt
    QCOMPARE(points.style.line_spacing, 150);                // Pl150 fo:line-height 150%

    const Element &heavy = texts.elements.at(2);
    QCOMPARE(heavy.content, QStringLiteral("恩典 Grace"));
    QCOMPARE(heavy.style.font_family, QStringLiteral("Source Han Sans SC Heavy")); // Theavy font name, kept whole
    QVERIFY(heavy.style.bold);                                                     // "Heavy" in the name
    QCOMPARE(heavy.style.align, QStringLiteral("right"));                          // Pr fo:text-align end
    QCOMPARE(heavy.style.color, QStringLiteral("#00B0F0"));
    QCOMPARE(heavy.style.font_size, 40);                                           // 20pt

    const Element &verse = texts.elements.at(3);
    QCOMPARE(verse.content, QStringLiteral("诗篇\t23:1")); // text:tab
    QVERIFY(verse.style.italic);                           // Titalic fo:font-style italic
    QCOMPARE(verse.style.font_family, QStringLiteral("楷体"));
    QCOMPARE(texts.transition.kind, QStringLiteral("fade")); // dp1 smil:type fade

    // Page 图片: a picture background, the picture, the ellipse at 50 %, the green rectangle and
    // the outline-only rectangle, drawn as its outline.
    const Slide &pictures = document.slides.at(1);
    QCOMPARE(pictures.background.type, QStringLiteral("image"));
    QCOMPARE(pictures.background.fit, QStringLiteral("stretch")); // style:repeat stretch
    QVERIFY(pictures.background.value.startsWith(QStringLiteral("assets/bg_")));
    QCOMPARE(file_bytes(asset(document, pictures.background.value)),
             file_bytes(test::pptx_fixture(QStringLiteral("pictures/bg_sky.png")))); // fill-image Sky
    QCOMPARE(pictures.elements.size(), 4);
    const Element &picture = pictures.elements.at(0);
    QCOMPARE(picture.type, QStringLiteral("image"));
    QVERIFY(picture.content.startsWith(QStringLiteral("assets/import_")) && picture.content.endsWith(QStringLiteral(".png")));
    QCOMPARE(file_bytes(asset(document, picture.content)), file_bytes(test::pptx_fixture(QStringLiteral("pictures/pic_arrow.png"))));
    QVERIFY(qAbs(picture.x - 2 * 360000 * 1920.0 / 12192000) < 0.01); // svg:x 2cm
    QVERIFY(qAbs(picture.w - 8 * 360000 * 1920.0 / 12192000) < 0.01); // svg:width 8cm
    const Element &ellipse = pictures.elements.at(1);
    QCOMPARE(ellipse.type, QStringLiteral("shape"));
    QCOMPARE(ellipse.shape, QStringLiteral("ellipse"));       // draw:ellipse
    QCOMPARE(ellipse.style.color, QStringLiteral("#FF0000")); // ellipse50 draw:fill-color
    QCOMPARE(ellipse.style.opacity, 0.5);                     // ellipse50 draw:opacity 50%
    QCOMPARE(pictures.elements.at(2).shape, QStringLiteral("rect"));
    QCOMPARE(pictures.elements.at(2).style.color, QStringLiteral("#00FF00"));
    QCOMPARE(pictures.elements.at(2).style.opacity, 1.0);
    QVERIFY(!pictures.elements.at(2).style.line_color); // draw:stroke none
    const Element &outline = pictures.elements.at(3);    // 空框: draw:fill none, draw:stroke solid
    QCOMPARE(outline.type, QStringLiteral("shape"));
    QCOMPARE(outline.style.opacity, 0.0);
    QCOMPARE(outline.style.line_color, QStringLiteral("#FFFFFF")); // svg:stroke-color
    QVERIFY(outline.style.line_width && *outline.style.line_width > 0);
    QVERIFY(document.import_notes.isEmpty());
    QCOMPARE(document.import_skip_count, 0);
    for (int z = 0; z < pictures.elements.size(); ++z)
        QCOMPARE(pictures.elements.at(z).z, z);

    // Page 组合: the rectangle, ellipse and text of the nested groups, in place.
    const Slide &groups = document.slides.at(2);
    QCOMPARE(groups.background.value, QStringLiteral("#000000"));
    QCOMPARE(groups.elements.size(), 3);
    QCOMPARE(groups.elements.at(1).shape, QStringLiteral("ellipse"));  // 组内椭圆
    QCOMPARE(groups.elements.at(1).style.color, QStringLiteral("#C0504D"));
    QVERIFY(qAbs(groups.elements.at(1).x - 7 * 360000 * 1920.0 / 12192000) < 0.01); // svg:x 7cm
    QCOMPARE(groups.elements.at(2).content, QStringLiteral("组内文字"));

    // Page 母版图片: no background of its own, so the master page PicMaster's picture.
    const Slide &master_picture = document.slides.at(4);
    QCOMPARE(master_picture.background.type, QStringLiteral("image"));
    QCOMPARE(file_bytes(asset(document, master_picture.background.value)),
             file_bytes(test::pptx_fixture(QStringLiteral("pictures/bg_stripes.png"))));
    // Page 母版颜色: no background of its own, so the master page ColorMaster's colour.
    QCOMPARE(document.slides.at(5).background.type, QStringLiteral("color"));
    QCOMPARE(document.slides.at(5).background.value, QStringLiteral("#336699"));

    // Three pictures in the file, each written once.
    QCOMPARE(asset_files(document).size(), 3);
    // The document was saved in its work folder.
    QVERIFY(QFileInfo::exists(asset(document, QStringLiteral("sermon.json"))));
}

void TestPptxImport::libreoffice_4x3_deck()
{
    const SermonDocument document = import_fixture(QStringLiteral("deck_4x3.pptx"));
    QCOMPARE(document.aspect, QStringLiteral("4:3"));           // fodp 25.4 × 19.05 cm
    QCOMPARE(document.title, QStringLiteral("deck_4x3"));       // dc:title "  Untitled  " is generic
    const Slide &colours = document.slides.at(0);
    QCOMPARE(colours.background.value, QStringLiteral("#FFFFFF")); // dp1 draw:fill-color
    // Rectangle 一英寸 at svg:x = svg:y = 2.54cm: (914400, 914400) EMU → (160, 160).
    const Element &inch = colours.elements.at(0);
    QCOMPARE(inch.x, 160.0);
    QCOMPARE(inch.y, 160.0);
    QCOMPARE(inch.w, 160.0);
    QCOMPARE(inch.style.color, QStringLiteral("#1F3864"));
    struct Expected
    {
        const char *text;
        const char *color;
        int size;
        const char *family;
        bool bold;
        const char *align;
    };
    // Spans Tred36, Tblue18, Tgreen24 (fo:color, fo:font-size × 12700 × 1600 / 9144000, font-name-asian).
    const Expected expected[] = {{"红色大字", "#FF0000", 80, "宋体", false, "left"},
                                 {"蓝色小字", "#0000FF", 40, "宋体", false, "left"},
                                 {"绿色粗体", "#00A050", 53, "楷体", true, "center"}};
    for (int i = 0; i < 3; ++i) {
        const Element &element = colours.elements.at(i + 1);
        QCOMPARE(element.content, QString::fromUtf8(expected[i].text));
        QCOMPARE(element.style.color, QString::fromLatin1(expected[i].color));
        QCOMPARE(element.style.font_size, expected[i].size);
        QCOMPARE(element.style.font_family, QString::fromUtf8(expected[i].family));
        QCOMPARE(element.style.bold, expected[i].bold);
        QCOMPARE(element.style.align, QString::fromLatin1(expected[i].align));
        QCOMPARE(element.style.tab_stop, 160); // one inch on the 4:3 canvas
    }
    // Page 逐条: the picture over the master-less picture background; three text frames.
    const Slide &list = document.slides.at(1);
    QCOMPARE(list.background.type, QStringLiteral("image"));
    QCOMPARE(list.elements.at(0).type, QStringLiteral("image"));
    QCOMPARE(file_bytes(asset(document, list.elements.at(0).content)),
             file_bytes(test::pptx_fixture(QStringLiteral("pictures/pic_cross.png"))));
    QCOMPARE(list.elements.size(), 4);
    // Page 渐变: the gradient drawn into a picture stretched over the canvas (at half its size),
    // from #203060 at the top to #A04080 at the bottom (Dusk, draw:angle 0: LibreOffice writes
    // a:lin ang 90°).
    const Background &gradient = document.slides.at(2).background;
    QCOMPARE(gradient.type, QStringLiteral("image"));
    QCOMPARE(gradient.fit, QStringLiteral("stretch"));
    QVERIFY(gradient.value.startsWith(QStringLiteral("assets/bg_")) && gradient.value.endsWith(QStringLiteral(".png")));
    const QImage drawn(asset(document, gradient.value));
    QCOMPARE(drawn.size(), QSize(800, 600));
    QVERIFY(qAbs(drawn.pixelColor(400, 0).red() - 0x20) <= 2 && qAbs(drawn.pixelColor(400, 0).blue() - 0x60) <= 2);
    QVERIFY(qAbs(drawn.pixelColor(400, 599).red() - 0xA0) <= 2 && qAbs(drawn.pixelColor(400, 599).blue() - 0x80) <= 2);
    QCOMPARE(document.import_skip_count, 0);
    QVERIFY(document.import_notes.isEmpty());
}

void TestPptxImport::theme_colours_fonts_and_insets()
{
    const SermonDocument document = import_fixture(QStringLiteral("hand_theme_groups.pptx"));
    QCOMPARE(document.title, QStringLiteral("hand_theme_groups")); // xml dc:title "PowerPoint Presentation"
    QCOMPARE(document.aspect, QStringLiteral("16:9"));             // xml p:sldSz 16:10
    const double sx = 1920.0 / 12192000, sy = 1080.0 / 7620000;
    const Slide &slide = document.slides.at(0);
    // The slide's own colour wins over its layout's picture (slideLayout1 p:bg a:blip).
    QCOMPARE(slide.background.type, QStringLiteral("color"));
    QCOMPARE(slide.background.value, QStringLiteral("#000000"));

    const Element &accent = slide.elements.at(0); // shape 10
    QCOMPARE(accent.style.color, QStringLiteral("#C0504D")); // a:schemeClr accent2
    QCOMPARE(accent.style.font_size, 72);                    // sz 3600
    QVERIFY(qAbs(accent.x - (914400 + 91440) * sx) < 1e-6);  // a:off x + lIns
    QVERIFY(qAbs(accent.y - (762000 + 45720) * sy) < 1e-6);  // a:off y + tIns (vertical scale)
    QVERIFY(qAbs(accent.w - (6096000 - 2 * 91440) * sx) < 1e-6);

    const Element &two = slide.elements.at(1); // shape 11
    QCOMPARE(parse_rich_runs(two.content),
             (RichRuns{{QStringLiteral("甲\t"), QStringLiteral("#1F497D")},  // a:schemeClr tx2
                       {QStringLiteral("乙"), QStringLiteral("#FFFF00")},    // a:srgbClr FFFF00
                       {QStringLiteral("\n"), QStringLiteral("#00FF00")},   // second a:p's a:endParaRPr
                       {QStringLiteral("1"), QStringLiteral("#00FF00")}}));  // its a:fld slidenum a:t, not lost
    QCOMPARE(two.style.color, QStringLiteral("#1F497D"));
    QCOMPARE(two.style.font_size, 40);                    // a:defRPr sz 2000
    QCOMPARE(two.style.align, QStringLiteral("left"));    // algn "just"
    QVERIFY(!two.style.wrap);                             // bodyPr wrap none
    QVERIFY(qAbs(two.x - 914400 * sx) < 1e-6);            // insets 0

    const Element &fill = slide.elements.at(2); // shape 12
    QCOMPARE(fill.type, QStringLiteral("shape"));
    QCOMPARE(fill.shape, QStringLiteral("round-rect"));       // prst roundRect
    QCOMPARE(fill.style.color, QStringLiteral("#4F81BD"));    // a:schemeClr accent1
    QCOMPARE(fill.style.opacity, 0.4);                        // a:alpha 40000

    const Element &heavy = slide.elements.at(3); // shape 13
    QCOMPARE(heavy.style.font_family, QStringLiteral("思源黑体 Heavy")); // a:latin (a:ea is a theme reference)
    QVERIFY(heavy.style.bold);
    QCOMPARE(heavy.style.font_size, 64);                  // a:defRPr sz 3200
    QCOMPARE(heavy.style.line_spacing, 150);              // a:spcPts 4800 / 32 pt
    QCOMPARE(heavy.style.align, QStringLiteral("right")); // second a:pPr algn r
    QVERIFY(!heavy.style.italic);                         // the model run has no i
    QCOMPARE(heavy.style.line_height, 96);                // a:spcPts 4800: 48 pt exactly
    // The second paragraph's run is italic (i="1"): runs, that run with its own slant.
    RichRun italic{QStringLiteral("第二段"), QStringLiteral("#000000")};
    italic.italic = true;
    QCOMPARE(parse_rich_runs(heavy.content), (RichRuns{{QStringLiteral("粗体字族"), QStringLiteral("#000000")},
                                                       {QStringLiteral("\n"), QStringLiteral("#000000")},
                                                       italic}));

    const Element &model = slide.elements.at(4); // shape 14: the blank first run is passed over
    QCOMPARE(model.style.color, QStringLiteral("#F79646"));    // a:schemeClr accent6
    QCOMPARE(model.style.font_family, QStringLiteral("Arial Black"));
    QVERIFY(model.style.bold);                                 // "Black" in the name beats b="0"
    QCOMPARE(model.style.font_size, 48);                       // sz 2400
    QCOMPARE(model.style.line_spacing, 90);                    // a:spcPct 90000
}

void TestPptxImport::scaled_and_nested_groups()
{
    const SermonDocument document = import_fixture(QStringLiteral("hand_theme_groups.pptx"));
    const double sx = 1920.0 / 12192000, sy = 1080.0 / 7620000;
    const Slide &slide = document.slides.at(1);
    QCOMPARE(slide.elements.size(), 4);
    // Outer group 20: a:off (1e6, 1e6), a:ext / a:chExt = 1/2.
    const Element &half = slide.elements.at(0);
    QVERIFY(qAbs(half.x - 1e6 * sx) < 1e-6);
    QVERIFY(qAbs(half.y - 1e6 * sy) < 1e-6);
    QVERIFY(qAbs(half.w - 1e6 * sx) < 1e-6); // 2e6 child EMU at half
    // Inner group 21 at child (4e6, 0) → slide 3e6; its own half scale → a quarter in all.
    const Element &quarter = slide.elements.at(1);
    QCOMPARE(quarter.shape, QStringLiteral("ellipse"));
    QVERIFY(qAbs(quarter.x - 3e6 * sx) < 1e-6); // a:chOff (100, 100) cancels the child's offset
    QVERIFY(qAbs(quarter.w - 1e6 * sx) < 1e-6);
    QVERIFY(qAbs(quarter.h - 1e6 * sy) < 1e-6);
    // Text 24 at child (2000100, 2000100): 3.5e6, 1.5e6; insets scaled by a quarter too.
    const Element &text = slide.elements.at(2);
    QVERIFY(qAbs(text.x - (3.5e6 + 400000 * 0.25) * sx) < 1e-6);
    QVERIFY(qAbs(text.y - (1.5e6 + 200000 * 0.25) * sy) < 1e-6);
    QCOMPARE(text.style.font_size, 88); // 44 pt: group scaling never shrinks fonts
    // Group 30 without a:chOff / a:chExt: scale 1.
    QVERIFY(qAbs(slide.elements.at(3).x - 6.5e6 * sx) < 1e-6);
    QVERIFY(qAbs(slide.elements.at(3).w - 1e6 * sx) < 1e-6);
}

void TestPptxImport::placeholders_and_pattern_background()
{
    const SermonDocument document = import_fixture(QStringLiteral("hand_theme_groups.pptx"));
    const Slide &slide = document.slides.at(2);
    QCOMPARE(slide.background.value, QStringLiteral("#336699")); // a:pattFill a:fgClr
    QCOMPARE(slide.elements.size(), 2);
    // Positions from the layout's title a:off and the master's body a:off, less the format's
    // default inset of 0.1 in (none of the three sets its own).
    QCOMPARE(slide.elements.at(0).content, QStringLiteral("标题占位"));
    QCOMPARE(slide.elements.at(0).x, (609600 + 91440) * 1920.0 / 12192000);
    QCOMPARE(slide.elements.at(1).content, QStringLiteral("正文占位"));
    QCOMPARE(slide.elements.at(1).x, (838200 + 91440) * 1920.0 / 12192000);
    QVERIFY(document.import_notes.contains(QStringLiteral("第3页：跳过无填充形状"))); // empty placeholder, no name
}

void TestPptxImport::skipped_objects_and_pictures_only_in_the_xml()
{
    const SermonDocument document = import_fixture(QStringLiteral("hand_skips_pictures.pptx"));
    QCOMPARE(document.aspect, QStringLiteral("4:3"));
    // The table becomes a cell with its text (a note, not a skip); the outline-only box a shape.
    QCOMPARE(document.import_notes,
             (QStringList{QStringLiteral("第1页：跳过图表"), QStringLiteral("第1页：表格已转为文本框"),
                          QStringLiteral("第2页：跳过SmartArt"), QStringLiteral("第2页：跳过视频/音频"),
                          QStringLiteral("第3页：跳过无填充：图片填充"), QStringLiteral("第5页：图片无法读取"),
                          QStringLiteral("第5页：图片无法读取")}));
    QCOMPARE(document.import_skip_count, 6);
    QCOMPARE(document.slides.at(0).elements.size(), 2);
    QCOMPARE(document.slides.at(0).elements.at(0).content, QStringLiteral("表格文字"));
    QCOMPARE(document.slides.at(0).elements.at(1).style.line_color, QStringLiteral("#FFFFFF"));
    QCOMPARE(document.slides.at(1).elements.size(), 1); // the text beside the skipped objects

    // Slide 3: the picture inside mc:AlternateContent and the picture-filled ellipse, from the XML.
    const Slide &hidden = document.slides.at(2);
    QCOMPARE(hidden.elements.size(), 2);
    QCOMPARE(hidden.elements.at(0).x, 160.0); // a:off 914400 on the 4:3 canvas
    QCOMPARE(hidden.elements.at(0).w, 480.0);
    QCOMPARE(file_bytes(asset(document, hidden.elements.at(0).content)), file_bytes(test::pptx_fixture(QStringLiteral("pictures/pic_arrow.png"))));
    QCOMPARE(hidden.elements.at(1).x, 800.0);
    QCOMPARE(file_bytes(asset(document, hidden.elements.at(1).content)), file_bytes(test::pptx_fixture(QStringLiteral("pictures/pic_cross.png"))));
    QCOMPARE(hidden.elements.at(1).z, 1);

    // Slide 4: the same picture at one box twice is taken once; the one elsewhere is added.
    const Slide &twice = document.slides.at(3);
    QCOMPARE(twice.elements.size(), 2);
    QCOMPARE(twice.elements.at(0).x, 160.0);
    QCOMPARE(twice.elements.at(1).y, 640.0);

    // Slide 5: linked and escaping pictures are not read; the linked background neither, so the
    // master's colour shows (its layout has no background).
    QVERIFY(document.slides.at(4).elements.isEmpty());
    QCOMPARE(document.slides.at(4).background.value, QStringLiteral("#2E7D32"));
    QCOMPARE(asset_files(document).size(), 2); // arrow and cross, nothing else

    QVERIFY(import_dialog_body(document));
    QCOMPARE(import_notes_list(document).constLast(), QStringLiteral("……共 6 处需注意"));
}

void TestPptxImport::one_skipped_chart_gives_no_dialog()
{
    const SermonDocument document = import_fixture(QStringLiteral("hand_one_chart.pptx"));
    QCOMPARE(document.title, QStringLiteral("hand_one_chart")); // empty dc:title
    QCOMPARE(import_notes_list(document),
             (QStringList{QStringLiteral("第1页：跳过图表"), QStringLiteral("……共 1 处需注意")}));
    QVERIFY(!import_dialog_body(document));
}

void TestPptxImport::presentation_without_slides()
{
    const SermonDocument document = import_fixture(QStringLiteral("hand_empty.pptx"));
    QCOMPARE(document.title, QStringLiteral("空白演示")); // dc:title, trimmed
    QCOMPARE(document.slides.size(), 1);
    QVERIFY(document.slides.first().elements.isEmpty());
    QCOMPARE(document.slides.first().background.value, QStringLiteral("#1A1A2E"));
    QCOMPARE(m_folder.folders(), QStringList{document.id});
}

// Elements in the order the slide stacks them, found by content or by position.
static const Element *text_with(const Slide &slide, const QString &visible)
{
    for (const Element &element : slide.elements) {
        if (element.type == u"text" && plain_from_content(element.content) == visible)
            return &element;
    }
    return nullptr;
}

void TestPptxImport::libreoffice_look_deck()
{
    const SermonDocument document = import_fixture(QStringLiteral("deck_look.pptx"));
    QCOMPARE(document.slides.size(), 9);
    const double sx = 1920.0 / 12192000;
    auto px = [sx](double cm) { return cm * 360000 * sx; };

    // 白色母版: no background of its own, the master page's white; black text on it.
    const Slide &white = document.slides.at(0);
    QCOMPARE(white.background.value, QStringLiteral("#FFFFFF")); // Mwhite draw:fill-color
    QCOMPARE(white.elements.at(0).style.color, QStringLiteral("#000000"));
    QCOMPARE(white.elements.at(1).style.color, QStringLiteral("#000000"));
    // 自有颜色: the slide's own colour over the master page's picture.
    QCOMPARE(document.slides.at(1).background.type, QStringLiteral("color"));
    QCOMPARE(document.slides.at(1).background.value, QStringLiteral("#F4ECD8")); // dpcream

    // 标签框: each filled box is a shape with its text right above it, in its box less the padding.
    const Slide &boxes = document.slides.at(2);
    struct Box
    {
        const char *text;
        const char *shape;
        const char *color;
        double x;
    };
    for (const Box &expected : {Box{"信心", "round-rect", "#4F81BD", 2}, Box{"盼望", "rect", "#C0504D", 12},
                                Box{"A", "ellipse", "#FFC000", 23}}) {
        const Element *text = text_with(boxes, QString::fromUtf8(expected.text));
        QVERIFY2(text, expected.text);
        const qsizetype at = text - boxes.elements.constData();
        const Element &shape = boxes.elements.at(at - 1);
        QCOMPARE(shape.type, QStringLiteral("shape"));
        QCOMPARE(shape.shape, QString::fromLatin1(expected.shape)); // draw:enhanced-geometry draw:type
        QCOMPARE(shape.style.color, QString::fromLatin1(expected.color));
        QCOMPARE(shape.z + 1, text->z);
        QVERIFY(qAbs(shape.x - px(expected.x)) < 0.01);
        QVERIFY(qAbs(text->x - px(expected.x + 0.25)) < 0.01); // fo:padding-left 0.25cm
        QCOMPARE(text->style.v_align, QStringLiteral("middle"));  // draw:textarea-vertical-align middle
    }
    QVERIFY(text_with(boxes, QStringLiteral("A"))->style.bold);
    const Element *caption = text_with(boxes, QStringLiteral("约翰福音 3:16\n神爱世人，甚至将他的独生子赐给他们。"));
    QVERIFY(caption);
    QCOMPARE(boxes.elements.at(caption - boxes.elements.constData() - 1).style.color, QStringLiteral("#FFFFFF"));
    QCOMPARE(caption->style.v_align, QStringLiteral("top"));

    // 轮廓: outlines alone (transparent fill), around a filled box, and thin on a rounded box.
    const Slide &outlines = document.slides.at(3);
    struct Outline
    {
        int index;
        const char *shape;
        const char *line;
        double width_cm;
        double opacity;
    };
    for (const Outline &expected : {Outline{0, "rect", "#C0504D", 0.1, 0.0}, Outline{1, "ellipse", "#1F3864", 0.2, 0.0},
                                    Outline{2, "rect", "#000000", 0.05, 1.0}, Outline{4, "round-rect", "#4F81BD", 0.03, 0.0}}) {
        const Element &shape = outlines.elements.at(expected.index);
        QCOMPARE(shape.shape, QString::fromLatin1(expected.shape));
        QCOMPARE(shape.style.line_color, QString::fromLatin1(expected.line)); // svg:stroke-color
        QVERIFY(qAbs(*shape.style.line_width - px(expected.width_cm)) < 0.01); // svg:stroke-width
        QCOMPARE(shape.style.opacity, expected.opacity);
    }
    QCOMPARE(outlines.elements.at(3).content, QStringLiteral("边框与填充"));

    // 锚定: top, middle and bottom of their boxes; the bare frame is text alone.
    const Slide &anchoring = document.slides.at(4);
    QCOMPARE(text_with(anchoring, QStringLiteral("顶端"))->style.v_align, QStringLiteral("top"));
    QCOMPARE(text_with(anchoring, QStringLiteral("居中"))->style.v_align, QStringLiteral("middle"));
    QCOMPARE(text_with(anchoring, QStringLiteral("底端"))->style.v_align, QStringLiteral("bottom"));
    QCOMPARE(text_with(anchoring, QStringLiteral("无底色"))->style.v_align, QStringLiteral("bottom"));
    QCOMPARE(anchoring.elements.size(), 7);
    const Element *bottom = text_with(anchoring, QStringLiteral("底端"));
    QVERIFY(qAbs(bottom->h - px(9 - 0.25)) < 0.01); // the whole box less the padding, not the text's height

    // 混排: bold, italic and sizes of single runs; the element's style is its first run's.
    const Slide &mixed = document.slides.at(5);
    const RichRuns weights = parse_rich_runs(mixed.elements.at(0).content);
    QCOMPARE(weights.size(), 4);
    QVERIFY(!mixed.elements.at(0).style.bold && !mixed.elements.at(0).style.italic);
    QVERIFY(!weights.at(0).has_own_style());
    QCOMPARE(weights.at(1).bold, true);                  // Tbold
    QVERIFY(!weights.at(1).italic);
    QCOMPARE(weights.at(2).italic, true);                // Titalic
    QCOMPARE(weights.at(3).bold, true);                  // Tbolditalic
    QCOMPARE(weights.at(3).italic, true);
    QCOMPARE(weights.at(3).color, QStringLiteral("#C0504D"));
    const RichRuns sizes = parse_rich_runs(mixed.elements.at(1).content);
    QCOMPARE(mixed.elements.at(1).style.font_size, 88); // Tbig 44pt
    QCOMPARE(sizes.at(1).size, 36);                     // Tsmall 18pt
    const Element &heavy = mixed.elements.at(2);
    QVERIFY(heavy.style.bold);                          // Theavy: "Heavy" in the family
    QCOMPARE(parse_rich_runs(heavy.content).at(1).bold, false); // Tplain32: not bold, though the box is

    // 固定行距: exactly 1.6 cm a line; the other box single.
    const Slide &spacing = document.slides.at(6);
    QCOMPARE(spacing.elements.at(0).style.line_height, round_half_even_px(px(1.6)));
    QVERIFY(!spacing.elements.at(1).style.line_height);
    QCOMPARE(spacing.elements.at(1).style.line_spacing, 100);

    // 表格: nine cells, their fills outlined in black, their texts; one note for the table.
    const Slide &table = document.slides.at(7);
    QCOMPARE(table.elements.size(), 18);
    for (int i = 0; i < 9; ++i) {
        const Element &cell = table.elements.at(i);
        QCOMPARE(cell.type, QStringLiteral("shape"));
        QCOMPARE(cell.style.color, i < 3 ? QStringLiteral("#1F3864") : QStringLiteral("#DCE6F2"));
        QCOMPARE(cell.style.line_color, QStringLiteral("#000000"));
        // a:gridCol 2880000 (8 cm); LibreOffice wrote each a:tr as tall as its text: 604080, 561960.
        const double top = i < 3 ? 0 : 604080 + (i < 6 ? 0 : 561960);
        QVERIFY(qAbs(cell.w - px(8)) < 0.01 && qAbs(cell.h - (i < 3 ? 604080 : 561960) * 1080.0 / 6858000) < 0.01);
        QVERIFY(qAbs(cell.x - px(4.9 + (i % 3) * 8)) < 0.01 && qAbs(cell.y - (1080000 + top) * 1080.0 / 6858000) < 0.01);
    }
    QCOMPARE(table.elements.at(9).content, QStringLiteral("时间"));
    QCOMPARE(table.elements.at(9).style.color, QStringLiteral("#FFFFFF"));
    QCOMPARE(table.elements.at(9).style.align, QStringLiteral("center"));
    QCOMPARE(table.elements.at(17).content, QStringLiteral("副堂"));
    QCOMPARE(document.import_notes, QStringList{QStringLiteral("第8页：表格已转为文本框")});
    QCOMPARE(document.import_skip_count, 0);

    // 渐变: a picture of the gradient.
    QCOMPARE(document.slides.at(8).background.type, QStringLiteral("image"));
}

// A deck as PowerPoint writes its default look: theme background reference, placeholders that
// inherit everything, theme colours with lumMod / lumOff in PowerPoint's own palette values,
// shapes in the theme's style.
void TestPptxImport::powerpoint_default_look()
{
    const SermonDocument document = import_fixture(QStringLiteral("hand_powerpoint.pptx"));
    QCOMPARE(document.title, QStringLiteral("PowerPoint 默认样式"));
    // The master's p:bgRef to bg1, through the colour map, is white.
    QCOMPARE(document.slides.at(0).background.value, QStringLiteral("#FFFFFF"));
    const Element &title = document.slides.at(0).elements.at(0);
    QCOMPARE(title.content, QStringLiteral("主日讲道"));
    QCOMPARE(title.style.font_size, 120);                        // the layout's lvl1pPr defRPr sz 6000
    QCOMPARE(title.style.color, QStringLiteral("#000000"));      // the master's titleStyle tx1 → dk1 (sysClr)
    QCOMPARE(title.style.align, QStringLiteral("center"));       // the layout's algn ctr
    QCOMPARE(title.style.v_align, QStringLiteral("bottom"));     // the layout's anchor b
    QCOMPARE(title.style.font_family, QStringLiteral("微软雅黑")); // +mj-ea: the theme's Hans font
    QCOMPARE(title.style.line_spacing, 90);                      // titleStyle lnSpc 90 %
    QVERIFY(qAbs(title.x - (1524000 + 91440) * 1920.0 / 12192000) < 1e-6); // the layout's a:off, default inset
    const Element &subtitle = document.slides.at(0).elements.at(1);
    QCOMPARE(subtitle.style.font_size, 48);
    QCOMPARE(subtitle.style.color, QStringLiteral("#404040")); // tx1 lumMod 75 % lumOff 25 %: "Lighter 25 %"

    const RichRuns verse = parse_rich_runs(document.slides.at(1).elements.at(1).content);
    QCOMPARE(verse.at(0).color, QStringLiteral("#2F5597")); // accent1 lumMod 75 %: "Darker 25 %"
    QCOMPARE(verse.at(1).color, QStringLiteral("#595959")); // tx1 lumMod 65 % lumOff 35 %
    QCOMPARE(verse.at(3).color, QStringLiteral("#F4B183")); // accent2 lumMod 60 % lumOff 40 %
    QCOMPARE(verse.at(3).italic, true);
    QCOMPARE(document.slides.at(1).elements.at(1).style.font_size, 56); // bodyStyle sz 2800

    // Shapes drawn in the theme's style: fill from fillRef, outline from lnRef, text in fontRef's lt1.
    const Slide &shapes = document.slides.at(2);
    QCOMPARE(shapes.elements.at(0).style.color, QStringLiteral("#4472C4"));
    QVERIFY(shapes.elements.at(0).style.line_color);
    QCOMPARE(*shapes.elements.at(0).style.line_width, 2.0); // lnStyleLst 2: 12700 EMU
    QCOMPARE(shapes.elements.at(1).style.color, QStringLiteral("#FFFFFF"));
    QCOMPARE(shapes.elements.at(1).style.v_align, QStringLiteral("middle"));
    QCOMPARE(shapes.elements.at(2).style.color, QStringLiteral("#70AD47")); // accent6
    QCOMPARE(shapes.elements.at(4).style.color, QStringLiteral("#FFE699")); // accent4 lumMod 40 % lumOff 60 %
    QCOMPARE(shapes.elements.at(5).style.color, QStringLiteral("#000000"));
    const Element &outline = shapes.elements.at(6);
    QCOMPARE(outline.shape, QStringLiteral("round-rect"));
    QCOMPARE(outline.style.opacity, 0.0);                        // a:noFill beats the style's fill
    QCOMPARE(outline.style.line_color, QStringLiteral("#ED7D31")); // its own a:ln, accent2
    QCOMPARE(*outline.style.line_width, 6.0);                     // w 38100

    QCOMPARE(document.slides.at(3).background.value, QStringLiteral("#DAE3F3")); // accent1 lumMod 20 % lumOff 80 %
    QCOMPARE(document.slides.at(3).elements.first().style.color, QStringLiteral("#44546A")); // tx2 → dk2
    QCOMPARE(document.slides.at(4).background.value, QStringLiteral("#ED7D31")); // p:bgRef 1001 in accent2

    // The table: fills, then the borders as bars where a cell's sides differ (each edge once).
    const Slide &table = document.slides.at(5);
    QCOMPARE(table.elements.at(1).style.color, QStringLiteral("#4472C4"));
    QCOMPARE(table.elements.at(3).style.color, QStringLiteral("#CFD5EA")); // accent1 tint 40 %
    int thick = 0;
    for (const Element &element : table.elements)
        thick += element.type == u"shape" && qAbs(element.h - 6.0) < 1e-6 ? 1 : 0;
    QCOMPARE(thick, 2); // the header's 3 pt bottom, under each of its two cells
    QCOMPARE(text_with(table, QStringLiteral("聚会"))->style.color, QStringLiteral("#FFFFFF"));
}

void TestPptxImport::backgrounds_from_slide_layout_or_master_data()
{
    QTest::addColumn<QByteArray>("slide");
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QByteArray>("master");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    auto solid = [](const char *rgb) -> QByteArray { return "<p:bg><p:bgPr><a:solidFill><a:srgbClr val=\"" + QByteArray(rgb) + "\"/></a:solidFill></p:bgPr></p:bg>"; };
    const QByteArray picture = "<p:bg><p:bgPr><a:blipFill><a:blip r:embed=\"rId7\"/><a:stretch><a:fillRect/></a:stretch></a:blipFill></p:bgPr></p:bg>";
    QTest::newRow("nothing anywhere: white") << QByteArray() << QByteArray() << QByteArray() << "color" << "#FFFFFF";
    QTest::newRow("the layout's colour") << QByteArray() << solid("112233") << solid("445566") << "color" << "#112233";
    QTest::newRow("the master's colour") << QByteArray() << QByteArray() << solid("445566") << "color" << "#445566";
    QTest::newRow("the slide's colour over the master's picture") << solid("778899") << QByteArray() << picture << "color" << "#778899";
    QTest::newRow("the master's picture, stretched") << QByteArray() << QByteArray() << picture << "image" << "stretch";
    QTest::newRow("no fill is white") << QByteArray("<p:bg><p:bgPr><a:noFill/></p:bgPr></p:bg>") << QByteArray() << solid("445566") << "color" << "#FFFFFF";
    QTest::newRow("a pattern's foreground") << QByteArray("<p:bg><p:bgPr><a:pattFill prst=\"pct50\"><a:fgClr><a:srgbClr val=\"123456\"/></a:fgClr><a:bgClr><a:srgbClr val=\"FFFFFF\"/></a:bgClr></a:pattFill></p:bgPr></p:bg>")
                                            << QByteArray() << QByteArray() << "color" << "#123456";
    QTest::newRow("a reference in a scheme colour, without a theme") << QByteArray("<p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"accent2\"/></p:bgRef></p:bg>")
                                                                      << QByteArray() << QByteArray() << "color" << "#C0504D";
    QTest::newRow("a colour through a slide's colour map override") << QByteArray("<p:bg><p:bgPr><a:solidFill><a:schemeClr val=\"bg1\"/></a:solidFill></p:bgPr></p:bg>MAP")
                                                                     << QByteArray() << QByteArray() << "color" << "#000000";
}

void TestPptxImport::backgrounds_from_slide_layout_or_master()
{
    QFETCH(QByteArray, slide);
    QFETCH(QByteArray, layout);
    QFETCH(QByteArray, master);
    QFETCH(QString, type);
    QFETCH(QString, value);
    const QByteArray ns = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                          "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const QByteArray tree = "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/></p:spTree>";
    const bool remap = slide.endsWith("MAP");
    if (remap)
        slide.chop(3);
    QFile png(test::pptx_fixture(QStringLiteral("pictures/bg_sky.png")));
    QVERIFY(png.open(QIODevice::ReadOnly));
    auto entries = test::minimal_deck({}, "<Relationship Id=\"rId1\" Type=\"" + rel + "slideLayout\" Target=\"../slideLayouts/slideLayout1.xml\"/>");
    entries[4].second.replace(QByteArray("<p:cSld>"), QByteArray(QByteArray("<p:cSld>") + slide));
    if (remap) // text and background colours swapped, as a slide on a dark variant does
        entries[4].second.replace("</p:cSld>", "</p:cSld><p:clrMapOvr><a:overrideClrMapping bg1=\"dk1\" tx1=\"lt1\" bg2=\"dk2\" tx2=\"lt2\" accent1=\"accent1\" accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/></p:clrMapOvr>");
    entries.append({QStringLiteral("ppt/slideLayouts/slideLayout1.xml"), "<p:sldLayout " + ns + "><p:cSld>" + layout + tree + "</p:cSld></p:sldLayout>"});
    entries.append({QStringLiteral("ppt/slideLayouts/_rels/slideLayout1.xml.rels"),
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + rel
                        + "slideMaster\" Target=\"../slideMasters/slideMaster1.xml\"/></Relationships>"});
    entries.append({QStringLiteral("ppt/slideMasters/slideMaster1.xml"), "<p:sldMaster " + ns + "><p:cSld>" + master + tree + "</p:cSld></p:sldMaster>"});
    entries.append({QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"),
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + test::image_relationship("rId7", "../media/sky.png")
                        + "</Relationships>"});
    entries.append({QStringLiteral("ppt/media/sky.png"), png.readAll()});
    const Background background = import_entries(entries).slides.first().background;
    QCOMPARE(background.type, type);
    if (type == u"image")
        QCOMPARE(background.fit, value);
    else
        QCOMPARE(background.value, value);
}

void TestPptxImport::text_rules_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("color");
    QTest::addColumn<int>("font_size");
    QTest::addColumn<QString>("align");
    QTest::addColumn<int>("line_spacing");

    const QByteArray yellow = "<a:solidFill><a:srgbClr val=\"FFFF00\"/></a:solidFill>";
    const QByteArray white = "<a:solidFill><a:srgbClr val=\"FFFFFF\"/></a:solidFill>";
    QTest::newRow("one colour on a white default: plain text in that colour")
        << "<a:p><a:pPr><a:defRPr>" + white + "</a:defRPr></a:pPr><a:r><a:rPr>" + yellow + "</a:rPr><a:t>甲</a:t></a:r>"
               "<a:r><a:rPr>" + yellow + "</a:rPr><a:t>乙</a:t></a:r></a:p>"
        << QStringLiteral("甲乙") << QStringLiteral("#FFFF00") << 48 << QStringLiteral("left") << 100;
    QTest::newRow("yellow and white runs: runs, yellow style")
        << "<a:p><a:r><a:rPr>" + white + "</a:rPr><a:t>白</a:t></a:r><a:r><a:rPr>" + yellow + "</a:rPr><a:t>黄</a:t></a:r></a:p>"
        << QStringLiteral("<!--vd-runs-->[{\"t\":\"白\",\"c\":\"#FFFFFF\"},{\"t\":\"黄\",\"c\":\"#FFFF00\"}]")
        << QStringLiteral("#FFFF00") << 48 << QStringLiteral("left") << 100;
    // Text no one gives a colour is in the theme's text colour (black without a theme), and text
    // without a spacing of its own is set single.
    QTest::newRow("breaks and paragraphs; outer newlines dropped")
        << QByteArray("<a:p><a:br/></a:p><a:p><a:r><a:t>一</a:t></a:r><a:br/><a:r><a:t>二</a:t></a:r></a:p><a:p/>")
        << QStringLiteral("一\n二") << QStringLiteral("#000000") << 48 << QStringLiteral("left") << 100;
    QTest::newRow("half points round to even pixels")
        << QByteArray("<a:p><a:r><a:rPr sz=\"1025\"/><a:t>x</a:t></a:r></a:p>") // 20.5 px
        << QStringLiteral("x") << QStringLiteral("#000000") << 20 << QStringLiteral("left") << 100;
    QTest::newRow("tiny sizes are at least 12 pixels")
        << QByteArray("<a:p><a:r><a:rPr sz=\"100\"/><a:t>x</a:t></a:r></a:p>")
        << QStringLiteral("x") << QStringLiteral("#000000") << 12 << QStringLiteral("left") << 100;
    QTest::newRow("distributed first paragraph: the next a:pPr with algn decides")
        << QByteArray("<a:p><a:pPr algn=\"dist\"/><a:r><a:t>a</a:t></a:r></a:p><a:p><a:pPr algn=\"ctr\"/><a:r><a:t>b</a:t></a:r></a:p>")
        << QStringLiteral("a\nb") << QStringLiteral("#000000") << 48 << QStringLiteral("left") << 100;
    QTest::newRow("unset first paragraph: a later algn decides")
        << QByteArray("<a:p><a:r><a:t>a</a:t></a:r></a:p><a:p><a:pPr algn=\"ctr\"/><a:r><a:t>b</a:t></a:r></a:p>")
        << QStringLiteral("a\nb") << QStringLiteral("#000000") << 48 << QStringLiteral("center") << 100;
    QTest::newRow("line spacing below 80 % is raised; the model run's paragraph decides")
        << QByteArray("<a:p><a:pPr><a:lnSpc><a:spcPct val=\"50000\"/></a:lnSpc></a:pPr><a:r><a:t>a</a:t></a:r></a:p>")
        << QStringLiteral("a") << QStringLiteral("#000000") << 48 << QStringLiteral("left") << 80;
    QTest::newRow("points of spacing over the 18 pt default")
        << QByteArray("<a:p><a:pPr><a:lnSpc><a:spcPts val=\"2700\"/></a:lnSpc></a:pPr><a:r><a:t>a</a:t></a:r></a:p>")
        << QStringLiteral("a") << QStringLiteral("#000000") << 48 << QStringLiteral("left") << 150;
    QTest::newRow("no runs: the first paragraph's default colour")
        << "<a:p><a:pPr><a:defRPr>" + yellow + "</a:defRPr></a:pPr><a:fld type=\"slidenum\"><a:t>7</a:t></a:fld></a:p>"
        << QStringLiteral("7") << QStringLiteral("#FFFF00") << 48 << QStringLiteral("left") << 100;
    QTest::newRow("an RGB value written with a leading #, lower case")
        << QByteArray("<a:p><a:r><a:rPr><a:solidFill><a:srgbClr val=\"#00ff00\"/></a:solidFill></a:rPr><a:t>g</a:t></a:r></a:p>")
        << QStringLiteral("g") << QStringLiteral("#00FF00") << 48 << QStringLiteral("left") << 100;
}

void TestPptxImport::text_rules()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, content);
    QFETCH(QString, color);
    QFETCH(int, font_size);
    QFETCH(QString, align);
    QFETCH(int, line_spacing);
    const SermonDocument document = import_entries(test::minimal_deck(text_shape(body)));
    QCOMPARE(document.slides.first().elements.size(), 1);
    const Element &element = document.slides.first().elements.first();
    QCOMPARE(element.content, content);
    QCOMPARE(element.style.color, color);
    QCOMPARE(element.style.font_size, font_size);
    QCOMPARE(element.style.align, align);
    QCOMPARE(element.style.line_spacing, line_spacing);
}

void TestPptxImport::titles_data()
{
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QByteArray>("core_title");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("title");
    QTest::newRow("given title wins") << "deck.pptx" << QByteArray("核心标题") << "给定" << "给定";
    QTest::newRow("core title trimmed") << "deck.pptx" << QByteArray("  核心标题 ") << QString() << "核心标题";
    QTest::newRow("generic core title: file base name") << "主日.v2.pptx" << QByteArray("演示文稿") << QString() << "主日.v2";
    QTest::newRow("blank core title: file base name") << "晚祷.pptx" << QByteArray("   ") << QString() << "晚祷";
    QTest::newRow("no base name either") << ".pptx" << QByteArray() << QString() << "导入讲篇";
}

void TestPptxImport::titles()
{
    QFETCH(QString, file_name);
    QFETCH(QByteArray, core_title);
    QFETCH(QString, given);
    QFETCH(QString, title);
    auto entries = test::minimal_deck({});
    entries[1].second.replace("</Relationships>",
                              "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
                              "metadata/core-properties\" Target=\"docProps/core.xml\"/></Relationships>");
    entries.append({QStringLiteral("docProps/core.xml"),
                    "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" + core_title + "</dc:title></cp:coreProperties>"});
    const QString path = QDir(m_dir.path()).filePath(file_name);
    test::write_zip(path, entries);
    const SermonDocument document = import(path, given.isNull() ? std::nullopt : std::optional<QString>(given));
    QCOMPARE(document.title, title);
}

void TestPptxImport::aspects_data()
{
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<QString>("aspect");
    QTest::newRow("16:9") << qint64(12192000) << qint64(6858000) << "16:9";
    QTest::newRow("4:3") << qint64(9144000) << qint64(6858000) << "4:3";
    QTest::newRow("16:10 is nearer 16:9") << qint64(12192000) << qint64(7620000) << "16:9";
    QTest::newRow("portrait is nearer 4:3") << qint64(6858000) << qint64(9144000) << "4:3";
    // Exactly between 4/3 and 16/9 (ratio 14/9): the tie goes to 4:3.
    QTest::newRow("tie") << qint64(1400000) << qint64(900000) << "4:3";
    QTest::newRow("no width") << qint64(0) << qint64(6858000) << "16:9";
}

void TestPptxImport::aspects()
{
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(QString, aspect);
    QCOMPARE(pptx::nearest_aspect(width, height), aspect);
}

void TestPptxImport::notes_list_and_dialog_body_data()
{
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<int>("skips");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("dialog");
    const QString a = QStringLiteral("第1页：跳过图表"), b = QStringLiteral("第2页：跳过图表"), c = QStringLiteral("第3页：跳过图表");
    QTest::newRow("nothing") << QStringList{} << 0 << QStringList{} << false;
    QTest::newRow("skips without notes") << QStringList{} << 4 << QStringList{QStringLiteral("共跳过 4 处对象")} << true;
    QTest::newRow("two skips without notes") << QStringList{} << 2 << QStringList{QStringLiteral("共跳过 2 处对象")} << false;
    QTest::newRow("three notes") << QStringList{a, b, c} << 3 << QStringList{a, b, c, QStringLiteral("……共 3 处需注意")} << true;
    QTest::newRow("a note with 共 is not summed again") << QStringList{QStringLiteral("共计")} << 3 << QStringList{QStringLiteral("共计")} << true;
    QTest::newRow("downgrade notes alone, three of them") << QStringList{a, b, c} << 0 << QStringList{a, b, c} << true;
}

void TestPptxImport::notes_list_and_dialog_body()
{
    QFETCH(QStringList, notes);
    QFETCH(int, skips);
    QFETCH(QStringList, list);
    QFETCH(bool, dialog);
    SermonDocument document;
    document.import_notes = notes;
    document.import_skip_count = skips;
    QCOMPARE(import_notes_list(document), list);
    const std::optional<QString> body = import_dialog_body(document);
    QCOMPARE(bool(body), dialog);
    if (body) {
        QStringList expected{QStringLiteral("部分内容已简化或跳过（图表 / SmartArt / 复杂动画等）："), QString()};
        for (const QString &line : list)
            expected.append(QStringLiteral("• ") + line);
        QCOMPARE(body->split(u'\n'), expected);
    }
}

void TestPptxImport::notes_keep_40_but_count_every_skip()
{
    QByteArray shapes;
    for (int i = 0; i < 45; ++i)
        shapes += filled_shape(10 + i, "框" + QByteArray::number(i), i * 10000);
    const SermonDocument document = import_entries(test::minimal_deck(shapes));
    QCOMPARE(document.import_notes.size(), 40);
    QCOMPARE(document.import_skip_count, 45);
    QCOMPARE(document.import_notes.first(), QStringLiteral("第1页：跳过无填充：框0"));
    // Only the first twelve lines reach the dialog.
    QCOMPARE(import_dialog_body(document)->count(QStringLiteral("• ")), 12);
}

void TestPptxImport::grouped_picture_is_imported_once()
{
    // A picture in a group scaled by half: its own a:xfrm is in the group's child space. Looking
    // for pictures in the XML must map it the same way, or the picture would come twice.
    const QByteArray group =
        "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"5\" name=\"g\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm>"
        "<a:off x=\"914400\" y=\"914400\"/><a:ext cx=\"914400\" cy=\"914400\"/><a:chOff x=\"0\" y=\"0\"/>"
        "<a:chExt cx=\"1828800\" cy=\"1828800\"/></a:xfrm></p:grpSpPr>" + test::picture_shape(6, "r:embed=\"rId3\"", 0)
        + "</p:grpSp>";
    QFile png(test::pptx_fixture(QStringLiteral("pictures/pic_cross.png")));
    QVERIFY(png.open(QIODevice::ReadOnly));
    const SermonDocument document = import_entries(test::minimal_deck(
        group, test::image_relationship("rId3", "../media/cross.png"), {{QStringLiteral("ppt/media/cross.png"), png.readAll()}}));
    const Slide &slide = document.slides.first();
    QCOMPARE(slide.elements.size(), 1);
    QCOMPARE(slide.elements.first().x, 144.0);
    QCOMPARE(slide.elements.first().w, 72.0); // half of one inch
}

void TestPptxImport::imports_into_a_store_work_folder()
{
    SermonStore store(QDir(m_dir.path()).filePath(QStringLiteral("store")));
    const SermonDocument document = import_pptx(test::pptx_fixture(QStringLiteral("deck_4x3.pptx")), store, QStringLiteral("主日"));
    QCOMPARE(document.title, QStringLiteral("主日"));
    // The work copy on disk is the document returned, pictures beside it.
    const SermonDocument stored = store.load(document.id);
    QCOMPARE(stored.slides.size(), 3);
    QCOMPARE(stored.slides.at(1).elements.first().content, document.slides.at(1).elements.first().content);
    QVERIFY(QFileInfo::exists(store.resolve_asset(document.id, document.slides.at(1).elements.first().content)));
    QVERIFY(QFileInfo::exists(store.resolve_asset(document.id, document.slides.at(1).background.value)));

    // A deck that fails half way leaves nothing in the store.
    auto entries = test::minimal_deck({});
    entries[4].second.chop(20);
    const QString broken = QDir(m_dir.path()).filePath(QStringLiteral("broken.pptx"));
    test::write_zip(broken, entries);
    const QStringList before = QDir(store.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY_THROWS_EXCEPTION(PptxError, import_pptx(broken, store));
    QCOMPARE(QDir(store.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

void TestPptxImport::linked_pictures_are_never_read_from_disk()
{
    // A stranger's deck links a real picture on this machine, for a picture and for the
    // background. Reading it would copy the file into the sermon and every export made from it.
    const QString secret = QDir(m_dir.path()).filePath(QStringLiteral("private.png"));
    QFile::remove(secret);
    QVERIFY(QFile::copy(test::pptx_fixture(QStringLiteral("pictures/pic_cross.png")), secret));
    auto entries = test::minimal_deck(test::picture_shape(2, "r:link=\"rId5\"") + test::picture_shape(3, "r:embed=\"rId6\"", 3000000),
                                      test::image_relationship("rId5", QUrl::fromLocalFile(secret).toEncoded(), true)
                                          + test::image_relationship("rId6", secret.toUtf8(), true)
                                          + test::image_relationship("rId7", QUrl::fromLocalFile(secret).toEncoded(), true));
    entries[4].second.replace("<p:cSld>", "<p:cSld><p:bg><p:bgPr><a:blipFill><a:blip r:link=\"rId7\"/></a:blipFill></p:bgPr></p:bg>");
    const SermonDocument document = import_entries(entries);
    QVERIFY(document.slides.first().elements.isEmpty());
    QCOMPARE(document.slides.first().background.type, QStringLiteral("color"));
    QCOMPARE(document.import_notes, (QStringList{QStringLiteral("第1页：图片无法读取"), QStringLiteral("第1页：图片无法读取")}));
    QVERIFY(asset_files(document).isEmpty());
}

void TestPptxImport::oversized_picture_is_skipped_with_a_note()
{
    QFile png(test::pptx_fixture(QStringLiteral("pictures/bg_sky.png")));
    QVERIFY(png.open(QIODevice::ReadOnly));
    const QByteArray big = png.readAll();
    QVERIFY(big.size() > 1200);
    const SermonDocument document = import_entries(
        test::minimal_deck(test::picture_shape(2, "r:embed=\"rId3\"") + text_shape("<a:p><a:r><a:t>留下</a:t></a:r></a:p>"),
                           test::image_relationship("rId3", "../media/big.png"), {{QStringLiteral("ppt/media/big.png"), big}}),
        pptx::PptxLimits{1200, 1000000, 100});
    QCOMPARE(document.import_notes, QStringList{QStringLiteral("第1页：图片无法读取")});
    QCOMPARE(document.slides.first().elements.size(), 1);
    QCOMPARE(document.slides.first().elements.first().content, QStringLiteral("留下"));
}

void TestPptxImport::failed_import_leaves_no_work_folder_data()
{
    QTest::addColumn<QByteArray>("failure");
    QTest::newRow("first save fails") << QByteArray("first save");
    QTest::newRow("second save fails") << QByteArray("save");
    QTest::newRow("file expands past its total") << QByteArray("total");
    QTest::newRow("slide XML malformed") << QByteArray("slide");
    QTest::newRow("slide XML nested past libxml2's depth") << QByteArray("depth");
}

void TestPptxImport::failed_import_leaves_no_work_folder()
{
    QFETCH(QByteArray, failure);
    auto entries = test::minimal_deck(test::picture_shape(2, "r:embed=\"rId3\""), test::image_relationship("rId3", "../media/a.png"),
                                      {{QStringLiteral("ppt/media/a.png"), QByteArray(4000, 'p')}});
    pptx::PptxLimits limits;
    if (failure == "first save")
        m_folder.fail_on_save = 1;
    if (failure == "save")
        m_folder.fail_on_save = 2;
    if (failure == "total")
        limits = pptx::PptxLimits{100000, 4500, 100};
    if (failure == "slide")
        entries[4].second.chop(10);
    if (failure == "depth")
        entries[4].second.replace("</p:spTree>", QByteArray(QByteArray("<a:x>").repeated(300) + QByteArray("</a:x>").repeated(300) + "</p:spTree>"));
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("broken.pptx"));
    test::write_zip(path, entries);
    try {
        import(path, std::nullopt, limits);
        QFAIL("the import succeeded");
    } catch (const Error &e) {
        QVERIFY(!e.message().isEmpty());
        if (failure == "total")
            QVERIFY(e.message().contains(QStringLiteral("过大")));
    }
    QVERIFY2(m_folder.folders().isEmpty(), qPrintable(m_folder.folders().join(u',')));
    QVERIFY(m_folder.saves >= 1); // the work folder had been made before the failure
}

void TestPptxImport::groups_nested_too_deep_are_cut_with_a_note()
{
    QByteArray shapes = filled_shape(999, "deep", 0); // below the cut: never reached, so no note of its own
    QByteArray shallow = filled_shape(998, "shallow", 0);
    shallow.replace("</a:xfrm>", "</a:xfrm><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill>");
    for (int level = 70; level >= 1; --level)
        shapes = "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + QByteArray::number(1000 + level)
                 + "\" name=\"g\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>" + (level == 10 ? shallow : QByteArray())
                 + shapes + "</p:grpSp>";
    const SermonDocument document = import_entries(test::minimal_deck(shapes));
    QCOMPARE(document.slides.first().elements.size(), 1);
    QCOMPARE(document.slides.first().elements.first().style.color, QStringLiteral("#00FF00"));
    QCOMPARE(document.import_notes, QStringList{QStringLiteral("第1页：组合嵌套过深，内层已跳过")});
}

QTEST_GUILESS_MAIN(TestPptxImport)
#include "tst_pptx_import.moc"

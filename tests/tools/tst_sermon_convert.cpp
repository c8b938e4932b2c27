// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The sermon converter from outside: every conversion it offers, its notes and messages, its exit
// codes, nothing written on failure, and the slide pictures it draws.

#include "core/sermon/font_resolution.h"
#include "core/sermon/pptx_import.h"
#include "core/sermon/pptx_reader.h"
#include "core/sermon/rich_text.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/sermon_store.h"
#include "support/built_decks.h"
#include "support/file_checks.h"
#include "support/test_paths.h"
#include "support/widget_checks.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTest>

using namespace veridane;

namespace {

struct Run
{
    int exit_code = -1;
    QString out;
    QString err;
};

// Starts the converter with the given arguments and waits up to two minutes for it. On timeout it
// kills the process and waits again, so the process has ended before QProcess goes out of scope,
// and it returns a Run with exit_code -1 and empty streams. Otherwise both streams are decoded in
// the local 8-bit encoding before the tests search them for Chinese messages.
Run convert(const QStringList &arguments)
{
    QProcess process;
    process.start(test::converter_executable(), arguments);
    Run run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exit_code = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Resolves a name under the pptx folder of the test data directory. For example, "deck_4x3.pptx"
// becomes <test data>/pptx/deck_4x3.pptx, and "pictures/pic_cross.png" goes one folder deeper.
QString fixture(const QString &name)
{
    return QDir(test::test_data_dir()).filePath(QStringLiteral("pptx/") + name);
}

} // namespace

class TestSermonConvert : public QObject
{
    Q_OBJECT

private:
    // Emptied before every test and data row by init(). failures() and hostile_decks_stay_small()
    // compare the folder's full listing, so a file left over from an earlier run would break them.
    test::ScratchFolder m_scratch;

private Q_SLOTS:
    void init() { QVERIFY(m_scratch.reset()); }
    void powerpoint_to_package_prints_the_notes();
    void package_to_powerpoint();
    void old_work_folder_to_package();
    void package_to_package_is_normalised();
    void failures_data();
    void failures();
    void hostile_decks_stay_small_data();
    void hostile_decks_stay_small();
    void draws_every_slide_at_1920_pixels();
};

// The output path contains non-ASCII characters, so the last line also checks that the path is
// printed unchanged. The package is then read back through a separate store to check the title,
// the slide count, and that only the two media pictures were carried over.
void TestSermonConvert::powerpoint_to_package_prints_the_notes()
{
    const QString out = m_scratch.path(QStringLiteral("out/跳过.sermon"));
    const Run run = convert({fixture(QStringLiteral("hand_skips_pictures.pptx")), out});
    QCOMPARE(run.exit_code, 0);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 9); // seven notes, the sum of the six skips, the file written
    QCOMPARE(lines.first(), QStringLiteral("第1页：跳过图表")); // slide1.xml's chart p:graphicFrame
    QCOMPARE(lines.at(1), QStringLiteral("第1页：表格已转为文本框")); // its table, carried as cells
    QCOMPARE(lines.at(7), QStringLiteral("……共 6 处需注意"));
    QCOMPARE(lines.last(), QStringLiteral("已写入：%1").arg(out));
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));

    // A fresh store in the scratch folder reads the written package back, so the checks see what
    // reached the disk.
    SermonStore store(m_scratch.path(QStringLiteral("store")));
    const SermonDocument document = store.load_package(out);
    QCOMPARE(document.title, QStringLiteral("跳过与图片"));                 // docProps/core.xml dc:title
    QCOMPARE(document.slides.size(), 5);                                      // five p:sldId
    QCOMPARE(test::files_under(store.assets_dir(document.id)).size(), 2); // media arrow.png and cross.png
}

// Round trip from pptx to package to pptx. The trimmed output is compared whole, so the
// package-to-pptx run must print only the written line and no notes.
void TestSermonConvert::package_to_powerpoint()
{
    const QString package = m_scratch.path(QStringLiteral("deck.sermon"));
    QCOMPARE(convert({fixture(QStringLiteral("deck_16x9.pptx")), package}).exit_code, 0);
    const QString out = m_scratch.path(QStringLiteral("deck.pptx"));
    const Run run = convert({package, out});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out.trimmed(), QStringLiteral("已写入：%1").arg(out));
    // Reads the written presentation back; slides().at(1) is the second slide.
    pptx::PptxReader reader(out);
    QCOMPARE(reader.slides().size(), 6);                           // six draw:page of the fodp
    QCOMPARE(reader.core_title(), QStringLiteral("讲道示例 16:9")); // its dc:title
    // Page 图片: its background picture over black, then the picture, the ellipse, the rectangle
    // and the outline-only rectangle.
    QCOMPARE(reader.shapes(reader.slides().at(1)).size(), 5);
}

// The converter accepts a bare sermon.json as input. Missing keys are filled with the reader's
// defaults, and a picture in a nested assets folder is carried into the package.
void TestSermonConvert::old_work_folder_to_package()
{
    // An old work folder: sermon.json with keys missing and a picture in assets/sub.
    const QString folder = m_scratch.path(QStringLiteral("old"));
    QVERIFY(test::write_file(folder + QStringLiteral("/sermon.json"),
                             "{\"title\": \"旧讲篇\", \"slides\": [{\"elements\": [{\"type\": \"image\", \"content\": "
                             "\"assets/sub/cross.png\", \"x\": 10}]}]}"));
    QVERIFY(test::write_file(folder + QStringLiteral("/assets/sub/cross.png"), test::read_file(fixture(QStringLiteral("pictures/pic_cross.png")))));
    const QString out = m_scratch.path(QStringLiteral("old.sermon"));
    QCOMPARE(convert({folder + QStringLiteral("/sermon.json"), out}).exit_code, 0);
    SermonStore store(m_scratch.path(QStringLiteral("store")));
    const SermonDocument document = store.load_package(out);
    QCOMPARE(document.title, QStringLiteral("旧讲篇"));
    // The old JSON has no id, so one is generated with the sermon_ prefix.
    QVERIFY(document.id.startsWith(QStringLiteral("sermon_")));
    QCOMPARE(document.slides.first().elements.first().w, 200.0); // the reader's default, now written
    // The picture must resolve under its original relative path and keep the same bytes.
    QCOMPARE(test::read_file(store.resolve_asset(document.id, QStringLiteral("assets/sub/cross.png"))),
             test::read_file(fixture(QStringLiteral("pictures/pic_cross.png"))));
}

// Values the format does not allow (aspect 21:9, shape star, opacity 1.7) go through two
// conversions. They must come out as 16:9, rect and 1.0, while the id given by hand is kept.
void TestSermonConvert::package_to_package_is_normalised()
{
    const QString folder = m_scratch.path(QStringLiteral("edited"));
    QVERIFY(test::write_file(folder + QStringLiteral("/sermon.json"),
                             "{\"id\": \"hand_edited\", \"aspect\": \"21:9\", \"slides\": [{\"elements\": [{\"type\": \"shape\", "
                             "\"shape\": \"star\", \"style\": {\"opacity\": 1.7}}]}]}"));
    const QString first = m_scratch.path(QStringLiteral("first.sermon"));
    QCOMPARE(convert({folder + QStringLiteral("/sermon.json"), first}).exit_code, 0);
    const QString second = m_scratch.path(QStringLiteral("second.sermon"));
    // The second run starts from a package, so the normalised values must survive a
    // package-to-package pass too.
    QCOMPARE(convert({first, second}).exit_code, 0);
    SermonStore store(m_scratch.path(QStringLiteral("store")));
    const SermonDocument document = store.load_package(second);
    QCOMPARE(document.id, QStringLiteral("hand_edited"));
    QCOMPARE(document.aspect, QStringLiteral("16:9"));
    QCOMPARE(document.slides.first().elements.first().shape, QStringLiteral("rect"));
    QCOMPARE(document.slides.first().elements.first().style.opacity, 1.0);
}

// Each row gives the arguments, the expected exit code (2 for usage errors, 1 for failed
// conversions) and text that standard error must contain. A leading @ marks a name inside the
// scratch folder, which failures() turns into a full path.
void TestSermonConvert::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QString>("message");
    QTest::newRow("no arguments") << QStringList{} << 2 << "usage: sermon_convert";
    QTest::newRow("one argument") << QStringList{QStringLiteral("a.pptx")} << 2 << "usage: sermon_convert";
    QTest::newRow("missing input") << QStringList{QStringLiteral("@missing.pptx"), QStringLiteral("@out.sermon")} << 1 << "找不到文件";
    QTest::newRow("unknown output kind") << QStringList{fixture(QStringLiteral("deck_4x3.pptx")), QStringLiteral("@out.txt")} << 1
                                        << "输出文件须以 .sermon 或 .pptx 结尾";
    QTest::newRow("not a presentation") << QStringList{QStringLiteral("@broken.pptx"), QStringLiteral("@out.sermon")} << 1
                                       << "无法打开 PPTX 文件";
    // Only the program's prefix is checked, so any error text from reading the broken package
    // passes.
    QTest::newRow("not a package") << QStringList{QStringLiteral("@broken.sermon"), QStringLiteral("@out.pptx")} << 1 << "sermon_convert: ";
    // --png needs a folder, but out.txt already exists as a file, so the folder cannot be created.
    QTest::newRow("pictures into a file") << QStringList{fixture(QStringLiteral("deck_4x3.pptx")), QStringLiteral("--png"), QStringLiteral("@out.txt")}
                                         << 1 << "无法创建文件夹";
    QTest::newRow("pictures of a missing input") << QStringList{QStringLiteral("@missing.sermon"), QStringLiteral("--png"), QStringLiteral("@pictures")}
                                                << 1 << "找不到文件";
    // --png as the last argument is a usage error even though the input is broken: the arguments
    // are judged before the input is read.
    QTest::newRow("--png without a folder") << QStringList{QStringLiteral("@broken.sermon"), QStringLiteral("--png")} << 2 << "usage: sermon_convert";
}

void TestSermonConvert::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit_code);
    QFETCH(QString, message);
    // The broken inputs are written again for each row because init() has just emptied the folder.
    QVERIFY(test::write_file(m_scratch.path(QStringLiteral("broken.pptx")), "not a zip"));
    QVERIFY(test::write_file(m_scratch.path(QStringLiteral("broken.sermon")), "not a zip either"));
    // The destination already exists: a failed conversion must leave it as it was.
    for (const char *name : {"out.sermon", "out.pptx", "out.txt"})
        QVERIFY(test::write_file(m_scratch.path(QString::fromLatin1(name)), "earlier"));
    // QFETCH gives a local copy, so rewriting the @ names changes only this row's arguments.
    for (QString &argument : arguments) {
        if (argument.startsWith(u'@'))
            argument = m_scratch.path(argument.mid(1));
    }
    const Run run = convert(arguments);
    QCOMPARE(run.exit_code, exit_code);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A failure writes only to standard error.
    QVERIFY(run.out.isEmpty());
    for (const char *name : {"out.sermon", "out.pptx", "out.txt"})
        QCOMPARE(test::read_file(m_scratch.path(QString::fromLatin1(name))), QByteArray("earlier"));
    // Exactly the five files written above may remain, so a failed run leaves no temporary or
    // partial file behind.
    QCOMPARE(test::entries_of(m_scratch.path()),
             (QStringList{QStringLiteral("broken.pptx"), QStringLiteral("broken.sermon"), QStringLiteral("out.pptx"),
                          QStringLiteral("out.sermon"), QStringLiteral("out.txt")}));
}

// Decks of a few kilobytes that once converted into hundreds of megabytes: now bounded with a
// note, or refused, and a refusal writes nothing.
void TestSermonConvert::hostile_decks_stay_small_data()
{
    // Each deck is a list of zip entries that write_zip packs into hostile.pptx.
    QTest::addColumn<QList<test::ZipFixtureEntry>>("deck");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QString>("message");
    // The first two rows convert with a note and exit 0; the last two are refused with exit 1. For
    // one slide listed 500 times, the first listing is imported and the other 499 are reported as
    // duplicates.
    QTest::newRow("group animated 1000 times") << test::group_amplification_deck(1000, 1000) << 0
                                               << QStringLiteral("第1页：动画超过 1000 步，其余已略去");
    QTest::newRow("slide listed 500 times") << test::repeated_slide_deck(500, 200) << 0
                                            << QStringLiteral("幻灯片列表中有 499 处重复，同一张幻灯片只导入一次");
    QTest::newRow("records beyond the file's size") << test::dense_deck(4, 1000) << 1 << QStringLiteral("对象过多");
    QTest::newRow("inflating slide") << test::group_amplification_deck(60000, 0) << 1 << QStringLiteral("内容过于庞杂");
}

void TestSermonConvert::hostile_decks_stay_small()
{
    QFETCH(QList<test::ZipFixtureEntry>, deck);
    QFETCH(int, exit_code);
    QFETCH(QString, message);
    const QString input = m_scratch.path(QStringLiteral("hostile.pptx"));
    QVERIFY(test::write_zip(input, deck));
    const QString out = m_scratch.path(QStringLiteral("hostile.sermon"));
    const Run run = convert({input, out});
    QCOMPARE(run.exit_code, exit_code);
    if (exit_code == 0) {
        // The output is split into lines and one of them must equal the note exactly, not just
        // contain it.
        QVERIFY2(run.out.split(u'\n').contains(message), qPrintable(run.out));
        // Bounded means under 100 × 1024 = 102400 bytes; a failure prints the actual size.
        QVERIFY2(QFileInfo(out).size() < 100 * 1024, qPrintable(QString::number(QFileInfo(out).size())));
    } else {
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A refusal leaves neither the package nor any other file besides the input.
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(test::entries_of(m_scratch.path()), QStringList{QStringLiteral("hostile.pptx")});
    }
}

// Pictures are 1920 pixels wide and their height follows the aspect ratio: 16:9 gives 1080 and 4:3
// gives 1440. The test draws from a pptx and from a package, then checks the fonts chosen for the
// decks' Chinese text.
void TestSermonConvert::draws_every_slide_at_1920_pixels()
{
    const QString folder = m_scratch.path(QStringLiteral("pictures"));
    const Run wide = convert({fixture(QStringLiteral("deck_16x9.pptx")), QStringLiteral("--png"), folder});
    QCOMPARE(wide.exit_code, 0);
    // One picture per slide of the six-slide deck, numbered with two digits from slide_01.png.
    QCOMPARE(test::files_under(folder).size(), 6);
    const QImage first(QDir(folder).filePath(QStringLiteral("slide_01.png")));
    QCOMPARE(first.size(), QSize(1920, 1080));
    // Page 文字: draw:fill-color #102030 in the corner, the yellow title (#FFD700) somewhere.
    QCOMPARE(first.pixelColor(4, 4), QColor(QStringLiteral("#102030")));
    bool yellow = false;
    // Scans row 140 every second pixel from x 700 to 1218 and stops at the first exact match.
    // Because the colour must match exactly, blended edge pixels are not enough and only solid
    // title fill counts.
    for (int x = 700; x < 1220 && !yellow; x += 2)
        yellow = first.pixelColor(x, 140) == QColor(QStringLiteral("#FFD700"));
    QVERIFY(yellow);
    // Page 组合: its elements enter by animation, but the pictures show the final state.
    const QImage groups(QDir(folder).filePath(QStringLiteral("slide_03.png")));
    // The group's colour at (200, 200) shows its element drawn as it is after its entry animation.
    QCOMPARE(groups.pixelColor(200, 200), QColor(QStringLiteral("#4F81BD")));

    // From a package, as a media team checks what it converted.
    const QString package = m_scratch.path(QStringLiteral("square.sermon"));
    QCOMPARE(convert({fixture(QStringLiteral("deck_4x3.pptx")), package}).exit_code, 0);
    const QString square = m_scratch.path(QStringLiteral("square"));
    QCOMPARE(convert({package, QStringLiteral("--png"), square}).exit_code, 0);
    QCOMPARE(test::files_under(square).size(), 3); // three draw:page
    const QImage four(QDir(square).filePath(QStringLiteral("slide_01.png")));
    // A 4:3 slide drawn 1920 wide is 1920 × 3 / 4 = 1440 high.
    QCOMPARE(four.size(), QSize(1920, 1440));
    // The rectangle one inch from the corner: (160, 160) on the canvas, × 1.2 in the picture.
    QCOMPARE(four.pixelColor(250, 250), QColor(QStringLiteral("#1F3864")));

    // The Chinese of both decks (families 微软雅黑, 楷体, 宋体 and "Source Han Sans SC Heavy",
    // none of them installed here) is drawn in a font that has every glyph, not as empty boxes.
    SermonStore store(m_scratch.path(QStringLiteral("store")));
    // Imports each deck directly into the store. For every text element, it checks that the font
    // resolve_qfont picks for the element's family, size, bold and italic has a glyph for each
    // character of its plain text.
    for (const char *deck : {"deck_16x9.pptx", "deck_4x3.pptx"}) {
        const SermonDocument document = import_pptx(fixture(QString::fromLatin1(deck)), store);
        for (const Slide &slide : document.slides) {
            for (const Element &element : slide.elements) {
                if (element.type != u"text")
                    continue;
                const QFont font = resolve_qfont(element.style.font_family, element.style.font_size, element.style.bold,
                                                 element.style.italic);
                const QString text = plain_from_content(element.content);
                QVERIFY2(test::missing_glyphs(font, text) == 0, qPrintable(text + QStringLiteral(" in ") + font.family()));
            }
        }
    }
}

// QTEST_MAIN creates the application object that the QImage and QFont checks need, then runs every
// private slot in turn.
QTEST_MAIN(TestSermonConvert)
#include "tst_sermon_convert.moc"

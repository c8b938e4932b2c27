// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Decks of a few kilobytes that once grew into huge or broken documents, each taken through the
// import, the reader of what the import saved and the export: a group animated a thousand times,
// a slide listed five hundred times, groups scaling by 9e18, coordinates past every range, and a
// 0 ms transition that changed on the second save. Beside them, the documents that must not
// change: a 200-slide sermon deck with rich animations imports exactly as without any bound, and
// every fixture document reads back to the same file after two saves.

#include "core/sermon/canvas_bounds.h"
#include "core/sermon/pptx_error.h"
#include "core/sermon/pptx_export.h"
#include "core/sermon/pptx_import.h"
#include "core/sermon/pptx_import_limits.h"
#include "core/sermon/pptx_reader.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_format_error.h"
#include "core/sermon/sermon_json.h"
#include "pptx_test_support.h"
#include "support/built_decks.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <limits>

using namespace veridane;

namespace {

QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The document's JSON with its random parts (ids, picture names, time stamps) replaced by labels in
// order of first appearance, so that two imports of one deck compare equal.
QString normalised_json(SermonDocument document)
{
    document.meta = {};
    QString text = QString::fromUtf8(document_to_json(document));
    static const QRegularExpression random_part(QStringLiteral("\\b(sermon|slide|el|anim|import|bg)_[0-9a-f]{12}\\b"));
    QHash<QString, QString> labels;
    QString out;
    qsizetype last = 0;
    for (auto it = random_part.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString &label = labels[match.captured()];
        if (label.isEmpty())
            label = match.captured(1) + u'#' + QString::number(labels.size());
        out += QStringView(text).mid(last, match.capturedStart() - last) + label;
        last = match.capturedEnd();
    }
    return out + QStringView(text).mid(last);
}

bool finite_and_bounded(double value)
{
    return std::isfinite(value) && std::abs(value) <= COORDINATE_LIMIT;
}

QString geometry_fault(const SermonDocument &document)
{
    for (const Slide &slide : document.slides) {
        for (const Element &e : slide.elements) {
            for (double value : {e.x, e.y, e.w, e.h}) {
                if (!finite_and_bounded(value))
                    return QStringLiteral("%1: %2 %3 %4 %5").arg(e.id).arg(e.x).arg(e.y).arg(e.w).arg(e.h);
            }
        }
    }
    return {};
}

// The boxes of the exported deck as the reader sees them, in EMU.
QList<pptx::Box> exported_boxes(const QString &path)
{
    pptx::PptxReader reader(path);
    QList<pptx::Box> boxes;
    for (const pptx::SlideRef &slide : reader.slides()) {
        for (const pptx::Shape &shape : reader.shapes(slide))
            boxes.append(shape.box);
    }
    return boxes;
}

// The largest EMU value a clamped coordinate can become: 6350 EMU per canvas pixel vertically on a
// 16:9 deck is the largest scale of the export.
constexpr double MAX_EMU = COORDINATE_LIMIT * 6350.0;

} // namespace

class TestHostileDecks : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    test::FolderTarget m_folder;

    QString write_deck(const QString &name, const QList<test::ZipFixtureEntry> &entries)
    {
        const QString path = QDir(m_dir.path()).filePath(name);
        QFile::remove(path);
        if (!test::write_zip(path, entries))
            return {};
        return path;
    }
    SermonDocument import(const QString &path, const pptx::ImportLimits &limits = {})
    {
        return pptx::import_presentation(path, m_folder.target(), std::nullopt, {}, limits);
    }
    QByteArray saved_json(const SermonDocument &document) const
    {
        return file_bytes(QDir(m_folder.work_folder(document.id)).filePath(QStringLiteral("sermon.json")));
    }
    QString export_deck(const SermonDocument &document, const QString &name)
    {
        const QString path = QDir(m_dir.path()).filePath(name);
        const QString work = m_folder.work_folder(document.id);
        pptx::export_presentation(document, path, [work](const QString &relative) { return QDir(work).filePath(relative); });
        return path;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString root = QDir(m_dir.path()).filePath(QStringLiteral("sermons"));
        QDir(root).removeRecursively();
        QVERIFY(QDir().mkpath(root));
        m_folder = test::FolderTarget{root};
    }

    // A small file must not become a huge document: the steps of one slide, the elements of one
    // slide and the slides of a deck are bounded while they are made, with a note saying so.
    void amplification_is_bounded_data();
    void amplification_is_bounded();
    // A deck longer than the slide bound keeps its first slides and says so.
    void slide_bound_keeps_the_first_slides();
    // Past the overall budget the import is refused, and nothing stays behind.
    void overall_budget_refuses_the_import();
    // A zip whose slide inflates to megabytes of elements is refused before its tree is built.
    void inflating_xml_is_refused();
    // Groups that scale without bounds place nothing at an infinite or absurd position.
    void group_scaling_stays_finite_data();
    void group_scaling_stays_finite();
    // Coordinates past the canvas range, stored or in memory, are clamped when read and exported.
    void absurd_coordinates_are_clamped_data();
    void absurd_coordinates_are_clamped();
    // A stored 0 ms transition reads as 0 ms: import, save, reopen and save again change nothing.
    void cut_transition_survives_two_saves();
    // The bounds let a real sermon through untouched.
    void sermon_deck_imports_unchanged();
    // Every fixture document is a fixed point of reading and writing.
    void fixtures_are_stable_after_two_saves_data();
    void fixtures_are_stable_after_two_saves();
};

void TestHostileDecks::amplification_is_bounded_data()
{
    QTest::addColumn<QList<test::ZipFixtureEntry>>("deck");
    QTest::addColumn<int>("slides");
    QTest::addColumn<QString>("note");
    // Before: one step per element per effect, 1,000,000 steps in a 250 MB sermon.json.
    QTest::newRow("group animated 1000 times") << test::group_amplification_deck(1000, 1000) << 1
                                               << QStringLiteral("第1页：动画超过 1000 步，其余已略去");
    // Before: the slide imported 500 times over.
    QTest::newRow("slide listed 500 times") << test::repeated_slide_deck(500, 200) << 1
                                            << QStringLiteral("幻灯片列表中有 499 处重复，同一张幻灯片只导入一次");
    QTest::newRow("2000 shapes on a slide") << test::group_amplification_deck(2000, 1) << 1
                                            << QStringLiteral("第1页：对象超过 1000 个，其余已略去");
}

void TestHostileDecks::amplification_is_bounded()
{
    QFETCH(QList<test::ZipFixtureEntry>, deck);
    QFETCH(int, slides);
    QFETCH(QString, note);
    const QString path = write_deck(QStringLiteral("hostile.pptx"), deck);
    QVERIFY(!path.isEmpty());
    QVERIFY2(QFileInfo(path).size() < 16 * 1024, qPrintable(QString::number(QFileInfo(path).size())));

    // Importer: bounded, and says so.
    const SermonDocument document = import(path);
    QCOMPARE(document.slides.size(), slides);
    for (const Slide &slide : document.slides) {
        QVERIFY(slide.elements.size() <= 1000);
        QVERIFY(slide.animations.size() <= 1000);
    }
    QVERIFY2(document.import_notes.contains(note), qPrintable(document.import_notes.join(u'\n')));

    // Reader: what was saved is small and reads back as it was made.
    const QByteArray json = saved_json(document);
    QVERIFY2(json.size() < 2 * 1024 * 1024, qPrintable(QString::number(json.size())));
    SermonDocument read = document_from_json(json);
    read.import_notes = document.import_notes;
    read.import_skip_count = document.import_skip_count;
    QVERIFY(read == document);

    // Exporter: one slide per slide, one shape per element.
    const QString exported = export_deck(document, QStringLiteral("out.pptx"));
    qsizetype elements = 0;
    for (const Slide &slide : document.slides)
        elements += slide.elements.size();
    QCOMPARE(exported_boxes(exported).size(), elements);
}

void TestHostileDecks::slide_bound_keeps_the_first_slides()
{
    const QString path = write_deck(QStringLiteral("five.pptx"), test::dense_deck(5, 3));
    pptx::ImportLimits limits;
    limits.slides = 3;
    const SermonDocument document = import(path, limits);
    QCOMPARE(document.slides.size(), 3);
    QCOMPARE(document.slides.at(2).elements.size(), 3);
    QCOMPARE(document.import_notes, QStringList{QStringLiteral("演示文稿超过 3 页，只导入了前 3 页")});
    QCOMPARE(document.import_skip_count, 2);
    QCOMPARE(import_notes_list(document).last(), QStringLiteral("……共 2 处需注意"));
}

void TestHostileDecks::overall_budget_refuses_the_import()
{
    // Four distinct slides, each a group of 1000 shapes entering at once (2001 records from a few
    // thousand XML elements): every slide within its own bounds, the whole far beyond what a file of
    // a few kilobytes can honestly hold.
    const QList<test::ZipFixtureEntry> entries = test::dense_deck(4, 1000);
    const QString path = write_deck(QStringLiteral("budget.pptx"), entries);
    QVERIFY2(QFileInfo(path).size() < 12 * 1024, qPrintable(QString::number(QFileInfo(path).size())));
    try {
        import(path);
        QFAIL("the import was not refused");
    } catch (const PptxError &e) {
        QVERIFY2(e.message().contains(u"对象过多"), qPrintable(e.message()));
    }
    QCOMPARE(m_folder.folders(), QStringList());

    // The same deck with room enough imports whole.
    pptx::ImportLimits roomy;
    roomy.base_records = 100000;
    const SermonDocument document = import(path, roomy);
    QCOMPARE(document.slides.size(), 4);
    QCOMPARE(document.slides.at(3).elements.size(), 1000);
    QCOMPARE(document.slides.at(3).animations.size(), 1000);
}

void TestHostileDecks::inflating_xml_is_refused()
{
    // 60,000 filled squares: about 600,000 XML elements (13 MB) in a file of a few kilobytes.
    const QString path = write_deck(QStringLiteral("inflating.pptx"), test::group_amplification_deck(60000, 0));
    QVERIFY2(QFileInfo(path).size() < 200 * 1024, qPrintable(QString::number(QFileInfo(path).size())));
    try {
        import(path);
        QFAIL("the import was not refused");
    } catch (const PptxError &e) {
        QVERIFY2(e.message().contains(u"内容过于庞杂"), qPrintable(e.message()));
    }
    QCOMPARE(m_folder.folders(), QStringList());

    // The count runs over the whole file: each of these slides alone is small enough.
    QList<test::BuiltSlide> slides(12);
    for (test::BuiltSlide &slide : slides) {
        for (int i = 0; i < 1000; ++i)
            slide.shapes += "<p:sp><p:nvSpPr><p:cNvPr id=\"" + QByteArray::number(10 + i)
                            + "\"/></p:nvSpPr><p:spPr><a:solidFill><a:srgbClr val=\"FFFFFF\"/></a:solidFill></p:spPr></p:sp>";
    }
    const QString many = write_deck(QStringLiteral("many.pptx"), test::build_deck(slides));
    pptx::PptxLimits limits;
    limits.base_xml_elements = 20000;
    QVERIFY_THROWS_EXCEPTION(PptxFileTooLarge, pptx::import_presentation(many, m_folder.target(), std::nullopt, limits));
    limits.base_xml_elements = 100000;
    QCOMPARE(pptx::import_presentation(many, m_folder.target(), std::nullopt, limits, pptx::ImportLimits::unlimited()).slides.size(),
             12);
}

void TestHostileDecks::group_scaling_stays_finite_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<qint64>("extent");
    QTest::addColumn<qint64>("child_extent");
    // Before: x = 1.4e15 px; twenty levels gave NaN and infinities, saved as null and read as 0.
    QTest::newRow("one group of 9e18 over 1") << 1 << qint64(9000000000000000000LL) << qint64(1);
    QTest::newRow("twenty nested groups") << 20 << qint64(9000000000000000000LL) << qint64(1);
    QTest::newRow("negative scale") << 5 << qint64(-9000000000000000000LL) << qint64(1);
    QTest::newRow("vanishing scale") << 30 << qint64(1) << qint64(9000000000000000000LL);
    QTest::newRow("deepest nesting read") << 63 << qint64(4000000000LL) << qint64(1);
}

void TestHostileDecks::group_scaling_stays_finite()
{
    QFETCH(int, depth);
    QFETCH(qint64, extent);
    QFETCH(qint64, child_extent);
    const QString path = write_deck(QStringLiteral("groups.pptx"), test::scaled_group_deck(depth, extent, child_extent));

    const SermonDocument document = import(path);
    QCOMPARE(document.slides.size(), 1);
    QCOMPARE(document.slides.at(0).elements.size(), 1);
    const QString fault = geometry_fault(document);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(document.slides.at(0).animations.size(), 1);

    // What was saved reads back unchanged: no null written for a coordinate, none read as 0.
    const QByteArray json = saved_json(document);
    QVERIFY(!json.contains("null"));
    SermonDocument read = document_from_json(json);
    read.import_notes = document.import_notes;
    read.import_skip_count = document.import_skip_count;
    QVERIFY(read == document);

    for (const pptx::Box &box : exported_boxes(export_deck(document, QStringLiteral("groups_out.pptx")))) {
        for (qint64 value : {box.left, box.top, box.width, box.height})
            QVERIFY2(std::abs(double(value)) <= MAX_EMU, qPrintable(QString::number(value)));
    }
}

void TestHostileDecks::absurd_coordinates_are_clamped_data()
{
    QTest::addColumn<QByteArray>("stored");       // the x, y, w, h members of an element
    QTest::addColumn<QList<double>>("expected");  // as read: x, y, w, h
    const double L = COORDINATE_LIMIT;
    QTest::newRow("past the range") << QByteArray("\"x\":1e300,\"y\":-1.7976931348623157e308,\"w\":5e5,\"h\":-3e5")
                                    << QList<double>{L, -L, L, -L};
    // Older files written by a Python reader hold these words for values JSON has no number for.
    QTest::newRow("infinities") << QByteArray("\"x\":Infinity,\"y\":-Infinity,\"w\":Infinity,\"h\":1")
                                << QList<double>{L, -L, L, 1};
    QTest::newRow("not a number") << QByteArray("\"x\":NaN,\"y\":NaN,\"w\":NaN,\"h\":NaN")
                                  << QList<double>{0, 0, 200, 80};
    QTest::newRow("null") << QByteArray("\"x\":null,\"y\":null,\"w\":null,\"h\":null") << QList<double>{0, 0, 200, 80};
    QTest::newRow("at the range") << QByteArray("\"x\":192000,\"y\":-192000,\"w\":0.5,\"h\":191999.75")
                                  << QList<double>{L, -L, 0.5, 191999.75};
}

void TestHostileDecks::absurd_coordinates_are_clamped()
{
    QFETCH(QByteArray, stored);
    QFETCH(QList<double>, expected);

    // Reader.
    const QByteArray json = "{\"slides\":[{\"elements\":[{\"id\":\"e\",\"type\":\"shape\"," + stored + "}]}]}";
    SermonDocument document;
    try {
        document = document_from_json(json);
    } catch (const SermonFormatError &e) {
        QFAIL(qPrintable(e.message()));
    }
    const Element &element = document.slides.at(0).elements.at(0);
    QCOMPARE((QList<double>{element.x, element.y, element.w, element.h}), expected);
    QCOMPARE(document_from_json(document_to_json(document)), document);

    // Exporter, given the same numbers unclamped in memory (an editor bug, a future reader): the
    // EMU values stay in range instead of wrapping to -9223372036854775808.
    SermonDocument raw = document;
    Element &e = raw.slides[0].elements[0];
    const double inf = std::numeric_limits<double>::infinity();
    const QList<double> wild{1e300, -inf, std::numeric_limits<double>::quiet_NaN(), 1e20};
    e.x = wild.at(0);
    e.y = wild.at(1);
    e.w = wild.at(2);
    e.h = wild.at(3);
    raw.slides[0].elements.append(document.slides.at(0).elements.at(0));
    const QList<pptx::Box> boxes = exported_boxes(export_deck(raw, QStringLiteral("clamped.pptx")));
    QCOMPARE(boxes.size(), 2);
    for (const pptx::Box &box : boxes) {
        for (qint64 value : {box.left, box.top, box.width, box.height})
            QVERIFY2(std::abs(double(value)) <= MAX_EMU, qPrintable(QString::number(value)));
    }
    QCOMPARE(boxes.at(0).left, qint64(COORDINATE_LIMIT * 12191999.0 / 1920.0));
}

void TestHostileDecks::cut_transition_survives_two_saves()
{
    const QString path = write_deck(QStringLiteral("cut.pptx"), test::cut_transition_deck());
    const SermonDocument imported = import(path);
    QCOMPARE(imported.slides.size(), 3);
    QCOMPARE(imported.slides.at(0).transition, (SlideTransition{QStringLiteral("none"), 0}));
    QCOMPARE(imported.slides.at(1).transition, (SlideTransition{QStringLiteral("fade"), 280}));
    QCOMPARE(imported.slides.at(2).transition, (SlideTransition{QStringLiteral("fade"), 700}));

    // Import → save (the import's own) → reopen → save → reopen → save: one text throughout.
    const QByteArray first = saved_json(imported);
    const QByteArray second = document_to_json(document_from_json(first));
    QCOMPARE(second, first);
    QCOMPARE(document_to_json(document_from_json(second)), first);

    // The exporter takes the deck as it is (transitions are not part of a static export).
    QCOMPARE(exported_boxes(export_deck(imported, QStringLiteral("cut_out.pptx"))).size(), 3);
}

void TestHostileDecks::sermon_deck_imports_unchanged()
{
    const QString path = write_deck(QStringLiteral("sermon.pptx"), test::sermon_deck(200));
    const SermonDocument bounded = import(path);
    const SermonDocument free = import(path, pptx::ImportLimits::unlimited());

    QCOMPARE(bounded.slides.size(), 200);
    QVERIFY2(bounded.import_notes.isEmpty(), qPrintable(bounded.import_notes.join(u'\n')));
    qsizetype elements = 0;
    qsizetype steps = 0;
    for (const Slide &slide : bounded.slides) {
        elements += slide.elements.size();
        steps += slide.animations.size();
        QVERIFY(slide.transition.kind != u"none");
    }
    QVERIFY2(elements >= 200 * 4 && steps >= 200 * 8, qPrintable(QStringLiteral("%1 elements, %2 steps").arg(elements).arg(steps)));
    QCOMPARE(normalised_json(bounded), normalised_json(free));
    const QString fault = geometry_fault(bounded);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestHostileDecks::fixtures_are_stable_after_two_saves_data()
{
    QTest::addColumn<QString>("path");
    const QDir pptx(QDir(test::test_data_dir()).filePath(QStringLiteral("pptx")));
    for (const QString &name : pptx.entryList({QStringLiteral("*.pptx")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << pptx.filePath(name);
    for (const QString &folder : {QStringLiteral("json"), QStringLiteral("sermon")}) {
        const QDir json(QDir(test::test_data_dir()).filePath(folder));
        for (const QString &name : json.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(folder + u'/' + name)) << json.filePath(name);
    }
}

void TestHostileDecks::fixtures_are_stable_after_two_saves()
{
    QFETCH(QString, path);
    QByteArray first;
    if (path.endsWith(u".pptx")) {
        first = saved_json(import(path));
    } else {
        first = document_to_json(document_from_json(file_bytes(path)));
    }
    QVERIFY(!first.isEmpty());
    const QByteArray second = document_to_json(document_from_json(first));
    QCOMPARE(second, first);
    QCOMPARE(document_to_json(document_from_json(second)), second);
}

QTEST_GUILESS_MAIN(TestHostileDecks)
#include "tst_hostile_decks.moc"

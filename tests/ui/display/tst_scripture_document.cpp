// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The passage's document written without reading its markup must be the document the markup
// gives (paragraphs, formats, text, run by run) and draw the same pixels, in every way a passage
// is shown; text the markup reader would change goes through the markup; the preview and the
// projection share one document, which neither of them changes.

#include "core/bible_database.h"
#include "support/fixture_db.h"
#include "support/snapshot.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/display/scripture_document.h"
#include "ui/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <cmath>
#include <memory>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

// The whole document drawn as a display draws it, at a device scale (1 for the projection, the
// preview's view scale for the preview).
QImage draw(QTextDocument &document, double scale)
{
    const QSizeF size = document.size() * scale;
    QImage image(int(std::ceil(size.width())), int(std::ceil(size.height())), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    QAbstractTextDocumentLayout::PaintContext context;
    document.documentLayout()->draw(&painter, context);
    return image;
}

VerseRow row(int chapter, const QString &label, const QString &text, const QStringList &titles = {})
{
    return VerseRow{chapter, label, text, titles};
}

// Headings in every position: on the first verse, two in a row, one over two lines, on the last.
QList<VerseRow> heading_rows()
{
    return {row(5, u"1"_s, u"耶稣看见这许多的人，就上了山。"_s, {u"登山宝训"_s, u"八福\n（太5:3-12）"_s}),
            row(5, u"2"_s, u"他就开口教训他们，说："_s),
            row(5, u"3-4"_s, u"虚心的人有福了！因为天国是他们的。"_s, {u"论福"_s}),
            row(5, u"5"_s, u"温柔的人有福了！因为他们必承受地土。"_s, {u"盐和光"_s})};
}

} // namespace

class TestScriptureDocument : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<BibleDatabase> m_fixture;
    std::unique_ptr<BibleDatabase> m_real;

    QList<VerseRow> passage(const QString &name)
    {
        if (name == u"headings everywhere")
            return heading_rows();
        if (name == u"约翰福音 3 with its headings")
            return m_fixture->get_selection_verses(ScriptureSelection::single_chapter(u"约翰福音"_s, 3, 1, 36));
        if (name == u"across chapters")
            return m_fixture->get_selection_verses(
                ScriptureSelection(u"约翰福音"_s, {VerseSpan(3, 30, 36), VerseSpan(4, 1, 20)}));
        if (name == u"merged verses")
            return m_fixture->get_selection_verses(ScriptureSelection::single_chapter(u"创世记"_s, 24, 25, 35));
        BibleDatabase &database = m_real ? *m_real : *m_fixture;
        return database.get_selection_verses(ScriptureSelection::single_chapter(u"诗篇"_s, 119, 1, 176));
    }

    // Both documents alike in structure and in pixels at the projection's and a preview's scale.
    void compare_with_markup(const ScriptureDocumentRequest &request, const QString &name)
    {
        const std::unique_ptr<QTextDocument> built = build_scripture_document(request);
        const std::unique_ptr<QTextDocument> read = scripture_document_from_markup(request);
        QCOMPARE(built->toRawText(), read->toRawText());
        QVERIFY(same_scripture_document(*built, *read));
        QCOMPARE(built->size(), read->size());
        for (const double scale : {1.0, 871.0 / 1920.0}) {
            const QImage built_picture = draw(*built, scale);
            QCOMPARE(test::differing_pixels(built_picture, draw(*read, scale), name), 0);
            if (scale == 1.0)
                test::save_snapshot(built_picture, u"document_"_s + name);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        install_font_substitutions();
        QApplication::setFont(QFont(u"Microsoft YaHei UI"_s, 10));
        m_fixture = std::make_unique<BibleDatabase>(test::make_standard_fixture(m_dir.path()));
        if (const QString real = test::real_database_path(); !real.isEmpty())
            m_real = std::make_unique<BibleDatabase>(real);
    }

    // Every mode a passage is shown in, at the scales of a 1080 and a 720 stage.
    void written_document_is_the_markup_document_data()
    {
        QTest::addColumn<QString>("passage");
        QTest::addColumn<bool>("segmented");
        QTest::addColumn<bool>("headings");
        QTest::addColumn<bool>("chapter_numbers");
        QTest::addColumn<double>("scale");
        for (const char *name : {"诗篇 119", "约翰福音 3 with its headings", "headings everywhere", "merged verses"}) {
            for (const bool segmented : {false, true}) {
                for (const bool headings : {false, true}) {
                    QTest::addRow("%s, %s%s", name, segmented ? "segmented" : "continuous", headings ? ", headings" : "")
                        << QString::fromUtf8(name) << segmented << headings << false << 1.0;
                }
            }
        }
        QTest::newRow("across chapters") << u"across chapters"_s << false << false << true << 1.0;
        QTest::newRow("across chapters, segmented") << u"across chapters"_s << true << false << true << 1.0;
        QTest::newRow("720 stage") << u"诗篇 119"_s << false << false << false << 720.0 / 1080.0;
        QTest::newRow("720 stage, headings") << u"headings everywhere"_s << true << true << false << 720.0 / 1080.0;
    }

    void written_document_is_the_markup_document()
    {
        QFETCH(QString, passage);
        QFETCH(bool, segmented);
        QFETCH(bool, headings);
        QFETCH(bool, chapter_numbers);
        QFETCH(double, scale);
        ScriptureDocumentRequest request;
        request.rows = this->passage(passage);
        QVERIFY(request.rows.size() >= 4);
        request.look.font_size = 40;
        request.look.show_scripture_titles = headings;
        request.scale = scale;
        request.verse_segmentation = segmented;
        request.show_chapter_nums = chapter_numbers;
        request.text_width = std::round(1920 * scale) - 2 * std::round(60 * scale);

        // The formats are sampled once per look; after that no markup is read at all.
        build_scripture_document(request);
        const int reads = scripture_markup_reads();
        build_scripture_document(request);
        QCOMPARE(scripture_markup_reads(), reads);

        compare_with_markup(request, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    }

    // White space and characters the markup reader treats in its own way: the result is still the
    // markup's, the plain cases without reading markup.
    void text_the_markup_reader_changes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("written");
        QTest::newRow("entities") << u"A & B <c> 甲"_s << u"标题"_s << true;
        QTest::newRow("single spaces") << u"起初 神创造天地。"_s << u"上 下"_s << true;
        QTest::newRow("two spaces") << u"起初  神创造天地。"_s << u"标题"_s << false;
        QTest::newRow("leading space") << u" 起初"_s << u"标题"_s << false;
        QTest::newRow("trailing space") << u"起初 "_s << u"标题"_s << false;
        QTest::newRow("tab") << u"起初\t神"_s << u"标题"_s << false;
        QTest::newRow("line feed in a verse") << u"起初\n神"_s << u"标题"_s << false;
        QTest::newRow("carriage return in a heading") << u"起初"_s << u"上\r\n下"_s << false;
        QTest::newRow("space beside a heading's line feed") << u"起初"_s << u"上 \n下"_s << false;
        QTest::newRow("no-break space") << u"起初\u00a0神"_s << u"标题"_s << false;
        QTest::newRow("ideographic space") << u"起初\u3000神"_s << u"标题"_s << false;
        QTest::newRow("empty verse") << QString() << u"标题"_s << false;
        QTest::newRow("empty heading") << u"起初"_s << QString() << false;
    }

    void text_the_markup_reader_changes()
    {
        QFETCH(QString, text);
        QFETCH(QString, heading);
        QFETCH(bool, written);
        for (const bool segmented : {false, true}) {
            ScriptureDocumentRequest request;
            request.rows = {row(1, u"1"_s, u"在先"_s), row(1, u"2"_s, text, {heading}), row(1, u"3"_s, u"在后"_s)};
            request.look.show_scripture_titles = true;
            request.verse_segmentation = segmented;
            request.text_width = 800;
            build_scripture_document(request);
            const int reads = scripture_markup_reads();
            compare_with_markup(request, u"odd_text_"_s + QString::number(segmented));
            // One read for the comparison's own markup document; a second one when the text
            // went through the markup.
            QCOMPARE(scripture_markup_reads() - reads, written ? 1 : 2);
        }
    }

    // The whole text, chapter by chapter, in both paragraph modes: the same documents.
    void whole_text_is_written_as_the_markup_reads()
    {
        if (!m_real)
            QSKIP("the database built from the full scripture text is not present (VERIDANE_REAL_DB)");
        int chapters = 0;
        for (const BookPair &book : m_real->get_books()) {
            const int count = m_real->get_chapter_count(book.first);
            for (int chapter = 1; chapter <= count; ++chapter) {
                ScriptureDocumentRequest request;
                request.rows = m_real->get_selection_verses(ScriptureSelection::single_chapter(
                    book.first, chapter, 1, m_real->get_verse_count(book.first, chapter)));
                request.text_width = 1800;
                for (const bool segmented : {false, true}) {
                    request.verse_segmentation = segmented;
                    QVERIFY2(same_scripture_document(*build_scripture_document(request),
                                                     *scripture_document_from_markup(request)),
                             qPrintable(book.first + QString::number(chapter)));
                }
                ++chapters;
            }
        }
        QCOMPARE(chapters, 1189);
    }

    // Displays at one stage size draw one document; a display at another size, or without a
    // stage, has its own; a shared document is never changed, and goes when nobody shows it.
    void displays_share_a_document_and_never_change_it()
    {
        const QList<VerseRow> rows = passage(u"诗篇 119"_s);
        const ScriptureSelection selection = ScriptureSelection::single_chapter(u"诗篇"_s, 119, 1, 176);
        ScriptureDisplay preview;
        ScriptureDisplay projection;
        for (ScriptureDisplay *display : {&preview, &projection}) {
            display->set_stage_size(1920, 1080);
            display->set_from_selection(selection, rows);
        }
        QTextDocument *shared = preview.text_display()->document();
        QCOMPARE(projection.text_display()->document(), shared);
        QVERIFY(preview.text_display()->document_shared());

        const QPointer<QTextDocument> kept = shared;
        const int revision = shared->revision();
        const double width = shared->textWidth();
        projection.set_stage_size(1280, 720);
        QVERIFY(projection.text_display()->document() != shared);
        QCOMPARE(shared->revision(), revision);
        QCOMPARE(shared->textWidth(), width);

        // A body asked for another width lays out a copy; the shared document stays as it was
        // until nobody shows it any more.
        ScriptureBody &body = *preview.text_display();
        const QString text = shared->toRawText();
        body.set_fixed_text_width(1000);
        QVERIFY(body.document() != shared);
        QVERIFY(!body.document_shared());
        QCOMPARE(body.document()->textWidth(), 1000.0);
        QCOMPARE(body.document()->toRawText(), text);
        QVERIFY(kept.isNull());

        // Without a stage each display lays out at its own width.
        ScriptureDisplay free_a;
        ScriptureDisplay free_b;
        for (ScriptureDisplay *display : {&free_a, &free_b}) {
            display->resize(800, 600);
            display->set_from_selection(selection, rows);
        }
        QVERIFY(free_a.text_display()->document() != free_b.text_display()->document());
        QVERIFY(!free_a.text_display()->document_shared());
    }
};

QTEST_MAIN(TestScriptureDocument)
#include "tst_scripture_document.moc"

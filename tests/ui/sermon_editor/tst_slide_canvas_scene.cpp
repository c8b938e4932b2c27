// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas's scene: items built from the records, background, the text height rule, writing
// back, restyling, thumbnails and the stage matte.

#include "slide_canvas_fixture.h"

#include "support/snapshot.h"

#include "core/sermon/rich_text.h"
#include "ui/sermon/editor/canvas_scene.h"
#include "ui/sermon/editor/element_item_mixin.h"
#include "ui/sermon/editor/image_element_item.h"
#include "ui/sermon/editor/resize_handle.h"
#include "ui/sermon/editor/shape_element_item.h"
#include "ui/sermon/editor/text_element_item.h"
#include "ui/sermon/player/slide_stage.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>

using namespace veridane;
using namespace veridane::test;

namespace {

struct Difference
{
    double mean = 0; // mean of the largest channel difference per pixel, 0 … 255
    double share_over = 0; // share of pixels whose largest channel difference is above 48
};

// Converts both images to RGB32 so that only the colour channels are compared. For each pixel it
// takes the largest absolute channel difference, for example (10,200,30) against (12,190,30) gives
// max(2,10,0)=10. That value is added to the total and counted as "over" only when it exceeds 48.
// Both sums are then divided by the pixel count.
Difference compare(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // Q_ASSERT is compiled out in release builds, so callers must themselves pass images of equal
    // size; the loops index y with x's dimensions.
    Q_ASSERT(x.size() == y.size());
    double total = 0;
    qint64 over = 0;
    for (int row = 0; row < x.height(); ++row) {
        // Reading a scan line as QRgb values is valid only because of the RGB32 conversion above,
        // which stores one 32-bit word per pixel.
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col]))});
            total += d;
            over += d > 48 ? 1 : 0;
        }
    }
    // The pixel count is taken as a double so that both divisions below are floating point and
    // give fractions, not integer quotients.
    const double pixels = double(x.width()) * x.height();
    return {total / pixels, over / pixels};
}

} // namespace

// Each private slot is one test case that QTest runs in declaration order. A slot named with _data
// fills the row table for the slot of the same name without that suffix.
class TestSlideCanvasScene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks the view's editing defaults on a fresh fixture, before any slide is loaded;
    // current_slide must therefore still be null.
    void view_is_set_up_for_editing()
    {
        CanvasFixture f;
        QCOMPARE(f.canvas.objectName(), QStringLiteral("sermonCanvas"));
        QCOMPARE(f.canvas.dragMode(), QGraphicsView::RubberBandDrag);
        QVERIFY(f.canvas.renderHints().testFlag(QPainter::Antialiasing));
        QVERIFY(f.canvas.renderHints().testFlag(QPainter::TextAntialiasing));
        QVERIFY(f.canvas.renderHints().testFlag(QPainter::SmoothPixmapTransform));
        QCOMPARE(f.canvas.frameShape(), QFrame::NoFrame);
        QCOMPARE(f.canvas.transformationAnchor(), QGraphicsView::AnchorViewCenter);
        QCOMPARE(f.canvas.backgroundBrush().color(), QColor(0x12, 0x16, 0x1E));
        QVERIFY(!f.canvas.current_slide());
    }

    // Items in ascending z (equal z in list order), one per known type, none for others.
    void builds_one_item_per_element()
    {
        CanvasFixture f;
        Element unknown = shape_element(QStringLiteral("v"), 0, 0, 10, 10);
        unknown.type = QStringLiteral("video");
        // Z values here are t=3, s1=1, s2=1 and i=0, so the expected ascending order is i, then s1
        // and s2 in their list order, then t; the element typed "video" must produce no item at
        // all.
        f.slide().elements = {text_element(QStringLiteral("t"), 100, 100, 600, 60, QStringLiteral("经文"), 3),
                              shape_element(QStringLiteral("s1"), 10, 20, 300, 200, 1),
                              shape_element(QStringLiteral("s2"), 30, 40, 300, 200, 1),
                              image_element(QStringLiteral("i"), 500, 300, 320, 180, QStringLiteral("assets/none.png"), 0),
                              unknown};
        // The spies are attached before load so they also record the notices that load itself
        // emits.
        QSignalSpy selection(&f.canvas, &SlideCanvas::selection_changed);
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        f.load();
        QCOMPARE(f.canvas.item_ids(), (QStringList{"i", "s1", "s2", "t"}));
        QVERIFY(!f.canvas.element_item(QStringLiteral("v")));
        QCOMPARE(f.canvas.element_item(QStringLiteral("t"))->type(), int(TextElementItem::Type));
        QCOMPARE(f.canvas.element_item(QStringLiteral("s1"))->type(), int(ShapeElementItem::Type));
        QCOMPARE(f.canvas.element_item(QStringLiteral("i"))->type(), int(ImageElementItem::Type));
        QCOMPARE(f.canvas.element_item(QStringLiteral("t"))->zValue(), 3.0);
        QCOMPARE(f.canvas.element_item(QStringLiteral("s1"))->pos(), QPointF(10, 20));
        QCOMPARE(f.canvas.scene()->sceneRect(), QRectF(0, 0, 1920, 1080));
        // The background rectangle sits at z -1000, far below any element's z, and spans the whole
        // 1920 by 1080 scene.
        QCOMPARE(f.canvas.background_item()->zValue(), -1000.0);
        QCOMPARE(f.canvas.background_item()->rect(), QRectF(0, 0, 1920, 1080));
        // Eight resize handles exist as soon as a slide is loaded, but all stay hidden because
        // nothing is selected yet.
        QCOMPARE(f.canvas.handles().size(), 8);
        for (ResizeHandle *handle : f.canvas.handles())
            QVERIFY(!handle->isVisible());
        // Loading emits exactly one selection_changed carrying a null element, and no
        // slide_modified, so a load alone never marks the slide dirty.
        QCOMPARE(selection.count(), 1);
        QCOMPARE(selection.first().first().value<Element *>(), nullptr);
        QCOMPARE(modified.count(), 0);
        // Equal z keeps list order: s2 is drawn above s1.
        const QList<QGraphicsItem *> stack = f.canvas.items(f.at(QPointF(50, 200)));
        QCOMPARE(ElementItemMixin::id_of(stack.first()), QStringLiteral("s2"));
    }

    // Each row gives a background record and two expectations: fill is the colour the background
    // rectangle must carry, and picture is the expected pixmap size. An invalid QSizeF means no
    // picture item may exist.
    void background_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("fit");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QSizeF>("picture");
        QTest::newRow("colour") << "color" << "#336699" << "cover" << QColor(0x33, 0x66, 0x99) << QSizeF();
        // An unparsable or empty colour value is expected to fall back to 0x1A1A2E, the same fill
        // used when a picture cannot be shown.
        QTest::newRow("invalid colour") << "color" << "blau" << "cover" << QColor(0x1A, 0x1A, 0x2E) << QSizeF();
        QTest::newRow("empty colour") << "color" << "" << "cover" << QColor(0x1A, 0x1A, 0x2E) << QSizeF();
        // Contain fits the 400 by 300 picture inside the slide: the scale is min(1920/400,
        // 1080/300) = min(4.8, 3.6) = 3.6, giving 1440 by 1080.
        QTest::newRow("picture contain") << "image" << "PICTURE" << "contain" << QColor(Qt::black) << QSizeF(1440, 1080);
        // Cover fills the slide: the scale is max(4.8, 3.6) = 4.8, giving 1920 by 1440, which
        // reaches 180 beyond the top and the bottom.
        QTest::newRow("picture cover") << "image" << "PICTURE" << "cover" << QColor(Qt::black) << QSizeF(1920, 1440);
        // The record's "fill" fit stretches the picture to exactly the slide size, ignoring its
        // own proportions.
        QTest::newRow("picture stretch") << "image" << "PICTURE" << "fill" << QColor(Qt::black) << QSizeF(1920, 1080);
        QTest::newRow("picture no fit is contain") << "image" << "PICTURE" << "" << QColor(Qt::black) << QSizeF(1440, 1080);
        // A path to no file and a file that cannot be decoded both keep the fallback colour and
        // create no picture item.
        QTest::newRow("missing picture") << "image" << "assets/gone.png" << "cover" << QColor(0x1A, 0x1A, 0x2E) << QSizeF();
        QTest::newRow("not a picture") << "image" << "NOT_PICTURE" << "cover" << QColor(0x1A, 0x1A, 0x2E) << QSizeF();
    }
    void background()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, fit);
        QFETCH(QColor, fill);
        QFETCH(QSizeF, picture);
        CanvasFixture f;
        // For rows whose value is PICTURE, the test writes a real 400 by 300 picture into the work
        // folder and uses the returned path in its place.
        if (value == u"PICTURE")
            value = write_quadrant_picture(f.work_folder(), QStringLiteral("bg.png"), QSize(400, 300));
        // For rows whose value is NOT_PICTURE, the test writes a file with a .png name but text
        // bytes inside, so decoding it must fail.
        if (value == u"NOT_PICTURE") {
            QDir(f.work_folder()).mkpath(QStringLiteral("assets"));
            QFile file(QDir(f.work_folder()).filePath(QStringLiteral("assets/fake.png")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is not a picture");
            value = QStringLiteral("assets/fake.png");
        }
        f.slide().background = Background{type, value, fit};
        f.load();
        QCOMPARE(f.canvas.background_item()->brush().color(), fill);
        QGraphicsPixmapItem *item = f.canvas.background_picture_item();
        QCOMPARE(item != nullptr, picture.isValid());
        if (item) {
            QCOMPARE(QSizeF(item->pixmap().size()), picture);
            // The picture sits at z -999, just above the background rectangle at -1000 and below
            // every element.
            QCOMPARE(item->zValue(), -999.0);
            // The picture is centred on the slide. The cover row gives ((1920-1920)/2,
            // (1080-1440)/2) = (0, -180), and the contain rows give (240, 0).
            QCOMPARE(item->scenePos(), QPointF((1920 - picture.width()) / 2, (1080 - picture.height()) / 2));
            QCOMPARE(item->transformationMode(), Qt::SmoothTransformation);
        }
        // Whatever the slide background, the view's own background brush, seen around the slide,
        // stays the stage matte colour.
        QCOMPARE(f.canvas.backgroundBrush().color(), f.canvas.stage_matte());
    }

    // A "cover" picture reaches beyond the slide; the canvas shows only the slide's part of it.
    void cover_picture_is_clipped_to_the_slide()
    {
        CanvasFixture f;
        // The 300 by 600 picture under cover scales by max(1920/300, 1080/600) = 6.4 to 1920 by
        // 3840. Centring puts its top at (1080-3840)/2 = -1380, far above the slide.
        f.slide().background = Background{QStringLiteral("image"),
                                          write_quadrant_picture(f.work_folder(), QStringLiteral("tall.png"), QSize(300, 600)),
                                          QStringLiteral("cover")};
        // The view must be shown and exposed before grab(), so that the viewport has really
        // painted the loaded scene.
        f.canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.canvas));
        f.load();
        const QImage shown = f.canvas.viewport()->grab().toImage();
        // Above the slide (scene y = -12) is the matte, not the picture's red top.
        QCOMPARE(shown.pixelColor(f.at(QPointF(400, -12))), f.canvas.stage_matte());
    }

    void refresh_background_reapplies_and_announces()
    {
        CanvasFixture f;
        f.load();
        // The spy is attached after load, so only the notices from refresh_background are counted;
        // each of the three calls below adds one.
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        f.slide().background.value = QStringLiteral("#445566");
        // refresh_background reads the slide record again, so editing the record first and then
        // calling it is how a background change reaches the scene.
        f.canvas.refresh_background();
        QCOMPARE(f.canvas.background_item()->brush().color(), QColor(0x44, 0x55, 0x66));
        QCOMPARE(modified.count(), 1);
        f.slide().background = Background{QStringLiteral("image"),
                                          write_quadrant_picture(f.work_folder(), QStringLiteral("b.png"), QSize(64, 36)),
                                          QStringLiteral("cover")};
        f.canvas.refresh_background();
        QVERIFY(f.canvas.background_picture_item());
        // A default Background has no picture, so the picture item made by the previous call must
        // be removed, not left behind.
        f.slide().background = Background{};
        f.canvas.refresh_background();
        QVERIFY(!f.canvas.background_picture_item());
        QCOMPARE(modified.count(), 3);
    }

    // A stored height below the text's grows at once without a modification notice; one above
    // it stays until the next commit, which shrinks it to the text and announces the change.
    void text_height_follows_the_laid_out_text()
    {
        CanvasFixture f;
        // "low" stores a height of 10 for two lines of text, and "tall" stores 900 for one line,
        // covering both sides of the height rule.
        f.slide().elements = {text_element(QStringLiteral("low"), 100, 100, 800, 10, QStringLiteral("第一行\n第二行")),
                              text_element(QStringLiteral("tall"), 100, 400, 800, 900, QStringLiteral("一行"))};
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        f.load();
        // The height actually laid out for the two lines must exceed 100, and load writes exactly
        // that value into the record of "low".
        const double low_text = f.canvas.text_item(QStringLiteral("low"))->boundingRect().height();
        QVERIFY(low_text > 100);
        QCOMPARE(find_element(f.slide(), QStringLiteral("low"))->h, low_text);
        QCOMPARE(find_element(f.slide(), QStringLiteral("tall"))->h, 900.0);
        QCOMPARE(modified.count(), 0);
        // The first commit shrinks "tall" to its text height and emits one notice; a second commit
        // then finds nothing left to change.
        f.canvas.commit_geometry();
        QCOMPARE(modified.count(), 1);
        QCOMPARE(find_element(f.slide(), QStringLiteral("tall"))->h,
                 f.canvas.text_item(QStringLiteral("tall"))->boundingRect().height());
        f.canvas.commit_geometry();
        QCOMPARE(modified.count(), 1); // nothing left to write
    }

    // The rows place the threshold: a move of 0.5 is ignored and 0.6 is written, so only a move of
    // more than half a unit counts.
    void commit_writes_back_beyond_half_a_unit_data()
    {
        QTest::addColumn<double>("dx");
        QTest::addColumn<bool>("written");
        QTest::newRow("0.4 stays") << 0.4 << false;
        QTest::newRow("0.5 stays") << 0.5 << false;
        QTest::newRow("0.6 written") << 0.6 << true;
        QTest::newRow("-7 written") << -7.0 << true;
    }
    void commit_writes_back_beyond_half_a_unit()
    {
        QFETCH(double, dx);
        QFETCH(bool, written);
        CanvasFixture f;
        f.slide().elements = {shape_element(QStringLiteral("s"), 100, 200, 300, 150)};
        f.load();
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        // The item is moved by dx on both axes; commit_geometry then compares the item's position
        // with the record.
        f.canvas.element_item(QStringLiteral("s"))->moveBy(dx, dx);
        f.canvas.commit_geometry();
        QCOMPARE(modified.count(), written ? 1 : 0);
        // When a move is written, the record takes the exact new position, such as 100.6, not a
        // rounded one.
        QCOMPARE(f.slide().elements[0].x, written ? 100 + dx : 100.0);
        QCOMPARE(f.slide().elements[0].y, written ? 200 + dx : 200.0);
    }

    // A box whose text sits in its middle or at its bottom keeps its height through loading and
    // committing, however often: the item is as tall as the box, not as its text.
    void anchored_text_keeps_its_box_data()
    {
        QTest::addColumn<QString>("v_align");
        QTest::newRow("middle") << QStringLiteral("middle");
        QTest::newRow("bottom") << QStringLiteral("bottom");
    }
    void anchored_text_keeps_its_box()
    {
        QFETCH(QString, v_align);
        CanvasFixture f;
        // The box is 600 tall but holds four characters, so its text is far shorter than the box.
        Element element = text_element(QStringLiteral("t"), 100, 100, 900, 600, QStringLiteral("居中的字"));
        element.style.v_align = v_align;
        f.slide().elements = {element};
        f.load();
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        // Committing three times checks that repeated commits never pull the box down to its text
        // height.
        for (int i = 0; i < 3; ++i)
            f.canvas.commit_geometry();
        QCOMPARE(modified.count(), 0);
        QCOMPARE(f.slide().elements[0].h, 600.0);
        // The text is drawn low in the box, not at its top.
        const QTextDocument *document = f.canvas.text_item(QStringLiteral("t"))->document();
        // The first block's top, in the item's document, lies below 100, which shows the text is
        // pushed down inside the box rather than starting at its top.
        QVERIFY(document->documentLayout()->blockBoundingRect(document->begin()).top() > 100);
    }

    // Text the operator did not touch keeps its runs, even when Qt's document reports its no-break
    // spaces and line separators differently; edited runs stay runs with their colours.
    void commit_keeps_untouched_rich_text()
    {
        CanvasFixture f;
        const QString runs = encode_rich_runs(
            {{QStringLiteral("主\u00A0耶稣"), QStringLiteral("#FF0000")}, {QStringLiteral("\r\n爱你\u2028"), QStringLiteral("#00FF00")}});
        f.slide().elements = {text_element(QStringLiteral("rich"), 100, 100, 900, 100, runs)};
        f.load();
        // The first commit straight after load must leave the encoded runs identical, character
        // for character.
        f.canvas.commit_geometry();
        QCOMPARE(f.slide().elements[0].content, runs);
        // The operator edits: the colours stay, and a second commit finds nothing changed.
        TextElementItem *item = f.canvas.text_item(QStringLiteral("rich"));
        // Appending "！" at the document's end stands for typing by the operator; it lands in the
        // last run.
        QTextCursor cursor(item->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("！"));
        f.canvas.commit_geometry();
        const QString edited = f.slide().elements[0].content;
        QVERIFY(is_rich_runs(edited));
        // The stored content, shown through shown_text, must equal the item's plain text, since
        // commit compares these two to decide whether anything was edited.
        QCOMPARE(TextElementItem::shown_text(edited), item->toPlainText());
        const RichRuns stored = parse_rich_runs(edited);
        QCOMPARE(stored.first().color, QStringLiteral("#FF0000"));
        QCOMPARE(stored.last().color, QStringLiteral("#00FF00"));
        QVERIFY(stored.last().text.endsWith(u'！'));
        // The spy is created after the edit was committed, so it counts only the third commit,
        // which must find no change.
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        f.canvas.commit_geometry();
        QCOMPARE(modified.count(), 0);
    }

    // The item shows what shown_text says for every content form, so commit never mistakes an
    // untouched text for an edited one.
    void shown_text_matches_the_item_data()
    {
        // The rows cover several line-ending forms; tab, no-break and ideographic spaces; the two
        // Unicode separators; runs holding a character outside the Basic Multilingual Plane; and
        // the legacy HTML form with its marker.
        QTest::addColumn<QString>("content");
        QTest::newRow("plain lines") << QStringLiteral("一\n二\r\n三\r四");
        QTest::newRow("tabs and spaces") << QStringLiteral("a\tb\u00A0c\u3000d");
        QTest::newRow("separators") << QStringLiteral("a\u2028b\u2029c");
        QTest::newRow("runs") << encode_rich_runs({{QStringLiteral("红\r\n"), QStringLiteral("#FF0000")},
                                                   {QStringLiteral("𠀀绿"), QStringLiteral("#00FF00")}});
        QTest::newRow("legacy html") << QStringLiteral("<!--vd-html--><span style=\"color:#FF0000\">a&nbsp;b</span>");
    }
    void shown_text_matches_the_item()
    {
        QFETCH(QString, content);
        // A lone item with no canvas or scene is enough here, since apply_element alone sets its
        // text.
        TextElementItem item;
        item.apply_element(text_element(QStringLiteral("x"), 0, 0, 500, 50, content));
        QCOMPARE(item.toPlainText(), TextElementItem::shown_text(content));
    }

    void shape_and_text_sizes_are_written_back()
    {
        CanvasFixture f;
        f.slide().elements = {shape_element(QStringLiteral("s"), 0, 0, 300, 150),
                              text_element(QStringLiteral("t"), 0, 400, 600, 60, QStringLiteral("字"))};
        f.load();
        // Setting the rectangle and the text width directly does what a resize does;
        // commit_geometry reads the sizes back from the items.
        static_cast<ShapeElementItem *>(f.canvas.element_item(QStringLiteral("s")))->setRect(0, 0, 410, 90);
        f.canvas.text_item(QStringLiteral("t"))->setTextWidth(720);
        f.canvas.commit_geometry();
        QCOMPARE(f.slide().elements[0].w, 410.0);
        QCOMPARE(f.slide().elements[0].h, 90.0);
        // Only the text's width is checked, because its height follows the laid-out text under the
        // rule tested above.
        QCOMPARE(f.slide().elements[1].w, 720.0);
    }

    void restyling_reapplies_records()
    {
        CanvasFixture f;
        const QString picture = write_quadrant_picture(f.work_folder(), QStringLiteral("p.png"), QSize(200, 100));
        f.slide().elements = {text_element(QStringLiteral("t"), 0, 0, 600, 60, QStringLiteral("字")),
                              shape_element(QStringLiteral("s"), 0, 300, 300, 150),
                              image_element(QStringLiteral("i"), 900, 300, 200, 100, picture)};
        f.load();
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        // An empty list restyles nothing and emits no notice.
        f.canvas.update_elements_from_model({});
        QCOMPARE(modified.count(), 0);
        Element *text = find_element(f.slide(), QStringLiteral("t"));
        Element *shape = find_element(f.slide(), QStringLiteral("s"));
        Element *image = find_element(f.slide(), QStringLiteral("i"));
        text->style.font_size = 96;
        text->style.color = QStringLiteral("#FFCC00");
        shape->style.color = QStringLiteral("#00AA00");
        shape->shape = QStringLiteral("ellipse");
        image->w = 400;
        image->h = 300;
        // The list holds a nullptr, which must be skipped. The whole batch of three records
        // produces one modification notice, not one per element.
        f.canvas.update_elements_from_model({text, shape, nullptr, image});
        QCOMPARE(modified.count(), 1);
        QCOMPARE(f.canvas.text_item(QStringLiteral("t"))->font().pixelSize(), 96);
        QCOMPARE(f.canvas.text_item(QStringLiteral("t"))->defaultTextColor(), QColor(0xFF, 0xCC, 0x00));
        auto *shape_item = static_cast<ShapeElementItem *>(f.canvas.element_item(QStringLiteral("s")));
        QCOMPARE(shape_item->brush().color(), QColor(0x00, 0xAA, 0x00));
        QCOMPARE(shape_item->kind(), QStringLiteral("ellipse"));
        auto *image_item = static_cast<ImageElementItem *>(f.canvas.element_item(QStringLiteral("i")));
        // The image pixmap follows the record's new 400 by 300 size, not the 200 by 100 size of
        // the picture file.
        QCOMPARE(image_item->pixmap().size(), QSize(400, 300));
        // Restyling the selection from a single record announces once more, bringing the count to
        // two.
        f.canvas.update_selected_from_element(shape);
        QCOMPARE(modified.count(), 2);
    }

    // Each row gives the record's colour, opacity and shape together with the expected brush
    // colour, alpha included, and the kind the item reports.
    void shape_fill_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QString>("kind");
        // Opacity 0.5 gives an alpha of 0.5 × 255 = 127.5, which is expected as 128.
        QTest::newRow("half") << "#FF0000" << 0.5 << "rect" << QColor(255, 0, 0, 128) << "rect";
        QTest::newRow("empty colour is black") << "" << 1.0 << "rect" << QColor(0, 0, 0) << "rect";
        QTest::newRow("invalid colour is black") << "nope" << 1.0 << "ellipse" << QColor(0, 0, 0) << "ellipse";
        // Opacity 3 is held to 1, so the alpha is 255; the unknown shape "triangle" is drawn as
        // "rect".
        QTest::newRow("opacity clamped") << "#00FF00" << 3.0 << "triangle" << QColor(0, 255, 0) << "rect";
    }
    void shape_fill()
    {
        QFETCH(QString, color);
        QFETCH(double, opacity);
        QFETCH(QString, shape);
        QFETCH(QColor, fill);
        QFETCH(QString, kind);
        ShapeElementItem item;
        // The shape is placed at x 5, y 6 with width 0 and height -3; the item's rectangle must
        // still come out as 1 by 1 at its own origin.
        Element element = shape_element(QStringLiteral("s"), 5, 6, 0, -3, 0, color, shape);
        element.style.opacity = opacity;
        item.apply_element(element);
        // The rgba values are compared so that the alpha channel, taken from the opacity, is
        // checked as well as the colour.
        QCOMPARE(item.brush().color().rgba(), fill.rgba());
        QCOMPARE(item.kind(), kind);
        QCOMPARE(item.rect(), QRectF(0, 0, 1, 1));
        // No outline is drawn when the record sets no line style.
        QCOMPARE(item.pen().style(), Qt::NoPen);
    }

    void missing_picture_is_a_grey_block_of_the_element_size()
    {
        CanvasFixture f;
        f.slide().elements = {image_element(QStringLiteral("i"), 10, 10, 321.7, 99.2, QStringLiteral("assets/gone.png"))};
        f.load();
        auto *item = static_cast<ImageElementItem *>(f.canvas.element_item(QStringLiteral("i")));
        // The fractional size 321.7 by 99.2 becomes a 321 by 99 pixmap, so the fraction is
        // dropped, not rounded.
        QCOMPARE(item->pixmap().size(), QSize(321, 99));
        QCOMPARE(item->pixmap().toImage().pixelColor(5, 5), QColor(0x44, 0x44, 0x44));
    }

    // A picture element sized absurdly (a damaged file) shows at its size without asking for
    // gigabytes of pixels.
    void huge_picture_element_is_held_to_a_sane_pixmap()
    {
        CanvasFixture f;
        const QString picture = write_quadrant_picture(f.work_folder(), QStringLiteral("p.png"), QSize(64, 64));
        // One element is ten million units wide with a real picture, the other a billion tall with
        // a missing file; either would need an enormous pixmap at full size.
        f.slide().elements = {image_element(QStringLiteral("big"), 0, 0, 1e7, 500, picture),
                              image_element(QStringLiteral("gone"), 0, 0, 500, 1e9, QStringLiteral("assets/x.png"))};
        f.load();
        for (const QString &id : {QStringLiteral("big"), QStringLiteral("gone")}) {
            auto *item = static_cast<ImageElementItem *>(f.canvas.element_item(id));
            // Each pixmap side stays within MAX_PIXMAP_SIDE, while displayed_size still reports
            // the record's own width and height.
            QVERIFY(item->pixmap().width() <= ImageElementItem::MAX_PIXMAP_SIDE);
            QVERIFY(item->pixmap().height() <= ImageElementItem::MAX_PIXMAP_SIDE);
            const Element *element = find_element(f.slide(), id);
            QCOMPARE(item->displayed_size(), QSizeF(element->w, element->h));
        }
    }

    void thumbnail_size_data()
    {
        QTest::addColumn<QString>("aspect");
        QTest::addColumn<int>("size");
        QTest::addColumn<QSize>("expected");
        // 168 × 9/16 = 94.5 is expected as 94, so the height is not rounded up.
        QTest::newRow("16:9 at 168") << "16:9" << 168 << QSize(168, 94);
        QTest::newRow("16:9 at 336") << "16:9" << 336 << QSize(336, 189);
        QTest::newRow("4:3 at 336") << "4:3" << 336 << QSize(336, 252);
        QTest::newRow("16:9 at 160") << "16:9" << 160 << QSize(160, 90);
    }
    void thumbnail_size()
    {
        QFETCH(QString, aspect);
        QFETCH(int, size);
        QFETCH(QSize, expected);
        // The fixture takes the slide aspect, which sets the logical slide size the thumbnail is
        // scaled from.
        CanvasFixture f(aspect);
        f.load();
        QCOMPARE(f.canvas.render_thumbnail(size).size(), expected);
        // The canvas's own thumbnail and the off-screen renderer for any slide must give the same
        // size.
        QCOMPARE(f.canvas.render_slide_thumbnail(f.document, f.slide(), size).size(), expected);
    }

    void thumbnail_without_slide_is_grey()
    {
        CanvasFixture f;
        // With no slide loaded, the default thumbnail is 160 by 90 and filled with grey 0x333333.
        const QImage picture = f.canvas.render_thumbnail().toImage();
        QCOMPARE(picture.size(), QSize(160, 90));
        QCOMPARE(picture.pixelColor(80, 45), QColor(0x33, 0x33, 0x33));
    }

    // A thumbnail shows the slide as the audience sees it: no handles, no selection outline.
    void own_thumbnail_leaves_out_editing_marks()
    {
        CanvasFixture f;
        f.slide().elements = {shape_element(QStringLiteral("s"), 400, 300, 600, 300, 0, QStringLiteral("#FFCC00")),
                              text_element(QStringLiteral("t"), 200, 700, 1000, 80, QStringLiteral("选中的文字"))};
        f.show_and_load();
        // This reference render is taken before anything is selected.
        const QImage clean = f.canvas.render_thumbnail(480).toImage();
        f.canvas.select_ids({QStringLiteral("s")});
        QVERIFY(f.canvas.handles().front()->isVisible());
        // A render taken with the selection active must equal the reference, and the handles must
        // still be visible afterwards, so rendering gives them back.
        QCOMPARE(f.canvas.render_thumbnail(480).toImage(), clean);
        QVERIFY(f.canvas.handles().front()->isVisible());
        f.canvas.select_all();
        QCOMPARE(f.canvas.render_thumbnail(480).toImage(), clean);
    }

    // Rendering another slide off-screen leaves the slide being edited alone.
    void off_screen_thumbnail_does_not_touch_the_canvas()
    {
        CanvasFixture f;
        // The second slide has background 0x802020 and one shape covering its top-left quarter.
        f.document.slides.append(new_slide(QStringLiteral("#802020")));
        f.document.slides[1].elements = {shape_element(QStringLiteral("other"), 0, 0, 960, 540)};
        f.slide().elements = {shape_element(QStringLiteral("mine"), 100, 100, 200, 200)};
        f.load();
        f.canvas.select_ids({QStringLiteral("mine")});
        QSignalSpy selection(&f.canvas, &SlideCanvas::selection_changed);
        // The scene's item count is taken first, to prove the off-screen render adds nothing to
        // the edited scene.
        const int scene_items = f.canvas.scene()->items().size();
        const QImage other = f.canvas.render_slide_thumbnail(f.document, f.document.slides[1], 192).toImage();
        // At width 192 the scale is 0.1, so the 960 by 540 shape covers pixels 0..96 by 0..54.
        // Pixel (150,80) is outside it and shows the background; pixel (20,20) is inside and shows
        // the shape's fill.
        QCOMPARE(other.pixelColor(150, 80), QColor(0x80, 0x20, 0x20));
        QCOMPARE(other.pixelColor(20, 20), QColor(0x33, 0x66, 0xCC));
        QCOMPARE(f.canvas.scene()->items().size(), scene_items);
        QCOMPARE(f.canvas.item_ids(), QStringList{QStringLiteral("mine")});
        QCOMPARE(f.canvas.selected_ids(), QStringList{QStringLiteral("mine")});
        QCOMPARE(selection.count(), 0);
    }

    void stage_matte_accepts_only_valid_colours()
    {
        CanvasFixture f;
        // The string form is parsed as a colour and also becomes the view's background brush.
        f.canvas.set_stage_matte(QStringLiteral("#E8ECF2"));
        QCOMPARE(f.canvas.stage_matte(), QColor(0xE8, 0xEC, 0xF2));
        QCOMPARE(f.canvas.backgroundBrush().color(), QColor(0xE8, 0xEC, 0xF2));
        // Neither an unparsable string nor an invalid QColor replaces the matte already set.
        f.canvas.set_stage_matte(QStringLiteral("not a colour"));
        f.canvas.set_stage_matte(QColor());
        QCOMPARE(f.canvas.stage_matte(), QColor(0xE8, 0xEC, 0xF2));
    }

    void clearing_forgets_everything()
    {
        CanvasFixture f;
        f.slide().elements = {shape_element(QStringLiteral("s"), 0, 0, 100, 100)};
        f.load();
        // Clearing drops the slide, the document, every scene item, the handles and the background
        // item.
        f.canvas.clear_canvas();
        QVERIFY(!f.canvas.current_slide());
        QVERIFY(!f.canvas.document());
        QVERIFY(f.canvas.scene()->items().isEmpty());
        QVERIFY(f.canvas.item_ids().isEmpty());
        QVERIFY(f.canvas.handles().isEmpty());
        QVERIFY(!f.canvas.background_item());
        // Each of these calls on an empty canvas must do nothing; add_element returns nothing
        // usable when there is no slide.
        f.canvas.commit_geometry();
        f.canvas.refresh_background();
        f.canvas.select_all();
        QVERIFY(!f.canvas.add_element(shape_element(QStringLiteral("n"), 0, 0, 10, 10)));
        // Loading a null slide leaves the canvas with no current slide.
        f.canvas.load_slide(&f.document, nullptr);
        QVERIFY(!f.canvas.current_slide());
    }

    // The window appends and replaces slides while the canvas shows one; the canvas finds its
    // slide again by id instead of keeping a pointer into a list that moved.
    void slide_is_found_again_after_the_list_moves()
    {
        CanvasFixture f;
        f.slide().elements = {shape_element(QStringLiteral("s"), 0, 0, 100, 100)};
        f.load();
        const QString id = f.slide().id;
        // Forty appends make the list grow past its capacity, so element addresses change; the
        // slide is then moved from index 0 to 20.
        for (int i = 0; i < 40; ++i)
            f.document.slides.append(new_slide());
        f.document.slides.move(0, 20);
        QVERIFY(f.canvas.current_slide());
        QCOMPARE(f.canvas.current_slide()->id, id);
        f.canvas.element_item(QStringLiteral("s"))->moveBy(50, 0);
        f.canvas.commit_geometry();
        // The commit lands in the slide's new place at index 20, found by its id.
        QCOMPARE(f.document.slides[20].elements[0].x, 50.0);
        // Once that slide is removed, no slide with the id remains and current_slide returns null.
        f.document.slides.removeAt(20);
        QVERIFY(!f.canvas.current_slide());
        f.canvas.commit_geometry(); // nothing to write to, nothing breaks
    }

    // The editor canvas, the slide stage and the thumbnail renderer draw one slide alike: text,
    // coloured and styled runs, anchored text, shapes with outlines and rounded corners, pictures
    // and a picture background, compared at full size.
    // Tolerance: the stage scales pictures with the fast (nearest-pixel) transformation, the
    // canvas smoothly, so the one picture stretched here may differ along its colour edges (a band
    // a pixel wide; measured: a mean difference of 0.04 of 255 and 4 pixels above 48). The bounds,
    // a mean of 0.5 and 0.2 % of the pixels, hold that band with room but fail for anything a
    // person would see: one misplaced word or a wrong fill colour moves them far beyond.
    void canvas_stage_and_thumbnail_draw_alike()
    {
        CanvasFixture f;
        f.slide().background = Background{QStringLiteral("image"),
                                          write_quadrant_picture(f.work_folder(), QStringLiteral("bg.png"), QSize(1920, 1080)),
                                          QStringLiteral("cover")};
        // The title contains a tab, so tab handling is part of the comparison.
        Element title = text_element(QStringLiteral("title"), 160, 80, 1600, 120, QStringLiteral("主日讲道\t第三讲"), 3);
        title.style.font_size = 88;
        title.style.bold = true;
        title.style.align = QStringLiteral("center");
        Element runs = text_element(QStringLiteral("runs"), 160, 300, 900, 300,
                                    encode_rich_runs({{QStringLiteral("神爱世人，"), QStringLiteral("#FFD700")},
                                                      {QStringLiteral("\n甚至将他的独生子赐给他们"), QStringLiteral("#87CEEB")}}),
                                    4);
        runs.style.font_size = 56;
        runs.style.line_spacing = 150;
        Element faded = text_element(QStringLiteral("faded"), 160, 700, 1400, 100, QStringLiteral("右对齐 半透明"), 5);
        faded.style.align = QStringLiteral("right");
        faded.style.opacity = 0.6;
        Element band = shape_element(QStringLiteral("band"), 100, 60, 1720, 160, 1, QStringLiteral("#000000"));
        band.style.opacity = 0.45;
        Element ellipse = shape_element(QStringLiteral("ellipse"), 1300, 820, 300, 200, 2, QStringLiteral("#E07A30"),
                                        QStringLiteral("ellipse"));
        Element stretched = image_element(QStringLiteral("photo"), 1120, 300, 640, 360,
                                          write_quadrant_picture(f.work_folder(), QStringLiteral("p.png"), QSize(320, 180)), 6);
        // Outlines, a rounded box, text anchored at the bottom of its box, runs with their own
        // weight and size and an exact line height.
        Element outlined = shape_element(QStringLiteral("outlined"), 100, 860, 500, 180, 7, QStringLiteral("#4F81BD"),
                                         QStringLiteral("round-rect"));
        outlined.style.line_color = QStringLiteral("#FFC000");
        outlined.style.line_width = 8;
        Element ring = shape_element(QStringLiteral("ring"), 700, 860, 300, 180, 8, QStringLiteral("#000000"), QStringLiteral("ellipse"));
        // A fill opacity of 0 leaves only the white outline of the ring visible.
        ring.style.opacity = 0;
        ring.style.line_color = QStringLiteral("#FFFFFF");
        ring.style.line_width = 5;
        RichRun big{QStringLiteral("大"), QStringLiteral("#FFFFFF")};
        big.size = 96;
        big.bold = true;
        Element anchored = text_element(QStringLiteral("anchored"), 100, 860, 500, 180,
                                        encode_rich_runs({{QStringLiteral("底端"), QStringLiteral("#FFFFFF")}, big}), 9);
        anchored.style.v_align = QStringLiteral("bottom");
        anchored.style.line_height = 100;
        f.slide().elements = {title, runs, faded, band, ellipse, stretched, outlined, ring, anchored};
        f.load();
        f.canvas.select_ids({QStringLiteral("photo")}); // editing marks must not reach the render

        // At width 1920 the thumbnail has the slide's own 1920 by 1080 size, so the two renders
        // compare pixel for pixel.
        const QImage canvas = f.canvas.render_thumbnail(1920).toImage();
        const QImage thumbnail = f.canvas.render_slide_thumbnail(f.document, f.slide(), 1920).toImage();
        SlideStage stage;
        // The assets root is set to the work folder, where this test wrote its pictures, before
        // the stage renders.
        stage.set_assets_root(f.work_folder());
        const QImage staged = stage.render_slide_pixmap(f.document, f.slide()).toImage();
        QCOMPARE(canvas.size(), QSize(1920, 1080));
        QCOMPARE(staged.size(), QSize(1920, 1080));

        // Not trivially equal: the text is there, in its run colour.
        int gold = 0;
        // Exact gold pixels are counted in the band of the first run's line; more than 200 proves
        // the run was drawn in its own colour.
        for (int x = 160; x < 700; ++x) {
            for (int y = 300; y < 380; ++y)
                gold += canvas.pixelColor(x, y) == QColor(0xFF, 0xD7, 0x00) ? 1 : 0;
        }
        QVERIFY(gold > 200);
        // The outline is there, in its colour, on the rounded box's edge.
        QCOMPARE(canvas.pixelColor(350, 861), QColor(0xFF, 0xC0, 0x00));

        const Difference to_thumbnail = compare(canvas, thumbnail);
        // The canvas thumbnail and the off-screen render of the same slide must be identical.
        QCOMPARE(to_thumbnail.mean, 0.0); // the same items, the same renderer
        const Difference to_stage = compare(canvas, staged);
        // QVERIFY2 prints the measured share when the check fails, so a broken bound shows by how
        // much.
        QVERIFY2(to_stage.share_over < 0.002, qPrintable(QString::number(to_stage.share_over)));
        QVERIFY2(to_stage.mean < 0.5, qPrintable(QString::number(to_stage.mean)));
        // Both renders are saved as snapshots so a person can compare them by eye.
        save_snapshot(canvas, QStringLiteral("slide_alike_canvas"));
        save_snapshot(staged, QStringLiteral("slide_alike_stage"));
    }

    void four_to_three_canvas_is_1600_by_1200()
    {
        CanvasFixture f(QStringLiteral("4:3"));
        f.load();
        // A 4:3 slide is 1600 by 1200, and both the scene rectangle and the background rectangle
        // take that size.
        QCOMPARE(f.canvas.logical_size(), QSize(1600, 1200));
        QCOMPARE(f.canvas.scene()->sceneRect(), QRectF(0, 0, 1600, 1200));
        QCOMPARE(f.canvas.background_item()->rect(), QRectF(0, 0, 1600, 1200));
    }
};

// QTEST_MAIN creates the application object and runs every slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSlideCanvasScene)
#include "tst_slide_canvas_scene.moc"

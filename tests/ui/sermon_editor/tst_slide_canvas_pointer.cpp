// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's pointer, keys and wheel on the slide canvas: selecting, dragging, resizing by
// the handles, drawing new boxes, the format painter's clicks, nudging and wheel paging. Every
// test drives the viewport at scene points mapped through the view and checks the records.

#include "slide_canvas_fixture.h"

#include "ui/sermon/editor/resize_handle.h"
#include "ui/sermon/editor/shape_element_item.h"
#include "ui/sermon/editor/text_element_item.h"

#include <QGraphicsRectItem>
#include <QSignalSpy>
#include <QTest>

using namespace veridane;
using namespace veridane::test;

namespace {

// Four shapes side by side whose list order (a, b, c, d) differs from their z order.
void four_shapes(CanvasFixture &f)
{
    // Each shape is 200 × 200 on y 100 to 300, at x 100, 400, 700 and 1000 with 100 between them;
    // the last number is z, so from the top down the stack is a, c, d, b.
    f.slide().elements = {shape_element(QStringLiteral("a"), 100, 100, 200, 200, 3),
                          shape_element(QStringLiteral("b"), 400, 100, 200, 200, 0),
                          shape_element(QStringLiteral("c"), 700, 100, 200, 200, 2),
                          shape_element(QStringLiteral("d"), 1000, 100, 200, 200, 1)};
}

// The centres must match four_shapes; an id not in the table gives the default point (0, 0).
QPointF centre_of(const QString &id)
{
    static const QHash<QString, QPointF> centres{{QStringLiteral("a"), {200, 200}},
                                                 {QStringLiteral("b"), {500, 200}},
                                                 {QStringLiteral("c"), {800, 200}},
                                                 {QStringLiteral("d"), {1100, 200}}};
    return centres.value(id);
}

// Lets a comparison ignore the order of the selected ids where only membership matters.
QStringList sorted(QStringList ids)
{
    ids.sort();
    return ids;
}

} // namespace

class TestSlideCanvasPointer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void view_maps_half_size()
    {
        CanvasFixture f;
        f.show_and_load();
        // The slide is shown at half scale, and mapping a scene point to the viewport and back
        // gives the same point.
        QCOMPARE(f.canvas.transform().m11(), 0.5);
        QCOMPARE(f.canvas.mapToScene(f.at(QPointF(1000, 400))), QPointF(1000, 400));
    }

    void plain_click_selects_alone()
    {
        CanvasFixture f;
        four_shapes(f);
        f.show_and_load();
        // The spies are made after loading, so they count only what the clicks below cause.
        QSignalSpy selection(&f.canvas, &SlideCanvas::selection_changed);
        QSignalSpy checkpoint(&f.canvas, &SlideCanvas::history_checkpoint);
        f.click(centre_of("b"));
        QCOMPARE(f.canvas.selected_ids(), QStringList{"b"});
        QCOMPARE(f.canvas.selected_element(), find_element(f.slide(), "b"));
        QCOMPARE(selection.last().first().value<Element *>(), find_element(f.slide(), "b"));
        QCOMPARE(checkpoint.count(), 1);
        QCOMPARE(f.canvas.selection_anchor(), std::optional<QString>("b"));
        f.click(centre_of("c"));
        QCOMPARE(f.canvas.selected_ids(), QStringList{"c"});
        // A click on the empty slide clears the selection.
        f.click(QPointF(900, 800));
        QVERIFY(f.canvas.selected_ids().isEmpty());
        QCOMPARE(selection.last().first().value<Element *>(), nullptr);
        // The presses on b and c each gave a checkpoint; the click on the empty slide cleared the
        // selection without one.
        QCOMPARE(checkpoint.count(), 2);
    }

    // Ctrl-click adds an element and lets the whole selection drag; Ctrl-click on a selected one
    // removes it and consumes the press: no drag, no undo checkpoint.
    void ctrl_click_toggles()
    {
        CanvasFixture f;
        four_shapes(f);
        f.show_and_load();
        QSignalSpy checkpoint(&f.canvas, &SlideCanvas::history_checkpoint);
        f.click(centre_of("a"));
        f.click(centre_of("c"), Qt::ControlModifier);
        QCOMPARE(sorted(f.canvas.selected_ids()), (QStringList{"a", "c"}));
        // A Ctrl-click moves the anchor to the element just clicked.
        QCOMPARE(f.canvas.selection_anchor(), std::optional<QString>("c"));
        QCOMPARE(checkpoint.count(), 2);
        f.click(centre_of("d"), Qt::ControlModifier);
        QCOMPARE(f.canvas.selected_ids(), (QStringList{"a", "c", "d"}));
        // Removing: press consumed, nothing moves even if the pointer is dragged.
        f.drag(centre_of("a"), centre_of("a") + QPointF(200, 300), Qt::ControlModifier);
        QCOMPARE(f.canvas.selected_ids(), (QStringList{"c", "d"}));
        // a stays at x 100 though the pointer moved 200 across, and the checkpoint count rises
        // only for the d click.
        QCOMPARE(find_element(f.slide(), "a")->x, 100.0);
        QCOMPARE(checkpoint.count(), 3);
        // Adding b by a Ctrl drag moves b, c and d together.
        f.drag(centre_of("b"), centre_of("b") + QPointF(40, 60), Qt::ControlModifier);
        QCOMPARE(sorted(f.canvas.selected_ids()), (QStringList{"b", "c", "d"}));
        // The drag moved every selected element by (40, 60): b from 400 to 440, c's y from 100 to
        // 160, d from 1000 to 1040; a, no longer selected, stays.
        QCOMPARE(find_element(f.slide(), "b")->x, 440.0);
        QCOMPARE(find_element(f.slide(), "c")->y, 160.0);
        QCOMPARE(find_element(f.slide(), "d")->x, 1040.0);
        QCOMPARE(find_element(f.slide(), "a")->x, 100.0);
        QCOMPARE(checkpoint.count(), 4);
    }

    // Shift spans in the slide's element-list order (not z order) from an anchor that stays.
    void shift_click_spans_from_the_anchor()
    {
        CanvasFixture f;
        four_shapes(f);
        f.show_and_load();
        // With no anchor yet, a Shift-click selects just the clicked element and makes it the
        // anchor.
        f.click(centre_of("c"), Qt::ShiftModifier);
        QCOMPARE(f.canvas.selected_ids(), QStringList{"c"});
        QCOMPARE(f.canvas.selection_anchor(), std::optional<QString>("c"));
        f.click(centre_of("a"), Qt::ShiftModifier);
        // From anchor c back to a takes in b, which was never clicked, because the span follows
        // list order a, b, c.
        QCOMPARE(sorted(f.canvas.selected_ids()), (QStringList{"a", "b", "c"}));
        f.click(centre_of("d"), Qt::ShiftModifier);
        // A plain Shift span replaces the last one: c to d drops a and b, and the anchor is still
        // c.
        QCOMPARE(sorted(f.canvas.selected_ids()), (QStringList{"c", "d"}));
        QCOMPARE(f.canvas.selection_anchor(), std::optional<QString>("c"));
        // Ctrl+Shift adds the span to what is selected.
        f.click(centre_of("a"));
        f.click(centre_of("b"), Qt::ControlModifier);
        // The Ctrl-click made b the anchor, so Ctrl+Shift on d adds b, c, d to the a already
        // selected.
        f.click(centre_of("d"), Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(sorted(f.canvas.selected_ids()), (QStringList{"a", "b", "c", "d"}));
    }

    void selection_range_ids_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("expected");
        const QStringList order{"a", "b", "c", "d", "e"};
        QTest::newRow("forward") << order << "b" << "d" << QStringList{"b", "c", "d"};
        QTest::newRow("backward") << order << "d" << "a" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("same") << order << "c" << "c" << QStringList{"c"};
        // An empty anchor column stands for no anchor at all (turned into nullopt below); an
        // anchor or target outside the order falls back to the target alone, and an empty target
        // gives an empty list.
        QTest::newRow("no anchor") << order << "" << "c" << QStringList{"c"};
        QTest::newRow("anchor elsewhere") << order << "x" << "c" << QStringList{"c"};
        QTest::newRow("target elsewhere") << order << "a" << "z" << QStringList{"z"};
        QTest::newRow("empty target") << order << "a" << "" << QStringList{};
    }
    void selection_range_ids()
    {
        QFETCH(QStringList, order);
        QFETCH(QString, anchor);
        QFETCH(QString, target);
        QFETCH(QStringList, expected);
        const std::optional<QString> maybe = anchor.isEmpty() ? std::nullopt : std::optional<QString>(anchor);
        QCOMPARE(veridane::selection_range_ids(order, maybe, target), expected);
    }

    void rubber_band_selects_what_it_encloses()
    {
        CanvasFixture f;
        four_shapes(f);
        f.show_and_load();
        // The band x 60 to 640, y 60 to 340 takes in a (100 to 300) and b (400 to 600) but stops
        // short of c at 700; with two selected, selected_element gives a.
        f.drag(QPointF(60, 60), QPointF(640, 340));
        QCOMPARE(f.canvas.selected_ids(), (QStringList{"a", "b"}));
        QCOMPARE(f.canvas.selected_element(), find_element(f.slide(), "a"));
        // A plain band elsewhere replaces the selection.
        f.drag(QPointF(1240, 340), QPointF(960, 60));
        QCOMPARE(f.canvas.selected_ids(), QStringList{"d"});
        QVERIFY(f.canvas.handles().front()->isVisible());
    }

    // A Ctrl band over empty canvas keeps every element selected before it.
    void ctrl_rubber_band_keeps_the_selection()
    {
        CanvasFixture f;
        four_shapes(f);
        f.show_and_load();
        f.click(centre_of("a"));
        f.click(centre_of("b"), Qt::ControlModifier);
        // The Ctrl band takes in d and keeps a and b.
        f.drag(QPointF(1240, 60), QPointF(960, 340), Qt::ControlModifier);
        QCOMPARE(sorted(f.canvas.selected_ids()), (QStringList{"a", "b", "d"}));
        // Even a Ctrl band that catches nothing keeps them.
        f.drag(QPointF(200, 700), QPointF(400, 900), Qt::ControlModifier);
        QCOMPARE(sorted(f.canvas.selected_ids()), (QStringList{"a", "b", "d"}));
    }

    // Pressing on one element of a selection drags all of them; the records follow on release.
    void drag_moves_the_whole_selection()
    {
        CanvasFixture f;
        four_shapes(f);
        f.show_and_load();
        // The band reaches x 940, so a, b and c are selected and d (from 1000) is not.
        f.drag(QPointF(60, 60), QPointF(940, 340));
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        f.press(centre_of("b"));
        f.move(centre_of("b") + QPointF(100, 50));
        QCOMPARE(find_element(f.slide(), "a")->x, 100.0); // written on release
        f.move(centre_of("b") + QPointF(300, 400));
        // The whole move is (300, 400): a's x goes from 100 to 400, b's y from 100 to 500, c's x
        // from 700 to 1000, while d stays at 1000; slide_modified fires once, on release.
        f.release(centre_of("b") + QPointF(300, 400));
        QCOMPARE(modified.count(), 1);
        QCOMPARE(f.canvas.selected_ids(), (QStringList{"a", "b", "c"}));
        QCOMPARE(find_element(f.slide(), "a")->x, 400.0);
        QCOMPARE(find_element(f.slide(), "b")->y, 500.0);
        QCOMPARE(find_element(f.slide(), "c")->x, 1000.0);
        QCOMPARE(find_element(f.slide(), "d")->x, 1000.0);
    }

    // A drag that leaves the canvas keeps following the pointer; the element may end up beyond
    // the slide's edge (it is not limited to the slide) and nothing breaks.
    void drag_leaving_the_canvas()
    {
        CanvasFixture f;
        four_shapes(f);
        f.show_and_load();
        f.press(centre_of("a"));
        // These points are viewport pixels outside the widget, above-left and then far below.
        f.send_move(QPoint(-300, -200));
        f.send_move(QPoint(-600, 5000));
        // The release goes straight to the viewport at the same outside point.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-600, 5000), f.viewport()->mapToGlobal(QPoint(-600, 5000)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.viewport(), &release);
        // The expected offset is the scene point under the last viewport position minus the
        // pressed centre; at half scale, 5000 pixels down lies far below 1080 in the scene.
        const QPointF moved = f.canvas.mapToScene(QPoint(-600, 5000)) - centre_of("a");
        QCOMPARE(find_element(f.slide(), "a")->x, 100 + moved.x());
        QCOMPARE(find_element(f.slide(), "a")->y, 100 + moved.y());
        QVERIFY(find_element(f.slide(), "a")->y > 1080);
        // The canvas still works afterwards.
        f.click(centre_of("b"));
        QCOMPARE(f.canvas.selected_ids(), QStringList{"b"});
    }

    void handles_sit_on_the_selection_box()
    {
        CanvasFixture f;
        // The 4 × 3 element is there to check the smallest selection box.
        f.slide().elements = {shape_element("s", 100, 200, 400, 300), shape_element("tiny", 1200, 800, 4, 3)};
        f.show_and_load();
        // (300, 350) is the middle of the 400 × 300 shape at (100, 200).
        f.click(QPointF(300, 350));
        const QList<ResizeHandle *> handles = f.canvas.handles();
        QCOMPARE(handles.size(), 8);
        // Handles run clockwise from the top-left corner: corner, top middle, corner, right
        // middle, and so on to the left middle at index 7.
        const QList<QPointF> expected{{100, 200}, {300, 200}, {500, 200}, {500, 350},
                                      {500, 500}, {300, 500}, {100, 500}, {100, 350}};
        const QList<Qt::CursorShape> cursors{Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                             Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(handles[i]->role(), HANDLE_ROLES[i].toString());
            QVERIFY(handles[i]->isVisible());
            QCOMPARE(handles[i]->pos(), expected[i]);
            QCOMPARE(handles[i]->cursor().shape(), cursors[i]);
            // The z value puts handles above every element, and since they ignore the view's
            // transform they stay 9 pixels square at half scale.
            QCOMPARE(handles[i]->zValue(), 1000000.0);
            QVERIFY(handles[i]->flags().testFlag(QGraphicsItem::ItemIgnoresTransformations));
            QCOMPARE(handles[i]->rect(), QRectF(-4.5, -4.5, 9, 9));
            QCOMPARE(handles[i]->acceptedMouseButtons(), Qt::LeftButton);
        }
        // The box is at least 20 × 16.
        f.canvas.select_ids({"tiny"});
        // The 4 × 3 element gets a 20 × 16 box from its own top-left corner.
        QCOMPARE(f.canvas.selection_box(), std::optional<QRectF>(QRectF(1200, 800, 20, 16)));
        // Two selected: no box, no handles.
        f.canvas.select_all();
        QVERIFY(!f.canvas.selection_box());
        QVERIFY(!handles.front()->isVisible());
    }

    // The pure rule: named edges follow the pointer, the others stay, sides never below 24.
    void resized_box_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<QRectF>("expected");
        const QRectF s(100, 100, 200, 100); // right 300, bottom 200
        // The start box is (100, 100, 200, 100); an east drag uses only the x delta, so 999 in y
        // changes nothing.
        QTest::newRow("e wider") << "e" << QPointF(50, 999) << QRectF(100, 100, 250, 100);
        QTest::newRow("e past left edge") << "e" << QPointF(-500, 0) << QRectF(100, 100, 24, 100);
        QTest::newRow("w narrower") << "w" << QPointF(50, 0) << QRectF(150, 100, 150, 100);
        // A west delta of 400 would put the left edge at 500, past the right edge at 300; the side
        // stops at 24, so the right edge stays and the left is 300 − 24 = 276.
        QTest::newRow("w past right edge") << "w" << QPointF(400, 0) << QRectF(276, 100, 24, 100);
        QTest::newRow("n up") << "n" << QPointF(7, -40) << QRectF(100, 60, 200, 140);
        QTest::newRow("n past bottom") << "n" << QPointF(0, 300) << QRectF(100, 176, 200, 24);
        QTest::newRow("s down") << "s" << QPointF(0, 30) << QRectF(100, 100, 200, 130);
        QTest::newRow("s to zero") << "s" << QPointF(0, -100) << QRectF(100, 100, 200, 24);
        QTest::newRow("nw both") << "nw" << QPointF(-10, -20) << QRectF(90, 80, 210, 120);
        // Both sides are held: left 300 − 24 = 276, top 200 − 24 = 176.
        QTest::newRow("nw inverted") << "nw" << QPointF(1000, 1000) << QRectF(276, 176, 24, 24);
        QTest::newRow("ne") << "ne" << QPointF(10, 10) << QRectF(100, 110, 210, 90);
        QTest::newRow("se negative") << "se" << QPointF(-300, -300) << QRectF(100, 100, 24, 24);
        QTest::newRow("sw") << "sw" << QPointF(-25, 25) << QRectF(75, 100, 225, 125);
        // Fractional deltas carry through without rounding.
        QTest::newRow("fractions") << "se" << QPointF(0.25, 0.75) << QRectF(100, 100, 200.25, 100.75);
        Q_UNUSED(s);
    }
    void resized_box()
    {
        QFETCH(QString, role);
        QFETCH(QPointF, delta);
        QFETCH(QRectF, expected);
        QCOMPARE(ResizeHandle::resized_box(role, QRectF(100, 100, 200, 100), delta), expected);
    }

    // The same rules by pointer on a shape, including drags past the opposite edge.
    void resize_by_handle_data()
    {
        // Role is an index into the handles list: 0 top-left, 1 top, 3 right, 4 bottom-right, 7
        // left.
        QTest::addColumn<int>("role");
        QTest::addColumn<QPointF>("delta");
        QTest::addColumn<QRectF>("expected");
        // Shape at (400, 200, 400 × 200).
        QTest::newRow("se grows") << 4 << QPointF(100, 60) << QRectF(400, 200, 500, 260);
        // The shape's right edge is at 800, so the left edge stops at 800 − 24 = 776.
        QTest::newRow("w past the right edge stops at 24") << 7 << QPointF(900, 0) << QRectF(776, 200, 24, 200);
        QTest::newRow("n to zero height") << 1 << QPointF(0, 200) << QRectF(400, 376, 400, 24);
        QTest::newRow("nw inverted") << 0 << QPointF(2000, 2000) << QRectF(776, 376, 24, 24);
        QTest::newRow("e to negative width") << 3 << QPointF(-1000, 0) << QRectF(400, 200, 24, 200);
    }
    void resize_by_handle()
    {
        QFETCH(int, role);
        QFETCH(QPointF, delta);
        QFETCH(QRectF, expected);
        CanvasFixture f;
        f.slide().elements = {shape_element("s", 400, 200, 400, 200)};
        f.show_and_load();
        f.click(QPointF(600, 300));
        QSignalSpy checkpoint(&f.canvas, &SlideCanvas::history_checkpoint);
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        const QPointF start = f.canvas.handles()[role]->pos();
        f.press(start);
        QCOMPARE(checkpoint.count(), 1); // once, though the handle lies on the element
        // The halfway move makes the resize pass through a middle step before the end.
        f.move(start + delta / 2);
        f.move(start + delta);
        f.release(start + delta);
        const Element *element = find_element(f.slide(), "s");
        QCOMPARE(QRectF(element->x, element->y, element->w, element->h), expected);
        // The shape item's own rectangle takes the new size as well as the record.
        QCOMPARE(static_cast<ShapeElementItem *>(f.canvas.element_item("s"))->rect().size(), expected.size());
        // The bottom-right handle follows the resized box.
        QCOMPARE(f.canvas.handles()[4]->pos(), expected.bottomRight());
        // Resizing reports changes during the moves too, so there are at least two, unlike a move,
        // which reports once.
        QVERIFY(modified.count() >= 2);
        QCOMPARE(f.canvas.selected_ids(), QStringList{"s"});
    }

    // Vertical resizing moves a text box's top edge, but its height comes back to the laid-out
    // text's when the drag ends.
    void text_resize_keeps_the_text_height()
    {
        CanvasFixture f;
        f.slide().elements = {text_element("t", 200, 300, 800, 60, QStringLiteral("一行字"))};
        f.show_and_load();
        const double text_height = f.canvas.text_item("t")->boundingRect().height();
        f.click(QPointF(400, 310));
        const QPointF north = f.canvas.handles()[1]->pos();
        f.press(north);
        f.move(north + QPointF(0, -100));
        // While dragging, the top edge has moved up 100 and the bottom stays, so the height is the
        // text's height plus 100.
        QCOMPARE(find_element(f.slide(), "t")->y, 300 - 100.0);
        QCOMPARE(find_element(f.slide(), "t")->h, text_height + 100);
        f.release(north + QPointF(0, -100));
        // On release the top keeps its new y of 200 but the height falls back to the laid-out
        // text's, so the bottom edge rises with it.
        QCOMPARE(find_element(f.slide(), "t")->y, 200.0);
        QCOMPARE(find_element(f.slide(), "t")->h, text_height);
        // The east handle changes the wrapping width.
        const QPointF east = f.canvas.handles()[3]->pos();
        // Dragging the east handle 400 to the left halves the width from 800 to 400, and the text
        // item wraps at that width.
        f.drag(east, east + QPointF(-400, 0));
        QCOMPARE(find_element(f.slide(), "t")->w, 400.0);
        QCOMPARE(f.canvas.text_item("t")->textWidth(), 400.0);
    }

    // A picture is re-stretched from its file at every step, never from the previous copy.
    void picture_resize_restretches_from_the_file()
    {
        CanvasFixture f;
        const QString path = write_quadrant_picture(f.work_folder(), "q.png", QSize(400, 200));
        // The element shows the 400 × 200 file at a tenth of its size, 40 × 20.
        f.slide().elements = {image_element("i", 100, 100, 40, 20, path)};
        f.show_and_load();
        f.click(QPointF(120, 110));
        const QPointF corner = f.canvas.handles()[4]->pos();
        // The corner at (140, 120) moves to (900, 500), making the box 800 × 400.
        f.drag(corner, corner + QPointF(760, 380));
        auto *item = static_cast<QGraphicsPixmapItem *>(f.canvas.element_item("i"));
        QCOMPARE(item->pixmap().size(), QSize(800, 400));
        // Sharp quadrant colours in the middle of each quarter: not a blow-up of a 40 × 20 copy.
        const QImage shown = item->pixmap().toImage();
        // x 395 and 405 sit either side of the middle at 400, in the upper half; colours that
        // change between pixels ten apart show the picture was stretched from the file, not blown
        // up from the 40 × 20 copy.
        QCOMPARE(shown.pixelColor(395, 100), QColor(0xE0, 0x30, 0x30));
        QCOMPARE(shown.pixelColor(405, 100), QColor(0x30, 0xC0, 0x50));
    }

    // A press on a handle without a single selection (stale) is swallowed: no rubber band.
    void handle_press_without_box_is_swallowed()
    {
        CanvasFixture f;
        f.slide().elements = {shape_element("s", 400, 200, 400, 200)};
        f.show_and_load();
        f.click(QPointF(600, 300));
        ResizeHandle *handle = f.canvas.handles()[4];
        // Clearing the scene selection directly leaves the handle in place with no single
        // selection behind it.
        f.canvas.scene()->clearSelection();
        handle->show(); // as if left visible
        f.press(handle->pos());
        f.move(handle->pos() + QPointF(100, 100));
        f.release(handle->pos() + QPointF(100, 100));
        const Element *element = find_element(f.slide(), "s");
        // The shape is unchanged: the press neither resized it nor began a band or a move.
        QCOMPARE(QRectF(element->x, element->y, element->w, element->h), QRectF(400, 200, 400, 200));
    }

    void drawing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("text drag") << "text" << QPointF(100, 100) << QPointF(700, 300) << QRectF(100, 100, 600, 200);
        QTest::newRow("text drag backwards") << "text" << QPointF(700, 300) << QPointF(100, 100) << QRectF(100, 100, 600, 200);
        // A click with no drag gives a default box centred on the point: text 400 × 80 from (760,
        // 500), a shape 320 × 160 from (800, 460).
        QTest::newRow("text click") << "text" << QPointF(960, 540) << QPointF(960, 540) << QRectF(760, 500, 400, 80);
        QTest::newRow("shape click") << "shape" << QPointF(960, 540) << QPointF(960, 540) << QRectF(800, 460, 320, 160);
        // This drag counts as a click, and the 400 × 80 box is centred on the release point (530,
        // 510), giving (330, 470).
        QTest::newRow("30 x 10 is a click") << "text" << QPointF(500, 500) << QPointF(530, 510) << QRectF(330, 470, 400, 80);
        // This drag is kept as drawn from its start point but held to at least 40 × 24.
        QTest::newRow("20 x 16 is held to 40 x 24") << "shape" << QPointF(500, 500) << QPointF(520, 516) << QRectF(500, 500, 40, 24);
        // A box drawn past the slide's edge is not clipped to it.
        QTest::newRow("leaving the slide") << "shape" << QPointF(1800, 1000) << QPointF(2100, 1300) << QRectF(1800, 1000, 300, 300);
    }
    void drawing()
    {
        QFETCH(QString, kind);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QRectF, expected);
        CanvasFixture f;
        // A full-slide shape lies under every draw point, so the test can check that drawing never
        // selects or moves it.
        f.slide().elements = {shape_element("under", 0, 0, 1920, 1080)};
        f.show_and_load();
        QSignalSpy status(&f.canvas, &SlideCanvas::status_message);
        QSignalSpy drawn(&f.canvas, &SlideCanvas::rect_drawn);
        f.canvas.begin_draw(kind);
        QVERIFY(f.canvas.is_drawing());
        QCOMPARE(f.canvas.dragMode(), QGraphicsView::NoDrag);
        QCOMPARE(f.viewport()->cursor().shape(), Qt::CrossCursor);
        QCOMPARE(status.takeFirst().first().toString(), kind == u"text" ? QStringLiteral("拖出文本框，打完字后点空白或 Esc 确认")
                                                                    : QStringLiteral("拖拽画出形状，Esc 取消"));
        f.press(from);
        f.move(from + (to - from) / 2);
        // The drawing rubber is found by its z value, so it is known to be gone once no item has
        // that z.
        const auto rubber = [&f]() -> QGraphicsRectItem * {
            for (QGraphicsItem *item : f.canvas.scene()->items()) {
                if (item->zValue() == SlideCanvas::DRAW_RUBBER_Z)
                    return static_cast<QGraphicsRectItem *>(item);
            }
            return nullptr;
        };
        QVERIFY(rubber());
        QCOMPARE(rubber()->brush().color(), QColor(79, 195, 247, 40));
        QCOMPARE(rubber()->pen().color(), QColor(0x4F, 0xC3, 0xF7));
        QCOMPARE(rubber()->pen().widthF(), 6.0);
        QCOMPARE(rubber()->pen().style(), Qt::DashLine);
        f.move(to);
        f.release(to);
        QCOMPARE(drawn.count(), 1);
        // rect_drawn carries the kind, then x, y, w and h as separate arguments.
        const QList<QVariant> args = drawn.first();
        QCOMPARE(args[0].toString(), kind);
        QCOMPARE(QRectF(args[1].toDouble(), args[2].toDouble(), args[3].toDouble(), args[4].toDouble()), expected);
        // Drawing ends after one box, and the view returns to rubber-band dragging and the arrow
        // cursor.
        QVERIFY(!f.canvas.is_drawing());
        QVERIFY(!rubber());
        QCOMPARE(f.canvas.dragMode(), QGraphicsView::RubberBandDrag);
        QCOMPARE(f.viewport()->cursor().shape(), Qt::ArrowCursor);
        // Drawing over an element neither selected nor moved it.
        QVERIFY(f.canvas.selected_ids().isEmpty());
        QCOMPARE(find_element(f.slide(), "under")->x, 0.0);
    }

    void drawing_is_cancelled_by_right_click_and_escape()
    {
        CanvasFixture f;
        f.show_and_load();
        QSignalSpy status(&f.canvas, &SlideCanvas::status_message);
        QSignalSpy drawn(&f.canvas, &SlideCanvas::rect_drawn);
        // An unknown kind starts nothing.
        f.canvas.begin_draw("ellipse"); // not a kind
        QVERIFY(!f.canvas.is_drawing());
        f.canvas.begin_draw("shape");
        // The right press cancels at once, before its release.
        f.press(QPointF(100, 100), Qt::NoModifier, Qt::RightButton);
        QVERIFY(!f.canvas.is_drawing());
        f.release(QPointF(100, 100), Qt::NoModifier, Qt::RightButton);
        QCOMPARE(status.last().first().toString(), QStringLiteral("已取消画框"));
        f.canvas.begin_draw("text");
        f.press(QPointF(100, 100));
        f.move(QPointF(400, 400));
        // Esc in the middle of a drag cancels it, and the later release draws nothing.
        QTest::keyClick(&f.canvas, Qt::Key_Escape);
        QVERIFY(!f.canvas.is_drawing());
        QCOMPARE(status.last().first().toString(), QStringLiteral("已取消画框"));
        f.release(QPointF(400, 400));
        QCOMPARE(drawn.count(), 0);
        QCOMPARE(f.canvas.dragMode(), QGraphicsView::RubberBandDrag);
    }

    // The painter only reports clicks: the text element under the pointer, null elsewhere,
    // cancel on a right click or Esc; it never selects, drags or starts editing.
    void format_painter_reports_clicks()
    {
        CanvasFixture f;
        // The "hidden" text has z −1 and lies inside the shape's area (1000 to 1400, 100 to 400),
        // so the shape covers it.
        f.slide().elements = {text_element("t", 100, 100, 800, 100, QStringLiteral("样板")),
                              shape_element("s", 1000, 100, 400, 300),
                              text_element("hidden", 1100, 150, 200, 60, QStringLiteral("盖住"), -1)};
        f.show_and_load();
        QSignalSpy target(&f.canvas, &SlideCanvas::format_paint_target);
        QSignalSpy selection(&f.canvas, &SlideCanvas::selection_changed);
        QSignalSpy edit(&f.canvas, &SlideCanvas::edit_started);
        // Turning on the format painter takes over from drawing mode while keeping the cross
        // cursor.
        f.canvas.begin_draw("text");
        f.canvas.set_format_paint(true);
        QVERIFY(f.canvas.is_format_painting());
        QVERIFY(!f.canvas.is_drawing());
        QCOMPARE(f.viewport()->cursor().shape(), Qt::CrossCursor);
        // A drag from the text reports it once, with false as the cancel flag, and does not move
        // it.
        f.drag(QPointF(300, 130), QPointF(600, 500));
        QCOMPARE(target.count(), 1);
        QCOMPARE(target.last()[0].value<Element *>(), find_element(f.slide(), "t"));
        QCOMPARE(target.last()[1].toBool(), false);
        QCOMPARE(find_element(f.slide(), "t")->x, 100.0);
        f.click(QPointF(1150, 170)); // the shape lies over the text there
        QCOMPARE(target.last()[0].value<Element *>(), nullptr);
        f.click(QPointF(900, 900));
        QCOMPARE(target.last()[0].value<Element *>(), nullptr);
        f.double_click(QPointF(300, 130));
        QCOMPARE(edit.count(), 0);
        // A right press reports a cancel, with true as the flag.
        f.press(QPointF(300, 130), Qt::NoModifier, Qt::RightButton);
        QCOMPARE(target.last()[1].toBool(), true);
        f.release(QPointF(300, 130), Qt::NoModifier, Qt::RightButton);
        QTest::keyClick(&f.canvas, Qt::Key_Escape);
        // Esc also reports a cancel, with a null element.
        QCOMPARE(target.last()[1].toBool(), true);
        QCOMPARE(target.last()[0].value<Element *>(), nullptr);
        QCOMPARE(selection.count(), 0);
        f.canvas.set_format_paint(false);
        QCOMPARE(f.viewport()->cursor().shape(), Qt::ArrowCursor);
        // With the painter off, a click selects again.
        f.click(QPointF(300, 130));
        QCOMPARE(f.canvas.selected_ids(), QStringList{"t"});
    }

    void arrow_keys_nudge_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QPointF>("moved");
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << QPointF(-1, 0);
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << QPointF(1, 0);
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << QPointF(0, -1);
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << QPointF(0, 1);
        // Shift makes the step 10 instead of 1.
        QTest::newRow("shift left") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << QPointF(-10, 0);
        QTest::newRow("shift down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << QPointF(0, 10);
    }
    void arrow_keys_nudge()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QPointF, moved);
        CanvasFixture f;
        four_shapes(f);
        f.show_and_load();
        f.click(centre_of("a"));
        f.click(centre_of("c"), Qt::ControlModifier);
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        QSignalSpy checkpoint(&f.canvas, &SlideCanvas::history_checkpoint);
        // Both selected elements move by the step while b stays; one slide_modified and no
        // checkpoint.
        QTest::keyClick(&f.canvas, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(find_element(f.slide(), "a")->x, 100 + moved.x());
        QCOMPARE(find_element(f.slide(), "a")->y, 100 + moved.y());
        QCOMPARE(find_element(f.slide(), "c")->x, 700 + moved.x());
        QCOMPARE(find_element(f.slide(), "b")->x, 400.0);
        QCOMPARE(modified.count(), 1);
        QCOMPARE(checkpoint.count(), 0);
    }

    void nudge_without_selection_does_nothing()
    {
        CanvasFixture f;
        four_shapes(f);
        f.show_and_load();
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        // nudge_selected returns false when nothing is selected.
        QVERIFY(!f.canvas.nudge_selected(5, 5));
        QTest::keyClick(&f.canvas, Qt::Key_Left);
        QCOMPARE(modified.count(), 0);
        QCOMPARE(find_element(f.slide(), "a")->x, 100.0);
    }

    // Delete and Backspace remove the selection, through the owner's wrapped removal when set.
    void delete_keys_remove_through_the_owner()
    {
        CanvasFixture f;
        four_shapes(f);
        f.show_and_load();
        f.click(centre_of("b"));
        // With no owner hooks, Delete removes the element directly.
        QTest::keyClick(&f.canvas, Qt::Key_Delete);
        QVERIFY(!find_element(f.slide(), "b"));
        int wrapped = 0;
        SlideCanvas::OwnerHooks hooks;
        // The hook wraps the canvas's own removal, so the element still goes and the counter shows
        // the key went through the hook.
        hooks.remove_selected = [&] {
            ++wrapped;
            f.canvas.remove_selected();
        };
        f.canvas.set_owner_hooks(hooks);
        f.click(centre_of("c"));
        QTest::keyClick(&f.canvas, Qt::Key_Backspace);
        QCOMPARE(wrapped, 1);
        QVERIFY(!find_element(f.slide(), "c"));
        // Four shapes minus b and c.
        QCOMPARE(f.slide().elements.size(), 2);
    }

    // The wheel pages through the owner, once per burst (180 ms), and not while a text field
    // has focus; a canvas without an owner scrolls as a view does.
    void wheel_pages_through_the_owner()
    {
        CanvasFixture f;
        f.show_and_load();
        QList<int> steps;
        bool text_focus = false;
        SlideCanvas::OwnerHooks hooks;
        hooks.wheel_page = [&steps](int step) { steps.append(step); };
        hooks.focus_is_text_field = [&text_focus] { return text_focus; };
        f.canvas.set_owner_hooks(hooks);
        // Times before the canvas's own clock started, so the real events below come later.
        QVERIFY(f.canvas._wheel_step(-120, -1000));
        QVERIFY(!f.canvas._wheel_step(-120, -821));
        QVERIFY(f.canvas._wheel_step(120, -820));
        QVERIFY(!f.canvas._wheel_step(0, -100));
        QCOMPARE(steps, (QList<int>{-120, 120}));
        // A real wheel event well after the last step pages; pixel deltas count when angles are 0.
        QTest::qWait(200);
        QWheelEvent pixel(QPointF(100, 100), f.viewport()->mapToGlobal(QPointF(100, 100)), QPoint(0, -30), QPoint(0, 0),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.viewport(), &pixel);
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps.last(), -30);
        // While a text field has focus the wheel does not page, so the count stays at 3.
        text_focus = true;
        QTest::qWait(200);
        QWheelEvent angle(QPointF(100, 100), f.viewport()->mapToGlobal(QPointF(100, 100)), QPoint(0, 0), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.viewport(), &angle);
        QCOMPARE(steps.size(), 3);
    }
};

QTEST_MAIN(TestSlideCanvasPointer)
#include "tst_slide_canvas_pointer.moc"

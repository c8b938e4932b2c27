// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Editing on the slide canvas: text in place (double-click, typing, placeholders, pasting odd or
// huge text), and the commands that arrange elements: align, distribute, stacking, adding,
// removing and selecting all.

#include "slide_canvas_fixture.h"

#include "core/sermon/rich_text.h"
#include "support/widget_checks.h"
#include "ui/sermon/editor/resize_handle.h"
#include "ui/sermon/editor/text_element_item.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>

using namespace veridane;
using namespace veridane::test;

namespace {

// Three shapes of different sizes for the arranging commands.
void three_shapes(CanvasFixture &f)
{
    // Arguments are id, x, y, width, height and z: a is 200 by 100 at (100, 100) z 0, b 100 by 300
    // at (500, 300) z 1, c 300 by 200 at (1200, 200) z 2; the align and distribute rows rely on
    // these numbers.
    f.slide().elements = {shape_element(QStringLiteral("a"), 100, 100, 200, 100, 0),
                          shape_element(QStringLiteral("b"), 500, 300, 100, 300, 1),
                          shape_element(QStringLiteral("c"), 1200, 200, 300, 200, 2)};
}

} // namespace

class TestSlideCanvasEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Runs before each test function, so no paste sees text left on the clipboard by an
        // earlier one.
        QGuiApplication::clipboard()->clear();
    }

    // Double-click: the window hears first, handles hide, typing goes into the box; leaving the
    // box (a click elsewhere) stores the text and tells the window.
    void double_click_edits_in_place()
    {
        CanvasFixture f;
        f.slide().elements = {text_element(QStringLiteral("t"), 200, 200, 1000, 100, QStringLiteral("旧文字"))};
        f.show_and_load();
        QSignalSpy started(&f.canvas, &SlideCanvas::edit_started);
        QSignalSpy finished(&f.canvas, &SlideCanvas::edit_finished);
        // A single click first selects the box and shows its handles, so the test can see the
        // double-click hide them.
        f.click(QPointF(300, 230));
        QVERIFY(f.canvas.handles().front()->isVisible());
        f.double_click(QPointF(300, 230));
        QCOMPARE(started.count(), 1);
        TextElementItem *item = f.canvas.text_item(QStringLiteral("t"));
        QVERIFY(item->is_editing());
        QVERIFY(f.canvas.is_editing_text());
        QVERIFY(!f.canvas.handles().front()->isVisible());
        // Arrow keys and Backspace go to the text while editing, not to the element.
        QTest::keyClick(&f.canvas, Qt::Key_End);
        QTest::keyClick(&f.canvas, Qt::Key_Left);
        QTest::keyClick(&f.canvas, Qt::Key_Backspace);
        type_text(&f.canvas, QStringLiteral("新"));
        QCOMPARE(item->toPlainText(), QStringLiteral("旧新字"));
        // The element's x is unchanged, so the arrow keys did not nudge the element.
        QCOMPARE(find_element(f.slide(), QStringLiteral("t"))->x, 200.0);
        QCOMPARE(finished.count(), 0);
        // A click on an empty part of the slide ends editing, and only then is the text written to
        // the element.
        f.click(QPointF(1500, 900));
        QCOMPARE(finished.count(), 1);
        QVERIFY(!item->is_editing());
        QCOMPARE(find_element(f.slide(), QStringLiteral("t"))->content, QStringLiteral("旧新字"));
        // A second double-click starts again; a double-click while editing only selects a word.
        f.double_click(QPointF(300, 230));
        // This second double-click lands while editing, so started stays at 2.
        f.double_click(QPointF(300, 230));
        QCOMPARE(started.count(), 2);
    }

    // A newly drawn box ("在此输入") shows empty and takes typing; left untouched its content
    // becomes empty at the next commit.
    void new_text_box_placeholder()
    {
        CanvasFixture f;
        f.show_and_load();
        Element *typed = f.canvas.add_element(new_text_element(QStringLiteral("在此输入")));
        // The id is copied at once because the returned pointer points into the slide's element
        // list, which a later add may reallocate.
        const QString typed_id = typed->id;
        // The placeholder text is not shown; the box appears empty.
        QCOMPARE(f.canvas.text_item(typed_id)->toPlainText(), QString());
        QSignalSpy started(&f.canvas, &SlideCanvas::edit_started);
        QVERIFY(f.canvas.begin_text_editing(typed_id));
        QCOMPARE(started.count(), 1);
        QVERIFY(f.canvas.is_editing_text());
        type_text(&f.canvas, QStringLiteral("主恩"));
        f.canvas.end_text_editing();
        QVERIFY(!f.canvas.is_editing_text());
        QCOMPARE(find_element(f.slide(), typed_id)->content, QStringLiteral("主恩"));

        Element *untouched = f.canvas.add_element(new_text_element(QStringLiteral("在此输入")));
        const QString untouched_id = untouched->id;
        // An untouched placeholder is cleared by commit_geometry, with no editing session at all.
        f.canvas.commit_geometry();
        QCOMPARE(find_element(f.slide(), untouched_id)->content, QString());
        // An unknown id starts nothing and returns false.
        QVERIFY(!f.canvas.begin_text_editing(QStringLiteral("no such element")));
    }

    // A placeholder spelled by imported coloured runs shows; the first thing typed replaces it,
    // whether a key, Backspace, a paste or a Chinese input method; Ctrl+A leaves it.
    void imported_placeholder_gives_way_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        QTest::newRow("typed key") << "key" << "爱";
        QTest::newRow("backspace") << "backspace" << "";
        QTest::newRow("delete") << "delete" << "";
        QTest::newRow("paste") << "paste" << "粘贴";
        QTest::newRow("input method commit") << "ime" << "恩典";
        // A preedit counts as typing: even when it is cancelled, the placeholder is gone.
        QTest::newRow("input method preedit") << "preedit" << "";
        QTest::newRow("ctrl+a keeps it") << "ctrl-a" << "双击编辑文字";
    }
    void imported_placeholder_gives_way()
    {
        QFETCH(QString, action);
        QFETCH(QString, expected);
        CanvasFixture f;
        const QString runs = encode_rich_runs({{QStringLiteral("双击"), QStringLiteral("#FF0000")},
                                               {QStringLiteral("编辑文字"), QStringLiteral("#00FF00")}});
        f.slide().elements = {text_element(QStringLiteral("t"), 200, 200, 1000, 100, runs)};
        f.show_and_load();
        TextElementItem *item = f.canvas.text_item(QStringLiteral("t"));
        // The coloured runs show as one plain string, their texts joined in order.
        QCOMPARE(item->toPlainText(), QStringLiteral("双击编辑文字"));
        f.double_click(QPointF(260, 230));
        QVERIFY(item->is_editing());
        // The cursor sits at the start with nothing selected, so plain insertion would keep the
        // old text; replacing it is the placeholder rule at work.
        QCOMPARE(item->textCursor().position(), 0);
        QVERIFY(!item->textCursor().hasSelection());
        if (action == u"key") {
            type_text(&f.canvas, QStringLiteral("爱"));
        } else if (action == u"backspace") {
            QTest::keyClick(&f.canvas, Qt::Key_Backspace);
        } else if (action == u"delete") {
            QTest::keyClick(&f.canvas, Qt::Key_Delete);
        } else if (action == u"paste") {
            QGuiApplication::clipboard()->setText(QStringLiteral("粘贴"));
            QTest::keyClick(&f.canvas, Qt::Key_V, Qt::ControlModifier);
        } else if (action == u"ime") {
            // A commit-only input method event: empty preedit, commit string set.
            QInputMethodEvent commit(QString(), {});
            commit.setCommitString(QStringLiteral("恩典"));
            QApplication::sendEvent(&f.canvas, &commit);
        } else if (action == u"preedit") {
            QInputMethodEvent preedit(QStringLiteral("en"), {});
            QApplication::sendEvent(&f.canvas, &preedit);
            QInputMethodEvent cancel(QString(), {});
            QApplication::sendEvent(&f.canvas, &cancel);
        } else if (action == u"ctrl-a") {
            QTest::keyClick(&f.canvas, Qt::Key_A, Qt::ControlModifier);
        }
        QCOMPARE(item->toPlainText(), expected);
        f.canvas.end_text_editing();
        const Element *element = find_element(f.slide(), QStringLiteral("t"));
        // Ctrl+A changes nothing, so the encoded runs are stored unchanged; every other action
        // stores its plain result.
        if (action == u"ctrl-a")
            QCOMPARE(element->content, runs); // untouched: colours kept
        else
            QCOMPARE(element->content, expected);
    }

    // Editing imported multi-colour text keeps each stretch's colour, weight and size when the box
    // is left: typed text takes the format of the text before it.
    void editing_rich_text_keeps_its_runs()
    {
        CanvasFixture f;
        RichRun big{QStringLiteral("世人"), QStringLiteral("#00FF00")};
        big.bold = true;
        big.size = 96;
        // Two runs: "神爱" red and plain, then "世人" green, bold and size 96.
        const QString runs = encode_rich_runs({{QStringLiteral("神爱"), QStringLiteral("#FF0000")}, big});
        f.slide().elements = {text_element(QStringLiteral("t"), 200, 200, 1000, 100, runs)};
        f.show_and_load();
        f.double_click(QPointF(210, 230));
        // End puts the cursor after the bold run, so the typed character takes that run's format
        // and the first run stays as it was.
        QTest::keyClick(&f.canvas, Qt::Key_End);
        type_text(&f.canvas, QStringLiteral("！"));
        f.click(QPointF(1500, 900));
        big.text = QStringLiteral("世人！");
        QCOMPARE(parse_rich_runs(find_element(f.slide(), QStringLiteral("t"))->content),
                 (RichRuns{{QStringLiteral("神爱"), QStringLiteral("#FF0000")}, big}));
    }

    // Pasted text with control characters never shows boxes: they are dropped, a vertical tab or
    // form feed breaks the line; the paste is one undo step.
    void paste_with_control_characters()
    {
        CanvasFixture f;
        f.slide().elements = {text_element(QStringLiteral("t"), 200, 200, 1000, 100, QStringLiteral("起"))};
        f.show_and_load();
        f.double_click(QPointF(220, 230));
        TextElementItem *item = f.canvas.text_item(QStringLiteral("t"));
        QTest::keyClick(&f.canvas, Qt::Key_End);
        // The literal is split so a hex escape cannot swallow the letter after it, as "\x01b"
        // would be read as one escape.
        static const char16_t raw[] = u"a\x01" u"b\x00" u"c\td\ve\r\nf\x1b\x7f" u"g\fh";
        // The length drops the array's terminating zero; building from pointer and length keeps
        // the embedded NUL, which a NUL-terminated literal would cut off.
        const QString pasted(reinterpret_cast<const QChar *>(raw), qsizetype(std::size(raw)) - 1);
        QCOMPARE(pasted.size(), 17);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(&f.canvas, Qt::Key_V, Qt::ControlModifier);
        // Traced: \x01, \x00, \x1b and \x7f are dropped, the tab is kept, \v and \f each become a
        // line break, and \r\n becomes a single one.
        QTRY_COMPARE(item->toPlainText(), QStringLiteral("起abc\td\ne\nfg\nh"));
        // One undo removes the whole paste, leaving the original "起".
        item->document()->undo();
        QCOMPARE(item->toPlainText(), QStringLiteral("起"));
        // Redo brings the paste back so the commit below stores it.
        item->document()->redo();
        f.canvas.end_text_editing();
        QCOMPARE(find_element(f.slide(), QStringLiteral("t"))->content, QStringLiteral("起abc\td\ne\nfg\nh"));
    }

    // Formatting copied from elsewhere would show here but never be stored; it arrives as text.
    void paste_of_rich_text_is_plain()
    {
        CanvasFixture f;
        f.slide().elements = {text_element(QStringLiteral("t"), 200, 200, 1000, 100, QStringLiteral("x"))};
        f.show_and_load();
        f.double_click(QPointF(210, 230));
        // setMimeData takes ownership of the object, so it is not deleted here.
        auto *mime = new QMimeData;
        // The HTML carries bold, colour, size and an image, with a plain text alternative beside
        // it.
        mime->setHtml(QStringLiteral("<b style=\"color:#ff0000;font-size:90px\">粗体</b><img src=\"x.png\">"));
        mime->setText(QStringLiteral("粗体"));
        QGuiApplication::clipboard()->setMimeData(mime);
        QTest::keyClick(&f.canvas, Qt::Key_End);
        QTest::keyClick(&f.canvas, Qt::Key_V, Qt::ControlModifier);
        TextElementItem *item = f.canvas.text_item(QStringLiteral("t"));
        QCOMPARE(item->toPlainText(), QStringLiteral("x粗体"));
        QTextCursor cursor(item->document());
        cursor.movePosition(QTextCursor::End);
        // The last character is not bold, so none of the HTML's formatting came along.
        QVERIFY(!cursor.charFormat().font().bold());
    }

    // 100,000 characters pasted into a box: no crash, all stored, the box grows to hold them.
    void paste_of_a_hundred_thousand_characters()
    {
        CanvasFixture f;
        f.slide().elements = {text_element(QStringLiteral("t"), 200, 200, 1000, 100, QString())};
        f.show_and_load();
        f.double_click(QPointF(220, 230));
        QString huge;
        huge.reserve(100000);
        while (huge.size() < 100000)
            huge += QStringLiteral("耶和华是我的牧者，我必不致缺乏。\n");
        // Repeating the line may overshoot, so the string is cut to exactly 100,000 characters.
        huge.truncate(100000);
        QGuiApplication::clipboard()->setText(huge);
        QTest::keyClick(&f.canvas, Qt::Key_V, Qt::ControlModifier);
        f.canvas.end_text_editing();
        const Element *element = find_element(f.slide(), QStringLiteral("t"));
        QCOMPARE(element->content.size(), 100000);
        // The box started 100 high and must have grown past 10,000 to hold the text.
        QVERIFY(element->h > 10000);
        // The thumbnail keeps 16:9 at any content size: 336 wide gives 189 high.
        QCOMPARE(f.canvas.render_thumbnail(336).size(), QSize(336, 189));
    }

    void text_renders_without_missing_glyphs()
    {
        CanvasFixture f;
        f.slide().elements = {text_element(QStringLiteral("t"), 200, 200, 1000, 100, QStringLiteral("主耶稣基督的恩惠"))};
        // Loaded without showing, since checking glyphs needs no window on screen.
        f.load();
        TextElementItem *item = f.canvas.text_item(QStringLiteral("t"));
        QCOMPARE(missing_glyphs(item->font(), item->toPlainText()), 0);
    }

    void align_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QList<QPointF>>("positions"); // a and c after aligning
        // The slide is 1920 by 1080; for example hcenter puts a at (1920 − 200) / 2 = 860 and c at
        // (1920 − 300) / 2 = 810.
        QTest::newRow("slide left") << "left" << "slide" << QList<QPointF>{{0, 100}, {0, 200}};
        QTest::newRow("slide hcenter") << "hcenter" << "slide" << QList<QPointF>{{860, 100}, {810, 200}};
        QTest::newRow("slide right") << "right" << "slide" << QList<QPointF>{{1720, 100}, {1620, 200}};
        QTest::newRow("slide top") << "top" << "slide" << QList<QPointF>{{100, 0}, {1200, 0}};
        QTest::newRow("slide vcenter") << "vcenter" << "slide" << QList<QPointF>{{100, 490}, {1200, 440}};
        QTest::newRow("slide bottom") << "bottom" << "slide" << QList<QPointF>{{100, 980}, {1200, 880}};
        // Selection box of a and c: (100, 100) to (1500, 400).
        QTest::newRow("selection left") << "left" << "selection" << QList<QPointF>{{100, 100}, {100, 200}};
        // With the box 100 to 1500 by 100 to 400: right gives 1500 − 200 = 1300 for a; hcenter
        // uses the centre 800, giving 800 − 100 = 700; vcenter uses 250, giving 250 − 50 = 200 for
        // a and 250 − 100 = 150 for c.
        QTest::newRow("selection right") << "right" << "selection" << QList<QPointF>{{1300, 100}, {1200, 200}};
        QTest::newRow("selection hcenter") << "hcenter" << "selection" << QList<QPointF>{{700, 100}, {650, 200}};
        QTest::newRow("selection bottom") << "bottom" << "selection" << QList<QPointF>{{100, 300}, {1200, 200}};
        QTest::newRow("selection vcenter") << "vcenter" << "selection" << QList<QPointF>{{100, 200}, {1200, 150}};
        // An unknown mode moves nothing and emits no signal.
        QTest::newRow("unknown mode") << "diagonal" << "slide" << QList<QPointF>{{100, 100}, {1200, 200}};
    }
    void align()
    {
        QFETCH(QString, mode);
        QFETCH(QString, relative);
        QFETCH(QList<QPointF>, positions);
        CanvasFixture f;
        three_shapes(f);
        f.show_and_load();
        f.canvas.select_ids({QStringLiteral("a"), QStringLiteral("c")});
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        f.canvas.align_selected(mode, relative);
        // One slide_modified for the whole command, however many elements move.
        QCOMPARE(modified.count(), mode == u"diagonal" ? 0 : 1);
        const Element *a = find_element(f.slide(), QStringLiteral("a"));
        const Element *c = find_element(f.slide(), QStringLiteral("c"));
        QCOMPARE(QPointF(a->x, a->y), positions[0]);
        QCOMPARE(QPointF(c->x, c->y), positions[1]);
        // The scene item moves too, not only the element's data.
        QCOMPARE(f.canvas.element_item(QStringLiteral("c"))->pos(), positions[1]);
        // b is not selected and stays where it was.
        QCOMPARE(find_element(f.slide(), QStringLiteral("b"))->x, 500.0);
    }

    // Relative to the selection needs two; one element aligns to the slide.
    void align_single_element()
    {
        CanvasFixture f;
        three_shapes(f);
        f.show_and_load();
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        // With nothing selected, aligning changes nothing and emits nothing.
        f.canvas.align_selected(QStringLiteral("left"));
        QCOMPARE(modified.count(), 0);
        f.canvas.select_ids({QStringLiteral("b")});
        // One element cannot align to a selection box, so this does nothing.
        f.canvas.align_selected(QStringLiteral("right"), QStringLiteral("selection"));
        QCOMPARE(modified.count(), 0);
        // Without the second argument the slide is the reference: 1920 − 100 gives 1820.
        f.canvas.align_selected(QStringLiteral("right"));
        QCOMPARE(find_element(f.slide(), QStringLiteral("b"))->x, 1820.0);
        // The selection handle follows the moved element.
        QCOMPARE(f.canvas.handles()[0]->pos(), QPointF(1820, 300));
    }

    void distribute_data()
    {
        QTest::addColumn<QString>("axis");
        QTest::addColumn<QList<double>>("positions"); // of a, b, c on the axis
        // Horizontally: span 100 … 1500, widths 600, gap 400.
        QTest::newRow("horizontal") << "h" << QList<double>{100, 700, 1200};
        // Vertically by y: a (100, h 100), c (200, h 200), b (300, h 300): span 100 … 600,
        // heights 600, gap -50.
        QTest::newRow("vertical overlaps evenly") << "v" << QList<double>{100, 300, 150};
    }
    // Ends stay put and equal gaps are set between: horizontally (1400 − 600) / 2 = 400, so b goes
    // to 100 + 200 + 400 = 700 and c to 700 + 100 + 400 = 1200; vertically the gap is −50, so c
    // goes to 100 + 100 − 50 = 150 and b to 150 + 200 − 50 = 300.
    void distribute()
    {
        QFETCH(QString, axis);
        QFETCH(QList<double>, positions);
        CanvasFixture f;
        three_shapes(f);
        f.show_and_load();
        f.canvas.select_all();
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        f.canvas.distribute_selected(axis);
        QCOMPARE(modified.count(), 1);
        const QStringList ids{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (int i = 0; i < 3; ++i) {
            const Element *element = find_element(f.slide(), ids[i]);
            // Both the stored value and the scene item's position are checked on the one axis.
            QCOMPARE(axis == u"h" ? element->x : element->y, positions[i]);
            const QPointF pos = f.canvas.element_item(ids[i])->pos();
            QCOMPARE(axis == u"h" ? pos.x() : pos.y(), positions[i]);
        }
    }

    void distribute_needs_three()
    {
        CanvasFixture f;
        three_shapes(f);
        f.show_and_load();
        f.canvas.select_ids({QStringLiteral("a"), QStringLiteral("c")});
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        // Two selected elements are too few to distribute, so nothing moves and nothing is
        // emitted.
        f.canvas.distribute_selected(QStringLiteral("h"));
        QCOMPARE(modified.count(), 0);
        QCOMPARE(find_element(f.slide(), QStringLiteral("c"))->x, 1200.0);
    }

    void reorder_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<int>>("z"); // of a, b, c, d afterwards; empty: nothing happens
        // z before: a 5, b 5, c 9, d 1 → order d, a, b (tie by id), c.
        QTest::newRow("up") << "a" << "up" << QList<int>{2, 1, 3, 0};
        // a drops below d, then all are renumbered in stacking order: a 0, d 1, b 2, c 3.
        QTest::newRow("down") << "a" << "down" << QList<int>{0, 2, 3, 1};
        QTest::newRow("front") << "d" << "front" << QList<int>{0, 1, 2, 3};
        // c goes to the bottom: c 0, d 1, a 2, b 3.
        QTest::newRow("back") << "c" << "back" << QList<int>{2, 3, 0, 1};
        // Moving up at the top or down at the bottom has no effect.
        QTest::newRow("up on top") << "c" << "up" << QList<int>{};
        QTest::newRow("down at bottom") << "d" << "down" << QList<int>{};
        QTest::newRow("unknown") << "a" << "sideways" << QList<int>{};
    }
    void reorder()
    {
        QFETCH(QString, selected);
        QFETCH(QString, action);
        QFETCH(QList<int>, z);
        CanvasFixture f;
        // A tie and gaps in z show the renumbering: after any move all z become 0 to 3 in stacking
        // order, so "up" on a swaps it with b, giving d 0, b 1, a 2, c 3.
        f.slide().elements = {shape_element(QStringLiteral("a"), 0, 0, 10, 10, 5), shape_element(QStringLiteral("b"), 0, 0, 10, 10, 5),
                              shape_element(QStringLiteral("c"), 0, 0, 10, 10, 9), shape_element(QStringLiteral("d"), 0, 0, 10, 10, 1)};
        f.show_and_load();
        f.canvas.select_ids({selected});
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        f.canvas.reorder_selected(action);
        const QStringList ids{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        if (z.isEmpty()) {
            QCOMPARE(modified.count(), 0);
            // When nothing happens z is not renumbered, so c keeps 9.
            QCOMPARE(find_element(f.slide(), QStringLiteral("c"))->z, 9);
            return;
        }
        QCOMPARE(modified.count(), 1);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(find_element(f.slide(), ids[i])->z, z[i]);
            QCOMPARE(f.canvas.element_item(ids[i])->zValue(), double(z[i]));
        }
        // Only z values change; the order of the element list does not.
        QCOMPARE(f.slide().elements[0].id, QStringLiteral("a")); // the list itself keeps its order
    }

    void add_element_goes_on_top_selected()
    {
        CanvasFixture f;
        three_shapes(f);
        f.show_and_load();
        QSignalSpy selection(&f.canvas, &SlideCanvas::selection_changed);
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        f.canvas.select_ids({QStringLiteral("a")});
        // The given z of −4 is not used: the new element gets 3, above a, b and c at 0, 1 and 2,
        // and is appended last and selected.
        Element *added = f.canvas.add_element(shape_element(QStringLiteral("n"), 50, 60, 70, 80, -4));
        QCOMPARE(added->z, 3);
        QCOMPARE(f.slide().elements.last().id, QStringLiteral("n"));
        QCOMPARE(f.canvas.selected_ids(), QStringList{QStringLiteral("n")});
        // The selection signal carries the single selected element.
        QCOMPARE(selection.last().first().value<Element *>(), added);
        QCOMPARE(modified.count(), 1);
        QCOMPARE(f.canvas.element_item(QStringLiteral("n"))->zValue(), 3.0);
        // An id already on the slide, or none, gets a fresh one instead of stealing an item.
        Element *twin = f.canvas.add_element(shape_element(QStringLiteral("a"), 0, 0, 10, 10));
        QVERIFY(twin->id != QStringLiteral("a"));
        QVERIFY(twin->id.startsWith(QStringLiteral("el_")));
        QVERIFY(f.canvas.element_item(twin->id));
        // a's own item stays at a's position, so the twin did not take it over.
        QCOMPARE(f.canvas.element_item(QStringLiteral("a"))->pos(), QPointF(100, 100));
        Element *nameless = f.canvas.add_element(shape_element(QString(), 0, 0, 10, 10));
        QVERIFY(!nameless->id.isEmpty());
    }

    void add_element_to_an_empty_slide_is_z_zero()
    {
        CanvasFixture f;
        f.show_and_load();
        // On an empty slide the new element gets z 0, whatever z it came with.
        QCOMPARE(f.canvas.add_element(shape_element(QStringLiteral("n"), 0, 0, 10, 10, 7))->z, 0);
    }

    void remove_selected_elements()
    {
        CanvasFixture f;
        three_shapes(f);
        f.show_and_load();
        QSignalSpy selection(&f.canvas, &SlideCanvas::selection_changed);
        QSignalSpy modified(&f.canvas, &SlideCanvas::slide_modified);
        f.canvas.remove_selected();
        // With nothing selected, removing does nothing and emits nothing.
        QCOMPARE(modified.count(), 0);
        f.canvas.select_ids({QStringLiteral("a"), QStringLiteral("c")});
        // Clears the signal that select_ids just caused, so only the removal is counted.
        selection.clear();
        QList<QString> order;
        connect(&f.canvas, &SlideCanvas::slide_modified, this, [&order] { order.append(QStringLiteral("modified")); });
        connect(&f.canvas, &SlideCanvas::selection_changed, this, [&order] { order.append(QStringLiteral("selection")); });
        f.canvas.remove_selected();
        // The slide is reported modified before the selection change.
        QCOMPARE(order, (QList<QString>{QStringLiteral("modified"), QStringLiteral("selection")}));
        QCOMPARE(selection.count(), 1);
        // With nothing left selected, the selection signal carries null.
        QCOMPARE(selection.first().first().value<Element *>(), nullptr);
        QCOMPARE(f.slide().elements.size(), 1);
        QCOMPARE(f.slide().elements[0].id, QStringLiteral("b"));
        // The scene items of removed elements are gone as well as their data.
        QCOMPARE(f.canvas.item_ids(), QStringList{QStringLiteral("b")});
        QVERIFY(!f.canvas.element_item(QStringLiteral("a")));
        QVERIFY(f.canvas.selected_ids().isEmpty());
    }

    // Removing a box while it is being edited (the window's delete command) ends editing cleanly.
    void remove_while_editing()
    {
        CanvasFixture f;
        f.slide().elements = {text_element(QStringLiteral("t"), 200, 200, 1000, 100, QStringLiteral("字"))};
        f.show_and_load();
        f.double_click(QPointF(210, 230));
        QVERIFY(f.canvas.is_editing_text());
        // The box is still selected from the double-click, so remove_selected takes it out while
        // it is being edited.
        f.canvas.remove_selected();
        QVERIFY(!f.canvas.is_editing_text());
        QVERIFY(f.slide().elements.isEmpty());
    }

    void select_all_notices()
    {
        CanvasFixture f;
        f.slide().elements = {shape_element(QStringLiteral("only"), 0, 0, 10, 10)};
        f.show_and_load();
        QSignalSpy selection(&f.canvas, &SlideCanvas::selection_changed);
        f.canvas.select_all();
        QCOMPARE(selection.count(), 1);
        // A single selected element is passed with the signal.
        QCOMPARE(selection.last().first().value<Element *>(), find_element(f.slide(), QStringLiteral("only")));
        f.canvas.add_element(shape_element(QStringLiteral("second"), 0, 0, 10, 10));
        selection.clear();
        f.canvas.select_all();
        QCOMPARE(selection.count(), 1);
        // With two elements selected the signal carries null, though both are selected.
        QCOMPARE(selection.last().first().value<Element *>(), nullptr);
        QCOMPARE(f.canvas.selected_elements().size(), 2);
    }
};

QTEST_MAIN(TestSlideCanvasEditing)
#include "tst_slide_canvas_editing.moc"

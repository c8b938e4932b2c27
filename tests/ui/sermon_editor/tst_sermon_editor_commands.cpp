// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Editing in the sermon editor as an operator does it: a deck built with the pointer and keys and
// then undone and redone step by step, the 40-step history, typing undone before snapshots,
// property bursts, the clipboard, slide operations, pictures and backgrounds, the format painter,
// the remembered text style, Esc, the wheel and the editing lock.
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_json.h"
#include "support/file_checks.h"
#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/sermon/editor/anim_panel.h"
#include "ui/sermon/editor/background_panel.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/editor/slide_list_view.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/editor/text_element_item.h"
#include "ui/sermon_editor/sermon_editor_fixture.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTest>

using namespace veridane;
using namespace veridane::test;

namespace {

constexpr int LONG = 10000;

Element box_at(double x, double y, double w = 300, double h = 200, const QString &color = QStringLiteral("#3366CC"))
{
    Element element = new_shape_element(QStringLiteral("rect"), 1920, 1080, color, 1.0);
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = h;
    return element;
}

} // namespace

class TestSermonEditorCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;
    SermonEditorWindow *editor() const { return f->editor; }
    ScriptedDialogs &dialogs() const { return *f->dialogs; }
    SlideCanvas *canvas() const { return f->editor->canvas(); }
    Slide &slide(int index = -1) const
    {
        return f->editor->doc.slides[index < 0 ? f->editor->slide_index() : index];
    }

    // The document as it stands once the canvas has written everything back.
    QByteArray settled()
    {
        canvas()->commit_geometry();
        return f->json();
    }

    // Slides with plain shapes, shown from the first.
    void load_boxes(const QList<QList<Element>> &slides)
    {
        editor()->doc.slides.clear();
        for (const QList<Element> &elements : slides) {
            Slide s = new_slide();
            for (const Element &e : elements)
                s.elements.append(e);
            editor()->doc.slides.append(s);
        }
        editor()->slide_list()->set_document(&editor()->doc, 0);
        editor()->show_slide(0);
    }

    void press_undo() { editor()->menu_action(QStringLiteral("撤销"))->trigger(); }
    void press_redo() { editor()->menu_action(QStringLiteral("重做"))->trigger(); }

private Q_SLOTS:
    void initTestCase() { quiet_offscreen_platform_warnings(); }
    void init() { f = std::make_unique<EditorFixture>(); }
    void cleanup() { f.reset(); }

    // A deck built from scratch with the pointer and keys, undone back to the empty slide and
    // redone forward again; the document's JSON is compared at every step.
    void deck_built_undone_and_redone()
    {
        QList<QByteArray> before; // the state each recorded snapshot keeps
        const auto expect_snapshots = [&](int count) { QCOMPARE(editor()->history().undo_count(), count); };
        before << settled();

        // A text box: the "文本" button, a drag, then Chinese typed into it, then Esc.
        QTest::mouseClick(editor()->insert_text_btn(), Qt::LeftButton);
        QVERIFY(canvas()->is_drawing());
        QCOMPARE(f->status(), QStringLiteral("拖出文本框，打完字后点空白或 Esc 确认"));
        f->drag(QPointF(300, 300), QPointF(1500, 500));
        QVERIFY(!editor()->insert_text_btn()->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(canvas()->is_editing_text(), LONG);
        QVERIFY(editor()->is_live_output_held());
        expect_snapshots(2);
        before << settled();
        type_text(canvas(), QStringLiteral("奉主耶稣的名"));
        QVERIFY(editor()->consume_escape());
        QVERIFY(!canvas()->is_editing_text());
        QCOMPARE(slide().elements.size(), 1);
        QCOMPARE(slide().elements[0].content, QStringLiteral("奉主耶稣的名"));
        QVERIFY(editor()->is_modified());

        // A shape drawn with the "形状" button.
        before << settled();
        QTest::mouseClick(editor()->insert_shape_btn(), Qt::LeftButton);
        f->drag(QPointF(200, 700), QPointF(800, 1000));
        QCOMPARE(f->status(), QStringLiteral("已创建形状"));
        expect_snapshots(3);
        QCOMPARE(slide().elements.size(), 2);

        // Dragged by the pointer, nudged by keys (the nudge rides on the drag's step).
        before << settled();
        f->drag(QPointF(500, 850), QPointF(700, 900));
        expect_snapshots(4);
        canvas()->setFocus();
        QTest::keyClick(canvas(), Qt::Key_Right, Qt::ShiftModifier);
        // The pointer lands on whole pixels of the scaled view: within a unit or two.
        QVERIFY(qAbs(slide().elements[1].x - (200.0 + 200 + 10)) < 2);
        QVERIFY(qAbs(slide().elements[1].y - (700.0 + 50)) < 2);

        // Copied and pasted; then a new slide; then the pasted copy deleted by the key.
        before << settled();
        QTest::keyClick(canvas(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(canvas(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(slide().elements.size(), 3);
        expect_snapshots(5);
        before << settled();
        QTest::mouseClick(editor()->slide_list()->add_button(), Qt::LeftButton);
        QCOMPARE(editor()->doc.slides.size(), 2);
        QCOMPARE(editor()->slide_index(), 1);
        expect_snapshots(6);
        editor()->show_slide(0);
        editor()->slide_list()->set_current_row_silently(0);
        canvas()->select_ids({slide().elements[2].id});
        canvas()->setFocus();
        before << settled();
        QTest::keyClick(canvas(), Qt::Key_Delete);
        QCOMPARE(slide().elements.size(), 2);
        expect_snapshots(7);
        const QByteArray final_state = settled();

        // Back, step by step, to the empty slide.
        for (int i = before.size() - 1; i >= 0; --i) {
            press_undo();
            QCOMPARE(f->status(), QStringLiteral("已撤销"));
            QCOMPARE(settled(), before[i]);
        }
        QCOMPARE(editor()->doc.slides.size(), 1);
        QVERIFY(editor()->doc.slides[0].elements.isEmpty());
        press_undo();
        QCOMPARE(f->status(), QStringLiteral("没有可撤销的操作"));
        QCOMPARE(settled(), before[0]);

        // And forward again.
        for (int i = 1; i < before.size(); ++i) {
            press_redo();
            QCOMPARE(f->status(), QStringLiteral("已重做"));
            QCOMPARE(settled(), before[i]);
        }
        press_redo();
        QCOMPARE(settled(), final_state);
        press_redo();
        QCOMPARE(f->status(), QStringLiteral("没有可重做的操作"));
        QCOMPARE(settled(), final_state);
        // The document still saves and reads back after all that.
        QCOMPARE(document_to_json(document_from_json(final_state)), final_state);
    }

    // Forty steps are kept; the forty-first drops the oldest.
    void history_keeps_forty_steps()
    {
        for (int i = 0; i < 41; ++i)
            editor()->add_slide();
        QCOMPARE(editor()->doc.slides.size(), 42);
        QCOMPARE(editor()->history().undo_count(), 40);
        for (int i = 0; i < 40; ++i)
            editor()->undo();
        QCOMPARE(editor()->doc.slides.size(), 2);
        editor()->undo();
        QCOMPARE(f->status(), QStringLiteral("没有可撤销的操作"));
        QCOMPARE(editor()->doc.slides.size(), 2);
    }

    // Undo while typing takes back typing first; the snapshots come after.
    void typing_is_undone_before_snapshots()
    {
        load_boxes({{}});
        Element text = new_text_element(QStringLiteral("讲道"));
        slide().elements.append(text);
        editor()->show_slide(0);
        QVERIFY(canvas()->begin_text_editing(text.id));
        const int snapshots = editor()->history().undo_count();
        type_text(canvas(), QStringLiteral("题目"));
        TextElementItem *item = canvas()->editing_text_item();
        QVERIFY(item->document()->isUndoAvailable());
        press_undo();
        QCOMPARE(f->status(), QStringLiteral("已撤销文字"));
        QCOMPARE(editor()->history().undo_count(), snapshots);
        QVERIFY(canvas()->is_editing_text());
        while (item->document()->isUndoAvailable())
            press_undo();
        press_undo();
        QCOMPARE(f->status(), QStringLiteral("已撤销"));
        QVERIFY(!canvas()->is_editing_text());
        QCOMPARE(slide().elements[0].content, QStringLiteral("讲道"));
    }

    // A press on an element and a release without moving still records a step.
    void click_records_a_step()
    {
        load_boxes({{box_at(100, 100)}});
        f->click(QPointF(200, 200));
        QCOMPARE(editor()->history().undo_count(), 1);
        slide().elements[0].style.color = QStringLiteral("#FF0000");
        editor()->undo();
        QCOMPARE(slide().elements[0].style.color, QStringLiteral("#3366CC"));
    }

    // Ten font-size steps within 700 ms are one step of the history.
    void property_burst_is_one_step()
    {
        Element text = new_text_element(QStringLiteral("字号"));
        text.style.font_size = 48;
        load_boxes({{text}});
        canvas()->select_ids({text.id});
        QSpinBox *size = editor()->property_panel()->controls().size;
        for (int i = 1; i <= 10; ++i)
            size->stepUp();
        QCOMPARE(slide().elements[0].style.font_size, 58);
        QCOMPARE(editor()->history().undo_count(), 1);
        QVERIFY(editor()->property_burst_timer()->isActive());
        // The burst has ended: the next edit is a step of its own.
        editor()->property_burst_timer()->stop();
        size->stepUp();
        QCOMPARE(editor()->history().undo_count(), 2);
        editor()->undo();
        QCOMPARE(slide().elements[0].style.font_size, 58);
        editor()->undo();
        QCOMPARE(slide().elements[0].style.font_size, 48);
        // The slide is shown afresh: nothing of the old records is left selected in the panel.
        QVERIFY(editor()->property_panel()->selection().isEmpty());
        // The edited style became the style of new text boxes, saved 400 ms later.
        QCOMPARE(editor()->last_text_style().font_size, 59);
        QVERIFY(editor()->style_save_timer()->isActive());
        QCOMPARE(editor()->style_save_timer()->interval(), 400);
    }

    // An element removed by the key takes its entrance steps with it; the rest play on in the
    // same order, renumbered, and undo brings element and step back together.
    void deleted_element_takes_its_steps()
    {
        const Element a = box_at(100, 100), b = box_at(500, 100), c = box_at(900, 100);
        load_boxes({{a, b, c}});
        slide().animations = {new_anim_step(a.id, QStringLiteral("fade"), 0),
                              new_anim_step(b.id, QStringLiteral("zoom"), 1),
                              new_anim_step(c.id, QStringLiteral("fly-up"), 2, QStringLiteral("with_previous"))};
        editor()->show_slide(0);
        const QByteArray before = settled();
        canvas()->select_ids({b.id});
        canvas()->setFocus();
        QTest::keyClick(canvas(), Qt::Key_Delete);
        QCOMPARE(slide().elements.size(), 2);
        QCOMPARE(slide().animations.size(), 2);
        QCOMPARE(slide().animations[0].element_id, a.id);
        QCOMPARE(slide().animations[1].element_id, c.id);
        QCOMPARE(slide().animations[1].order, 1);
        QCOMPARE(slide().animations[1].trigger, QStringLiteral("with_previous"));
        QCOMPARE(editor()->anim_panel()->step_list()->count(), 2);
        // What is left saves and reads back as it is.
        const QByteArray after = settled();
        QCOMPARE(document_to_json(document_from_json(after)), after);
        editor()->undo();
        QCOMPARE(settled(), before);
        QCOMPARE(editor()->anim_panel()->step_list()->count(), 3);
    }

    void clipboard_cascades_and_refuses_nothing()
    {
        load_boxes({{box_at(100, 100)}, {}});
        editor()->paste();
        QCOMPARE(editor()->history().undo_count(), 0);
        QCOMPARE(slide().elements.size(), 1);
        canvas()->select_all();
        editor()->copy();
        QCOMPARE(f->status(), QStringLiteral("已复制 1 个图层"));
        const QString source = slide().elements[0].id;
        editor()->show_slide(1);
        for (int i = 1; i <= 3; ++i) {
            editor()->paste();
            const Element &pasted = slide().elements.last();
            QCOMPARE(pasted.x, 100.0 + 24 * i);
            QCOMPARE(pasted.y, 100.0 + 24 * i);
            QCOMPARE(pasted.z, i - 1);
            QVERIFY(pasted.id != source);
            QCOMPARE(canvas()->selected_ids(), QStringList{pasted.id});
        }
        QCOMPARE(f->status(), QStringLiteral("已粘贴 1 个图层"));
        QCOMPARE(editor()->history().undo_count(), 3);
        // Cut takes the selection away with a step of its own.
        editor()->cut();
        QCOMPARE(f->status(), QStringLiteral("已剪切 1 个图层"));
        QCOMPARE(slide().elements.size(), 2);
        editor()->undo();
        QCOMPARE(slide().elements.size(), 3);
    }

    void slide_operations()
    {
        QList<QList<Element>> five;
        for (int i = 0; i < 5; ++i)
            five << QList<Element>{box_at(100 * i, 0)};
        load_boxes(five);
        QStringList ids;
        for (const Slide &s : std::as_const(editor()->doc.slides))
            ids << s.id;

        // Slides 2 and 4 of 5: 1, 3, 5 stay with slide 3 (now second) current.
        QListWidget *list = editor()->slide_list()->list_view();
        list->clearSelection();
        list->item(1)->setSelected(true);
        list->item(3)->setSelected(true);
        editor()->delete_slides();
        QStringList left;
        for (const Slide &s : std::as_const(editor()->doc.slides))
            left << s.id;
        QCOMPARE(left, QStringList({ids[0], ids[2], ids[4]}));
        QCOMPARE(editor()->slide_index(), 1);
        QCOMPARE(canvas()->current_slide()->id, ids[2]);
        QCOMPARE(editor()->slide_list()->slide_ids(), left);

        // Duplicating 1 and 3 of 3 puts both copies after slide 3; the last copy is current.
        list->clearSelection();
        list->item(0)->setSelected(true);
        list->item(2)->setSelected(true);
        editor()->duplicate_slides();
        QCOMPARE(editor()->doc.slides.size(), 5);
        QCOMPARE(editor()->doc.slides[3].elements[0].x, 0.0);
        QCOMPARE(editor()->doc.slides[4].elements[0].x, 400.0);
        QVERIFY(editor()->doc.slides[3].id != ids[0]);
        QCOMPARE(editor()->slide_index(), 4);

        // Every slide chosen: the box, nothing deleted.
        const QByteArray before = settled();
        editor()->select_all_slides();
        QCOMPARE(f->status(), QStringLiteral("已全选 5 页幻灯片"));
        editor()->delete_slides();
        QCOMPARE(dialogs().boxes(u"information").last(), QStringLiteral("提示|至少保留一页幻灯片。"));
        QCOMPARE(settled(), before);

        // Reordering onto itself, or with ids that are not the document's, changes nothing.
        const int steps = editor()->history().undo_count();
        editor()->reorder_slides(editor()->slide_list()->slide_ids());
        QStringList wrong = editor()->slide_list()->slide_ids();
        wrong[0] = QStringLiteral("slide_from_elsewhere");
        editor()->reorder_slides(wrong);
        editor()->reorder_slides(editor()->slide_list()->slide_ids().mid(1));
        QCOMPARE(editor()->history().undo_count(), steps);
        QCOMPARE(settled(), before);

        // A real reorder keeps the current slide current.
        editor()->show_slide(2);
        const QString current = editor()->doc.slides[2].id;
        QStringList order = editor()->slide_list()->slide_ids();
        std::reverse(order.begin(), order.end());
        editor()->reorder_slides(order);
        QCOMPARE(editor()->slide_list()->slide_ids(), order);
        QCOMPARE(editor()->doc.slides[editor()->slide_index()].id, current);
        QCOMPARE(editor()->history().undo_count(), steps + 1);
        editor()->undo();
        QCOMPARE(settled(), before);
    }

    void pictures_and_backgrounds()
    {
        const QString photo = write_picture(f->path(QStringLiteral("in/照片.png")));
        dialogs().open_files.enqueue(photo);
        QTest::mouseClick(editor()->insert_image_btn(), Qt::LeftButton);
        QCOMPARE(dialogs().shown.last(), QStringLiteral("open|选择图片|图片 (*.png *.jpg *.jpeg *.bmp *.webp *.gif)"));
        QCOMPARE(slide().elements.size(), 1);
        const Element &picture = slide().elements[0];
        QCOMPARE(picture.type, QStringLiteral("image"));
        QVERIFY(picture.content.startsWith(QStringLiteral("assets/")));
        QCOMPARE(QRectF(picture.x, picture.y, picture.w, picture.h), QRectF(200, 200, 640, 360));
        QVERIFY(QFileInfo::exists(QDir(editor()->work_folder()).filePath(picture.content)));

        // A file that is not a picture is refused before it is copied.
        QVERIFY(write_file(f->path(QStringLiteral("in/假图.png")), "not a picture"));
        dialogs().open_files.enqueue(f->path(QStringLiteral("in/假图.png")));
        editor()->add_picture();
        QCOMPARE(dialogs().boxes(u"warning").last(), QStringLiteral("导入失败|无法识别的图片文件：假图.png"));
        QCOMPARE(slide().elements.size(), 1);
        QCOMPARE(files_under(editor()->work_folder() + QStringLiteral("/assets")).size(), 1);

        // Background picture, keeping the fit; cleared back to a colour; applied to all slides.
        editor()->add_slide();
        editor()->show_slide(0);
        slide().background.fit = QStringLiteral("contain");
        dialogs().open_files.enqueue(photo);
        Q_EMIT editor()->background_panel()->pick_bg_image();
        QCOMPARE(dialogs().shown.last(), QStringLiteral("open|背景图片|图片 (*.png *.jpg *.jpeg *.bmp *.webp *.gif)"));
        QCOMPARE(slide().background.type, QStringLiteral("image"));
        QCOMPARE(slide().background.fit, QStringLiteral("contain"));
        QVERIFY(canvas()->background_picture_item());
        Q_EMIT editor()->background_panel()->apply_to_all();
        QCOMPARE(editor()->doc.slides[1].background, slide().background);
        QCOMPARE(f->status(), QStringLiteral("已将当前背景应用到全部幻灯片，之后仍可单页修改"));
        Q_EMIT editor()->background_panel()->clear_bg_image();
        QCOMPARE(slide().background.type, QStringLiteral("color"));
        QCOMPARE(slide().background.value, QStringLiteral("#1A1A2E"));
        editor()->undo();
        QCOMPARE(slide().background.type, QStringLiteral("image"));
    }

    // One-shot without a selection: sample, apply, end. Sticky by double-click keeps applying.
    void format_painter()
    {
        Element source = new_text_element(QStringLiteral("样板"));
        source.x = 100;
        source.y = 100;
        source.style.font_size = 90;
        source.style.color = QStringLiteral("#FFD54F");
        source.style.bold = true;
        Element first = new_text_element(QStringLiteral("第一"));
        first.x = 100;
        first.y = 500;
        Element second = new_text_element(QStringLiteral("<!--vd-runs-->[{\"t\":\"第二\",\"c\":\"#FF0000\"}]"));
        second.x = 100;
        second.y = 800;
        load_boxes({{source, first, second}});

        QTest::mouseClick(editor()->format_paint_btn(), Qt::LeftButton);
        QVERIFY(editor()->is_format_painter_armed());
        QCOMPARE(f->status(), QStringLiteral("格式刷：先点样板文本框，再点要套用的"));
        f->click(QPointF(150, 130));
        QCOMPARE(f->status(), QStringLiteral("已取样，再点要套用的文本框"));
        QCOMPARE(editor()->history().undo_count(), 0);
        f->click(QPointF(150, 530));
        QCOMPARE(f->status(), QStringLiteral("已套用文字格式"));
        QVERIFY(!editor()->is_format_painter_armed());
        QVERIFY(!editor()->format_paint_btn()->isChecked());
        QCOMPARE(slide().elements[1].style, slide().elements[0].style);
        QCOMPARE(slide().elements[1].content, QStringLiteral("第一"));
        QCOMPARE(editor()->history().undo_count(), 1);

        // Sticky: applies to every clicked box, never to the content; Esc ends it.
        canvas()->select_ids({slide().elements[0].id});
        QTest::mouseDClick(editor()->format_paint_btn(), Qt::LeftButton);
        QVERIFY(editor()->is_format_painter_armed());
        QCOMPARE(f->status(), QStringLiteral("连续格式刷：点文本框套用样式，Esc 取消"));
        f->click(QPointF(150, 830));
        QCOMPARE(f->status(), QStringLiteral("已套用格式，可继续点其他文本框"));
        QVERIFY(editor()->is_format_painter_armed());
        QCOMPARE(slide().elements[2].style.font_size, 90);
        QVERIFY(slide().elements[2].content.contains(QStringLiteral("#FF0000")));
        f->click(QPointF(1800, 1000)); // nothing there: a sticky painter stays
        QVERIFY(editor()->is_format_painter_armed());
        QVERIFY(editor()->consume_escape());
        QCOMPARE(f->status(), QStringLiteral("已取消格式刷"));
        QVERIFY(!editor()->is_format_painter_armed());

        // The painter's style is what new text boxes get, and survives a restart.
        QCOMPARE(editor()->last_text_style().font_size, 90);
        editor()->style_save_timer()->stop();
        QMetaObject::invokeMethod(editor()->style_save_timer(), "timeout");
        AppConfig reread(f->dir.path());
        QCOMPARE(ElementStyle::from_dict(QVariant(reread.load_sermon_text_style())).font_size, 90);
    }

    void drawing_buttons_and_esc()
    {
        QTest::mouseClick(editor()->insert_shape_btn(), Qt::LeftButton);
        QCOMPARE(f->status(), QStringLiteral("拖拽画出形状，Esc 取消"));
        QTest::mouseClick(editor()->insert_text_btn(), Qt::LeftButton);
        QVERIFY(!editor()->insert_shape_btn()->isChecked());
        QCOMPARE(canvas()->draw_kind().value_or(QString()), QStringLiteral("text"));
        QTest::mouseClick(editor()->insert_text_btn(), Qt::LeftButton);
        QCOMPARE(f->status(), QStringLiteral("已取消画文本框"));
        QVERIFY(!canvas()->is_drawing());
        QTest::mouseClick(editor()->insert_shape_btn(), Qt::LeftButton);
        QVERIFY(editor()->consume_escape());
        QCOMPARE(f->status(), QStringLiteral("已取消画框"));
        QVERIFY(!editor()->insert_shape_btn()->isChecked());
        // Focus in a field: Esc moves it to the canvas. Then nothing is left to take the key.
        editor()->property_panel()->controls().x->setFocus();
        QVERIFY(editor()->_focus_is_text_field());
        QVERIFY(editor()->consume_escape());
        QVERIFY(canvas()->hasFocus());
        QVERIFY(!editor()->consume_escape());
        editor()->hide();
        QVERIFY(!editor()->consume_escape());
    }

    void wheel_pages_with_guard()
    {
        load_boxes({{}, {}, {}});
        QVERIFY(editor()->_page_by_wheel(-120, 1000));
        QCOMPARE(editor()->slide_index(), 1);
        QVERIFY(!editor()->_page_by_wheel(-120, 1100));
        QCOMPARE(editor()->slide_index(), 1);
        QVERIFY(editor()->_page_by_wheel(-120, 1200));
        QCOMPARE(editor()->slide_index(), 2);
        QCOMPARE(editor()->slide_list()->current_index(), 2);
        QVERIFY(editor()->_page_by_wheel(-120, 1400)); // past the end: nothing to show
        QCOMPARE(editor()->slide_index(), 2);
        QVERIFY(editor()->_page_by_wheel(120, 1600));
        QCOMPARE(editor()->slide_index(), 1);
        QVERIFY(!editor()->_page_by_wheel(0, 2000));
    }

    void select_all_by_keys()
    {
        load_boxes({{box_at(0, 0), box_at(400, 0), box_at(800, 0)}, {}});
        canvas()->setFocus();
        QTest::keyClick(canvas(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(canvas()->selected_elements().size(), 3);
        QCOMPARE(f->status(), QStringLiteral("已全选 3 个图层"));
        QCOMPARE(editor()->side_tabs()->currentIndex(), 1);
        QTest::keyClick(canvas(), Qt::Key_Backspace);
        QVERIFY(slide().elements.isEmpty());
        QCOMPARE(editor()->side_tabs()->currentIndex(), 0);
        editor()->undo();
        QCOMPARE(slide().elements.size(), 3);
        QTest::keyClick(canvas(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f->status(), QStringLiteral("已全选 2 页幻灯片"));
        QVERIFY(editor()->slide_list()->list_view()->hasFocus());
        // Del in the focused slide list deletes slides, never the canvas's selected elements.
        canvas()->select_all();
        editor()->slide_list()->list_view()->setFocus();
        QTest::keyClick(editor()->slide_list()->list_view(), Qt::Key_Delete);
        QCOMPARE(dialogs().boxes(u"information").last(), QStringLiteral("提示|至少保留一页幻灯片。"));
        editor()->slide_list()->list_view()->clearSelection();
        editor()->slide_list()->list_view()->item(1)->setSelected(true);
        QTest::keyClick(editor()->slide_list()->list_view(), Qt::Key_Delete);
        QCOMPARE(editor()->doc.slides.size(), 1);
        QCOMPARE(slide().elements.size(), 3);
    }

    // While presenting without the editing canvas every change is refused with the hint and the
    // document stays as it was; copying is silently nothing.
    void editing_lock()
    {
        load_boxes({{box_at(100, 100)}, {}});
        canvas()->select_all();
        editor()->copy();
        const QByteArray before = settled();
        // As the session tells it when a presentation starts: the preview, every control locked.
        editor()->presentation_started();
        const std::function<void()> commands[] = {
            [this] { editor()->add_slide(); },       [this] { editor()->delete_slides(); },
            [this] { editor()->duplicate_slides(); }, [this] { editor()->paste(); },
            [this] { editor()->cut(); },             [this] { editor()->delete_selected(); },
            [this] { editor()->undo(); },            [this] { editor()->apply_background_to_all(); },
            [this] { editor()->clear_background_image(); }, [this] { editor()->add_picture(); },
            [this] { editor()->start_format_painter(false); },
            [this] { editor()->insert_text_btn()->toggle(); },
            [this] { Q_EMIT editor()->property_panel()->align_requested(QStringLiteral("left")); },
        };
        for (const auto &command : commands) {
            editor()->statusBar()->clearMessage();
            command();
            QCOMPARE(f->status(), QStringLiteral("放映中请先点「编辑」再操作"));
        }
        QVERIFY(!editor()->insert_text_btn()->isChecked());
        QVERIFY(!editor()->format_paint_btn()->isChecked());
        editor()->statusBar()->clearMessage();
        editor()->copy();
        QCOMPARE(f->status(), QString());
        QCOMPARE(settled(), before);
        QVERIFY(dialogs().shown.isEmpty());
    }

    // Presenting needs the main window and a projection; without them nothing changes but a box.
    void presenting_refused()
    {
        f->editor->start_presentation();
        QCOMPARE(dialogs().boxes(u"information").last(), QStringLiteral("放映|无法打开扩展显示，请检查屏幕设置。"));
        QVERIFY(!editor()->is_presenting());
        QVERIFY(editor()->play_btn()->isEnabled());
        QVERIFY(!editor()->stop_btn()->isEnabled());
        QVERIFY(!editor()->edit_btn()->isEnabled());
        QVERIFY(editor()->canvas()->isVisible());
        editor()->set_host(nullptr);
        editor()->start_presentation();
        QCOMPARE(dialogs().boxes(u"warning").last(), QStringLiteral("放映|无法连接到主窗口。"));
        QVERIFY(!editor()->is_presenting());
        // Stepping without a presentation is nothing.
        editor()->_present_next();
        QCOMPARE(editor()->slide_index(), 0);
    }

    // The editor with a slide of text, a picture and a shape, one element selected with handles.
    void pictures_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures()
    {
        QFETCH(QString, theme);
        editor()->apply_theme(theme);
        const QString bg = write_picture(editor()->work_folder() + QStringLiteral("/assets/bg.png"), QSize(1920, 1080),
                                         QColor(0x1B, 0x2A, 0x4A), QColor(0x24, 0x3B, 0x63));
        Q_UNUSED(bg);
        const QString photo = write_picture(editor()->work_folder() + QStringLiteral("/assets/cross.png"), QSize(640, 360),
                                            QColor(0xE8, 0xC5, 0x7A), QColor(0xB0, 0x7A, 0x3C));
        Q_UNUSED(photo);
        Slide s = new_slide();
        s.background.type = QStringLiteral("image");
        s.background.value = QStringLiteral("assets/bg.png");
        Element title = new_text_element(QStringLiteral("约翰福音 3:16"));
        title.x = 120;
        title.y = 90;
        title.w = 1100;
        title.style.font_size = 96;
        title.style.bold = true;
        Element body = new_text_element(QStringLiteral("神爱世人，甚至将他的独生子赐给他们，\n叫一切信他的，不致灭亡，反得永生。"));
        body.x = 120;
        body.y = 330;
        body.w = 1000;
        body.style.font_size = 54;
        Element picture = new_image_element(QStringLiteral("assets/cross.png"), 1220, 300, 560, 315);
        Element band = new_shape_element(QStringLiteral("rect"), 1920, 1080, QStringLiteral("#000000"), 0.45);
        band.x = 0;
        band.y = 880;
        band.w = 1920;
        band.h = 200;
        Element footer = new_text_element(QStringLiteral("主日崇拜 · 2026 年 12 月 20 日"));
        footer.x = 120;
        footer.y = 930;
        footer.w = 1200;
        footer.style.font_size = 40;
        s.elements = {band, title, body, picture, footer};
        s.animations = {new_anim_step(title.id, QStringLiteral("fade"), 0),
                        new_anim_step(body.id, QStringLiteral("fly-up"), 1, QStringLiteral("after_previous")),
                        new_anim_step(picture.id, QStringLiteral("zoom"), 2)};
        s.transition.kind = QStringLiteral("fade");
        s.transition.duration_ms = 600;
        editor()->doc.slides = {s, new_slide(QStringLiteral("#2B2D42")), new_slide(QStringLiteral("#3D405B"))};
        editor()->slide_list()->set_document(&editor()->doc, 0);
        editor()->show_slide(0);
        canvas()->select_ids({picture.id});
        QTRY_VERIFY_WITH_TIMEOUT(!editor()->thumbnail_timer()->isActive(), LONG);
        for (int row = 0; row < 3; ++row)
            editor()->slide_list()->update_thumbnail(row, canvas()->render_slide_thumbnail(editor()->doc, editor()->doc.slides[row], 336));
        QCOMPARE(missing_glyphs(QFont(QStringLiteral("微软雅黑")), QStringLiteral("约翰福音神爱世人主日崇拜")), 0);
        QTest::qWait(50);
        save_snapshot(f->window.get(), QStringLiteral("sermon_editor_selected_%1").arg(theme));

        // Each tab of the side rail with the body text selected.
        canvas()->select_ids({body.id});
        const QStringList tabs = {QStringLiteral("background"), QStringLiteral("properties"), QStringLiteral("animations"),
                                  QStringLiteral("transition")};
        for (int tab = 0; tab < tabs.size(); ++tab) {
            editor()->side_tabs()->setCurrentIndex(tab);
            QTest::qWait(20);
            save_snapshot(f->window.get(), QStringLiteral("sermon_editor_tab_%1_%2").arg(tabs[tab], theme));
        }

        // A rubber band drawn from an empty corner around the body text and the picture.
        canvas()->select_ids({});
        QTest::mousePress(f->viewport(), Qt::LeftButton, {}, f->at(QPointF(1860, 270)));
        QTest::mouseMove(f->viewport(), f->at(QPointF(1000, 500)));
        QTest::mouseMove(f->viewport(), f->at(QPointF(100, 640)));
        QCOMPARE(canvas()->selected_ids(), (QStringList{body.id, picture.id}));
        save_snapshot(f->window.get(), QStringLiteral("sermon_editor_rubber_band_%1").arg(theme));
        QTest::mouseRelease(f->viewport(), Qt::LeftButton, {}, f->at(QPointF(100, 640)));
    }
};

QTEST_MAIN(TestSermonEditorCommands)
#include "tst_sermon_editor_commands.moc"

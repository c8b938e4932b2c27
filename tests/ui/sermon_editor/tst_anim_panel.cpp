// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel_fixtures.h"

#include "core/sermon/rich_text.h"
#include "support/widget_checks.h"
#include "ui/sermon/editor/anim_panel.h"
#include "ui/sermon/sermon_combo_box.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace veridane;
using namespace veridane::test;
using namespace Qt::StringLiterals;

namespace {

AnimStep step(const QString &id, const QString &element_id, int order, const QString &kind = u"fade"_s,
              const QString &trigger = u"on_click"_s)
{
    AnimStep result = new_anim_step(element_id, kind, order, trigger);
    result.id = id;
    return result;
}

QStringList step_ids(const Slide &slide)
{
    QStringList ids;
    for (const AnimStep &entry : slide.sorted_animations())
        ids.append(entry.id);
    return ids;
}

QList<int> orders(const Slide &slide)
{
    QList<int> result;
    for (const AnimStep &entry : slide.animations)
        result.append(entry.order);
    return result;
}

} // namespace

class TestAnimPanel : public QObject
{
    Q_OBJECT

    // A slide of a title, a shape and a picture with three steps, one per element.
    Slide m_slide;
    std::unique_ptr<AnimPanel> m_panel;

    Element &title() { return m_slide.elements[0]; }

private Q_SLOTS:
    void initTestCase() { quiet_offscreen_platform_warnings(); }

    void init()
    {
        m_slide = new_slide();
        m_slide.elements = {text_element(u"奇异恩典"_s), shape_element(), image_element()};
        m_slide.animations = {step(u"s2"_s, m_slide.elements[1].id, 1, u"zoom"_s, u"with_previous"_s),
                              step(u"s1"_s, m_slide.elements[0].id, 0, u"fly-up"_s),
                              step(u"s3"_s, m_slide.elements[2].id, 2, u"wipe-left"_s, u"after_previous"_s)};
        m_panel = std::make_unique<AnimPanel>();
        m_panel->show();
        m_panel->set_slide(&m_slide);
    }

    void cleanup() { m_panel.reset(); }

    void rows_in_play_order()
    {
        QCOMPARE(m_panel->objectName(), u"sermonAnimPanel"_s);
        QCOMPARE(row_texts(m_panel->step_list()),
                 (QStringList{u"1. [单击时] 飞入·自下 · 奇异恩典"_s, u"2. [与上一动画同时] 缩放 · 形状"_s,
                              u"3. [上一动画之后] 擦除·自右 · 图片"_s}));
        QCOMPARE(m_panel->kind_box()->count(), 10);
        QCOMPARE(m_panel->trigger_box()->itemText(2), u"上一动画之后"_s);
        QCOMPARE(m_panel->duration_spin()->minimum(), 100);
        QCOMPARE(m_panel->duration_spin()->maximum(), 5000);
        QCOMPARE(m_panel->duration_spin()->singleStep(), 100);
        QCOMPARE(m_panel->add_button()->toolTip(), u"为当前选中元素添加入场动画"_s);
    }

    // What a row calls its element: visible text on one line, cut at 12 characters; "文本" for
    // blank text; "（已删）" once the element is gone; raw values for words outside the tables.
    void element_labels_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("label");
        QTest::newRow("short") << u"主祷文"_s << u"主祷文"_s;
        QTest::newRow("line breaks") << u"  第一行\n第二行\r\n"_s << u"第一行 第二行"_s;
        QTest::newRow("long") << u"我们在天上的父，愿人都尊你的名为圣"_s << u"我们在天上的父，愿人都尊…"_s;
        QTest::newRow("exactly twelve") << u"一二三四五六七八九十甲乙"_s << u"一二三四五六七八九十甲乙"_s;
        QTest::newRow("blank") << u" \n \t "_s << u"文本"_s;
        QTest::newRow("runs") << encode_rich_runs({{u"红色"_s, u"#FF0000"_s}, {u"字"_s, u"#00FF00"_s}}) << u"红色字"_s;
        // A character outside the Basic Multilingual Plane counts once and is never cut in half.
        QTest::newRow("rare characters") << u"𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇𠀈𠀉𠀊𠀋𠀌"_s << u"𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇𠀈𠀉𠀊𠀋…"_s;
    }
    void element_labels()
    {
        QFETCH(QString, content);
        QFETCH(QString, label);
        title().content = content;
        QCOMPARE(AnimPanel::element_label(&m_slide, title().id), label);
    }

    void labels_for_missing_things()
    {
        QCOMPARE(AnimPanel::element_label(&m_slide, u"el_gone"_s), u"（已删）"_s);
        QCOMPARE(AnimPanel::element_label(nullptr, u"el_0123456789ab"_s), u"el_01234"_s);
        QCOMPARE(AnimPanel::row_text(4, u"spin"_s, u"on_hover"_s, u"文本"_s), u"4. [on_hover] spin · 文本"_s);
    }

    // A step whose element was deleted stays listed as deleted and can still be removed.
    void step_of_deleted_element()
    {
        m_slide.elements.removeAt(1);
        m_panel->refresh();
        QCOMPARE(m_panel->step_list()->item(1)->text(), u"2. [与上一动画同时] 缩放 · （已删）"_s);
        m_panel->step_list()->setCurrentRow(1);
        QTest::mouseClick(m_panel->delete_button(), Qt::LeftButton);
        QCOMPARE(step_ids(m_slide), (QStringList{u"s1"_s, u"s3"_s}));
        QCOMPARE(orders(m_slide), (QList<int>{0, 1}));
        QCOMPARE(m_panel->step_list()->currentRow(), 1);
    }

    // Adding needs a selected element; without one the status bar says so and nothing changes.
    void add_needs_an_element()
    {
        QSignalSpy before(m_panel.get(), &AnimPanel::before_change);
        QSignalSpy status(m_panel.get(), &AnimPanel::status_message);
        QTest::mouseClick(m_panel->add_button(), Qt::LeftButton);
        // An element selected a moment ago but deleted since is no selection either.
        const Element gone = m_slide.elements.takeAt(1);
        m_panel->set_selected_element(&gone);
        QTest::mouseClick(m_panel->add_button(), Qt::LeftButton);
        QCOMPARE(status.count(), 2);
        QCOMPARE(status.at(0).at(0).toString(), u"请先选中一个元素再添动画"_s);
        QCOMPARE(status.at(0).at(1).toInt(), 3000);
        QCOMPARE(before.count(), 0);
        QCOMPARE(m_slide.animations.size(), 3);
        QCOMPARE(m_panel->selected_element_id(), gone.id);
    }

    // A new step takes the chosen kind, trigger and duration, plays last and becomes current;
    // before_change comes before the slide changes and changed after.
    void add_appends_with_chosen_values()
    {
        m_panel->set_selected_element(&title());
        m_panel->kind_box()->setCurrentIndex(m_panel->kind_box()->findData(u"wipe-up"_s));
        m_panel->trigger_box()->setCurrentIndex(2);
        m_panel->duration_spin()->setValue(1300);
        QCOMPARE(m_slide.animations.size(), 3);

        qsizetype steps_at_before = -1;
        connect(m_panel.get(), &AnimPanel::before_change, this, [&] { steps_at_before = m_slide.animations.size(); });
        QSignalSpy changed(m_panel.get(), &AnimPanel::changed);
        QTest::mouseClick(m_panel->add_button(), Qt::LeftButton);
        QCOMPARE(steps_at_before, 3);
        QCOMPARE(changed.count(), 1);
        const AnimStep added = m_slide.sorted_animations().last();
        QCOMPARE(added.element_id, title().id);
        QCOMPARE(added.kind, u"wipe-up"_s);
        QCOMPARE(added.trigger, u"after_previous"_s);
        QCOMPARE(added.duration_ms, 1300);
        QCOMPARE(added.delay_ms, 0);
        QVERIFY(added.id.startsWith(u"anim_"_s));
        QCOMPARE(orders(m_slide), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(m_panel->step_list()->currentRow(), 3);
        QCOMPARE(m_panel->step_list()->item(3)->text(), u"4. [上一动画之后] 擦除·自下 · 奇异恩典"_s);
    }

    // Order keys of a stored deck need not be 0, 1, 2; an added step still plays last.
    void add_after_gapped_orders()
    {
        m_slide.animations = {step(u"a"_s, title().id, 0), step(u"b"_s, title().id, 7)};
        m_panel->refresh();
        m_panel->set_selected_element(&title());
        QTest::mouseClick(m_panel->add_button(), Qt::LeftButton);
        const QStringList ids = step_ids(m_slide);
        QCOMPARE(ids.mid(0, 2), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(orders(m_slide), (QList<int>{0, 1, 2}));
        QCOMPARE(m_panel->step_list()->currentRow(), 2);
    }

    // Moving swaps with the neighbour in play order and renumbers; at the ends nothing happens.
    void move_up_and_down()
    {
        QSignalSpy before(m_panel.get(), &AnimPanel::before_change);
        m_panel->step_list()->setCurrentRow(0);
        QTest::mouseClick(m_panel->up_button(), Qt::LeftButton);
        QCOMPARE(before.count(), 0);
        QTest::mouseClick(m_panel->down_button(), Qt::LeftButton);
        QCOMPARE(step_ids(m_slide), (QStringList{u"s2"_s, u"s1"_s, u"s3"_s}));
        QCOMPARE(m_panel->step_list()->currentRow(), 1);
        QTest::mouseClick(m_panel->down_button(), Qt::LeftButton);
        QCOMPARE(step_ids(m_slide), (QStringList{u"s2"_s, u"s3"_s, u"s1"_s}));
        QCOMPARE(orders(m_slide), (QList<int>{0, 1, 2}));
        QCOMPARE(m_slide.animations.at(2).id, u"s1"_s);
        QTest::mouseClick(m_panel->down_button(), Qt::LeftButton);
        QCOMPARE(before.count(), 2);
    }

    // Choosing a row shows its values; the controls change nothing until "应用" is pressed.
    void choose_then_apply()
    {
        m_panel->step_list()->setCurrentRow(2);
        QCOMPARE(m_panel->kind_box()->currentData().toString(), u"wipe-left"_s);
        QCOMPARE(m_panel->trigger_box()->currentData().toString(), u"after_previous"_s);
        QCOMPARE(m_panel->duration_spin()->value(), 500);

        QSignalSpy changed(m_panel.get(), &AnimPanel::changed);
        m_panel->kind_box()->setCurrentIndex(0);
        m_panel->duration_spin()->setValue(2000);
        QCOMPARE(m_slide.sorted_animations().at(2).kind, u"wipe-left"_s);
        QCOMPARE(changed.count(), 0);

        const int delay = 350;
        m_slide.animations[2].delay_ms = delay;
        QTest::mouseClick(m_panel->apply_button(), Qt::LeftButton);
        const AnimStep applied = m_slide.sorted_animations().at(2);
        QCOMPARE(applied.kind, u"fade"_s);
        QCOMPARE(applied.duration_ms, 2000);
        QCOMPARE(applied.delay_ms, delay);
        QCOMPARE(m_panel->step_list()->currentRow(), 2);
        QCOMPARE(changed.count(), 1);
    }

    // Under the editing lock nothing changes and nothing is announced.
    void edit_guard_refuses()
    {
        int asked = 0;
        m_panel->set_edit_guard([&] {
            ++asked;
            return false;
        });
        m_panel->set_selected_element(&title());
        m_panel->step_list()->setCurrentRow(1);
        QSignalSpy before(m_panel.get(), &AnimPanel::before_change);
        const QList<AnimStep> steps = m_slide.animations;
        for (QPushButton *button : {m_panel->add_button(), m_panel->delete_button(), m_panel->up_button(),
                                    m_panel->down_button(), m_panel->apply_button()})
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(asked, 5);
        QCOMPARE(before.count(), 0);
        QCOMPARE(m_slide.animations, steps);
    }

    // During a presentation at cursor 2 of 4: rows 1 and 2 played, row 3 next and current,
    // row 4 still to come; without a presentation every row looks the same.
    void play_cursor_colours()
    {
        m_slide.animations.append(step(u"s4"_s, title().id, 3));
        m_panel->refresh();
        m_panel->set_play_cursor(2);
        QListWidget *list = m_panel->step_list();
        const QColor played = list->item(0)->foreground().color();
        QCOMPARE(list->item(1)->foreground().color(), played);
        const QColor next = list->item(2)->foreground().color();
        const QColor later = list->item(3)->foreground().color();
        QVERIFY(played != next && next != later && played != later);
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(m_panel->kind_box()->currentData().toString(), u"wipe-left"_s);

        // The list text here is dark (no stylesheet): the darker variants are used.
        QCOMPARE(played, QColor(u"#4D7C0F"_s));
        list->setStyleSheet(u"QListWidget { color: #E8EDF5; background: #1F2633; }"_s);
        m_panel->set_play_cursor(2);
        QCOMPARE(list->item(0)->foreground().color(), QColor(u"#8BC34A"_s));
        QCOMPARE(list->item(2)->foreground().color(), QColor(u"#FFD54F"_s));
        QCOMPARE(list->item(3)->foreground().color(), QColor(u"#9AA4B2"_s));

        m_panel->set_play_cursor(AnimPanel::NOT_PRESENTING);
        for (int row = 0; row < list->count(); ++row)
            QCOMPARE(list->item(row)->foreground().color(), QColor(u"#E8EEF6"_s));

        // A cursor past the end colours every row played and makes none current by force.
        m_panel->set_play_cursor(9);
        QCOMPARE(list->item(3)->foreground().color(), QColor(u"#8BC34A"_s));
    }

    void without_slide()
    {
        m_panel->set_slide(nullptr);
        QCOMPARE(m_panel->step_list()->count(), 0);
        m_panel->set_selected_element(&title());
        QSignalSpy before(m_panel.get(), &AnimPanel::before_change);
        QTest::mouseClick(m_panel->add_button(), Qt::LeftButton);
        QTest::mouseClick(m_panel->delete_button(), Qt::LeftButton);
        QCOMPARE(before.count(), 0);
    }
};

QTEST_MAIN(TestAnimPanel)
#include "tst_anim_panel.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel_fixtures.h"

#include "core/sermon/font_resolution.h"
#include "support/widget_checks.h"
#include "ui/fonts.h"
#include "ui/sermon/editor/panel_color_button.h"
#include "ui/sermon/editor/property_font_list.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/sermon_combo_box.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace veridane;
using namespace veridane::test;
using namespace Qt::StringLiterals;

namespace {

using Elements = QList<Element *>;

// Replaces a spin box's text the way an operator does: select everything, type, press Enter.
void type_into(QSpinBox *spin, const QString &text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
}

} // namespace

class TestPropertyPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<PropertyPanel> m_panel;
    ScriptedPicker m_picker;

    const PropertyPanel::Controls &c() const { return m_panel->controls(); }

private Q_SLOTS:
    void initTestCase()
    {
        quiet_offscreen_platform_warnings();
        install_font_substitutions();
        QApplication::setFont(QFont(u"Microsoft YaHei UI"_s, 10));
    }

    void init()
    {
        m_panel = std::make_unique<PropertyPanel>();
        m_picker = ScriptedPicker();
        m_panel->set_color_picker(m_picker.picker());
        m_panel->resize(340, 900);
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }

    void cleanup() { m_panel.reset(); }

    void starts_empty()
    {
        QCOMPARE(m_panel->objectName(), u"sermonPropertyPanel"_s);
        QCOMPARE(c().hint->text(), u"点画布上的文字或形状开始编辑。\n也可点顶栏「文本」拖出新文本框。"_s);
        for (QWidget *section : {c().text_section, c().shape_section, c().geometry_section, c().layer_section, c().align_section})
            QVERIFY(!section->isVisible());
        QCOMPARE(c().size->value(), 48);
        QCOMPARE(c().line_spacing->value(), 120);
        QCOMPARE(c().opacity->value(), 100);
        QVERIFY(c().wrap->isChecked());
        QCOMPARE(m_panel->align_relative_mode(), u"slide"_s);
    }

    // Which sections a selection shows: text only for text, shape only for shapes, pictures only
    // position and layers; a mixed selection shows the sections of every type in it.
    void sections_follow_types_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("shape");
        QTest::addColumn<QString>("hint");
        QTest::newRow("text") << QStringList{u"text"_s} << true << false << u"已选 1 个图层。可相对幻灯片对齐。"_s;
        QTest::newRow("image") << QStringList{u"image"_s} << false << false << u"已选 1 个图层。可相对幻灯片对齐。"_s;
        QTest::newRow("shape") << QStringList{u"shape"_s} << false << true << u"已选 1 个图层。可相对幻灯片对齐。"_s;
        QTest::newRow("text and shape") << QStringList{u"text"_s, u"shape"_s} << true << true
                                        << u"已选 2 个图层。改字号/颜色/尺寸会一并应用到选中项；对齐相对幻灯片；分布需 ≥3。"_s;
        QTest::newRow("two pictures") << QStringList{u"image"_s, u"image"_s} << false << false
                                      << u"已选 2 个图层。改字号/颜色/尺寸会一并应用到选中项；对齐相对幻灯片；分布需 ≥3。"_s;
    }
    void sections_follow_types()
    {
        QFETCH(QStringList, types);
        QFETCH(bool, text);
        QFETCH(bool, shape);
        QFETCH(QString, hint);
        QList<Element> elements;
        for (const QString &type : types)
            elements.append(type == u"text" ? text_element() : type == u"shape" ? shape_element() : image_element());
        Elements pointers;
        for (Element &element : elements)
            pointers.append(&element);
        m_panel->set_selection(pointers);
        QCOMPARE(c().text_section->isVisible(), text);
        QCOMPARE(c().shape_section->isVisible(), shape);
        QVERIFY(c().geometry_section->isVisible());
        QVERIFY(c().layer_section->isVisible());
        QVERIFY(c().align_section->isVisible());
        QCOMPARE(c().hint->text(), hint);

        // Showing one element directly names its type.
        m_panel->set_element(pointers.first());
        const QString label = types.first() == u"text" ? u"文本"_s : types.first() == u"shape" ? u"形状"_s : u"图片"_s;
        QCOMPARE(c().hint->text(), u"元素："_s + label);

        m_panel->set_selection({});
        for (QWidget *section : {c().text_section, c().shape_section, c().geometry_section, c().layer_section, c().align_section})
            QVERIFY(!section->isVisible());
        QCOMPARE(c().hint->text(), PropertyPanel::INITIAL_HINT);
    }

    // Layer commands need exactly one element; aligning to the slide one or more, to the other
    // objects two or more; distributing three or more.
    void enabling_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("relative_to_objects");
        QTest::addColumn<bool>("layers");
        QTest::addColumn<bool>("align");
        QTest::addColumn<bool>("distribute");
        QTest::addColumn<QString>("hint");
        QTest::newRow("1 slide") << 1 << false << true << true << false << u"已选 1 个图层。可相对幻灯片对齐。"_s;
        QTest::newRow("1 objects") << 1 << true << true << false << false << u"已选 1 个图层。「相对于对象」需再选至少 1 个。"_s;
        QTest::newRow("2 objects") << 2 << true << false << true << false
                                   << u"已选 2 个图层。改字号/颜色/尺寸会一并应用到选中项；对齐相对对象；分布需 ≥3。"_s;
        QTest::newRow("3 slide") << 3 << false << false << true << true
                                 << u"已选 3 个图层。改字号/颜色/尺寸会一并应用到选中项；对齐相对幻灯片；分布需 ≥3。"_s;
    }
    void enabling()
    {
        QFETCH(int, count);
        QFETCH(bool, relative_to_objects);
        QFETCH(bool, layers);
        QFETCH(bool, align);
        QFETCH(bool, distribute);
        QFETCH(QString, hint);
        QList<Element> elements(count, text_element());
        Elements pointers;
        for (Element &element : elements)
            pointers.append(&element);
        m_panel->set_selection(pointers);
        // The mode is chosen after selecting, as an operator would; enabling follows at once.
        c().relative->setCurrentIndex(relative_to_objects ? 1 : 0);
        QCOMPARE(m_panel->align_relative_mode(), relative_to_objects ? u"selection"_s : u"slide"_s);
        for (QPushButton *button : c().layer_buttons)
            QCOMPARE(button->isEnabled(), layers);
        for (QPushButton *button : c().align_buttons)
            QCOMPARE(button->isEnabled(), align);
        for (QPushButton *button : c().distribute_buttons)
            QCOMPARE(button->isEnabled(), distribute);
        QCOMPARE(c().hint->text(), hint);
        // Selecting again keeps the chosen mode.
        m_panel->set_selection(pointers);
        QCOMPARE(c().hint->text(), hint);
    }

    void requests_carry_their_words()
    {
        QList<Element> elements(3, shape_element());
        m_panel->set_selection({&elements[0]});
        QSignalSpy layer(m_panel.get(), &PropertyPanel::layer_reorder);
        for (QPushButton *button : c().layer_buttons)
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(layer.count(), 4);
        QStringList actions;
        for (const QList<QVariant> &call : layer)
            actions.append(call.at(0).toString());
        QCOMPARE(actions, (QStringList{u"front"_s, u"up"_s, u"down"_s, u"back"_s}));
        QCOMPARE(c().layer_buttons.at(0)->toolTip(), u"移到最上层"_s);

        m_panel->set_selection({&elements[0], &elements[1], &elements[2]});
        QSignalSpy align(m_panel.get(), &PropertyPanel::align_requested);
        QSignalSpy distribute(m_panel.get(), &PropertyPanel::distribute_requested);
        for (QPushButton *button : c().align_buttons)
            QTest::mouseClick(button, Qt::LeftButton);
        for (QPushButton *button : c().distribute_buttons)
            QTest::mouseClick(button, Qt::LeftButton);
        QStringList modes;
        for (const QList<QVariant> &call : align)
            modes.append(call.at(0).toString());
        QCOMPARE(modes, (QStringList{u"left"_s, u"hcenter"_s, u"right"_s, u"top"_s, u"vcenter"_s, u"bottom"_s}));
        QCOMPARE(distribute.count(), 2);
        QCOMPARE(distribute.at(0).at(0).toString(), u"h"_s);
        QCOMPARE(distribute.at(1).at(0).toString(), u"v"_s);
        // Nothing was written into the elements by the requests.
        QCOMPARE(elements[0], elements[1]);
    }

    // A single element takes every field as the controls hold it: an element at x = −50.4 comes
    // back at 0 together with the bold that was switched on.
    void single_element_takes_every_field()
    {
        Element element = text_element();
        element.x = -50.4;
        element.y = 12.7;
        element.w = 0.5;
        element.style.align = u"justify"_s;
        m_panel->set_selection({&element});
        QCOMPARE(c().x->value(), 0);
        QCOMPARE(c().y->value(), 12);
        QCOMPARE(c().w->value(), 1);
        QCOMPARE(c().align->currentData().toString(), u"left"_s);

        QSignalSpy before(m_panel.get(), &PropertyPanel::before_change);
        QSignalSpy changed(m_panel.get(), &PropertyPanel::element_changed);
        bool bold_before_write = true;
        connect(m_panel.get(), &PropertyPanel::before_change, this, [&] { bold_before_write = element.style.bold; });
        QTest::mouseClick(c().bold, Qt::LeftButton);
        QCOMPARE(before.count(), 1);
        QVERIFY(!bold_before_write);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<Elements>(), Elements{&element});
        QVERIFY(element.style.bold);
        QCOMPARE(element.x, 0.0);
        QCOMPARE(element.y, 12.0);
        QCOMPARE(element.w, 1.0);
        // "justify" cannot be shown, so the write stores the box's entry.
        QCOMPARE(element.style.align, u"left"_s);
    }

    // The outline of a shape: shown rounded, written only when its own controls change, so
    // editing the fill does not round an imported width; a width of 0 removes the outline.
    void outline_and_rounded_boxes()
    {
        Element element = shape_element(u"round-rect"_s, u"#4F81BD"_s);
        element.style.line_color = u"#C0504D"_s;
        element.style.line_width = 5.67;
        m_panel->set_selection({&element});
        QCOMPARE(c().shape->currentData().toString(), u"round-rect"_s);
        QCOMPARE(c().shape->currentText(), u"圆角矩形"_s);
        QCOMPARE(c().line_width->value(), 6);
        QCOMPARE(c().line_color->text(), u"#C0504D"_s);
        c().opacity->setValue(40);
        QCOMPARE(element.style.opacity, 0.4);
        QCOMPARE(element.style.line_width, 5.67);
        c().line_width->setValue(3);
        QCOMPARE(element.style.line_width, 3.0);
        QCOMPARE(element.style.line_color, u"#C0504D"_s);
        c().line_width->setValue(0);
        QVERIFY(!element.style.line_color && !element.style.line_width);

        // A colour picked for a shape without an outline gives it a thin one.
        m_picker.answer = QColor(u"#00FF00"_s);
        QTest::mouseClick(c().line_color, Qt::LeftButton);
        QCOMPARE(m_picker.title, u"轮廓颜色"_s);
        QCOMPARE(element.style.line_color, u"#00FF00"_s);
        QCOMPARE(element.style.line_width, 3.0);
    }

    // Vertical alignment is offered for text; the operator's line spacing replaces an exact line
    // height, which other edits keep.
    void text_anchoring_and_exact_line_height()
    {
        Element element = text_element();
        element.style.v_align = u"bottom"_s;
        element.style.line_height = 90;
        element.style.line_spacing = 150;
        m_panel->set_selection({&element});
        QCOMPARE(c().v_align->currentData().toString(), u"bottom"_s);
        QTest::mouseClick(c().bold, Qt::LeftButton);
        QCOMPARE(element.style.line_height, 90);
        QCOMPARE(element.style.v_align, u"bottom"_s);
        c().v_align->setCurrentIndex(c().v_align->findData(u"middle"_s));
        QCOMPARE(element.style.v_align, u"middle"_s);
        c().line_spacing->setValue(120);
        QCOMPARE(element.style.line_spacing, 120);
        QVERIFY(!element.style.line_height);
    }

    // Several elements take only the field that changed: two texts in white and red keep their
    // colours when the size changes, and both take a picked colour.
    void several_elements_take_only_the_changed_field()
    {
        Element white = text_element(u"甲"_s, u"#FFFFFF"_s);
        Element red = text_element(u"乙"_s, u"#ff0000"_s);
        Element box = shape_element(u"ellipse"_s, u"#112233"_s, 0.4);
        white.x = 100;
        red.x = 300;
        box.x = 500;
        m_panel->set_selection({&white, &red, &box});
        QVERIFY(c().font_color->is_mixed());
        QCOMPARE(c().font_color->text(), u"混合"_s);
        QCOMPARE(c().x->value(), 100);

        QSignalSpy changed(m_panel.get(), &PropertyPanel::element_changed);
        c().size->setFocus();
        QTest::keyClick(c().size, Qt::Key_Up);
        QCOMPARE(white.style.font_size, 49);
        QCOMPARE(red.style.font_size, 49);
        QCOMPARE(box.style.font_size, 48);
        QCOMPARE(white.style.color, u"#FFFFFF"_s);
        QCOMPARE(red.style.color, u"#ff0000"_s);
        QCOMPARE(white.x, 100.0);
        QCOMPARE(red.x, 300.0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<Elements>(), (Elements{&white, &red, &box}));

        // The dialog starts at the first element's colour; the pick reaches the texts only.
        m_picker.answer = QColor(u"#00aa55"_s);
        QTest::mouseClick(c().font_color, Qt::LeftButton);
        QCOMPARE(m_picker.title, u"文字颜色"_s);
        QCOMPARE(m_picker.initial, QColor(u"#FFFFFF"_s));
        QCOMPARE(white.style.color, u"#00AA55"_s);
        QCOMPARE(red.style.color, u"#00AA55"_s);
        QCOMPARE(box.style.color, u"#112233"_s);
        QCOMPARE(c().font_color->text(), u"#00AA55"_s);

        // A position typed in moves every element to it.
        type_into(c().y, u"250"_s);
        QCOMPARE(white.y, 250.0);
        QCOMPARE(box.y, 250.0);
        QCOMPARE(box.x, 500.0);
    }

    // Values that differ: the first element's is shown (or off for bold and italic, on for wrap).
    void common_values_data()
    {
        QTest::addColumn<bool>("same");
        QTest::newRow("same") << true;
        QTest::newRow("different") << false;
    }
    void common_values()
    {
        QFETCH(bool, same);
        Element first = text_element();
        Element second = text_element();
        first.style.bold = true;
        first.style.italic = true;
        first.style.wrap = false;
        first.style.font_size = 60;
        first.style.font_family = u"Arial"_s;
        first.style.line_spacing = 150;
        first.style.align = u"right"_s;
        if (same) {
            second.style = first.style;
        } else {
            second.style.font_family = QString();
        }
        m_panel->set_selection({&first, &second});
        QCOMPARE(c().bold->isChecked(), same);
        QCOMPARE(c().italic->isChecked(), same);
        QCOMPARE(c().wrap->isChecked(), !same ? true : false);
        QCOMPARE(c().size->value(), 60);
        QCOMPARE(c().family->currentText(), u"Arial"_s);
        QCOMPARE(c().line_spacing->value(), 150);
        QCOMPARE(c().align->currentData().toString(), u"right"_s);

        Element a = shape_element(u"ellipse"_s, u"#123456"_s, 0.125);
        Element b = shape_element(u"rect"_s, same ? u"#123456"_s : u"#654321"_s, 0.9);
        m_panel->set_selection({&a, &b});
        QCOMPARE(c().shape->currentData().toString(), u"ellipse"_s);
        QCOMPARE(c().fill->is_mixed(), !same);
        QCOMPARE(c().opacity->value(), 12);
    }

    // Opacity shows as a whole percentage, halves to the even neighbour; a write stores value/100.
    void opacity_percent_data()
    {
        QTest::addColumn<double>("opacity");
        QTest::addColumn<int>("percent");
        QTest::newRow("half down") << 0.125 << 12;
        QTest::newRow("half up") << 0.135 << 14;
        QTest::newRow("clamped") << 1.7 << 100;
        QTest::newRow("negative") << -0.3 << 0;
    }
    void opacity_percent()
    {
        QFETCH(double, opacity);
        QFETCH(int, percent);
        Element shape = shape_element(u"rect"_s, u"#000000"_s, 0.5);
        shape.style.opacity = opacity;
        m_panel->set_selection({&shape});
        QCOMPARE(c().opacity->value(), percent);
        c().opacity->setValue(37);
        QCOMPARE(shape.style.opacity, 0.37);
    }

    // What a spin box will not hold is never written: a fifth digit beyond 4000 is refused, a
    // size below 12 typed and confirmed falls back, a width of 0 is stored as 1.
    void ranges_typed_out_of_bounds()
    {
        Element element = text_element();
        element.x = 500;
        m_panel->set_selection({&element});
        type_into(c().x, u"5000"_s);
        QCOMPARE(c().x->value(), 500);
        QCOMPARE(element.x, 500.0);

        type_into(c().size, u"9"_s);
        QCOMPARE(c().size->value(), 48);
        QCOMPARE(element.style.font_size, 48);
        type_into(c().size, u"401"_s);
        QVERIFY(element.style.font_size <= 400);

        type_into(c().w, u"0"_s);
        QCOMPARE(c().w->value(), 0);
        QCOMPARE(element.w, 1.0);

        type_into(c().line_spacing, u"500"_s);
        QVERIFY(element.style.line_spacing >= 80 && element.style.line_spacing <= 300);

        // A coordinate far beyond the range shows clamped instead of overflowing.
        element.x = 1e12;
        element.y = std::numeric_limits<double>::quiet_NaN();
        m_panel->set_selection({&element});
        QCOMPARE(c().x->value(), 4000);
        QCOMPARE(c().y->value(), 0);
    }

    // A family that is not installed shows as stored, joins the end of the list once, says what
    // stands in for it, and survives other edits unchanged.
    void family_not_installed()
    {
        const QString family = u"方正粗黑宋简体 95 ExtraBold"_s;
        QVERIFY(!is_installed_font_family(family, installed_font_families()));
        const int before = c().family->count();
        Element element = text_element();
        element.style.font_family = family;
        m_panel->set_selection({&element});
        QCOMPARE(c().family->currentText(), family);
        QCOMPARE(c().family->count(), before + 1);
        QCOMPARE(c().family->itemText(before), family);
        QVERIFY(c().family->toolTip().contains(resolve_font_family(family)));

        m_panel->set_selection({});
        m_panel->set_selection({&element});
        QCOMPARE(c().family->count(), before + 1);

        QTest::mouseClick(c().italic, Qt::LeftButton);
        QCOMPARE(element.style.font_family, family);
        QVERIFY(element.style.italic);

        // An installed family shows without a stand-in note.
        if (!installed_font_families().isEmpty()) {
            element.style.font_family = installed_font_families().first();
            m_panel->set_selection({&element});
            QVERIFY(c().family->toolTip().isEmpty());
        }
    }

    // The family box writes as the operator types into its search field; a cleared field means
    // the default family.
    void family_typed_writes_each_change()
    {
        Element element = text_element();
        m_panel->set_selection({&element});
        QSignalSpy changed(m_panel.get(), &PropertyPanel::element_changed);
        QLineEdit *edit = c().family->lineEdit();
        edit->setFocus();
        edit->selectAll();
        // The window shows the selection again after each edit, as it does for the canvas.
        const int families = c().family->count();
        connect(m_panel.get(), &PropertyPanel::element_changed, this, [&] { m_panel->set_selection({&element}); });
        QTest::keyClicks(edit, u"Ari"_s);
        QCOMPARE(element.style.font_family, u"Ari"_s);
        QCOMPARE(edit->text(), u"Ari"_s);
        QCOMPARE(c().family->count(), families);
        QVERIFY(changed.count() >= 3);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(element.style.font_family, u"微软雅黑"_s);
    }

    void font_list_order()
    {
        const QStringList installed = {u"zeta"_s, u"Arial"_s, u"Alpha"_s, u"宋体"_s, u"beta"_s, u"Arial"_s};
        QCOMPARE(property_font_families(installed),
                 (QStringList{u"宋体"_s, u"Arial"_s, u"Alpha"_s, u"beta"_s, u"zeta"_s}));
        QVERIFY(property_font_families({}).isEmpty());
    }

    // The colour dialog opens only when there is something of its kind to colour; a cancel
    // changes nothing.
    void colour_dialog_needs_matching_targets()
    {
        Element text = text_element();
        Element picture = image_element();
        m_panel->set_selection({&text, &picture});
        QSignalSpy changed(m_panel.get(), &PropertyPanel::element_changed);
        c().fill->click();
        QCOMPARE(m_picker.calls, 0);

        m_picker.answer.reset();
        c().font_color->click();
        QCOMPARE(m_picker.calls, 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(text.style.color, u"#FFFFFF"_s);

        // A single shape: the fill dialog is titled and writes only the colour.
        Element shape = shape_element(u"rect"_s, u"#000000"_s, 0.5);
        m_panel->set_selection({&shape});
        m_picker.answer = QColor(u"#abcdef"_s);
        c().fill->click();
        QCOMPARE(m_picker.title, u"填充颜色"_s);
        QCOMPARE(shape.style.color, u"#ABCDEF"_s);
        QCOMPARE(shape.style.opacity, 0.5);
        QCOMPARE(c().fill->text(), u"#ABCDEF"_s);
        QCOMPARE(changed.count(), 1);
    }

    // Loading a selection writes nothing and announces nothing; each later step of a spin box
    // is announced with its own before_change, so the window can merge a quick burst into one
    // undo step from the state before the first.
    void loading_is_silent_and_steps_are_announced()
    {
        Element element = text_element();
        QSignalSpy before(m_panel.get(), &PropertyPanel::before_change);
        QSignalSpy changed(m_panel.get(), &PropertyPanel::element_changed);
        m_panel->set_selection({&element});
        m_panel->set_element(&element);
        QCOMPARE(before.count(), 0);
        QCOMPARE(changed.count(), 0);

        QList<int> sizes_seen;
        connect(m_panel.get(), &PropertyPanel::before_change, this, [&] { sizes_seen.append(element.style.font_size); });
        c().size->setFocus();
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(c().size, Qt::Key_Up);
        QCOMPARE(element.style.font_size, 58);
        QCOMPARE(before.count(), 10);
        QCOMPARE(changed.count(), 10);
        QCOMPARE(sizes_seen.first(), 48);
        QCOMPARE(sizes_seen.last(), 57);
    }
};

QTEST_MAIN(TestPropertyPanel)
#include "tst_property_panel.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel_fixtures.h"

#include "support/widget_checks.h"
#include "ui/sermon/editor/background_panel.h"
#include "ui/sermon/editor/panel_color_button.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace veridane;
using namespace veridane::test;
using namespace Qt::StringLiterals;

// Each test gets a new shown panel from init whose colour dialog is answered by m_picker, so no
// dialog opens and each slide lives in the test function that hands it to the panel.
class TestBackgroundPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<BackgroundPanel> m_panel;
    // Scripted colour picker: tests set answer before a click and then read back the title and
    // initial colour it was offered and how many times it was called.
    ScriptedPicker m_picker;

private Q_SLOTS:
    void initTestCase() { quiet_offscreen_platform_warnings(); }

    void init()
    {
        m_panel = std::make_unique<BackgroundPanel>();
        // Replaced before its picker is handed to the panel, so the answer, records and call count
        // left by the previous test cannot reach this one.
        m_picker = ScriptedPicker();
        m_panel->set_color_picker(m_picker.picker());
        m_panel->show();
    }

    void cleanup() { m_panel.reset(); }

    void layout_texts()
    {
        QCOMPARE(m_panel->objectName(), u"sermonBackgroundPanel"_s);
        QCOMPARE(m_panel->color_button()->text(), u"颜色"_s);
        QCOMPARE(m_panel->pick_image_button()->text(), u"选图…"_s);
        QCOMPARE(m_panel->clear_image_button()->text(), u"清除"_s);
        QCOMPARE(m_panel->fit_box()->count(), 3);
        QCOMPARE(m_panel->fit_box()->itemData(0).toString(), u"cover"_s);
        QCOMPARE(m_panel->fit_box()->itemText(1), u"完整"_s);
        // Stretched over the slide, as an imported PowerPoint background picture is drawn.
        QCOMPARE(m_panel->fit_box()->itemText(2), u"拉伸"_s);
        QCOMPARE(m_panel->fit_box()->itemData(2).toString(), u"stretch"_s);
        QCOMPARE(m_panel->apply_all_button()->toolTip(), u"把当前页背景复制到所有页；之后仍可单独改某一页"_s);
    }

    // Picking a colour over a picture background replaces the picture but keeps its fit.
    void colour_replaces_picture_keeping_fit()
    {
        Slide slide = new_slide();
        // The fit is "contain" so that keeping it through a colour change can be told apart from
        // the first entry of the fit box, "cover".
        slide.background = Background{u"image"_s, u"assets/bg.jpg"_s, u"contain"_s};
        m_panel->set_slide(&slide);
        QCOMPARE(m_panel->fit_box()->currentData().toString(), u"contain"_s);
        QSignalSpy changed(m_panel.get(), &BackgroundPanel::background_changed);
        m_picker.answer = QColor(u"#336699"_s);
        QTest::mouseClick(m_panel->color_button(), Qt::LeftButton);
        QCOMPARE(m_picker.title, u"背景颜色"_s);
        // The dialog is not offered the picture path; it starts from the colour the button showed,
        // here the one a new panel starts with.
        QCOMPARE(m_picker.initial, QColor(u"#1A1A2E"_s));
        QCOMPARE(slide.background, (Background{u"color"_s, u"#336699"_s, u"contain"_s}));
        QCOMPARE(m_panel->color_button()->text(), u"#336699"_s);
        QCOMPARE(changed.count(), 1);

        // A cancelled dialog changes nothing.
        m_picker.answer.reset();
        // An empty answer acts as a cancelled dialog: the background and the button keep #336699
        // and no second signal follows.
        QTest::mouseClick(m_panel->color_button(), Qt::LeftButton);
        QCOMPARE(slide.background.value, u"#336699"_s);
        QCOMPARE(changed.count(), 1);
    }

    // A colour button is readable on any colour: dark text on light colours, white on dark.
    void colour_button_text_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("text_colour");
        QTest::newRow("dark") << u"#1a1a2e"_s << u"#1A1A2E"_s << u"#FFFFFF"_s;
        QTest::newRow("light") << u"#F0F0F0"_s << u"#F0F0F0"_s << u"#0F172A"_s;
        // An unreadable value is shown as #FFFFFF, and since that is light the text is the dark
        // #0F172A.
        QTest::newRow("invalid") << u"blue-ish"_s << u"#FFFFFF"_s << u"#0F172A"_s;
    }
    void colour_button_text()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(QString, text_colour);
        Slide slide = new_slide(value);
        m_panel->set_slide(&slide);
        QCOMPARE(m_panel->color_button()->text(), shown);
        // The button is coloured through its style sheet, with the background and the text colour
        // written as one "background: X; color: Y" pair.
        QVERIFY(m_panel->color_button()->styleSheet().contains(u"background: "_s + shown + u"; color: "_s + text_colour));
    }

    // A picture background keeps the colour shown last; an unknown fit leaves the box alone;
    // loading a slide announces nothing.
    void set_slide_shows_without_writing()
    {
        Slide coloured = new_slide(u"#445566"_s);
        Slide picture = new_slide();
        picture.background = Background{u"image"_s, u"assets/x.png"_s, u"tile"_s};
        QSignalSpy changed(m_panel.get(), &BackgroundPanel::background_changed);
        m_panel->set_slide(&coloured);
        // Index 1 is "contain": a user change of the box writes the fit to the loaded slide and
        // announces it once.
        m_panel->fit_box()->setCurrentIndex(1);
        QCOMPARE(coloured.background.fit, u"contain"_s);
        QCOMPARE(changed.count(), 1);
        // Loading the picture slide sets the box from the slide, but "tile" is not among its
        // entries, so the box stays at "contain" and the slide's fit is not overwritten.
        m_panel->set_slide(&picture);
        QCOMPARE(m_panel->color_button()->text(), u"#445566"_s);
        QCOMPARE(m_panel->fit_box()->currentData().toString(), u"contain"_s);
        QCOMPARE(picture.background.fit, u"tile"_s);
        QCOMPARE(changed.count(), 1);

        // The fit is written whatever the background's type.
        m_panel->fit_box()->setCurrentIndex(0);
        // Index 0 writes "cover" into the picture background, leaving type and path as they were.
        QCOMPARE(picture.background, (Background{u"image"_s, u"assets/x.png"_s, u"cover"_s}));
    }

    // Without a slide the colour dialog does not open and fit changes go nowhere.
    void without_slide_nothing_changes()
    {
        m_panel->set_slide(nullptr);
        QSignalSpy changed(m_panel.get(), &BackgroundPanel::background_changed);
        m_picker.answer = QColor(Qt::red);
        QTest::mouseClick(m_panel->color_button(), Qt::LeftButton);
        // With no slide the picker is never called, so a queued answer has no effect.
        QCOMPARE(m_picker.calls, 0);
        // The box still moves, but with no slide there is nothing to write and no signal.
        m_panel->fit_box()->setCurrentIndex(1);
        QCOMPARE(changed.count(), 0);
    }

    void requests_reach_the_window()
    {
        // These three buttons only emit their signals; no slide is loaded here, and none is needed
        // for the request to leave the panel.
        QSignalSpy pick(m_panel.get(), &BackgroundPanel::pick_bg_image);
        QSignalSpy clear(m_panel.get(), &BackgroundPanel::clear_bg_image);
        QSignalSpy all(m_panel.get(), &BackgroundPanel::apply_to_all);
        QTest::mouseClick(m_panel->pick_image_button(), Qt::LeftButton);
        QTest::mouseClick(m_panel->clear_image_button(), Qt::LeftButton);
        QTest::mouseClick(m_panel->apply_all_button(), Qt::LeftButton);
        QCOMPARE(pick.count(), 1);
        QCOMPARE(clear.count(), 1);
        QCOMPARE(all.count(), 1);
    }
};

QTEST_MAIN(TestBackgroundPanel)
#include "tst_background_panel.moc"

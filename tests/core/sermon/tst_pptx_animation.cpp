// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Entrance animations and transitions of imported slides: the kind rules on single effects, time
// values, the transition table, and the steps every fixture deck's timing tree gives (each
// assertion names the source field it checks).

#include "core/sermon/pptx_animation_import.h"
#include "core/sermon/pptx_import.h"
#include "pptx_test_support.h"

#include <QTest>

using namespace veridane;
using namespace veridane::pptx;

namespace {

const QByteArray P_NS = "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

struct StepView
{
    QString kind;
    QString trigger;
    int duration;
    int delay;
};

QList<StepView> steps_of(const Slide &slide)
{
    QList<StepView> steps;
    for (const AnimStep &step : slide.sorted_animations())
        steps.append({step.kind, step.trigger, step.duration_ms, step.delay_ms});
    return steps;
}

QString element_of(const Slide &slide, int order)
{
    return slide.sorted_animations().at(order).element_id;
}

// The slide's steps in play order are the expected ones, the i-th on the slide's i-th element.
void verify_steps(const Slide &slide, const QList<StepView> &expected)
{
    const QList<StepView> steps = steps_of(slide);
    QCOMPARE(steps.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(steps.at(i).kind, expected.at(i).kind);
        QCOMPARE(steps.at(i).trigger, expected.at(i).trigger);
        QCOMPARE(steps.at(i).duration, expected.at(i).duration);
        QCOMPARE(steps.at(i).delay, expected.at(i).delay);
        QCOMPARE(element_of(slide, i), slide.elements.at(i).id);
    }
}

} // namespace

class TestPptxAnimation : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    SermonDocument import_fixture(const QString &name)
    {
        test::FolderTarget folder{m_dir.path()};
        return pptx::import_presentation(test::pptx_fixture(name), folder.target());
    }

private Q_SLOTS:
    void kinds_data();
    void kinds();
    void time_values_data();
    void time_values();
    void transitions_data();
    void transitions();
    void group_effect_makes_one_batch();
    void only_a_repeated_effect_id_is_passed_over();
    void libreoffice_decks();
    void hand_made_timing();
    void emphasis_only_timing_falls_back_with_a_note();
};

void TestPptxAnimation::kinds_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QString>("kind");
    const QByteArray motion = "<p:animMotion path=\"M 0 0 L 0 1\"/>";
    auto filter = [](const char *f) -> QByteArray { return "<p:animEffect transition=\"in\" filter=\"" + QByteArray(f) + "\"/>"; };
    QTest::newRow("1 preset fade") << QByteArray("presetID=\"10\"") << filter("wipe(down)") << "fade";
    QTest::newRow("2 filter fade") << QByteArray("presetID=\"9\"") << filter("Fade") << "fade";
    QTest::newRow("2 fade and wipe is not fade") << QByteArray("presetID=\"9\"") << filter("fade wipe(left)") << "wipe-right";
    QTest::newRow("3 zoom preset 53") << QByteArray("presetID=\"53\"") << QByteArray() << "zoom";
    QTest::newRow("3 zoom preset 6") << QByteArray("presetID=\"6\" presetSubtype=\"8\"") << QByteArray() << "zoom";
    QTest::newRow("4+5 filter direction in parentheses") << QByteArray("presetID=\"22\"") << filter("wipe(down)") << "wipe-up";
    QTest::newRow("4+5 filter direction at the end") << QByteArray() << filter("wipe left") << "wipe-right";
    QTest::newRow("5 wipe without direction") << QByteArray("presetID=\"22\"") << QByteArray() << "wipe-down";
    QTest::newRow("5 wipe preset 7 from subtype 2") << QByteArray("presetID=\"7\" presetSubtype=\"2\"") << QByteArray() << "wipe-left";
    QTest::newRow("6 fly from the left") << QByteArray("presetID=\"2\" presetSubtype=\"8\"") << QByteArray() << "fly-right";
    QTest::newRow("6 bit 4 before bit 8") << QByteArray("presetID=\"2\" presetSubtype=\"12\"") << QByteArray() << "fly-up";
    QTest::newRow("6 bit 1 first") << QByteArray("presetID=\"2\" presetSubtype=\"3\"") << QByteArray() << "fly-down";
    QTest::newRow("6 fly without direction") << QByteArray("presetID=\"2\"") << QByteArray() << "fly-up";
    QTest::newRow("6 cover filter") << QByteArray() << filter("cover(right)") << "fly-left";
    QTest::newRow("6 strips preset 12 unreadable subtype") << QByteArray("presetID=\"12\" presetSubtype=\"x\"") << QByteArray() << "fly-up";
    QTest::newRow("7 any direction flies") << QByteArray("presetID=\"16\" presetSubtype=\"21\"") << filter("barn(inVertical)") << "fly-down";
    QTest::newRow("8 motion path") << QByteArray("presetID=\"42\"") << motion << "fly-up";
    QTest::newRow("9 anything else") << QByteArray("presetID=\"31\" presetSubtype=\"16\"") << filter("dissolve") << "fade";
    QTest::newRow("9 LibreOffice's zoom (23)") << QByteArray("presetID=\"23\" presetSubtype=\"16\"") << QByteArray() << "fade";
}

void TestPptxAnimation::kinds()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QByteArray, children);
    QFETCH(QString, kind);
    const auto doc = XmlDocument::parse("<p:cTn " + P_NS + " id=\"5\" presetClass=\"entr\" " + attributes
                                            + "><p:childTnLst>" + children + "</p:childTnLst></p:cTn>",
                                        QStringLiteral("t"));
    QCOMPARE(entrance_kind(doc->root()), kind);
}

void TestPptxAnimation::time_values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value"); // -1: no value
    QTest::newRow("integer") << "2000" << 2000;
    QTest::newRow("blanks") << " 250 " << 250;
    QTest::newRow("fraction truncated") << "499.9" << 499;
    QTest::newRow("negative raised to 0") << "-300" << 0;
    QTest::newRow("indefinite") << "INDEFINITE" << -1;
    QTest::newRow("nil") << "nil" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("unreadable") << "soon" << -1;
}

void TestPptxAnimation::time_values()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    const std::optional<int> parsed = time_value(text);
    QCOMPARE(parsed.value_or(-1), value);
}

void TestPptxAnimation::transitions_data()
{
    QTest::addColumn<QByteArray>("transition");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("duration");
    QTest::newRow("none at all") << QByteArray() << "none" << 500;
    QTest::newRow("cut") << QByteArray("<p:transition><p:cut/></p:transition>") << "none" << 0;
    QTest::newRow("sound only") << QByteArray("<p:transition spd=\"fast\"><p:sndAc/></p:transition>") << "none" << 0;
    QTest::newRow("empty") << QByteArray("<p:transition spd=\"slow\"/>") << "none" << 0;
    QTest::newRow("fade at medium speed") << QByteArray("<p:transition spd=\"med\"><p:fade/></p:transition>") << "fade" << 500;
    QTest::newRow("fade through black, slow") << QByteArray("<p:transition spd=\"SLOW\"><p:fadeThroughBlack/></p:transition>") << "fade" << 800;
    QTest::newRow("uncover") << QByteArray("<p:transition><p:uncover/></p:transition>") << "push" << 500;
    QTest::newRow("wheel, fast") << QByteArray("<p:transition spd=\"fast\"><p:wheel/></p:transition>") << "wipe" << 280;
    QTest::newRow("strips") << QByteArray("<p:transition><p:strips/></p:transition>") << "wipe" << 500;
    QTest::newRow("morph") << QByteArray("<p:transition><p:morph/></p:transition>") << "smooth" << 500;
    QTest::newRow("unknown visual, fast") << QByteArray("<p:transition spd=\"fast\"><p:newsflash/></p:transition>") << "smooth" << 280;
    QTest::newRow("the first named child decides") << QByteArray("<p:transition><p:sndAc/><p:push/><p:fade/></p:transition>") << "push" << 500;
    QTest::newRow("dur replaces speed") << QByteArray("<p:transition spd=\"fast\" dur=\"1500\"><p:wipe/></p:transition>") << "wipe" << 1500;
    QTest::newRow("dur under 40 ignored") << QByteArray("<p:transition spd=\"slow\" dur=\"30\"><p:wipe/></p:transition>") << "wipe" << 800;
    QTest::newRow("dur capped at 3000") << QByteArray("<p:transition dur=\"9000\"><p:push/></p:transition>") << "push" << 3000;
    QTest::newRow("PowerPoint 2010 p14:dur")
        << QByteArray("<p:transition xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\" p14:dur=\"1200\"><p14:vortex/></p:transition>")
        << "smooth" << 1200;
}

void TestPptxAnimation::transitions()
{
    QFETCH(QByteArray, transition);
    QFETCH(QString, kind);
    QFETCH(int, duration);
    const auto doc = XmlDocument::parse("<p:sld " + P_NS + "><p:cSld/>" + transition + "</p:sld>", QStringLiteral("t"));
    const SlideTransition result = import_transition(doc->root());
    QCOMPARE(result.kind, kind);
    QCOMPARE(result.duration_ms, duration);
}

void TestPptxAnimation::group_effect_makes_one_batch()
{
    const auto doc = XmlDocument::parse(
        "<p:sld " + P_NS + "><p:timing><p:tnLst><p:par><p:cTn id=\"1\"><p:childTnLst>"
        "<p:par><p:cTn id=\"5\" presetID=\"10\" presetClass=\"entr\" nodeType=\"afterEffect\"><p:stCondLst><p:cond delay=\"x\"/>"
        "<p:cond delay=\"120\"/></p:stCondLst><p:childTnLst><p:set><p:cBhvr><p:cTn id=\"6\" dur=\"40\"/><p:tgtEl><p:spTgt spid=\"7\"/>"
        "</p:tgtEl></p:cBhvr></p:set></p:childTnLst></p:cTn></p:par>"
        "<p:par><p:cTn id=\"8\" presetClass=\"exit\"><p:childTnLst><p:set><p:cBhvr><p:tgtEl><p:spTgt spid=\"3\"/></p:tgtEl>"
        "</p:cBhvr></p:set></p:childTnLst></p:cTn></p:par>"
        "</p:childTnLst></p:cTn></p:par></p:tnLst></p:timing></p:sld>",
        QStringLiteral("t"));
    ShapeElementMaps maps;
    maps.element_of_shape.insert(3, QStringLiteral("el_c"));
    maps.elements_of_group.insert(7, {QStringLiteral("el_a"), QStringLiteral("el_b"), QStringLiteral("el_c")});
    const QList<AnimStep> steps = import_entrance_steps(doc->root(), maps);
    QCOMPARE(steps.size(), 3);
    const QStringList elements{QStringLiteral("el_a"), QStringLiteral("el_b"), QStringLiteral("el_c")};
    const QStringList triggers{QStringLiteral("after_previous"), QStringLiteral("with_previous"), QStringLiteral("with_previous")};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(steps.at(i).order, i);
        QCOMPARE(steps.at(i).element_id, elements.at(i));
        QCOMPARE(steps.at(i).trigger, triggers.at(i));
        QCOMPARE(steps.at(i).kind, QStringLiteral("fade"));
        QCOMPARE(steps.at(i).duration_ms, 500); // no dur of 50 ms or more
        QCOMPARE(steps.at(i).delay_ms, 120);    // the first readable a:cond delay
    }
}

void TestPptxAnimation::only_a_repeated_effect_id_is_passed_over()
{
    // Producers that leave out p:cTn "id" must not lose every effect after the first; a second
    // effect with an id already taken is still passed over.
    auto effect = [](const QByteArray &id, int shape) -> QByteArray {
        return "<p:par><p:cTn " + id + " presetID=\"10\" presetClass=\"entr\" nodeType=\"clickEffect\"><p:childTnLst><p:set>"
               "<p:cBhvr><p:tgtEl><p:spTgt spid=\"" + QByteArray::number(shape) + "\"/></p:tgtEl></p:cBhvr></p:set>"
               "</p:childTnLst></p:cTn></p:par>";
    };
    const auto doc = XmlDocument::parse("<p:sld " + P_NS + "><p:timing><p:tnLst>" + effect({}, 3) + effect({}, 4)
                                            + effect("id=\"9\"", 5) + effect("id=\" 9\"", 6) + "</p:tnLst></p:timing></p:sld>",
                                        QStringLiteral("t"));
    ShapeElementMaps maps;
    for (int shape = 3; shape <= 6; ++shape)
        maps.element_of_shape.insert(shape, QStringLiteral("el_%1").arg(shape));
    QStringList targets;
    for (const AnimStep &step : import_entrance_steps(doc->root(), maps))
        targets.append(step.element_id);
    QCOMPARE(targets, (QStringList{QStringLiteral("el_3"), QStringLiteral("el_4"), QStringLiteral("el_5")}));
}

void TestPptxAnimation::libreoffice_decks()
{
    const SermonDocument wide = import_fixture(QStringLiteral("deck_16x9.pptx"));
    // Page 组合: group "outer" flies in from the left on a click (ooo-entrance-fly-in from-left, 0.8s).
    const Slide &groups = wide.slides.at(2);
    QCOMPARE(steps_of(groups).size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(steps_of(groups).at(i).kind, QStringLiteral("fly-right"));
        QCOMPARE(steps_of(groups).at(i).duration, 800);
        QCOMPARE(element_of(groups, i), groups.elements.at(i).id);
    }
    QCOMPARE(steps_of(groups).at(0).trigger, QStringLiteral("on_click"));
    QCOMPARE(steps_of(groups).at(2).trigger, QStringLiteral("with_previous"));
    QCOMPARE(groups.transition.kind, QStringLiteral("wipe")); // dp3 smil:type barWipe → p:wipe
    QCOMPARE(groups.transition.duration_ms, 2000);              // p14:dur LibreOffice writes

    // Page 动画: a1 fade on click 1s; a2 fly from the bottom with it 0.5s; a3 wipe from the left
    // after them, begin 0.5s, 2s; a4 LibreOffice's zoom (preset 23, not one of ours) on click; a5
    // fly from the top right: bit 1 (top) decides.
    const Slide &effects = wide.slides.at(3);
    verify_steps(effects, {{QStringLiteral("fade"), QStringLiteral("on_click"), 1000, 0},
                           {QStringLiteral("fly-up"), QStringLiteral("with_previous"), 500, 0},
                           {QStringLiteral("wipe-right"), QStringLiteral("after_previous"), 2000, 500},
                           {QStringLiteral("fade"), QStringLiteral("on_click"), 500, 0},
                           {QStringLiteral("fly-down"), QStringLiteral("on_click"), 500, 0}});
    QCOMPARE(effects.transition.kind, QStringLiteral("smooth")); // smil:type dissolve
    // Transitions of the other pages: fade, push, none (no smil:type).
    QCOMPARE(wide.slides.at(0).transition.kind, QStringLiteral("fade"));
    QCOMPARE(wide.slides.at(1).transition.kind, QStringLiteral("push"));
    QCOMPARE(wide.slides.at(4).transition.kind, QStringLiteral("none"));
    QCOMPARE(wide.slides.at(4).transition.duration_ms, 0);
    QVERIFY(wide.slides.at(0).animations.isEmpty());

    // deck_4x3 page 逐条: wipe from the top on click, 0.6s; fly from the right after it, 0.7s;
    // fade after that, 1.5s beginning 0.25s later. Transitions: cover (slideWipe), random bars.
    const SermonDocument four = import_fixture(QStringLiteral("deck_4x3.pptx"));
    const QList<StepView> list = steps_of(four.slides.at(1));
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).kind, QStringLiteral("wipe-down"));
    QCOMPARE(list.at(0).duration, 600);
    QCOMPARE(list.at(1).kind, QStringLiteral("fly-left"));
    QCOMPARE(list.at(1).trigger, QStringLiteral("after_previous"));
    QCOMPARE(list.at(2).kind, QStringLiteral("fade"));
    QCOMPARE(list.at(2).duration, 1500);
    QCOMPARE(list.at(2).delay, 250);
    QCOMPARE(four.slides.at(1).transition.kind, QStringLiteral("push"));
    QCOMPARE(four.slides.at(2).transition.kind, QStringLiteral("smooth"));
}

void TestPptxAnimation::hand_made_timing()
{
    const SermonDocument document = import_fixture(QStringLiteral("hand_timing.pptx"));
    // Slide 2: group 10 flies (presetSubtype 12: bit 4, from the bottom) on a click: three steps;
    // shape 14 wipes with the filter wipe(down), its nested cTn dur 2000 and stCondLst delay " 250 ";
    // text 15 zooms (preset 53) after, 400 ms (a 30 ms cTn does not count); shape 16 splits with
    // presetSubtype 21: bit 1 gives a fly from the top; nodeType written in capitals.
    const Slide &slide = document.slides.at(1);
    verify_steps(slide, {{QStringLiteral("fly-up"), QStringLiteral("on_click"), 500, 0},
                         {QStringLiteral("fly-up"), QStringLiteral("with_previous"), 500, 0},
                         {QStringLiteral("fly-up"), QStringLiteral("with_previous"), 500, 0},
                         {QStringLiteral("wipe-up"), QStringLiteral("with_previous"), 2000, 250},
                         {QStringLiteral("zoom"), QStringLiteral("after_previous"), 400, 0},
                         {QStringLiteral("fly-down"), QStringLiteral("after_previous"), 500, 0}});
    QCOMPARE(slide.transition.kind, QStringLiteral("none")); // p:sndAc only
    QCOMPARE(slide.transition.duration_ms, 0);

    // Slide 3: the motion path enters; the effect on shape 99, the exit effect and the repeated
    // cTn id 5 are passed over; the dissolve names its shape after an unreadable spid.
    const Slide &third = document.slides.at(2);
    QCOMPARE(steps_of(third).size(), 2);
    QCOMPARE(steps_of(third).at(0).kind, QStringLiteral("fly-up"));
    QCOMPARE(steps_of(third).at(0).duration, 600);
    QCOMPARE(element_of(third, 0), third.elements.at(0).id);
    QCOMPARE(steps_of(third).at(1).kind, QStringLiteral("fade")); // filter "Fade"
    QCOMPARE(steps_of(third).at(1).duration, 700);
    QCOMPARE(element_of(third, 1), third.elements.at(2).id);
    QCOMPARE(third.transition.kind, QStringLiteral("smooth")); // p:newsflash at spd fast
    QCOMPARE(third.transition.duration_ms, 280);

    QCOMPARE(document.slides.at(3).transition.kind, QStringLiteral("push")); // p:push with dur 1500
    QCOMPARE(document.slides.at(3).transition.duration_ms, 1500);
    QCOMPARE(document.slides.at(4).transition.kind, QStringLiteral("smooth")); // p14:prism, p14:dur 4000
    QCOMPARE(document.slides.at(4).transition.duration_ms, 3000);

    // hand_theme_groups slide 2: the outer group fades after the previous step, 750 ms, delay 300.
    const SermonDocument groups = import_fixture(QStringLiteral("hand_theme_groups.pptx"));
    const QList<StepView> batch = steps_of(groups.slides.at(1));
    QCOMPARE(batch.size(), 3);
    QCOMPARE(batch.at(0).trigger, QStringLiteral("after_previous"));
    QCOMPARE(batch.at(2).trigger, QStringLiteral("with_previous"));
    QCOMPARE(batch.at(1).duration, 750);
    QCOMPARE(batch.at(1).delay, 300);
}

void TestPptxAnimation::emphasis_only_timing_falls_back_with_a_note()
{
    const SermonDocument document = import_fixture(QStringLiteral("hand_timing.pptx"));
    const Slide &slide = document.slides.at(0);
    QCOMPARE(slide.elements.size(), 2);
    const QList<AnimStep> steps = slide.sorted_animations();
    QCOMPARE(steps.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(steps.at(i).element_id, slide.elements.at(i).id);
        QCOMPARE(steps.at(i).order, i);
        QCOMPARE(steps.at(i).kind, QStringLiteral("fade"));
        QCOMPARE(steps.at(i).trigger, QStringLiteral("on_click"));
        QCOMPARE(steps.at(i).duration_ms, 500);
    }
    QCOMPARE(slide.transition.kind, QStringLiteral("none")); // p:cut
    QCOMPARE(document.import_notes, QStringList{QStringLiteral("第1页：复杂动画已降级为逐项淡入")});
    QCOMPARE(document.import_skip_count, 0); // the downgrade is a note, not a skip
}

QTEST_GUILESS_MAIN(TestPptxAnimation)
#include "tst_pptx_animation.moc"

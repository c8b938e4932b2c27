// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Entrance animations and transitions of imported slides: the kind rules on single effects, time
// values, the transition table, and the steps every fixture deck's timing tree gives (each
// assertion names the source field it checks).

#include "core/sermon/pptx_animation_import.h"
#include "core/sermon/pptx_import.h"
#include "pptx_test_support.h"

#include <QTest>

#include <optional>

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
    std::optional<SermonDocument> m_motion; // deck_motion, imported once
    const SermonDocument &motion()
    {
        if (!m_motion)
            m_motion = import_fixture(QStringLiteral("deck_motion.pptx"));
        return *m_motion;
    }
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
    void entrance_directions_data();
    void entrance_directions();
    void transition_directions_data();
    void transition_directions();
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
    // Presets that name one effect decide before any filter.
    QTest::newRow("preset fade over a wipe filter") << QByteArray("presetID=\"10\"") << filter("wipe(down)") << "fade";
    QTest::newRow("preset zoom 53 with its fade filter (PowerPoint's and LibreOffice's zoom)")
        << QByteArray("presetID=\"53\" presetSubtype=\"16\"") << filter("fade") << "zoom";
    QTest::newRow("preset zoom 23 (LibreOffice's zoom)") << QByteArray("presetID=\"23\" presetSubtype=\"16\"") << QByteArray() << "zoom";
    QTest::newRow("preset zoom 6") << QByteArray("presetID=\"6\" presetSubtype=\"8\"") << QByteArray() << "zoom";
    QTest::newRow("preset wipe with a fade filter takes its subtype")
        << QByteArray("presetID=\"22\" presetSubtype=\"8\"") << filter("fade") << "wipe-right";
    QTest::newRow("preset fly with a fade filter takes its subtype")
        << QByteArray("presetID=\"2\" presetSubtype=\"4\"") << filter("fade") << "fly-up";
    // Then filters, then the other presets.
    QTest::newRow("filter fade") << QByteArray("presetID=\"9\"") << filter("Fade") << "fade";
    QTest::newRow("fade and wipe is not fade") << QByteArray("presetID=\"9\"") << filter("fade wipe(left)") << "wipe-right";
    QTest::newRow("filter direction in parentheses") << QByteArray("presetID=\"22\"") << filter("wipe(down)") << "wipe-up";
    QTest::newRow("filter direction at the end") << QByteArray() << filter("wipe left") << "wipe-right";
    QTest::newRow("wipe without direction") << QByteArray("presetID=\"22\"") << QByteArray() << "wipe-down";
    QTest::newRow("wipe preset 7 from subtype 2") << QByteArray("presetID=\"7\" presetSubtype=\"2\"") << QByteArray() << "wipe-left";
    QTest::newRow("fly from the left") << QByteArray("presetID=\"2\" presetSubtype=\"8\"") << QByteArray() << "fly-right";
    QTest::newRow("bit 4 before bit 8") << QByteArray("presetID=\"2\" presetSubtype=\"12\"") << QByteArray() << "fly-up";
    QTest::newRow("bit 1 first") << QByteArray("presetID=\"2\" presetSubtype=\"3\"") << QByteArray() << "fly-down";
    QTest::newRow("fly without direction") << QByteArray("presetID=\"2\"") << QByteArray() << "fly-up";
    QTest::newRow("cover filter") << QByteArray() << filter("cover(right)") << "fly-left";
    QTest::newRow("strips preset 12 unreadable subtype") << QByteArray("presetID=\"12\" presetSubtype=\"x\"") << QByteArray() << "fly-up";
    QTest::newRow("any direction flies") << QByteArray("presetID=\"16\" presetSubtype=\"21\"") << filter("barn(inVertical)") << "fly-down";
    QTest::newRow("motion path") << QByteArray("presetID=\"42\"") << motion << "fly-up";
    QTest::newRow("anything else") << QByteArray("presetID=\"31\" presetSubtype=\"16\"") << filter("dissolve") << "fade";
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
    QTest::addColumn<QString>("direction"); // empty: none
    QTest::newRow("none at all") << QByteArray() << "none" << 500 << QString();
    QTest::newRow("cut") << QByteArray("<p:transition><p:cut/></p:transition>") << "none" << 0 << QString();
    QTest::newRow("sound only") << QByteArray("<p:transition spd=\"fast\"><p:sndAc/></p:transition>") << "none" << 0 << QString();
    QTest::newRow("empty") << QByteArray("<p:transition spd=\"slow\"/>") << "none" << 0 << QString();
    QTest::newRow("fade at medium speed") << QByteArray("<p:transition spd=\"med\"><p:fade/></p:transition>") << "fade" << 500 << QString();
    QTest::newRow("fade through black, slow") << QByteArray("<p:transition spd=\"SLOW\"><p:fadeThroughBlack/></p:transition>") << "fade" << 800 << QString();
    QTest::newRow("uncover") << QByteArray("<p:transition><p:uncover/></p:transition>") << "push" << 500 << "right";
    QTest::newRow("wheel, fast") << QByteArray("<p:transition spd=\"fast\"><p:wheel/></p:transition>") << "wipe" << 280 << QString();
    QTest::newRow("strips") << QByteArray("<p:transition><p:strips/></p:transition>") << "wipe" << 500 << "right";
    QTest::newRow("morph") << QByteArray("<p:transition><p:morph/></p:transition>") << "smooth" << 500 << QString();
    QTest::newRow("unknown visual, fast") << QByteArray("<p:transition spd=\"fast\"><p:newsflash/></p:transition>") << "smooth" << 280 << QString();
    QTest::newRow("the first named child decides") << QByteArray("<p:transition><p:sndAc/><p:push/><p:fade/></p:transition>") << "push" << 500 << "right";
    QTest::newRow("dur replaces speed") << QByteArray("<p:transition spd=\"fast\" dur=\"1500\"><p:wipe/></p:transition>") << "wipe" << 1500 << "right";
    QTest::newRow("dur under 40 ignored") << QByteArray("<p:transition spd=\"slow\" dur=\"30\"><p:wipe/></p:transition>") << "wipe" << 800 << "right";
    QTest::newRow("dur capped at 3000") << QByteArray("<p:transition dur=\"9000\"><p:push/></p:transition>") << "push" << 3000 << "right";
    // The side: "dir" names where the slide moves, so "l" brings it in from the right.
    QTest::newRow("push up: from the bottom") << QByteArray("<p:transition><p:push dir=\"u\"/></p:transition>") << "push" << 500 << "bottom";
    QTest::newRow("push right: from the left") << QByteArray("<p:transition><p:push dir=\"r\"/></p:transition>") << "push" << 500 << "left";
    QTest::newRow("wipe down: from the top") << QByteArray("<p:transition><p:wipe dir=\"d\"/></p:transition>") << "wipe" << 500 << "top";
    QTest::newRow("cover to the left and up: from the right") << QByteArray("<p:transition><p:cover dir=\"lu\"/></p:transition>") << "push" << 500 << "right";
    QTest::newRow("PowerPoint 2010 p14:dur")
        << QByteArray("<p:transition xmlns:p14=\"http://schemas.microsoft.com/office/powerpoint/2010/main\" p14:dur=\"1200\"><p14:vortex/></p:transition>")
        << "smooth" << 1200 << QString();
}

void TestPptxAnimation::transitions()
{
    QFETCH(QByteArray, transition);
    QFETCH(QString, kind);
    QFETCH(int, duration);
    QFETCH(QString, direction);
    const auto doc = XmlDocument::parse("<p:sld " + P_NS + "><p:cSld/>" + transition + "</p:sld>", QStringLiteral("t"));
    const SlideTransition result = import_transition(doc->root());
    QCOMPARE(result.kind, kind);
    QCOMPARE(result.duration_ms, duration);
    QCOMPARE(result.direction, direction.isEmpty() ? std::nullopt : std::optional<QString>(direction));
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
    // after them, begin 0.5s, 2s; a4 LibreOffice's zoom (preset 23) on click; a5 fly from the top
    // right: bit 1 (top) decides.
    const Slide &effects = wide.slides.at(3);
    verify_steps(effects, {{QStringLiteral("fade"), QStringLiteral("on_click"), 1000, 0},
                           {QStringLiteral("fly-up"), QStringLiteral("with_previous"), 500, 0},
                           {QStringLiteral("wipe-right"), QStringLiteral("after_previous"), 2000, 500},
                           {QStringLiteral("zoom"), QStringLiteral("on_click"), 500, 0},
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

// Every side of fly-in and wipe: what LibreOffice plays (the flat source's preset sub-type, as
// deck_motion labels each box), what it writes, and the ECMA-376 preset table (presetSubtype
// bits 1 top, 2 right, 4 bottom, 8 left) all give the same kind.
void TestPptxAnimation::entrance_directions_data()
{
    QTest::addColumn<int>("slide");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("subtype");
    QTest::addColumn<QString>("kind");
    QTest::newRow("fly in from the left") << 0 << "自左飞入" << 2 << 8 << "fly-right";
    QTest::newRow("fly in from the right") << 0 << "自右飞入" << 2 << 2 << "fly-left";
    QTest::newRow("fly in from the top") << 0 << "自上飞入" << 2 << 1 << "fly-down";
    QTest::newRow("fly in from the bottom") << 0 << "自下飞入" << 2 << 4 << "fly-up";
    QTest::newRow("wipe from the left") << 1 << "自左擦除" << 22 << 8 << "wipe-right";
    QTest::newRow("wipe from the right") << 1 << "自右擦除" << 22 << 2 << "wipe-left";
    QTest::newRow("wipe from the top") << 1 << "自上擦除" << 22 << 1 << "wipe-down";
    QTest::newRow("wipe from the bottom") << 1 << "自下擦除" << 22 << 4 << "wipe-up";
}

void TestPptxAnimation::entrance_directions()
{
    QFETCH(int, slide);
    QFETCH(QString, label);
    QFETCH(int, preset);
    QFETCH(int, subtype);
    QFETCH(QString, kind);
    const Slide &page = motion().slides.at(slide);
    QString element_id;
    for (const Element &element : page.elements) {
        if (element.type == u"text" && element.content == label)
            element_id = element.id;
    }
    QVERIFY(!element_id.isEmpty());
    QStringList kinds;
    for (const AnimStep &step : page.animations) {
        // The filled box and its label enter together, with one kind.
        if (step.element_id == element_id)
            kinds.append(step.kind);
    }
    QCOMPARE(kinds, QStringList{kind});
    // The ECMA-376 table alone: the preset and its sub-type, no filter.
    const auto doc = XmlDocument::parse("<p:cTn " + P_NS + " id=\"5\" presetClass=\"entr\" presetID=\"" + QByteArray::number(preset)
                                            + "\" presetSubtype=\"" + QByteArray::number(subtype) + "\"/>",
                                        QStringLiteral("t"));
    QCOMPARE(entrance_kind(doc->root()), kind);
}

// Every side of push, cover and wipe as the LibreOffice source names it (pushWipe / slideWipe
// "fromRight"…, barWipe "leftToRight" and its reverse), through what LibreOffice writes.
void TestPptxAnimation::transition_directions_data()
{
    QTest::addColumn<int>("slide");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("direction");
    const char *sides[] = {"right", "left", "bottom", "top"};
    for (int i = 0; i < 4; ++i) {
        QTest::addRow("push from the %s", sides[i]) << 3 + i << "push" << QString::fromLatin1(sides[i]);
        QTest::addRow("cover from the %s", sides[i]) << 7 + i << "push" << QString::fromLatin1(sides[i]);
    }
    QTest::newRow("wipe left to right: from the left") << 11 << "wipe" << "left";
    QTest::newRow("wipe right to left: from the right") << 12 << "wipe" << "right";
    QTest::newRow("wipe top to bottom: from the top") << 13 << "wipe" << "top";
    QTest::newRow("wipe bottom to top: from the bottom") << 14 << "wipe" << "bottom";
}

void TestPptxAnimation::transition_directions()
{
    QFETCH(int, slide);
    QFETCH(QString, kind);
    QFETCH(QString, direction);
    const SlideTransition &transition = motion().slides.at(slide).transition;
    QCOMPARE(transition.kind, kind);
    QCOMPARE(transition.direction, direction);
    QCOMPARE(transition.duration_ms, 2000);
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

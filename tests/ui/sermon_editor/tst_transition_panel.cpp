// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel_fixtures.h"

#include "core/sermon/sermon_json.h"
#include "support/widget_checks.h"
#include "ui/sermon/editor/transition_panel.h"
#include "ui/sermon/sermon_combo_box.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace veridane;
using namespace veridane::test;
using namespace Qt::StringLiterals;

namespace {

QPushButton *button_for(const TransitionPanel &panel, const QString &kind)
{
    for (QPushButton *button : panel.kind_buttons()) {
        if (button->property("transitionKind").toString() == kind)
            return button;
    }
    return nullptr;
}

QString checked_kind(const TransitionPanel &panel)
{
    for (QPushButton *button : panel.kind_buttons()) {
        if (button->isChecked())
            return button->property("transitionKind").toString();
    }
    return {};
}

void type_into(QSpinBox *spin, const QString &text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
}

} // namespace

class TestTransitionPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { quiet_offscreen_platform_warnings(); }

    void buttons_and_empty_state()
    {
        TransitionPanel panel;
        QCOMPARE(panel.objectName(), u"sermonTransitionPanel"_s);
        QStringList labels;
        for (QPushButton *button : panel.kind_buttons()) {
            labels.append(button->text());
            QCOMPARE(button->objectName(), u"sermonTransitionBtn"_s);
            QVERIFY(button->isCheckable());
        }
        QCOMPARE(labels, (QStringList{u"无切换"_s, u"平滑"_s, u"淡入淡出"_s, u"推入"_s, u"擦除"_s}));
        QCOMPARE(checked_kind(panel), u"none"_s);
        QCOMPARE(panel.duration_spin()->value(), 500);
        QVERIFY(!panel.duration_spin()->isEnabled());
        QCOMPARE(panel.duration_spin()->singleStep(), 100);

        // Without a slide a click changes nothing and the buttons stay on "无切换".
        panel.show();
        QSignalSpy changed(&panel, &TransitionPanel::changed);
        QTest::mouseClick(button_for(panel, u"fade"_s), Qt::LeftButton);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(checked_kind(panel), u"none"_s);
    }

    // Choosing a kind stores it with the box's duration; "无切换" stores 0, which reads back as 0
    // once the deck is saved and opened again.
    void choosing_kinds()
    {
        Slide slide = new_slide();
        TransitionPanel panel;
        panel.show();
        panel.set_slide(&slide);
        QSignalSpy changed(&panel, &TransitionPanel::changed);

        QTest::mouseClick(button_for(panel, u"push"_s), Qt::LeftButton);
        QCOMPARE(slide.transition, (SlideTransition{u"push"_s, 500}));
        QVERIFY(panel.duration_spin()->isEnabled());
        type_into(panel.duration_spin(), u"1200"_s);
        QCOMPARE(slide.transition.duration_ms, 1200);

        QTest::mouseClick(button_for(panel, u"none"_s), Qt::LeftButton);
        QCOMPARE(slide.transition, (SlideTransition{u"none"_s, 0}));
        QVERIFY(!panel.duration_spin()->isEnabled());
        SermonDocument document = new_document();
        document.slides = {slide};
        QCOMPARE(document_from_json(document_to_json(document)).slides.at(0).transition, (SlideTransition{u"none"_s, 0}));
        const int before = int(changed.count());

        // The duration of a slide without transition is not written.
        panel.duration_spin()->setValue(800);
        QCOMPARE(slide.transition.duration_ms, 0);
        QCOMPARE(changed.count(), before);
    }

    // A slide saved without transition comes back with 0 ms (decks of earlier versions came back
    // with 500): choosing a visible kind there starts from 500, not from a 0 that shows nothing. A
    // visible kind stored with 0 ms is a cut the operator chose and is shown as such.
    void reopened_slide_without_transition()
    {
        SermonDocument document = new_document();
        document.slides[0].transition = SlideTransition{u"none"_s, 0};
        document.slides.append(new_slide());
        document.slides[1].transition = SlideTransition{u"fade"_s, 0};
        SermonDocument reopened = document_from_json(document_to_json(document));
        QCOMPARE(reopened.slides.at(1).transition, (SlideTransition{u"fade"_s, 0}));

        TransitionPanel panel;
        panel.show();
        panel.set_slide(&reopened.slides[1]);
        QCOMPARE(panel.duration_spin()->value(), 0);
        QVERIFY(panel.duration_spin()->isEnabled());

        Slide &slide = reopened.slides[0];
        panel.set_slide(&slide);
        QCOMPARE(panel.duration_spin()->value(), 0);
        QTest::mouseClick(button_for(panel, u"fade"_s), Qt::LeftButton);
        QCOMPARE(slide.transition, (SlideTransition{u"fade"_s, 500}));
        QCOMPARE(panel.duration_spin()->value(), 500);
        // Once visible, 0 can be chosen on purpose and is kept when the kind changes.
        type_into(panel.duration_spin(), u"0"_s);
        QCOMPARE(slide.transition.duration_ms, 0);
        QTest::mouseClick(button_for(panel, u"wipe"_s), Qt::LeftButton);
        QCOMPARE(slide.transition, (SlideTransition{u"wipe"_s, 0}));
    }

    // A duration beyond 3000 cannot be typed; arrow steps go by 100 and stop at the end.
    void duration_bounds()
    {
        Slide slide = new_slide();
        slide.transition = SlideTransition{u"wipe"_s, 2950};
        TransitionPanel panel;
        panel.show();
        panel.set_slide(&slide);
        QCOMPARE(panel.duration_spin()->value(), 2950);
        type_into(panel.duration_spin(), u"4000"_s);
        QVERIFY(slide.transition.duration_ms <= 3000);
        panel.duration_spin()->setValue(2950);
        panel.duration_spin()->setFocus();
        QTest::keyClick(panel.duration_spin(), Qt::Key_Up);
        QTest::keyClick(panel.duration_spin(), Qt::Key_Up);
        QCOMPARE(slide.transition.duration_ms, 3000);
    }

    // The side of a push or wipe: shown from the slide (the right when it has none), offered only
    // for those two kinds, kept when a push becomes a wipe and dropped for kinds without one.
    void direction()
    {
        Slide slide = new_slide();
        slide.transition = SlideTransition{u"push"_s, 600, u"bottom"_s};
        TransitionPanel panel;
        panel.show();
        QSignalSpy changed(&panel, &TransitionPanel::changed);
        panel.set_slide(&slide);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(panel.direction_box()->currentData().toString(), u"bottom"_s);
        QCOMPARE(panel.direction_box()->currentText(), u"自下"_s);
        QVERIFY(panel.direction_box()->isEnabled());

        panel.direction_box()->setCurrentIndex(panel.direction_box()->findData(u"left"_s));
        QCOMPARE(slide.transition, (SlideTransition{u"push"_s, 600, u"left"_s}));
        QCOMPARE(changed.count(), 1);
        QTest::mouseClick(button_for(panel, u"wipe"_s), Qt::LeftButton);
        QCOMPARE(slide.transition, (SlideTransition{u"wipe"_s, 600, u"left"_s}));
        QTest::mouseClick(button_for(panel, u"fade"_s), Qt::LeftButton);
        QCOMPARE(slide.transition, (SlideTransition{u"fade"_s, 600}));
        QVERIFY(!panel.direction_box()->isEnabled());
        // A side chosen while the kind has none is not written.
        panel.direction_box()->setCurrentIndex(panel.direction_box()->findData(u"top"_s));
        QCOMPARE(slide.transition.direction, std::nullopt);

        Slide plain = new_slide();
        plain.transition = SlideTransition{u"wipe"_s, 500};
        panel.set_slide(&plain);
        QCOMPARE(panel.direction_box()->currentData().toString(), u"right"_s);
        QCOMPARE(plain.transition.direction, std::nullopt); // showing it writes nothing
    }

    void loading_shows_without_writing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("fade") << u"fade"_s << u"fade"_s << true;
        QTest::newRow("none") << u"none"_s << u"none"_s << false;
        QTest::newRow("unknown") << u"zoom"_s << u"none"_s << false;
    }
    void loading_shows_without_writing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, checked);
        QFETCH(bool, enabled);
        Slide slide = new_slide();
        slide.transition = SlideTransition{kind, 700};
        TransitionPanel panel;
        QSignalSpy changed(&panel, &TransitionPanel::changed);
        panel.set_slide(&slide);
        QCOMPARE(checked_kind(panel), checked);
        QCOMPARE(panel.duration_spin()->value(), 700);
        QCOMPARE(panel.duration_spin()->isEnabled(), enabled);
        QCOMPARE(slide.transition, (SlideTransition{kind, 700}));
        QCOMPARE(changed.count(), 0);
    }
};

QTEST_MAIN(TestTransitionPanel)
#include "tst_transition_panel.moc"

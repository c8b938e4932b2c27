// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The scrolling text body: the offset is clamped and notified exactly as the projection's mirroring
// expects, bad values never move it, and the wheel is consumed only when it actually scrolled.

#include "ui/display/scripture_body.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QWheelEvent>

#include <cmath>
#include <limits>

using namespace veridane;

namespace {

// Tests ScriptureBody, the scrolling text widget, inside a 400 × 300 parent. init builds and shows
// the parent before loading sixty tall lines, and cleanup deletes it, so every test starts with
// content far taller than the view. The helpers here build that HTML and send synthetic wheel
// events, returning whether the event ended up accepted. The tests check that pads shrink the text
// width and view height down to a one-pixel floor. They also check that the absolute and
// fractional scroll setters clamp to 0..max_scroll and drop NaN and sub-threshold moves, that
// scroll_changed fires only for notified changes, and that scrolling never rebuilds the document.
QString tall_html(int lines)
{
    QString html = QStringLiteral("<div style=\"font-size:20px;\">");
    for (int i = 0; i < lines; ++i)
        html += u"第" + QString::number(i) + u"行<br>";
    return html + u"</div>";
}

// Builds a wheel event at a fixed point inside the body, with no buttons, modifiers or scroll
// phase, and delivers it synchronously. The returned flag is therefore the final accepted state
// after the body, and anything it was handed on to, has handled it.
bool send_wheel(QWidget *target, QPoint pixel_delta, QPoint angle_delta)
{
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), pixel_delta, angle_delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

} // namespace

class TestScriptureBody : public QObject
{
    Q_OBJECT

    QWidget *m_parent = nullptr;
    ScriptureBody *m_body = nullptr;

private Q_SLOTS:
    // The parent is shown and exposed before any HTML is set, so the document is laid out at the
    // body's final 400 × 300 geometry. Sixty 20-pixel lines then make the content much taller than
    // the view.
    void init()
    {
        m_parent = new QWidget;
        m_parent->resize(400, 300);
        m_body = new ScriptureBody(m_parent);
        m_body->setGeometry(0, 0, 400, 300);
        m_parent->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_parent));
        m_body->set_html(tall_html(60));
    }

    void cleanup()
    {
        // Deleting the parent also deletes its child body, so both pointers are simply reset for
        // the next init.
        delete m_parent;
        m_parent = nullptr;
        m_body = nullptr;
    }

    void derived_values_follow_the_pads()
    {
        QCOMPARE(m_body->document()->documentMargin(), 0.0);
        QVERIFY(m_body->content_height() > 1000);
        QCOMPARE(m_body->view_height(), 300.0);
        // Worked case: the negative right pad is raised to 0, so the text width is 400 − 30 − 0 =
        // 370 and the view height is 300 − 100 = 200. max_scroll then subtracts that 200 from the
        // content height.
        m_body->set_pads(30, -5, 100);
        QCOMPARE(m_body->left_pad(), 30);
        QCOMPARE(m_body->right_pad(), 0);
        QCOMPARE(m_body->bottom_pad(), 100);
        QCOMPARE(m_body->text_width(), 370.0);
        QCOMPARE(m_body->view_height(), 200.0);
        QCOMPARE(m_body->max_scroll(), m_body->content_height() - 200.0);
        // A pad taller than the widget still leaves a view of one pixel.
        m_body->set_pads(0, 0, 1000);
        QCOMPARE(m_body->view_height(), 1.0);
        m_body->set_text_width(-40);
        QCOMPARE(m_body->text_width(), 1.0);
    }

    void set_scroll_y_clamps_and_notifies_data()
    {
        // The expected offset is given as text so that the layout-dependent maximum and the
        // starting value are resolved only at run time.
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("notify");
        QTest::addColumn<QString>("expected"); // "max", "unchanged" or a number
        QTest::addColumn<int>("signals");
        QTest::newRow("inside") << 120.25 << true << u"120.25"_qs << 1;
        QTest::newRow("silent") << 120.25 << false << u"120.25"_qs << 0;
        QTest::newRow("above the maximum") << 1e9 << true << u"max"_qs << 1;
        QTest::newRow("negative") << -50.0 << true << u"0"_qs << 1;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << true << u"unchanged"_qs << 0;
        // 50.00005 lies only 0.00005 from the starting 50, below the body's move threshold, so it
        // is dropped just like NaN.
        QTest::newRow("below the threshold") << 50.00005 << true << u"unchanged"_qs << 0;
    }

    // Starting from 50: tiny moves neither repaint nor signal, so mirroring cannot ping-pong.
    void set_scroll_y_clamps_and_notifies()
    {
        QFETCH(double, value);
        QFETCH(bool, notify);
        QFETCH(QString, expected);
        QFETCH(int, signals);
        m_body->set_scroll_y(50.0, false);
        // The spy is created after the silent move to 50, so it counts only the call under test.
        QSignalSpy spy(m_body, &ScriptureBody::scroll_changed);
        m_body->set_scroll_y(value, notify);
        const double want = expected == u"max"       ? m_body->max_scroll()
                            : expected == u"unchanged" ? 50.0
                                                       : expected.toDouble();
        QVERIFY2(std::abs(m_body->scroll_y() - want) < 0.001, qPrintable(QString::number(m_body->scroll_y())));
        QCOMPARE(spy.count(), signals);
        if (signals)
            QCOMPARE(spy.first().first().toDouble(), m_body->scroll_y());
    }

    void fraction_is_clamped_and_nan_ignored()
    {
        m_body->set_scroll_fraction(0.5);
        QVERIFY(std::abs(m_body->scroll_fraction() - 0.5) < 1e-9);
        m_body->set_scroll_fraction(1.7);
        QCOMPARE(m_body->scroll_y(), m_body->max_scroll());
        m_body->set_scroll_fraction(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(m_body->scroll_y(), m_body->max_scroll());
        // scroll_by works from the current, clamped offset, so landing at max − 10 proves that the
        // NaN fraction left the offset at the maximum.
        m_body->scroll_by(-10.0);
        QCOMPARE(m_body->scroll_y(), m_body->max_scroll() - 10.0);
        m_body->set_scroll_fraction(-3.0);
        QCOMPARE(m_body->scroll_y(), 0.0);
    }

    // A shorter document must pull the offset back without telling the projection (it is about to
    // receive its own position) and a fraction of an empty document is 0, not a division by zero.
    void new_document_clamps_silently()
    {
        m_body->set_scroll_y(m_body->max_scroll());
        QSignalSpy spy(m_body, &ScriptureBody::scroll_changed);
        // Twenty lines still overflow the 300-pixel view, so the offset left at the old sixty-line
        // maximum is pulled back to the smaller new maximum.
        m_body->set_html(tall_html(20));
        QCOMPARE(m_body->scroll_y(), m_body->max_scroll());
        // An empty document has no overflow: the offset drops to 0 and the fraction is reported as
        // 0.
        m_body->set_html(QString());
        QCOMPARE(m_body->scroll_y(), 0.0);
        QCOMPARE(m_body->scroll_fraction(), 0.0);
        QCOMPARE(spy.count(), 0);
    }

    void wheel_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<bool>("follow_only");
        QTest::addColumn<double>("moved");
        QTest::addColumn<bool>("passed_on");
        // Worked case: a 120-unit notch downward (negative angle) moves 48 pixels, so the half
        // notch up moves 24 pixels the other way.
        QTest::newRow("one notch down") << 100.0 << QPoint() << QPoint(0, -120) << false << 48.0 << false;
        QTest::newRow("half notch up") << 100.0 << QPoint() << QPoint(0, 60) << false << -24.0 << false;
        // A pixel delta takes precedence over the angle delta and moves by exactly its own size,
        // with the same sign inversion.
        QTest::newRow("pixel delta wins") << 100.0 << QPoint(0, -7) << QPoint(0, -120) << false << 7.0 << false;
        // Scrolling up at offset 0 cannot move, and a purely horizontal delta has nothing to
        // scroll, so both events are ignored and passed on.
        QTest::newRow("up at the top") << 0.0 << QPoint() << QPoint(0, 120) << false << 0.0 << true;
        QTest::newRow("no vertical delta") << 100.0 << QPoint(5, 0) << QPoint(120, 0) << false << 0.0 << true;
        // A follow-only body consumes the wheel without moving, so the event is not passed on
        // either.
        QTest::newRow("follow only") << 100.0 << QPoint() << QPoint(0, -120) << true << 0.0 << false;
    }

    void wheel()
    {
        QFETCH(double, start);
        QFETCH(QPoint, pixel);
        QFETCH(QPoint, angle);
        QFETCH(bool, follow_only);
        QFETCH(double, moved);
        QFETCH(bool, passed_on);
        m_body->set_follow_only(follow_only);
        m_body->set_scroll_y(start, false);
        // An ignored event is what QApplication hands on to the parent.
        const bool accepted = send_wheel(m_body, pixel, angle);
        QCOMPARE(m_body->scroll_y(), start + moved);
        QCOMPARE(!accepted, passed_on);
    }

    // Scrolling must only move the picture: the laid-out document stays the same object and text.
    void scrolling_never_rebuilds_the_document()
    {
        const QString before = m_body->document()->toHtml();
        const int revision = m_body->document()->revision();
        for (int i = 0; i < 20; ++i) {
            // Fractional steps with a forced repaint after each one exercise the paint path
            // repeatedly; the revision and the HTML must both stay as they were.
            m_body->scroll_by(13.7);
            m_body->repaint();
        }
        QCOMPARE(m_body->document()->revision(), revision);
        QCOMPARE(m_body->document()->toHtml(), before);
    }
};

QTEST_MAIN(TestScriptureBody)
#include "tst_scripture_body.moc"

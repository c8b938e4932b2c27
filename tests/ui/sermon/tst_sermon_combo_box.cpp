// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/fonts.h"
#include "ui/sermon/sermon_combo_box.h"
#include "ui/sermon/sermon_combo_list_view.h"
#include "ui/sermon/sermon_theme.h"

#include <QApplication>
#include <QCompleter>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStringListModel>
#include <QWheelEvent>
#include <QTest>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

QStringList numbered(int count)
{
    QStringList items;
    for (int i = 1; i <= count; ++i)
        items.append(u"第 %1 项"_s.arg(i));
    return items;
}

QWidget *popup_frame(QComboBox *combo)
{
    return combo->view()->window();
}

void wheel(QWidget *widget, int delta)
{
    QWheelEvent event(QPointF(10, 10), widget->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// The host and its open popup in one picture, the popup where the screen has it.
QImage host_with_popup(QWidget *host, QComboBox *combo)
{
    QWidget *frame = popup_frame(combo);
    const QPoint offset = frame->geometry().topLeft() - host->mapToGlobal(QPoint(0, 0));
    const QRect area = QRect(QPoint(0, 0), host->size()).united(QRect(offset, frame->size())).adjusted(0, 0, 8, 8);
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(host->palette().color(QPalette::Window));
    QPainter painter(&image);
    painter.drawPixmap(-area.topLeft(), host->grab());
    painter.drawPixmap(offset - area.topLeft(), frame->grab());
    return image;
}

} // namespace

class TestSermonComboBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        test::quiet_offscreen_platform_warnings();
        install_font_substitutions();
        QApplication::setFont(QFont(u"Microsoft YaHei UI"_s, 10));
    }

    void construction_defaults()
    {
        SermonComboBox box;
        QVERIFY(box.isEditable());
        QCOMPARE(box.insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(box.maxVisibleItems(), 8);
        QCOMPARE(box.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(box.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(box.minimumContentsLength(), 6);
        QCOMPARE(box.sermon_theme(), u"dark"_s);
        QVERIFY(qobject_cast<SermonComboListView *>(box.view()));
        QVERIFY(box.lineEdit()->isReadOnly());
        QCOMPARE(box.lineEdit()->cursor().shape(), Qt::PointingHandCursor);
    }

    // Rows are 44 high, at most 8 show, and the frame adds 12; an empty box still opens one row.
    void popup_geometry_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("height");
        QTest::newRow("three") << 3 << 3 * 44 + 12;
        QTest::newRow("twenty") << 20 << 8 * 44 + 12;
        QTest::newRow("empty") << 0 << 56;
    }
    void popup_geometry()
    {
        QFETCH(int, items);
        QFETCH(int, height);
        QWidget host;
        host.resize(300, 120);
        auto *box = new SermonComboBox(&host);
        box->setGeometry(10, 10, 220, 34);
        box->addItems(numbered(items));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        box->showPopup();
        QWidget *frame = popup_frame(box);
        QTRY_VERIFY(frame->isVisible());
        QCOMPARE(frame->size(), QSize(220, height));
        QCOMPARE(box->view()->size(), QSize(220, height));
        QCOMPARE(box->maxVisibleItems(), qMin(8, qMax(1, items)));
        box->hidePopup();
        QCOMPARE(box->maxVisibleItems(), 8);

        // Closed by the popup window itself (a click elsewhere), the box still returns to 8.
        box->showPopup();
        QTRY_VERIFY(frame->isVisible());
        frame->close();
        QCOMPARE(box->maxVisibleItems(), 8);
    }

    // A fixed-width box narrower than 72 pixels still gets a popup wide enough for its rows.
    void fixed_narrow_box_gets_minimum_popup_width()
    {
        QWidget host;
        host.resize(200, 100);
        auto *box = new SermonComboBox(&host);
        box->addItems({u"16:9"_s, u"4:3"_s});
        box->setFixedWidth(60);
        box->move(10, 10);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        box->showPopup();
        QTRY_VERIFY(popup_frame(box)->isVisible());
        QCOMPARE(popup_frame(box)->width(), 72);
        box->hidePopup();
    }

    // Without scroll bars the wheel is the way through a long list: one row per notch, all the
    // way to the last row and back, never past the ends.
    void wheel_walks_every_row()
    {
        QWidget host;
        host.resize(300, 120);
        auto *box = new SermonComboBox(&host);
        box->setGeometry(10, 10, 220, 34);
        box->addItems(numbered(20));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        box->showPopup();
        QAbstractItemView *view = box->view();
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(view->currentIndex().row(), 0);
        for (int row = 1; row < 20; ++row) {
            wheel(view->viewport(), -120);
            QCOMPARE(view->currentIndex().row(), row);
            QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
        }
        wheel(view->viewport(), -120);
        QCOMPARE(view->currentIndex().row(), 19);
        wheel(view->viewport(), 120);
        QCOMPARE(view->currentIndex().row(), 18);
        box->hidePopup();

        // An empty list takes the wheel without moving anything.
        SermonComboListView empty;
        QStringListModel model;
        empty.setModel(&model);
        wheel(empty.viewport(), -120);
        QVERIFY(!empty.currentIndex().isValid());
    }

    // A plain box opens when its text is clicked and does not take typing; a searchable one
    // takes typing and does not open on a click.
    void click_and_typing_data()
    {
        QTest::addColumn<bool>("searchable");
        QTest::newRow("plain") << false;
        QTest::newRow("searchable") << true;
    }
    void click_and_typing()
    {
        QFETCH(bool, searchable);
        QWidget host;
        host.resize(300, 100);
        auto *box = new SermonComboBox(&host, searchable);
        box->setGeometry(10, 10, 220, 34);
        box->addItems({u"Arial"_s, u"Noto Sans CJK SC"_s, u"Times New Roman"_s});
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        QCOMPARE(box->lineEdit()->cursor().shape(), searchable ? Qt::IBeamCursor : Qt::PointingHandCursor);
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(box->view()->isVisible(), !searchable);
        box->hidePopup();

        box->lineEdit()->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), u"Sans"_s);
        QCOMPARE(box->currentText() == u"Sans"_s, searchable);
        QCOMPARE(box->count(), 3);
        if (searchable) {
            // The suggestions find a family by any part of its name.
            QCompleter *completer = box->completer();
            QCOMPARE(completer->filterMode(), Qt::MatchContains);
            QCOMPARE(completer->completionCount(), 1);
            QCOMPARE(completer->currentCompletion(), u"Noto Sans CJK SC"_s);
        }

        box->set_searchable(!searchable);
        QCOMPARE(box->lineEdit()->isReadOnly(), searchable);
    }

    // A plain QComboBox given the sermon popup from outside behaves the same way.
    void polished_plain_combo_opens_sermon_popup()
    {
        QWidget host;
        host.resize(300, 100);
        auto *box = new QComboBox(&host);
        box->setGeometry(10, 10, 200, 34);
        box->addItems(numbered(3));
        apply_sermon_theme(&host, u"dark"_s);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, QPoint(20, 10));
        QTRY_VERIFY(popup_frame(box)->isVisible());
        QCOMPARE(popup_frame(box)->size(), QSize(200, 3 * 44 + 12));
        QVERIFY(popup_frame(box)->styleSheet().contains(u"#181D27"_s));
        box->hidePopup();
        QCOMPARE(box->maxVisibleItems(), 8);
    }

    // Pictures of the popup open over a small form, in both themes; the rows must draw real
    // glyphs, not missing-glyph boxes.
    void popup_pictures_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << u"dark"_s;
        QTest::newRow("light") << u"light"_s;
    }
    void popup_pictures()
    {
        QFETCH(QString, theme);
        QWidget host;
        host.setObjectName(u"sermonPropertyPanel"_s);
        auto *form = new QFormLayout(&host);
        form->setContentsMargins(14, 14, 14, 14);
        auto *kind = new SermonComboBox(&host);
        kind->addItems({u"淡入"_s, u"飞入·自下"_s, u"飞入·自上"_s, u"飞入·自右"_s, u"飞入·自左"_s, u"缩放"_s,
                        u"擦除·自下"_s, u"擦除·自上"_s, u"擦除·自右"_s, u"擦除·自左"_s});
        auto *trigger = new SermonComboBox(&host);
        trigger->addItems({u"单击时"_s, u"与上一动画同时"_s, u"上一动画之后"_s});
        form->addRow(u"效果"_s, kind);
        form->addRow(u"开始"_s, trigger);
        host.resize(312, 140);
        apply_sermon_theme(&host, theme);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        kind->setCurrentIndex(2);
        kind->showPopup();
        QTRY_VERIFY(popup_frame(kind)->isVisible());
        QCOMPARE(popup_frame(kind)->height(), 8 * 44 + 12);
        for (int row = 0; row < kind->count(); ++row)
            QCOMPARE(test::missing_glyphs(kind->view()->font(), kind->itemText(row)), 0);
        test::save_snapshot(host_with_popup(&host, kind), u"sermon-combo-popup-"_s + theme);
        kind->hidePopup();
    }
};

QTEST_MAIN(TestSermonComboBox)
#include "tst_sermon_combo_box.moc"

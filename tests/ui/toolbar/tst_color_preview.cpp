// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The colour bar and its slot: what a value shows as, the readable text colour on the bar, the
// left-press-only click, and a slot that keeps its height while its bar is hidden.

#include "ui/toolbar/color_preview.h"
#include "ui/toolbar/color_preview_slot.h"

#include <QApplication>
#include <QFormLayout>
#include <QSignalSpy>
#include <QTest>

using namespace veridane;

class TestColorPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a stored value with the name the bar reports, always "#RRGGBB" in capitals:
    // "#abc" doubles each digit to "#AABBCC", the "#80123456" form drops its leading alpha byte
    // 80, and anything unreadable or empty shows white.
    void shown_value_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("colour object") << QVariant(QColor(0x87, 0xce, 0xeb)) << "#87CEEB";
        QTest::newRow("lower-case text") << QVariant(QStringLiteral("#ffd700")) << "#FFD700";
        QTest::newRow("short text") << QVariant(QStringLiteral("#abc")) << "#AABBCC";
        QTest::newRow("colour name") << QVariant(QStringLiteral("black")) << "#000000";
        QTest::newRow("alpha dropped") << QVariant(QStringLiteral("#80123456")) << "#123456";
        QTest::newRow("unreadable text") << QVariant(QStringLiteral("blau-ish")) << "#FFFFFF";
        QTest::newRow("invalid colour") << QVariant(QColor()) << "#FFFFFF";
        QTest::newRow("nothing") << QVariant() << "#FFFFFF";
    }

    void shown_value()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, name);
        // Built with red but not yet given a value through set_color, the bar carries the generic
        // hint; only after set_color does the tooltip name the colour.
        ColorPreview preview(QColor(Qt::red));
        QCOMPARE(preview.toolTip(), QStringLiteral("点击选择颜色"));
        preview.set_color(value);
        QCOMPARE(preview.color_name(), name);
        QCOMPARE(preview.toolTip(), QStringLiteral("当前颜色：%1，点击修改").arg(name));
    }

    // A bar built with no colour shows white, is at least 34 px tall and stretches across its row.
    void frame()
    {
        ColorPreview preview;
        QCOMPARE(preview.color_name(), QStringLiteral("#FFFFFF"));
        QCOMPARE(preview.minimumHeight(), 34);
        QCOMPARE(preview.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(preview.cursor().shape(), Qt::PointingHandCursor);
    }

    void only_left_press_clicks()
    {
        ColorPreview preview;
        preview.resize(200, 34);
        // The bar must be shown and exposed so the synthetic mouse events reach it.
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QSignalSpy clicked(&preview, &ColorPreview::clicked);
        // A right press and release must not click.
        QTest::mousePress(&preview, Qt::RightButton);
        QTest::mouseRelease(&preview, Qt::RightButton);
        QCOMPARE(clicked.size(), 0);
        // The signal fires on the left press itself, and the release adds nothing, so the count
        // stays 1.
        QTest::mousePress(&preview, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        QTest::mouseRelease(&preview, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
    }

    // Lightness 161 and 160 sit on either side of the switch between black and white text; gold
    // has HSL lightness (255 + 0) / 2, about 127, so it gets white text.
    void text_colour_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<bool>("dark_text");
        QTest::newRow("white") << QColor(Qt::white) << true;
        QTest::newRow("lightness 161") << QColor::fromHsl(0, 0, 161) << true;
        QTest::newRow("lightness 160") << QColor::fromHsl(0, 0, 160) << false;
        QTest::newRow("gold") << QColor(0xFF, 0xD7, 0x00) << false;
        QTest::newRow("black") << QColor(Qt::black) << false;
    }

    // The code on the bar is black on light colours and white on dark ones, so it stays legible.
    void text_colour()
    {
        QFETCH(QColor, fill);
        QFETCH(bool, dark_text);
        ColorPreview preview(fill);
        preview.set_color(fill);
        preview.resize(240, 34);
        // grab() renders the widget into a pixmap without it being shown.
        const QImage picture = preview.grab().toImage();
        // A box of x 80 to 159 and y 8 to 25 in the middle of the 240 x 34 bar, where the code is
        // drawn; the extremes of its grey levels show which text colour was used.
        const QRect middle(80, 8, 80, 18);
        int darkest = 255;
        int lightest = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y) {
            for (int x = middle.left(); x <= middle.right(); ++x) {
                const int grey = qGray(picture.pixel(x, y));
                darkest = std::min(darkest, grey);
                lightest = std::max(lightest, grey);
            }
        }
        // The fill alone cannot pass the wrong branch: for gold qGray is (255*11 + 215*16 + 0*5) /
        // 32 = 195, under 200, so only white text reaches above 200, and a light fill needs black
        // text to give a pixel under 60.
        if (dark_text)
            QVERIFY2(darkest < 60, qPrintable(QString::number(darkest)));
        else
            QVERIFY2(lightest > 200, qPrintable(QString::number(lightest)));
        // The bar itself is filled with the colour, and its outline is darker.
        QCOMPARE(picture.pixelColor(20, 17).rgb(), fill.rgb());
        // Pixel x 1 lies on the outline; black cannot get any darker, so it is exempt.
        QVERIFY(qGray(picture.pixel(1, 17)) < qGray(fill.rgb()) || fill == QColor(Qt::black));
    }

    // Hiding the bar while a font list is open must not make the form's rows jump.
    void slot_keeps_height()
    {
        // The slot sits in a form row with a fixed 20 px row under it, whose y position shows
        // whether the rows moved.
        QWidget page;
        auto *form = new QFormLayout(&page);
        auto *preview = new ColorPreview(QColor(Qt::blue));
        auto *slot = new ColorPreviewSlot(preview);
        form->addRow(QStringLiteral("颜色"), slot);
        auto *below = new QWidget;
        below->setFixedHeight(20);
        form->addRow(QStringLiteral("下面"), below);
        page.resize(300, 200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Slot and bar both take the slot's fixed HEIGHT, and the slot hands back the bar it
        // wraps.
        QCOMPARE(slot->height(), ColorPreviewSlot::HEIGHT);
        QCOMPARE(slot->preview(), preview);
        QCOMPARE(preview->height(), ColorPreviewSlot::HEIGHT);
        const int below_y = below->y();
        preview->hide();
        // Lets the layout handle the hide before heights and positions are read again.
        QApplication::processEvents();
        QCOMPARE(slot->height(), ColorPreviewSlot::HEIGHT);
        QCOMPARE(below->y(), below_y);
    }
};

// Needs a full QApplication, since these tests build and show widgets.
QTEST_MAIN(TestColorPreview)
#include "tst_color_preview.moc"

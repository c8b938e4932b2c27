// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the slide canvas for a person to look at (VERIDANE_SNAPSHOT_DIR), in both themes:
// a slide of text, a picture and shapes with one element selected, and a rubber-band selection.
// The checks make sure what is pictured is what the operator would see.

#include "slide_canvas_fixture.h"

#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/sermon/editor/resize_handle.h"
#include "ui/sermon/editor/text_element_item.h"
#include "ui/themes/theme_tokens.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTest>

using namespace veridane;
using namespace veridane::test;

namespace {

// A calm evening photograph stand-in: sky gradient, sun, hills.
QString write_landscape(const QString &work_folder)
{
    QDir(work_folder).mkpath(QStringLiteral("assets"));
    QImage image(960, 540, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 540);
    sky.setColorAt(0, QColor(0x2B, 0x4C, 0x7E));
    sky.setColorAt(0.6, QColor(0xF2, 0xA6, 0x5A));
    sky.setColorAt(1, QColor(0xF7, 0xD0, 0x8A));
    painter.fillRect(image.rect(), sky);
    QRadialGradient sun(QPointF(640, 330), 90);
    sun.setColorAt(0, QColor(255, 250, 220));
    sun.setColorAt(1, QColor(255, 220, 150, 0));
    painter.setBrush(sun);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(640, 330), 90, 90);
    painter.setBrush(QColor(0x3A, 0x4A, 0x3F));
    QPainterPath hills;
    hills.moveTo(0, 540);
    hills.cubicTo(200, 330, 420, 470, 560, 420);
    hills.cubicTo(720, 360, 860, 450, 960, 400);
    hills.lineTo(960, 540);
    painter.drawPath(hills);
    painter.end();
    const QString relative = QStringLiteral("assets/evening.png");
    image.save(QDir(work_folder).filePath(relative));
    return relative;
}

QString write_backdrop(const QString &work_folder)
{
    QDir(work_folder).mkpath(QStringLiteral("assets"));
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor(0x14, 0x1E, 0x3C));
    gradient.setColorAt(1, QColor(0x3B, 0x1F, 0x4A));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    const QString relative = QStringLiteral("assets/backdrop.png");
    image.save(QDir(work_folder).filePath(relative));
    return relative;
}

void build_slide(CanvasFixture &f)
{
    f.slide().background = Background{QStringLiteral("image"), write_backdrop(f.work_folder()), QStringLiteral("cover")};
    Element band = shape_element(QStringLiteral("band"), 0, 96, 1920, 190, 0, QStringLiteral("#000000"));
    band.style.opacity = 0.35;
    Element title = text_element(QStringLiteral("title"), 120, 120, 1680, 140, QStringLiteral("主日讲道 · 在爱中同行"), 1);
    title.style.font_size = 96;
    title.style.bold = true;
    title.style.align = QStringLiteral("center");
    Element body = text_element(QStringLiteral("body"), 140, 380, 900, 400,
                                QStringLiteral("“你们要彼此相爱，\n像我爱你们一样。”\n\n—— 约翰福音 15:12"), 2);
    body.style.font_size = 60;
    body.style.line_spacing = 140;
    body.style.color = QStringLiteral("#F5F1E6");
    Element picture = image_element(QStringLiteral("photo"), 1120, 380, 640, 360, write_landscape(f.work_folder()), 3);
    Element dot = shape_element(QStringLiteral("dot"), 1660, 830, 160, 160, 4, QStringLiteral("#F2A65A"), QStringLiteral("ellipse"));
    dot.style.opacity = 0.85;
    f.slide().elements = {band, title, body, picture, dot};
}

// The slide on a canvas of an editor's size, with the theme's matte.
void show_themed(CanvasFixture &f, const QString &theme)
{
    f.canvas.resize(1280, 760);
    f.canvas.set_stage_matte(theme_color(theme_tokens(theme), QStringLiteral("stage_matte")));
    build_slide(f);
    f.show_and_load();
}

} // namespace

class TestSlideCanvasPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void themes_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }

    void selected_element_with_handles_data() { themes_data(); }
    void selected_element_with_handles()
    {
        QFETCH(QString, theme);
        CanvasFixture f;
        show_themed(f, theme);
        for (const QString &id : {QStringLiteral("title"), QStringLiteral("body")}) {
            const TextElementItem *item = f.canvas.text_item(id);
            QCOMPARE(missing_glyphs(item->font(), item->toPlainText()), 0);
        }
        f.click(QPointF(1440, 560));
        QCOMPARE(f.canvas.selected_ids(), QStringList{QStringLiteral("photo")});
        for (ResizeHandle *handle : f.canvas.handles())
            QVERIFY(handle->isVisible());
        const QImage shown = f.canvas.grab().toImage();
        // The matte around the slide is the theme's.
        QCOMPARE(shown.pixelColor(3, 3), f.canvas.stage_matte());
        // A handle shows at the picture's bottom-right corner.
        QCOMPARE(shown.pixelColor(f.at(QPointF(1760, 740)) + QPoint(2, 2)), ResizeHandle::FILL);
        save_snapshot(shown, QStringLiteral("slide_canvas_selected_") + theme);
    }

    void rubber_band_selection_data() { themes_data(); }
    void rubber_band_selection()
    {
        QFETCH(QString, theme);
        CanvasFixture f;
        show_themed(f, theme);
        // From below the band, around the body text and the picture.
        f.press(QPointF(100, 340));
        f.move(QPointF(900, 700));
        f.move(QPointF(1860, 1040));
        QCOMPARE(f.canvas.selected_ids(), (QStringList{QStringLiteral("body"), QStringLiteral("photo"), QStringLiteral("dot")}));
        const QImage shown = f.canvas.grab().toImage();
        f.release(QPointF(1860, 1040));
        QCOMPARE(f.canvas.selected_ids().size(), 3);
        save_snapshot(shown, QStringLiteral("slide_canvas_rubber_band_") + theme);
    }
};

QTEST_MAIN(TestSlideCanvasPictures)
#include "tst_slide_canvas_pictures.moc"

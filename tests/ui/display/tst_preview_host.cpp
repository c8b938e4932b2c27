// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The preview frame: the stage is shown uniformly scaled to a whole number of pixels, the preview
// display itself keeps the stage's exact size, and the surround and hint colours stay readable.

#include "ui/display/preview_host.h"
#include "ui/display/scripture_display.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace veridane;

namespace {

// The number of columns on the middle row that show the stage rather than the surround.
int stage_columns(QGraphicsView *view, const QColor &surround)
{
    // Grabs what the viewport shows now. Any pixel whose colour is not exactly the surround
    // counts, so a blended edge column would count as stage too.
    const QImage image = view->viewport()->grab().toImage();
    // The middle row crosses the stage whether the bars are at the sides or above and below.
    const int y = image.height() / 2;
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) != surround)
            ++count;
    }
    return count;
}

} // namespace

// Each test function gets a freshly built host from init and loses it in cleanup, so no stage or
// colour set in one test reaches the next.
class TestPreviewHost : public QObject
{
    Q_OBJECT

    PreviewHost *m_host = nullptr;

    // Resizes the host and waits until the view's viewport has the same size. The wait also
    // requires the view to fill the host with no frame or scroll bar taking room. QTRY_COMPARE
    // keeps polling because the new size may reach the viewport only once pending events are
    // handled.
    void resize_host(int width, int height)
    {
        m_host->resize(width, height);
        QTRY_COMPARE(m_host->view()->viewport()->size(), QSize(width, height));
    }

private Q_SLOTS:
    void init()
    {
        // 900 x 490 is the size the fill-mode test and the first scaling row expect before any
        // resize.
        m_host = new PreviewHost;
        m_host->resize(900, 490);
        m_host->show();
        // Waiting for exposure lets later grabs and visibility checks see a window that is really
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(m_host));
    }

    void cleanup()
    {
        delete m_host;
        m_host = nullptr;
    }

    void defaults()
    {
        QCOMPARE(m_host->objectName(), u"previewHost"_qs);
        QCOMPARE(m_host->view()->objectName(), u"previewView"_qs);
        QCOMPARE(m_host->empty_hint()->objectName(), u"previewEmptyHint"_qs);
        QCOMPARE(m_host->empty_hint()->text(), u"输入卷章或点左侧书卷\n按 Enter 快速定位 · Ctrl+F 全文搜索"_qs);
        QVERIFY(m_host->empty_hint()->isVisible());
        // Mouse events pass through the hint to the view beneath it.
        QVERIFY(m_host->empty_hint()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // A new host starts with no stage set.
        QVERIFY(!m_host->stage());
        // The display sits in the scene through the proxy, and the view's transform scales that
        // scene.
        QCOMPARE(m_host->proxy()->widget(), m_host->display());
        QCOMPARE(m_host->view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(m_host->view()->viewportUpdateMode(), QGraphicsView::BoundingRectViewportUpdate);
    }

    void stage_is_scaled_to_whole_pixels_data()
    {
        QTest::addColumn<QSize>("viewport");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("drawn_width");
        // Height-bound: 490 / 1080 ≈ 0.4537 gives 1920 × 0.4537 ≈ 871.1 px of width. The expected
        // scale is 871 / 1920, whose height of about 489.9 px still fits in 490.
        QTest::newRow("900x490 snaps down to 871 px") << QSize(900, 490) << 871.0 / 1920 << 871;
        // 889 / 1920 would be wider than the viewport allows, so the exact scale stays.
        QTest::newRow("900x500 stays unsnapped") << QSize(900, 500) << 500.0 / 1080 << 889;
        // Width-bound: 640 / 1920 = 1/3 draws 640 x 360, well inside a height of 900, and is
        // already a whole width.
        QTest::newRow("width-bound") << QSize(640, 900) << 640.0 / 1920 << 640;
    }

    void stage_is_scaled_to_whole_pixels()
    {
        QFETCH(QSize, viewport);
        QFETCH(double, scale);
        QFETCH(int, drawn_width);
        // The viewport is sized before the stage is set, so the scale is computed for this row's
        // size.
        resize_host(viewport.width(), viewport.height());
        m_host->set_stage_size(1920, 1080);
        QCOMPARE(m_host->stage(), QSize(1920, 1080));
        // Compares within 1e-12 and prints the actual scale to 12 significant digits when it
        // fails.
        QVERIFY2(std::abs(m_host->view_scale() - scale) < 1e-12, qPrintable(QString::number(m_host->view_scale(), 'g', 12)));
        // Equal horizontal and vertical factors mean the stage keeps its aspect ratio.
        QCOMPARE(m_host->view()->transform().m22(), m_host->view()->transform().m11());
        // The preview display keeps the stage's size: its line breaks are the projection's.
        QCOMPARE(m_host->display()->size(), QSize(1920, 1080));
        QCOMPARE(m_host->display()->stage_size(), QSize(1920, 1080));
        // The scene is exactly the stage rectangle, placed at the origin.
        QCOMPARE(m_host->scene()->sceneRect(), QRectF(0, 0, 1920, 1080));
        // Mapping the stage rectangle through the view's transform gives the width it is drawn at.
        // Rounding absorbs floating-point noise before the integer comparison.
        const QRectF drawn = m_host->view()->transform().mapRect(QRectF(0, 0, 1920, 1080));
        QCOMPARE(int(std::round(drawn.width())), drawn_width);
        // The pixel count is checked only in the snapped row, where the drawn width is a whole 871
        // columns.
        if (drawn_width == 871)
            QCOMPARE(stage_columns(m_host->view(), m_host->surround_color()), 871);
    }

    // Without a stage the display simply fills the view; once a stage is set it stays, whatever
    // happens to the host afterwards.
    void fill_mode_then_stage_for_good()
    {
        // With no stage, the display takes the viewport's 900 x 490 at scale 1.
        QCOMPARE(m_host->display()->size(), QSize(900, 490));
        QCOMPARE(m_host->view_scale(), 1.0);
        resize_host(700, 400);
        QCOMPARE(m_host->display()->size(), QSize(700, 400));
        // After a 1280 x 720 stage is set, resizing back to 900 x 490 leaves the display at the
        // stage size. The height ratio 490 / 720 ≈ 0.68 is tighter than 900 / 1280 ≈ 0.70, so the
        // scale falls below 1.
        m_host->set_stage_size(1280, 720);
        resize_host(900, 490);
        QCOMPARE(m_host->display()->size(), QSize(1280, 720));
        QVERIFY(m_host->view_scale() < 1.0);
        // With a stage set, the surround around it is the matte rather than the content
        // background.
        QCOMPARE(m_host->surround_color(), m_host->stage_matte());
    }

    void bad_stage_sizes_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QSize>("expected");
        // A zero size becomes 1 x 1 and a negative width becomes 1, so the stage never has an
        // empty side.
        QTest::newRow("zero") << 0.0 << 0.0 << QSize(1, 1);
        QTest::newRow("negative") << -1920.0 << 1080.0 << QSize(1, 1080);
        // Fractions round to the nearest pixel: 1919.6 becomes 1920 and 1080.4 becomes 1080.
        QTest::newRow("fractional") << 1919.6 << 1080.4 << QSize(1920, 1080);
        // A NaN width leaves the 800 x 600 stage that was set just before in place.
        QTest::newRow("not a number ignored") << std::numeric_limits<double>::quiet_NaN() << 1080.0 << QSize(800, 600);
    }

    void bad_stage_sizes()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QSize, expected);
        // A valid stage is set first so that the NaN row has an earlier value to keep.
        m_host->set_stage_size(800, 600);
        m_host->set_stage_size(width, height);
        QCOMPARE(m_host->stage(), expected);
        QCOMPARE(m_host->display()->size(), expected);
        // Even a 1 x 1 stage must leave a finite, positive scale.
        QVERIFY(std::isfinite(m_host->view_scale()) && m_host->view_scale() > 0.0);
    }

    void hint_contrast_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QString>("hint");
        QTest::newRow("black") << QColor(Qt::black) << u"#e8edf5"_qs;
        QTest::newRow("white") << QColor(Qt::white) << u"#334155"_qs;
        // The hint colour switches between grey 139 and grey 140.
        QTest::newRow("lightness 139") << QColor(139, 139, 139) << u"#e8edf5"_qs;
        QTest::newRow("lightness 140") << QColor(140, 140, 140) << u"#334155"_qs;
        // An invalid colour is stored as black and gets black's hint colour.
        QTest::newRow("invalid counts as black") << QColor() << u"#e8edf5"_qs;
    }

    void hint_contrast()
    {
        QFETCH(QColor, background);
        QFETCH(QString, hint);
        m_host->set_content_background(background);
        QCOMPARE(m_host->content_background(), background.isValid() ? background : QColor(Qt::black));
        QCOMPARE(color_to_text(m_host->hint_text_color()), hint);
        // The chosen hint colour reaches the host's style sheet as the hint's colour rule.
        QVERIFY(m_host->styleSheet().contains(u"color: " + hint + u"; font-size: 15px; padding: 24px;"));
        // Without a stage the surround is the content background itself.
        QCOMPARE(m_host->view()->backgroundBrush().color(), m_host->content_background());
        QCOMPARE(m_host->scene()->backgroundBrush().color(), m_host->content_background());
        QCOMPARE(m_host->view()->viewport()->palette().color(QPalette::Window), m_host->content_background());
    }

    void apply_theme_data()
    {
        QTest::addColumn<QVariantMap>("tokens");
        QTest::addColumn<QString>("canvas");
        QTest::addColumn<QString>("matte");
        // A theme name picks a fixed canvas and matte pair. In the light pair, both are the same
        // colour.
        QTest::newRow("dark by name") << QVariantMap{{u"theme"_qs, u"dark"_qs}} << u"#0b0e14"_qs << u"#12161e"_qs;
        QTest::newRow("light by name") << QVariantMap{{u"theme"_qs, u"light"_qs}} << u"#e8ecf2"_qs << u"#e8ecf2"_qs;
        // With no stage_matte token, the matte falls back to surface_sunken while the canvas is
        // taken as given.
        QTest::newRow("sunken when no matte")
            << QVariantMap{{u"canvas"_qs, u"#101010"_qs}, {u"surface_sunken"_qs, u"#202020"_qs}} << u"#101010"_qs << u"#202020"_qs;
        // An unparsable stage_matte also falls back to surface_sunken, and the absent canvas takes
        // the dark canvas.
        QTest::newRow("invalid matte")
            << QVariantMap{{u"stage_matte"_qs, u"bad"_qs}, {u"surface_sunken"_qs, u"#202020"_qs}} << u"#0b0e14"_qs << u"#202020"_qs;
        // With no usable token at all, both colours are the dark theme's pair.
        QTest::newRow("nothing usable") << QVariantMap{{u"canvas"_qs, u"bad"_qs}} << u"#0b0e14"_qs << u"#12161e"_qs;
    }

    void apply_theme()
    {
        QFETCH(QVariantMap, tokens);
        QFETCH(QString, canvas);
        QFETCH(QString, matte);
        // A theme key goes to the name overload; every other row passes the whole map.
        if (tokens.contains(u"theme"_qs))
            m_host->apply_theme(tokens.value(u"theme"_qs).toString());
        else
            m_host->apply_theme(tokens);
        QCOMPARE(color_to_text(m_host->canvas_color()), canvas);
        QCOMPARE(color_to_text(m_host->stage_matte()), matte);
        // The canvas becomes the host's own background through its style sheet.
        QVERIFY(m_host->styleSheet().contains(u"QWidget#previewHost { background: " + canvas + u"; }"));
        // Letterbox bars take the matte once a stage is set.
        m_host->set_stage_size(1920, 1080);
        const QImage image = m_host->view()->viewport()->grab().toImage();
        // At 900 x 490, the 1920 x 1080 stage is drawn 871 columns wide, which leaves 29 columns
        // of bars. Column 1 of the middle row is expected to lie in one of them.
        QCOMPARE(color_to_text(image.pixelColor(1, image.height() / 2)), matte);
    }

    void empty_hint_covers_the_host()
    {
        m_host->set_stage_size(1920, 1080);
        // Marking the host as not empty hides the hint.
        m_host->set_empty(false);
        QVERIFY(m_host->has_content());
        QVERIFY(!m_host->empty_hint()->isVisible());
        // The host is resized while the hint is hidden, so showing the hint afterwards must still
        // give it the current host rectangle.
        resize_host(1000, 600);
        m_host->set_empty(true);
        QVERIFY(m_host->empty_hint()->isVisible());
        QCOMPARE(m_host->empty_hint()->geometry(), m_host->rect());
        // The hint is above the view and the display underneath stays visible.
        QCOMPARE(m_host->children().last(), m_host->empty_hint());
        QVERIFY(m_host->display()->isVisible());
        // A second resize, done while the hint is shown, checks that the hint follows the host.
        resize_host(800, 500);
        QCOMPARE(m_host->empty_hint()->geometry(), m_host->rect());

        // The hint must be readable over the matte and the empty stage.
        const QImage picture = m_host->grab().toImage();
        // The copy in the temporary directory goes away with the directory. Setting
        // VERIDANE_DISPLAY_PNG_DIR keeps a second copy.
        QTemporaryDir dir;
        QVERIFY(picture.save(dir.filePath(u"display_preview_empty.png"_qs)));
        const QString extra = qEnvironmentVariable("VERIDANE_DISPLAY_PNG_DIR");
        if (!extra.isEmpty())
            picture.save(extra + u"/display_preview_empty.png");
        int hint_pixels = 0;
        // Counts pixels whose colour is exactly the hint colour. More than 30 means hint text is
        // drawn where it can be seen over the matte and the stage.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                hint_pixels += picture.pixelColor(x, y) == m_host->hint_text_color() ? 1 : 0;
        }
        QVERIFY2(hint_pixels > 30, qPrintable(QString::number(hint_pixels)));
    }
};

// Builds main, which runs each private slot once for every row of its _data slot.
QTEST_MAIN(TestPreviewHost)
#include "tst_preview_host.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/preview_host.h"

#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/display/scripture_render.h"
#include "ui/themes/theme_tokens.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veridane {

namespace {

// hint_text_color picks LIGHT_HINT when the reference background's lightness is under 140, and
// DARK_HINT otherwise.
const QColor LIGHT_HINT(0xE8, 0xED, 0xF5);
const QColor DARK_HINT(0x33, 0x41, 0x55);

// Nearly opaque: the operator can still make out the passage that returns, while the picture
// reads at a glance as "the audience sees black".
class BlackoutCover : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Both font sizes follow the cover's height within fixed bounds. At 270 px high, the title is
    // 270/9 = 30 px and the second line is 270/22 = 12 px. Alpha 235 of 255 leaves the stage
    // faintly visible underneath.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 235));
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont big = font();
        big.setPixelSize(std::clamp(height() / 9, 14, 40));
        big.setBold(true);
        QFont small = font();
        small.setPixelSize(std::clamp(height() / 22, 11, 18));
        const int big_height = QFontMetrics(big).height();
        const int small_height = QFontMetrics(small).height();
        // Centres both lines and the 6 px gap between them vertically.
        const int top = (height() - big_height - small_height - 6) / 2;
        painter.setPen(QColor(0xE8, 0xED, 0xF5));
        painter.setFont(big);
        painter.drawText(QRect(0, top, width(), big_height), Qt::AlignCenter, QStringLiteral("黑屏中"));
        painter.setPen(QColor(0x9A, 0xA4, 0xB2));
        painter.setFont(small);
        painter.drawText(QRect(0, top + big_height + 6, width(), small_height), Qt::AlignCenter,
                         QStringLiteral("观众看到的是黑色画面 · 按 B 恢复"));
    }
};

// The matte is drawn around the stage only: inside it the scripture display paints every pixel
// itself, so filling it first (the view's background, the viewport's own fill) was wasted on
// every scroll step. A margin of device pixels inside the stage keeps the matte under its
// edges, where the display's antialiased edge blends with it as it always did.
class PreviewView : public QGraphicsView
{
public:
    using QGraphicsView::QGraphicsView;

protected:
    // The stage and the exposed area are both mapped into viewport pixels, and the transform is
    // reset so the fill works in those pixels. The clip is the exposed area minus the stage shrunk
    // by 2 px per side. Only the matte and a thin band under the stage edges are filled. When a
    // tiny scaled stage shrinks to an invalid rect, nothing is subtracted and the whole area is
    // filled.
    void drawBackground(QPainter *painter, const QRectF &exposed) override
    {
        const QRect stage = mapFromScene(sceneRect()).boundingRect().adjusted(2, 2, -2, -2);
        const QRect area = mapFromScene(exposed).boundingRect().adjusted(-1, -1, 1, 1);
        painter->save();
        painter->resetTransform();
        painter->setClipRegion(QRegion(area).subtracted(stage.isValid() ? QRegion(stage) : QRegion()));
        painter->fillRect(area, backgroundBrush());
        painter->restore();
    }
};

} // namespace

// Builds the stack host layout, then PreviewView, scene, proxy and ScriptureDisplay, then lays the
// hint label and blackout cover over the view as children of the host. Both overlays pass mouse
// events through to the view. Colours are applied last, once every widget they touch exists.
PreviewHost::PreviewHost(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("previewHost"));
    // A plain QWidget paints its style-sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_scene = new QGraphicsScene(this);
    m_view = new PreviewView(m_scene, this);
    m_view->setObjectName(QStringLiteral("previewView"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    m_view->setResizeAnchor(QGraphicsView::AnchorViewCenter);
    m_view->setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    m_view->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // The view paints every pixel of its viewport (matte around the stage, the display inside).
    m_view->viewport()->setAutoFillBackground(false);
    // Qt skips erasing the viewport before painting. The view and the display must therefore cover
    // every pixel themselves, or stale content shows through.
    m_view->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    layout->addWidget(m_view);

    // The proxy owns the display; the scene owns the proxy.
    m_display = new ScriptureDisplay();
    m_display->text_display()->set_fills_backdrop(false);
    m_proxy = m_scene->addWidget(m_display);

    m_hint = new QLabel(QStringLiteral("输入卷章或点左侧书卷\n按 Enter 快速定位 · Ctrl+F 全文搜索"), this);
    m_hint->setObjectName(QStringLiteral("previewEmptyHint"));
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    // m_has_content starts false, so the hint shows until set_empty(false) is called.
    m_hint->setVisible(!m_has_content);

    m_blackout_cover = new BlackoutCover(this);
    m_blackout_cover->setObjectName(QStringLiteral("previewBlackout"));
    m_blackout_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_blackout_cover->hide();

    _apply_colours();
}

// The cover is placed and raised only when turned on. While it is off, _place_blackout_cover
// returns at once, so its geometry is refreshed when it next turns on or on the next fit.
void PreviewHost::set_blackout(bool on)
{
    m_blackout = on;
    m_blackout_cover->setVisible(on);
    if (on) {
        _place_blackout_cover();
        m_blackout_cover->raise();
    }
}

// Over the stage exactly, where the view draws it, so the matte around it keeps its colour.
void PreviewHost::_place_blackout_cover()
{
    if (!m_blackout)
        return;
    // The scene rect is mapped through the view's scale into viewport pixels, then moved into host
    // coordinates and clipped to the host. Geometry is set only on change to avoid needless
    // relayouts.
    const QRect on_viewport = m_view->mapFromScene(m_scene->sceneRect()).boundingRect();
    const QRect stage(m_view->viewport()->mapTo(this, on_viewport.topLeft()), on_viewport.size());
    const QRect geometry = stage.intersected(rect());
    if (m_blackout_cover->geometry() != geometry)
        m_blackout_cover->setGeometry(geometry);
}

void PreviewHost::set_empty(bool empty)
{
    m_has_content = !empty;
    m_hint->setVisible(empty);
    // Only an empty preview stretches the hint over the whole host and lifts it above the view;
    // content just hides it.
    if (empty) {
        _cover_with_hint();
        m_hint->raise();
    }
}

void PreviewHost::set_content_background(const QColor &colour)
{
    // With no stage, this colour is also the surround, and it is the reference for the hint's text
    // colour.
    m_content_background = colour.isValid() ? colour : QColor(0x00, 0x00, 0x00);
    _apply_colours();
    m_display->update();
}

void PreviewHost::apply_theme(const QVariantMap &tokens)
{
    m_canvas_color = theme_color(tokens, QStringLiteral("canvas"), QColor(0x0B, 0x0E, 0x14));
    // The matte falls back to the surface_sunken token, then to a fixed colour.
    m_stage_matte = theme_color(tokens, QStringLiteral("stage_matte"),
                                theme_color(tokens, QStringLiteral("surface_sunken"), QColor(0x12, 0x16, 0x1E)));
    _apply_colours();
}

void PreviewHost::apply_theme(const QString &name)
{
    apply_theme(theme_tokens(name));
}

void PreviewHost::set_stage_size(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height))
        return;
    // Halves round to even: 1919.5 becomes 1920, and 1920.5 also becomes 1920.
    const QSize stage(int(std::clamp<qint64>(round_half_even(width), 1, 1 << 20)),
                      int(std::clamp<qint64>(round_half_even(height), 1, 1 << 20)));
    // For an unchanged size, the display and colours are refreshed but the fit key is kept. A new
    // size clears the key so _fit_view always refits.
    if (m_stage == stage) {
        m_display->set_stage_size(stage.width(), stage.height());
        _apply_colours();
        return;
    }
    m_stage = stage;
    m_fit_key.clear();
    m_display->set_stage_size(stage.width(), stage.height());
    _apply_colours();
    _fit_view();
}

QColor PreviewHost::surround_color() const
{
    // With a stage, the matte surrounds it; without one, the display fills the view and its
    // background is the surround.
    return m_stage ? m_stage_matte : m_content_background;
}

QColor PreviewHost::hint_text_color() const
{
    const QColor reference = m_content_background.isValid() ? m_content_background : surround_color();
    return reference.lightness() < 140 ? LIGHT_HINT : DARK_HINT;
}

double PreviewHost::view_scale() const
{
    // _fit_view scales both axes equally, so the horizontal factor is the whole scale.
    return m_view->transform().m11();
}

// Example: a 1920 × 1080 stage in a 1000 × 498 viewport gives scale 498/1080 = 0.461111, and 1920
// × 0.461111 = 885.33 rounds to 885. The snapped scale 885/1920 = 0.4609375 is no larger, so it is
// taken. In a 1000 × 500 viewport, 888.89 rounds up to 889, which would overflow, so the raw scale
// stays.
void PreviewHost::_fit_view()
{
    const int viewport_w = std::max(1, m_view->viewport()->width());
    const int viewport_h = std::max(1, m_view->viewport()->height());
    int w = viewport_w;
    int h = viewport_h;
    double scale = 1.0;
    QVariantList key;
    if (m_stage) {
        w = m_stage->width();
        h = m_stage->height();
        scale = std::min(double(viewport_w) / w, double(viewport_h) / h);
        if (scale > 0.0) {
            // A whole number of pixels wide keeps the stage's edges sharp; never wider than the viewport.
            const double snapped = double(std::max<qint64>(1, round_half_even(w * scale))) / w;
            if (snapped <= scale + SNAP_TOLERANCE)
                scale = snapped;
        }
        // The scale is rounded to six decimals so near-identical fits compare equal.
        key = {QStringLiteral("stage"), w, h, viewport_w, viewport_h, std::round(scale * 1e6) / 1e6};
    } else {
        key = {QStringLiteral("fill"), viewport_w, viewport_h};
    }

    // When the inputs match the last fit, only the overlays are placed again and the hint raised;
    // the view's transform is left as it is.
    if (key == m_fit_key) {
        _cover_with_hint();
        _place_blackout_cover();
        if (!m_has_content)
            m_hint->raise();
        return;
    }
    m_fit_key = key;
    if (m_display->size() != QSize(w, h)) {
        if (!m_stage) {
            m_display->setMinimumSize(0, 0);
            m_display->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        m_display->setFixedSize(w, h);
    }
    m_proxy->resize(w, h);
    // The scene rect equals the stage, and drawBackground and _place_blackout_cover both read it
    // as the stage's outline.
    m_scene->setSceneRect(0, 0, w, h);
    m_view->resetTransform();
    if (m_stage && scale > 0.0)
        m_view->scale(scale, scale);
    // resetTransform drops the old scale, so the stage is centred again under the new one.
    m_view->centerOn(m_proxy);
    _cover_with_hint();
    _place_blackout_cover();
    if (!m_has_content)
        m_hint->raise();
}

void PreviewHost::_cover_with_hint()
{
    if (m_hint->geometry() != rect())
        m_hint->setGeometry(rect());
}

void PreviewHost::_apply_colours()
{
    const QColor surround = surround_color();
    const QString style = u"QWidget#previewHost { background: " + color_to_text(m_canvas_color)
                          + u"; }\nQLabel#previewEmptyHint { background: transparent; color: "
                          + color_to_text(hint_text_color()) + u"; font-size: 15px; padding: 24px; }";
    // setStyleSheet repolishes the host and its children, so it is called only when the text
    // differs.
    if (style != m_style_sheet) {
        m_style_sheet = style;
        setStyleSheet(style);
    }
    m_view->setBackgroundBrush(surround);
    m_scene->setBackgroundBrush(surround);
    // Window and Base are set too, so any fill from the palette matches the brush.
    QPalette palette = m_view->viewport()->palette();
    palette.setColor(QPalette::Window, surround);
    palette.setColor(QPalette::Base, surround);
    m_view->viewport()->setPalette(palette);
    m_view->viewport()->update();
}

void PreviewHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The viewport size changes with the host, so the stage is refitted.
    _fit_view();
}

void PreviewHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Sizes settle only when the host is shown, so it refits then.
    _fit_view();
}

} // namespace veridane

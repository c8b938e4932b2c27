// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The preview frame of the main window: the preview display at the projection screen's exact pixel
// size, shrunk uniformly by a graphics view so the operator sees the audience's line breaks.

#include <QColor>
#include <QSize>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QLabel;

namespace veridane {

class ScriptureDisplay;

class PreviewHost : public QWidget
{
    Q_OBJECT
public:
    static constexpr double SNAP_TOLERANCE = 1e-9;

    explicit PreviewHost(QWidget *parent = nullptr);

    ScriptureDisplay *display() const { return m_display; }
    QGraphicsView *view() const { return m_view; }
    QGraphicsScene *scene() const { return m_scene; }
    QGraphicsProxyWidget *proxy() const { return m_proxy; }
    QLabel *empty_hint() const { return m_hint; }

    void set_empty(bool empty);
    // The projection is black: the stage is covered so the operator sees what the audience sees.
    void set_blackout(bool on);
    bool blackout() const { return m_blackout; }
    QWidget *blackout_cover() const { return m_blackout_cover; }
    bool has_content() const { return m_has_content; }
    // An invalid colour counts as black.
    void set_content_background(const QColor &colour);
    void apply_theme(const QVariantMap &tokens);
    void apply_theme(const QString &name);
    // Held at 1 × 1 or more; not-a-number sizes are ignored. Once set, a stage stays for the run.
    void set_stage_size(double width, double height);
    std::optional<QSize> stage() const { return m_stage; }
    void _fit_view();

    QColor content_background() const { return m_content_background; }
    QColor stage_matte() const { return m_stage_matte; }
    QColor canvas_color() const { return m_canvas_color; }
    QColor surround_color() const;
    QColor hint_text_color() const;
    // The view's current uniform scale.
    double view_scale() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _apply_colours();
    void _cover_with_hint();
    void _place_blackout_cover();

    ScriptureDisplay *m_display = nullptr;
    QGraphicsScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    QGraphicsProxyWidget *m_proxy = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_blackout_cover = nullptr;
    bool m_blackout = false;

    std::optional<QSize> m_stage;
    bool m_has_content = false;
    QColor m_content_background = QColor(0x00, 0x00, 0x00);
    QColor m_stage_matte = QColor(0x12, 0x16, 0x1E);
    QColor m_canvas_color = QColor(0x0B, 0x0E, 0x14);
    QVariantList m_fit_key; // the inputs of the last fitting; empty when dropped
    QString m_style_sheet;
};

} // namespace veridane

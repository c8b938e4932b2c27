// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The frameless projection window on the output screen. It stacks a follow-only scripture layer
// and the sermon layer in one place and switches between them by fading out a snapshot of the old one.

#include "core/bible_database.h"
#include "core/display_settings.h"
#include "core/scripture_selection.h"

#include <QMetaObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;

namespace veridane {

class ScriptureDisplay;
class SlideStage;
struct SermonDocument;
struct Slide;

class ExtensionWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FADE_MS = 400;
    static constexpr int MAX_FADE_MS = 2000;
    // Shorter fades are not worth a snapshot; the layer changes at once.
    static constexpr int MIN_ANIMATED_FADE_MS = 40;
    // Narrower layers are not grabbed; the whole window is.
    static constexpr int MIN_GRAB_WIDTH = 8;

    explicit ExtensionWindow(bool stay_on_top = true, QWidget *parent = nullptr);

    ScriptureDisplay *scripture_display() const { return m_scripture_display; }
    SlideStage *slide_stage() const { return m_slide_stage; }
    QLabel *cover() const { return m_cover; }
    QGraphicsOpacityEffect *cover_effect() const { return m_cover_effect; }
    QPropertyAnimation *cover_animation() const { return m_cover_animation; }

    void apply_topmost(bool on);
    bool stay_on_top() const { return m_stay_on_top; }
    QString display_mode() const { return m_mode; }
    bool animating() const { return m_animating; }
    int fade_ms() const { return m_fade_ms; }
    double main_scroll_fraction() const { return m_main_scroll_fraction; }

    void update_from_selection(const ScriptureSelection &selection, const QList<VerseRow> &rows,
                               bool reset_scroll = true);
    void update_scripture(const QString &book, int chapter, std::optional<int> start, std::optional<int> end,
                          const QList<VerseRow> &rows);
    void apply_settings(const DisplaySettings &settings);
    // A value that does not convert gives 400; held within 0 … 2000. Returns the value taken.
    int set_channel_fade_ms(const QVariant &ms);
    // The projection never scrolls on its own: every speed stops it.
    void set_scroll_speed(const QVariant &speed);
    void set_scroll_position(double pixels);
    // A given fraction is held within 0 … 1 and kept; not-a-number changes nothing.
    void force_sync_scroll(std::optional<double> fraction = std::nullopt);
    void sync_from_main(const ScriptureDisplay *preview);
    void set_scroll_fraction(double fraction);

    void show_sermon_slide(const SermonDocument &document, const Slide &slide, const QString &assets_root,
                           bool prepare = true);
    std::optional<QString> showing_sermon_slide_id() const;
    // "scripture" or "sermon"; anything else is ignored.
    void set_display_mode(const QString &mode, bool animate = true);

    // Black over both layers, text and background alike, faded in and out like a channel switch.
    void set_blackout(bool on, bool animate = true);
    bool blackout() const { return m_blackout; }
    QWidget *black_layer() const { return m_black; }

Q_SIGNALS:
    void close_requested();
    void sermon_next_requested();
    void sermon_prev_requested();
    void sermon_stop_requested();
    // B pressed on the projection window.
    void blackout_toggle_requested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Qt::WindowFlags _window_flags() const;
    void _snap_to(const QString &mode);
    void _stop_cover_fade();
    bool _arm_cover(const QPixmap &picture);
    void _fade_cover_out(std::function<void()> completion);
    QPixmap _grab_layer(QWidget *layer);
    void _reapply_main_fraction();
    void _on_page_step(int step);
    // Black stays above whichever layer is shown; the cover stays above everything.
    void _restack_overlays();

    SlideStage *m_slide_stage = nullptr;
    ScriptureDisplay *m_scripture_display = nullptr;
    QWidget *m_black = nullptr;
    QLabel *m_cover = nullptr;
    QGraphicsOpacityEffect *m_cover_effect = nullptr;
    QPropertyAnimation *m_cover_animation = nullptr;
    QMetaObject::Connection m_fade_finished;

    bool m_stay_on_top = true;
    QString m_mode = QStringLiteral("scripture");
    bool m_animating = false;
    int m_fade_ms = FADE_MS;
    double m_main_scroll_fraction = 0.0;
    bool m_blackout = false;
};

} // namespace veridane

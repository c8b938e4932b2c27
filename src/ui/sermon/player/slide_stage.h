// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The read-only view of one sermon slide, scaled to fit without distortion, with its entrance
// animations and the page transition from the slide before. A page change never shows a
// half-built slide: the slide is rendered off-screen first, the change is played on two
// pictures, and the finished picture covers the stage while the live scene is rebuilt under it.

#include "core/clock.h"
#include "core/sermon/sermon_records.h"
#include "ui/sermon/player/entrance_animations.h"

#include <QColor>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QVariantAnimation;

namespace veridane {

class PageTransition;

class SlideStage : public QGraphicsView
{
    Q_OBJECT
public:
    static constexpr int HOT_FLUSH_MS = 800;
    static constexpr int WHEEL_GUARD_MS = 180;
    static constexpr int RENDER_CACHE_SIZE = 12;
    static constexpr double COVER_Z = 100010.0;
    static inline const QColor DEFAULT_MATTE{0x12, 0x16, 0x1E};

    explicit SlideStage(QWidget *parent = nullptr);
    ~SlideStage() override;

    void set_stage_matte(const QColor &color);
    void set_assets_root(const std::optional<QString> &root) { m_assets_root = root; }
    const std::optional<QString> &assets_root() const { return m_assets_root; }
    // Light for the editor's preview: cheaper drawing, and a click asks for the editor.
    void set_preview_quality(bool light);
    bool preview_quality() const { return m_preview; }
    void set_wheel_pages(bool on) { m_wheel_pages = on; }
    // Black over the slide (the audience sees black): the editor's preview shows what they see.
    void set_black(bool on);
    bool black() const { return m_black; }
    bool wheel_pages() const { return m_wheel_pages; }

    void show_slide(const SermonDocument &document, const Slide &slide, bool prepare = true);
    void hot_refresh(const SermonDocument &document, const Slide &slide, int anim_cursor = 0);
    void reveal_all();
    void apply_played_steps(const QList<AnimStep> &steps);
    int play_steps(const QList<AnimStep> &steps);
    void stop_animations(bool apply_end = true);

    QPixmap render_slide_pixmap(const SermonDocument &document, const Slide &slide, bool prepare = false);
    QPixmap cached_slide_pixmap(const SermonDocument &document, const Slide &slide, bool prepare = false) const;
    void prefetch_slide(const SermonDocument &document, const Slide &slide, bool prepare = true);

    QPixmap take_old_snapshot() const { return m_old_snapshot; }
    void set_old_snapshot(const QPixmap &picture);
    void snapshot_current();
    QPixmap grab_slide_pixmap();

    void hold_pixmap(const QPixmap &picture);
    void release_hold();
    void flush_pending_hot();

    // The direction is the slide transition's (the side a push or wipe comes from going forward).
    bool play_dual_pixmap_transition(const QString &kind, int duration_ms, const QPixmap &old_picture,
                                     const QPixmap &new_picture, bool forward = true,
                                     std::function<void()> on_done = {}, const QString &direction = {});
    void abort_playback();
    void clear_stage();
    void _fit_view();

    // --- what the stage holds, for its hosts and tests ---
    // The id of the slide shown, absent while the stage is empty.
    std::optional<QString> current_slide_id() const;
    QSize logical_size() const { return m_logical; }
    QGraphicsItem *element_item(const QString &element_id) const { return m_items.items.value(element_id); }
    QGraphicsRectItem *wipe_host(const QString &element_id) const { return m_items.wipe_hosts.value(element_id); }
    QPointF target_of(const QString &element_id) const { return m_items.targets.value(element_id); }
    QGraphicsRectItem *background_item() const { return m_background; }
    QGraphicsPixmapItem *background_picture_item() const { return m_background_picture; }
    QGraphicsPixmapItem *cover_item() const { return m_cover; }
    const QList<QVariantAnimation *> &running_animations() const { return m_entrances->running(); }
    PageTransition *page_transition() const { return m_transition; }
    bool transition_running() const;
    bool has_pending_hot() const { return m_pending.has_value(); }
    ClockTimer *hot_flush_timer() { return &m_flush_timer; }
    void _on_hot_flush_timeout();
    int render_cache_count() const { return int(m_render_cache.size()); }
    int fit_count() const { return m_fit_count; }

Q_SIGNALS:
    // -1 for the previous page, +1 for the next.
    void page_step_requested(int step);
    void edit_requested();
    // All animations of one started step have finished.
    void anim_finished();
    // A deferred hot refresh was forced through a page transition or a cover that was never
    // released: the host's completion of that page change will not come.
    void hot_refresh_forced();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    struct RenderKey
    {
        QString slide_id;
        bool prepare = false;
        int width = 0;
        int height = 0;
        QString root;
        bool operator==(const RenderKey &other) const = default;
    };
    struct PendingHot
    {
        SermonDocument document;
        Slide slide;
        int cursor = 0;
    };

    RenderKey _render_key(const SermonDocument &document, const Slide &slide, bool prepare) const;
    void _forget_scene();
    void _populate(const Slide &slide, bool prepare);
    void _repaint_background(const Slide &slide);
    void _refresh_in_place(const SermonDocument &document, const Slide &slide, int cursor);
    void _perform_hot(const SermonDocument &document, const Slide &slide, int cursor);
    void _remove_cover();
    void _complete_transition();
    void _stop_transition();
    void _hide_live_scene();
    void _restore_live_scene();

    QGraphicsScene *m_scene = nullptr;
    StageItems m_items;
    // Both work on m_scene and m_items, which must outlive them.
    EntranceAnimations *m_entrances = nullptr;
    PageTransition *m_transition = nullptr;
    std::function<void()> m_transition_done;
    // Live items hidden while an opaque transition picture lies over them: nobody sees them, and
    // drawing them every frame would cost more than the transition itself.
    QList<QGraphicsItem *> m_hidden_live;

    std::optional<QString> m_assets_root;
    QSize m_logical{1920, 1080};
    std::optional<Slide> m_slide;
    QGraphicsRectItem *m_background = nullptr;
    QGraphicsPixmapItem *m_background_picture = nullptr;
    QGraphicsPixmapItem *m_cover = nullptr;
    QPixmap m_old_snapshot;
    QList<QPair<RenderKey, QPixmap>> m_render_cache;
    std::optional<PendingHot> m_pending;
    ClockTimer m_flush_timer;
    QColor m_matte = DEFAULT_MATTE;
    bool m_preview = false;
    bool m_wheel_pages = true;
    bool m_black = false;
    std::optional<qint64> m_last_wheel_ms;
    QElapsedTimer m_clock;
    int m_fit_count = 0;
};

} // namespace veridane

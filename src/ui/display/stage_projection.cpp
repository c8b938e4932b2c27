// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/stage_projection.h"

#include "core/sermon/sermon_records.h"
#include "ui/display/extension_window.h"
#include "ui/sermon/player/slide_stage.h"

namespace veridane {

namespace {

// The window's display-mode names, both compared with and passed to display_mode() and
// set_display_mode().
const QString SCRIPTURE = QStringLiteral("scripture");
const QString SERMON = QStringLiteral("sermon");

} // namespace

SlideStage *StageProjection::stage() const
{
    return window()->slide_stage();
}

bool StageProjection::shown() const
{
    return exists() && window()->isVisible();
}

SermonChannel StageProjection::layer() const
{
    // With no window, or any mode other than "sermon", the layer reads as scripture.
    return exists() && window()->display_mode() == SERMON ? SermonChannel::Sermon : SermonChannel::Scripture;
}

void StageProjection::show_layer(SermonChannel layer, bool animate)
{
    // Without a window this does nothing; the window is not made here.
    if (exists())
        window()->set_display_mode(layer == SermonChannel::Sermon ? SERMON : SCRIPTURE, animate);
}

void StageProjection::set_black(bool on)
{
    window()->set_blackout(on, window()->isVisible());
}

std::optional<QString> StageProjection::shown_slide_id() const
{
    return window()->showing_sermon_slide_id();
}

void StageProjection::show_slide(const SermonDocument &document, const Slide &slide, const QString &assets_root,
                                 bool prepare)
{
    window()->show_sermon_slide(document, slide, assets_root, prepare);
}

void StageProjection::refresh_slide(const SermonDocument &document, const Slide &slide, int cursor,
                                    const QString &assets_root)
{
    // An empty root keeps the stage's current assets root; a non-empty one replaces it before the
    // refresh.
    if (!assets_root.isEmpty())
        stage()->set_assets_root(assets_root);
    stage()->hot_refresh(document, slide, cursor);
    // The flush follows at once, so the refresh does not stay pending (remember_current_picture
    // skips its snapshot while one is).
    stage()->flush_pending_hot();
}

void StageProjection::play_steps(const QList<AnimStep> &steps)
{
    stage()->play_steps(steps);
}

void StageProjection::apply_played(const QList<AnimStep> &steps)
{
    stage()->apply_played_steps(steps);
}

void StageProjection::reveal_all()
{
    stage()->reveal_all();
}

void StageProjection::turn_page(const SermonDocument &document, const Slide &slide, const QString &assets_root,
                                bool prepare, bool forward, std::function<void(const QPixmap &)> done)
{
    SlideStage *s = stage();
    // Rendered against the folder of this document, which an edit may have changed.
    s->set_assets_root(assets_root.isEmpty() ? std::nullopt : std::optional<QString>(assets_root));
    // The old side is the picture stored at the last commit: nothing is grabbed at key-press time.
    const QPixmap old_picture = s->take_old_snapshot();
    // The cached picture is tried first; the slide is rendered only when the cache gives a null
    // pixmap.
    QPixmap new_picture = s->cached_slide_pixmap(document, slide, prepare);
    if (new_picture.isNull())
        new_picture = s->render_slide_pixmap(document, slide, prepare);
    // An empty kind counts as "none".
    const QString kind = slide.transition.kind.isEmpty() ? QStringLiteral("none") : slide.transition.kind;
    const int duration = slide.transition.duration_ms;
    // Transitions under 40 ms are not played: e.g. 30 ms calls done at once with the new picture.
    const bool play = kind != u"none" && duration >= 40;
    // Without both pictures no transition plays and done receives the new picture directly.
    if (play && !old_picture.isNull() && !new_picture.isNull())
        s->play_dual_pixmap_transition(kind, duration, old_picture, new_picture, forward,
                                       [done, new_picture] { done(new_picture); },
                                       slide.transition.direction.value_or(QString()));
    else
        done(new_picture);
}

void StageProjection::hold(const QPixmap &picture)
{
    if (picture.isNull())
        return;
    stage()->hold_pixmap(picture);
    // The held picture also becomes the old snapshot, so the next turn_page starts its transition
    // from it.
    stage()->set_old_snapshot(picture);
}

void StageProjection::release()
{
    stage()->release_hold();
    // Pending hot work is applied only after the hold is released.
    stage()->flush_pending_hot();
}

void StageProjection::remember_first_picture(const SermonDocument &document, const Slide &slide)
{
    // Rendered with prepare set and stored as the old snapshot, so the first turn_page has an old
    // side to move from.
    stage()->set_old_snapshot(stage()->render_slide_pixmap(document, slide, true));
}

void StageProjection::remember_current_picture()
{
    // No snapshot is taken while an animation runs or a hot refresh is pending.
    if (stage()->running_animations().isEmpty() && !stage()->has_pending_hot())
        stage()->snapshot_current();
}

void StageProjection::prefetch(const SermonDocument &document, const Slide &slide)
{
    stage()->prefetch_slide(document, slide, true);
}

void StageProjection::take_down()
{
    // Playback is stopped before the mode switch and before the stage is emptied.
    stage()->abort_playback();
    // Hidden too (the window closed mid-presentation): shown again later it must carry scripture,
    // not the emptied stage.
    if (window()->display_mode() == SERMON)
        window()->set_display_mode(SCRIPTURE, false);
    stage()->clear_stage();
}

} // namespace veridane

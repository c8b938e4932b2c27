// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Stand-ins around a session under test: a projection output without a window (it records what
// the session asks of it, one line per call, and can refuse to open: no output screen) and a
// presenter view that records what it is told.

#include "core/sermon/sermon_records.h"
#include "ui/sermon/session/presenter_view.h"
#include "ui/sermon/session/projection_output.h"

#include <QVariantList>

#include <QStringList>

#include <functional>
#include <optional>

namespace veridane::test {

// Every request the session makes becomes one short line in calls, and the fields next to it keep
// what the session last asked for, so a test can check both the order of requests and the
// resulting state.
class FakeProjection : public ProjectionOutput
{
public:
    // When false, open() returns false without setting made or is_shown, so exists() and shown()
    // both stay false.
    bool can_open = true;
    // shown() needs both made and is_shown; only open() sets them, so a test that clears is_shown
    // gets a projection that exists but is not shown.
    bool is_shown = false;
    bool made = false;
    // Starts on Scripture, and take_down() puts it back there.
    SermonChannel shown_layer = SermonChannel::Scripture;
    bool black = false;
    // Only follow_scripture() writes this, and it adds nothing to calls.
    bool following = true;
    // Empty until show_slide() or refresh_slide(); take_down() empties it again.
    std::optional<QString> slide_id;
    // Page turns wait here until the test finishes them (or they finish at once when false).
    bool hold_page_turns = false;
    // Each entry calls one held turn's done callback with its grey picture; a test takes entries
    // off in the order it chooses and calls them.
    QList<std::function<void()>> pending_turns;
    // Lines look like "layer sermon faded", "show s1 prepared", "refresh s1 at 1" or "turn to s3
    // back".
    QStringList calls;

    bool open() override
    {
        if (!can_open)
            return false;
        made = is_shown = true;
        return true;
    }
    bool exists() const override { return made; }
    bool shown() const override { return made && is_shown; }
    SermonChannel layer() const override { return shown_layer; }
    void show_layer(SermonChannel layer, bool animate) override
    {
        shown_layer = layer;
        // For example, show_layer(Sermon, true) records "layer sermon faded", and
        // show_layer(Scripture, false) records "layer scripture".
        calls << QStringLiteral("layer %1%2").arg(layer == SermonChannel::Sermon ? u"sermon" : u"scripture",
                                                  animate ? u" faded" : u"");
    }
    void follow_scripture(bool on) override { following = on; }
    void set_black(bool on) override
    {
        black = on;
        // The flag is written as a number, so this records "black 1" or "black 0".
        calls << QStringLiteral("black %1").arg(on);
    }
    std::optional<QString> shown_slide_id() const override { return slide_id; }
    void show_slide(const SermonDocument &, const Slide &slide, const QString &, bool prepare) override
    {
        slide_id = slide.id;
        // prepare adds " prepared", so the first slide of a start shows as "show s1 prepared".
        calls << QStringLiteral("show %1%2").arg(slide.id, prepare ? u" prepared" : u"");
    }
    void refresh_slide(const SermonDocument &, const Slide &slide, int cursor, const QString &) override
    {
        slide_id = slide.id;
        // The cursor is part of the line, so a test can see which step the slide was rebuilt at,
        // e.g. "refresh s1 at 1".
        calls << QStringLiteral("refresh %1 at %2").arg(slide.id).arg(cursor);
    }
    // Only the number of steps is recorded, not which steps they are.
    void play_steps(const QList<AnimStep> &steps) override { calls << QStringLiteral("play %1").arg(steps.size()); }
    void apply_played(const QList<AnimStep> &steps) override { calls << QStringLiteral("played %1").arg(steps.size()); }
    void reveal_all() override { calls << QStringLiteral("reveal"); }
    void turn_page(const SermonDocument &, const Slide &slide, const QString &, bool prepare, bool forward,
                   std::function<void(const QPixmap &)> done) override
    {
        // Here the flag works the other way: prepare adds nothing and its absence adds "
        // revealed", so a prepared backward turn to s3 is "turn to s3 back".
        calls << QStringLiteral("turn to %1%2%3").arg(slide.id, forward ? u" forward" : u" back",
                                                      prepare ? u"" : u" revealed");
        // A small filled pixmap is enough for the session to pass on to hold().
        QPixmap picture(4, 4);
        picture.fill(Qt::gray);
        // The held callback captures done and the picture by value, so it can still run after
        // turn_page() has returned.
        if (hold_page_turns)
            pending_turns.append([done, picture] { done(picture); });
        else
            done(picture);
    }
    void hold(const QPixmap &) override { calls << QStringLiteral("hold"); }
    void release() override { calls << QStringLiteral("release"); }
    // These three do nothing and record nothing, so they never appear in calls.
    void remember_first_picture(const SermonDocument &, const Slide &) override {}
    void remember_current_picture() override {}
    void prefetch(const SermonDocument &, const Slide &) override {}
    void take_down() override
    {
        // Emptying the slide and going back to Scripture lets a later start begin from the same
        // state as a fresh projection.
        slide_id.reset();
        shown_layer = SermonChannel::Scripture;
        calls << QStringLiteral("take down");
    }
};

// Records each view call as one line in calls; mirror_slide() additionally stores its arguments in
// mirrored_slides.
class RecordingPresenter : public PresenterView
{
public:
    // scripture_on_air() clears this and sermon_back_on_air() sets it; presenter_visible() reports
    // it, and tests also set it directly.
    bool visible = true;
    QStringList calls;
    // Per mirrored slide: slide count, index, assets root, cursor, reveal.
    QList<QVariantList> mirrored_slides;

    void presentation_started() override { calls << QStringLiteral("started"); }
    // reshow is written as a number, as in "stopped(0)".
    void presentation_stopped(bool reshow) override { calls << QStringLiteral("stopped(%1)").arg(reshow); }
    void scripture_on_air() override
    {
        calls << QStringLiteral("scripture_on_air");
        visible = false;
    }
    void sermon_back_on_air() override
    {
        calls << QStringLiteral("sermon_back_on_air");
        visible = true;
    }
    void mirror_slide(const SermonDocument &document, int index, const QString &assets_root, int cursor,
                      bool reveal) override
    {
        calls << QStringLiteral("mirror_slide");
        // Stores the document's slide count rather than the document itself; the first slide of
        // three, with no assets root, is {3, 0, QString(), 0, false}.
        mirrored_slides << QVariantList{int(document.slides.size()), index, assets_root, cursor, reveal};
    }
    void mirror_steps(const QList<AnimStep> &steps, int cursor) override
    {
        // Records the step count and cursor, e.g. "mirror_steps(2,1)".
        calls << QStringLiteral("mirror_steps(%1,%2)").arg(steps.size()).arg(cursor);
    }
    void mirror_reveal() override { calls << QStringLiteral("mirror_reveal"); }
    void black_on_air(bool on) override { calls << QStringLiteral("black(%1)").arg(on); }
    void follow_session() override { calls << QStringLiteral("follow"); }
    void flush_pending_edits() override { calls << QStringLiteral("flush"); }
    bool presenter_visible() const override { return visible; }

    // Counts exact matches only, so "black(0)" and "black(1)" are counted apart.
    int count(const QString &call) const { return int(calls.count(call)); }
};

} // namespace veridane::test

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The projection window as a sermon session drives it: which layer the audience sees, the black
// screen, and the sermon layer's slide stage. The main window lends its projection window (made
// on first use, placed on the output screen) through this.

#include "ui/sermon/session/sermon_channel.h"

#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

namespace veridane {

struct AnimStep;
struct SermonDocument;
struct Slide;

class ProjectionOutput
{
public:
    virtual ~ProjectionOutput() = default;

    // --- the window ---
    // Shows the window (one screen will do) when it is not shown; false when it cannot be.
    virtual bool open() = 0;
    // The window exists; it may be hidden.
    virtual bool exists() const = 0;
    virtual bool shown() const = 0;
    virtual SermonChannel layer() const = 0;
    // Switches the audience's layer, cross-faded when animate.
    virtual void show_layer(SermonChannel layer, bool animate) = 0;
    // Whether the scripture layer follows the preview's scroll position (mirrored once when on).
    virtual void follow_scripture(bool on) = 0;
    // Black over both layers, text and background alike.
    virtual void set_black(bool on) = 0;

    // --- the sermon layer ---
    virtual std::optional<QString> shown_slide_id() const = 0;
    // Builds the live scene of the slide; prepare keeps entrance elements hidden.
    virtual void show_slide(const SermonDocument &document, const Slide &slide, const QString &assets_root,
                            bool prepare) = 0;
    // The same slide changed: refreshed in place with the first cursor steps played.
    virtual void refresh_slide(const SermonDocument &document, const Slide &slide, int cursor,
                               const QString &assets_root) = 0;
    virtual void play_steps(const QList<AnimStep> &steps) = 0;
    virtual void apply_played(const QList<AnimStep> &steps) = 0;
    virtual void reveal_all() = 0;
    // Plays the page turn to the slide from the picture of the slide shown last (the slide's own
    // transition, or none), then calls done with the new slide's picture; at once when nothing plays.
    virtual void turn_page(const SermonDocument &document, const Slide &slide, const QString &assets_root,
                           bool prepare, bool forward, std::function<void(const QPixmap &)> done) = 0;
    // Covers the stage with the picture, which the next page turn starts from.
    virtual void hold(const QPixmap &picture) = 0;
    // Takes the cover away and performs a refresh that waited for it.
    virtual void release() = 0;
    // The picture the next page turn starts from: the slide as first shown, or as it stands now
    // (only while nothing plays and no refresh waits).
    virtual void remember_first_picture(const SermonDocument &document, const Slide &slide) = 0;
    virtual void remember_current_picture() = 0;
    virtual void prefetch(const SermonDocument &document, const Slide &slide) = 0;
    // Stops what plays, puts scripture back without a fade and empties the stage.
    virtual void take_down() = 0;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The operator's view of a running presentation (the sermon editor's presenter preview), as the
// session keeps it in step with what the audience sees.

#include <QList>
#include <QString>

namespace veridane {

struct AnimStep;
struct SermonDocument;

class PresenterView
{
public:
    virtual ~PresenterView() = default;

    // A presentation began or ended, whoever asked for it; after the end the view shows itself
    // again when reshow (it was visible when the end began).
    virtual void presentation_started() = 0;
    virtual void presentation_stopped(bool reshow) = 0;
    // Scripture went on air (the view steps aside), or the sermon came back.
    virtual void scripture_on_air() = 0;
    virtual void sermon_back_on_air() = 0;

    // What the projection shows: a slide with the first cursor steps played (all of them when
    // reveal), a batch of steps as it starts playing, everything revealed.
    virtual void mirror_slide(const SermonDocument &document, int index, const QString &assets_root, int cursor,
                              bool reveal) = 0;
    virtual void mirror_steps(const QList<AnimStep> &steps, int cursor) = 0;
    virtual void mirror_reveal() = 0;
    // The audience sees black (or the picture again).
    virtual void black_on_air(bool on) = 0;
    // The session moved on (a step or a page): the view's slide, list and panels follow.
    virtual void follow_session() = 0;
    // Edits not handed over yet (held while the operator typed) go to the session now, before a
    // page command: the audience never gets a page turned from a stale copy.
    virtual void flush_pending_edits() = 0;
    virtual bool presenter_visible() const = 0;
};

} // namespace veridane

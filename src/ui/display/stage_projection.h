// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The projection window as a sermon session drives it: its two layers, the black screen and the
// slide stage's page turns. The window itself is made, placed and scrolled by its owner (the main
// window), which lends it through three functions.

#include "ui/sermon/session/projection_output.h"

#include <functional>

namespace veridane {

class ExtensionWindow;
class SlideStage;

class StageProjection final : public ProjectionOutput
{
public:
    struct Owner
    {
        // The window, null until it is first made.
        std::function<ExtensionWindow *()> window;
        // Shows the window (one screen will do); false when it cannot be.
        std::function<bool()> open;
        // Scripture's scroll position mirrored from the preview, or not.
        std::function<void(bool)> follow_scripture;
    };

    explicit StageProjection(Owner owner) : m_owner(std::move(owner)) {}

    bool open() override { return m_owner.open(); }
    bool exists() const override { return window() != nullptr; }
    bool shown() const override;
    SermonChannel layer() const override;
    void show_layer(SermonChannel layer, bool animate) override;
    void follow_scripture(bool on) override { m_owner.follow_scripture(on); }
    void set_black(bool on) override;

    std::optional<QString> shown_slide_id() const override;
    void show_slide(const SermonDocument &document, const Slide &slide, const QString &assets_root,
                    bool prepare) override;
    void refresh_slide(const SermonDocument &document, const Slide &slide, int cursor,
                       const QString &assets_root) override;
    void play_steps(const QList<AnimStep> &steps) override;
    void apply_played(const QList<AnimStep> &steps) override;
    void reveal_all() override;
    void turn_page(const SermonDocument &document, const Slide &slide, const QString &assets_root, bool prepare,
                   bool forward, std::function<void(const QPixmap &)> done) override;
    void hold(const QPixmap &picture) override;
    void release() override;
    void remember_first_picture(const SermonDocument &document, const Slide &slide) override;
    void remember_current_picture() override;
    void prefetch(const SermonDocument &document, const Slide &slide) override;
    void take_down() override;

private:
    ExtensionWindow *window() const { return m_owner.window(); }
    SlideStage *stage() const;

    Owner m_owner;
};

} // namespace veridane

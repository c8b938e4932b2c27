// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one owner of what the audience sees: the projection channel (scripture or sermon), the
// black screen and the running sermon presentation (its controller, and the generations that make
// delayed work of an older page or channel switch stale). It turns the controller's signals into
// work on the projection's slide stage and keeps the presenter view (the editor's preview) in
// step. Keys, the session bar, the projection window and the editor all end in its operations.
// No widgets: the projection and the presenter are reached through their interfaces.

#include "ui/sermon/player/presentation_controller.h"
#include "ui/sermon/session/sermon_channel.h"

#include <QObject>
#include <QVariant>

#include <functional>

namespace veridane {

class PresenterView;
class ProjectionOutput;

class SermonSession : public QObject
{
    Q_OBJECT
public:
    // Waits after a page change or a batch of steps (ms).
    static constexpr int STEP_FOLLOW_MS = 40;
    static constexpr int AUTO_START_MS = 50;
    static constexpr int CHROME_MS = 50;
    static constexpr int PRESENTER_MIRROR_MS = 400;
    static constexpr int PREFETCH_MS = 450;
    static inline const QString BLACK_HINT = QStringLiteral("黑屏中 · 先按 B 恢复画面，再翻页");

    explicit SermonSession(ProjectionOutput &output, QObject *parent = nullptr);

    // The editor's presenter view; null while there is none. One attached while a presentation
    // runs is told of it at once.
    void set_presenter(PresenterView *view);
    PresenterView *presenter() const { return m_presenter; }
    // Where the setting channel_fade_ms is read, as the projection's cross-fade takes it.
    void set_channel_fade_setting(std::function<QVariant()> read) { m_fade_setting = std::move(read); }
    // How long after a channel switch the fade is surely over (ms).
    int channel_fade_wait() const;

    // --- what is on air ---
    PresentationController &controller() { return *m_controller; }
    const PresentationController &controller() const { return *m_controller; }
    bool active() const { return m_controller->active; }
    SermonChannel channel() const { return m_channel; }
    bool sermon_on_air() const { return active() && m_channel == SermonChannel::Sermon; }
    bool black() const { return m_black; }
    // "3/12" while the sermon is on air, else empty.
    QString page_text() const;
    // Index of the slide shown last on the projection, -1 at first; decides a transition's direction.
    int last_index() const { return m_last_index; }

    // --- commands ---
    // Starts presenting the document at the slide (the projection opened first); a presentation
    // already running takes the document instead. False when no projection could be shown.
    bool start(const SermonDocument &document, int index, const QString &assets_root);
    void stop();
    // Next and previous: the next batch of steps or page. Refused while black.
    void next();
    void prev();
    void go_to(int index);
    // The presented document was edited; index is where the slide on air stands in it.
    void hot_update(const SermonDocument &document, int index, std::optional<QString> assets_root = std::nullopt);
    void show_scripture(bool open_projection = true);
    void show_sermon();
    void set_black(bool on);
    // B: black and back; says so in the status line.
    void toggle_black();

    // --- what the host tells the session ---
    void projection_opened();
    void projection_closed();
    // A passage was loaded: a projection showing the sermon takes scripture back.
    void passage_loaded();
    // The stage's entrance animations all ended; a refresh was forced through a transition.
    void stage_animations_finished();
    void stage_refresh_forced();

Q_SIGNALS:
    // The channel, the presentation, the black screen or the page changed: session bar, badge.
    void on_air_changed();
    // A line for the operator's status bar.
    void status_changed(const QString &text);
    // The switch to scripture is complete.
    void scripture_shown();
    // The sermon was asked for with nothing presenting: the editor should start its presentation.
    void sermon_wanted();

private:
    void _on_started(const SermonDocument &document, int index, const QString &assets_root);
    void _on_stopped();
    void _on_slide_changed(const SermonDocument &document, int index, const QString &assets_root,
                           PresentationController::SlideChange change);
    void _on_steps(const QList<AnimStep> &steps);
    void _on_resume(const SermonDocument &document, int index, const QString &assets_root, int cursor);
    void _on_controller_status(const QString &text);
    void _commit_page(const SermonDocument &document, int index, const QString &assets_root, const QPixmap &picture,
                      bool reveal, int page);
    void _step(bool forward);
    void _take_down();
    void _refresh_picture();
    void _prefetch_next();
    void _changed();
    // Work for the slide on air: runs only if no command came in between.
    void _after(int ms, int generation, std::function<void()> work);
    bool _alive(int generation) const;
    // Work for a page change: runs only if no newer page change, start or stop came in between.
    bool _page_alive(int page) const;

    ProjectionOutput &m_output;
    PresentationController *m_controller;
    PresenterView *m_presenter = nullptr;
    std::function<QVariant()> m_fade_setting;
    SermonChannel m_channel = SermonChannel::Scripture;
    bool m_black = false;
    // Increased by every channel switch.
    int m_channel_gen = 0;
    // Increased by every page change, start, stop and take-down: the rebuild of a slide after its
    // transition belongs to its page change, not to the steps played meanwhile.
    int m_page = 0;
    int m_last_index = -1;
    // Whether the presenter shows itself again when the presentation ends.
    bool m_reshow_presenter = true;
};

} // namespace veridane

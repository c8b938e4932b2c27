// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The state machine of a running sermon presentation: which document, which slide, how many of the
// slide's entrance steps have played. Next and previous commands become either the next batch of
// steps or a page change; automatic steps run on timers. It holds no widgets: hosts (the main
// window's projection, the editor's presenter view) follow its signals.

#include "core/clock.h"
#include "core/sermon/sermon_records.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace veridane {

class PresentationController : public QObject
{
    Q_OBJECT
    // Hosts stamp delayed work with it; any command moves it on.
    Q_PROPERTY(int generation READ generation)
public:
    // What slide_changed asks of its receiver.
    enum class SlideChange {
        // Another slide: the page turns with the slide's transition, then its automatic entrance.
        PageTurn,
        // The same slide changed in place (an edit, or a step back within the slide): refresh it
        // keeping the first anim_cursor steps played.
        InPlace,
        // Back to the previous slide: it appears in its final state, with no automatic entrance.
        BackToEnd,
    };
    Q_ENUM(SlideChange)

    explicit PresentationController(QObject *parent = nullptr);

    bool active = false;
    // The presenter's own copy; the editor hands every edit over through hot_update.
    std::optional<SermonDocument> doc;
    int index = 0;
    int anim_cursor = 0;
    // The sermon's work folder; empty when there is none.
    QString assets_root;

    int generation() const { return m_generation; }
    int slide_count() const { return doc ? int(doc->slides.size()) : 0; }
    // Clamps index into the document and returns that slide; null without slides.
    const Slide *current_slide();
    // The current slide's steps in play order.
    QList<AnimStep> current_steps();
    QString status_text();

    bool start(const SermonDocument &document, int slide_index, const QString &root = QString());
    void stop();
    void go_to(int slide_index);
    void advance();
    void prev();
    void prev_slide();
    void maybe_auto_start();
    void hot_update(const SermonDocument &document, std::optional<int> slide_index = std::nullopt,
                    std::optional<QString> root = std::nullopt);
    bool resume_display();
    // While held (the projection is black), automatic steps wait; releasing starts the one that
    // was due, so nothing plays unseen.
    void hold_automatic(bool held);
    bool automatic_held() const { return m_held; }

    // The waits of automatic steps (on the current clock), so that a host or a test can see them
    // and fire them at once.
    ClockTimer *chain_timer() { return &m_chain_timer; }
    ClockTimer *auto_start_timer() { return &m_auto_timer; }
    void _on_chain_timeout();
    void _on_auto_start_timeout();

    // A batch: the step at from and every directly following "with_previous" step.
    static QList<AnimStep> batch_at(const QList<AnimStep> &steps, int from);
    // The largest batch start below cursor (0 when none); absent at cursor 0 or without steps.
    static std::optional<int> previous_batch_start(const QList<AnimStep> &steps, int cursor);

Q_SIGNALS:
    void started(const SermonDocument &document, int index, const QString &assets_root);
    void stopped();
    void slide_changed(const SermonDocument &document, int index, const QString &assets_root,
                       veridane::PresentationController::SlideChange change);
    void steps_requested(const QList<AnimStep> &steps);
    void resume_requested(const SermonDocument &document, int index, const QString &assets_root, int anim_cursor);
    void status_changed(const QString &text);

private:
    void _cancel();
    void _auto_entrance();
    void _emit_batch_from_cursor();
    void _arm_chain(const QList<AnimStep> &steps, const QList<AnimStep> &batch);
    void _emit_slide_changed(SlideChange change);

    int m_generation = 0;
    int m_chain_generation = -1;
    int m_auto_generation = -1;
    bool m_held = false;
    bool m_held_chain = false;
    bool m_held_auto = false;
    ClockTimer m_chain_timer;
    ClockTimer m_auto_timer;
};

} // namespace veridane

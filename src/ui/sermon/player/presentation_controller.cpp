// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/player/presentation_controller.h"

#include <algorithm>

namespace veridane {

namespace {

const QString ON_CLICK = QStringLiteral("on_click");
const QString WITH_PREVIOUS = QStringLiteral("with_previous");
const QString AFTER_PREVIOUS = QStringLiteral("after_previous");

// on_click and after_previous open a new batch; with_previous joins the batch before it.
bool starts_batch(const AnimStep &step)
{
    return step.trigger == ON_CLICK || step.trigger == AFTER_PREVIOUS;
}

} // namespace

PresentationController::PresentationController(QObject *parent)
    : QObject(parent)
{
    m_chain_timer.set_expiry([this] { _on_chain_timeout(); });
    m_auto_timer.set_expiry([this] { _on_auto_start_timeout(); });
}

// Clamps index into range as a side effect. Returns nullptr when there is no document or it has no
// slides.
const Slide *PresentationController::current_slide()
{
    if (!doc || doc->slides.isEmpty())
        return nullptr;
    index = std::clamp(index, 0, int(doc->slides.size()) - 1);
    return &doc->slides.at(index);
}

QList<AnimStep> PresentationController::current_steps()
{
    const Slide *slide = current_slide();
    return slide ? slide->sorted_animations() : QList<AnimStep>();
}

QString PresentationController::status_text()
{
    const int total = current_steps().size();
    // Index 1 of 5 slides with cursor 1 of 3 steps reads 2/5 and 1/3. The animation part appears
    // only when the slide has steps.
    QString text = QStringLiteral("讲篇放映中 %1/%2").arg(index + 1).arg(slide_count());
    if (total > 0)
        text += QStringLiteral(" · 动画 %1/%2").arg(anim_cursor).arg(total);
    return text;
}

// Triggers [on_click, with, with, after]: from 0 the batch holds three steps, from 3 it holds one,
// and an out-of-range start gives an empty batch.
QList<AnimStep> PresentationController::batch_at(const QList<AnimStep> &steps, int from)
{
    QList<AnimStep> batch;
    if (from < 0 || from >= steps.size())
        return batch;
    batch.append(steps.at(from));
    for (int i = from + 1; i < steps.size() && steps.at(i).trigger == WITH_PREVIOUS; ++i)
        batch.append(steps.at(i));
    return batch;
}

// For the same triggers, cursor 4 finds the after_previous step at 3. Cursor 3 passes two
// with_previous steps and falls back to 0. Cursor 0 gives nullopt, which prev turns into a slide
// change.
std::optional<int> PresentationController::previous_batch_start(const QList<AnimStep> &steps, int cursor)
{
    if (cursor <= 0 || steps.isEmpty())
        return std::nullopt;
    for (int i = std::min(cursor, int(steps.size())) - 1; i > 0; --i) {
        if (starts_batch(steps.at(i)))
            return i;
    }
    return 0;
}

void PresentationController::_cancel()
{
    // A new generation makes any timeout still on its way stale, even one whose timer has already
    // fired.
    ++m_generation;
    m_chain_timer.stop();
    m_auto_timer.stop();
}

bool PresentationController::start(const SermonDocument &document, int slide_index, const QString &root)
{
    if (document.slides.isEmpty()) {
        Q_EMIT status_changed(QStringLiteral("讲篇没有幻灯片"));
        return false;
    }
    _cancel();
    doc = document;
    assets_root = root;
    index = std::clamp(slide_index, 0, int(doc->slides.size()) - 1);
    anim_cursor = 0;
    active = true;
    // Receivers get a copy: one of them may hand the controller a new document meanwhile.
    const SermonDocument shown = *doc;
    Q_EMIT started(shown, index, assets_root);
    // A receiver may have stopped the presentation in between.
    if (!active)
        return true;
    Q_EMIT status_changed(status_text());
    _auto_entrance();
    return true;
}

void PresentationController::stop()
{
    if (!active)
        return;
    _cancel();
    active = false;
    anim_cursor = 0;
    Q_EMIT stopped();
    Q_EMIT status_changed(QStringLiteral("讲篇放映已结束"));
}

void PresentationController::_emit_slide_changed(SlideChange change)
{
    const SermonDocument shown = *doc;
    Q_EMIT slide_changed(shown, index, assets_root, change);
    if (active)
        Q_EMIT status_changed(status_text());
}

void PresentationController::go_to(int slide_index)
{
    if (!active || slide_count() == 0)
        return;
    _cancel();
    index = std::clamp(slide_index, 0, slide_count() - 1);
    anim_cursor = 0;
    _emit_slide_changed(SlideChange::PageTurn);
}

// Only at cursor 0, and only when the first step is after_previous or with_previous; an on_click
// first step waits for advance. While held, the wish is noted for hold_automatic.
void PresentationController::_auto_entrance()
{
    const QList<AnimStep> steps = current_steps();
    if (steps.isEmpty() || anim_cursor != 0)
        return;
    const AnimStep &first = steps.first();
    if (first.trigger != AFTER_PREVIOUS && first.trigger != WITH_PREVIOUS)
        return;
    if (m_held) {
        m_held_auto = true;
        return;
    }
    m_auto_generation = m_generation;
    // A negative delay starts the timer at 0.
    m_auto_timer.start(std::max(0, first.delay_ms));
}

void PresentationController::maybe_auto_start()
{
    if (!active)
        return;
    _auto_entrance();
}

void PresentationController::_on_auto_start_timeout()
{
    m_auto_timer.stop();
    // A timeout from an earlier generation, or one arriving after steps already played, does
    // nothing.
    if (!active || m_auto_generation != m_generation || anim_cursor != 0)
        return;
    _emit_batch_from_cursor();
}

void PresentationController::_emit_batch_from_cursor()
{
    const QList<AnimStep> steps = current_steps();
    const QList<AnimStep> batch = batch_at(steps, anim_cursor);
    if (batch.isEmpty())
        return;
    // The cursor moves before the signal, so a receiver calling back sees the batch as played.
    anim_cursor += int(batch.size());
    Q_EMIT steps_requested(batch);
    // A receiver may have stopped the presentation.
    if (!active)
        return;
    Q_EMIT status_changed(status_text());
    _arm_chain(steps, batch);
}

void PresentationController::_arm_chain(const QList<AnimStep> &steps, const QList<AnimStep> &batch)
{
    if (anim_cursor >= steps.size() || steps.at(anim_cursor).trigger != AFTER_PREVIOUS)
        return;
    // Each step in the batch counts for at least 50 ms. Batch durations 300 and 20 with a
    // next-step delay of 200 give 300 + 200 = 500 ms.
    int longest = 0;
    for (const AnimStep &step : batch)
        longest = std::max(longest, std::max(50, step.duration_ms));
    const int wait = longest + std::max(0, steps.at(anim_cursor).delay_ms);
    // The generation is recorded even while held.
    m_chain_generation = m_generation;
    if (m_held) {
        m_held_chain = true;
        return;
    }
    m_chain_timer.start(wait);
}

void PresentationController::_on_chain_timeout()
{
    m_chain_timer.stop();
    if (!active || m_chain_generation != m_generation)
        return;
    const QList<AnimStep> steps = current_steps();
    // Checked again because the document may have changed since the timer was armed.
    if (anim_cursor >= steps.size() || steps.at(anim_cursor).trigger != AFTER_PREVIOUS)
        return;
    _emit_batch_from_cursor();
}

void PresentationController::advance()
{
    if (!active || !doc)
        return;
    _cancel();
    const QList<AnimStep> steps = current_steps();
    if (anim_cursor < steps.size()) {
        _emit_batch_from_cursor();
        return;
    }
    // On the last slide, with every step played, advance does nothing.
    if (index < slide_count() - 1)
        go_to(index + 1);
}

void PresentationController::prev()
{
    if (!active || !doc)
        return;
    _cancel();
    const std::optional<int> start = previous_batch_start(current_steps(), anim_cursor);
    if (!start) {
        prev_slide();
        return;
    }
    anim_cursor = *start;
    // Only the cursor goes back; the slide stays, and receivers get InPlace with the cursor at the
    // batch start.
    _emit_slide_changed(SlideChange::InPlace);
}

void PresentationController::prev_slide()
{
    if (!active || !doc)
        return;
    _cancel();
    if (current_slide() == nullptr || index <= 0)
        return;
    --index;
    // The cursor stands past the last step, so the previous slide is shown fully played.
    anim_cursor = int(current_steps().size());
    _emit_slide_changed(SlideChange::BackToEnd);
}

void PresentationController::hot_update(const SermonDocument &document, std::optional<int> slide_index,
                                        std::optional<QString> root)
{
    if (!active)
        return;
    const int cursor = anim_cursor;
    const Slide *before = current_slide();
    const QString shown_id = before ? before->id : QString();
    _cancel();
    doc = document;
    if (root)
        assets_root = *root;
    // An emptied document ends the presentation.
    if (doc->slides.isEmpty()) {
        stop();
        return;
    }
    index = std::clamp(slide_index.value_or(index), 0, slide_count() - 1);
    if (current_slide()->id != shown_id) {
        // The slide on air is gone (deleted) or another one stands at the index: that one is
        // entered as after any page change, from its first step.
        anim_cursor = 0;
        _emit_slide_changed(SlideChange::PageTurn);
        return;
    }
    // The same slide keeps its progress, within its new step count: cursor 5 with now 3 steps
    // becomes 3.
    anim_cursor = std::clamp(cursor, 0, int(current_steps().size()));
    _emit_slide_changed(SlideChange::InPlace);
}

void PresentationController::hold_automatic(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    if (held) {
        // Pausing remembers which timers were running. _auto_entrance and _arm_chain also set
        // these flags while held.
        m_held_chain = m_chain_timer.isActive();
        m_held_auto = m_auto_timer.isActive();
        m_chain_timer.stop();
        m_auto_timer.stop();
        return;
    }
    const bool chain = std::exchange(m_held_chain, false);
    const bool automatic = std::exchange(m_held_auto, false);
    if (!active)
        return;
    // Resuming restarts the automatic entrance first when nothing has played yet.
    if (automatic && anim_cursor == 0) {
        _auto_entrance();
        return;
    }
    const QList<AnimStep> steps = current_steps();
    if (chain && anim_cursor < steps.size() && steps.at(anim_cursor).trigger == AFTER_PREVIOUS) {
        // The batch before it played out long ago; only the step's own delay is left to wait.
        m_chain_generation = m_generation;
        m_chain_timer.start(std::max(50, steps.at(anim_cursor).delay_ms));
    }
}

bool PresentationController::resume_display()
{
    if (!active || !doc)
        return false;
    // Called for its clamp of index before the copy is emitted.
    current_slide();
    const SermonDocument shown = *doc;
    Q_EMIT resume_requested(shown, index, assets_root, anim_cursor);
    Q_EMIT status_changed(status_text());
    return true;
}

} // namespace veridane

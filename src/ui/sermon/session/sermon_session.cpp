// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/session/sermon_session.h"

#include "core/clock.h"
#include "core/setting_values.h"
#include "ui/sermon/session/presenter_view.h"
#include "ui/sermon/session/projection_output.h"

namespace veridane {

namespace {

bool valid_index(const SermonDocument &document, int index)
{
    return index >= 0 && index < document.slides.size();
}

} // namespace

SermonSession::SermonSession(ProjectionOutput &output, QObject *parent)
    : QObject(parent), m_output(output), m_controller(new PresentationController(this))
{
    PresentationController *c = m_controller;
    connect(c, &PresentationController::started, this, &SermonSession::_on_started);
    connect(c, &PresentationController::stopped, this, &SermonSession::_on_stopped);
    connect(c, &PresentationController::slide_changed, this, &SermonSession::_on_slide_changed);
    connect(c, &PresentationController::steps_requested, this, &SermonSession::_on_steps);
    connect(c, &PresentationController::resume_requested, this, &SermonSession::_on_resume);
    connect(c, &PresentationController::status_changed, this, &SermonSession::_on_controller_status);
}

void SermonSession::set_presenter(PresenterView *view)
{
    m_presenter = view;
    if (!m_presenter || !m_controller->active)
        return;
    m_presenter->presentation_started();
    m_presenter->black_on_air(m_black);
}

int SermonSession::channel_fade_wait() const
{
    const int fade = to_whole_number(m_fade_setting ? m_fade_setting() : QVariant()).value_or(400);
    return fade < 40 ? 80 : fade + 50;
}

QString SermonSession::page_text() const
{
    const PresentationController &c = *m_controller;
    if (m_channel != SermonChannel::Sermon || !c.active || !c.doc)
        return QString();
    const int count = int(c.doc->slides.size());
    if (count == 0)
        return QString();
    return QStringLiteral("%1/%2").arg(std::clamp(c.index, 0, count - 1) + 1).arg(count);
}

// --- guards ------------------------------------------------------------------------------------

bool SermonSession::_alive(int generation) const
{
    return m_controller->active && m_controller->generation() == generation;
}

bool SermonSession::_page_alive(int page) const
{
    return m_controller->active && page == m_page && m_output.exists();
}

void SermonSession::_after(int ms, int generation, std::function<void()> work)
{
    Clock::current().call_after(ms, this, [this, generation, work = std::move(work)] {
        if (_alive(generation))
            work();
    });
}

void SermonSession::_changed()
{
    Q_EMIT on_air_changed();
}

// --- commands ----------------------------------------------------------------------------------

bool SermonSession::start(const SermonDocument &document, int index, const QString &assets_root)
{
    if (!m_output.open())
        return false;
    if (m_controller->active) {
        // On air first, so that the refresh reaches the projection instead of waiting for a resume.
        m_channel = SermonChannel::Sermon;
        m_controller->hot_update(document, index, assets_root);
        if (!m_controller->active)
            return false;
        m_output.show_layer(SermonChannel::Sermon, true);
        m_output.follow_scripture(false);
        _changed();
        return true;
    }
    const bool started = m_controller->start(document, index, assets_root);
    if (started && m_controller->active) {
        m_channel = SermonChannel::Sermon;
        if (m_presenter) {
            m_presenter->presentation_started();
            m_presenter->black_on_air(m_black);
        }
        _changed();
    }
    return started;
}

void SermonSession::stop()
{
    m_reshow_presenter = m_presenter && m_presenter->presenter_visible();
    _take_down();
    if (m_controller->active) {
        m_controller->stop();
        return;
    }
    m_channel = SermonChannel::Scripture;
    m_output.follow_scripture(true);
    _changed();
}

void SermonSession::next()
{
    _step(true);
}

void SermonSession::prev()
{
    _step(false);
}

void SermonSession::_step(bool forward)
{
    if (!m_controller->active)
        return;
    if (m_black) {
        Q_EMIT status_changed(BLACK_HINT);
        return;
    }
    if (m_channel != SermonChannel::Sermon) {
        show_sermon();
        if (m_channel != SermonChannel::Sermon)
            return;
    }
    if (m_presenter)
        m_presenter->flush_pending_edits();
    if (forward)
        m_controller->advance();
    else
        m_controller->prev();
    if (m_presenter)
        m_presenter->follow_session();
}

void SermonSession::go_to(int index)
{
    if (!m_controller->active)
        return;
    if (m_black) {
        Q_EMIT status_changed(BLACK_HINT);
        // The view that asked goes back to the slide on air.
        if (m_presenter)
            m_presenter->follow_session();
        return;
    }
    if (m_presenter)
        m_presenter->flush_pending_edits();
    m_controller->go_to(index);
}

void SermonSession::hot_update(const SermonDocument &document, int index, std::optional<QString> assets_root)
{
    if (m_controller->active)
        m_controller->hot_update(document, index, std::move(assets_root));
}

void SermonSession::show_scripture(bool open_projection)
{
    if (open_projection && !m_output.open())
        return;
    if (!m_output.exists())
        return;
    m_channel = SermonChannel::Scripture;
    const int generation = ++m_channel_gen;
    if (m_output.layer() != SermonChannel::Scripture)
        m_output.show_layer(SermonChannel::Scripture, true);
    Clock::current().call_after(0, this, [this, generation] {
        if (generation != m_channel_gen || m_channel != SermonChannel::Scripture)
            return;
        if (m_presenter && m_controller->active)
            m_presenter->scripture_on_air();
        m_output.follow_scripture(true);
        _changed();
        Q_EMIT scripture_shown();
    });
}

void SermonSession::show_sermon()
{
    ++m_channel_gen;
    if (!m_controller->active) {
        Q_EMIT sermon_wanted();
        return;
    }
    if (!m_output.open())
        return;
    m_channel = SermonChannel::Sermon;
    m_controller->resume_display();
    m_output.show_layer(SermonChannel::Sermon, true);
    m_output.follow_scripture(false);
    if (m_presenter)
        m_presenter->sermon_back_on_air();
    _changed();
}

void SermonSession::set_black(bool on)
{
    // Without a shown projection there is nothing to black out; the state never outlives it.
    if (on && !m_output.shown())
        return;
    m_black = on;
    if (m_output.exists())
        m_output.set_black(on);
    m_controller->hold_automatic(on);
    if (m_presenter)
        m_presenter->black_on_air(on);
    _changed();
}

void SermonSession::toggle_black()
{
    if (!m_output.shown()) {
        Q_EMIT status_changed(QStringLiteral("扩展显示未开启，无法黑屏"));
        return;
    }
    set_black(!m_black);
    Q_EMIT status_changed(m_black ? QStringLiteral("已黑屏 · 再按 B 恢复") : QStringLiteral("已恢复投影画面"));
}

// --- what the host tells -----------------------------------------------------------------------

void SermonSession::projection_opened()
{
    if (m_controller->active && m_channel == SermonChannel::Sermon) {
        m_controller->resume_display();
        m_output.show_layer(SermonChannel::Sermon, true);
        m_output.follow_scripture(false);
    } else {
        m_channel = SermonChannel::Scripture;
        m_output.follow_scripture(true);
    }
    _changed();
}

void SermonSession::projection_closed()
{
    m_reshow_presenter = m_presenter && m_presenter->presenter_visible();
    if (m_black)
        set_black(false);
    if (m_controller->active)
        m_controller->stop();
    else
        _changed();
}

void SermonSession::passage_loaded()
{
    if (m_output.shown() && (m_output.layer() == SermonChannel::Sermon || m_controller->active))
        show_scripture(false);
}

void SermonSession::stage_animations_finished()
{
    // The next page turn starts from the picture taken here: the played steps must be in it.
    _refresh_picture();
}

void SermonSession::stage_refresh_forced()
{
    // An edit forced through a long page transition cut it short, and its commit with it: the
    // automatic entrance that the commit would have started still starts.
    if (m_controller->active && m_channel == SermonChannel::Sermon)
        _after(AUTO_START_MS, m_controller->generation(), [this] { m_controller->maybe_auto_start(); });
}

// --- the controller's signals ------------------------------------------------------------------

void SermonSession::_take_down()
{
    ++m_page;
    if (m_output.exists())
        m_output.take_down();
}

void SermonSession::_prefetch_next()
{
    const PresentationController &c = *m_controller;
    if (!c.active || !c.doc || !m_output.exists())
        return;
    const int next = c.index + 1;
    if (valid_index(*c.doc, next))
        m_output.prefetch(*c.doc, c.doc->slides.at(next));
}

void SermonSession::_refresh_picture()
{
    const int page = m_page;
    // On the next turn, once the final state of the steps is what the stage draws.
    Clock::current().call_after(0, this, [this, page] {
        if (_page_alive(page) && m_channel == SermonChannel::Sermon)
            m_output.remember_current_picture();
    });
}

void SermonSession::_on_started(const SermonDocument &document, int index, const QString &assets_root)
{
    if (!m_output.exists() || !valid_index(document, index))
        return;
    const int page = ++m_page;
    m_output.show_slide(document, document.slides.at(index), assets_root, true);
    m_output.show_layer(SermonChannel::Sermon, true);
    m_output.follow_scripture(false);
    m_last_index = index;
    m_channel = SermonChannel::Sermon;
    const int wait = channel_fade_wait();
    // Once the channel fade is over: the picture the first page turn starts from, and the next slide.
    Clock::current().call_after(wait, this, [this, document, index, page] {
        if (!_page_alive(page))
            return;
        if (m_controller->anim_cursor == 0)
            m_output.remember_first_picture(document, document.slides.at(index));
        else
            // Steps already played (by themselves or by a quick key): the prepared render would
            // drop their elements from the next transition's first frame.
            _refresh_picture();
        _prefetch_next();
    });
    // With the steps played by now (an automatic entrance), or the view would hide them again.
    _after(wait, m_controller->generation(), [this, document, index, assets_root] {
        if (m_presenter)
            m_presenter->mirror_slide(document, index, assets_root, m_controller->anim_cursor, false);
    });
    Clock::current().call_after(0, this, [this] { _changed(); });
}

void SermonSession::_on_slide_changed(const SermonDocument &document, int index, const QString &assets_root,
                                      PresentationController::SlideChange change)
{
    if (!m_output.exists() || !valid_index(document, index))
        return;
    if (m_channel != SermonChannel::Sermon) {
        // The stage catches up when the sermon comes back (resume).
        _changed();
        return;
    }
    const Slide &slide = document.slides.at(index);
    if (change == PresentationController::SlideChange::InPlace) {
        // A reorder may have moved the slide on air; the next turn's direction counts from here.
        m_last_index = index;
        const int cursor = m_controller->anim_cursor;
        m_output.refresh_slide(document, slide, cursor, assets_root);
        if (m_presenter)
            m_presenter->mirror_slide(document, index, assets_root, cursor, false);
        _prefetch_next();
        _changed();
        _refresh_picture();
        return;
    }
    const bool reveal = change == PresentationController::SlideChange::BackToEnd;
    const int page = ++m_page;
    const bool forward = index >= m_last_index;
    m_last_index = index;
    m_output.turn_page(document, slide, assets_root, !reveal, forward,
                       [this, document, index, assets_root, reveal, page](const QPixmap &picture) {
                           _commit_page(document, index, assets_root, picture, reveal, page);
                       });
}

void SermonSession::_commit_page(const SermonDocument &document, int index, const QString &assets_root,
                                 const QPixmap &picture, bool reveal, int page)
{
    if (!_page_alive(page))
        return;
    m_output.hold(picture);
    Clock::current().call_after(0, this, [this, document, index, assets_root, reveal, page] {
        if (!_page_alive(page))
            return;
        const Slide &slide = document.slides.at(index);
        // The held picture covers the stage while the live scene is rebuilt under it.
        m_output.show_slide(document, slide, assets_root, !reveal);
        if (reveal) {
            m_output.reveal_all();
            if (m_presenter)
                m_presenter->mirror_reveal();
        } else if (m_controller->index == index && m_controller->anim_cursor > 0) {
            // Steps asked for while the transition ran were played on the old scene; the new one
            // shows them in their final state.
            m_output.apply_played(slide.sorted_animations().mid(0, m_controller->anim_cursor));
            _refresh_picture();
        }
        m_output.release();

        if (!reveal)
            _after(AUTO_START_MS, m_controller->generation(), [this] { m_controller->maybe_auto_start(); });
        Clock &clock = Clock::current();
        clock.call_after(PRESENTER_MIRROR_MS, this, [this, document, index, assets_root, reveal, page] {
            if (!_page_alive(page) || !m_presenter || m_controller->index != index)
                return;
            // The place as it is now: an automatic entrance after the rebuild, or a quick key, has
            // moved it on since the page change.
            const int cursor = m_controller->anim_cursor;
            const bool revealed = reveal && cursor >= int(document.slides.at(index).animations.size());
            m_presenter->mirror_slide(document, index, assets_root, cursor, revealed);
        });
        clock.call_after(PREFETCH_MS, this, [this, page] {
            if (_page_alive(page))
                _prefetch_next();
        });
        clock.call_after(CHROME_MS, this, [this, page] {
            if (_page_alive(page))
                _changed();
        });
    });
}

void SermonSession::_on_steps(const QList<AnimStep> &steps)
{
    if (steps.isEmpty())
        return;
    // The projection plays at once; the operator's side follows a moment later.
    if (m_output.exists() && m_channel == SermonChannel::Sermon)
        m_output.play_steps(steps);
    const int cursor = m_controller->anim_cursor;
    _after(STEP_FOLLOW_MS, m_controller->generation(), [this, steps, cursor] {
        _changed();
        if (m_presenter)
            m_presenter->mirror_steps(steps, cursor);
    });
}

void SermonSession::_on_resume(const SermonDocument &document, int index, const QString &assets_root, int cursor)
{
    if (!m_output.exists() || !valid_index(document, index))
        return;
    const Slide &slide = document.slides.at(index);
    // The next transition's direction and first picture belong to this slide, whatever the stage
    // showed before scripture went on air.
    m_last_index = index;
    if (m_output.shown_slide_id() != slide.id) {
        // Paged while scripture was on air (or a page change cut short): the page is entered here,
        // so its entrance may start by itself as after any page change. The live scene is whole
        // now; a picture still held over the one before must not hide it.
        m_output.show_slide(document, slide, assets_root, true);
        m_output.apply_played(slide.sorted_animations().mid(0, std::max(0, cursor)));
        m_output.release();
        _after(AUTO_START_MS, m_controller->generation(), [this] { m_controller->maybe_auto_start(); });
    } else {
        // Edits made while scripture was on air reached the controller but not the hidden stage.
        m_output.refresh_slide(document, slide, cursor, assets_root);
    }
    _refresh_picture();
}

void SermonSession::_on_stopped()
{
    _take_down();
    m_channel = SermonChannel::Scripture;
    m_output.follow_scripture(true);
    _changed();
    const bool reshow = std::exchange(m_reshow_presenter, true);
    if (m_presenter)
        m_presenter->presentation_stopped(reshow);
}

void SermonSession::_on_controller_status(const QString &text)
{
    Q_EMIT status_changed(text);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting from the editor through the sermon session: starting and stopping, the preview stage
// that mirrors the projection, the editing canvas beside it, live output of edits, and stepping
// aside while scripture is on air.
#include "ui/sermon/editor/sermon_editor_window.h"

#include "core/clock.h"
#include "ui/sermon/editor/anim_panel.h"
#include "ui/sermon/editor/background_panel.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/editor/record_copies.h"
#include "ui/sermon/editor/sermon_editor_host.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/editor/transition_panel.h"
#include "ui/sermon/player/presentation_controller.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/sermon/sermon_combo_box.h"
#include "ui/sermon/session/sermon_session.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>

// Declares the category under which failures of the preview's playback calls are logged as
// warnings, so they can be filtered apart from other output.
Q_DECLARE_LOGGING_CATEGORY(lcSermonEditor)

namespace veridane {

namespace {

// Caption for the preview while it mirrors the audience; scripture_on_air's caption replaces it
// through _present_caption while scripture is shown.
const QString PREVIEW_CAPTION = QStringLiteral("放映预览 · 与观众同画（空格步进；点「编辑」可改对齐/格式）");
// Used by _open_editing_canvas whenever it is called with an empty caption during a presentation.
const QString SPLIT_CAPTION = QStringLiteral("放映中编辑 · 左侧改、右侧跟观众");
// Only toggle_present_edit passes this caption, when the operator opens the canvas by the button.
const QString EDIT_BUTTON_CAPTION = QStringLiteral("放映中编辑 · 点选元素后可对齐、格式刷或改属性");
// Wins over every other caption while m_scripture_on_air is set, in _present_caption and in
// scripture_on_air.
const QString SCRIPTURE_CAPTION =
    QStringLiteral("观众正在看经文 · 方向键和空格控制经文；点底栏「显示讲篇」回到这一页");

} // namespace

// Null when there is no host or the host has no session; every caller treats null as "nothing to
// drive".
SermonSession *SermonEditorWindow::_session() const
{
    SermonEditorHost *h = host();
    return h ? h->sermon_session() : nullptr;
}

// Points into the session's own controller, so it is valid only as long as the session is; callers
// still check its active flag before trusting index or cursor.
PresentationController *SermonEditorWindow::_controller() const
{
    SermonSession *session = _session();
    return session ? &session->controller() : nullptr;
}

// With a host, the host opens the overlay; without one, the window sizes itself to its parent,
// shows and comes to the front on its own.
void SermonEditorWindow::_show_overlay()
{
    if (SermonEditorHost *h = host()) {
        h->open_overlay();
        return;
    }
    fit_to_parent();
    show();
    raise();
}

// --- start and stop ------------------------------------------------------------------------------

void SermonEditorWindow::start_presentation()
{
    // Host and session are checked together so the warning covers both a missing host and a host
    // without a session.
    SermonEditorHost *h = host();
    SermonSession *session = h ? h->sermon_session() : nullptr;
    if (!h || !session) {
        m_dialogs->warning(this, QStringLiteral("放映"), QStringLiteral("无法连接到主窗口。"));
        return;
    }
    // Geometry the canvas still holds is written into doc first, so the copy handed to the session
    // includes the latest moves and resizes.
    _commit_geometry();
    // The work folder is created before the session gets it as its assets root.
    QDir().mkpath(work_folder());
    // The session keeps its own copy: it must share no storage with the records being edited.
    if (!session->start(unshared_copy(doc), m_slide_index, work_folder())) {
        // On failure the editor's presenting flags are left untouched here, and the overlay is not
        // reopened.
        m_dialogs->information(this, QStringLiteral("放映"), QStringLiteral("无法打开扩展显示，请检查屏幕设置。"));
        return;
    }
    _show_overlay();
}

void SermonEditorWindow::presentation_started()
{
    // All presenting state starts fresh: preview layout, no held or stale output.
    m_presenting = true;
    m_edit_canvas_open = false;
    m_output_stale = false;
    // Background thumbnail rendering stops; while presenting only the current slide's thumbnail is
    // refreshed.
    m_thumbnail_timer.stop();
    m_thumbnail_queue.clear();
    // A shape being drawn is abandoned and its insert button unchecked, so no half-drawn element
    // stays behind.
    if (m_canvas->is_drawing()) {
        m_canvas->cancel_draw();
        _uncheck_insert_buttons();
    }
    end_format_painter(QString());
    m_play->setEnabled(false);
    m_stop->setEnabled(true);
    // The window opens on the preview that mirrors the projection, not on the canvas.
    _enter_present_preview();
}

void SermonEditorWindow::stop_presentation()
{
    // Without a session, presentation_stopped runs directly, with the overlay reshown.
    if (SermonSession *session = _session())
        session->stop();
    else
        presentation_stopped(true);
}

void SermonEditorWindow::presentation_stopped(bool reshow)
{
    // Read before clearing, so the "ended" status is shown only when a presentation was really
    // running.
    const bool was_presenting = m_presenting;
    m_presenting = false;
    m_edit_canvas_open = false;
    m_live_held = false;
    m_output_stale = false;
    m_scripture_on_air = false;
    // The black screen is lifted in the preview so the next presentation does not start dark.
    m_preview->set_black(false);
    m_play->setEnabled(true);
    m_stop->setEnabled(false);
    m_anim_panel->set_play_cursor(AnimPanel::NOT_PRESENTING);
    _leave_preview();
    _update_present_edit_btn();
    if (was_presenting)
        _status(QStringLiteral("放映已结束"), 3000);
    // Reloads the canvas on the editor's own index without asking a session to turn the page.
    show_slide(m_slide_index, false);
    // Reshow is skipped while confirm_close_app is stopping the presentation, so closing the
    // application does not reopen the overlay.
    if (!m_suppress_reshow && reshow)
        _show_overlay();
}

bool SermonEditorWindow::confirm_close_app()
{
    if (m_presenting) {
        // The flag is raised only around the stop call, so later stops reshow normally again.
        m_suppress_reshow = true;
        stop_presentation();
        m_suppress_reshow = false;
        // Without a session to answer, the editor ends its presenting state itself.
        if (m_presenting)
            presentation_stopped(false);
    }
    return _confirm_discard();
}

// --- layouts and modes -----------------------------------------------------------------------------

void SermonEditorWindow::_apply_stage_layout(StageLayout layout)
{
    const auto apply = [this, layout] {
        // Sizes are computed from at least 240 pixels, so a splitter not yet laid out still gets
        // usable sizes.
        const int total = std::max(240, m_canvas_split->width());
        switch (layout) {
        case StageLayout::Edit:
            m_canvas->show();
            m_preview->hide();
            // Edit and Present give the whole width to one side and zero to the other.
            m_canvas_split->setSizes({total, 0});
            break;
        case StageLayout::Present:
            m_canvas->hide();
            m_preview->show();
            m_canvas_split->setSizes({0, total});
            break;
        case StageLayout::Split:
            m_canvas->show();
            m_preview->show();
            // Split gives about 58% to the canvas and 42% to the preview, with minimums of 120 and
            // 80; at width 1000 that is 580 and 420, and at width 200 the floor of 240 gives 139
            // and 100.
            m_canvas_split->setSizes({std::max(120, int(total * 0.58)), std::max(80, int(total * 0.42))});
            break;
        }
    };
    apply();
    // Once more after the widgets have their sizes.
    QTimer::singleShot(0, this, apply);
}

void SermonEditorWindow::_set_data_controls_enabled(bool on)
{
    // These are the controls that add slides or change document data; while the preview is shown
    // during a presentation they stay disabled.
    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_insert_text, m_insert_image, m_insert_shape, m_format_paint, m_aspect_box, m_side_tabs,
             m_slide_list->add_button(), m_slide_list->duplicate_button(), m_slide_list->delete_button()})
        widget->setEnabled(on);
}

void SermonEditorWindow::_update_present_edit_btn()
{
    // Outside a presentation the button is off and every data control is usable.
    if (!m_presenting) {
        m_edit->setText(QStringLiteral("编辑"));
        m_edit->setToolTip(QStringLiteral("放映中打开画布：对齐、格式刷、改字"));
        m_edit->setEnabled(false);
        _set_data_controls_enabled(true);
        return;
    }
    m_edit->setEnabled(true);
    if (m_edit_canvas_open) {
        m_edit->setText(QStringLiteral("预览"));
        m_edit->setToolTip(QStringLiteral("回到与观众同画的放映预览"));
    } else {
        m_edit->setText(QStringLiteral("编辑"));
        m_edit->setToolTip(QStringLiteral("放映中打开画布：对齐、格式刷、改字"));
    }
    // While presenting, data controls follow the canvas: usable only while it is open.
    _set_data_controls_enabled(m_edit_canvas_open);
}

void SermonEditorWindow::toggle_present_edit()
{
    if (!m_presenting)
        return;
    if (m_edit_canvas_open) {
        // Closing the canvas first abandons a drawing and the format painter, then sends what was
        // held back, so the audience sees the finished state before the preview returns.
        if (m_canvas->is_drawing()) {
            m_canvas->cancel_draw();
            _uncheck_insert_buttons();
        }
        end_format_painter(QString());
        _confirm_live_output();
        _enter_present_preview();
        _status(QStringLiteral("已回到放映预览"), 2000);
        return;
    }
    _open_editing_canvas(EDIT_BUTTON_CAPTION);
    // The second side tab is brought forward as the canvas opens.
    m_side_tabs->setCurrentIndex(1);
    _status(QStringLiteral("已打开画布，点选后可对齐 / 格式刷"), 4000);
}

void SermonEditorWindow::_open_editing_canvas(const QString &caption)
{
    // Set first, so the layout and button state below see the canvas as open.
    m_edit_canvas_open = true;
    PresentationController *controller = _controller();
    // Skipped when a controller sync is already running, which keeps show_slide from asking the
    // session to turn the page back.
    if (m_presenting && !m_syncing_from_controller && !doc.slides.isEmpty()) {
        // Prefers the slide the controller has on air, clamped to the editor's slides; with an
        // inactive controller the editor's own index is used.
        const int target = std::clamp(controller && controller->active ? controller->index : m_slide_index, 0,
                                      int(doc.slides.size()) - 1);
        Slide *shown = m_canvas->current_slide();
        // The slide is reloaded only when the canvas is hidden, shows a slide with another id, or
        // the index differs, so an open canvas is not rebuilt needlessly.
        if (!m_canvas->isVisible() || !shown || shown->id != doc.slides.at(target).id || target != m_slide_index) {
            // The flag makes show_slide skip go_to and makes _note_live_edit ignore the settling
            // of text heights.
            m_syncing_from_controller = true;
            show_slide(target, false);
            m_slide_list->set_current_row_silently(target);
            m_syncing_from_controller = false;
        }
    }
    if (m_presenting) {
        _apply_stage_layout(StageLayout::Split);
        _present_caption(caption.isEmpty() ? SPLIT_CAPTION : caption);
    } else {
        _apply_stage_layout(StageLayout::Edit);
    }
    _update_present_edit_btn();
    // Focus goes to the canvas so keys edit the slide instead of stepping the presentation.
    m_canvas->setFocus(Qt::OtherFocusReason);
}

void SermonEditorWindow::_enter_present_preview()
{
    m_edit_canvas_open = false;
    m_preview->set_assets_root(work_folder());
    _apply_stage_layout(StageLayout::Present);
    _present_caption(PREVIEW_CAPTION);
    _update_present_edit_btn();
    // The controller's own document and animation cursor are used when it is active, so the
    // preview matches the projection exactly.
    PresentationController *controller = _controller();
    if (controller && controller->active && controller->doc && !controller->doc->slides.isEmpty()) {
        const SermonDocument &shown = *controller->doc;
        const int index = std::clamp(controller->index, 0, int(shown.slides.size()) - 1);
        m_preview->hot_refresh(shown, shown.slides.at(index), controller->anim_cursor);
    } else if (!doc.slides.isEmpty()) {
        const int index = std::clamp(m_slide_index, 0, int(doc.slides.size()) - 1);
        // Without an active controller the editor's slide is shown from unshared copies, with its
        // animation at the start.
        m_preview->hot_refresh(unshared_copy(doc), unshared_copy(doc.slides.at(index)), 0);
    }
}

void SermonEditorWindow::_leave_preview()
{
    // Animations stop and the stage is cleared before the layout changes, so nothing keeps playing
    // behind the canvas.
    m_preview->stop_animations(false);
    m_preview->clear_stage();
    _apply_stage_layout(StageLayout::Edit);
    _refresh_caption();
}

bool SermonEditorWindow::_canvas_wanted() const
{
    // True while the operator works in the canvas or a text field; sync_from_controller then
    // reloads the canvas instead of only moving the index.
    return m_canvas->is_drawing() || m_canvas->is_format_painting() || m_edit_canvas_open || _focus_is_text_field();
}

// --- stepping and following ----------------------------------------------------------------------

void SermonEditorWindow::_present_next()
{
    _present_step(true);
}

void SermonEditorWindow::_present_prev()
{
    _present_step(false);
}

void SermonEditorWindow::_present_step(bool forward)
{
    SermonSession *session = _session();
    // Steps are ignored while a text field has focus, so space and arrows type there instead of
    // turning pages.
    if (!m_presenting || _focus_is_text_field() || !session)
        return;
    // The session switches the sermon back on air first, and has the editor follow it after.
    if (forward)
        session->next();
    else
        session->prev();
}

void SermonEditorWindow::sync_from_controller(bool rebuild_canvas)
{
    PresentationController *controller = _controller();
    if (!controller || !controller->active || doc.slides.isEmpty())
        return;
    // The controller's index is clamped into the editor's slides before comparing.
    const int index = std::clamp(controller->index, 0, int(doc.slides.size()) - 1);
    if (index != m_slide_index) {
        m_syncing_from_controller = true;
        // The canvas is rebuilt when asked for, when not presenting, or while the operator is
        // working in it.
        const bool show_canvas = rebuild_canvas || !m_presenting || _canvas_wanted();
        if (isVisible() && show_canvas) {
            show_slide(index, false);
        } else {
            // Otherwise only the index and the side panels follow; the canvas keeps its old slide,
            // which is why thumbnail rendering checks which slide it shows.
            m_slide_index = index;
            if (isVisible()) {
                Slide *slide = &doc.slides[index];
                m_anim_panel->set_slide(slide);
                m_transition_panel->set_slide(slide);
                m_background_panel->set_slide(slide);
            }
            _refresh_caption();
        }
        m_slide_list->set_current_row_silently(index);
        m_syncing_from_controller = false;
    } else if (m_slide_list->current_index() != index) {
        // A slide picked while the session refused to move (black screen): the list goes back.
        m_slide_list->set_current_row_silently(index);
    }
    if (isVisible())
        m_anim_panel->set_play_cursor(controller->anim_cursor);
    // The rest only keeps the layout in step with the presentation mode.
    if (!m_presenting)
        return;
    if (m_edit_canvas_open) {
        // In edit mode the canvas is reopened if it was hidden, and the preview is redrawn from
        // the editor's document at the controller's cursor.
        if (!m_canvas->isVisible())
            _open_editing_canvas();
        _refresh_audience_preview(index, controller->anim_cursor);
    } else if (m_canvas->isVisible()) {
        // In preview mode a visible canvas means the layout is stale, so the preview layout is
        // entered again.
        _enter_present_preview();
    }
}

// --- mirroring the projection --------------------------------------------------------------------

void SermonEditorWindow::mirror_slide(const SermonDocument &document, int index, const QString &assets_root, int cursor,
                                      bool reveal)
{
    // Indexes outside the given document are ignored, as are calls while not presenting.
    if (!m_presenting || document.slides.isEmpty() || index < 0 || index >= document.slides.size())
        return;
    if (!m_edit_canvas_open)
        _present_caption(PREVIEW_CAPTION);
    // An empty assets root falls back to the store's folder for the document's id.
    m_preview->set_assets_root(assets_root.isEmpty() ? m_store->sermon_dir(document.id) : assets_root);
    const Slide &slide = document.slides.at(index);
    // Reveal shows the slide with every animated element already visible; otherwise the slide is
    // hot-refreshed at the given animation cursor.
    if (reveal) {
        m_preview->show_slide(document, slide, false);
        m_preview->reveal_all();
    } else {
        m_preview->hot_refresh(document, slide, cursor);
    }
    // While the canvas is closed, the editor's index, list and animation panel follow the
    // projected slide, clamped to the editor's own slide count.
    if (!m_edit_canvas_open && !doc.slides.isEmpty()) {
        const int own = std::clamp(index, 0, int(doc.slides.size()) - 1);
        m_slide_index = own;
        m_slide_list->set_current_row_silently(own);
        m_anim_panel->set_slide(&doc.slides[own]);
        _refresh_caption();
    }
    // A negative cursor is shown as zero.
    m_anim_panel->set_play_cursor(std::max(0, cursor));
}

void SermonEditorWindow::mirror_steps(const QList<AnimStep> &steps, int cursor)
{
    if (!m_presenting)
        return;
    // The play cursor follows only while the controller is active.
    if (PresentationController *controller = _controller(); controller && controller->active)
        m_anim_panel->set_play_cursor(cursor);
    if (steps.isEmpty())
        return;
    // One turn later, so that the projection's own animation starts first.
    QTimer::singleShot(0, this, [this, steps] {
        // Presenting and visibility are checked again, since either may have changed before the
        // deferred call runs.
        if (m_presenting && m_preview->isVisible())
            m_preview->play_steps(steps);
    });
}

void SermonEditorWindow::mirror_reveal()
{
    if (m_presenting)
        m_preview->reveal_all();
}

void SermonEditorWindow::black_on_air(bool on)
{
    // Applied in any state; presentation_stopped clears it again.
    m_preview->set_black(on);
}

void SermonEditorWindow::_present_caption(const QString &caption)
{
    // While scripture is on air, the scripture caption replaces whatever caption was asked for.
    m_caption->setText(m_scripture_on_air ? SCRIPTURE_CAPTION : caption);
}

// --- live output -----------------------------------------------------------------------------------

// Typing whose intermediate states must not reach the audience: a text box on the canvas, a
// drawing under way, a text field. A spin box's value counts once it is committed (it reports
// committed values only), so it does not hold anything back.
bool SermonEditorWindow::_typing_in_progress() const
{
    QWidget *focus = QApplication::focusWidget();
    const bool text_field = qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus)
                            || qobject_cast<QPlainTextEdit *>(focus);
    return text_field || m_canvas->is_editing_text();
}

bool SermonEditorWindow::_live_deferred() const
{
    // Held edits, a drawing under way or typing keep edits from reaching the audience; they stay
    // marked stale until sent.
    return m_live_held || m_canvas->is_drawing() || _typing_in_progress();
}

int SermonEditorWindow::_on_air_index() const
{
    // Fallback is the editor's own index, clamped; an empty document gives 0.
    const int fallback = std::clamp(m_slide_index, 0, std::max(0, int(doc.slides.size()) - 1));
    PresentationController *controller = _controller();
    if (!controller || !controller->active || !controller->doc || controller->doc->slides.isEmpty())
        return fallback;
    const QList<Slide> &shown = controller->doc->slides;
    // The on-air slide is found by id rather than by position, since the editor's slides may have
    // been added, removed or moved since the session got its copy.
    const QString &on_air = shown.at(std::clamp(controller->index, 0, int(shown.size()) - 1)).id;
    for (int i = 0; i < doc.slides.size(); ++i) {
        if (doc.slides.at(i).id == on_air)
            return i;
    }
    return fallback;
}

void SermonEditorWindow::_note_live_edit()
{
    // Changes made while following the controller are not the operator's and are not sent out.
    if (!m_presenting || m_syncing_from_controller)
        return;
    m_output_stale = true;
    if (m_live_push_scheduled)
        return;
    // Several changes of one command go out together, once the command is over.
    m_live_push_scheduled = true;
    // The stale flag is checked again because flush_pending_edits may already have sent the
    // changes before this runs.
    Clock::current().call_after(0, this, [this] {
        m_live_push_scheduled = false;
        if (m_output_stale)
            _push_live_update();
    });
}

bool SermonEditorWindow::_push_live_update()
{
    SermonSession *session = _session();
    // Returns false when output is deferred or impossible; the edit stays stale so a later push or
    // flush still sends it.
    if (!m_presenting || m_syncing_from_controller || _live_deferred() || !session || doc.slides.isEmpty())
        return false;
    _commit_geometry();
    m_output_stale = false;
    session->hot_update(unshared_copy(doc), _on_air_index(), work_folder());
    // With the sermon on air the session has mirrored the refreshed slide already.
    if (session->sermon_on_air())
        return true;
    // With scripture on air, the preview is redrawn locally from the editor's document.
    _refresh_audience_preview();
    return true;
}

void SermonEditorWindow::flush_pending_edits()
{
    SermonSession *session = _session();
    // Unlike _push_live_update, holding or typing does not stop this send; nothing is sent when
    // nothing is stale.
    if (!m_presenting || !m_output_stale || !session || doc.slides.isEmpty())
        return;
    // A page command is coming: what the operator changed goes with it, held or not.
    _commit_geometry();
    m_output_stale = false;
    session->hot_update(unshared_copy(doc), _on_air_index(), work_folder());
}

void SermonEditorWindow::_confirm_live_output()
{
    // Releasing the hold comes before syncing, so the push below is not deferred by it.
    m_live_held = false;
    _commit_geometry();
    if (m_presenting)
        _sync_live_preview();
}

void SermonEditorWindow::_sync_live_preview()
{
    m_live_held = false;
    // If the push is refused, the preview still shows the edit, even though the audience does not
    // see it yet.
    _schedule_current_thumbnail();
    if (!_push_live_update())
        _refresh_audience_preview();
}

void SermonEditorWindow::_refresh_audience_preview(std::optional<int> index, std::optional<int> cursor)
{
    // Only a visible preview is redrawn, from unshared copies of the editor's document.
    if (!m_presenting || !m_preview->isVisible() || doc.slides.isEmpty())
        return;
    const int at = std::clamp(index.value_or(m_slide_index), 0, int(doc.slides.size()) - 1);
    PresentationController *controller = _controller();
    // An explicit cursor wins; otherwise the active controller's cursor is used, else 0.
    const int played = cursor ? *cursor : (controller && controller->active ? controller->anim_cursor : 0);
    m_preview->set_assets_root(work_folder());
    m_preview->hot_refresh(unshared_copy(doc), unshared_copy(doc.slides.at(at)), played);
}

// --- scripture in between --------------------------------------------------------------------------

void SermonEditorWindow::scripture_on_air()
{
    if (!m_presenting)
        return;
    // A failure to stop playback is logged and not passed on, so the scripture state and caption
    // are still set.
    try {
        m_preview->abort_playback();
    } catch (const std::exception &error) {
        qCWarning(lcSermonEditor) << "pause_for_scripture: abort_playback 失败" << error.what();
    }
    m_scripture_on_air = true;
    m_caption->setText(SCRIPTURE_CAPTION);
    // Hiding emits closed as a manual close would; a hidden window only changes its state.
    if (isVisible()) {
        // As when the operator closes it: the scripture preview comes back in its place.
        hide();
        Q_EMIT closed();
    }
}

void SermonEditorWindow::sermon_back_on_air()
{
    if (!m_presenting)
        return;
    m_scripture_on_air = false;
    m_play->setEnabled(false);
    m_stop->setEnabled(true);
    _update_present_edit_btn();
    try {
        // Hot refreshes the preview collected while scripture was shown are applied now; a failure
        // is logged and the return continues.
        m_preview->flush_pending_hot();
    } catch (const std::exception &error) {
        qCWarning(lcSermonEditor) << "resume_from_scripture: flush_pending_hot 失败" << error.what();
    }
    // The window comes back in the mode it had before scripture: the canvas or the preview.
    if (m_edit_canvas_open)
        _open_editing_canvas();
    else
        _enter_present_preview();
    _show_overlay();
    activateWindow();
}

void SermonEditorWindow::show_scripture_from_menu()
{
    // Without a session nothing happens and no status is shown.
    SermonSession *session = _session();
    if (!session)
        return;
    session->show_scripture();
    _status(QStringLiteral("已切到经文（讲篇进度保留）"), 4000);
}

} // namespace veridane

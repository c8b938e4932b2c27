// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Presenting from the editor through the main window's session: starting and stopping, the
// preview stage that mirrors the projection, the editing canvas beside it, live output with hot
// updates, and the pause while scripture is on air.
#include "ui/sermon/editor/sermon_editor_window.h"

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

#include <QDir>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>

Q_DECLARE_LOGGING_CATEGORY(lcSermonEditor)

namespace veridane {

namespace {

const QString PREVIEW_CAPTION = QStringLiteral("放映预览 · 与观众同画（空格步进；点「编辑」可改对齐/格式）");
const QString SPLIT_CAPTION = QStringLiteral("放映中编辑 · 左侧改、右侧跟观众");
const QString EDIT_BUTTON_CAPTION = QStringLiteral("放映中编辑 · 点选元素后可对齐、格式刷或改属性");
const QString SCRIPTURE = QStringLiteral("scripture");
const QString SERMON = QStringLiteral("sermon");

} // namespace

PresentationController *SermonEditorWindow::_controller() const
{
    SermonEditorHost *h = host();
    return h ? h->sermon_controller() : nullptr;
}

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
    SermonEditorHost *h = host();
    if (!h) {
        m_dialogs->warning(this, QStringLiteral("放映"), QStringLiteral("无法连接到主窗口。"));
        return;
    }
    _commit_geometry();
    QDir().mkpath(work_folder());
    // The session keeps its own copy: it must share no storage with the records being edited.
    if (!h->start_sermon_presentation(unshared_copy(doc), m_slide_index, work_folder())) {
        m_dialogs->information(this, QStringLiteral("放映"), QStringLiteral("无法打开扩展显示，请检查屏幕设置。"));
        return;
    }
    m_presenting = true;
    m_edit_canvas_open = false;
    m_thumbnail_timer.stop();
    m_thumbnail_queue.clear();
    if (m_canvas->is_drawing()) {
        m_canvas->cancel_draw();
        _uncheck_insert_buttons();
    }
    end_format_painter(QString());
    _set_present_shortcuts_enabled(true);
    m_play->setEnabled(false);
    m_stop->setEnabled(true);
    _enter_present_preview();
    _show_overlay();
    h->update_session_chrome();
}

void SermonEditorWindow::stop_presentation()
{
    if (SermonEditorHost *h = host())
        h->stop_sermon_presentation();
    else
        on_presentation_stopped();
}

void SermonEditorWindow::on_presentation_stopped(bool reshow)
{
    const bool was_presenting = m_presenting;
    m_presenting = false;
    m_edit_canvas_open = false;
    m_live_held = false;
    _set_present_shortcuts_enabled(false);
    m_play->setEnabled(true);
    m_stop->setEnabled(false);
    m_anim_panel->set_play_cursor(AnimPanel::NOT_PRESENTING);
    _leave_preview();
    _update_present_edit_btn();
    if (was_presenting)
        _status(QStringLiteral("放映已结束"), 3000);
    show_slide(m_slide_index, false);
    // The session's chrome was brought up to date while this editor still counted as presenting.
    if (was_presenting) {
        if (SermonEditorHost *h = host())
            h->update_session_chrome();
    }
    if (!m_suppress_reshow && reshow)
        _show_overlay();
}

bool SermonEditorWindow::confirm_close_app()
{
    if (m_presenting) {
        m_suppress_reshow = true;
        stop_presentation();
        m_suppress_reshow = false;
        // Without a session to answer, the editor ends its presenting state itself.
        if (m_presenting)
            on_presentation_stopped(false);
    }
    return _confirm_discard();
}

// --- layouts and modes -----------------------------------------------------------------------------

void SermonEditorWindow::_apply_stage_layout(StageLayout layout)
{
    const auto apply = [this, layout] {
        const int total = std::max(240, m_canvas_split->width());
        switch (layout) {
        case StageLayout::Edit:
            m_canvas->show();
            m_preview->hide();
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
    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_insert_text, m_insert_image, m_insert_shape, m_format_paint, m_aspect_box, m_side_tabs,
             m_slide_list->add_button(), m_slide_list->duplicate_button(), m_slide_list->delete_button()})
        widget->setEnabled(on);
}

void SermonEditorWindow::_update_present_edit_btn()
{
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
    _set_data_controls_enabled(m_edit_canvas_open);
}

void SermonEditorWindow::toggle_present_edit()
{
    if (!m_presenting)
        return;
    if (m_edit_canvas_open) {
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
    m_side_tabs->setCurrentIndex(1);
    _status(QStringLiteral("已打开画布，点选后可对齐 / 格式刷"), 4000);
}

void SermonEditorWindow::_open_editing_canvas(const QString &caption)
{
    m_edit_canvas_open = true;
    PresentationController *controller = _controller();
    if (m_presenting && !m_syncing_from_controller && !doc.slides.isEmpty()) {
        const int target = std::clamp(controller && controller->active ? controller->index : m_slide_index, 0,
                                      int(doc.slides.size()) - 1);
        Slide *shown = m_canvas->current_slide();
        if (!m_canvas->isVisible() || !shown || shown->id != doc.slides.at(target).id || target != m_slide_index) {
            m_syncing_from_controller = true;
            show_slide(target, false);
            m_slide_list->set_current_row_silently(target);
            m_syncing_from_controller = false;
        }
    }
    if (m_presenting) {
        _apply_stage_layout(StageLayout::Split);
        m_caption->setText(caption.isEmpty() ? SPLIT_CAPTION : caption);
    } else {
        _apply_stage_layout(StageLayout::Edit);
    }
    _update_present_edit_btn();
    m_canvas->setFocus(Qt::OtherFocusReason);
}

void SermonEditorWindow::_enter_present_preview()
{
    m_edit_canvas_open = false;
    m_preview->set_assets_root(work_folder());
    _apply_stage_layout(StageLayout::Present);
    m_caption->setText(PREVIEW_CAPTION);
    _update_present_edit_btn();
    PresentationController *controller = _controller();
    if (controller && controller->active && controller->doc && !controller->doc->slides.isEmpty()) {
        const SermonDocument &shown = *controller->doc;
        const int index = std::clamp(controller->index, 0, int(shown.slides.size()) - 1);
        m_preview->hot_refresh(shown, shown.slides.at(index), controller->anim_cursor);
    } else if (!doc.slides.isEmpty()) {
        const int index = std::clamp(m_slide_index, 0, int(doc.slides.size()) - 1);
        m_preview->hot_refresh(unshared_copy(doc), unshared_copy(doc.slides.at(index)), 0);
    }
}

void SermonEditorWindow::_leave_preview()
{
    m_preview->stop_animations(false);
    m_preview->clear_stage();
    _apply_stage_layout(StageLayout::Edit);
    _refresh_caption();
}

bool SermonEditorWindow::_canvas_wanted() const
{
    return m_canvas->is_drawing() || m_canvas->is_format_painting() || m_edit_canvas_open || _focus_is_text_field();
}

void SermonEditorWindow::_set_present_shortcuts_enabled(bool on)
{
    for (QShortcut *shortcut : std::as_const(m_present_shortcuts))
        shortcut->setEnabled(on);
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
    SermonEditorHost *h = host();
    if (!m_presenting || _focus_is_text_field() || !h)
        return;
    if (h->projection_channel() != SERMON) {
        h->show_sermon_channel();
        if (h->projection_channel() != SERMON)
            return;
    }
    if (PresentationController *controller = _controller()) {
        if (forward)
            controller->advance();
        else
            controller->prev();
    }
    sync_from_controller();
}

void SermonEditorWindow::sync_from_controller(bool rebuild_canvas)
{
    PresentationController *controller = _controller();
    if (!controller || !controller->active || doc.slides.isEmpty())
        return;
    const int index = std::clamp(controller->index, 0, int(doc.slides.size()) - 1);
    if (index != m_slide_index) {
        m_syncing_from_controller = true;
        const bool show_canvas = rebuild_canvas || !m_presenting || _canvas_wanted();
        if (isVisible() && show_canvas) {
            show_slide(index, false);
        } else {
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
    }
    if (isVisible())
        m_anim_panel->set_play_cursor(controller->anim_cursor);
    if (!m_presenting)
        return;
    if (m_edit_canvas_open) {
        if (!m_canvas->isVisible())
            _open_editing_canvas();
        _refresh_audience_preview(index, controller->anim_cursor);
    } else if (m_canvas->isVisible()) {
        _enter_present_preview();
    }
}

// --- mirroring the projection --------------------------------------------------------------------

void SermonEditorWindow::mirror_present_slide(const SermonDocument &document, int index, const QString &assets_root,
                                              bool prepare, int anim_cursor, bool pending_reveal)
{
    Q_UNUSED(prepare);
    if (!m_presenting || document.slides.isEmpty() || index < 0 || index >= document.slides.size())
        return;
    if (!m_edit_canvas_open)
        m_caption->setText(PREVIEW_CAPTION);
    m_preview->set_assets_root(assets_root.isEmpty() ? m_store->sermon_dir(document.id) : assets_root);
    const Slide &slide = document.slides.at(index);
    if (pending_reveal) {
        m_preview->show_slide(document, slide, false);
        m_preview->reveal_all();
    } else {
        m_preview->hot_refresh(document, slide, anim_cursor);
    }
    if (!m_edit_canvas_open && !doc.slides.isEmpty()) {
        const int own = std::clamp(index, 0, int(doc.slides.size()) - 1);
        m_slide_index = own;
        m_slide_list->set_current_row_silently(own);
        m_anim_panel->set_slide(&doc.slides[own]);
        _refresh_caption();
    }
    m_anim_panel->set_play_cursor(std::max(0, anim_cursor));
}

void SermonEditorWindow::mirror_present_steps(const QList<AnimStep> &steps, int anim_cursor)
{
    if (!m_presenting)
        return;
    PresentationController *controller = _controller();
    const int cursor = anim_cursor >= 0 ? anim_cursor : (controller ? controller->anim_cursor : 0);
    if (controller && controller->active)
        m_anim_panel->set_play_cursor(cursor);
    if (steps.isEmpty())
        return;
    // One turn later, so that the projection's own animation starts first.
    QTimer::singleShot(0, this, [this, steps] {
        if (m_presenting && m_preview->isVisible())
            m_preview->play_steps(steps);
    });
}

void SermonEditorWindow::mirror_present_reveal()
{
    if (m_presenting)
        m_preview->reveal_all();
}

// --- live output -----------------------------------------------------------------------------------

bool SermonEditorWindow::_live_deferred() const
{
    return m_live_held || m_canvas->is_drawing() || _focus_is_text_field();
}

bool SermonEditorWindow::_push_live_update()
{
    SermonEditorHost *h = host();
    if (!m_presenting || m_syncing_from_controller || _live_deferred() || !h || doc.slides.isEmpty())
        return false;
    _commit_geometry();
    h->sermon_presentation_hot_update(unshared_copy(doc), m_slide_index, work_folder());
    // With the sermon on air the main window has mirrored the refreshed slide already.
    if (h->projection_channel() == SERMON)
        return true;
    _refresh_audience_preview();
    return true;
}

void SermonEditorWindow::_confirm_live_output()
{
    m_live_held = false;
    _commit_geometry();
    if (m_presenting)
        _sync_live_preview();
}

void SermonEditorWindow::_sync_live_preview()
{
    m_live_held = false;
    _schedule_current_thumbnail();
    if (!_push_live_update())
        _refresh_audience_preview();
}

void SermonEditorWindow::_refresh_audience_preview(std::optional<int> index, std::optional<int> cursor)
{
    if (!m_presenting || !m_preview->isVisible() || doc.slides.isEmpty())
        return;
    const int at = std::clamp(index.value_or(m_slide_index), 0, int(doc.slides.size()) - 1);
    PresentationController *controller = _controller();
    const int played = cursor ? *cursor : (controller && controller->active ? controller->anim_cursor : 0);
    m_preview->set_assets_root(work_folder());
    m_preview->hot_refresh(unshared_copy(doc), unshared_copy(doc.slides.at(at)), played);
}

// --- scripture in between --------------------------------------------------------------------------

void SermonEditorWindow::pause_for_scripture()
{
    if (!m_presenting)
        return;
    _set_present_shortcuts_enabled(false);
    try {
        m_preview->abort_playback();
    } catch (const std::exception &error) {
        qCWarning(lcSermonEditor) << "pause_for_scripture: abort_playback 失败" << error.what();
    }
}

void SermonEditorWindow::resume_from_scripture()
{
    if (!m_presenting)
        return;
    _set_present_shortcuts_enabled(true);
    m_play->setEnabled(false);
    m_stop->setEnabled(true);
    _update_present_edit_btn();
    try {
        m_preview->flush_pending_hot();
    } catch (const std::exception &error) {
        qCWarning(lcSermonEditor) << "resume_from_scripture: flush_pending_hot 失败" << error.what();
    }
    if (m_edit_canvas_open)
        _open_editing_canvas();
    else
        _enter_present_preview();
    fit_to_parent();
    show();
    raise();
    activateWindow();
}

void SermonEditorWindow::show_scripture_from_menu()
{
    SermonEditorHost *h = host();
    if (!h)
        return;
    h->show_scripture_channel();
    _status(QStringLiteral("已切到经文（讲篇进度保留）"), 4000);
}

} // namespace veridane

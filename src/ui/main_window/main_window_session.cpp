// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The projection's two channels, scripture and sermon, and the sermon presentation as the main
// window drives it: the controller's signals become work on the projection's slide stage, with
// delayed steps that a newer page turn or channel switch makes stale.
#include "ui/main_window/main_window.h"

#include "core/setting_values.h"
#include "ui/display/extension_window.h"
#include "ui/sermon/player/presentation_controller.h"
#include "ui/sermon/player/session_bar.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QMessageBox>

namespace veridane {

namespace {

const QString SCRIPTURE = QStringLiteral("scripture");
const QString SERMON = QStringLiteral("sermon");

constexpr int STEP_FOLLOW_MS = 40;
constexpr int AUTO_START_MS = 50;
constexpr int CHROME_MS = 50;
constexpr int EDITOR_MIRROR_MS = 400;
constexpr int PREFETCH_MS = 450;

bool valid_index(const SermonDocument &document, int index)
{
    return index >= 0 && index < document.slides.size();
}

} // namespace

void MainWindow::_connect_sermon_controller()
{
    PresentationController *c = sermon_controller;
    connect(c, &PresentationController::started, this, &MainWindow::_on_sermon_started);
    connect(c, &PresentationController::stopped, this, &MainWindow::_on_sermon_stopped);
    connect(c, &PresentationController::slide_changed, this, &MainWindow::_on_sermon_slide_changed);
    connect(c, &PresentationController::steps_requested, this, &MainWindow::_on_sermon_steps);
    connect(c, &PresentationController::resume_requested, this, &MainWindow::_on_sermon_resume);
    connect(c, &PresentationController::status_changed, this, &MainWindow::_on_sermon_status);
}

// --- the editor, while it does not exist every call is a no-op ---------------------------------

bool MainWindow::_editor_presenting() const
{
    return _sermon_editor && _sermon_editor->property("_presenting").toBool();
}

bool MainWindow::_editor_visible() const
{
    return _sermon_editor && _sermon_editor->isVisible();
}

void MainWindow::_editor_call(const char *method)
{
    if (_sermon_editor)
        QMetaObject::invokeMethod(_sermon_editor, method);
}

bool MainWindow::sermon_session_active() const
{
    return sermon_controller->active || _editor_presenting();
}

// --- derived values ----------------------------------------------------------------------------

QString MainWindow::_sermon_page_text() const
{
    if (_projection_channel != SERMON || !sermon_controller->active || !sermon_controller->doc)
        return QString();
    const int count = int(sermon_controller->doc->slides.size());
    if (count == 0)
        return QString();
    const int index = std::clamp(sermon_controller->index, 0, count - 1);
    return QStringLiteral("%1/%2").arg(index + 1).arg(count);
}

int MainWindow::_channel_fade_wait() const
{
    const int fade = to_whole_number(settings.value(QStringLiteral("channel_fade_ms"))).value_or(400);
    return fade < 40 ? 80 : fade + 50;
}

bool MainWindow::_sermon_alive(int generation) const
{
    return sermon_controller->active && sermon_controller->generation() == generation;
}

void MainWindow::_after_sermon(int ms, int generation, std::function<void()> work)
{
    QTimer::singleShot(ms, this, [this, generation, work = std::move(work)] {
        if (_sermon_alive(generation))
            work();
    });
}

// --- operations --------------------------------------------------------------------------------

bool MainWindow::start_sermon_presentation(const SermonDocument &document, int index, const QString &assets_root)
{
    if (!ensure_extension_visible(true))
        return false;
    if (sermon_controller->active) {
        // On air first, so that the refresh reaches the projection instead of waiting for a resume.
        _projection_channel = SERMON;
        sermon_controller->hot_update(document, index, assets_root);
        if (!sermon_controller->active)
            return false;
        if (extension_window)
            extension_window->set_display_mode(SERMON, true);
        _set_extension_scroll_sync(false);
        _update_session_chrome();
        return true;
    }
    const bool started = sermon_controller->start(document, index, assets_root);
    if (started && sermon_controller->active) {
        _projection_channel = SERMON;
        _update_session_chrome();
    }
    return started;
}

void MainWindow::stop_sermon_presentation()
{
    _keep_editor_after_stop = _editor_visible();
    const bool editor_presenting = _editor_presenting();
    _abort_sermon_layer();
    if (sermon_controller->active) {
        sermon_controller->stop();
        return;
    }
    // Whoever presented, the audience is back on scripture and the session controls go.
    _projection_channel = SCRIPTURE;
    _set_extension_scroll_sync(true);
    if (editor_presenting && _sermon_editor) {
        const bool reshow = std::exchange(_keep_editor_after_stop, true);
        QMetaObject::invokeMethod(_sermon_editor, "on_presentation_stopped", Q_ARG(bool, reshow));
    }
    _update_session_chrome();
}

void MainWindow::sermon_presentation_hot_update(const SermonDocument &document, int index,
                                                std::optional<QString> assets_root)
{
    if (sermon_controller->active)
        sermon_controller->hot_update(document, index, assets_root);
}

void MainWindow::sermon_presentation_go_to(int index)
{
    if (sermon_controller->active)
        sermon_controller->go_to(index);
}

void MainWindow::_abort_sermon_layer()
{
    ++_sermon_page_gen;
    if (!extension_window)
        return;
    SlideStage *stage = extension_window->slide_stage();
    stage->abort_playback();
    // Hidden too (the window closed mid-presentation): shown again later it must carry scripture,
    // not the emptied stage.
    if (extension_window->display_mode() == SERMON)
        extension_window->set_display_mode(SCRIPTURE, false);
    stage->clear_stage();
}

void MainWindow::_presenter_next()
{
    _presenter_step(true);
}

void MainWindow::_presenter_prev()
{
    _presenter_step(false);
}

void MainWindow::_presenter_step(bool forward)
{
    if (!sermon_session_active() || _text_field_has_focus())
        return;
    if (_projection_channel != SERMON) {
        show_sermon_channel();
        if (_projection_channel != SERMON)
            return;
    }
    if (_editor_presenting())
        _editor_call(forward ? "_present_next" : "_present_prev");
    else if (forward)
        sermon_controller->advance();
    else
        sermon_controller->prev();
}

// --- channels ----------------------------------------------------------------------------------

void MainWindow::show_scripture_channel(bool ensure_extension)
{
    if (ensure_extension && !ensure_extension_visible(true))
        return;
    if (!extension_window)
        return;
    _editor_call("pause_for_scripture");
    _projection_channel = SCRIPTURE;
    const int generation = ++_channel_gen;
    if (extension_window->display_mode() != SCRIPTURE)
        extension_window->set_display_mode(SCRIPTURE, true);
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != _channel_gen || _projection_channel != SCRIPTURE)
            return;
        if (_editor_visible()) {
            QMetaObject::invokeMethod(_sermon_editor, "_set_present_shortcuts_enabled", Q_ARG(bool, false));
            _sermon_editor->hide();
            // As when the editor hides itself: the preview shows again, the button unchecks.
            _on_sermon_editor_closed();
        }
        _set_extension_scroll_sync(true);
        _sync_extension_scroll();
        _update_session_chrome(false);
        if (!sermon_session_active()) {
            set_status_text(current_selection ? QStringLiteral("扩展屏：经文 · ") + current_selection->label()
                                              : QStringLiteral("扩展屏：经文"));
        }
    });
}

void MainWindow::show_sermon_channel()
{
    const int generation = ++_channel_gen;
    if (_editor_presenting()) {
        if (!ensure_extension_visible(true))
            return;
        _open_sermon_editor();
        _projection_channel = SERMON;
        if (sermon_controller->active)
            sermon_controller->resume_display();
        extension_window->set_display_mode(SERMON, true);
        _editor_call("resume_from_scripture");
        _set_extension_scroll_sync(false);
        _update_session_chrome(false);
        return;
    }
    if (sermon_controller->active) {
        if (!ensure_extension_visible(true))
            return;
        _projection_channel = SERMON;
        sermon_controller->resume_display();
        extension_window->set_display_mode(SERMON, true);
        _set_extension_scroll_sync(false);
        QTimer::singleShot(0, this, [this] { _update_session_chrome(false); });
        QTimer::singleShot(_channel_fade_wait(), this, [this, generation] {
            if (generation == _channel_gen && _projection_channel == SERMON)
                _restore_editor_presenter_view();
        });
        return;
    }
    if (!_sermon_editor && sermon_button)
        _ensure_sermon_editor();
    if (!_sermon_editor) {
        const QString title = QStringLiteral("讲篇放映");
        const QString text = QStringLiteral("请先打开讲篇并导入 PPT 或加现场页。");
        if (information_message)
            information_message(title, text);
        else
            QMessageBox::information(this, title, text);
        return;
    }
    _editor_call("start_presentation");
}

void MainWindow::_restore_editor_presenter_view()
{
    if (!_sermon_editor)
        return;
    _open_sermon_editor();
    if (_editor_presenting()) {
        _editor_call("resume_from_scripture");
        return;
    }
    if (!sermon_controller->active)
        return;
    _sermon_editor->setProperty("_presenting", true);
    QMetaObject::invokeMethod(_sermon_editor, "_set_present_shortcuts_enabled", Q_ARG(bool, true));
    const std::pair<const char *, bool> buttons[] = {{"play_btn", false}, {"stop_btn", true}, {"edit_btn", true}};
    for (const auto &[name, enabled] : buttons) {
        if (auto *button = _sermon_editor->property(name).value<QWidget *>())
            button->setEnabled(enabled);
    }
    _editor_call("_enter_present_preview");
    _editor_call("_update_present_edit_btn");
}

// --- chrome ------------------------------------------------------------------------------------

void MainWindow::_refit_session_chrome()
{
    if (_editor_visible())
        _editor_call("fit_to_parent");
    if (session_bar->isVisible())
        session_bar->raise();
}

void MainWindow::_update_session_chrome(bool sync_editor)
{
    _update_mode_badge();
    const bool active = sermon_session_active();
    if (active) {
        session_bar->set_channel(_projection_channel, _sermon_page_text());
        session_bar->show();
    } else {
        session_bar->hide();
    }
    _refit_session_chrome();
    QTimer::singleShot(0, this, [this] { _refit_session_chrome(); });
    _apply_shortcut_enabling();
    if (active && sync_editor && _editor_visible())
        _editor_call("sync_from_controller");
}

void MainWindow::_update_mode_badge()
{
    const bool active = sermon_session_active();
    if (!active)
        toolbar->set_mode_badge(QStringLiteral("经文"), QStringLiteral("投影显示经文"));
    else if (_projection_channel == SERMON)
        toolbar->set_mode_badge(QStringLiteral("讲篇"), QStringLiteral("投影显示讲篇"));
    else
        toolbar->set_mode_badge(QStringLiteral("经文"), QStringLiteral("讲篇放映中，投影显示经文"));
}

// --- the controller's signals ------------------------------------------------------------------

void MainWindow::_prefetch_next_sermon_slide()
{
    if (!sermon_controller->active || !sermon_controller->doc || !extension_window)
        return;
    const SermonDocument &document = *sermon_controller->doc;
    const int next = sermon_controller->index + 1;
    if (valid_index(document, next))
        extension_window->slide_stage()->prefetch_slide(document, document.slides.at(next), true);
}

void MainWindow::_on_sermon_started(const SermonDocument &document, int index, const QString &assets_root)
{
    if (!extension_window || !valid_index(document, index))
        return;
    const int page = ++_sermon_page_gen;
    connect(extension_window->slide_stage(), &SlideStage::anim_finished, this, &MainWindow::_on_stage_anim_finished,
            Qt::UniqueConnection);
    connect(extension_window->slide_stage(), &SlideStage::hot_refresh_forced, this,
            &MainWindow::_on_stage_hot_refresh_forced, Qt::UniqueConnection);
    extension_window->show_sermon_slide(document, document.slides.at(index), assets_root, true);
    extension_window->set_display_mode(SERMON, true);
    _set_extension_scroll_sync(false);
    _last_sermon_index = index;
    _projection_channel = SERMON;
    const int generation = sermon_controller->generation();
    // Once the channel fade is over: the picture the first page turn starts from, and the next slide.
    QTimer::singleShot(_channel_fade_wait(), this, [this, document, index, page] {
        if (!sermon_controller->active || page != _sermon_page_gen || !extension_window)
            return;
        SlideStage *stage = extension_window->slide_stage();
        if (sermon_controller->anim_cursor == 0)
            stage->set_old_snapshot(stage->render_slide_pixmap(document, document.slides.at(index), true));
        else
            // Steps already played (by themselves or by a quick key): the prepared render would
            // drop their elements from the next transition's first frame.
            _refresh_sermon_snapshot();
        _prefetch_next_sermon_slide();
    });
    // Asked when the wait is over: an editor that starts the presentation turns presenting on only
    // once the start has returned.
    _after_sermon(_channel_fade_wait(), generation, [this, document, index, assets_root] {
        // With the steps played by now (an automatic entrance), or the view would hide them again.
        if (_editor_presenting())
            QMetaObject::invokeMethod(_sermon_editor, "mirror_present_slide", Q_ARG(SermonDocument, document),
                                      Q_ARG(int, index), Q_ARG(QString, assets_root), Q_ARG(bool, true),
                                      Q_ARG(int, sermon_controller->anim_cursor));
    });
    QTimer::singleShot(0, this, [this] { _update_session_chrome(); });
}

void MainWindow::_on_sermon_slide_changed(const SermonDocument &document, int index, const QString &assets_root)
{
    if (!extension_window || !valid_index(document, index))
        return;
    const bool hot = std::exchange(sermon_controller->_hot_refresh, false);
    const bool reveal = std::exchange(sermon_controller->_pending_reveal, false);
    if (_projection_channel != SERMON) {
        _update_session_chrome();
        return;
    }
    SlideStage *stage = extension_window->slide_stage();
    const Slide &slide = document.slides.at(index);
    if (hot) {
        if (!assets_root.isEmpty())
            stage->set_assets_root(assets_root);
        const int cursor = sermon_controller->anim_cursor;
        stage->hot_refresh(document, slide, cursor);
        stage->flush_pending_hot();
        if (_sermon_editor)
            QMetaObject::invokeMethod(_sermon_editor, "mirror_present_slide", Q_ARG(SermonDocument, document),
                                      Q_ARG(int, index), Q_ARG(QString, assets_root), Q_ARG(bool, true),
                                      Q_ARG(int, cursor));
        _prefetch_next_sermon_slide();
        _update_session_chrome();
        _refresh_sermon_snapshot();
        return;
    }

    const int page = ++_sermon_page_gen;
    const QString kind = slide.transition.kind.isEmpty() ? QStringLiteral("none") : slide.transition.kind;
    const int duration = slide.transition.duration_ms;
    const bool play = kind != u"none" && duration >= 40;
    const bool forward = index >= _last_sermon_index;
    _last_sermon_index = index;
    const bool prepare = !reveal;

    // Rendered against the folder of this document, which a hot update may have changed.
    stage->set_assets_root(assets_root.isEmpty() ? std::nullopt : std::optional<QString>(assets_root));
    const QPixmap old_picture = stage->take_old_snapshot();
    QPixmap new_picture = stage->cached_slide_pixmap(document, slide, prepare);
    if (new_picture.isNull())
        new_picture = stage->render_slide_pixmap(document, slide, prepare);
    auto commit = [this, document, index, assets_root, new_picture, reveal, page] {
        _commit_sermon_slide(document, index, assets_root, new_picture, reveal, page);
    };
    if (play && !old_picture.isNull() && !new_picture.isNull())
        stage->play_dual_pixmap_transition(kind, duration, old_picture, new_picture, forward, commit,
                                           slide.transition.direction.value_or(QString()));
    else
        commit();
}

void MainWindow::_commit_sermon_slide(const SermonDocument &document, int index, const QString &assets_root,
                                      const QPixmap &picture, bool pending_reveal, int page)
{
    if (!sermon_controller->active || page != _sermon_page_gen || !extension_window)
        return;
    SlideStage *stage = extension_window->slide_stage();
    if (!picture.isNull()) {
        stage->hold_pixmap(picture);
        stage->set_old_snapshot(picture);
    }
    QTimer::singleShot(0, this, [this, document, index, assets_root, pending_reveal, page] {
        if (!sermon_controller->active || page != _sermon_page_gen || !extension_window)
            return;
        SlideStage *stage = extension_window->slide_stage();
        const Slide &slide = document.slides.at(index);
        extension_window->show_sermon_slide(document, slide, assets_root, !pending_reveal);
        if (pending_reveal) {
            stage->reveal_all();
            _editor_call("mirror_present_reveal");
        } else if (sermon_controller->index == index && sermon_controller->anim_cursor > 0) {
            // Steps asked for while the transition ran were played on the old scene; the new one
            // shows them in their final state.
            stage->apply_played_steps(slide.sorted_animations().mid(0, sermon_controller->anim_cursor));
            _refresh_sermon_snapshot();
        }
        stage->release_hold();
        stage->flush_pending_hot();

        const int generation = sermon_controller->generation();
        if (!pending_reveal)
            _after_sermon(AUTO_START_MS, generation, [this] { sermon_controller->maybe_auto_start(); });
        const auto still_this_page = [this, page] { return sermon_controller->active && page == _sermon_page_gen; };
        QTimer::singleShot(EDITOR_MIRROR_MS, this, [this, document, index, assets_root, pending_reveal, still_this_page] {
            if (!still_this_page() || !_sermon_editor || sermon_controller->index != index)
                return;
            // The place as it is now: an automatic entrance 50 ms after the rebuild, or a quick
            // key, has moved it on since the page change.
            const int cursor = sermon_controller->anim_cursor;
            const bool reveal = pending_reveal && cursor >= int(document.slides.at(index).animations.size());
            QMetaObject::invokeMethod(_sermon_editor, "mirror_present_slide", Q_ARG(SermonDocument, document),
                                      Q_ARG(int, index), Q_ARG(QString, assets_root), Q_ARG(bool, !reveal),
                                      Q_ARG(int, cursor), Q_ARG(bool, reveal));
        });
        QTimer::singleShot(PREFETCH_MS, this, [this, still_this_page] {
            if (still_this_page())
                _prefetch_next_sermon_slide();
        });
        QTimer::singleShot(CHROME_MS, this, [this, still_this_page] {
            if (still_this_page())
                _update_session_chrome();
        });
    });
}

// The next page turn starts from the old snapshot; once entrance steps have played it must show
// them, or the elements would vanish for the length of the transition.
void MainWindow::_on_stage_anim_finished()
{
    if (extension_window && extension_window->slide_stage()->running_animations().isEmpty())
        _refresh_sermon_snapshot();
}

// An edit forced through a long page transition cut it short, and its commit with it: the
// automatic entrance that the commit would have started still starts.
void MainWindow::_on_stage_hot_refresh_forced()
{
    if (sermon_controller->active && _projection_channel == SERMON)
        _after_sermon(AUTO_START_MS, sermon_controller->generation(), [this] { sermon_controller->maybe_auto_start(); });
}

void MainWindow::_refresh_sermon_snapshot()
{
    const int page = _sermon_page_gen;
    // On the next turn, once the final state of the steps is what the stage draws.
    QTimer::singleShot(0, this, [this, page] {
        if (!sermon_controller->active || page != _sermon_page_gen || !extension_window
            || _projection_channel != SERMON)
            return;
        SlideStage *stage = extension_window->slide_stage();
        if (stage->running_animations().isEmpty() && !stage->has_pending_hot())
            stage->snapshot_current();
    });
}

void MainWindow::_on_sermon_steps(const QList<AnimStep> &steps)
{
    if (steps.isEmpty())
        return;
    if (extension_window && _projection_channel == SERMON)
        extension_window->slide_stage()->play_steps(steps);
    const int cursor = sermon_controller->anim_cursor;
    _after_sermon(STEP_FOLLOW_MS, sermon_controller->generation(), [this, steps, cursor] {
        session_bar->set_channel(_projection_channel, _sermon_page_text());
        if (_sermon_editor)
            QMetaObject::invokeMethod(_sermon_editor, "mirror_present_steps", Q_ARG(QList<AnimStep>, steps),
                                      Q_ARG(int, cursor));
    });
}

void MainWindow::_on_sermon_resume(const SermonDocument &document, int index, const QString &assets_root, int cursor)
{
    if (!extension_window || !valid_index(document, index))
        return;
    const Slide &slide = document.slides.at(index);
    SlideStage *stage = extension_window->slide_stage();
    // The next transition's direction and first picture belong to this slide, whatever the stage
    // showed before scripture went on air.
    _last_sermon_index = index;
    if (extension_window->showing_sermon_slide_id() != slide.id) {
        // Paged while scripture was on air (or a page change cut short): the page is entered here,
        // so its entrance may start by itself as after any page change. The live scene is whole
        // now; a picture still held over the one before must not hide it.
        extension_window->show_sermon_slide(document, slide, assets_root, true);
        stage->apply_played_steps(slide.sorted_animations().mid(0, std::max(0, cursor)));
        stage->release_hold();
        _after_sermon(AUTO_START_MS, sermon_controller->generation(), [this] { sermon_controller->maybe_auto_start(); });
    } else {
        // Edits made while scripture was on air reached the controller but not the hidden stage.
        stage->hot_refresh(document, slide, cursor);
        stage->flush_pending_hot();
    }
    stage->show();
    stage->lower();
    _refresh_sermon_snapshot();
}

void MainWindow::_on_sermon_stopped()
{
    _abort_sermon_layer();
    _projection_channel = SCRIPTURE;
    _set_extension_scroll_sync(true);
    _update_session_chrome();
    const bool reshow = std::exchange(_keep_editor_after_stop, true);
    if (_sermon_editor)
        QMetaObject::invokeMethod(_sermon_editor, "on_presentation_stopped", Q_ARG(bool, reshow));
    _update_status();
}

void MainWindow::_on_sermon_status(const QString &text)
{
    if (!sermon_controller->active)
        set_status_text(text);
}

} // namespace veridane

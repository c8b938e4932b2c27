// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/extension_window.h"

#include "ui/display/scripture_display.h"
#include "core/setting_values.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/sermon/session/on_air_keys.h"

#include <QCloseEvent>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace veridane {

namespace {

// These are the only two modes set_display_mode accepts; any other string is ignored.
const QString SCRIPTURE = QStringLiteral("scripture");
const QString SERMON = QStringLiteral("sermon");

// Hidden layers keep their cell's geometry, so a layer shown mid-switch is already in place.
void keep_geometry_when_hidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

ExtensionWindow::ExtensionWindow(bool stay_on_top, QWidget *parent)
    : QWidget(parent)
    , m_stay_on_top(stay_on_top)
{
    setWindowTitle(QStringLiteral("圣经投影"));
    // _window_flags reads m_stay_on_top, so the initializer above must have set it first.
    setWindowFlags(_window_flags());
    // Black behind the layers, so that a gap during placement never flashes light on the projector.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    // All four layers share cell (0, 0) of a grid with no margins, so each one covers the whole
    // window; which one is seen is decided by raise and lower, not by the layout.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    // Creation order is the stacking order from the bottom: stage, scripture, black, cover.
    m_slide_stage = new SlideStage(this);
    // The stage starts hidden and ignores the mouse until sermon mode shows it; it does not page
    // on the wheel here.
    m_slide_stage->set_wheel_pages(false);
    m_slide_stage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_slide_stage->setGraphicsEffect(nullptr);
    keep_geometry_when_hidden(m_slide_stage);
    m_slide_stage->hide();
    grid->addWidget(m_slide_stage, 0, 0);

    m_scripture_display = new ScriptureDisplay(this);
    m_scripture_display->set_follow_only(true);
    keep_geometry_when_hidden(m_scripture_display);
    grid->addWidget(m_scripture_display, 0, 0);
    // Raised so that the scripture sits above the stage whenever both are visible.
    m_scripture_display->raise();

    m_black = new QWidget(this);
    m_black->setObjectName(QStringLiteral("extensionBlackout"));
    m_black->setPalette(black);
    m_black->setAutoFillBackground(true);
    m_black->setAttribute(Qt::WA_TransparentForMouseEvents);
    keep_geometry_when_hidden(m_black);
    m_black->hide();
    grid->addWidget(m_black, 0, 0);

    // The cover holds a snapshot of the picture last on screen; fading it from opaque to clear
    // reveals the new state, which is already in place beneath it.
    m_cover = new QLabel(this);
    m_cover->setObjectName(QStringLiteral("extensionCover"));
    m_cover->setScaledContents(true);
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The snapshot must never push the window's minimum size up to its own.
    m_cover->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    keep_geometry_when_hidden(m_cover);
    m_cover->hide();
    grid->addWidget(m_cover, 0, 0);

    // The effect rests at opacity 0, and the animation drives it from 1 down to 0.
    m_cover_effect = new QGraphicsOpacityEffect(m_cover);
    m_cover_effect->setOpacity(0.0);
    m_cover->setGraphicsEffect(m_cover_effect);
    m_cover_animation = new QPropertyAnimation(m_cover_effect, "opacity", this);
    m_cover_animation->setDuration(FADE_MS);
    m_cover_animation->setEasingCurve(QEasingCurve::InOutQuad);

    // Page steps from the stage's own input reach the session only through _on_page_step, which
    // ignores them outside sermon mode.
    connect(m_slide_stage, &SlideStage::page_step_requested, this, &ExtensionWindow::_on_page_step);
    // Showing the projection must not take the keyboard from the operator's window.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

Qt::WindowFlags ExtensionWindow::_window_flags() const
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (m_stay_on_top)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

void ExtensionWindow::apply_topmost(bool on)
{
    m_stay_on_top = on;
    // Visibility is read before setWindowFlags hides the window, so the window is shown again only
    // if it was visible.
    const bool was_visible = isVisible();
    // Changing the flags hides the window.
    setWindowFlags(_window_flags());
    if (was_visible)
        show();
}

// --- scripture layer ---------------------------------------------------------------------------

void ExtensionWindow::update_from_selection(const ScriptureSelection &selection, const QList<VerseRow> &rows,
                                            bool reset_scroll)
{
    m_scripture_display->set_from_selection(selection, rows, reset_scroll);
    // After a new passage resets the scroll, the fraction last taken from the main window is
    // applied again.
    if (reset_scroll)
        _reapply_main_fraction();
}

void ExtensionWindow::update_scripture(const QString &book, int chapter, std::optional<int> start,
                                       std::optional<int> end, const QList<VerseRow> &rows)
{
    m_scripture_display->set_scripture(book, chapter, start, end, rows);
    _reapply_main_fraction();
}

void ExtensionWindow::apply_settings(const DisplaySettings &settings)
{
    m_scripture_display->apply_settings(settings);
    // Empty settings leave the fade as it was; otherwise a missing key falls back to FADE_MS.
    if (!settings.isEmpty())
        set_channel_fade_ms(settings.value(QStringLiteral("channel_fade_ms"), FADE_MS));
}

int ExtensionWindow::set_channel_fade_ms(const QVariant &ms)
{
    // An unreadable value becomes FADE_MS, and the result is clamped to 0..MAX_FADE_MS. 0 is
    // stored, but the animation gets at least 1 ms; below MIN_ANIMATED_FADE_MS, switches snap
    // instead of fading.
    m_fade_ms = std::clamp(to_whole_number(ms).value_or(FADE_MS), 0, MAX_FADE_MS);
    m_cover_animation->setDuration(std::max(1, m_fade_ms));
    return m_fade_ms;
}

void ExtensionWindow::set_scroll_speed(const QVariant &)
{
    m_scripture_display->set_scroll_speed(0);
}

void ExtensionWindow::set_scroll_position(double pixels)
{
    m_scripture_display->force_scroll_to(pixels);
}

void ExtensionWindow::force_sync_scroll(std::optional<double> fraction)
{
    if (fraction) {
        // NaN would slip through std::clamp, since every comparison with it is false, so it is
        // dropped and the display keeps its position.
        if (std::isnan(*fraction))
            return;
        // The value is stored so that a later passage, or a switch back to scripture, applies it
        // again; 1.4 becomes 1.0. Called without a value, this applies the stored fraction once
        // more.
        m_main_scroll_fraction = std::clamp(*fraction, 0.0, 1.0);
    }
    m_scripture_display->set_scroll_fraction(m_main_scroll_fraction);
}

void ExtensionWindow::sync_from_main(const ScriptureDisplay *preview)
{
    // With no preview nothing happens; otherwise the preview's fraction goes through the same
    // clamping and NaN check.
    if (preview)
        force_sync_scroll(preview->scroll_fraction());
}

void ExtensionWindow::set_scroll_fraction(double fraction)
{
    force_sync_scroll(fraction);
}

void ExtensionWindow::_reapply_main_fraction()
{
    m_scripture_display->set_scroll_fraction(m_main_scroll_fraction);
}

// --- sermon layer ------------------------------------------------------------------------------

void ExtensionWindow::show_sermon_slide(const SermonDocument &document, const Slide &slide,
                                        const QString &assets_root, bool prepare)
{
    // An empty root is passed as no root at all.
    m_slide_stage->set_assets_root(assets_root.isEmpty() ? std::nullopt : std::optional<QString>(assets_root));
    m_slide_stage->show_slide(document, slide, prepare);
    m_slide_stage->show();
    // The stage goes to the bottom, and the overlays go back above it: black when on, and the
    // cover, so that a fade in progress stays in front.
    m_slide_stage->lower();
    _restack_overlays();
    m_cover->raise();
}

std::optional<QString> ExtensionWindow::showing_sermon_slide_id() const
{
    return m_slide_stage->current_slide_id();
}

// --- channel switch ----------------------------------------------------------------------------

void ExtensionWindow::set_display_mode(const QString &mode, bool animate)
{
    if (mode != SCRIPTURE && mode != SERMON)
        return;
    // Under the black screen the audience sees nothing change: no fade, only the layers swap.
    if (m_blackout) {
        _snap_to(mode);
        return;
    }
    // Read before the stop below, because _stop_cover_fade clears m_animating.
    const bool fade_was_running = m_animating;
    if (fade_was_running)
        _stop_cover_fade();
    // A switch during a fade snaps: two overlapping snapshots would show a layer that is gone.
    const bool play = animate && m_fade_ms >= MIN_ANIMATED_FADE_MS && !fade_was_running;
    // Same mode, no animation wanted, a fade below MIN_ANIMATED_FADE_MS or an interrupted fade:
    // the layers swap at once.
    if (mode == m_mode || !play) {
        _snap_to(mode);
        return;
    }

    if (mode == SERMON) {
        // The scripture is captured while it is still what the audience sees; the cover is then
        // cleared before it takes the new snapshot.
        const QPixmap picture = _grab_layer(m_scripture_display);
        _stop_cover_fade();
        // Without a picture the switch snaps instead.
        if (!_arm_cover(picture)) {
            _snap_to(mode);
            return;
        }
        // The stage never gets an opacity effect, so its own animations are not drawn through a cache.
        m_slide_stage->setGraphicsEffect(nullptr);
        m_slide_stage->show();
        m_slide_stage->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_slide_stage->lower();
        // Under the opaque cover the scripture is hidden and the stage shown, so fading the cover
        // reveals the slide.
        m_scripture_display->hide();
        m_cover->raise();
        m_mode = SERMON;
        // No completion is needed, because the layers already hold their final state.
        _fade_cover_out({});
        return;
    }

    // Toward scripture, the outgoing picture is the stage when it is visible, else the scripture
    // itself.
    const QPixmap picture = _grab_layer(m_slide_stage->isVisible() ? static_cast<QWidget *>(m_slide_stage)
                                                                   : static_cast<QWidget *>(m_scripture_display));
    _stop_cover_fade();
    if (!_arm_cover(picture)) {
        _snap_to(mode);
        return;
    }
    m_scripture_display->show();
    m_scripture_display->raise();
    m_cover->raise();
    m_mode = SCRIPTURE;
    // The stage stays beneath the raised scripture until the fade ends; only then is it hidden,
    // made transparent to the mouse again, and the stored scroll fraction applied.
    _fade_cover_out([this] {
        m_slide_stage->hide();
        m_slide_stage->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        _reapply_main_fraction();
    });
}

void ExtensionWindow::_snap_to(const QString &mode)
{
    // A running fade ends first, so its cover can't linger over the swapped layers.
    _stop_cover_fade();
    if (mode == SERMON) {
        m_scripture_display->hide();
        m_slide_stage->show();
        m_slide_stage->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_slide_stage->lower();
    } else {
        m_scripture_display->show();
        m_scripture_display->raise();
        m_slide_stage->hide();
        m_slide_stage->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        _reapply_main_fraction();
    }
    m_mode = mode;
    // After the swap, black (when on) and any visible cover are put back on top.
    _restack_overlays();
}

void ExtensionWindow::_restack_overlays()
{
    if (m_blackout)
        m_black->raise();
    if (m_cover->isVisible())
        m_cover->raise();
}

void ExtensionWindow::set_blackout(bool on, bool animate)
{
    // Asking for the state already in force does nothing, so no fade is replayed.
    if (on == m_blackout)
        return;
    const bool fade_was_running = m_animating;
    // A fade already running finishes at once: its snapshot would show a layer that is gone.
    if (fade_was_running)
        _stop_cover_fade();
    // Animating also needs the window to be visible, since the snapshot is taken from it.
    const bool play = animate && isVisible() && m_fade_ms >= MIN_ANIMATED_FADE_MS && !fade_was_running;
    QPixmap picture;
    if (play) {
        QWidget *shown = m_mode == SERMON ? static_cast<QWidget *>(m_slide_stage)
                                          : static_cast<QWidget *>(m_scripture_display);
        // Going black, the cover shows the current layer and fades to reveal black; leaving black,
        // it shows the black layer, still visible at this point, and fades to reveal the layer.
        picture = on ? _grab_layer(shown) : _grab_layer(m_black);
    }
    m_blackout = on;
    // The black layer changes before the cover is armed, so the change is already in place under
    // the snapshot.
    m_black->setVisible(on);
    if (on)
        m_black->raise();
    // If no cover could be armed, the change stands without a fade.
    if (play && _arm_cover(picture))
        _fade_cover_out({});
}

void ExtensionWindow::_stop_cover_fade()
{
    m_cover_animation->stop();
    // A stopped fade drops its completion instead of running it; the cover goes back to hidden,
    // empty and at the bottom, ready for the next fade.
    disconnect(m_fade_finished);
    m_animating = false;
    m_cover_effect->setOpacity(0.0);
    m_cover->hide();
    m_cover->clear();
    m_cover->lower();
}

bool ExtensionWindow::_arm_cover(const QPixmap &picture)
{
    if (picture.isNull())
        return false;
    // Opacity is set to 1 before the cover appears, so its first frame matches the old screen
    // exactly.
    m_cover_effect->setOpacity(1.0);
    m_cover->setPixmap(picture);
    m_cover->show();
    m_cover->raise();
    return true;
}

void ExtensionWindow::_fade_cover_out(std::function<void()> completion)
{
    // Without a snapshot there is nothing to fade; the completion runs at once.
    if (m_cover->pixmap().isNull()) {
        if (completion)
            completion();
        return;
    }
    m_animating = true;
    m_cover_animation->stop();
    m_cover_animation->setStartValue(1.0);
    m_cover_animation->setEndValue(0.0);
    // Duration and curve are set again on each fade, and the duration is never zero.
    m_cover_animation->setDuration(std::max(1, m_fade_ms));
    m_cover_animation->setEasingCurve(QEasingCurve::InOutQuad);
    disconnect(m_fade_finished);
    // The connection is kept in m_fade_finished so that _stop_cover_fade, or the next fade, can
    // remove it before it fires.
    m_fade_finished = connect(m_cover_animation, &QPropertyAnimation::finished, this,
                              [this, completion = std::move(completion)] {
                                  // Copied first: disconnecting destroys this lambda's captures.
                                  const std::function<void()> done = completion;
                                  m_animating = false;
                                  m_cover->hide();
                                  m_cover->clear();
                                  disconnect(m_fade_finished);
                                  if (done)
                                      done();
                              });
    m_cover_animation->start();
}

QPixmap ExtensionWindow::_grab_layer(QWidget *layer)
{
    QPixmap picture;
    // A hidden layer, or one narrower than MIN_GRAB_WIDTH, is not grabbed; repainting first makes
    // the grab show current content.
    if (layer->isVisible() && layer->width() >= MIN_GRAB_WIDTH) {
        layer->repaint();
        picture = layer->grab();
    }
    // A fade is never skipped for lack of a picture: the whole window stands in.
    if (picture.isNull()) {
        repaint();
        picture = grab();
    }
    return picture;
}

// --- input and window events -------------------------------------------------------------------

void ExtensionWindow::_on_page_step(int step)
{
    if (m_mode != SERMON)
        return;
    // Positive steps go forward and negative ones back; zero does nothing.
    if (step > 0)
        Q_EMIT sermon_next_requested();
    else if (step < 0)
        Q_EMIT sermon_prev_requested();
}

void ExtensionWindow::keyPressEvent(QKeyEvent *event)
{
    const bool sermon = m_mode == SERMON;
    const int key = event->key();
    // Escape ends the sermon in sermon mode and otherwise asks to close the projection.
    if (key == Qt::Key_Escape) {
        if (sermon)
            Q_EMIT sermon_stop_requested();
        else
            Q_EMIT close_requested();
        event->accept();
        return;
    }
    // The same rule as the operator's window (the session refuses paging while black).
    std::optional<OnAirKey> on_air = on_air_key(key, event->modifiers());
    // Backspace pages back only in sermon mode, and only when on_air_key gave no key for it.
    if (!on_air && sermon && key == Qt::Key_Backspace)
        on_air = OnAirKey::PageUp;
    if (on_air) {
        switch (on_air_key_action(*on_air, KeyState{KeyFocus::Free, sermon, false})) {
        case KeyAction::ToggleBlack:
            Q_EMIT blackout_toggle_requested();
            event->accept();
            return;
        case KeyAction::NextStep:
            Q_EMIT sermon_next_requested();
            event->accept();
            return;
        case KeyAction::PreviousStep:
            Q_EMIT sermon_prev_requested();
            event->accept();
            return;
        // Any other action falls through to QWidget's handling.
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void ExtensionWindow::wheelEvent(QWheelEvent *event)
{
    // The wheel is accepted and ignored, so it never scrolls or pages the projection.
    event->accept();
}

void ExtensionWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a visible stage is refitted to the new size.
    if (m_slide_stage->isVisible())
        m_slide_stage->_fit_view();
}

void ExtensionWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_slide_stage->isVisible())
        m_slide_stage->_fit_view();
}

void ExtensionWindow::closeEvent(QCloseEvent *event)
{
    // The owner learns of every close, whether it came from Escape or from the window system.
    Q_EMIT close_requested();
    QWidget::closeEvent(event);
}

} // namespace veridane

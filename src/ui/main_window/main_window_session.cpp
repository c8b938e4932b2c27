// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The sermon session as this window hosts it: the projection window lent to the session as its
// output, the session bar, mode badge and black-screen signs that follow it, and the window's
// operations that are the session's.
#include "ui/main_window/main_window.h"

#include "core/sermon/sermon_records.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/display/stage_projection.h"
#include "ui/sermon/editor/sermon_editor_window.h"
#include "ui/sermon/player/session_bar.h"
#include "ui/sermon/session/sermon_session.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QMessageBox>

namespace veridane {

// Builds the projection output and the session that drives it. The session receives a reference to
// the output, so the output must stay alive for as long as the session does. The Owner lambdas
// read the window's state at call time.
void MainWindow::_build_session()
{
    StageProjection::Owner owner;
    owner.window = [this] { return extension_window.data(); };
    // Opening goes through ProjectionScreens with single-screen allowed, so `_build_projection`
    // must have run before the session asks for output.
    owner.open = [this] { return ensure_extension_visible(true); };
    // When following is turned on, the projection is synced at once, so it jumps to the preview's
    // current position instead of waiting for the next scroll.
    owner.follow_scripture = [this](bool on) {
        _set_extension_scroll_sync(on);
        if (on)
            _sync_extension_scroll();
    };
    m_projection_output = std::make_unique<StageProjection>(std::move(owner));
    m_session = std::make_unique<SermonSession>(*m_projection_output);
    // The setting is read on each call, so a changed fade time applies without rebuilding the
    // session.
    m_session->set_channel_fade_setting([this] { return settings.value(QStringLiteral("channel_fade_ms")); });
    // Raw pointer into the session's controller; it is valid only while `m_session` lives.
    sermon_controller = &m_session->controller();
    connect(m_session.get(), &SermonSession::on_air_changed, this, &MainWindow::_update_session_chrome);
    connect(m_session.get(), &SermonSession::status_changed, this, &MainWindow::set_status_text);
    connect(m_session.get(), &SermonSession::sermon_wanted, this, &MainWindow::_on_sermon_wanted);
    connect(m_session.get(), &SermonSession::scripture_shown, this, &MainWindow::_on_scripture_shown);
    // A lambda, so `show_scripture` is called with its default argument.
    connect(session_bar, &SessionBar::to_scripture, m_session.get(), [this] { m_session->show_scripture(); });
    connect(session_bar, &SessionBar::to_sermon, m_session.get(), &SermonSession::show_sermon);
    connect(session_bar, &SessionBar::prev_page, m_session.get(), &SermonSession::prev);
    connect(session_bar, &SessionBar::next_page, m_session.get(), &SermonSession::next);
    connect(session_bar, &SessionBar::end_session, m_session.get(), &SermonSession::stop);
}

// --- the session's operations under the window's names -----------------------------------------

bool MainWindow::start_sermon_presentation(const SermonDocument &document, int index, const QString &assets_root)
{
    return m_session->start(document, index, assets_root);
}

void MainWindow::stop_sermon_presentation()
{
    m_session->stop();
}

void MainWindow::sermon_presentation_hot_update(const SermonDocument &document, int index,
                                                std::optional<QString> assets_root)
{
    m_session->hot_update(document, index, std::move(assets_root));
}

void MainWindow::sermon_presentation_go_to(int index)
{
    m_session->go_to(index);
}

bool MainWindow::sermon_session_active() const
{
    return m_session->active();
}

int MainWindow::_channel_fade_wait() const
{
    return m_session->channel_fade_wait();
}

void MainWindow::show_scripture_channel(bool ensure_extension)
{
    m_session->show_scripture(ensure_extension);
}

void MainWindow::show_sermon_channel()
{
    m_session->show_sermon();
}

void MainWindow::_presenter_next()
{
    m_session->next();
}

void MainWindow::_presenter_prev()
{
    m_session->prev();
}

// The black screen is the session's state: toggling, setting and reading it all go through the
// session.
void MainWindow::_toggle_blackout()
{
    m_session->toggle_black();
}

void MainWindow::set_blackout(bool on)
{
    m_session->set_black(on);
}

bool MainWindow::blackout() const
{
    return m_session->black();
}

// --- what the session asks of the window ---------------------------------------------------------

// The sermon asked for with nothing presenting: the editor presents what it has open.
void MainWindow::_on_sermon_wanted()
{
    // An editor is created on demand only when the sermon button has been attached.
    if (!m_sermon_editor && sermon_button)
        _ensure_sermon_editor();
    if (!m_sermon_editor) {
        const QString title = QStringLiteral("讲篇放映");
        const QString text = QStringLiteral("请先打开讲篇并导入 PPT 或加现场页。");
        // Uses the window's `information_message` callback when one is set, and otherwise a Qt
        // message box.
        if (information_message)
            information_message(title, text);
        else
            QMessageBox::information(this, title, text);
        return;
    }
    m_sermon_editor->start_presentation();
}

void MainWindow::_on_scripture_shown()
{
    // When a session is active, the page is shown 1-based: a controller index of 2 reads as "第 3
    // 页".
    QString text = current_selection ? QStringLiteral("扩展屏：经文 · ") + current_selection->label()
                                     : QStringLiteral("扩展屏：经文");
    // The sermon waits where it was; the status line says so rather than an older message.
    if (m_session->active())
        text += QStringLiteral(" · 讲篇停在第 %1 页").arg(sermon_controller->index + 1);
    set_status_text(text);
}

// --- chrome ------------------------------------------------------------------------------------

bool MainWindow::_editor_visible() const
{
    return m_sermon_editor && m_sermon_editor->isVisible();
}

void MainWindow::_refit_session_chrome()
{
    if (_editor_visible())
        m_sermon_editor->fit_to_parent();
    if (session_bar->isVisible())
        session_bar->raise();
}

// Runs on every `on_air_changed`. The bar shows channel, page and black state only while a session
// is active; otherwise it is hidden. The preview and the toolbar follow the session's black state
// in both cases.
void MainWindow::_update_session_chrome()
{
    _update_mode_badge();
    const bool black = m_session->black();
    if (m_session->active()) {
        session_bar->set_on_air(m_session->channel(), m_session->page_text(), black);
        session_bar->show();
    } else {
        session_bar->hide();
    }
    _refit_session_chrome();
    // Showing or hiding the bar changes the layout, so the overlay is fitted again one event-loop
    // turn later.
    QTimer::singleShot(0, this, [this] { _refit_session_chrome(); });
    preview_host->set_blackout(black);
    toolbar->set_blackout_active(black);
}

void MainWindow::_update_mode_badge()
{
    // Three cases: with no session the badge reads scripture; with the sermon channel it reads
    // sermon; with a session active on the scripture channel it reads scripture, and its tooltip
    // says a sermon is running.
    if (!m_session->active())
        toolbar->set_mode_badge(QStringLiteral("经文"), QStringLiteral("投影显示经文"));
    else if (m_session->channel() == SermonChannel::Sermon)
        toolbar->set_mode_badge(QStringLiteral("讲篇"), QStringLiteral("投影显示讲篇"));
    else
        toolbar->set_mode_badge(QStringLiteral("经文"), QStringLiteral("讲篇放映中，投影显示经文"));
}

} // namespace veridane

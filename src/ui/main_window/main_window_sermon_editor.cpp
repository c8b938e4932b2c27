// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The sermon editor laid over the centre: the "讲篇" button, creating the editor on first use,
// showing and hiding the overlay, and what the editor asks of this window (its host).
#include "ui/main_window/main_window.h"

#include "core/app_config.h"
#include "ui/display/preview_host.h"
#include "ui/sermon/editor/central_resize_filter.h"
#include "ui/sermon/editor/sermon_editor_host.h"
#include "ui/sermon/editor/sermon_editor_window.h"
#include "ui/sermon/player/session_bar.h"
#include "ui/sermon/session/sermon_session.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QDir>
#include <QPushButton>
#include <QSignalBlocker>

namespace veridane {

namespace {

// The editor's view of the main window.
class MainWindowEditorHost : public QObject, public SermonEditorHost
{
public:
    // Parented to the window, so Qt deletes it along with the window. Each getter reads the
    // window's member at the moment of the call, so later changes, such as a new theme, are seen.
    explicit MainWindowEditorHost(MainWindow &window) : QObject(&window), m_window(window) {}

    QString theme() const override { return m_window.theme; }
    AppConfig *config() const override { return &m_window.config; }
    QWidget *main_splitter() const override { return m_window.main_splitter; }
    QWidget *session_bar() const override { return m_window.session_bar; }
    // Reopening from the editor side goes through the same path as the toolbar button: the preview
    // is hidden, the overlay is fitted and the button is checked.
    void open_overlay() override { m_window._open_sermon_editor(); }
    SermonSession *sermon_session() const override { return &m_window.sermon_session(); }

private:
    MainWindow &m_window;
};

} // namespace

// Calling this again does nothing, because `sermon_button` is set at the end of the first call.
void MainWindow::attach_sermon_editor()
{
    if (sermon_button)
        return;
    auto *button = new QPushButton(QStringLiteral("讲篇"), toolbar);
    button->setObjectName(QStringLiteral("sermonToolbarButton"));
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(44);
    button->setMinimumWidth(64);
    button->setToolTip(QStringLiteral("打开讲篇编辑（叠在主界面上；再点一次可返回经文）"));
    // The button sits just before the search anchor action when that action is still in the
    // toolbar; otherwise it is appended at the end.
    QAction *anchor = toolbar->_search_anchor_action();
    if (anchor && toolbar->actions().contains(anchor))
        toolbar->insertWidget(anchor, button);
    else
        toolbar->addWidget(button);
    connect(button, &QPushButton::clicked, this, &MainWindow::_toggle_sermon_editor);
    sermon_button = button;
}

SermonEditorWindow *MainWindow::sermon_editor() const
{
    return m_sermon_editor;
}

// Creates the editor once and returns the same one afterwards. Its sermon and template stores sit
// in the `sermons` and `templates` folders of the data folder. The editor is a child of the
// central widget. It ends hidden, so creating it never shows it; `_open_sermon_editor` does that.
SermonEditorWindow *MainWindow::_ensure_sermon_editor()
{
    if (m_sermon_editor)
        return m_sermon_editor;
    // The stores live in this window's data folder, which is also where config.ini is.
    const QDir data(config.data_dir());
    auto *host = new MainWindowEditorHost(*this);
    auto *editor = new SermonEditorWindow(std::make_unique<SermonStore>(data.filePath(QStringLiteral("sermons"))),
                                          centralWidget(), host,
                                          std::make_unique<TemplateStore>(data.filePath(QStringLiteral("templates"))));
    editor->reload_last_text_style();
    m_sermon_editor = editor;
    // The editor is the session's presenter view for as long as it exists.
    m_session->set_presenter(editor);
    // Clears the session's presenter when the editor is destroyed, so the session is never left
    // pointing at a deleted editor.
    connect(editor, &QObject::destroyed, m_session.get(), [this] { m_session->set_presenter(nullptr); });
    connect(editor, &SermonEditorWindow::closed, this, &MainWindow::_on_sermon_editor_closed);
    connect(this, &MainWindow::theme_applied, editor, [editor](const QString &name) { editor->apply_theme(name); });
    editor->apply_theme(theme);
    // The filter is owned by the editor and watches both the central widget and the splitter, so a
    // resize of either reaches the editor.
    auto *filter = new CentralResizeFilter(editor, editor);
    centralWidget()->installEventFilter(filter);
    if (main_splitter)
        main_splitter->installEventFilter(filter);
    editor->hide();
    return editor;
}

// The editor is fitted before it is shown, then raised above the centre. The session bar is raised
// again so it stays above the overlay.
void MainWindow::_open_sermon_editor()
{
    SermonEditorWindow *editor = _ensure_sermon_editor();
    preview_host->hide();
    editor->fit_to_parent();
    editor->show();
    editor->raise();
    if (session_bar->isVisible())
        session_bar->raise();
    // A second fit runs one event-loop turn later, after layout has settled the sizes. The guard
    // skips it if the editor was deleted or hidden in the meantime.
    QPointer<SermonEditorWindow> guard(editor);
    QTimer::singleShot(0, this, [guard] {
        if (guard && guard->isVisible())
            guard->fit_to_parent();
    });
    editor->setFocus(Qt::OtherFocusReason);
    _update_mode_badge();
    if (sermon_button) {
        // The blocker keeps this state change silent, so only real clicks drive
        // `_toggle_sermon_editor`.
        const QSignalBlocker block(sermon_button.data());
        sermon_button->setChecked(true);
    }
}

void MainWindow::_toggle_sermon_editor()
{
    // Closing goes through `request_close`. The button is unchecked and the preview restored only
    // in `_on_sermon_editor_closed`, when the editor emits `closed`.
    if (_editor_visible())
        m_sermon_editor->request_close();
    else
        _open_sermon_editor();
}

void MainWindow::_on_sermon_editor_closed()
{
    if (sermon_button) {
        const QSignalBlocker block(sermon_button.data());
        sermon_button->setChecked(false);
    }
    preview_host->show();
    // The preview's fit waits one turn so it runs after the preview has been shown and sized.
    QTimer::singleShot(0, this, [this] { preview_host->_fit_view(); });
    _update_mode_badge();
}

} // namespace veridane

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
    explicit MainWindowEditorHost(MainWindow &window) : QObject(&window), m_window(window) {}

    QString theme() const override { return m_window.theme; }
    AppConfig *config() const override { return &m_window.config; }
    QWidget *main_splitter() const override { return m_window.main_splitter; }
    QWidget *session_bar() const override { return m_window.session_bar; }
    void open_overlay() override { m_window._open_sermon_editor(); }
    PresentationController *sermon_controller() const override { return m_window.sermon_controller; }
    QString projection_channel() const override { return m_window._projection_channel; }
    bool start_sermon_presentation(const SermonDocument &document, int index, const QString &assets_root) override
    {
        return m_window.start_sermon_presentation(document, index, assets_root);
    }
    void stop_sermon_presentation() override { m_window.stop_sermon_presentation(); }
    void sermon_presentation_hot_update(const SermonDocument &document, int index, const QString &assets_root) override
    {
        m_window.sermon_presentation_hot_update(document, index, assets_root);
    }
    void sermon_presentation_go_to(int index) override { m_window.sermon_presentation_go_to(index); }
    void show_scripture_channel() override { m_window.show_scripture_channel(); }
    void show_sermon_channel() override { m_window.show_sermon_channel(); }
    void update_session_chrome() override { m_window._update_session_chrome(); }
    void update_mode_badge() override { m_window._update_mode_badge(); }

private:
    MainWindow &m_window;
};

} // namespace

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
    return qobject_cast<SermonEditorWindow *>(_sermon_editor.data());
}

QWidget *MainWindow::_ensure_sermon_editor()
{
    // Whatever editor is mounted (a test mounts a stand-in) is reached by name from here on.
    if (_sermon_editor)
        return _sermon_editor;
    // The stores live in this window's data folder, which is also where config.ini is.
    const QDir data(config.data_dir());
    auto *host = new MainWindowEditorHost(*this);
    auto *editor = new SermonEditorWindow(std::make_unique<SermonStore>(data.filePath(QStringLiteral("sermons"))),
                                          centralWidget(), host,
                                          std::make_unique<TemplateStore>(data.filePath(QStringLiteral("templates"))));
    editor->reload_last_text_style();
    _sermon_editor = editor;
    connect(editor, &SermonEditorWindow::closed, this, &MainWindow::_on_sermon_editor_closed);
    connect(this, &MainWindow::theme_applied, editor, [editor](const QString &name) { editor->apply_theme(name); });
    editor->apply_theme(theme);
    auto *filter = new CentralResizeFilter(editor, editor);
    centralWidget()->installEventFilter(filter);
    if (main_splitter)
        main_splitter->installEventFilter(filter);
    editor->hide();
    return editor;
}

void MainWindow::_open_sermon_editor()
{
    QWidget *editor = _ensure_sermon_editor();
    preview_host->hide();
    QMetaObject::invokeMethod(editor, "fit_to_parent");
    editor->show();
    editor->raise();
    if (session_bar->isVisible())
        session_bar->raise();
    QPointer<QWidget> guard(editor);
    QTimer::singleShot(0, this, [guard] {
        if (guard && guard->isVisible())
            QMetaObject::invokeMethod(guard, "fit_to_parent");
    });
    editor->setFocus(Qt::OtherFocusReason);
    if (_editor_presenting()) {
        QMetaObject::invokeMethod(editor, "_set_present_shortcuts_enabled", Q_ARG(bool, true));
        _update_session_chrome();
    } else {
        _update_mode_badge();
    }
    if (sermon_button) {
        const QSignalBlocker block(sermon_button.data());
        sermon_button->setChecked(true);
    }
}

void MainWindow::_toggle_sermon_editor()
{
    if (_editor_visible())
        QMetaObject::invokeMethod(_sermon_editor, "request_close");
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
    QTimer::singleShot(0, this, [this] { _fit_preview(); });
    _update_mode_badge();
}

} // namespace veridane

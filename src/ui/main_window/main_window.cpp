// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Construction, the one passage-loading path, status, settings, theme and closing.
#include "ui/main_window/main_window.h"

#include "app/version.h"
#include "core/app_config.h"
#include "core/paths.h"
#include "core/second_translation.h"
#include "core/setting_values.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/operator_keys.h"
#include "ui/main_window/projection_screens.h"
#include "ui/main_window/scroll_mirror.h"
#include "ui/main_window/second_translation_choice.h"
#include "ui/navigation/navigation_panel.h"
#include "ui/quick_search/search_line_edit.h"
#include "ui/quick_search/search_widget.h"
#include "ui/sermon/editor/sermon_editor_window.h"
#include "ui/sermon/player/session_bar.h"
#include "ui/sermon/session/projection_output.h"
#include "ui/sermon/session/sermon_session.h"
#include "ui/sermon/sermon_theme.h"
#include "ui/themes/stylesheet.h"
#include "ui/themes/theme_tokens.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLoggingCategory>
#include <QStatusBar>
#include <QVBoxLayout>

// Debug lines (window placement details) only when asked for with QT_LOGGING_RULES.
Q_LOGGING_CATEGORY(lcMainWindow, "veridane.ui.main_window", QtInfoMsg)

namespace veridane {

namespace {

// Keys that belong to other controls: the settings dialog's copy of them is stale.
const QStringList KEYS_OWNED_ELSEWHERE{QStringLiteral("theme"), QStringLiteral("extension_topmost"),
                                       QStringLiteral("verse_segmentation"),
                                       QStringLiteral("extension_screen_name")};

} // namespace

// Builds the window from the stored display settings and window state, then the stylesheet, the
// second-translation choice, the widgets and their collaborators; work that is not needed for the
// first paint is left to _run_deferred_step.
MainWindow::MainWindow(AppConfig &config_, BibleDatabase &database, QWidget *parent)
    : QMainWindow(parent), db(database), config(config_)
{
    setObjectName(QStringLiteral("mainWindow"));
    settings = config.load_display_settings();
    // A stored empty theme name is treated like a missing one, so theme is never empty after this.
    theme = settings.value(QStringLiteral("theme"), QStringLiteral("dark")).toString();
    if (theme.isEmpty())
        theme = QStringLiteral("dark");
    setWindowTitle(APP_NAME);
    setMinimumSize(800, 600);
    const std::optional<QByteArray> geometry = config.load_window_state();
    // A missing saved state and one that restoreGeometry rejects both fall back to 1200 x 800.
    if (!geometry || !restoreGeometry(*geometry))
        resize(1200, 800);

    // The session bar and the sermon button are styled by the sermon rules, which the application
    // stylesheet carries once they are registered. The editor sets the whole sheet on itself, so
    // the application's leaves out the rules only its widgets can match: every main-window widget
    // would be matched against them at start (6 % of the start's work).
    install_sermon_stylesheet();
    qApp->setStyleSheet(build_stylesheet(theme, paths::styles_dir(), SermonRules::OutsideEditor));

    // The choice is given the translation folders found next to the Bible database and in the data
    // directory.
    m_second_translation =
        std::make_unique<SecondTranslationChoice>(translation_folders(db.path(), config.data_dir()));
    // _build_toolbar connects the toolbar to the object m_screens holds and calls into
    // scripture_display, so it runs after the builders that set those up; OperatorKeys is then
    // made on the finished window.
    _build_central();
    _build_projection();
    _build_session();
    _build_toolbar();
    m_keys = std::make_unique<OperatorKeys>(*this);

    // The same prompt is what _update_status falls back to when no passage is loaded.
    status_label = new QLabel(QStringLiteral("按回车键打开搜索"), this);
    status_label->setObjectName(QStringLiteral("statusLabel"));
    statusBar()->addWidget(status_label, 1);

    // Passing the whole stored map applies every saved setting once; inside _apply_settings the
    // segmentation lookup then reads the same map twice.
    _apply_settings(settings);
    _update_mode_badge();
    _open_second_translation_after_first_paint();

    // A zero-delay single shot runs only once the event loop is running, after the constructor has
    // returned.
    QTimer::singleShot(0, this, &MainWindow::_run_deferred_step);
}

MainWindow::~MainWindow()
{
    // Key filtering stops first so that no key reaches a window that is being torn down.
    m_keys->stop_filtering();
    // The session ends first: nothing it does may reach a projection window being deleted.
    m_session->set_presenter(nullptr);
    // QPointer yields null when the projection window is already gone, and deleting null does
    // nothing.
    delete extension_window.data();
}

void MainWindow::_build_central()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    main_splitter = new QSplitter(Qt::Horizontal, central);
    main_splitter->setObjectName(QStringLiteral("mainSplitter"));
    nav_panel = new NavigationPanel(db, main_splitter);
    auto *right = new QWidget(main_splitter);
    right->setObjectName(QStringLiteral("previewPane"));
    auto *right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->setSpacing(0);
    preview_host = new PreviewHost(right);
    right_layout->addWidget(preview_host, 1);
    // The display belongs to the preview host; this pointer is a shortcut to it.
    scripture_display = preview_host->display();
    main_splitter->addWidget(nav_panel);
    main_splitter->addWidget(right);
    // 320 + 880 matches the default 1200 px width; with the stretch factors below, extra width
    // goes to the preview and the navigation panel keeps its size.
    main_splitter->setSizes({320, 880});
    main_splitter->setStretchFactor(0, 0);
    main_splitter->setStretchFactor(1, 1);
    main_splitter->setHandleWidth(1);
    layout->addWidget(main_splitter, 1);

    session_bar = new SessionBar(central);
    layout->addWidget(session_bar);
    setCentralWidget(central);

    preview_host->apply_theme(theme_tokens(theme));
    // The preview shows its empty state until the first passage loads.
    preview_host->set_empty(true);

    connect(nav_panel, &NavigationPanel::book_selected, this, &MainWindow::_on_book_selected);
    connect(nav_panel, &NavigationPanel::range_selected, this, &MainWindow::_on_range_selected);
    connect(nav_panel, &NavigationPanel::history_opened, this, &MainWindow::_on_history_opened);
    connect(nav_panel, &NavigationPanel::verse_segmentation_changed, this,
            &MainWindow::_on_verse_segmentation_changed);
}

void MainWindow::_build_toolbar()
{
    toolbar = new ToolBarWidget(this);
    toolbar->set_theme(theme);
    toolbar->load_settings(settings);
    addToolBar(toolbar);

    ProjectionScreens *screens = m_screens.get();
    connect(toolbar, &ToolBarWidget::scroll_speed_changed, this, &MainWindow::_on_scroll_speed_changed);
    connect(toolbar, &ToolBarWidget::extend_toggled, screens, &ProjectionScreens::toggle);
    connect(toolbar, &ToolBarWidget::prepare_extend_menu, screens, &ProjectionScreens::fill_menu);
    connect(toolbar, &ToolBarWidget::extend_screen_picked, screens, &ProjectionScreens::pick);
    connect(screens, &ProjectionScreens::screen_choice_wanted, toolbar, &ToolBarWidget::popup_extend_screen_menu);
    connect(toolbar, &ToolBarWidget::settings_changed, this, &MainWindow::_on_settings_changed);
    connect(toolbar, &ToolBarWidget::theme_changed, this, &MainWindow::_on_theme_changed);
    connect(toolbar, &ToolBarWidget::topmost_toggled, screens, &ProjectionScreens::set_topmost);
    connect(toolbar, &ToolBarWidget::clear_requested, this, &MainWindow::_clear_display);
    connect(toolbar, &ToolBarWidget::blackout_toggled, this, &MainWindow::_toggle_blackout);
    // Headings can be switched on only when the database has a titles table.
    toolbar->set_headings_available(db.titles_table().has_value());
    // The catalog is a callback, so the translation folders are scanned again each time the
    // toolbar asks rather than once here.
    toolbar->set_translation_catalog(
        [this] { return find_translations(translation_folders(db.path(), config.data_dir())); });
    connect(toolbar, &ToolBarWidget::update_check_requested, this, &MainWindow::update_check_requested);
    // When the preview's automatic scroll reaches its end, the toolbar's speed is set back to 0 to
    // match.
    connect(scripture_display, &ScriptureDisplay::scroll_finished, this, [this] { toolbar->_set_speed(0); });
}

void MainWindow::_run_deferred_step()
{
    // History is loaded before history_changed is connected, so nothing emitted during the load is
    // written back to the config.
    nav_panel->load_history(config.load_history());
    connect(nav_panel, &NavigationPanel::history_changed, this,
            [this](const QVariantList &entries) { config.save_history(entries); });
    // Book tabs are warmed 50 ms later, after the history, and the quiet update check waits 4000
    // ms.
    QTimer::singleShot(50, nav_panel, [this] { nav_panel->warm_book_tabs(); });
    QTimer::singleShot(4000, this, [this] { Q_EMIT quiet_update_check_due(); });
    // Read through deferred_step_done() by code that must wait for this step.
    m_deferred_done = true;
}

// A value that already holds a ScriptureSelection is copied out directly; anything else is handed
// to from_history_entry, which may return nothing.
std::optional<ScriptureSelection> MainWindow::to_selection(const QVariant &value)
{
    // Read in place: the value type has no default constructor for QVariant::value().
    if (value.metaType() == QMetaType::fromType<ScriptureSelection>())
        return *static_cast<const ScriptureSelection *>(value.constData());
    return ScriptureSelection::from_history_entry(value);
}

void MainWindow::_load_selection(const ScriptureSelection &requested, bool reset_scroll,
                                 std::optional<double> restore_scroll_y)
{
    // Every load goes through normalize_selection first, so the stored state and both displays
    // always describe the normalized passage.
    const ScriptureSelection selection = normalize_selection(db, requested);
    QList<VerseRow> rows = db.get_selection_verses(selection);
    _attach_second_texts(selection, rows);
    // Each load takes a number before any events can be processed; if a later load starts during
    // processEvents below, this one sees the mismatch and stops. For example, this load takes 5, a
    // nested load makes it 6, and the check at the end returns early.
    const int load = ++m_load_generation;
    // A new passage starts at its top and still: the congregation must not see it scroll away
    // before the operator is ready. Space or 0 resumes at the speed that was running.
    if (reset_scroll && toolbar->current_speed() > 0) {
        // The running speed is remembered before it is zeroed, so resuming can go back to it.
        m_last_speed = toolbar->current_speed();
        toolbar->_set_speed(0);
    }
    // The separate book, chapter and verse fields mirror the selection's primary chapter for code
    // that reads them directly.
    current_selection = selection;
    current_book = selection.book();
    current_chapter = selection.primary_chapter();
    current_start = selection.primary_start();
    current_end = selection.primary_end();
    verses = rows;

    {
        // The projection still shows the old text: mirroring the new preview's position onto it
        // would make it jump for a frame.
        const auto hold = m_scroll_mirror->hold();
        scripture_display->set_from_selection(selection, rows, reset_scroll);
        preview_host->set_empty(rows.isEmpty());
        // A given scroll position overrides the reset, for example when a passage is reloaded in
        // place.
        if (restore_scroll_y) {
            scripture_display->text_display()->set_scroll_y(*restore_scroll_y, false);
            scripture_display->text_display()->update();
        }
        if (extension_window && extension_window->isVisible() && reset_scroll) {
            // Lets the preview settle first; the operator's own input waits so that a second
            // action cannot start another load in between.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // A newer load ran while events were processed: it has updated everything already.
    if (load != m_load_generation)
        return;

    // The projection is updated only while it is visible, and only after the stale-load check, so
    // an overtaken load never reaches the audience.
    if (extension_window && extension_window->isVisible()) {
        extension_window->update_from_selection(selection, rows, reset_scroll);
        _sync_extension_scroll();
        m_session->passage_loaded();
    }
    _update_status();
}

void MainWindow::_on_search_triggered(const ScriptureSelection &selection)
{
    // A search result takes over from the sermon editor, which is stashed and hidden before the
    // passage loads.
    if (_editor_visible())
        m_sermon_editor->stash_and_hide();
    _load_selection(selection);
    // current_selection is checked because the load is what sets it; history and the navigation
    // tree follow only what was actually loaded.
    if (current_selection) {
        nav_panel->add_selection_to_history(*current_selection);
        nav_panel->sync_from_selection(*current_selection);
    }
    _close_search();
}

void MainWindow::_on_book_selected(const QString &book, int chapter)
{
    const int count = db.get_verse_count(book, chapter);
    // max(1, count) keeps the range valid when the chapter reports no verses: a count of 0 still
    // asks for verse 1 to 1.
    _load_selection(ScriptureSelection::single_chapter(book, chapter, 1, std::max(1, count)));
    if (current_selection) {
        nav_panel->add_selection_to_history(*current_selection);
        nav_panel->sync_from_selection(*current_selection);
    }
}

void MainWindow::_on_range_selected(const ScriptureSelection &selection)
{
    _load_selection(selection);
    // A range picked in the panel is already shown there, so only the history is updated.
    if (current_selection)
        nav_panel->add_selection_to_history(*current_selection);
}

void MainWindow::_on_history_opened(const ScriptureSelection &selection)
{
    // Opening a history entry neither adds it again nor moves the navigation panel.
    _load_selection(selection);
}

void MainWindow::set_status_text(const QString &text)
{
    status_label->setText(text);
}

QString MainWindow::status_text() const
{
    return status_label->text();
}

void MainWindow::_update_status()
{
    // While a sermon session is active this leaves the status label as it is.
    if (sermon_session_active())
        return;
    if (current_selection)
        set_status_text(current_selection->label());
    else if (current_book)
        set_status_text(QStringLiteral("%1 %2:%3-%4").arg(*current_book).arg(current_chapter).arg(current_start).arg(current_end));
    else
        set_status_text(QStringLiteral("按回车键打开搜索"));
}

void MainWindow::_clear_display()
{
    // Clearing stops scrolling and resets the passage fields to their start values of 1.
    toolbar->_set_speed(0);
    current_selection.reset();
    current_book.reset();
    current_chapter = current_start = current_end = 1;
    verses.clear();
    scripture_display->clear_scripture();
    preview_host->set_empty(true);
    if (extension_window)
        extension_window->scripture_display()->clear_scripture();
    set_status_text(QStringLiteral("已清屏"));
}

void MainWindow::_on_scroll_speed_changed(int speed)
{
    scripture_display->set_scroll_speed(speed);
    if (extension_window && extension_window->isVisible())
        extension_window->set_scroll_speed(0);
}

void MainWindow::_apply_settings(const DisplaySettings &changes)
{
    // The new value wins; without one the stored setting is used, and with neither segmentation is
    // off.
    const bool segmentation = setting_switch(
        changes.value(QStringLiteral("verse_segmentation"), settings.value(QStringLiteral("verse_segmentation"))), false);
    scripture_display->apply_settings(changes);
    preview_host->set_content_background(scripture_display->bg_color());
    nav_panel->set_verse_segmentation(segmentation);
    if (extension_window) {
        extension_window->apply_settings(changes);
        _sync_extension_scroll();
    }
}

void MainWindow::_on_settings_changed(const DisplaySettings &changes)
{
    DisplaySettings accepted = changes;
    // Keys owned by other controls are dropped before merging, so the dialog's stale copies cannot
    // overwrite them in memory or on disk.
    for (const QString &key : KEYS_OWNED_ELSEWHERE)
        accepted.remove(key);
    for (auto it = accepted.cbegin(); it != accepted.cend(); ++it)
        settings.insert(it.key(), it.value());
    _apply_settings(accepted);
    // Only the accepted changes are saved, not the whole settings map.
    config.save_display_settings(accepted);
    // The second translation is reopened only when one has been chosen before and this change
    // touches it.
    if (m_second_translation->choice() && accepted.contains(QStringLiteral("second_translation")))
        _open_second_translation();
}

void MainWindow::_on_verse_segmentation_changed(bool enabled)
{
    // This path bypasses the dialog, so the setting is stored here and saved on its own as a
    // single key.
    settings.insert(QStringLiteral("verse_segmentation"), enabled);
    scripture_display->set_verse_segmentation(enabled);
    if (extension_window)
        extension_window->scripture_display()->set_verse_segmentation(enabled);
    _sync_extension_scroll();
    config.save_display_settings({{QStringLiteral("verse_segmentation"), enabled}});
}

void MainWindow::_on_theme_changed(const QString &name)
{
    theme = name;
    settings.insert(QStringLiteral("theme"), name);
    // The application sheet is rebuilt for the new theme; the preview then takes the theme's
    // tokens and its background is reread from the display.
    qApp->setStyleSheet(build_stylesheet(name, paths::styles_dir(), SermonRules::OutsideEditor));
    const QVariantMap tokens = theme_tokens(name);
    preview_host->apply_theme(tokens);
    preview_host->set_content_background(scripture_display->bg_color());
    // The search widget is made on first use, so it may not exist yet.
    if (search_widget)
        search_widget->apply_theme(name);
    toolbar->set_theme(name);
    Q_EMIT theme_applied(name);
    config.save_display_settings({{QStringLiteral("theme"), name}});
}

void MainWindow::set_scripture_search_panel(QWidget *panel, std::function<void()> close)
{
    m_keys->set_fulltext_panel(panel, std::move(close));
}

void MainWindow::_show_search()
{
    // Enter while the search is open confirms it instead of reopening it.
    if (search_widget && search_widget->isVisible()) {
        search_widget->confirm_from_enter();
        return;
    }
    // The widget is made once and kept; later openings only restyle it for the current theme.
    if (!search_widget) {
        search_widget = new SearchWidget(db, this, theme);
        connect(search_widget, &SearchWidget::search_triggered, this, &MainWindow::_on_search_triggered);
        connect(search_widget, &SearchWidget::close_requested, this, &MainWindow::_close_search);
    } else {
        search_widget->apply_theme(theme);
    }
    // mapToGlobal turns the window point into screen coordinates; in a window 1200 px wide the
    // left edge lands 270 px in and 72 px down.
    search_widget->move(mapToGlobal(QPoint(width() / 2 - 330, 72)));
    search_widget->show();
    search_widget->raise();
    search_widget->activateWindow();
    search_widget->search_input()->setFocus();
}

void MainWindow::_close_search()
{
    if (search_widget)
        search_widget->hide();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_sermon_editor) {
        // The sermon editor can veto closing; the event is then ignored and nothing below runs.
        if (!m_sermon_editor->confirm_close_app()) {
            event->ignore();
            return;
        }
        m_sermon_editor->hide();
    }
    // closing is emitted before the database is closed, so background work can stop while it is
    // still open.
    Q_EMIT closing();
    // Geometry is saved here, before the projection is hidden and the database closed.
    config.save_window_state(saveGeometry());
    m_keys->stop_filtering();
    if (extension_window)
        extension_window->hide();
    m_scroll_mirror->stop();
    db.close();
    event->accept();
}

} // namespace veridane

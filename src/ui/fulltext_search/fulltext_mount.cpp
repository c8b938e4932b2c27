// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fulltext_search/fulltext_mount.h"

#include "ui/fulltext_search/scripture_search_widget.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

constexpr int PREVIEW_INDEX = 1;
constexpr int PANEL_INDEX = 2;
// The preview keeps at least this much when the panel takes its width.
constexpr int PREVIEW_RESERVE = 200;

} // namespace

// The QObject base is built from host.window before m_host takes the moved host, so the window
// becomes the parent of the mounting.
FulltextSearchMount::FulltextSearchMount(FulltextSearchHost host) : QObject(host.window), m_host(std::move(host))
{
    if (m_host.toolbar) {
        m_button = new QPushButton(u"经文搜索"_s, m_host.toolbar);
        m_button->setObjectName(u"scriptureSearchToolbarButton"_s);
        m_button->setCursor(Qt::PointingHandCursor);
        m_button->setFixedHeight(44);
        m_button->setMinimumWidth(64);
        m_button->setToolTip(u"搜索整本圣经经文  Ctrl+F"_s);
        // The button goes just before the anchor action only when that action belongs to this
        // toolbar; otherwise it is appended at the end.
        if (m_host.search_anchor && m_host.toolbar->actions().contains(m_host.search_anchor))
            m_host.toolbar->insertWidget(m_host.search_anchor, m_button);
        else
            m_host.toolbar->addWidget(m_button);
        connect(m_button, &QPushButton::clicked, this, &FulltextSearchMount::toggle);
    }
    // The mounting runs after the first frame: the verse texts can be read now, on a worker,
    // so that the first search is as quick as any other.
    if (m_host.db)
        prepare_scripture_search(*m_host.db);
    // No panel exists yet, so this call only starts preparing the search data of the second
    // translation, if one is open.
    second_translation_changed();
    m_shortcut = new QShortcut(QKeySequence(u"Ctrl+F"_s), m_host.window);
    // Window scope: Ctrl+F fires whenever the host window is active, whichever of its children has
    // focus.
    m_shortcut->setContext(Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, this, &FulltextSearchMount::toggle);
}

QPushButton *FulltextSearchMount::scripture_search_button() const
{
    return m_button;
}

QShortcut *FulltextSearchMount::shortcut() const
{
    return m_shortcut;
}

ScriptureSearchWidget *FulltextSearchMount::panel() const
{
    return m_panel;
}

void FulltextSearchMount::create_panel()
{
    // The panel's parent is the splitter when there is one, else the central widget. db must be
    // set, since it is dereferenced here. Without a theme callback the panel starts dark.
    QWidget *parent = m_host.main_splitter ? static_cast<QWidget *>(m_host.main_splitter) : m_host.central_widget;
    const QString theme = m_host.theme ? m_host.theme() : u"dark"_s;
    m_panel = new ScriptureSearchWidget(*m_host.db, m_host.config, parent, theme);
    connect(m_panel, &ScriptureSearchWidget::result_activated, this, &FulltextSearchMount::locate);
    connect(m_panel, &ScriptureSearchWidget::result_project_requested, this, &FulltextSearchMount::project);
    connect(m_panel, &ScriptureSearchWidget::close_requested, this, &FulltextSearchMount::hide_panel);
    m_panel->hide();
    // Hands the new panel the second translation open now, since earlier calls to
    // second_translation_changed found no panel.
    second_translation_changed();
    if (QSplitter *splitter = m_host.main_splitter) {
        splitter->insertWidget(PANEL_INDEX, m_panel);
        // The index is read back because insertWidget appends when the splitter holds fewer
        // widgets than PANEL_INDEX. Stretch factor 0 keeps the panel's width when the window is
        // resized.
        const int index = splitter->indexOf(m_panel);
        splitter->setStretchFactor(index, 0);
        if (QSplitterHandle *handle = splitter->handle(index))
            handle->setEnabled(true);
    }
    Q_EMIT panel_created(m_panel);
}

void FulltextSearchMount::second_translation_changed()
{
    BibleDatabase *db = m_host.second_translation ? m_host.second_translation() : nullptr;
    // Its words are read on a worker as soon as it is open, as the Chinese text's are.
    if (db)
        prepare_scripture_search(*db);
    if (!m_panel)
        return;
    // With no second translation the panel gets null and an empty label. The label callback is
    // called only when a translation is open.
    m_panel->set_second_translation(db, db && m_host.second_translation_label ? m_host.second_translation_label()
                                                                              : QString());
}

void FulltextSearchMount::toggle()
{
    // The sermon editor overlay is stashed before anything else, both when the panel opens and
    // when it closes.
    if (m_host.sermon_editor_visible && m_host.sermon_editor_visible() && m_host.stash_and_hide_sermon_editor)
        m_host.stash_and_hide_sermon_editor();
    if (!m_panel)
        create_panel();
    if (m_panel->isVisible()) {
        hide_panel();
        return;
    }

    // The theme is reapplied on every opening, since it may have changed while the panel was
    // hidden. Without a callback the panel keeps its own theme.
    m_panel->apply_theme(m_host.theme ? m_host.theme() : m_panel->theme());
    m_panel->show();
    QSplitter *splitter = m_host.main_splitter;
    if (splitter && splitter->count() >= 3) {
        const int index = splitter->indexOf(m_panel);
        QList<int> sizes = splitter->sizes();
        // The panel is widened only when it has under half of PANEL_WIDTH. It takes up to
        // PANEL_WIDTH from the preview but leaves the preview PREVIEW_RESERVE: a preview of 500
        // gives at most 300, and one of 200 or less gives nothing.
        if (index > PREVIEW_INDEX && sizes.value(index) < ScriptureSearchWidget::PANEL_WIDTH / 2) {
            const int take = std::min(ScriptureSearchWidget::PANEL_WIDTH,
                                      std::max(0, sizes[PREVIEW_INDEX] - PREVIEW_RESERVE));
            sizes[PREVIEW_INDEX] -= take;
            sizes[index] = take;
            splitter->setSizes(sizes);
        }
        if (QSplitterHandle *handle = splitter->handle(index))
            handle->setEnabled(true);
    }
    m_panel->raise();
    // Focus plus select-all lets the operator type a new query straight over the last one.
    m_panel->search_input()->setFocus(Qt::ShortcutFocusReason);
    m_panel->search_input()->selectAll();
}

void FulltextSearchMount::hide_panel()
{
    if (!m_panel)
        return;
    QSplitter *splitter = m_host.main_splitter;
    const int index = splitter ? splitter->indexOf(m_panel) : -1;
    // Read before hiding: the splitter reports a hidden widget as 0 wide.
    QList<int> sizes = splitter ? splitter->sizes() : QList<int>();
    m_panel->hide();
    if (!splitter || splitter->count() < 3 || index <= PREVIEW_INDEX)
        return;
    // All of the panel's width goes back to the preview. A panel already at 0 leaves the sizes
    // untouched.
    if (sizes.value(index) > 0) {
        sizes[PREVIEW_INDEX] += sizes[index];
        sizes[index] = 0;
        splitter->setSizes(sizes);
    }
    // Disabling the handle stops the hidden panel from being dragged open.
    if (QSplitterHandle *handle = splitter->handle(index))
        handle->setEnabled(false);
}

bool FulltextSearchMount::load(const SearchResult &result)
{
    // A result that maps to no selection returns false without calling any host callback.
    // Otherwise each callback that is set runs, in this order.
    const std::optional<ScriptureSelection> selection = result_selection(*m_host.db, result);
    if (!selection)
        return false;
    if (m_host.load_selection)
        m_host.load_selection(*selection);
    if (m_host.add_selection_to_history)
        m_host.add_selection_to_history(*selection);
    if (m_host.sync_from_selection)
        m_host.sync_from_selection(*selection);
    return true;
}

void FulltextSearchMount::locate(const SearchResult &result)
{
    load(result);
}

void FulltextSearchMount::project(const SearchResult &result)
{
    if (!load(result))
        return;
    // The projection window is opened only when the load succeeded and the window is not already
    // showing.
    const bool open = m_host.projection_visible && m_host.projection_visible();
    if (!open && m_host.show_extension)
        m_host.show_extension();
}

FulltextSearchMount *attach_fulltext_search(const FulltextSearchHost &host)
{
    // The caller does not own the mounting: it is deleted along with host.window, its parent.
    return new FulltextSearchMount(host);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Mounts the full-text search into the operator's window from outside: a toolbar button
// "经文搜索" and Ctrl+F toggle a side panel that becomes the main splitter's third widget. The
// window is reached only through FulltextSearchHost, so the mounting needs no MainWindow type.

#include "core/scripture_search.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QPushButton;
class QShortcut;
class QSplitter;
class QToolBar;

namespace veridane {

class AppConfig;
class BibleDatabase;
class ScriptureSearchWidget;

// What the mounting uses of the main window. Pointers may be null and callbacks empty where
// noted; everything else must be set.
struct FulltextSearchHost
{
    QWidget *window = nullptr;          // owns the mounting and the Ctrl+F shortcut (window scope)
    QToolBar *toolbar = nullptr;        // null: no toolbar button
    QAction *search_anchor = nullptr;   // the toolbar's _search_anchor_action; null: the button is appended
    QSplitter *main_splitter = nullptr; // navigation panel, preview area; null: central_widget parents the panel
    QWidget *central_widget = nullptr;
    BibleDatabase *db = nullptr;
    AppConfig *config = nullptr; // null: recent queries are not stored
    std::function<QString()> theme;
    // Optional: the sermon editor overlay, stashed and hidden before the panel toggles.
    std::function<bool()> sermon_editor_visible;
    std::function<void()> stash_and_hide_sermon_editor;
    // MainWindow::_load_selection, nav_panel->add_selection_to_history, nav_panel->sync_from_selection.
    std::function<void(const ScriptureSelection &)> load_selection;
    std::function<void(const ScriptureSelection &)> add_selection_to_history;
    std::function<void(const ScriptureSelection &)> sync_from_selection;
    // Whether extension_window exists and is visible; MainWindow::_show_extension.
    std::function<bool()> projection_visible;
    std::function<void()> show_extension;
    // Optional: the second translation open now (null for none) and its short name ("WEB").
    std::function<BibleDatabase *()> second_translation;
    std::function<QString()> second_translation_label;
};

class FulltextSearchMount : public QObject
{
    Q_OBJECT
public:
    explicit FulltextSearchMount(FulltextSearchHost host);

    // scripture_search_button of the main window; null without a toolbar.
    QPushButton *scripture_search_button() const;
    QShortcut *shortcut() const;
    // The main window's scripture search panel: null until the panel is first opened.
    ScriptureSearchWidget *panel() const;

    // Button and Ctrl+F: create on first use, then show or hide.
    void toggle();
    void hide_panel();
    // A card's title: load the passage, record it in the history, sync the navigation panel.
    void locate(const SearchResult &result);
    // A card's "投影": as locate, then open the projection window when it is closed.
    void project(const SearchResult &result);
    // The second translation was opened, changed or dropped: the panel offers the one open now.
    void second_translation_changed();

Q_SIGNALS:
    void panel_created(veridane::ScriptureSearchWidget *panel);

private:
    void create_panel();
    bool load(const SearchResult &result);

    FulltextSearchHost m_host;
    QPointer<QPushButton> m_button;
    QPointer<QShortcut> m_shortcut;
    QPointer<ScriptureSearchWidget> m_panel;
};

// Called once after the main window is shown (only while ENABLE_SCRIPTURE_SEARCH is on). The
// mounting is a child of host.window.
FulltextSearchMount *attach_fulltext_search(const FulltextSearchHost &host);

} // namespace veridane

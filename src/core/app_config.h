// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// AppConfig keeps everything that survives a restart in config.ini in the data folder: the
// display settings, the main window's geometry, the navigation history, the full-text search
// history and the sermon editor's last text style. Every save rewrites the whole file at once
// (a temporary file of a unique name, then an atomic rename); a failed write is reported through
// show_critical_message() and the change stays in memory. A file replaced by defaults because it
// is not one of ours is first kept as config.ini.bak. GUI thread only.

#include "core/display_settings.h"
#include "core/ini_document.h"
#include "core/paths.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace veridane {

class AppConfig
{
public:
    // Creates the data folder if needed and loads config.ini, creating or completing it.
    explicit AppConfig(const QString &data_dir = paths::data_dir());

    QString data_dir() const { return m_data_dir; }
    QString ini_path() const { return m_ini_path; }
    // Where a file replaced by defaults is kept: config.ini.bak beside it.
    QString backup_path() const;

    // A complete record typed per key; keys missing from the file give their read defaults.
    DisplaySettings load_display_settings() const;
    // Writes every key of the mapping (complete or partial, unknown keys too) and the file.
    void save_display_settings(const QVariantMap &settings);

    void save_window_state(const QByteArray &geometry);
    // Absent when the value is missing, empty or not valid Base64.
    std::optional<QByteArray> load_window_state() const;

    // Navigation history entries (see ScriptureSelection::to_history_entry), newest first.
    // Entries are written in their own key order when given as OrderedMap.
    void save_history(const QVariantList &history);
    // Objects come back as QVariantMap; empty when missing or not a JSON list.
    QVariantList load_history() const;

    void save_scripture_search_history(const QStringList &history);
    void save_scripture_search_history(const QVariantList &history);
    // The text items of the stored list; empty when it is missing or not a JSON list.
    QStringList load_scripture_search_history() const;

    // The sermon editor's text style in its mapping form (QVariantMap or OrderedMap); any other
    // value is ignored. Loading gives an empty map, meaning the default style, when the value is
    // missing, empty, not JSON or not an object.
    void save_sermon_text_style(const QVariant &style);
    QVariantMap load_sermon_text_style() const;

    // The folder the sermon editor's file dialogs last used for a kind of file ("import",
    // "picture", "save"); empty when none is stored.
    void save_sermon_folder(const QString &kind, const QString &folder);
    QString load_sermon_folder(const QString &kind) const;

    // The document as last loaded or saved, for callers that inspect the raw text.
    const IniDocument &document() const { return m_document; }

private:
    void load();
    IniDocument default_document() const;
    // Writes the whole document; false after reporting a failure.
    bool write_file();

    QString m_data_dir;
    QString m_ini_path;
    IniDocument m_document;
    // The bytes of a file about to be replaced by defaults, until they are safe in backup_path().
    std::optional<QByteArray> m_pending_backup;
};

} // namespace veridane

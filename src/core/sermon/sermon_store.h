// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SermonStore keeps every sermon the editor works on in a work folder of its own under the data
// folder ("sermons/<id>/sermon.json" with its pictures in "assets/"), and turns a work folder into
// the operator's .sermon package and back. Ids become folder names only through safe_sermon_id;
// packages are vetted whole before anything is extracted; every write goes through a temporary
// file or folder that replaces the old one only when complete, so a failed save or load leaves the
// previous work copy and package as they were and nothing temporary behind.
//
// Failures are raised (FileNotFoundError, ValueError, RuntimeError) with the operator's message;
// the store shows nothing itself. GUI thread only; nothing is locked.

#include "core/sermon/sermon_package.h"
#include "core/sermon/sermon_records.h"
#include "core/sermon/sermon_store_paths.h"

#include <QList>
#include <QString>

#include <functional>

namespace veridane {

// One row of list_sermons.
struct SermonListEntry
{
    QString id;
    QString title;
    QString updated; // meta "updated", or ""
    QString path;    // the package, or the work folder's "sermon.json"
    QString kind;    // "package" or "legacy"

    friend bool operator==(const SermonListEntry &, const SermonListEntry &) = default;
};

class SermonStore
{
public:
    // The root is created with its parents (a failure shows in the first operation that needs it).
    explicit SermonStore(const QString &root = default_root());

    // The data folder's "sermons".
    static QString default_root();

    QString root() const { return m_root; }
    // Where the editor's open and save dialogs start.
    QString default_save_dir() const { return m_root; }

    // root / safe_sermon_id(id), absolute. Not created.
    QString sermon_dir(const QString &id) const;
    // The work folder's "assets", created with its parents.
    QString assets_dir(const QString &id) const;
    QString json_path(const QString &id) const;

    // Writes the work copy only: the id is sanitised and "updated" stamped on the document itself,
    // then "sermon.json" is replaced atomically. Returns its path.
    QString save(SermonDocument &document);

    // Saves the work copy, then packs it. A path whose last extension is not ".sermon" (any case)
    // gets ".sermon" in its place. Returns the package path written.
    QString save_package(SermonDocument &document, const QString &package_path);

    // Vets and extracts the package into the work folder of its document's id, replacing the
    // previous work folder only once extraction is complete.
    SermonDocument load_package(const QString &package_path);

    // ".sermon" (any case) goes to load_package; any other file is read as a "sermon.json", taking
    // its folder's name as id when that folder lies directly in the root.
    SermonDocument load_path(const QString &path);

    // The work folder's "sermon.json"; the document's id becomes the sanitised id.
    SermonDocument load(const QString &id);

    // Removes the work folder and everything in it, if it exists. ("delete" is a C++ keyword.)
    void delete_sermon(const QString &id);

    // Copies a picture into the work folder's assets (name, then name_1, name_2, … when taken), with
    // its time stamps. Returns "assets/" + the name used.
    QString import_asset(const QString &id, const QString &source_file);

    // The absolute path inside the work folder that a picture path names ("\" as "/", leading "/"
    // dropped). ValueError when it would lie outside the work folder. The file need not exist.
    QString resolve_asset(const QString &id, const QString &relative_path) const;

    // Copies the work folder of from_id whole to to_id's (replacing one that exists), through a
    // temporary folder. Nothing happens when both are the same folder or from_id has none. Used
    // when a document is saved under a new name and takes a new id.
    void copy_sermon(const QString &from_id, const QString &to_id);

    // Removes leftovers of interrupted loads: every folder of the root whose name ends in
    // ".__old__" or begins with ".", except one named keep_id (trimmed). Errors are ignored.
    void cleanup_temps(const QString &keep_id = {}) const;

    // new_document with that title, saved at once.
    SermonDocument create_blank(const QString &title = QStringLiteral("未命名讲篇"));

    // The root's packages and work folders, newest "updated" first.
    QList<SermonListEntry> list_sermons() const;

    // Tests lower the bounds to keep hostile packages small.
    void set_package_limits(const PackageLimits &limits) { m_limits = limits; }

    // Tests only: called at named points of a save or load ("packed:<entry>", "extracted:<entry>",
    // "swapped-out" once the old work folder has been moved aside); throwing fails the operation
    // there, as a full disk or a locked file would.
    using StepHook = std::function<void(const QString &step)>;
    void set_step_hook(StepHook hook) { m_step_hook = std::move(hook); }

private:
    void step(const QString &name) const;
    // Moves a complete new folder into place of target, keeping the old one until it is done.
    void replace_folder(const QString &new_folder, const QString &target) const;
    QString new_temp_folder(const QString &id, const QString &kind) const;
    static void keep_package_in(const QString &package_path, const QString &work_folder, const QString &new_folder);

    QString m_root;
    PackageLimits m_limits;
    StepHook m_step_hook;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TemplateStore keeps decks set aside as starting points, one folder per template under the data
// folder's "templates": "template.json" (the sermon JSON form), "assets/" and an optional
// "thumb.png". Creating a sermon from a template copies the document and its pictures, so later
// changes to the sermon never reach the template. A template is written in a temporary folder and
// moved into place complete. Failures are raised with the operator's message; GUI thread only.

#include "core/sermon/sermon_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace veridane {

// One row of list_templates.
struct TemplateListEntry
{
    QString id;      // the folder name
    QString title;   // or "未命名模板"
    QString updated; // meta "updated", or ""
    QString thumb;   // the thumbnail's path, or "" when there is none

    friend bool operator==(const TemplateListEntry &, const TemplateListEntry &) = default;
};

// A thumbnail for save_from_document: PNG bytes (the editor renders them), or else a PNG file.
struct TemplateThumbnail
{
    QByteArray png;
    QString file;
};

class TemplateStore
{
public:
    // The root is created with its parents.
    explicit TemplateStore(const QString &root = default_root());

    // The data folder's "templates".
    static QString default_root();

    QString root() const { return m_root; }
    // root / safe_sermon_id(id), absolute. Not created.
    QString template_dir(const QString &id) const;
    QString json_path(const QString &id) const;
    QString thumb_path(const QString &id) const;
    // The template's "assets", created.
    QString assets_dir(const QString &id) const;

    // Templates whose folder name is a valid id and whose "template.json" parses, newest first.
    QList<TemplateListEntry> list_templates() const;

    // The document of "template.json", its id the sanitised id.
    SermonDocument load(const QString &id) const;

    // Saves a copy of the document as a new template and returns its "tpl_" id. The title is the
    // given one, else the document's, trimmed ("未命名模板" when empty). The pictures directly in
    // source_assets (or in its "assets" sub-folder when it has one and is not itself named
    // "assets") are copied with their time stamps; sub-folders are not.
    QString save_from_document(const SermonDocument &document, const QString &title = {},
                               const QString &source_assets = {}, const TemplateThumbnail &thumbnail = {});

    // A new document from the template: a new "sermon_" id, the template's title ("未命名讲篇" when
    // empty), its "created" stamp kept and "updated" now; slides, elements and steps keep their ids.
    // The caller saves it and copies the pictures with copy_assets_to.
    SermonDocument instantiate(const QString &id) const;

    // Copies the template's pictures into destination (created), replacing files of the same name.
    void copy_assets_to(const QString &id, const QString &destination) const;

    // Removes the template folder and everything in it, if it exists. ("delete" is a C++ keyword.)
    void delete_template(const QString &id);

private:
    QString m_root;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turns one PowerPoint slide into a Slide: background, the shape tree with groups flattened into
// text, image and shape elements, pictures that only the slide XML shows, entrance animations and
// the transition. What cannot be carried is skipped with a note.

#include "core/sermon/pptx_animation_import.h"
#include "core/sermon/pptx_import_limits.h"
#include "core/sermon/pptx_reader.h"
#include "core/sermon/pptx_shape_look.h"
#include "core/sermon/pptx_text_style.h"
#include "core/sermon/pptx_theme.h"
#include "core/sermon/sermon_records.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace veridane::pptx {

// The import's Chinese notes (at most MAX_NOTES kept) and its count of skipped objects.
class ImportNotes
{
public:
    static constexpr int MAX_NOTES = 40;

    // A skipped object: counted, and its note kept while there is room.
    void skip(const QString &note);
    // Skipped objects that share one note (those past a bound).
    void skip(const QString &note, int count);
    // A note that is not a skip.
    void note(const QString &note);

    const QStringList &notes() const { return m_notes; }
    int skip_count() const { return m_skip_count; }

private:
    QStringList m_notes;
    int m_skip_count = 0;
};

// Writes imported pictures into a work folder's "assets" folder. One picture part is written once
// per prefix however often the slides use it.
class AssetWriter
{
public:
    explicit AssetWriter(const QString &assets_dir) : m_assets_dir(assets_dir) {}
    // "assets/" + prefix + 12 hex digits + "." + extension. Throws RuntimeError when the file
    // cannot be written.
    QString save(const QString &prefix, const QString &part_key, const Picture &picture);
    // The path a picture of the key was saved under, if it was: a picture made by the import
    // itself (a gradient) is then not made again.
    std::optional<QString> saved(const QString &prefix, const QString &part_key) const;

private:
    QString m_assets_dir;
    QHash<QString, QString> m_saved; // prefix + part → relative path
};

class SlideImporter
{
public:
    SlideImporter(PptxReader &reader, double sx, double sy, AssetWriter &assets, ImportNotes &notes,
                  const ImportLimits &limits = {});

    // The slide numbered `number` (from 1, for the notes). Throws PptxError when the slide's own
    // XML cannot be read; every detail inside is read defensively.
    Slide import(const SlideRef &slide, int number);

private:
    struct Frame; // a group's mapping from its child space to slide space
    struct Context;

    void walk(const QList<Shape> &shapes, const Frame &frame, const QList<qint64> &groups, Context &context);
    void import_shape(const Shape &shape, const Frame &frame, const QList<qint64> &groups, Context &context);
    void add_element(Element element, const Shape &shape, const QList<qint64> &groups, Context &context);
    // Several elements made from one shape (a filled box and its text, a table's cells): an
    // entrance of the shape brings them in together.
    void add_elements(QList<Element> elements, const Shape &shape, const QList<qint64> &groups, Context &context);
    // The text element of a shape's text frame, in the shape's box less its insets; nothing
    // without text.
    std::optional<Element> text_element(const Shape &shape, const QRectF &box, const Frame &frame, Context &context);
    void import_table(const Shape &shape, const QRectF &box, const Frame &frame, const QList<qint64> &groups,
                      Context &context);
    // Whether the slide has room for one more element; past the bound the object is counted as
    // skipped, with one note for the slide.
    bool room_for_element(Context &context);
    void import_xml_pictures(Context &context);
    Background import_background(const SlideRef &slide, const ColorResolver &colors);
    // The shape element of a filled or outlined shape (a straight line as a thin bar); nothing for
    // a shape that draws neither.
    std::optional<Element> shape_element(const Shape &shape, const ShapeLook &look, const QRectF &box,
                                         const Frame &frame) const;
    std::optional<QString> save_picture(const QString &prefix, const QString &part, const QString &relationship_id);

    ColorResolver colors_of(const SlideRef &slide);

    PptxReader &m_reader;
    double m_sx;
    double m_sy;
    AssetWriter &m_assets;
    ImportNotes &m_notes;
    ImportLimits m_limits;
    TextStyleSources m_text_styles;
    QHash<QString, std::shared_ptr<const Theme>> m_themes; // by master part
};

} // namespace veridane::pptx

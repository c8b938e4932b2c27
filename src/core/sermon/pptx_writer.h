// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writes a minimal, valid PresentationML package from plain descriptions of slides: content types,
// package and part relationships, the presentation, one slide master with one blank layout, a
// theme, the slides with their pictures, filled rectangles and ovals and text boxes, core and
// application properties. All XML is written here; nothing comes from a template file.

#include "core/sermon/pptx_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace veridane::pptx {

struct TextRunSpec
{
    QString text;
    double size_pt = 18;
    bool bold = false;
    bool italic = false;
    QString family; // Latin, East Asian and complex-script typeface alike; empty: not written
    QString color;  // "RRGGBB"; empty: not written
};

struct ParagraphSpec
{
    QString align; // "l", "ctr", "r", "just"; empty: not written
    QList<TextRunSpec> runs;
    // Line spacing: a percentage of single lines, or exact points; neither: not written.
    std::optional<int> spacing_percent = std::nullopt;
    std::optional<double> spacing_points = std::nullopt;
};

struct ShapeSpec
{
    // Line: a straight connector along the box's top edge (a zero height) or left edge (a zero
    // width), drawn with the outline colour and width.
    enum class Kind { Picture, Rect, Oval, RoundRect, TextBox, Line };
    Kind kind = Kind::Rect;
    Box box;
    QString name; // empty: a name is made from the kind and the shape id
    // Picture: the media part from PptxWriter::add_media*.
    QString media_part;
    // Rect, Oval and RoundRect: a solid fill ("RRGGBB") with an optional alpha in 1/1000 percent
    // (100000 = opaque); no fill when empty.
    QString fill_color;
    std::optional<int> fill_alpha;
    // TextBox:
    bool wrap = true;
    QString anchor; // a:bodyPr "anchor" ("t", "ctr", "b"); empty: not written
    QList<ParagraphSpec> paragraphs;
    // Rect, Oval and RoundRect: an outline of the colour ("RRGGBB") and width in EMU when both are
    // given; none otherwise.
    QString line_color = {};
    qint64 line_width = 0;
    bool zero_insets = false; // TextBox: a:bodyPr insets of 0, so the text starts at the box's edge
};

// How the slide is entered: p:fade, p:push or p:wipe with their "dir" ("l", "r", "u", "d"; empty:
// not written), over the duration.
struct TransitionSpec
{
    QString effect;
    QString dir;
    int duration_ms = 500;
};

struct SlideSpec
{
    // A solid background of the slide's own ("RRGGBB"); absent: the master's background.
    std::optional<QString> background_color;
    QList<ShapeSpec> shapes; // in stacking order, bottom first
    std::optional<TransitionSpec> transition;
};

class PptxWriter
{
public:
    void set_slide_size(qint64 width_emu, qint64 height_emu);
    void set_title(const QString &title) { m_title = title; }
    // A picture part; bytes added twice become one part. Returns the part name for
    // ShapeSpec::media_part. The extension decides the content type (lower case, without dot).
    QString add_media(const QByteArray &bytes, const QString &extension);
    // A picture part copied from a file when the package is saved (not held in memory). The same
    // file path added twice becomes one part.
    QString add_media_file(const QString &path, const QString &extension);
    SlideSpec &add_slide();
    QList<SlideSpec> &slides() { return m_slides; }

    // Writes the package to a temporary file beside the destination and renames it over the
    // destination only when complete: a failure leaves any existing file untouched. Throws
    // PptxError with the reason.
    void save(const QString &path) const;

    static QString content_type_for(const QString &extension);

private:
    struct Media
    {
        QString part;
        QString extension;
        QByteArray bytes;
        QString file;
    };
    QString add_media_entry(Media media, const QString &key);

    qint64 m_width = 12192000;
    qint64 m_height = 6858000;
    QString m_title;
    QList<SlideSpec> m_slides;
    QList<Media> m_media;
    QHash<QString, int> m_media_index; // by content key or file path
};

namespace writer_parts {

// The fixed parts of every package, written by code.
QByteArray theme_xml();
QByteArray slide_master_xml();
QByteArray slide_master_rels_xml();
QByteArray slide_layout_xml();
QByteArray slide_layout_rels_xml();
QByteArray presentation_properties_xml();
QByteArray view_properties_xml();
QByteArray table_styles_xml();
QByteArray app_properties_xml(int slide_count);
QByteArray core_properties_xml(const QString &title);

} // namespace writer_parts

} // namespace veridane::pptx

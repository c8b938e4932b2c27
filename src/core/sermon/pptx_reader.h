// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads a PowerPoint presentation (.pptx) as far as the program uses it: slide size, title, the
// slides in order with their layout and master, each slide's shape tree with groups, shape kinds,
// geometry and text, picture bytes, and background fills. Everything else of the file is left
// unread. The XML trees stay reachable for the details the import reads itself.

#include "core/sermon/pptx_package.h"
#include "core/sermon/pptx_xml.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace veridane::pptx {

enum class ShapeKind { Picture, Placeholder, Group, Chart, Table, Media, SmartArt, Other };

// A DrawingML colour as written: an RGB value ("RRGGBB" as in the file; a system colour's last
// value), a scheme colour name, or another colour model (preset, scRGB, HSL) that only the
// element describes. Transforms are children of the element.
struct Color
{
    enum class Kind { None, Rgb, Theme, Other };
    Kind kind = Kind::None;
    QString value;
    XmlNode *element = nullptr; // the a:srgbClr / a:schemeClr element

    bool is_set() const { return kind != Kind::None; }
};

struct Box
{
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;
};

struct Shape
{
    std::optional<int> id; // p:cNvPr "id"
    QString name;
    ShapeKind kind = ShapeKind::Other;
    // In the coordinate space of the containing group's children (slide space at the top level).
    // Placeholders without a position of their own take their layout's or master's.
    Box box;
    XmlNode *element = nullptr; // p:sp, p:pic, p:grpSp, p:graphicFrame, p:cxnSp…
    bool has_text_frame = false;
    bool is_placeholder = false;
    QList<Shape> children; // a group's shapes, in document order
    bool children_cut = false; // a group nested too deeply: its children were not read
};

struct LineSpacing
{
    bool in_lines = true; // true: a multiple of single lines; false: a length in points
    double value = 1.0;
};

struct Run
{
    QString text;
    std::optional<double> size_pt;
    std::optional<bool> bold;
    std::optional<bool> italic;
    QString family; // null when unset
    Color color;
    XmlNode *element = nullptr; // a:r
};

struct Paragraph
{
    XmlNode *element = nullptr; // a:p
    QString alignment;          // "algn" of a:pPr as written; null when unset
    std::optional<LineSpacing> line_spacing;
    std::optional<double> default_size_pt; // a:pPr/a:defRPr "sz"
    QList<Run> runs;                       // the a:r children
    QString text; // runs, fields and breaks ("\n") in order: the paragraph as one text
    // The colour its level's text styles give (set by the import's inheritance pass).
    Color inherited_color;
};

struct BackgroundFill
{
    enum class Kind { None, Solid, Pattern, Gradient, Picture, Other };
    Kind kind = Kind::None;
    Color fore_color; // solid: the colour; pattern: the foreground colour
    XmlNode *element = nullptr; // p:bg
};

struct Picture
{
    QByteArray bytes;
    QString extension; // lower case, without dot; "png" when the part name has none
};

struct SlideRef
{
    QString part;        // "ppt/slides/slide1.xml"
    QString layout_part; // empty when the slide has none
    QString master_part; // empty when the layout has none
};

inline constexpr int MAX_GROUP_DEPTH = 64;

// The placeholders of the layout and of the master a slide's placeholder takes what it does not
// set itself from (position, text styles, body properties); null where there is none.
struct PlaceholderSources
{
    const XmlNode *layout = nullptr;
    const XmlNode *master = nullptr;
};

class PptxReader
{
public:
    // Throws PptxError when the file is not a readable presentation.
    explicit PptxReader(const QString &path, PptxLimits limits = {});

    qint64 slide_width() const { return m_slide_width; }
    qint64 slide_height() const { return m_slide_height; }
    QString core_title() const { return m_core_title; }
    // Each slide part once, in the order the slide list first names it.
    const QList<SlideRef> &slides() const { return m_slides; }
    QString presentation_part() const { return m_presentation_part; }
    // How often the slide list named a slide part again (those entries are not in slides()).
    int repeated_slides() const { return m_repeated_slides; }
    PptxPackage &package() { return m_package; }

    // The root element of a part's XML (p:sld, p:sldLayout, p:sldMaster). Throws PptxError.
    XmlNode *root(const QString &part);
    // The shapes of a slide (or layout, master) in document order, groups with their children.
    QList<Shape> shapes(const SlideRef &slide);
    QList<Shape> shapes_of_part(const QString &part);
    // Paragraphs of a shape's text frame (p:txBody); none without one.
    QList<Paragraph> paragraphs(const Shape &shape) const;
    // Paragraphs of any text body (p:txBody, a table cell's a:txBody).
    static QList<Paragraph> paragraphs_of(const XmlNode *text_body);
    // The p:bg fill of a slide, layout or master part.
    BackgroundFill background(const QString &part);
    // The layout's and the master's placeholder of a slide's placeholder element (by index, else
    // by type on the layout; by role on the master). Each part's placeholders are indexed once.
    PlaceholderSources placeholder_sources(const XmlNode *element, const SlideRef &slide);

    // The bytes behind an r:embed / r:link relationship id of a part. Throws PptxError when the id
    // does not resolve to a part of this package (external links are never read), and
    // PptxPartTooLarge past the per-part limit.
    Picture picture(const QString &part, const QString &relationship_id);
    // The relationship id of a shape's picture: the first a:blip's r:embed, else its r:link.
    static QString blip_relationship(const XmlNode *node);

private:
    struct PlaceholderIndex;
    QList<Shape> read_tree(const XmlNode *tree, int depth, const SlideRef *slide);
    std::optional<Box> inherited_box(const XmlNode *element, const SlideRef &slide);
    const PlaceholderIndex &placeholder_index(const QString &part);

    PptxPackage m_package;
    QString m_presentation_part;
    qint64 m_slide_width = 0;
    qint64 m_slide_height = 0;
    QString m_core_title;
    QList<SlideRef> m_slides;
    int m_repeated_slides = 0;
    QHash<QString, std::shared_ptr<PlaceholderIndex>> m_placeholders; // by part
};

// The colour child of a fill or colour-holder element (a:solidFill, a:fgClr, a:bgRef…).
Color read_color(const XmlNode *holder);
// The line spacing of paragraph properties (a:pPr, a:lvl1pPr…): a:lnSpc as a multiple of lines
// (a:spcPct) or a length in points (a:spcPts); nothing when unset or unreadable.
std::optional<LineSpacing> read_line_spacing(const XmlNode *paragraph_properties);
// Whether the text holds Chinese, Japanese or Korean characters (drawn with the East Asian face).
bool contains_cjk(const QString &text);
// Shape kind from the element alone.
ShapeKind shape_kind(const XmlNode *element);

} // namespace veridane::pptx

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the text of a shape takes what it does not set itself, as PowerPoint resolves it: the
// shape's own list style, its shape style's font reference, the layout's and the master's
// placeholder of the same place, the master's title, body or other text style, and the
// presentation's default text style; the text frame's body properties (anchoring, insets,
// wrapping, autofit) likewise from the shape, the layout's and the master's placeholders, then
// the format's own defaults. The master's and presentation's styles are looked up once per part.

#include "core/sermon/pptx_reader.h"
#include "core/sermon/pptx_theme.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace veridane::pptx {

struct TextSources
{
    // List styles (a:lstStyle, p:titleStyle…), nearest first.
    QList<const XmlNode *> list_styles;
    // Body properties (a:bodyPr), nearest first.
    QList<const XmlNode *> body_properties;
    // The shape style's a:fontRef; it ranks after the shape's own list style, before the rest.
    const XmlNode *font_reference = nullptr;
    int own_list_styles = 0; // how many of list_styles are the shape's own

    // The lvl{level+1}pPr elements of the list styles, nearest first.
    QList<const XmlNode *> levels(int level) const;
    // The first body properties that carry the attribute.
    QString body_attr(const char *name) const;
};

// The master text styles and the presentation's default text style, found once per part.
class TextStyleSources
{
public:
    explicit TextStyleSources(PptxReader &reader) : m_reader(reader) {}

    // The sources of a shape of the slide.
    TextSources of_shape(const Shape &shape, const SlideRef &slide);
    // The sources of a table cell's text body: its own, then the defaults of other text.
    TextSources of_cell(const XmlNode *cell_body, const SlideRef &slide);

private:
    struct MasterStyles
    {
        const XmlNode *title = nullptr;
        const XmlNode *body = nullptr;
        const XmlNode *other = nullptr;
    };
    const MasterStyles &master_styles(const QString &master_part);
    const XmlNode *default_text_style();

    PptxReader &m_reader;
    QHash<QString, MasterStyles> m_masters;
    bool m_default_read = false;
    const XmlNode *m_default = nullptr;
};

// A text frame's layout from its body properties and the format's defaults: wrapping, where the
// text sits (ElementStyle::v_align words), the insets in EMU (0.1 in left and right, 0.05 in top
// and bottom when no one sets them) and the shrink of an autofitted box.
struct BodyLayout
{
    bool wrap = true;
    QString v_align = QStringLiteral("top");
    qint64 left = 91440;
    qint64 top = 45720;
    qint64 right = 91440;
    qint64 bottom = 45720;
    double font_scale = 1.0;        // a:normAutofit "fontScale"
    double spacing_reduction = 0.0; // a:normAutofit "lnSpcReduction"
};
BodyLayout body_layout(const TextSources &sources);

// Fills what each paragraph and run leaves unset (alignment, line spacing, size, bold, italic,
// family, colour) from the sources; theme fonts ("+mn-ea") are resolved through the theme.
void apply_inherited_text(QList<Paragraph> &paragraphs, const TextSources &sources, const ColorResolver &colors);

// The paragraph's level (a:pPr "lvl"), 0 … 8.
int paragraph_level(const Paragraph &paragraph);

} // namespace veridane::pptx

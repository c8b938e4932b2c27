// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A presentation's own theme, as PowerPoint draws with it: the colour scheme of a slide master's
// theme part, the master's colour map (and a slide's or layout's override of it), the theme fonts
// behind "+mj-lt" and "+mn-ea", and the style lists that p:style and p:bgRef point into. Colours
// are resolved with their transforms (lumMod, lumOff, tint, shade, satMod, alpha), so "accent1
// at 75 %" is the colour PowerPoint shows. When a theme part cannot be read, the fixed table of
// scheme colours stands in.

#include "core/sermon/pptx_reader.h"

#include <QColor>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace veridane::pptx {

struct Theme
{
    QHash<QString, QColor> scheme; // by lower-cased scheme name: "dk1", "accent1", "hlink"…
    QString major_latin;
    QString major_east_asian; // the ea typeface, else the font of the "Hans" script
    QString minor_latin;
    QString minor_east_asian;
    // The theme's fill, line and background fill styles (a:fillStyleLst, a:lnStyleLst,
    // a:bgFillStyleLst), children in order; they live as long as the reader's parsed parts.
    QList<XmlNode *> fill_styles;
    QList<XmlNode *> line_styles;
    QList<XmlNode *> background_styles;
    QString part; // the theme part, for pictures of its styles; empty without one
    bool read = false; // false: the theme could not be read and the fixed table is used

    // The theme of a slide master (its "theme" relationship). Never throws for a damaged theme.
    static std::shared_ptr<const Theme> of_master(PptxReader &reader, const QString &master_part);
};

// Colours of one slide: its theme and the colour map in force (master's p:clrMap with the
// layout's and the slide's overrides).
class ColorResolver
{
public:
    ColorResolver();
    ColorResolver(std::shared_ptr<const Theme> theme, QHash<QString, QString> color_map);

    // The colour map of a slide: the master's p:clrMap, replaced by the layout's and then the
    // slide's a:overrideClrMapping where they have one.
    static QHash<QString, QString> color_map(PptxReader &reader, const SlideRef &slide);

    // A colour element (a:srgbClr, a:schemeClr, a:sysClr, a:prstClr, a:scrgbClr, a:hslClr) with
    // its transforms applied. "phClr" is the placeholder colour of a style reference, when given.
    std::optional<QColor> color(const XmlNode *color_element, const std::optional<QColor> &placeholder = {}) const;
    // The first colour element child of a holder (a:solidFill, a:fgClr, a:fontRef…).
    std::optional<QColor> color_in(const XmlNode *holder, const std::optional<QColor> &placeholder = {}) const;
    // A Color read by the reader, "#RRGGBB" upper case; empty when unset or unknown.
    QString text(const Color &color) const;
    // A scheme colour name through the colour map and the theme ("tx1" → dk1's colour).
    std::optional<QColor> scheme_color(const QString &name) const;

    // "+mj-lt", "+mn-ea"… → the theme's font; anything else unchanged.
    QString typeface(const QString &typeface) const;

    const Theme *theme() const { return m_theme.get(); }

private:
    std::shared_ptr<const Theme> m_theme;
    QHash<QString, QString> m_map;
};

// "#RRGGBB" of a colour, upper case.
QString hex(const QColor &color);

} // namespace veridane::pptx

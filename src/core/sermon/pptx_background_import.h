// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A slide's background as PowerPoint resolves it: the slide's own p:bg, else its layout's, else
// its master's; each a picture, a solid colour, a pattern's foreground, a gradient or a reference
// to one of the theme's background styles (p:bgRef), in the slide's colour map. A gradient is
// drawn into a picture (half the canvas size, stretched over it), so it shows as it does in
// PowerPoint; equal gradients share one picture. With no
// background anywhere the slide is white, as PowerPoint and LibreOffice show it.

#include "core/sermon/pptx_reader.h"
#include "core/sermon/pptx_theme.h"
#include "core/sermon/sermon_records.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace veridane::pptx {

class AssetWriter;

class BackgroundImport
{
public:
    // Saves the picture behind a relationship id of a part as a "bg_" asset; nothing when it
    // cannot be read.
    using SavePicture = std::function<std::optional<QString>(const QString &part, const QString &relationship_id)>;

    BackgroundImport(PptxReader &reader, AssetWriter &assets, QSize canvas, SavePicture save_picture);

    // Never throws for a damaged background: what cannot be read is passed over.
    Background import(const SlideRef &slide, const ColorResolver &colors);

private:
    std::optional<Background> from_part(const QString &part, const ColorResolver &colors);
    std::optional<Background> from_fill(const XmlNode *fill, const QString &part, const ColorResolver &colors,
                                         const std::optional<QColor> &placeholder);
    std::optional<QString> gradient_picture(const XmlNode *gradient, const ColorResolver &colors,
                                            const std::optional<QColor> &placeholder);

    PptxReader &m_reader;
    AssetWriter &m_assets;
    QSize m_canvas;
    SavePicture m_save_picture;
};

// A gradient fill (a:gradFill) drawn into a PNG picture of the size: linear at its angle, or
// radial about its fill-to rectangle for a path gradient. Empty when it has no usable stop.
QByteArray gradient_png(const XmlNode *gradient, const ColorResolver &colors, const std::optional<QColor> &placeholder,
                        QSize size);

} // namespace veridane::pptx

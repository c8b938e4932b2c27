// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The records of a sermon deck and their JSON form ("sermon.json", package and template entry).
// Reading is tolerant: every field has a default, words outside their vocabulary fall back,
// numbers are clamped; only a numeric field that cannot be read as a number at all makes the
// document unreadable (SermonFormatError naming the field). Writing writes every key, in a fixed
// order, through the ordered JSON writer; the optional keys (std::optional fields) are written only
// when set, so that a document without them is written exactly as before they existed.
// Coordinates are canvas pixels of the document's aspect.

#include "core/ordered_json.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace veridane {

struct Background
{
    QString type = QStringLiteral("color"); // "color" or "image"
    QString value = QStringLiteral("#1A1A2E"); // "#RRGGBB", or the picture path for "image"
    QString fit = QStringLiteral("cover"); // "cover", "contain"; anything else stretches

    OrderedMap to_dict() const;
    // An absent or non-object value gives the defaults.
    static Background from_dict(const QVariant &data);
    // A copy normalised by the reading rules.
    Background clone() const;

    friend bool operator==(const Background &, const Background &) = default;
};

struct ElementStyle
{
    QString font_family = QStringLiteral("微软雅黑"); // may carry weight words of imported fonts
    int font_size = 48; // pixels on the canvas; drawn with at least 8
    QString color = QStringLiteral("#FFFFFF"); // text colour, or the fill of a shape
    bool bold = false;
    bool italic = false;
    QString align = QStringLiteral("left"); // ALIGN_H
    QString v_align = QStringLiteral("top"); // ALIGN_V: where the text sits in a taller box
    double opacity = 1.0; // 0 … 1
    bool wrap = true;
    int line_spacing = 120; // percent, 80 … 300
    int tab_stop = 192; // pixels, 24 … 800
    // Optional: the outline of a shape ("#RRGGBB" and canvas pixels, drawn centred on the edge);
    // a shape without them has none.
    std::optional<QString> line_color = std::nullopt;
    std::optional<double> line_width = std::nullopt; // 0.1 … 200
    // Optional: an exact line height of text in canvas pixels (8 … 2000), used instead of the
    // proportional line_spacing.
    std::optional<int> line_height = std::nullopt;

    OrderedMap to_dict() const;
    static ElementStyle from_dict(const QVariant &data);
    ElementStyle clone() const;

    friend bool operator==(const ElementStyle &, const ElementStyle &) = default;
};

struct Element
{
    QString id;
    QString type = QStringLiteral("text"); // ELEMENT_TYPES
    double x = 0;
    double y = 0;
    double w = 200;
    double h = 80;
    // Text: the content encodings of rich_text.h; image: the picture path ("assets/" + name, or
    // absolute); shape: unused.
    QString content;
    double rotation = 0; // degrees clockwise about the top-left corner
    int z = 0; // drawn in ascending z
    ElementStyle style;
    QString shape; // "rect" or "ellipse" for shapes, "" otherwise

    OrderedMap to_dict() const;
    static Element from_dict(const QVariant &data);
    // A deep copy under a new "el_" id.
    Element clone() const;

    friend bool operator==(const Element &, const Element &) = default;
};

struct AnimStep
{
    QString id;
    QString element_id;
    QString kind = QStringLiteral("fade"); // ANIM_KINDS
    int duration_ms = 500; // at least 50
    int delay_ms = 0; // at least 0
    int order = 0; // play order key, see Slide::sorted_animations
    QString trigger = QStringLiteral("on_click"); // ANIM_TRIGGERS

    OrderedMap to_dict() const;
    static AnimStep from_dict(const QVariant &data);
    // A copy under a new "anim_" id, pointing at the given element (or the same one).
    AnimStep clone(const std::optional<QString> &element_id = std::nullopt) const;

    friend bool operator==(const AnimStep &, const AnimStep &) = default;
};

struct SlideTransition
{
    QString kind = QStringLiteral("none"); // TRANSITION_KINDS; describes entering this slide
    int duration_ms = 500; // 0 … 3000
    // Optional, TRANSITION_DIRECTIONS: the side a push or wipe comes from; absent is "right".
    std::optional<QString> direction = std::nullopt;

    OrderedMap to_dict() const;
    static SlideTransition from_dict(const QVariant &data);

    friend bool operator==(const SlideTransition &, const SlideTransition &) = default;
};

struct Slide
{
    QString id;
    Background background;
    QList<Element> elements; // ascending z after reading
    QList<AnimStep> animations; // stored order; play order from sorted_animations
    SlideTransition transition;

    OrderedMap to_dict() const;
    static Slide from_dict(const QVariant &data);
    // New ids for the slide, its elements and its steps; steps follow their element's new id.
    Slide clone() const;
    // Play order: ascending order, ties by ascending id.
    QList<AnimStep> sorted_animations() const;

    friend bool operator==(const Slide &, const Slide &) = default;
};

struct SermonDocument
{
    QString id;
    QString title = QStringLiteral("未命名讲篇");
    QString aspect = QStringLiteral("16:9"); // ASPECTS
    QList<Slide> slides; // never empty after reading
    OrderedMap meta; // "created", "updated" and whatever else a file carried, in file order

    // Filled only by the PPTX import for its report; never written.
    QStringList import_notes;
    int import_skip_count = 0;

    OrderedMap to_dict() const;
    static SermonDocument from_dict(const QVariant &data);
    QSize canvas_size() const;
    // Stamps meta "updated" (and "created" when absent) with the current time.
    void touch();

    friend bool operator==(const SermonDocument &, const SermonDocument &) = default;
};

} // namespace veridane

Q_DECLARE_METATYPE(veridane::ElementStyle)
Q_DECLARE_METATYPE(veridane::Element)
Q_DECLARE_METATYPE(veridane::Slide)
Q_DECLARE_METATYPE(veridane::SermonDocument)

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the sermon records (every key, in the file's order), cloning and the small operations
// on them. Reading is in sermon_records_read.cpp.

#include "core/sermon/sermon_records.h"

#include "core/sermon/sermon_ids.h"
#include "core/sermon/sermon_vocabulary.h"

#include <QHash>

#include <algorithm>

namespace veridane {

namespace {

QVariant object_value(const OrderedMap &map)
{
    return QVariant::fromValue(map);
}

template<typename Record>
QVariantList dict_list(const QList<Record> &records)
{
    QVariantList list;
    list.reserve(records.size());
    for (const Record &record : records)
        list.append(object_value(record.to_dict()));
    return list;
}

} // namespace

// Keys are always written in the order type, value, fit, defaults included, so the JSON has the
// same shape whatever was set.
OrderedMap Background::to_dict() const
{
    return {{QStringLiteral("type"), type}, {QStringLiteral("value"), value}, {QStringLiteral("fit"), fit}};
}

// Goes through to_dict and from_dict, so the copy follows the reading rules. For example, a type
// outside BACKGROUND_TYPES comes back as "color", and an empty fit comes back as "cover".
Background Background::clone() const
{
    return from_dict(object_value(to_dict()));
}

OrderedMap ElementStyle::to_dict() const
{
    OrderedMap map{{QStringLiteral("font_family"), font_family},
            {QStringLiteral("font_size"), font_size},
            {QStringLiteral("color"), color},
            {QStringLiteral("bold"), bold},
            {QStringLiteral("italic"), italic},
            {QStringLiteral("align"), align},
            {QStringLiteral("v_align"), v_align},
            {QStringLiteral("opacity"), opacity},
            {QStringLiteral("wrap"), wrap},
            {QStringLiteral("line_spacing"), line_spacing},
            {QStringLiteral("tab_stop"), tab_stop}};
    // The three outline and height keys follow the eleven fixed ones, each only when set, so a
    // style without them writes exactly the eleven keys.
    if (line_color)
        map.insert(QStringLiteral("line_color"), *line_color);
    if (line_width)
        map.insert(QStringLiteral("line_width"), *line_width);
    if (line_height)
        map.insert(QStringLiteral("line_height"), *line_height);
    return map;
}

// Goes through a full write-and-read, so out-of-range values come back normalised. For example,
// font_size 0 becomes 48, opacity 1.5 becomes 1.0, and line_spacing 50 becomes 80.
ElementStyle ElementStyle::clone() const
{
    return from_dict(object_value(to_dict()));
}

OrderedMap Element::to_dict() const
{
    // The style is nested as an ordered object, and shape is written even when it is the empty
    // string of a non-shape element.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), type},
            {QStringLiteral("x"), x},
            {QStringLiteral("y"), y},
            {QStringLiteral("w"), w},
            {QStringLiteral("h"), h},
            {QStringLiteral("content"), content},
            {QStringLiteral("rotation"), rotation},
            {QStringLiteral("z"), z},
            {QStringLiteral("style"), object_value(style.to_dict())},
            {QStringLiteral("shape"), shape}};
}

Element Element::clone() const
{
    // A plain member copy with no normalisation, unlike Background and ElementStyle clone. Only
    // the id changes.
    Element copy = *this;
    copy.id = new_id(u"el_");
    return copy;
}

OrderedMap AnimStep::to_dict() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("element_id"), element_id},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("duration_ms"), duration_ms},
            {QStringLiteral("delay_ms"), delay_ms},
            {QStringLiteral("order"), order},
            {QStringLiteral("trigger"), trigger}};
}

AnimStep AnimStep::clone(const std::optional<QString> &new_element_id) const
{
    AnimStep copy = *this;
    copy.id = new_id(u"anim_");
    // Without an argument the copy keeps pointing at the original's element. Slide::clone always
    // passes one.
    if (new_element_id)
        copy.element_id = *new_element_id;
    return copy;
}

OrderedMap SlideTransition::to_dict() const
{
    OrderedMap map{{QStringLiteral("kind"), kind}, {QStringLiteral("duration_ms"), duration_ms}};
    // duration_ms is always written, 0 included, while direction appears only when set.
    if (direction)
        map.insert(QStringLiteral("direction"), *direction);
    return map;
}

OrderedMap Slide::to_dict() const
{
    // The transition is written as an object even when its kind is "none". Background and
    // transition are nested as ordered objects, and elements and animations as arrays in list
    // order.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("background"), object_value(background.to_dict())},
            {QStringLiteral("elements"), dict_list(elements)},
            {QStringLiteral("animations"), dict_list(animations)},
            {QStringLiteral("transition"), object_value(transition.to_dict())}};
}

Slide Slide::clone() const
{
    // Background and transition are copied as they stand, not normalised through a round trip.
    Slide copy;
    copy.id = new_id(u"slide_");
    copy.background = background;
    copy.transition = transition;
    // Maps each old element id to its clone's id. With duplicate old ids, insert replaces, so the
    // last element with that id wins.
    QHash<QString, QString> new_ids;
    copy.elements.reserve(elements.size());
    for (const Element &element : elements) {
        copy.elements.append(element.clone());
        // constLast is the clone appended just above.
        new_ids.insert(element.id, copy.elements.constLast().id);
    }
    copy.animations.reserve(animations.size());
    for (const AnimStep &step : animations)
        copy.animations.append(step.clone(new_ids.value(step.element_id, step.element_id)));
    return copy;
}

QList<AnimStep> Slide::sorted_animations() const
{
    QList<AnimStep> sorted = animations;
    // Ties on order fall back to id, compared as QString. For example, orders 2, 1, 1 with ids
    // anim_b, anim_c, anim_a play anim_a, anim_c, anim_b. Only steps equal in both keep their
    // stored order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const AnimStep &a, const AnimStep &b) {
        if (a.order != b.order)
            return a.order < b.order;
        return a.id < b.id;
    });
    return sorted;
}

OrderedMap SermonDocument::to_dict() const
{
    // version is always 1. import_notes and import_skip_count are never written.
    return {{QStringLiteral("version"), 1},
            {QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("aspect"), aspect},
            {QStringLiteral("slides"), dict_list(slides)},
            {QStringLiteral("meta"), object_value(meta)}};
}

QSize SermonDocument::canvas_size() const
{
    return aspect_size(aspect);
}

void SermonDocument::touch()
{
    // One timestamp serves both keys, so a first stamp gives equal created and updated. Later
    // calls change only updated.
    const QString now = utc_timestamp();
    if (!meta.contains(QStringLiteral("created")))
        meta.insert(QStringLiteral("created"), now);
    meta.insert(QStringLiteral("updated"), now);
}

} // namespace veridane

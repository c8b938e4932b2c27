// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the sermon records from parsed JSON: every field has a default, words outside their
// vocabulary fall back, numbers are clamped, and only a number that is not a number fails.

#include "core/sermon/canvas_bounds.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_format_error.h"
#include "core/sermon/sermon_ids.h"
#include "core/sermon/sermon_json_fields.h"
#include "core/sermon/sermon_optional_keys.h"
#include "core/sermon/sermon_records.h"
#include "core/sermon/sermon_vocabulary.h"

#include <QVariantHash>

#include <algorithm>

namespace veridane {

using namespace sermon_fields;

namespace {

// A real-valued field: absent or null gives the default, anything that is not a number fails.
double real_field(const JsonObject &data, const QString &key, double fallback)
{
    // For example, "rotation": null gives 0, while "rotation": "abc" throws naming rotation.
    const QVariant value = data.value(key);
    if (is_null(value))
        return fallback;
    if (const std::optional<double> real = to_real(value))
        return *real;
    throw SermonFormatError::not_a_number(key, value);
}

// A coordinate or size: absent, null or NaN (what older writers left for a broken number) gives the
// default, anything else that is a number is kept within the canvas range, infinities included;
// a word still fails.
double coordinate_field(const JsonObject &data, const QString &key, double fallback)
{
    const QVariant value = data.value(key);
    if (is_null(value))
        return fallback;
    // A value already held as a double, NaN and infinities included, skips to_real and goes
    // straight to bounded_coordinate, which decides what NaN becomes.
    if (value.metaType().id() == QMetaType::Double)
        return bounded_coordinate(value.toDouble(), fallback);
    // Other types, such as integers, pass through real_field first, so a word throws before any
    // bounding.
    return bounded_coordinate(real_field(data, key, fallback), fallback);
}

// An integer field, truncated toward zero; absent or null (and 0 where a stored zero means "not
// set") gives the default, anything that is not a number fails.
int integer_field(const JsonObject &data, const QString &key, int fallback, bool zero_is_default = false)
{
    const QVariant value = data.value(key);
    if (is_null(value))
        return fallback;
    const std::optional<int> integer = to_integer(value);
    if (!integer)
        throw SermonFormatError::not_a_number(key, value);
    // For example, font_size 0 read with zero_is_default gives 48, while z 0 stays 0. Negative
    // values are returned unchanged.
    return zero_is_default && *integer == 0 ? fallback : *integer;
}

// An integer setting that tolerates anything: absent, null, zero and non-numbers give the default.
int lenient_integer_field(const JsonObject &data, const QString &key, int fallback)
{
    const std::optional<int> integer = to_integer(data.value(key));
    // For example, line_spacing "wide" or 0 gives 120, and the caller clamps afterwards.
    return integer && *integer != 0 ? *integer : fallback;
}

bool bool_field(const JsonObject &data, const QString &key, bool fallback)
{
    const QVariant value = data.value(key);
    // This tests isValid rather than is_null, so any value that is present goes to truth() instead
    // of falling back.
    return value.isValid() ? truth(value) : fallback;
}

// A word from a vocabulary; absent, empty or unknown gives the fallback.
template<std::size_t N>
QString word_field(const JsonObject &data, const QString &key, const Vocabulary<N> &vocabulary, QStringView fallback)
{
    const QString word = text_form(data.value(key));
    // The text form must match a vocabulary word exactly. Anything else, the empty string
    // included, gives the fallback.
    return in_vocabulary(vocabulary, word) ? word : fallback.toString();
}

QString id_field(const JsonObject &data, QStringView prefix)
{
    const QString id = text_form(data.value(QStringLiteral("id")));
    // A record without an id gets a fresh prefixed id, so two id-less records never share one.
    // Duplicate ids that the file carries are kept as they are.
    return id.isEmpty() ? new_id(prefix) : id;
}

template<typename Record, typename Read>
QList<Record> read_objects(const QVariant &array, const QString &name, Read read)
{
    const QVariantList entries = list_of(array);
    QList<Record> records;
    records.reserve(entries.size());
    // i counts every array member, skipped ones included, so the index in an error path matches
    // the member's position in the file.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // A member that is not an object is no record; it is passed over, not guessed at.
        if (!is_json_object(entries.at(i)))
            continue;
        try {
            records.append(read(entries.at(i)));
        } catch (const SermonFormatError &error) {
            // Each level adds its array name and index to the error, so a failure deep inside a
            // slide names the full path down to the field.
            throw error.within(QStringLiteral("%1[%2].").arg(name).arg(i));
        }
    }
    return records;
}

JsonObject object_or_throw(const QVariant &data)
{
    // Elements, steps, slides and the document must be objects and throw otherwise. Background,
    // style and transition instead fall back to their defaults.
    JsonObject object(data);
    if (!object.is_object())
        throw SermonFormatError::not_an_object({});
    return object;
}

OrderedMap meta_copy(const QVariant &value)
{
    // An OrderedMap keeps its own order, and a QVariantMap is copied in its sorted key order. A
    // QVariantHash is copied with sorted keys, so the result does not depend on hash order. Any
    // other value gives an empty meta.
    if (value.metaType() == QMetaType::fromType<OrderedMap>())
        return value.value<OrderedMap>();
    OrderedMap meta;
    if (value.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            meta.insert(it.key(), it.value());
    } else if (value.metaType().id() == QMetaType::QVariantHash) {
        const QVariantHash hash = value.toHash();
        QStringList keys = hash.keys();
        keys.sort();
        for (const QString &key : keys)
            meta.insert(key, hash.value(key));
    }
    return meta;
}

} // namespace

Background Background::from_dict(const QVariant &data)
{
    const JsonObject object(data);
    Background background;
    if (!object.is_object())
        return background;
    background.type = word_field(object, QStringLiteral("type"), BACKGROUND_TYPES, u"color");
    // value is any text and is not vetted, so an "image" path and a colour are read alike.
    background.value = text_form(object.value(QStringLiteral("value")), background.value);
    const QString fit = text_form(object.value(QStringLiteral("fit")));
    // Any non-empty fit word is kept, not checked against a vocabulary.
    if (!fit.isEmpty())
        background.fit = fit;
    return background;
}

ElementStyle ElementStyle::from_dict(const QVariant &data)
{
    const JsonObject object(data);
    ElementStyle style;
    if (!object.is_object())
        return style;
    style.font_family = text_form(object.value(QStringLiteral("font_family")), style.font_family);
    // A stored 0 counts as unset and gives 48. Other values, negatives included, are kept.
    style.font_size = integer_field(object, QStringLiteral("font_size"), style.font_size, true);
    style.color = text_form(object.value(QStringLiteral("color")), style.color);
    style.bold = bool_field(object, QStringLiteral("bold"), style.bold);
    style.italic = bool_field(object, QStringLiteral("italic"), style.italic);
    style.align = word_field(object, QStringLiteral("align"), ALIGN_H, u"left");
    style.v_align = word_field(object, QStringLiteral("v_align"), ALIGN_V, u"top");
    // Unlike the integer fields, a non-number here falls back to 1.0 instead of failing. The
    // result is clamped, so 1.7 gives 1.0 and -0.2 gives 0.
    style.opacity = std::clamp(to_real(object.value(QStringLiteral("opacity"))).value_or(1.0), 0.0, 1.0);
    style.wrap = bool_field(object, QStringLiteral("wrap"), style.wrap);
    // Both settings are lenient and then clamped. For example, line_spacing 500 gives 300, and
    // tab_stop 10 gives 24.
    style.line_spacing = std::clamp(lenient_integer_field(object, QStringLiteral("line_spacing"), 120), 80, 300);
    style.tab_stop = std::clamp(lenient_integer_field(object, QStringLiteral("tab_stop"), 192), 24, 800);
    read_optional_keys(object, style);
    return style;
}

Element Element::from_dict(const QVariant &data)
{
    const JsonObject object = object_or_throw(data);
    Element element;
    element.id = id_field(object, u"el_");
    element.type = word_field(object, QStringLiteral("type"), ELEMENT_TYPES, u"text");
    element.x = coordinate_field(object, QStringLiteral("x"), 0);
    element.y = coordinate_field(object, QStringLiteral("y"), 0);
    element.w = coordinate_field(object, QStringLiteral("w"), 200);
    element.h = coordinate_field(object, QStringLiteral("h"), 80);
    element.content = text_form(object.value(QStringLiteral("content")));
    // Rotation is read as any real number and is not bounded or wrapped.
    element.rotation = real_field(object, QStringLiteral("rotation"), 0);
    element.z = integer_field(object, QStringLiteral("z"), 0);
    try {
        element.style = ElementStyle::from_dict(object.value(QStringLiteral("style")));
    } catch (const SermonFormatError &error) {
        throw error.within(QStringLiteral("style."));
    }
    element.shape = text_form(object.value(QStringLiteral("shape")));
    // Only shape elements are vetted: an empty or unknown shape becomes "rect". Other element
    // types keep whatever shape text they carried.
    if (element.type == u"shape" && !in_vocabulary(SHAPE_KINDS, element.shape))
        element.shape = QStringLiteral("rect");
    return element;
}

AnimStep AnimStep::from_dict(const QVariant &data)
{
    const JsonObject object = object_or_throw(data);
    AnimStep step;
    step.id = id_field(object, u"anim_");
    step.element_id = text_form(object.value(QStringLiteral("element_id")));
    step.kind = word_field(object, QStringLiteral("kind"), ANIM_KINDS, u"fade");
    // A stored 0 duration gives 500, and then at least 50 holds, so 20 becomes 50. A negative
    // delay becomes 0.
    step.duration_ms = std::max(50, integer_field(object, QStringLiteral("duration_ms"), 500, true));
    step.delay_ms = std::max(0, integer_field(object, QStringLiteral("delay_ms"), 0));
    step.order = integer_field(object, QStringLiteral("order"), 0);
    step.trigger = word_field(object, QStringLiteral("trigger"), ANIM_TRIGGERS, u"on_click");
    return step;
}

SlideTransition SlideTransition::from_dict(const QVariant &data)
{
    const JsonObject object(data);
    SlideTransition transition;
    if (!object.is_object())
        return transition;
    transition.kind = word_field(object, QStringLiteral("kind"), TRANSITION_KINDS, u"none");
    // 0 is a duration like any other here (a cut): only an absent or unreadable value is "not set".
    transition.duration_ms = std::clamp(to_integer(object.value(QStringLiteral("duration_ms"))).value_or(500), 0, 3000);
    read_optional_keys(object, transition);
    return transition;
}

Slide Slide::from_dict(const QVariant &data)
{
    const JsonObject object = object_or_throw(data);
    Slide slide;
    slide.id = id_field(object, u"slide_");
    slide.background = Background::from_dict(object.value(QStringLiteral("background")));
    slide.elements = read_objects<Element>(object.value(QStringLiteral("elements")), QStringLiteral("elements"),
                                           &Element::from_dict);
    // The sort is stable, so elements with equal z keep their file order. The list is therefore
    // written back in z order after a round trip.
    std::stable_sort(slide.elements.begin(), slide.elements.end(),
                     [](const Element &a, const Element &b) { return a.z < b.z; });
    // Steps are not sorted. Play order is computed on demand by sorted_animations.
    slide.animations = read_objects<AnimStep>(object.value(QStringLiteral("animations")),
                                              QStringLiteral("animations"), &AnimStep::from_dict);
    slide.transition = SlideTransition::from_dict(object.value(QStringLiteral("transition")));
    return slide;
}

SermonDocument SermonDocument::from_dict(const QVariant &data)
{
    const JsonObject object = object_or_throw(data);
    SermonDocument document;
    // The id comes from the file; SermonStore::load replaces it with the folder's id.
    document.id = id_field(object, u"sermon_");
    const QString title = text_form(object.value(QStringLiteral("title")));
    if (!title.isEmpty())
        document.title = title;
    document.aspect = word_field(object, QStringLiteral("aspect"), ASPECTS, u"16:9");
    document.slides = read_objects<Slide>(object.value(QStringLiteral("slides")), QStringLiteral("slides"),
                                          &Slide::from_dict);
    // An absent or empty slides array, or one with no object members, gives a document with one
    // new slide.
    if (document.slides.isEmpty())
        document.slides.append(new_slide());
    document.meta = meta_copy(object.value(QStringLiteral("meta")));
    return document;
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Entrance animations and the slide transition of a PowerPoint slide, read from its p:timing and
// p:transition and mapped onto the model's ten entrance kinds, three triggers and five transitions.

#include "core/sermon/pptx_xml.h"
#include "core/sermon/sermon_records.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <climits>
#include <optional>

namespace veridane::pptx {

// What the shape walk made: shape id → element id, group shape id → the element ids made inside
// the group (nested groups included), in order.
struct ShapeElementMaps
{
    QHash<qint64, QString> element_of_shape;
    QHash<qint64, QStringList> elements_of_group;
};

// A time value ("dur", "delay") in whole milliseconds; nothing for empty, "indefinite", "nil" or
// an unreadable value.
std::optional<int> time_value(const QString &text);

// The steps of every entrance effect whose target became an element, in play order (orders 0, 1,
// 2…). Empty when the slide has no p:timing or when reading it fails anywhere. At most max_steps
// are made; the entrance effects left out past that bound are counted in *left_out.
QList<AnimStep> import_entrance_steps(const XmlNode *slide_root, const ShapeElementMaps &maps,
                                      int max_steps = INT_MAX, int *left_out = nullptr);

// The model kind of one entrance effect (its p:cTn).
QString entrance_kind(const XmlNode *effect);

// The side a push, cover, pull, uncover, wipe or strips transition brings the slide in from
// (TRANSITION_DIRECTIONS), by the effect's "dir" read as the direction of motion.
std::optional<QString> transition_direction(const XmlNode *transition);

// The transition into the slide; the default ("none", 500 ms) without one or when unreadable. A
// push or wipe carries its direction.
SlideTransition import_transition(const XmlNode *slide_root);

} // namespace veridane::pptx

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the sermon readers take single values out of parsed JSON: objects of any of the three
// variant forms, numbers written as numbers, booleans or numeric text, truth values and the text
// form of odd values. Internal to the sermon records.

#include "core/ordered_json.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace veridane::sermon_fields {

// Read access to a JSON object held in a QVariant (OrderedMap, QVariantMap or QVariantHash)
// without copying its members. Keys that are absent read as an invalid QVariant.
class JsonObject
{
public:
    explicit JsonObject(const QVariant &value);
    bool is_object() const { return m_ordered || m_is_map; }
    QVariant value(const QString &key) const;

private:
    const OrderedMap *m_ordered = nullptr;
    QVariantMap m_map; // a QVariantHash is copied into it
    bool m_is_map = false;
};

// Absent (invalid QVariant) or JSON null.
bool is_null(const QVariant &value);

// The members of a JSON array; empty for anything else.
QVariantList list_of(const QVariant &value);

// A finite real number from a number, a boolean or numeric text; nothing otherwise.
std::optional<double> to_real(const QVariant &value);

// An integer by truncation toward zero, saturated to the int range; nothing when the value is
// not a number (non-finite values included).
std::optional<int> to_integer(const QVariant &value);

// JSON truthiness: null, false, 0, "", [] and {} are false.
bool truth(const QVariant &value);

// Text as stored; numbers and booleans as their JSON text; null, arrays and objects give the
// fallback.
QString text_form(const QVariant &value, const QString &fallback = {});

} // namespace veridane::sermon_fields

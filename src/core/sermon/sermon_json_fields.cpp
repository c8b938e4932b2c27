// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/sermon_json_fields.h"

#include <QVariantHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veridane::sermon_fields {

JsonObject::JsonObject(const QVariant &value)
{
    // For an OrderedMap, only a pointer into the variant's storage is kept. The JsonObject must
    // therefore not outlive the QVariant it was built from.
    if (value.metaType() == QMetaType::fromType<OrderedMap>()) {
        m_ordered = static_cast<const OrderedMap *>(value.constData());
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
        m_map = value.toMap();
        m_is_map = true;
        break;
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        // The hash is copied key by key into m_map, so value() has one map type to read.
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            m_map.insert(it.key(), it.value());
        m_is_map = true;
        break;
    }
    // Any other type leaves is_object() false, and every value() reads as an invalid QVariant.
    default:
        break;
    }
}

QVariant JsonObject::value(const QString &key) const
{
    if (m_ordered)
        return m_ordered->value(key);
    return m_map.value(key);
}

bool is_null(const QVariant &value)
{
    // Both an absent key (invalid variant) and a parsed JSON null count as null.
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

QVariantList list_of(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantList:
    // A QStringList counts as an array too, converted member by member into string variants.
    case QMetaType::QStringList:
        return value.toList();
    default:
        return {};
    }
}

namespace {

std::optional<double> finite(double value)
{
    // NaN and both infinities give nothing.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Numeric text as people and other programs write it: surrounding blanks allowed, C locale.
std::optional<double> number_from_text(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are trimmed first, so " 12.5 " reads as 12.5. Text that does not parse
    // gives nothing.
    const double value = text.trimmed().toDouble(&ok);
    return ok ? finite(value) : std::nullopt;
}

int saturate(double value)
{
    constexpr double LOW = std::numeric_limits<int>::min();
    constexpr double HIGH = std::numeric_limits<int>::max();
    // The value is truncated and then clamped before the cast, so no out-of-range conversion
    // happens. For example, 3.9 gives 3, −3.9 gives −3 and 1e12 gives INT_MAX.
    return static_cast<int>(std::clamp(std::trunc(value), LOW, HIGH));
}

int saturate(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

std::optional<double> to_real(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Integers and booleans are always finite, so only floating values are checked. A true
        // boolean reads as 1.0.
        return finite(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return value.toDouble();
    case QMetaType::QString:
        return number_from_text(value.toString());
    default:
        return std::nullopt;
    }
}

std::optional<int> to_integer(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        // A boolean reads as 0 or 1, and 64-bit values saturate into the int range.
        return saturate(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qulonglong raw = value.toULongLong();
        // Unsigned values cannot be negative, so only the top of the range needs a cap.
        return raw > qulonglong(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(raw);
    }
    case QMetaType::QString: {
        // Whole numbers first: a long digit string would lose precision through a double.
        bool ok = false;
        // "12345678901234567" parses whole and saturates to INT_MAX. "12.7" fails this parse and
        // goes through the double path, giving 12.
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return saturate(whole);
        const std::optional<double> real = number_from_text(value.toString());
        return real ? std::optional<int>(saturate(*real)) : std::nullopt;
    }
    // Floating types go through to_real, so non-finite values give nothing. Every other type gives
    // nothing as well.
    default: {
        const std::optional<double> real = to_real(value);
        return real ? std::optional<int>(saturate(*real)) : std::nullopt;
    }
    }
}

bool truth(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return false;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    case QMetaType::QString:
        // Any non-empty string is true, including "false" and "0".
        return !value.toString().isEmpty();
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return !value.toList().isEmpty();
    case QMetaType::QVariantMap:
        return !value.toMap().isEmpty();
    case QMetaType::QVariantHash:
        return !value.toHash().isEmpty();
    default:
        if (value.metaType() == QMetaType::fromType<OrderedMap>())
            return !static_cast<const OrderedMap *>(value.constData())->isEmpty();
        // An object counts as true only when it has members; every other unlisted type counts as
        // true.
        return true;
    }
}

QString text_form(const QVariant &value, const QString &fallback)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // The double is rendered with double_to_text rather than QVariant's own conversion.
        return double_to_text(value.toDouble());
    default:
        return fallback;
    }
}

} // namespace veridane::sermon_fields

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/setting_values.h"

#include "core/display_settings.h"

#include <cmath>
#include <limits>

namespace veridane {

namespace {

bool is_integer_type(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool is_floating_type(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

// Truncates toward zero and refuses anything outside int: -2.7 gives -2, while NaN, the infinities
// and 3e9 give nothing.
std::optional<int> truncate_to_int(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double truncated = std::trunc(value);
    // The comparison uses the truncated value, so 2147483647.9 becomes 2147483647 and still fits.
    if (truncated > double(std::numeric_limits<int>::max()) || truncated < double(std::numeric_limits<int>::min()))
        return std::nullopt;
    return int(truncated);
}

} // namespace

std::optional<int> to_whole_number(const QVariant &value)
{
    const int id = value.typeId();
    if (is_integer_type(id)) {
        bool ok = false;
        // Integers of every listed width are read through qlonglong and then range-checked, so a
        // qint64 of 3000000000 is absent rather than wrapped.
        const qlonglong number = value.toLongLong(&ok);
        if (!ok || number > std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min())
            return std::nullopt;
        return int(number);
    }
    if (is_floating_type(id))
        return truncate_to_int(value.toDouble());
    // Byte arrays are converted to text first and follow the same rule as strings.
    if (id == QMetaType::QString || id == QMetaType::QByteArray)
        return parse_setting_int(value.toString());
    return std::nullopt;
}

std::optional<int> to_whole_number_lenient(const QVariant &value)
{
    // The strict reading wins whenever it gives a value, so the code below sees only text that
    // reading rejected.
    if (const auto number = to_whole_number(value))
        return number;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return truncate_to_int(number);
    }
    return std::nullopt;
}

bool to_setting_bool(const QVariant &value)
{
    const int id = value.typeId();
    if (id == QMetaType::Bool)
        return value.toBool();
    if (is_integer_type(id))
        return value.toLongLong() != 0;
    if (is_floating_type(id))
        return value.toDouble() != 0.0;
    if (id == QMetaType::QString || id == QMetaType::QByteArray)
        return parse_setting_bool(value.toString());
    // Any other type, such as a list or a date, reads as false.
    return false;
}

bool setting_switch(const QVariant &value, bool fallback)
{
    // A value that is present but unreadable as a boolean does not get the fallback; it is read as
    // false.
    return value.isValid() && !value.isNull() ? to_setting_bool(value) : fallback;
}

QColor to_setting_color(const QVariant &value, const QColor &fallback)
{
    // The fallback replaces any value that to_color cannot turn into a valid colour.
    const QColor color = to_color(value);
    return color.isValid() ? color : fallback;
}

} // namespace veridane

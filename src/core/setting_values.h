// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lenient readers for values of settings records: numbers, booleans and colours may arrive typed
// (from the program) or as text (from config.ini), and bad values fall back instead of failing.

#include <QColor>
#include <QVariant>

#include <optional>

namespace veridane {

// A whole number: integers as they are, finite floating values truncated toward zero, text as a
// whole decimal number (whitespace and a sign allowed). Anything else is absent.
std::optional<int> to_whole_number(const QVariant &value);
// As to_whole_number, but text with a fraction ("32.5") is read too and truncated.
std::optional<int> to_whole_number_lenient(const QVariant &value);
// A boolean as is, a number true when not zero, text true for "1", "on", "yes", "true" (trimmed,
// any case); other values are false.
bool to_setting_bool(const QVariant &value);
// A switch of the record: the fallback when the key is missing (an invalid or null value), else
// read as to_setting_bool.
bool setting_switch(const QVariant &value, bool fallback);
// A valid colour object as is, text parsed; the fallback when invalid or absent.
QColor to_setting_color(const QVariant &value, const QColor &fallback);

} // namespace veridane

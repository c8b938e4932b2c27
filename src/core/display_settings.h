// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// DisplaySettings: the keyed record that the settings dialog edits and both scripture displays
// apply. An update may carry any subset of the keys; consumers keep their value for a key that
// an update lacks. Colours in memory are QColor or colour text; read them with to_color().

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace veridane {

using DisplaySettings = QVariantMap;

enum class SettingType { Text, Integer, Boolean, Colour };

struct DisplaySettingSpec
{
    QString key;
    SettingType type;
    // The text a new config.ini gets; absent for a key that a new file leaves out.
    std::optional<QString> written_default;
    // The typed value read when the file lacks the key (QString, int, bool or QColor).
    QVariant read_default;
};

// Every key of the record, in the file's order.
const QList<DisplaySettingSpec> &display_setting_specs();
QStringList display_setting_keys();
std::optional<DisplaySettingSpec> display_setting_spec(const QString &key);

// A complete record of read defaults.
DisplaySettings default_display_settings();

std::optional<SettingType> display_setting_type(const QString &key);
bool is_color_setting(const QString &key);
bool is_bool_setting(const QString &key);
bool is_int_setting(const QString &key);

// Typing of stored text: an integer is a whole decimal number (surrounding whitespace and a
// sign allowed, no fraction) else absent; a boolean is true for "true", "1", "yes" or "on" in
// any letter case; a colour follows Qt's colour-name rules and may come out invalid.
std::optional<int> parse_setting_int(const QString &text);
bool parse_setting_bool(const QString &text);
QColor parse_setting_color(const QString &text);
// The typed value of a key's stored text (text keys and unknown keys: the text itself).
QVariant typed_display_setting(const QString &key, const QString &text);

// "#rrggbb" in lower case, alpha dropped.
QString color_to_text(const QColor &color);
// A colour value or colour text as a QColor (invalid when it is neither or does not parse).
QColor to_color(const QVariant &value);
// How a value is stored: a colour as "#rrggbb", a boolean as "True"/"False", an integer in
// decimal, a double as "24.0", a null value as empty text, anything else as its text.
QString display_setting_to_text(const QVariant &value);

} // namespace veridane

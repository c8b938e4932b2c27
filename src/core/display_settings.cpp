// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display_settings.h"

#include "core/ordered_json.h"

#include <limits>

namespace veridane {

namespace {

// Each helper builds one spec. The first default is the text a new file gets, and it is absent
// when written is false. The second is the typed value read for a missing key. For a text key both
// defaults are the same string.
DisplaySettingSpec text_key(const char *key, const QString &fallback, bool written = true)
{
    return {QString::fromLatin1(key), SettingType::Text, written ? std::optional<QString>(fallback) : std::nullopt,
            fallback};
}

// The written text is the decimal form of fallback, while the read default stays an int: 24 gives
// "24" and 24.
DisplaySettingSpec int_key(const char *key, int fallback, bool written = true)
{
    return {QString::fromLatin1(key), SettingType::Integer,
            written ? std::optional<QString>(QString::number(fallback)) : std::nullopt, fallback};
}

// Always written, with the capitalised "True"/"False" that display_setting_to_text also produces;
// parse_setting_bool reads these regardless of letter case.
DisplaySettingSpec bool_key(const char *key, bool fallback)
{
    return {QString::fromLatin1(key), SettingType::Boolean,
            fallback ? QStringLiteral("True") : QStringLiteral("False"), fallback};
}

// The written text keeps the case it is given ("#FFFFFF"), while the read default is the parsed
// QColor. color_to_text would write it back as "#ffffff".
DisplaySettingSpec colour_key(const char *key, const char *fallback, bool written = true)
{
    const QString text = QString::fromLatin1(fallback);
    return {QString::fromLatin1(key), SettingType::Colour, written ? std::optional<QString>(text) : std::nullopt,
            QColor::fromString(text)};
}

// The order of this list is the key order of the file and of display_setting_keys(). Keys built
// with written false still get a read default, so default_display_settings() includes them.
QList<DisplaySettingSpec> build_specs()
{
    const QString yahei = QStringLiteral("微软雅黑");
    return {
        text_key("theme", QStringLiteral("dark")),
        text_key("font_family", yahei),
        int_key("font_size", 24),
        colour_key("font_color", "#FFFFFF"),
        colour_key("verse_num_color", "#FFD700"),
        int_key("verse_num_size", 16),
        text_key("verse_num_font_family", yahei),
        colour_key("title_color", "#87CEEB"),
        int_key("title_size", 20),
        text_key("title_font_family", yahei),
        int_key("title_spacing", 12),
        bool_key("show_scripture_titles", false),
        text_key("scripture_title_font_family", yahei),
        int_key("scripture_title_size", 30),
        colour_key("scripture_title_color", "#87CEEB"),
        int_key("scripture_title_spacing", 8),
        int_key("scripture_title_line_spacing", 120),
        colour_key("bg_color", "#000000"),
        text_key("bg_image", QString()),
        int_key("line_spacing", 160),
        int_key("margin", 60),
        text_key("footer_text", QString()),
        int_key("footer_height", 45),
        int_key("footer_size", 14),
        colour_key("footer_color", "#AAAAAA"),
        text_key("footer_font_family", yahei),
        bool_key("extension_topmost", true),
        bool_key("verse_segmentation", false),
        // Added with the cross-fade; a new file leaves it out until the dialog is confirmed.
        int_key("channel_fade_ms", 400, false),
        text_key("extension_screen_name", QString()),
        // The second translation (the settings dialog): a new file leaves them out, so that a
        // file written before they existed and a new one read alike. "" is none; the others are
        // its placement ("beneath" or "beside"), its size in percent of font_size, its colour.
        text_key("second_translation", QString(), false),
        text_key("second_translation_layout", QStringLiteral("beneath"), false),
        int_key("second_translation_size", 80, false),
        colour_key("second_translation_color", "#CCCCCC", false),
    };
}

} // namespace

// Built once, on the first call, and returned by reference to the same list every time.
const QList<DisplaySettingSpec> &display_setting_specs()
{
    static const QList<DisplaySettingSpec> specs = build_specs();
    return specs;
}

QStringList display_setting_keys()
{
    QStringList keys;
    for (const DisplaySettingSpec &spec : display_setting_specs())
        keys.append(spec.key);
    return keys;
}

// A linear scan that returns a copy of the first spec with this key, or nothing for a key not in
// the list.
std::optional<DisplaySettingSpec> display_setting_spec(const QString &key)
{
    for (const DisplaySettingSpec &spec : display_setting_specs()) {
        if (spec.key == key)
            return spec;
    }
    return std::nullopt;
}

// Every key gets its read default, so the record is complete and already typed (QString, int, bool
// or QColor).
DisplaySettings default_display_settings()
{
    DisplaySettings settings;
    for (const DisplaySettingSpec &spec : display_setting_specs())
        settings.insert(spec.key, spec.read_default);
    return settings;
}

std::optional<SettingType> display_setting_type(const QString &key)
{
    if (const auto spec = display_setting_spec(key))
        return spec->type;
    return std::nullopt;
}

// An unknown key gives an empty optional, which compares unequal to every type, so all three
// predicates return false for it.
bool is_color_setting(const QString &key)
{
    return display_setting_type(key) == SettingType::Colour;
}

bool is_bool_setting(const QString &key)
{
    return display_setting_type(key) == SettingType::Boolean;
}

bool is_int_setting(const QString &key)
{
    return display_setting_type(key) == SettingType::Integer;
}

// Parses one character at a time: an optional sign, then at least one digit, and nothing else.
// Empty text, a lone sign, a fraction or any stray character gives absent.
std::optional<int> parse_setting_int(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype pos = 0;
    bool negative = false;
    if (pos < trimmed.size() && (trimmed.at(pos) == u'+' || trimmed.at(pos) == u'-')) {
        negative = trimmed.at(pos) == u'-';
        ++pos;
    }
    // Reached for "", "+" or "-": there are no digits to read.
    if (pos == trimmed.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; pos < trimmed.size(); ++pos) {
        // Any decimal digit, so a size typed with full-width digits still reads.
        const int digit = trimmed.at(pos).digitValue();
        // isDigit() together with digitValue() keeps only characters that have a decimal value
        // from 0 to 9.
        if (!trimmed.at(pos).isDigit() || digit < 0)
            return std::nullopt;
        // Stopping as soon as the magnitude passes INT_MAX + 1 keeps the qint64 from overflowing
        // on long input. It still lets "-2147483648" through: the magnitude 2147483648 is allowed
        // here and becomes INT_MIN below.
        magnitude = magnitude * 10 + digit;
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    // Only "+2147483648" or "2147483648" can reach here out of range, since the loop already caps
    // the magnitude at INT_MAX + 1.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

bool parse_setting_bool(const QString &text)
{
    // Every other word, including empty text, reads as false, so a boolean never fails to parse.
    const QString word = text.trimmed().toLower();
    return word == u"true" || word == u"1" || word == u"yes" || word == u"on";
}

QColor parse_setting_color(const QString &text)
{
    return QColor::fromString(text);
}

// Of the typed keys, only an integer falls back to its read default: "abc" for font_size gives 24.
// A bad colour comes back as an invalid QColor. A key not in the list keeps its text.
QVariant typed_display_setting(const QString &key, const QString &text)
{
    const auto spec = display_setting_spec(key);
    if (!spec)
        return text;
    switch (spec->type) {
    case SettingType::Colour:
        return parse_setting_color(text);
    case SettingType::Boolean:
        return parse_setting_bool(text);
    case SettingType::Integer:
        if (const auto number = parse_setting_int(text))
            return *number;
        return spec->read_default;
    case SettingType::Text:
        break;
    }
    return text;
}

QString color_to_text(const QColor &color)
{
    // HexRgb leaves out alpha, so a half-transparent red gives "#ff0000".
    return color.name(QColor::HexRgb).toLower();
}

// Only a QColor or a QString variant is read, and text is trimmed first. Any other type, such as
// an int, gives an invalid colour.
QColor to_color(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QColor>())
        return value.value<QColor>();
    if (value.metaType() == QMetaType::fromType<QString>())
        return QColor::fromString(value.toString().trimmed());
    return QColor();
}

// An invalid or null variant becomes empty text. Integers and other types fall through to
// toString(), so 24 is stored as "24".
QString display_setting_to_text(const QVariant &value)
{
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QColor:
        return color_to_text(value.value<QColor>());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return double_to_text(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace veridane

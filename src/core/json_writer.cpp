// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The writer behind to_json: it writes UTF-8 straight into one growing buffer, so a large sermon
// document costs no text per line, per string or per number.

#include "core/ordered_json.h"

#include <QVariantHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace veridane {

namespace {

// Python's repr of a float, from the shortest digits that read back to the same value (which
// std::to_chars gives): the form the files of earlier versions use. Returns the length written;
// 32 bytes always suffice.
template<typename T>
int shortest_text(T value, char *out)
{
    // The value's shortest round-trip digits come first in scientific form, e.g. 1234.5 as
    // "1.2345e+03"; the rest of the function only rearranges those digits, so it never rounds.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const char *text = buffer;
    const char *text_end = result.ptr;

    char *write = out;
    if (*text == '-')
        *write++ = *text++;
    // Example: for "1.2345e+03" the loop gathers the digits "12345" (count 5) and drops the point.
    const char *e_pos = std::find(text, text_end, 'e');
    char digits[32];
    int count = 0;
    for (const char *c = text; c != e_pos; ++c) {
        if (*c != '.')
            digits[count++] = *c;
    }
    int exponent = 0;
    // from_chars accepts a leading "-" but not "+", so a "+" after the "e" is stepped over.
    std::from_chars(e_pos + 1 + (e_pos[1] == '+' ? 1 : 0), text_end, exponent);

    const int point = exponent + 1; // digits before the decimal point
    const auto put = [&](const char *from, int n) {
        std::memcpy(write, from, size_t(n));
        write += n;
    };
    const auto zeros = [&](int n) {
        std::memset(write, '0', size_t(n));
        write += n;
    };
    // Fixed notation when the exponent lies from -4 to 15, as in Python's repr; 1e-05 and 1e+16
    // fall outside and go to the exponent branch.
    if (point > -4 && point <= 16) {
        // Example: 0.00012 has exponent -4, so point is -3 and the text is "0." followed by three
        // zeros and "12".
        if (point <= 0) {
            put("0.", 2);
            zeros(-point);
            put(digits, count);
        } else if (point >= count) {
            put(digits, count);
            zeros(point - count);
            put(".0", 2);
        } else {
            put(digits, point);
            *write++ = '.';
            put(digits + point, count - point);
        }
    } else {
        *write++ = digits[0];
        if (count > 1) {
            *write++ = '.';
            put(digits + 1, count - 1);
        }
        put(exponent < 0 ? "e-" : "e+", 2);
        const int magnitude = std::abs(exponent);
        // The exponent has at least two digits, so 1e-5 becomes "1e-05".
        if (magnitude < 10)
            *write++ = '0';
        write = std::to_chars(write, write + 4, magnitude).ptr;
    }
    return int(write - out);
}

class JsonWriter
{
public:
    explicit JsonWriter(JsonStyle style) : m_style(style) {}

    // m_out is used as room with m_used as the length, so the unused tail is cut off here; the
    // writer holds an empty buffer afterwards.
    QByteArray take()
    {
        m_out.resize(m_used);
        return std::move(m_out);
    }

    void write(const QVariant &value, int depth)
    {
        if (!value.isValid()) {
            put("null");
            return;
        }
        // The containers are read in place: a copy of each would cost a reference count apiece.
        if (value.metaType() == QMetaType::fromType<OrderedMap>()) {
            write_object(static_cast<const OrderedMap *>(value.constData())->entries(), depth);
            return;
        }
        switch (value.metaType().id()) {
        case QMetaType::Nullptr:
            put("null");
            return;
        case QMetaType::Bool:
            put(value.toBool() ? "true" : "false");
            return;
        // Every signed type goes through qint64 and every unsigned one through quint64, so values
        // above qint64's range keep their digits.
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::SChar:
        case QMetaType::Char:
            write_integer(value.toLongLong());
            return;
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UChar:
            write_integer(value.toULongLong());
            return;
        case QMetaType::Double:
            write_finite(value.toDouble());
            return;
        case QMetaType::Float:
            write_finite(value.toFloat());
            return;
        case QMetaType::QString:
            write_string(*static_cast<const QString *>(value.constData()));
            return;
        case QMetaType::QChar:
        case QMetaType::QByteArray:
            write_string(value.toString());
            return;
        case QMetaType::QStringList:
            write_array(*static_cast<const QStringList *>(value.constData()), depth);
            return;
        case QMetaType::QVariantList:
            write_array(*static_cast<const QVariantList *>(value.constData()), depth);
            return;
        // A QMap is iterated in key order, so these members come out sorted by key.
        case QMetaType::QVariantMap: {
            QList<OrderedMap::Entry> entries;
            const auto &map = *static_cast<const QVariantMap *>(value.constData());
            entries.reserve(map.size());
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                entries.append({it.key(), it.value()});
            write_object(entries, depth);
            return;
        }
        case QMetaType::QVariantHash: {
            // A hash has no stable order; sort so the same data always gives the same text.
            const auto &hash = *static_cast<const QVariantHash *>(value.constData());
            QStringList keys = hash.keys();
            keys.sort();
            QList<OrderedMap::Entry> entries;
            entries.reserve(keys.size());
            for (const QString &key : std::as_const(keys))
                entries.append({key, hash.value(key)});
            write_object(entries, depth);
            return;
        }
        default:
            // Any other type becomes its string form when QVariant can convert it, else null.
            if (value.canConvert<QString>())
                write_string(value.toString());
            else
                put("null");
            return;
        }
    }

private:
    // Room for n more bytes; the buffer at least doubles, so appending stays linear.
    char *reserve(qsizetype n)
    {
        // m_used never exceeds m_out.size(); a pointer returned by reserve stays valid only until
        // the next reserve, which may move the buffer.
        if (m_used + n > m_out.size())
            m_out.resize(std::max(m_out.size() * 2, m_used + n + 256));
        return m_out.data() + m_used;
    }
    void put(char c)
    {
        *reserve(1) = c;
        ++m_used;
    }
    void put(const char *text, qsizetype n)
    {
        std::memcpy(reserve(n), text, size_t(n));
        m_used += n;
    }
    void put(const char *text) { put(text, qsizetype(std::strlen(text))); }

    template<typename T>
    void write_integer(T number)
    {
        // 24 bytes are enough: the longest 64-bit integer in decimal, signed or unsigned, is 20
        // characters.
        char *at = reserve(24);
        m_used += std::to_chars(at, at + 24, number).ptr - at;
    }

    template<typename T>
    void write_finite(T number)
    {
        // JSON has no form for NaN or infinity, so they are written as null.
        if (!std::isfinite(number)) {
            put("null");
            return;
        }
        m_used += shortest_text(number, reserve(32));
    }

    void write_escape(char16_t unit)
    {
        static const char hex[] = "0123456789abcdef";
        char *at = reserve(6);
        at[0] = '\\';
        at[1] = 'u';
        for (int i = 0; i < 4; ++i)
            at[2 + i] = hex[(unit >> (12 - 4 * i)) & 0xF];
        m_used += 6;
    }

    // Non-ASCII text is written as itself in UTF-8; a lone surrogate, which has no UTF-8 form,
    // is escaped so that the file stays valid and nothing is lost.
    void write_string(QStringView text)
    {
        // The output pointer is advanced by hand inside the reserved room, and m_used is brought
        // up to date only at the end or before an escape.
        const char16_t *c = text.utf16();
        const char16_t *const end = c + text.size();
        // At most three bytes per unit (a pair takes four for two), plus the quotes.
        char *out = reserve(text.size() * 3 + 2);
        *out++ = '"';
        while (c != end) {
            const char16_t unit = *c;
            if (unit < 0x80) {
                if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
                    *out++ = char(unit);
                    ++c;
                    continue;
                }
                const char *named = nullptr;
                switch (unit) {
                case u'"': named = "\\\""; break;
                case u'\\': named = "\\\\"; break;
                case u'\n': named = "\\n"; break;
                case u'\r': named = "\\r"; break;
                case u'\t': named = "\\t"; break;
                case u'\b': named = "\\b"; break;
                case u'\f': named = "\\f"; break;
                default: break;
                }
                // The unit is counted as consumed before escaped() is called, so units_left covers
                // only the units still to come.
                ++c;
                if (named) {
                    *out++ = named[0];
                    *out++ = named[1];
                    continue;
                }
                out = escaped(out, unit, qsizetype(end - c));
                continue;
            }
            ++c;
            // Units below 0x800 take two bytes, e.g. U+00E9 becomes C3 A9.
            if (unit < 0x800) {
                *out++ = char(0xC0 | (unit >> 6));
                *out++ = char(0x80 | (unit & 0x3F));
            } else if (QChar::isHighSurrogate(unit) && c != end && QChar::isLowSurrogate(*c)) {
                // A surrogate pair takes four bytes for two units, which fits in the six reserved
                // for them.
                const char32_t point = QChar::surrogateToUcs4(unit, *c++);
                *out++ = char(0xF0 | (point >> 18));
                *out++ = char(0x80 | ((point >> 12) & 0x3F));
                *out++ = char(0x80 | ((point >> 6) & 0x3F));
                *out++ = char(0x80 | (point & 0x3F));
            } else if (QChar::isSurrogate(unit)) {
                out = escaped(out, unit, qsizetype(end - c));
            } else {
                *out++ = char(0xE0 | (unit >> 12));
                *out++ = char(0x80 | ((unit >> 6) & 0x3F));
                *out++ = char(0x80 | (unit & 0x3F));
            }
        }
        *out++ = '"';
        // out may point into a buffer that escaped() reallocated, but it always comes from the
        // latest reserve, so this difference is the true length.
        m_used = out - m_out.data();
    }

    // A \uXXXX escape in the middle of write_string, which reserved three bytes per unit: six
    // may not fit, so room for the rest of the string is made again.
    char *escaped(char *out, char16_t unit, qsizetype units_left)
    {
        // m_used has to be set before write_escape, which appends at m_used; the returned pointer
        // replaces out, since the buffer may have moved.
        m_used = out - m_out.data();
        write_escape(unit);
        // Three bytes for each remaining unit plus one for the closing quote, as the first reserve
        // in write_string allowed.
        return reserve(units_left * 3 + 1);
    }

    void newline(int depth)
    {
        // Example: depth 2 writes a line break followed by four spaces.
        char *at = reserve(1 + qsizetype(depth) * 2);
        *at = '\n';
        std::memset(at + 1, ' ', size_t(depth) * 2);
        m_used += 1 + qsizetype(depth) * 2;
    }

    void separator()
    {
        // Ini style keeps a value on one line, so a space after each comma keeps it readable;
        // Indented puts its line break after the comma instead.
        if (m_style == JsonStyle::Ini)
            put(", ");
        else
            put(',');
    }

    template<typename List>
    void write_array(const List &list, int depth)
    {
        if (list.isEmpty()) {
            put("[]");
            return;
        }
        put('[');
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                separator();
            if (m_style == JsonStyle::Indented)
                newline(depth + 1);
            // The overloads send QStringList items straight to write_string, without wrapping each
            // in a QVariant.
            write_item(list.at(i), depth + 1);
        }
        if (m_style == JsonStyle::Indented)
            newline(depth);
        put(']');
    }
    void write_item(const QVariant &value, int depth) { write(value, depth); }
    void write_item(const QString &text, int) { write_string(text); }

    void write_object(const QList<OrderedMap::Entry> &entries, int depth)
    {
        if (entries.isEmpty()) {
            put("{}");
            return;
        }
        put('{');
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (i > 0)
                separator();
            if (m_style == JsonStyle::Indented)
                newline(depth + 1);
            write_string(entries.at(i).first);
            // Only Compact leaves out the space after the colon; Indented and Ini both write ": ".
            if (m_style == JsonStyle::Compact)
                put(':');
            else
                put(": ");
            write(entries.at(i).second, depth + 1);
        }
        if (m_style == JsonStyle::Indented)
            newline(depth);
        put('}');
    }

    JsonStyle m_style;
    QByteArray m_out;
    qsizetype m_used = 0;
};

} // namespace

QString double_to_text(double value)
{
    // Non-finite values get Python's words "nan", "inf" and "-inf", since shortest_text handles
    // only finite numbers.
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // 32 bytes suffice, as shortest_text states for its output.
    char text[32];
    return QString::fromLatin1(text, shortest_text(value, text));
}

QByteArray to_json_utf8(const QVariant &value, JsonStyle style)
{
    // The ordered JSON types are registered before writing starts, as parse_json does before
    // reading.
    register_ordered_json_types();
    JsonWriter writer(style);
    writer.write(value, 0);
    return writer.take();
}

QString to_json(const QVariant &value, JsonStyle style)
{
    // A lone surrogate was written as an escape, so the UTF-8 decodes without replacement
    // characters.
    return QString::fromUtf8(to_json_utf8(value, style));
}

} // namespace veridane

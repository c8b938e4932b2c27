// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The parser behind parse_json. UTF-8 files are read as bytes, without decoding the whole
// document first: each string is decoded once, straight into its QString, and numbers are read
// where they stand.

#include "core/ordered_json.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace veridane {

namespace {

// A QVariant that holds `value` without copying it (QVariant's constructors copy containers).
template<typename T>
QVariant variant_of(T &&value)
{
    using Type = std::remove_cvref_t<T>;
    QVariant out(QMetaType::fromType<Type>());
    *static_cast<Type *>(out.data()) = std::forward<T>(value);
    return out;
}

// Bytes of the well-formed UTF-8 sequence at `at` (lead byte >= 0x80), or 0 when it is not one:
// no overlong forms, no surrogates, nothing above U+10FFFF.
int utf8_sequence_length(const unsigned char *at, const unsigned char *end)
{
    const unsigned lead = at[0];
    int length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - at < length || at[1] < low || at[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (at[i] < 0x80 || at[i] > 0xBF)
            return 0;
    }
    return length;
}

// Decodes the well-formed sequence of `length` bytes at `at` into one or two UTF-16 units.
char16_t *decode_utf8(const unsigned char *at, int length, char16_t *out)
{
    char32_t point = 0;
    switch (length) {
    case 2: point = ((at[0] & 0x1Fu) << 6) | (at[1] & 0x3Fu); break;
    case 3: point = ((at[0] & 0x0Fu) << 12) | ((at[1] & 0x3Fu) << 6) | (at[2] & 0x3Fu); break;
    default:
        point = ((at[0] & 0x07u) << 18) | ((at[1] & 0x3Fu) << 12) | ((at[2] & 0x3Fu) << 6) | (at[3] & 0x3Fu);
        break;
    }
    if (point < 0x10000) {
        *out++ = char16_t(point);
    } else {
        *out++ = QChar::highSurrogate(point);
        *out++ = QChar::lowSurrogate(point);
    }
    return out;
}

int hex_value(unsigned c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

bool is_digit(unsigned c)
{
    return c >= '0' && c <= '9';
}

// Member names and short values repeat throughout a document ("type", "x", "#FFFFFF"): each is
// made once and shared, which saves an allocation per repetition. Open addressing over a fixed
// table; when it fills up, further strings are simply made.
template<typename Unit>
class StringCache
{
public:
    static constexpr qsizetype MAX_UNITS = 24;

    template<typename Make>
    QString get(const Unit *text, qsizetype size, Make make)
    {
        if (m_slots.empty())
            m_slots.resize(SLOTS);
        std::uint32_t hash = 2166136261u;
        for (qsizetype i = 0; i < size; ++i)
            hash = (hash ^ text[i]) * 16777619u;
        for (std::size_t index = hash & (SLOTS - 1);; index = (index + 1) & (SLOTS - 1)) {
            Slot &slot = m_slots[index];
            if (!slot.text) {
                QString made = make();
                if (m_used < SLOTS * 3 / 4) {
                    slot = {text, size, made};
                    ++m_used;
                }
                return made;
            }
            if (slot.size == size && std::equal(text, text + size, slot.text))
                return slot.value;
        }
    }

private:
    static constexpr std::size_t SLOTS = 2048;
    struct Slot
    {
        const Unit *text = nullptr;
        qsizetype size = 0;
        QString value;
    };
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

// Reads UTF-8 bytes (Unit = unsigned char) or UTF-16 text (Unit = char16_t).
template<typename Unit>
class JsonParser
{
    static constexpr bool UTF8 = std::is_same_v<Unit, unsigned char>;

public:
    JsonParser(const Unit *begin, const Unit *end)
        : m_pos(begin), m_end(end), m_share_strings(end - begin >= SHARE_STRINGS_FROM)
    {
    }

    QVariant parse_document(bool *ok)
    {
        QVariant result;
        skip_whitespace();
        bool good = parse_value(result, 0);
        if (good) {
            skip_whitespace();
            good = m_pos == m_end;
        }
        if (ok)
            *ok = good;
        return good ? result : QVariant();
    }

private:
    // Deep enough for any document the program writes, shallow enough that junk input such as
    // a long run of "[" cannot exhaust the stack.
    static constexpr int MAX_DEPTH = 512;
    // Below this size a document has too few strings to repeat for the cache to pay.
    static constexpr qsizetype SHARE_STRINGS_FROM = 4096;

    unsigned peek() const { return m_pos == m_end ? 0 : unsigned(*m_pos); }

    void skip_whitespace()
    {
        while (m_pos != m_end && (*m_pos == ' ' || *m_pos == '\n' || *m_pos == '\r' || *m_pos == '\t'))
            ++m_pos;
    }

    bool consume_literal(const char *word)
    {
        const Unit *at = m_pos;
        for (; *word; ++word, ++at) {
            if (at == m_end || unsigned(*at) != unsigned(static_cast<unsigned char>(*word)))
                return false;
        }
        m_pos = at;
        return true;
    }

    bool parse_value(QVariant &out, int depth)
    {
        if (depth > MAX_DEPTH || m_pos == m_end)
            return false;
        switch (peek()) {
        case '{': return parse_object(out, depth);
        case '[': return parse_array(out, depth);
        case '"': {
            QString text;
            if (!parse_string(text))
                return false;
            out = variant_of(std::move(text));
            return true;
        }
        case 't':
            out = true;
            return consume_literal("true");
        case 'f':
            out = false;
            return consume_literal("false");
        case 'n':
            out = QVariant::fromValue(nullptr);
            return consume_literal("null");
        // Python's json module writes and reads these; accept them from older files.
        case 'N':
            out = std::numeric_limits<double>::quiet_NaN();
            return consume_literal("NaN");
        case 'I':
            out = std::numeric_limits<double>::infinity();
            return consume_literal("Infinity");
        default:
            return parse_number(out);
        }
    }

    // Members and items gather on stacks shared by every level and are moved into a container
    // of the exact size at the end: no container grows step by step.
    bool parse_object(QVariant &out, int depth)
    {
        ++m_pos; // '{'
        const std::size_t base = m_members.size();
        skip_whitespace();
        if (peek() == '}') {
            ++m_pos;
            out = variant_of(OrderedMap());
            return true;
        }
        for (;;) {
            skip_whitespace();
            if (peek() != '"')
                return false;
            QString key;
            if (!parse_string(key))
                return false;
            skip_whitespace();
            if (peek() != ':')
                return false;
            ++m_pos;
            skip_whitespace();
            QVariant value;
            if (!parse_value(value, depth + 1))
                return false;
            m_members.emplace_back(std::move(key), std::move(value));
            skip_whitespace();
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            if (peek() == '}') {
                ++m_pos;
                out = variant_of(OrderedMap::from_entries(take_from(m_members, base)));
                return true;
            }
            return false;
        }
    }

    bool parse_array(QVariant &out, int depth)
    {
        ++m_pos; // '['
        const std::size_t base = m_items.size();
        skip_whitespace();
        if (peek() == ']') {
            ++m_pos;
            out = variant_of(QVariantList());
            return true;
        }
        for (;;) {
            skip_whitespace();
            QVariant value;
            if (!parse_value(value, depth + 1))
                return false;
            m_items.push_back(std::move(value));
            skip_whitespace();
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            if (peek() == ']') {
                ++m_pos;
                out = variant_of(take_from(m_items, base));
                return true;
            }
            return false;
        }
    }

    template<typename T>
    static QList<T> take_from(std::vector<T> &stack, std::size_t base)
    {
        const auto first = stack.begin() + std::ptrdiff_t(base);
        QList<T> list(std::make_move_iterator(first), std::make_move_iterator(stack.end()));
        stack.erase(first, stack.end());
        return list;
    }

    // First finds the closing quote (checking the UTF-8 on the way), then decodes once into a
    // QString of the right size: most strings have neither escapes nor non-ASCII text.
    bool parse_string(QString &out)
    {
        ++m_pos; // opening quote
        const Unit *const start = m_pos;
        bool escapes = false;
        bool wide = false;
        for (;;) {
            if (m_pos == m_end)
                return false;
            const unsigned c = *m_pos;
            if (c == '"')
                break;
            if (c == '\\') {
                escapes = true;
                if (m_end - m_pos < 2)
                    return false;
                m_pos += 2;
                continue;
            }
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                wide = true;
                if constexpr (UTF8) {
                    const int length = utf8_sequence_length(m_pos, m_end);
                    if (length == 0)
                        return false;
                    m_pos += length;
                    continue;
                }
            }
            ++m_pos;
        }
        const Unit *const stop = m_pos++;
        const qsizetype size = stop - start;

        if (!escapes) {
            const auto make = [&] {
                if constexpr (UTF8) {
                    return wide ? decoded(start, stop) : QString::fromLatin1(reinterpret_cast<const char *>(start), size);
                } else {
                    return QString(reinterpret_cast<const QChar *>(start), size);
                }
            };
            out = m_share_strings && size <= StringCache<Unit>::MAX_UNITS ? m_strings.get(start, size, make) : make();
            return true;
        }
        return unescape(start, stop, out);
    }

    // Decodes the units between a string's quotes (UTF-8 already checked) and its escapes.
    static QString decoded(const Unit *start, const Unit *stop)
    {
        QString out;
        unescape(start, stop, out);
        return out;
    }

    static bool unescape(const Unit *start, const Unit *stop, QString &out)
    {
        const qsizetype size = stop - start;
        // Never more UTF-16 units than input units.
        out = QString(size, Qt::Uninitialized);
        char16_t *write = reinterpret_cast<char16_t *>(out.data());
        for (const Unit *at = start; at != stop;) {
            const unsigned c = *at;
            if (c != '\\') {
                if constexpr (UTF8) {
                    if (c >= 0x80) {
                        const int length = utf8_sequence_length(at, stop);
                        write = decode_utf8(at, length, write);
                        at += length;
                        continue;
                    }
                }
                *write++ = char16_t(c);
                ++at;
                continue;
            }
            const unsigned e = at[1];
            at += 2;
            switch (e) {
            case '"': *write++ = u'"'; break;
            case '\\': *write++ = u'\\'; break;
            case '/': *write++ = u'/'; break;
            case 'b': *write++ = u'\b'; break;
            case 'f': *write++ = u'\f'; break;
            case 'n': *write++ = u'\n'; break;
            case 'r': *write++ = u'\r'; break;
            case 't': *write++ = u'\t'; break;
            case 'u': {
                if (stop - at < 4)
                    return false;
                unsigned unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hex_value(*at++);
                    if (digit < 0)
                        return false;
                    unit = (unit << 4) | unsigned(digit);
                }
                // Surrogate pairs arrive as two escapes and combine by themselves in UTF-16.
                *write++ = char16_t(unit);
                break;
            }
            default:
                return false;
            }
        }
        out.resize(write - reinterpret_cast<const char16_t *>(out.constData()));
        return true;
    }

    bool parse_number(QVariant &out)
    {
        const Unit *const start = m_pos;
        if (peek() == '-') {
            ++m_pos;
            if (consume_literal("Infinity")) {
                out = -std::numeric_limits<double>::infinity();
                return true;
            }
        }
        if (peek() == '0') {
            ++m_pos;
        } else if (is_digit(peek())) {
            while (is_digit(peek()))
                ++m_pos;
        } else {
            return false;
        }
        bool integral = true;
        if (peek() == '.') {
            integral = false;
            ++m_pos;
            if (!is_digit(peek()))
                return false;
            while (is_digit(peek()))
                ++m_pos;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++m_pos;
            if (peek() == '+' || peek() == '-')
                ++m_pos;
            if (!is_digit(peek()))
                return false;
            while (is_digit(peek()))
                ++m_pos;
        }
        if constexpr (UTF8) {
            return read_number(reinterpret_cast<const char *>(start), reinterpret_cast<const char *>(m_pos), integral,
                               out);
        } else {
            // The digits as Latin-1 for from_chars; a number longer than any double needs is copied.
            const qsizetype length = m_pos - start;
            char buffer[64];
            QByteArray long_number;
            char *digits = buffer;
            if (length > qsizetype(sizeof buffer)) {
                long_number.resize(length);
                digits = long_number.data();
            }
            for (qsizetype i = 0; i < length; ++i)
                digits[i] = char(start[i]);
            return read_number(digits, digits + length, integral, out);
        }
    }

    // Integers as qint64 while they fit, anything else as double.
    static bool read_number(const char *begin, const char *end, bool integral, QVariant &out)
    {
        if (integral) {
            qint64 number = 0;
            const auto result = std::from_chars(begin, end, number);
            if (result.ec == std::errc() && result.ptr == end) {
                out = number;
                return true;
            }
        }
        double number = 0;
        const auto result = std::from_chars(begin, end, number);
        if (result.ec != std::errc() || result.ptr != end)
            return false;
        out = number;
        return true;
    }

    const Unit *m_pos;
    const Unit *const m_end;
    std::vector<OrderedMap::Entry> m_members;
    std::vector<QVariant> m_items;
    const bool m_share_strings;
    StringCache<Unit> m_strings;
};

QVariant parse_text(QStringView text, bool *ok)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);
    const auto *begin = reinterpret_cast<const char16_t *>(text.utf16());
    return JsonParser<char16_t>(begin, begin + text.size()).parse_document(ok);
}

} // namespace

QVariant parse_json(const QString &text, bool *ok)
{
    register_ordered_json_types();
    return parse_text(text, ok);
}

QVariant parse_json(const QByteArray &utf8, bool *ok)
{
    register_ordered_json_types();
    QByteArrayView bytes(utf8);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    bool good = false;
    QVariant result = JsonParser<unsigned char>(begin, begin + bytes.size()).parse_document(&good);
    // Whatever the bytes cannot give (text that is not UTF-8, a second byte-order mark, or plain
    // bad JSON) is read as before: decoded as a whole, with replacement characters.
    if (!good)
        return parse_text(QString::fromUtf8(utf8), ok);
    if (ok)
        *ok = true;
    return result;
}

} // namespace veridane

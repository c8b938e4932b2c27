// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ordered_json.h"

#include <QVariantHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>

namespace veridane {

// ---------------------------------------------------------------------------------------------
// OrderedMap

OrderedMap::OrderedMap(std::initializer_list<Entry> entries)
{
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

OrderedMap OrderedMap::from_entries(QList<Entry> entries)
{
    OrderedMap map;
    if (entries.size() < INDEX_FROM) {
        for (Entry &entry : entries)
            map.insert(entry.first, entry.second);
        return map;
    }
    // One hash lookup per member and no growing of the index: large objects come from the parser.
    map.m_index.reserve(entries.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype before = map.m_index.size();
        qsizetype &position = map.m_index[entries[i].first];
        if (map.m_index.size() == before) {
            entries[position].second = std::move(entries[i].second);
            continue;
        }
        position = kept;
        if (kept != i)
            entries[kept] = std::move(entries[i]);
        ++kept;
    }
    entries.resize(kept);
    map.m_entries = std::move(entries);
    return map;
}

void OrderedMap::insert(const QString &key, const QVariant &value)
{
    if (m_index.isEmpty()) {
        for (Entry &entry : m_entries) {
            if (entry.first == key) {
                entry.second = value;
                return;
            }
        }
        m_entries.append({key, value});
        if (m_entries.size() >= INDEX_FROM)
            rebuild_index();
        return;
    }
    const qsizetype before = m_index.size();
    qsizetype &position = m_index[key];
    if (m_index.size() == before) {
        m_entries[position].second = value;
        return;
    }
    position = m_entries.size();
    m_entries.append({key, value});
}

bool OrderedMap::remove(const QString &key)
{
    const qsizetype position = find(key);
    if (position < 0)
        return false;
    m_entries.removeAt(position);
    rebuild_index();
    return true;
}

bool OrderedMap::contains(const QString &key) const
{
    return find(key) >= 0;
}

QVariant OrderedMap::value(const QString &key, const QVariant &fallback) const
{
    const qsizetype position = find(key);
    return position >= 0 ? m_entries.at(position).second : fallback;
}

qsizetype OrderedMap::find(const QString &key) const
{
    if (!m_index.isEmpty())
        return m_index.value(key, -1);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).first == key)
            return i;
    }
    return -1;
}

void OrderedMap::rebuild_index()
{
    m_index.clear();
    if (m_entries.size() < INDEX_FROM)
        return;
    m_index.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_index.insert(m_entries.at(i).first, i);
}

QStringList OrderedMap::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        result.append(entry.first);
    return result;
}

QVariantMap OrderedMap::to_variant_map() const
{
    QVariantMap result;
    for (const Entry &entry : m_entries)
        result.insert(entry.first, to_plain_variant(entry.second));
    return result;
}

void register_ordered_json_types()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<OrderedMap>("veridane::OrderedMap");
        QMetaType::registerConverter<OrderedMap, QVariantMap>(&OrderedMap::to_variant_map);
    });
}

bool is_json_object(const QVariant &value)
{
    const int type = value.metaType().id();
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantHash
        || value.metaType() == QMetaType::fromType<OrderedMap>();
}

QVariant to_plain_variant(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<OrderedMap>())
        return value.value<OrderedMap>().to_variant_map();
    switch (value.metaType().id()) {
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant &item : list)
            item = to_plain_variant(item);
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = to_plain_variant(it.value());
        return map;
    }
    default:
        return value;
    }
}

// ---------------------------------------------------------------------------------------------
// Numbers

template<typename T>
static QString shortest_text(T value)
{
    // std::to_chars gives the shortest digits that read back to the same value; the layout below
    // is Python's repr, which the files written by earlier versions of the program use.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));

    const bool negative = text.front() == '-';
    const size_t e_pos = text.find('e');
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e_pos - (negative ? 1 : 0))) {
        if (c != '.')
            digits.push_back(c);
    }
    int exponent = 0;
    std::from_chars(text.data() + e_pos + 1 + (text[e_pos + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    const int point = exponent + 1; // digits before the decimal point
    const int count = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    if (point > -4 && point <= 16) {
        if (point <= 0) {
            out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
        } else if (point >= count) {
            out += digits + std::string(static_cast<size_t>(point - count), '0') + ".0";
        } else {
            out += digits.substr(0, static_cast<size_t>(point)) + '.' + digits.substr(static_cast<size_t>(point));
        }
    } else {
        out += digits.substr(0, 1);
        if (count > 1)
            out += '.' + digits.substr(1);
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString double_to_text(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return shortest_text(value);
}

// ---------------------------------------------------------------------------------------------
// Writer

namespace {

class JsonWriter
{
public:
    explicit JsonWriter(JsonStyle style) : m_style(style) {}

    QString take() { return std::move(m_out); }

    void write(const QVariant &value, int depth)
    {
        if (!value.isValid()) {
            m_out += u"null";
            return;
        }
        if (value.metaType() == QMetaType::fromType<OrderedMap>()) {
            const OrderedMap map = value.value<OrderedMap>();
            write_object(map.entries(), depth);
            return;
        }
        switch (value.metaType().id()) {
        case QMetaType::Nullptr:
            m_out += u"null";
            return;
        case QMetaType::Bool:
            m_out += value.toBool() ? u"true" : u"false";
            return;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::SChar:
        case QMetaType::Char:
            m_out += QString::number(value.toLongLong());
            return;
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UChar:
            m_out += QString::number(value.toULongLong());
            return;
        case QMetaType::Double:
            write_finite(value.toDouble(), [](double d) { return shortest_text(d); });
            return;
        case QMetaType::Float:
            write_finite(value.toFloat(), [](float f) { return shortest_text(f); });
            return;
        case QMetaType::QString:
        case QMetaType::QChar:
        case QMetaType::QByteArray:
            write_string(value.toString());
            return;
        case QMetaType::QStringList: {
            QVariantList list;
            for (const QString &item : value.toStringList())
                list.append(item);
            write_array(list, depth);
            return;
        }
        case QMetaType::QVariantList:
            write_array(value.toList(), depth);
            return;
        case QMetaType::QVariantMap: {
            QList<OrderedMap::Entry> entries;
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                entries.append({it.key(), it.value()});
            write_object(entries, depth);
            return;
        }
        case QMetaType::QVariantHash: {
            // A hash has no stable order; sort so the same data always gives the same text.
            const QVariantHash hash = value.toHash();
            QStringList keys = hash.keys();
            keys.sort();
            QList<OrderedMap::Entry> entries;
            for (const QString &key : keys)
                entries.append({key, hash.value(key)});
            write_object(entries, depth);
            return;
        }
        default:
            if (value.canConvert<QString>())
                write_string(value.toString());
            else
                m_out += u"null";
            return;
        }
    }

private:
    template<typename T, typename Format>
    void write_finite(T number, Format format)
    {
        if (std::isfinite(number))
            m_out += format(number);
        else
            m_out += u"null";
    }

    void write_string(const QString &text)
    {
        static const char16_t hex[] = u"0123456789abcdef";
        m_out += u'"';
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = text.at(i).unicode();
            switch (c) {
            case u'"': m_out += u"\\\""; continue;
            case u'\\': m_out += u"\\\\"; continue;
            case u'\n': m_out += u"\\n"; continue;
            case u'\r': m_out += u"\\r"; continue;
            case u'\t': m_out += u"\\t"; continue;
            case u'\b': m_out += u"\\b"; continue;
            case u'\f': m_out += u"\\f"; continue;
            default: break;
            }
            bool escape = c < 0x20;
            // A lone surrogate has no UTF-8 form; escaping it keeps the text valid and lossless.
            if (QChar::isHighSurrogate(c)) {
                if (i + 1 < size && text.at(i + 1).isLowSurrogate()) {
                    m_out += text.at(i);
                    m_out += text.at(++i);
                    continue;
                }
                escape = true;
            } else if (QChar::isLowSurrogate(c)) {
                escape = true;
            }
            if (escape) {
                m_out += u"\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    m_out += QChar(hex[(c >> shift) & 0xF]);
            } else {
                m_out += QChar(c);
            }
        }
        m_out += u'"';
    }

    void newline(int depth)
    {
        m_out += u'\n';
        m_out += QString(depth * 2, u' ');
    }

    void separator() { m_out += m_style == JsonStyle::Ini ? u", " : u","; }

    void write_array(const QVariantList &list, int depth)
    {
        if (list.isEmpty()) {
            m_out += u"[]";
            return;
        }
        m_out += u'[';
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                separator();
            if (m_style == JsonStyle::Indented)
                newline(depth + 1);
            write(list.at(i), depth + 1);
        }
        if (m_style == JsonStyle::Indented)
            newline(depth);
        m_out += u']';
    }

    void write_object(const QList<OrderedMap::Entry> &entries, int depth)
    {
        if (entries.isEmpty()) {
            m_out += u"{}";
            return;
        }
        m_out += u'{';
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (i > 0)
                separator();
            if (m_style == JsonStyle::Indented)
                newline(depth + 1);
            write_string(entries.at(i).first);
            m_out += m_style == JsonStyle::Compact ? u":" : u": ";
            write(entries.at(i).second, depth + 1);
        }
        if (m_style == JsonStyle::Indented)
            newline(depth);
        m_out += u'}';
    }

    JsonStyle m_style;
    QString m_out;
};

// ---------------------------------------------------------------------------------------------
// Parser

class JsonParser
{
public:
    explicit JsonParser(QStringView text) : m_text(text) {}

    QVariant parse_document(bool *ok)
    {
        QVariant result;
        skip_whitespace();
        bool good = parse_value(result, 0);
        if (good) {
            skip_whitespace();
            good = m_pos == m_text.size();
        }
        if (ok)
            *ok = good;
        return good ? result : QVariant();
    }

private:
    // Deep enough for any document the program writes, shallow enough that junk input such as
    // a long run of "[" cannot exhaust the stack.
    static constexpr int MAX_DEPTH = 512;

    bool at_end() const { return m_pos >= m_text.size(); }
    char16_t peek() const { return at_end() ? 0 : m_text.at(m_pos).unicode(); }

    void skip_whitespace()
    {
        while (!at_end()) {
            const char16_t c = peek();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++m_pos;
        }
    }

    bool consume_literal(QStringView word)
    {
        if (m_text.mid(m_pos).startsWith(word)) {
            m_pos += word.size();
            return true;
        }
        return false;
    }

    bool parse_value(QVariant &out, int depth)
    {
        if (depth > MAX_DEPTH || at_end())
            return false;
        switch (peek()) {
        case u'{': return parse_object(out, depth);
        case u'[': return parse_array(out, depth);
        case u'"': {
            QString text;
            if (!parse_string(text))
                return false;
            out = text;
            return true;
        }
        case u't':
            out = true;
            return consume_literal(u"true");
        case u'f':
            out = false;
            return consume_literal(u"false");
        case u'n':
            out = QVariant::fromValue(nullptr);
            return consume_literal(u"null");
        // Python's json module writes and reads these; accept them from older files.
        case u'N':
            out = std::numeric_limits<double>::quiet_NaN();
            return consume_literal(u"NaN");
        case u'I':
            out = std::numeric_limits<double>::infinity();
            return consume_literal(u"Infinity");
        default:
            return parse_number(out);
        }
    }

    bool parse_object(QVariant &out, int depth)
    {
        ++m_pos; // '{'
        QList<OrderedMap::Entry> entries;
        skip_whitespace();
        if (peek() == u'}') {
            ++m_pos;
            out = QVariant::fromValue(OrderedMap());
            return true;
        }
        for (;;) {
            skip_whitespace();
            if (peek() != u'"')
                return false;
            QString key;
            if (!parse_string(key))
                return false;
            skip_whitespace();
            if (peek() != u':')
                return false;
            ++m_pos;
            skip_whitespace();
            QVariant value;
            if (!parse_value(value, depth + 1))
                return false;
            entries.emplaceBack(std::move(key), std::move(value));
            skip_whitespace();
            if (peek() == u',') {
                ++m_pos;
                continue;
            }
            if (peek() == u'}') {
                ++m_pos;
                out = QVariant::fromValue(OrderedMap::from_entries(std::move(entries)));
                return true;
            }
            return false;
        }
    }

    bool parse_array(QVariant &out, int depth)
    {
        ++m_pos; // '['
        QVariantList list;
        skip_whitespace();
        if (peek() == u']') {
            ++m_pos;
            out = list;
            return true;
        }
        for (;;) {
            skip_whitespace();
            QVariant value;
            if (!parse_value(value, depth + 1))
                return false;
            list.append(value);
            skip_whitespace();
            if (peek() == u',') {
                ++m_pos;
                continue;
            }
            if (peek() == u']') {
                ++m_pos;
                out = list;
                return true;
            }
            return false;
        }
    }

    bool parse_string(QString &out)
    {
        ++m_pos; // opening quote
        // Most strings hold no escape: taken in one piece.
        qsizetype end = m_pos;
        while (end < m_text.size()) {
            const char16_t c = m_text.at(end).unicode();
            if (c == u'"') {
                out = m_text.sliced(m_pos, end - m_pos).toString();
                m_pos = end + 1;
                return true;
            }
            if (c == u'\\' || c < 0x20)
                break;
            ++end;
        }
        out = m_text.sliced(m_pos, end - m_pos).toString();
        m_pos = end;
        while (!at_end()) {
            const char16_t c = m_text.at(m_pos++).unicode();
            if (c == u'"')
                return true;
            if (c < 0x20)
                return false;
            if (c != u'\\') {
                out += QChar(c);
                continue;
            }
            if (at_end())
                return false;
            const char16_t e = m_text.at(m_pos++).unicode();
            switch (e) {
            case u'"': out += u'"'; break;
            case u'\\': out += u'\\'; break;
            case u'/': out += u'/'; break;
            case u'b': out += u'\b'; break;
            case u'f': out += u'\f'; break;
            case u'n': out += u'\n'; break;
            case u'r': out += u'\r'; break;
            case u't': out += u'\t'; break;
            case u'u': {
                if (m_pos + 4 > m_text.size())
                    return false;
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hex_value(m_text.at(m_pos++).unicode());
                    if (digit < 0)
                        return false;
                    unit = static_cast<char16_t>((unit << 4) | digit);
                }
                // Surrogate pairs arrive as two escapes and combine by themselves in UTF-16.
                out += QChar(unit);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    static int hex_value(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    static bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

    bool parse_number(QVariant &out)
    {
        const qsizetype start = m_pos;
        if (peek() == u'-') {
            ++m_pos;
            if (consume_literal(u"Infinity")) {
                out = -std::numeric_limits<double>::infinity();
                return true;
            }
        }
        if (peek() == u'0') {
            ++m_pos;
        } else if (is_digit(peek())) {
            while (is_digit(peek()))
                ++m_pos;
        } else {
            return false;
        }
        bool integral = true;
        if (peek() == u'.') {
            integral = false;
            ++m_pos;
            if (!is_digit(peek()))
                return false;
            while (is_digit(peek()))
                ++m_pos;
        }
        if (peek() == u'e' || peek() == u'E') {
            integral = false;
            ++m_pos;
            if (peek() == u'+' || peek() == u'-')
                ++m_pos;
            if (!is_digit(peek()))
                return false;
            while (is_digit(peek()))
                ++m_pos;
        }
        // The digits as Latin-1 for from_chars; a number longer than any double needs is copied.
        const QStringView digits = m_text.sliced(start, m_pos - start);
        char buffer[64];
        QByteArray long_number;
        const char *begin = buffer;
        const char *end = buffer + digits.size();
        if (digits.size() <= qsizetype(sizeof buffer)) {
            for (qsizetype i = 0; i < digits.size(); ++i)
                buffer[i] = char(digits[i].unicode());
        } else {
            long_number = digits.toLatin1();
            begin = long_number.constData();
            end = begin + long_number.size();
        }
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

    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

QString to_json(const QVariant &value, JsonStyle style)
{
    register_ordered_json_types();
    JsonWriter writer(style);
    writer.write(value, 0);
    return writer.take();
}

QByteArray to_json_utf8(const QVariant &value, JsonStyle style)
{
    return to_json(value, style).toUtf8();
}

QVariant parse_json(const QString &text, bool *ok)
{
    register_ordered_json_types();
    QStringView view(text);
    if (view.startsWith(QChar(0xFEFF)))
        view = view.mid(1);
    return JsonParser(view).parse_document(ok);
}

QVariant parse_json(const QByteArray &utf8, bool *ok)
{
    return parse_json(QString::fromUtf8(utf8), ok);
}

} // namespace veridane

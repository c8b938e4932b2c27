// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/sermon_format_error.h"

#include "core/ordered_json.h"

namespace veridane {

namespace {

// Enough of the value to recognise it in the file, never a whole pasted blob.
QString short_value_text(const QVariant &value)
{
    // The value is cut to 40 characters, so a 100-character JSON text shows as its first 40
    // characters plus "…".
    constexpr qsizetype LIMIT = 40;
    // The value is shown as compact JSON, so a string keeps its quotes and can be told from a
    // number.
    QString text = to_json(value, JsonStyle::Compact);
    if (text.size() > LIMIT)
        text = text.left(LIMIT) + u'…';
    return text;
}

} // namespace

// The message is composed once here. The kind, field and value text are kept so that within() can
// compose it again under a longer path.
SermonFormatError::SermonFormatError(Kind kind, const QString &field, const QString &value_text)
    : ValueError(compose(kind, field, value_text)), m_kind(kind), m_field(field), m_value_text(value_text)
{
}

QString SermonFormatError::compose(Kind kind, const QString &field, const QString &value_text)
{
    switch (kind) {
    case Kind::NotANumber:
        return QStringLiteral("讲篇文件无法读取：%1 的值 %2 不是数字").arg(field, value_text);
    case Kind::NotAnObject:
        // An empty field means the document itself failed to be an object.
        if (field.isEmpty())
            return QStringLiteral("讲篇文件无法读取：内容不是讲篇（应为 JSON 对象）");
        return QStringLiteral("讲篇文件无法读取：%1 应为 JSON 对象").arg(field);
    case Kind::NotJson:
        // NotJson falls through to the generic message below.
        break;
    }
    return QStringLiteral("讲篇文件无法读取：不是有效的 JSON");
}

SermonFormatError SermonFormatError::not_a_number(const QString &field, const QVariant &value)
{
    return {Kind::NotANumber, field, short_value_text(value)};
}

SermonFormatError SermonFormatError::not_an_object(const QString &field)
{
    return {Kind::NotAnObject, field, {}};
}

SermonFormatError SermonFormatError::not_json()
{
    return {Kind::NotJson, {}, {}};
}

SermonFormatError SermonFormatError::within(const QString &prefix) const
{
    // For example, field "x" under prefix "slides[2].elements[0]." becomes
    // "slides[2].elements[0].x". An empty field under "slides[2]." becomes "slides[2]", because
    // the trailing dot is chopped.
    QString joined = prefix + m_field;
    if (m_field.isEmpty() && joined.endsWith(u'.'))
        joined.chop(1);
    return {m_kind, joined, m_value_text};
}

} // namespace veridane

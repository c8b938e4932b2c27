// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one way reading a sermon fails: a number that cannot be read as a number, a document that
// is not a JSON object, or bytes that are not JSON. The message names the field, such as
// "slides[2].elements[0].x", so that an operator (or a developer) can find it in the file.

#include "core/errors.h"

#include <QString>
#include <QVariant>

namespace veridane {

class SermonFormatError : public ValueError
{
public:
    // A numeric field holding something that is not a number.
    static SermonFormatError not_a_number(const QString &field, const QVariant &value);
    // A record that must be a JSON object (an empty field means the document itself).
    static SermonFormatError not_an_object(const QString &field);
    // Bytes that do not parse as JSON.
    static SermonFormatError not_json();

    // The dotted path of the offending field; empty for the whole document.
    QString field() const { return m_field; }
    // The same failure seen from the enclosing record, e.g. within("slides[2].").
    SermonFormatError within(const QString &prefix) const;

private:
    enum class Kind { NotANumber, NotAnObject, NotJson };
    SermonFormatError(Kind kind, const QString &field, const QString &value_text);
    static QString compose(Kind kind, const QString &field, const QString &value_text);

    Kind m_kind;
    QString m_field;
    QString m_value_text;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one place that knows config.ini's form: "[Section]" lines, "key = value" lines and a blank
// line after each section. Sections and keys keep their order; keys are lower case; values are
// stored verbatim ("%" and backslashes mean nothing). QSettings escapes and reorders, so it is
// not used for this file. Sections and keys are indexed, so reading and lookups take time in
// proportion to the file's size, not its square.

#include "core/key_hash.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veridane {

class IniDocument
{
public:
    // Reads the file's text leniently, since a hand-edited file should not cost the operator
    // his settings: the text is decoded as decode() says; CRLF and CR line ends are accepted;
    // blank lines, "#" and ";" comments, lines without "=" and keys before the first section are
    // skipped. Keys are lower-cased and values trimmed. A repeated key keeps its first position
    // and takes the last value; a repeated section continues the first. Text that is not INI at
    // all gives a document without sections.
    static IniDocument parse(const QByteArray &bytes);

    // The file's bytes as text: by their byte-order mark (UTF-8, UTF-16 or UTF-32, as Notepad
    // saves "Unicode"); without one as UTF-8, or as GB18030 (which includes GBK) when the bytes
    // are not valid UTF-8, as a hand edit in a Chinese editor leaves them. Never fails: what no
    // encoding explains becomes replacement characters.
    static QString decode(const QByteArray &bytes);

    // The document in the program's form, as UTF-8. Line breaks inside a value, which the form
    // cannot hold, are written as spaces.
    QByteArray to_utf8() const;

    QStringList section_names() const;
    bool has_section(const QString &section) const;
    // Appends an empty section unless it exists.
    void add_section(const QString &section);
    void clear();

    // Keys of a section, lower case, in order; empty for a missing section.
    QStringList keys(const QString &section) const;
    // Key match ignores letter case; section names are matched exactly.
    bool contains(const QString &section, const QString &key) const;
    std::optional<QString> value(const QString &section, const QString &key) const;
    // Adds the section if missing; a new key is appended at the section's end.
    void set_value(const QString &section, const QString &key, const QString &value);

    friend bool operator==(const IniDocument &a, const IniDocument &b)
    {
        return a.m_sections == b.m_sections;
    }

private:
    struct Entry
    {
        QString key;
        QString value;
        friend bool operator==(const Entry &a, const Entry &b) = default;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
        QHash<IndexKey, qsizetype> index; // lower-case key -> position in entries

        // Sets the value of an existing key (lower case already) or appends it.
        void set(const QString &lower_key, const QString &value);
        const Entry *find(const QString &lower_key) const;
        // The index follows from the entries.
        friend bool operator==(const Section &a, const Section &b)
        {
            return a.name == b.name && a.entries == b.entries;
        }
    };

    Section &section_for_writing(const QString &section);
    const Section *find_section(const QString &section) const;

    QList<Section> m_sections;
    QHash<QString, qsizetype> m_section_index; // name -> position in m_sections
};

} // namespace veridane

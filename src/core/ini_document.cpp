// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini_document.h"

#include <QStringDecoder>

namespace veridane {

QString IniDocument::decode(const QByteArray &bytes)
{
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes)) {
        // The decoder drops the byte-order mark itself.
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Valid UTF-8 almost never happens by chance in GBK text, and the other way round, so a file
    // that fails as UTF-8 was saved in the Chinese legacy encoding.
    QStringDecoder gb18030("GB18030", QStringConverter::Flag::Stateless);
    if (gb18030.isValid()) {
        QString legacy = gb18030.decode(bytes);
        if (!gb18030.hasError())
            return legacy;
    }
    return text;
}

IniDocument IniDocument::parse(const QByteArray &bytes)
{
    IniDocument document;
    const QString text = decode(bytes);
    const QStringView all(text);

    Section *current = nullptr;
    qsizetype start = 0;
    const qsizetype size = all.size();
    // Line by line over views: neither a copy per line nor a list of every line, so a huge file
    // of blank lines costs nothing beyond its text.
    while (start <= size) {
        qsizetype end = start;
        while (end < size && all[end] != u'\n' && all[end] != u'\r')
            ++end;
        const QStringView line = all.sliced(start, end - start).trimmed();
        // CRLF is one line end; a lone CR (old Mac files) is one too.
        start = end + ((end + 1 < size && all[end] == u'\r' && all[end + 1] == u'\n') ? 2 : 1);

        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            if (line.size() > 2 && line.endsWith(u']'))
                current = &document.section_for_writing(line.sliced(1, line.size() - 2).toString());
            else
                current = nullptr; // keys under a broken header belong to no known section
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || !current)
            continue;
        const QString key = line.first(equals).trimmed().toString().toLower();
        if (key.isEmpty())
            continue;
        current->set(key, line.sliced(equals + 1).trimmed().toString());
    }
    return document;
}

QByteArray IniDocument::to_utf8() const
{
    QString out;
    for (const Section &section : m_sections) {
        out += u'[' + section.name + u"]\n";
        for (const Entry &entry : section.entries) {
            QString value = entry.value;
            value.replace(u'\r', u' ').replace(u'\n', u' ');
            out += entry.key + u" = " + value + u'\n';
        }
        out += u'\n';
    }
    return out.toUtf8();
}

QStringList IniDocument::section_names() const
{
    QStringList names;
    names.reserve(m_sections.size());
    for (const Section &section : m_sections)
        names.append(section.name);
    return names;
}

bool IniDocument::has_section(const QString &section) const
{
    return m_section_index.contains(section);
}

void IniDocument::add_section(const QString &section)
{
    section_for_writing(section);
}

void IniDocument::clear()
{
    m_sections.clear();
    m_section_index.clear();
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList result;
    if (const Section *found = find_section(section)) {
        result.reserve(found->entries.size());
        for (const Entry &entry : found->entries)
            result.append(entry.key);
    }
    return result;
}

bool IniDocument::contains(const QString &section, const QString &key) const
{
    const Section *found = find_section(section);
    return found && found->find(key.toLower());
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const Section *found = find_section(section);
    if (!found)
        return std::nullopt;
    if (const Entry *entry = found->find(key.toLower()))
        return entry->value;
    return std::nullopt;
}

void IniDocument::set_value(const QString &section, const QString &key, const QString &value)
{
    section_for_writing(section).set(key.toLower(), value);
}

void IniDocument::Section::set(const QString &lower_key, const QString &value)
{
    // One lookup whether the key is new or not.
    const qsizetype before = index.size();
    qsizetype &position = index[lower_key];
    if (index.size() == before) {
        entries[position].value = value;
        return;
    }
    position = entries.size();
    entries.append({lower_key, value});
}

const IniDocument::Entry *IniDocument::Section::find(const QString &lower_key) const
{
    const auto it = index.constFind(lower_key);
    return it == index.cend() ? nullptr : &entries[*it];
}

IniDocument::Section &IniDocument::section_for_writing(const QString &section)
{
    const auto it = m_section_index.constFind(section);
    if (it != m_section_index.cend())
        return m_sections[*it];
    m_section_index.insert(section, m_sections.size());
    m_sections.append({section, {}, {}});
    return m_sections.last();
}

const IniDocument::Section *IniDocument::find_section(const QString &section) const
{
    const auto it = m_section_index.constFind(section);
    return it == m_section_index.cend() ? nullptr : &m_sections[*it];
}

} // namespace veridane

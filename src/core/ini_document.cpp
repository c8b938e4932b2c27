// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini_document.h"

namespace veridane {

IniDocument IniDocument::parse(const QByteArray &utf8)
{
    IniDocument document;
    QString text = QString::fromUtf8(utf8);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    // Old Mac line ends too, so such a file is not read as one long line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');

    Section *current = nullptr;
    const QStringList lines = text.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            if (line.size() > 2 && line.endsWith(u']')) {
                const QString name = line.mid(1, line.size() - 2);
                document.add_section(name);
                current = document.find_section(name);
            } else {
                current = nullptr; // keys under a broken header belong to no known section
            }
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || !current)
            continue;
        const QString key = line.left(equals).trimmed().toLower();
        if (key.isEmpty())
            continue;
        const QString value = line.mid(equals + 1).trimmed();
        bool replaced = false;
        for (Entry &entry : current->entries) {
            if (entry.key == key) {
                entry.value = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            current->entries.append({key, value});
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
    for (const Section &section : m_sections)
        names.append(section.name);
    return names;
}

bool IniDocument::has_section(const QString &section) const
{
    return find_section(section) != nullptr;
}

void IniDocument::add_section(const QString &section)
{
    if (!has_section(section))
        m_sections.append({section, {}});
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList result;
    if (const Section *found = find_section(section)) {
        for (const Entry &entry : found->entries)
            result.append(entry.key);
    }
    return result;
}

bool IniDocument::contains(const QString &section, const QString &key) const
{
    return value(section, key).has_value();
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const Section *found = find_section(section);
    if (!found)
        return std::nullopt;
    const QString wanted = key.toLower();
    for (const Entry &entry : found->entries) {
        if (entry.key == wanted)
            return entry.value;
    }
    return std::nullopt;
}

void IniDocument::set_value(const QString &section, const QString &key, const QString &value)
{
    add_section(section);
    Section *found = find_section(section);
    const QString stored_key = key.toLower();
    for (Entry &entry : found->entries) {
        if (entry.key == stored_key) {
            entry.value = value;
            return;
        }
    }
    found->entries.append({stored_key, value});
}

IniDocument::Section *IniDocument::find_section(const QString &section)
{
    for (Section &candidate : m_sections) {
        if (candidate.name == section)
            return &candidate;
    }
    return nullptr;
}

const IniDocument::Section *IniDocument::find_section(const QString &section) const
{
    for (const Section &candidate : m_sections) {
        if (candidate.name == section)
            return &candidate;
    }
    return nullptr;
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/sermon_store_paths.h"

#include "core/errors.h"
#include "core/sermon/sermon_ids.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veridane {

bool is_valid_sermon_id(const QString &id)
{
    // The pattern is static so it compiles once. The anchors make the whole string match, so 65
    // characters or a leading "_" fail.
    static const QRegularExpression pattern(u"^[A-Za-z0-9][A-Za-z0-9_-]{0,63}$"_s);
    return pattern.match(id).hasMatch();
}

QString safe_sermon_id(const QString &raw_id, const QString &fallback)
{
    const QString id = raw_id.trimmed();
    // A valid id is returned unchanged. Otherwise raw_id is dropped entirely, and only the
    // fallback is repaired.
    if (is_valid_sermon_id(id))
        return id;
    static const QRegularExpression other_chars(u"[^A-Za-z0-9_-]+"_s);
    QString repaired = fallback.trimmed();
    if (repaired.isEmpty())
        repaired = u"sermon"_s;
    // Each run of other characters becomes one "_": "Sunday  sermon!" → "Sunday_sermon_", and
    // trimming below gives "Sunday_sermon".
    repaired.replace(other_chars, u"_"_s);
    qsizetype first = 0;
    qsizetype last = repaired.size();
    while (first < last && repaired[first] == u'_')
        ++first;
    while (last > first && repaired[last - 1] == u'_')
        --last;
    // The cut to 64 comes after trimming. A cut that ends in "_" is still valid, because only the
    // first character is restricted.
    repaired = repaired.mid(first, std::min<qsizetype>(last - first, 64));
    if (repaired.isEmpty())
        repaired = u"sermon"_s;
    // This is still invalid when the first character left is "-", for example a fallback of "-x".
    // A fresh id from new_id is used then.
    return is_valid_sermon_id(repaired) ? repaired : new_id(u"sermon_");
}

QString suggest_package_name(const QString &title)
{
    QString name = title.trimmed();
    if (name.isEmpty())
        name = u"未命名讲篇"_s;
    for (QChar &c : name) {
        // Control characters below 0x20 and the nine characters in the list all become "_".
        if (c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c))
            c = u'_';
    }
    qsizetype first = 0;
    qsizetype last = name.size();
    // Spaces and dots are trimmed from both ends, since Windows does not keep trailing ones in
    // file names.
    auto trimmed_char = [](QChar c) { return c == u' ' || c == u'.'; };
    while (first < last && trimmed_char(name[first]))
        ++first;
    while (last > first && trimmed_char(name[last - 1]))
        --last;
    name = name.mid(first, last - first);
    if (name.isEmpty())
        return u"未命名讲篇"_s;
    // 80 characters, not 80 UTF-16 units: a character outside the BMP is never cut in half.
    qsizetype end = 0;
    for (int count = 0; end < name.size() && count < 80; ++count)
        end += (name[end].isHighSurrogate() && end + 1 < name.size() && name[end + 1].isLowSurrogate()) ? 2 : 1;
    return name.left(end);
}

QString folder_for_id(const QString &root, const QString &id)
{
    const QString base = QDir::cleanPath(QDir(root).absolutePath());
    const QString folder = QDir::cleanPath(base + u'/' + safe_sermon_id(id));
    // This refuses the root itself and any folder that cleans to a place outside the root.
    if (folder == base || !is_inside(base, folder))
        throw ValueError(u"文件夹不在存放目录内："_s + folder);
    return folder;
}

bool is_inside(const QString &root, const QString &path)
{
    // Both sides are made absolute and cleaned, so a path using ".." is judged by where it ends.
    // Links are not resolved.
    QString base = QDir::cleanPath(QDir(root).absolutePath());
    const QString target = QDir::cleanPath(QDir(root).absoluteFilePath(path));
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    if (target.compare(base, cs) == 0)
        return true;
    // The added "/" stops "/data/sermons2" from counting as inside "/data/sermons".
    if (!base.endsWith(u'/'))
        base += u'/';
    return target.startsWith(base, cs);
}

} // namespace veridane

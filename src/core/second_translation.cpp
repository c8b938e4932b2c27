// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/second_translation.h"

#include "core/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSecondTranslation, "veridane.core.second_translation")

namespace veridane {

namespace {

QString missing_message(const QString &file_name)
{
    // The operator's message for a translation file that is not there; the Chinese text is still
    // shown.
    return u"找不到译本数据库 "_s + file_name + u"，只显示和合本经文。"_s;
}

QString unreadable_message(const QString &file_name, const QString &reason)
{
    return u"译本数据库 "_s + file_name + u" 无法读取（"_s + reason + u"），只显示和合本经文。"_s;
}

// The first number of a verse label ("29" of "29-30"); 0 when there is none.
int label_start(const QString &label)
{
    // toInt gives 0 when the part is not a number. "29-30" gives 29, and "5" gives 5.
    return label.section(u'-', 0, 0).trimmed().toInt();
}

// Opens the file as a scripture database holding verses, or throws with the operator's message.
std::unique_ptr<BibleDatabase> open_translation(const QString &path)
{
    const QString file_name = QFileInfo(path).fileName();
    // Checked before opening, so a missing path raises FileNotFoundError and not a database error.
    if (!QFileInfo(path).isFile())
        throw FileNotFoundError(missing_message(file_name));
    std::unique_ptr<BibleDatabase> db;
    try {
        // Any Error from the database constructor is logged with its own message and then replaced
        // by the operator's message.
        db = std::make_unique<BibleDatabase>(path);
    } catch (const Error &error) {
        // The database's own messages speak of 和合本.db; the operator is told what this file is.
        qCWarning(lcSecondTranslation).noquote() << "cannot open" << path << ":" << error.message();
        throw RuntimeError(unreadable_message(file_name, u"不是可用的经文数据库"_s));
    }
    // A database that opens but has no books is treated as unreadable.
    if (db->book_names().isEmpty())
        throw RuntimeError(unreadable_message(file_name, u"没有经文"_s));
    return db;
}

TranslationEntry entry_of(const BibleDatabase &db, const QString &path)
{
    TranslationEntry entry;
    entry.path = path;
    entry.file_name = QFileInfo(path).fileName();
    const QHash<QString, QString> &info = db.info();
    entry.name = info.value(u"name"_s);
    // With no stored name, the file's base name stands in: "WEB.db" gives "WEB".
    if (entry.name.isEmpty())
        entry.name = QFileInfo(path).completeBaseName();
    entry.abbreviation = info.value(u"abbreviation"_s);
    entry.language = info.value(u"language"_s);
    entry.copyright = info.value(u"copyright"_s);
    return entry;
}

} // namespace

QString TranslationEntry::label() const
{
    // The abbreviation is appended only when it adds something.
    if (abbreviation.isEmpty() || abbreviation == name)
        return name;
    return name + u"（"_s + abbreviation + u"）"_s;
}

QStringList translation_folders(const QString &database_path, const QString &data_dir)
{
    QStringList folders;
    // The Chinese database's folder comes first, then the data folder itself; both are cleaned,
    // and a repeat is dropped.
    for (const QString &folder : {QFileInfo(database_path).absolutePath(), QFileInfo(data_dir).absoluteFilePath()}) {
        const QString clean = QDir::cleanPath(folder);
        if (!clean.isEmpty() && !folders.contains(clean))
            folders.append(clean);
    }
    return folders;
}

TranslationEntry read_translation_entry(const QString &path)
{
    // Every Error is caught, so callers get an entry with error set instead of an exception.
    try {
        const std::unique_ptr<BibleDatabase> db = open_translation(path);
        return entry_of(*db, path);
    } catch (const Error &error) {
        TranslationEntry entry;
        entry.path = path;
        entry.file_name = QFileInfo(path).fileName();
        entry.name = QFileInfo(path).completeBaseName();
        entry.error = error.message();
        return entry;
    }
}

QList<TranslationEntry> find_translations(const QStringList &folders, const QString &primary_file_name)
{
    QList<TranslationEntry> entries;
    // Seeded with the Chinese database's name, so it is never offered. A name seen in an earlier
    // folder hides the same name later.
    QSet<QString> seen{primary_file_name};
    for (const QString &folder : folders) {
        const QFileInfoList files =
            QDir(folder).entryInfoList({u"*.db"_s}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &file : files) {
            if (seen.contains(file.fileName()))
                continue;
            seen.insert(file.fileName());
            entries.append(read_translation_entry(file.absoluteFilePath()));
        }
    }
    return entries;
}

TranslationEntry locate_translation(const QString &file_name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(file_name);
        // The first folder with a regular file of that name decides, even when that file turns out
        // to be unusable.
        if (QFileInfo(path).isFile())
            return read_translation_entry(path);
    }
    // Found in no folder: the entry has no path and carries the missing-file message.
    TranslationEntry entry;
    entry.file_name = file_name;
    entry.name = QFileInfo(file_name).completeBaseName();
    entry.error = missing_message(file_name);
    return entry;
}

SecondTranslation::SecondTranslation(const QString &path) : m_db(open_translation(path))
{
    // open_translation throws before this line runs, so a constructed object always has an open
    // database.
    m_entry = entry_of(*m_db, path);
}

QString SecondTranslation::credit() const
{
    return u"和合本 · "_s + m_entry.name;
}

const QHash<int, QString> &SecondTranslation::chapter_texts(BibleDatabase &primary, const QString &book, int chapter)
{
    // The pairing is the primary text's: another one starts afresh.
    if (m_primary != &primary) {
        // The cache is dropped when another primary database is passed, so pairings made against
        // another numbering are never reused.
        m_chapters.clear();
        m_primary = &primary;
    }
    const std::pair<QString, int> key{book, chapter};
    const auto cached = m_chapters.constFind(key);
    if (cached != m_chapters.cend())
        return *cached;

    QHash<int, QString> texts;
    // An empty primary chapter pairs nothing, and the loop below stops at once.
    const QList<LogicalVerse> own = primary.get_logical_verses(book, chapter);
    qsizetype owner = 0;
    for (const LogicalVerse &unit : m_db->get_logical_verses(book, chapter)) {
        if (own.isEmpty())
            break;
        // Blank and placeholder units are skipped, so they never add a stray space to a verse's
        // text.
        if (unit.text.trimmed().isEmpty() || BibleDatabase::is_placeholder(unit.text))
            continue;
        // Both lists ascend: the owner only moves forward.
        while (owner + 1 < own.size() && own[owner + 1].start <= unit.start)
            ++owner;
        QString &text = texts[own[owner].start];
        if (!text.isEmpty())
            text += u' ';
        text += unit.text.trimmed();
    }
    // Stored even when empty, so a chapter the translation lacks is not paired again.
    return *m_chapters.insert(key, texts);
}

QStringList SecondTranslation::texts_for(BibleDatabase &primary, const QString &book, const QList<VerseRow> &rows)
{
    QStringList texts;
    texts.reserve(rows.size());
    for (const VerseRow &row : rows)
        texts.append(chapter_texts(primary, book, row.chapter).value(label_start(row.label)));
    return texts;
}

void SecondTranslation::attach(BibleDatabase &primary, const QString &book, QList<VerseRow> &rows)
{
    const QStringList texts = texts_for(primary, book, rows);
    // texts has one entry per row, in row order, so it lines up with rows by index.
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].second_text = texts[i];
}

} // namespace veridane

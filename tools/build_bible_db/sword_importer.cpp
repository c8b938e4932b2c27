// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sword_importer.h"

#include "bible_db_writer.h"
#include "usfx_importer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <markupfiltmgr.h>
#include <swlog.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace veridane::tools {

namespace {

// The numbering of the program's Chinese text, and the 66 books in canonical order.
constexpr const char *TARGET_VERSIFICATION = "KJV";

// A missing key gives an empty string; surrounding whitespace is trimmed away.
QString config_entry(const sword::SWModule &module, const char *key)
{
    const char *value = module.getConfigEntry(key);
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

QString first_entry(const sword::SWModule &module, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString value = config_entry(module, key);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// Number of words in a heading, markup left out.
int word_count(const QString &markup)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString text = markup;
    // Tags become spaces rather than nothing, so "A<x/>Psalm" counts as 2 words; "A Psalm of
    // <w>David</w>" counts 4.
    text.replace(tags, QStringLiteral(" "));
    return int(text.split(u' ', Qt::SkipEmptyParts).size());
}

bool is_opening(QChar c)
{
    return c.category() == QChar::Punctuation_Open || c.category() == QChar::Punctuation_InitialQuote;
}

// Together with starts_word, this decides whether a removed note or heading sat between two words;
// a letter, number, mark, closing bracket, final quote or punctuation such as '.' or ',' can end a
// word.
bool ends_word(QChar c)
{
    const QChar::Category category = c.category();
    return c.isLetterOrNumber() || c.isMark() || category == QChar::Punctuation_Close
           || category == QChar::Punctuation_FinalQuote || category == QChar::Punctuation_Other;
}

bool starts_word(QChar c)
{
    // A letter, number, opening bracket or initial quote can start a word, so a following ','
    // never gets a space in front of it.
    return c.isLetterOrNumber() || is_opening(c);
}

// One verse in the target numbering while it is being assembled; see read_book and cover.
struct TargetVerse
{
    QString text;
    bool covered = false; // part of the verse before it (a linked entry or a mapped range)
};

using TargetKey = std::tuple<int, int, int>; // canonical book index, chapter, verse

// Opens the SWORD manager, finds the requested Bible module and sets the rendering options that
// TranslationBuilder relies on.
class ModuleReader
{
public:
    ModuleReader(const QString &module_name, const QString &sword_path)
    {
        // libsword reports missing optional files on standard error; only real errors matter here.
        sword::SWLog::getSystemLog()->setLogLevel(sword::SWLog::LOG_ERROR);
        // An explicit folder is checked and used as the manager's configuration path; without one,
        // libsword looks in its default locations. The FMT_PLAIN filter manager makes renderText
        // produce plain text.
        if (!sword_path.isEmpty()) {
            if (!QFileInfo(sword_path).isDir())
                fail(sword_path, 0, QStringLiteral("the SWORD module folder does not exist"));
            // libsword takes a char path, hence the absolute native form in the local 8-bit
            // encoding.
            const QByteArray path = QDir::toNativeSeparators(QFileInfo(sword_path).absoluteFilePath()).toLocal8Bit();
            m_manager = std::make_unique<sword::SWMgr>(path.constData(), true,
                                                       new sword::MarkupFilterMgr(sword::FMT_PLAIN), false, false);
        } else {
            m_manager = std::make_unique<sword::SWMgr>(new sword::MarkupFilterMgr(sword::FMT_PLAIN));
        }
        m_module = find_module(module_name);
        // The error lists the installed Bible texts, or "none", so the user can correct the module
        // name.
        if (!m_module) {
            QStringList installed;
            for (const auto &[name, module] : m_manager->getModules()) {
                if (QString::fromUtf8(module->getType()) == u"Biblical Texts")
                    installed.append(QString::fromUtf8(name.c_str()));
            }
            fail(module_name, 0,
                 QStringLiteral("no such SWORD Bible module (installed: %1)")
                     .arg(installed.isEmpty() ? QStringLiteral("none") : installed.join(QStringLiteral(", "))));
        }
        // A module can be found by name and still be a commentary or dictionary; only Bible texts
        // can be read by verse.
        if (QString::fromUtf8(m_module->getType()) != u"Biblical Texts")
            fail(module_name, 0, QStringLiteral("not a Bible text but \"%1\"").arg(QString::fromUtf8(m_module->getType())));

        // Everything the plain text leaves out is switched off here; headings stay on, so that the
        // psalm superscriptions kept by prepare_entry_markup are rendered.
        const std::pair<const char *, const char *> options[] = {
            {"Footnotes", "Off"},          {"Cross-references", "Off"}, {"Strong's Numbers", "Off"},
            {"Morphological Tags", "Off"}, {"Lemmas", "Off"},           {"Morpheme Segmentation", "Off"},
            {"Headings", "On"},            {"Words of Christ in Red", "Off"}, {"Transliterated Forms", "Off"},
            {"Enumerations", "Off"},       {"Glosses", "Off"},          {"Textual Variants", "Primary Reading"},
        };
        // The options are global to the manager and take effect for every entry rendered through
        // it.
        for (const auto &[option, value] : options)
            m_manager->setGlobalOption(option, value);
        // SourceType selects which markup prepare_entry_markup removes before rendering.
        m_source_type = config_entry(*m_module, "SourceType");
    }

    sword::SWModule &module() const { return *m_module; }
    const QString &source_type() const { return m_source_type; }

private:
    // An exact name is tried first, then a case-insensitive match, so "abc" finds a module named
    // "ABC".
    sword::SWModule *find_module(const QString &name) const
    {
        const QByteArray utf8 = name.toUtf8();
        if (sword::SWModule *exact = m_manager->getModule(utf8.constData()))
            return exact;
        for (const auto &[key, module] : m_manager->getModules()) {
            if (QString::fromUtf8(key.c_str()).compare(name, Qt::CaseInsensitive) == 0)
                return module;
        }
        return nullptr;
    }

    std::unique_ptr<sword::SWMgr> m_manager;
    sword::SWModule *m_module = nullptr;
    QString m_source_type;
};

// Reads every verse of the module and stores it under its KJV number in m_verses; read_all must
// run before rows(). m_book_index is shared state that read_book, target_range and canonical_index
// all read for the book being processed.
class TranslationBuilder
{
public:
    TranslationBuilder(ModuleReader &reader, SwordImportStats &stats) : m_reader(reader), m_stats(stats) {}

    void read_all()
    {
        sword::SWModule &module = m_reader.module();
        // The module creates the key and the caller owns it; the unique_ptr frees it.
        std::unique_ptr<sword::SWKey> key_holder(module.createKey());
        auto *key = dynamic_cast<sword::VerseKey *>(key_holder.get());
        if (!key)
            fail(m_stats.module, 0, QStringLiteral("the module is not addressed by verse"));
        // With intros off, book and chapter introductions are not visited as verses.
        key->setIntros(false);
        m_stats.versification = QString::fromUtf8(key->getVersificationSystem());
        m_target.setVersificationSystem(TARGET_VERSIFICATION);
        m_target.setIntros(false);
        // When both numberings are KJV, target_range returns each verse as it is and no mapping is
        // done.
        m_same_numbering = m_stats.versification == QString::fromLatin1(TARGET_VERSIFICATION);

        const auto *manager = sword::VersificationMgr::getSystemVersificationMgr();
        const sword::VersificationMgr::System *canon = manager->getVersificationSystem(TARGET_VERSIFICATION);
        const sword::VersificationMgr::System *source = manager->getVersificationSystem(key->getVersificationSystem());
        if (!canon || !source)
            fail(m_stats.module, 0, QStringLiteral("unknown versification %1").arg(m_stats.versification));
        // The canonical index of a book is its position in the KJV list, bounded by the number of
        // canonical books.
        for (int book = 0; book < canon->getBookCount() && book < int(CANONICAL_BOOKS.size()); ++book) {
            const char *osis = canon->getBook(book)->getOSISName();
            // 1-based, 0 when the module's versification has no such book.
            const int source_book = source->getBookNumberByOSISName(osis);
            // A book the module's versification does not have is skipped and gets no rows.
            if (source_book <= 0)
                continue;
            // Filled in as books are read; canonical_index looks names up here.
            m_book_by_osis.insert(QString::fromLatin1(osis), book);
            m_book_index = book;
            read_book(*key, osis, *source->getBook(source_book - 1));
        }
    }

    // m_verses is a std::map ordered by (book, chapter, verse), so rows come out in canonical
    // order. chapter_count must start at zero; each book ends up holding its highest chapter that
    // has a kept row.
    std::vector<ScriptureRow> rows(ChapterCounts &chapter_count) const
    {
        std::vector<ScriptureRow> rows;
        rows.reserve(m_verses.size());
        std::tuple<int, int> last_chapter{-1, -1};
        bool previous_kept = false;
        for (const auto &[key, verse] : m_verses) {
            const auto [book, chapter, number] = key;
            // A new chapter resets previous_kept, so a dash never continues the last verse of the
            // chapter before.
            if (std::tuple<int, int>(book, chapter) != last_chapter) {
                last_chapter = {book, chapter};
                previous_kept = false;
            }
            // Example: verse 5 has text and 6 and 7 are covered and empty, so 6 and 7 both become
            // "-". A covered verse 1 has no verse with text before it and is dropped.
            if (!verse.text.isEmpty()) {
                rows.push_back({book, chapter, number, verse.text});
            } else if (verse.covered && previous_kept) {
                // Only right after a verse with text: the dash then extends that verse.
                rows.push_back({book, chapter, number, QStringLiteral("-")});
            } else {
                // A dropped verse breaks the chain, so a covered verse after it is dropped too.
                previous_kept = false;
                continue;
            }
            previous_kept = true;
            chapter_count[size_t(book)] = std::max(chapter_count[size_t(book)], chapter);
        }
        return rows;
    }

private:
    void read_book(sword::VerseKey &key, const char *osis, const sword::VersificationMgr::Book &book)
    {
        sword::SWModule &module = m_reader.module();
        QString previous_raw;
        std::optional<TargetKey> previous_target;
        for (int chapter = 1; chapter <= book.getChapterMax(); ++chapter) {
            // Positions the key on verse 1 of the chapter; setVerse then moves it within the
            // chapter, following the source's verse counts.
            key.setText(QStringLiteral("%1 %2:1").arg(QString::fromLatin1(osis)).arg(chapter).toUtf8().constData());
            // Cleared for each chapter, so a verse is never taken as linked to the last verse of
            // the previous chapter.
            previous_raw.clear();
            for (int verse = 1; verse <= book.getVerseMax(chapter); ++verse) {
                key.setVerse(verse);
                module.setKey(key);
                const QString raw = QString::fromUtf8(module.getRawEntry());
                const auto [first, last] = target_range(key, chapter, verse);
                // A linked entry repeats the text of the verse it is linked to: it is part of that one.
                const bool linked = !raw.isEmpty() && raw == previous_raw && previous_target && is_linked(key);
                previous_raw = raw;
                if (linked) {
                    // The linked verse's whole target range, its first verse included, is marked
                    // as belonging to the verse that carries the text.
                    cover(*previous_target, first, last, true);
                    continue;
                }
                const QString markup = prepare_entry_markup(raw, m_reader.source_type());
                const QByteArray utf8 = markup.toUtf8();
                // The markup is cleaned first, rendered to plain text by the module's filters,
                // then settled into single-spaced text.
                const QString text = settle_plain_text(QString::fromUtf8(module.renderText(utf8.constData()).c_str()));
                // A verse without text is counted and creates no entry, so any cover made earlier
                // for that target verse stays.
                if (text.isEmpty()) {
                    ++m_stats.empty;
                    continue;
                }
                // Only a change of chapter or verse counts: a source verse 3:19 placed at 4:1 adds
                // one to renumbered.
                if (first != TargetKey{std::get<0>(first), chapter, verse})
                    ++m_stats.renumbered;
                TargetVerse &target = m_verses[first];
                // Two source verses mapped to the same target verse are joined with a space, in
                // reading order.
                if (!target.text.isEmpty()) {
                    target.text += u' ' + text;
                    ++m_stats.joined;
                } else {
                    target.text = text;
                }
                // A verse with its own text no longer counts as covered, even if an earlier range
                // had marked it.
                target.covered = false;
                cover(first, first, last, false);
                // Remembered as the owner for a linked entry that may follow.
                previous_target = first;
            }
        }
    }

    // Target verses after first up to last belong to first's text.
    void cover(const TargetKey &owner, const TargetKey &first, const TargetKey &last, bool including_first)
    {
        const auto [book, chapter, from] = first;
        // Only verses in first's chapter are covered; when last lies in another chapter or book,
        // the range shrinks to first alone. Example: first (0,3,5), last (0,3,7), not including
        // first, marks 6 and 7.
        const int to = std::get<1>(last) == chapter && std::get<0>(last) == book ? std::get<2>(last) : from;
        for (int verse = including_first ? from : from + 1; verse <= to; ++verse) {
            const TargetKey key{book, chapter, verse};
            // The owner is never marked as covered, and verses that already have text are left as
            // they are.
            if (key == owner)
                continue;
            auto it = m_verses.find(key);
            if (it == m_verses.end())
                m_verses[key].covered = true;
            else if (it->second.text.isEmpty())
                it->second.covered = true;
        }
    }

    bool is_linked(const sword::VerseKey &key) const
    {
        sword::VerseKey previous(key);
        // The entry just before key in the module's own numbering, compared with key by libsword.
        previous.decrement();
        return m_reader.module().isLinked(&previous, &key);
    }

    // The first and last target verse of a source verse; both the verse itself when the
    // numberings agree.
    std::pair<TargetKey, TargetKey> target_range(const sword::VerseKey &key, int chapter, int verse)
    {
        const int book = m_book_index;
        if (m_same_numbering)
            return {{book, chapter, verse}, {book, chapter, verse}};
        // Bounds left by the previous mapping would hold the key inside them.
        m_target.clearBounds();
        // Maps the source verse into m_target's KJV numbering.
        m_target.positionFrom(key);
        // An error means the verse has no number of its own there; libsword then places the key on
        // the verse it falls into, which is where its text goes.
        const bool missing = m_target.popError() != 0;
        const auto place = [this](const sword::VerseKey &at) -> TargetKey {
            return {canonical_index(at), at.getChapter(), at.getVerse()};
        };
        // A source verse that spans several KJV verses sets bounds, and the range runs from the
        // lower to the upper bound.
        if (!missing && m_target.isBoundSet())
            return {place(m_target.getLowerBound()), place(m_target.getUpperBound())};
        const TargetKey at = place(m_target);
        return {at, at};
    }

    // A mapped verse stays in its book; one that libsword places in another book (which its
    // mapping tables never do for the 66 books) is kept in the book it came from.
    int canonical_index(const sword::VerseKey &key) const
    {
        const auto found = m_book_by_osis.constFind(QString::fromLatin1(key.getOSISBookName()));
        // Looks up the OSIS name of the mapped book, and falls back to the current book when the
        // name is not among those read so far.
        return found != m_book_by_osis.cend() ? *found : m_book_index;
    }

    ModuleReader &m_reader;
    SwordImportStats &m_stats;
    sword::VerseKey m_target;
    bool m_same_numbering = false;
    int m_book_index = 0;
    // Ordered by key, which gives rows() its canonical order.
    std::map<TargetKey, TargetVerse> m_verses;
    QHash<QString, int> m_book_by_osis; // KJV OSIS name -> canonical index (the KJV order is the canonical one)
};

} // namespace

// Tries the abbreviation first, then the module name; only ASCII letters, digits, '-', '_' and '.'
// survive. "Ab c!" gives "Abc.db"; when neither yields a character, the name is "translation.db".
QString translation_file_name(const QString &abbreviation, const QString &module)
{
    for (const QString &candidate : {abbreviation, module}) {
        QString name;
        for (const QChar c : candidate) {
            if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'
                || c == u'_' || c == u'.')
                name += c;
        }
        // Leading dots are stripped, so the name is neither hidden nor "." or "..".
        while (name.startsWith(u'.'))
            name.remove(0, 1);
        if (!name.isEmpty())
            return name + QStringLiteral(".db");
    }
    return QStringLiteral("translation.db");
}

// Notes, headings and speaker labels are replaced by WORD_BREAK_MARK instead of being deleted, so
// settle_plain_text can decide later whether a space belongs there. The patterns are static and
// compiled only once.
QString prepare_entry_markup(const QString &raw, const QString &source_type)
{
    static const QRegularExpression notes(QStringLiteral("<note\\b[^>]*/>|<note\\b[^>]*>.*?</note\\s*>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression gbf_notes(QStringLiteral("<RF>.*?<Rf>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression gbf_headings(QStringLiteral("<TS>.*?<Ts>"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression thml_headings(QStringLiteral("<div\\s+class=\"sechead\"[^>]*>.*?</div>"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression titles(QStringLiteral("<title\\b([^>]*)/>|<title\\b([^>]*)>(.*?)</title\\s*>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression canonical(QStringLiteral("\\bcanonical\\s*=\\s*[\"']true[\"']"));
    static const QRegularExpression speakers(QStringLiteral("<speaker\\b[^>]*/>|<speaker\\b[^>]*>.*?</speaker\\s*>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QString mark(QChar{WORD_BREAK_MARK});

    QString text = raw;
    const QString type = source_type.toLower();
    // Most verses hold neither notes nor headings: no pattern needs to run over them.
    if (!text.contains(u'<'))
        return text;
    // GBF marks notes as <RF>…<Rf> and headings as <TS>…<Ts>; no other rule applies to it.
    if (type == u"gbf") {
        text.replace(gbf_notes, mark);
        text.replace(gbf_headings, mark);
        return text;
    }
    // OSIS and ThML share the <note> form, self-closing or with content.
    if (text.contains(QStringLiteral("<note")))
        text.replace(notes, mark);
    // ThML headings are section divs, all of them removed; the title rules below are only for OSIS
    // and TEI.
    if (type == u"thml") {
        text.replace(thml_headings, mark);
        return text;
    }
    // The Song of Songs' speaker labels ("Lover", "Beloved") are no part of the translation, as
    // the Chinese text's ［新娘］ are not.
    if (text.contains(QStringLiteral("<speaker")))
        text.replace(speakers, mark);
    // OSIS (and TEI): a canonical title of more than one word is scripture (a psalm's
    // superscription); section headings and the Hebrew letters over Psalm 119's stanzas are not.
    if (!text.contains(QStringLiteral("<title")))
        return text;
    // The text is rebuilt piece by piece: the text between matches is copied, and each title is
    // either kept or replaced by the mark.
    QString kept;
    qsizetype last = 0;
    auto matches = titles.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // A title is kept only if it has content (self-closing titles never are), has
        // canonical="true" among its attributes and is longer than one word.
        const bool keep = match.capturedLength(3) > 0 && canonical.match(match.captured(2)).hasMatch()
                          && word_count(match.captured(3)) > 1;
        kept += QStringView(text).mid(last, match.capturedStart() - last);
        // A kept title is followed by a mark too, so it does not run straight into the verse text.
        kept += keep ? match.captured(0) + mark : mark;
        last = match.capturedEnd();
    }
    kept += QStringView(text).mid(last);
    return kept;
}

// Turns every whitespace character into a space, drops soft hyphens and byte-order marks, and
// resolves each run of marks into one space or none; simplified() then trims the text and
// collapses repeated spaces.
QString settle_plain_text(const QString &rendered)
{
    QString text;
    text.reserve(rendered.size());
    for (qsizetype i = 0; i < rendered.size(); ++i) {
        const QChar c = rendered.at(i);
        if (c == QChar(0x00AD) || c == QChar(0xFEFF)) // soft hyphens and stray byte-order marks
            continue;
        if (c != QChar(WORD_BREAK_MARK)) {
            text += c.isSpace() ? QChar(u' ') : c;
            continue;
        }
        qsizetype next = i + 1;
        while (next < rendered.size() && rendered.at(next) == QChar(WORD_BREAK_MARK))
            ++next;
        // Example: "end." mark "Next" gets a space, because '.' ends a word and 'N' starts one;
        // "word" mark "," gets none. A mark at the start or end of the text adds nothing.
        const bool between_words = !text.isEmpty() && next < rendered.size() && ends_word(text.back())
                                   && starts_word(rendered.at(next));
        if (between_words)
            text += u' ';
        // Skips the whole run of marks; the loop's ++i then lands on the first character after it.
        i = next - 1;
    }
    return text.simplified();
}

SwordImportStats build_translation_database(const QString &module_name, const QString &output,
                                            const QString &sword_path)
{
    SwordImportStats stats;
    ModuleReader reader(module_name, sword_path);
    sword::SWModule &module = reader.module();
    stats.module = QString::fromUtf8(module.getName());
    stats.name = QString::fromUtf8(module.getDescription()).trimmed();
    const QString abbreviation = first_entry(module, {"Abbreviation"});

    stats.output = output;
    // When the output is an existing folder, the file inside it is named from the abbreviation or
    // the module name.
    if (QFileInfo(output).isDir())
        stats.output = QDir(output).filePath(translation_file_name(abbreviation, stats.module));

    TranslationBuilder builder(reader, stats);
    builder.read_all();
    ChapterCounts chapter_count{};
    const std::vector<ScriptureRow> rows = builder.rows(chapter_count);
    // "-" rows are placeholders for covered verses; every other row counts as a verse.
    for (const ScriptureRow &row : rows) {
        if (row.text != u"-")
            ++stats.verses;
        else
            ++stats.placeholders;
    }
    // Stops before anything is written, so an existing database is left as it was.
    if (stats.verses == 0)
        fail(stats.module, 0, QStringLiteral("the module holds no verse of the 66 canonical books"));
    std::set<std::pair<int, int>> chapters;
    for (const ScriptureRow &row : rows)
        chapters.insert({row.book, row.chapter});
    stats.chapters = int(chapters.size());
    // A book counts only if at least one of its rows was kept, which rows() shows as a nonzero
    // chapter count.
    for (const int count : chapter_count)
        stats.books += count > 0 ? 1 : 0;

    // Empty name and abbreviation fall back to the module name; the other values are stored as
    // they are, even when empty.
    const TranslationInfo info{
        {QStringLiteral("name"), stats.name.isEmpty() ? stats.module : stats.name},
        {QStringLiteral("abbreviation"), abbreviation.isEmpty() ? stats.module : abbreviation},
        {QStringLiteral("language"), QString::fromUtf8(module.getLanguage())},
        {QStringLiteral("copyright"), first_entry(module, {"ShortCopyright", "Copyright", "DistributionLicense"})},
        {QStringLiteral("license"), config_entry(module, "DistributionLicense")},
        {QStringLiteral("module"), stats.module},
        {QStringLiteral("version"), config_entry(module, "Version")},
        {QStringLiteral("source_versification"), stats.versification},
        {QStringLiteral("versification"), QString::fromLatin1(TARGET_VERSIFICATION)},
    };
    // The database is written to a temporary file; errors still name stats.output, which replaces
    // the old file only after a complete write.
    publish_database(stats.output, [&](const QString &temp_path) {
        write_scripture_database(temp_path, stats.output, rows, chapter_count, info);
    });
    return stats;
}

} // namespace veridane::tools

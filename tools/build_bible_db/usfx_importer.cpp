// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "usfx_importer.h"

#include "bible_db_writer.h"

#include "core/canonical_books.h"
#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <vector>

namespace veridane::tools {

namespace {

// Sizes both code tables, so every canonical index from 0 to BOOK_COUNT - 1 selects a USFM code
// and a pinyin code, and checked_book_index rejects everything else.
constexpr int BOOK_COUNT = int(CANONICAL_BOOKS.size());
// Must equal the position of "SNG" in USFM_CODES (GEN is 0, so SNG is 21); only verses of this
// book go through strip_speaker_labels.
constexpr int SONG_OF_SONGS = 21; // 雅歌: the only book whose speaker labels are not scripture

// USFM codes in canonical order; the position is the canonical index.
constexpr std::array<const char16_t *, BOOK_COUNT> USFM_CODES{{
    u"GEN", u"EXO", u"LEV", u"NUM", u"DEU", u"JOS", u"JDG", u"RUT", u"1SA", u"2SA", u"1KI",
    u"2KI", u"1CH", u"2CH", u"EZR", u"NEH", u"EST", u"JOB", u"PSA", u"PRO", u"ECC", u"SNG",
    u"ISA", u"JER", u"LAM", u"EZK", u"DAN", u"HOS", u"JOL", u"AMO", u"OBA", u"JON", u"MIC",
    u"NAM", u"HAB", u"ZEP", u"HAG", u"ZEC", u"MAL", u"MAT", u"MRK", u"LUK", u"JHN", u"ACT",
    u"ROM", u"1CO", u"2CO", u"GAL", u"EPH", u"PHP", u"COL", u"1TH", u"2TH", u"1TI", u"2TI",
    u"TIT", u"PHM", u"HEB", u"JAS", u"1PE", u"2PE", u"1JN", u"2JN", u"3JN", u"JUD", u"REV",
}};

// Written out by hand rather than derived: readings like 传 (chuán/zhuàn) and 俄 (é) need a
// human choice, and the table must never change under an operator's fingers.
constexpr std::array<const char16_t *, BOOK_COUNT> PINYIN_CODES{{
    u"csj",   u"cajj",  u"lwj",   u"msj",   u"smj",     u"ysyj",    u"ssj",   u"ldj",
    u"smejs", u"smejx", u"lwjs",  u"lwjx",  u"ldzs",    u"ldzx",    u"yslj",  u"nxmj",
    u"ystj",  u"ybj",   u"sp",    u"zy",    u"cds",     u"yg",      u"ysys",  u"ylms",
    u"ylmag", u"yxjs",  u"dyls",  u"hxas",  u"yes",     u"amss",    u"ebdys", u"yns",
    u"mjs",   u"nhs",   u"hbgs",  u"xfys",  u"hgs",     u"sjlys",   u"mljs",  u"mtfy",
    u"mkfy",  u"ljfy",  u"yhfy",  u"stxz",  u"lms",     u"gldqs",   u"gldhs", u"jlts",
    u"yfss",  u"flbs",  u"glxs",  u"tslnjqs", u"tslnjhs", u"tmtqs", u"tmths", u"tds",
    u"flms",  u"xbls",  u"ygs",   u"bdqs",  u"bdhs",    u"yhys",    u"yhes",  u"yhss",
    u"yds",   u"qsl",
}};

// A verse whose entire trimmed text equals this marker is stored as MERGED_VERSE_TEXT and counted
// in stats.placeholders; any other text around it keeps the verse as written.
const QString MERGE_PLACEHOLDER = QStringLiteral("并于上节");
const QString MERGED_VERSE_TEXT = QStringLiteral("-");
// Full-width brackets, so ASCII brackets in verse text are never taken for labels.
constexpr QChar LABEL_OPEN = u'［';
constexpr QChar LABEL_CLOSE = u'］';

// Elements whose content is not verse text (titles, headings, notes); anything else is
// looked through, so verses wrapped in <p> or <q> still import.
bool is_skipped_element(QStringView name)
{
    // The whole subtree of a matching element is ignored, nested children included, through
    // m_skip_depth in UsfxParser.
    static const QSet<QString> skipped{
        QStringLiteral("h"),  QStringLiteral("id"), QStringLiteral("ide"), QStringLiteral("rem"),
        QStringLiteral("toc"), QStringLiteral("mt"), QStringLiteral("ms"), QStringLiteral("s"),
        QStringLiteral("f"),  QStringLiteral("fe"), QStringLiteral("x"),
    };
    return skipped.contains(name.toString());
}

// rows is sorted by book, chapter and verse before it is returned; chapter_count holds, per
// canonical index, the highest chapter number that produced a verse.
struct ParsedBible
{
    std::vector<ScriptureRow> rows;
    ChapterCounts chapter_count{};
    ImportStats stats;
};

// Digits only, at least 1; "1-2", "+3", " 4" and "0" are all rejected.
int positive_id(QStringView value)
{
    // Six digits cap the value at 999999, which stays below 2^20 and so fits the 20-bit fields of
    // UsfxParser::key.
    if (value.isEmpty() || value.size() > 6)
        return 0;
    int n = 0;
    for (QChar c : value) {
        if (c < u'0' || c > u'9')
            return 0;
        // "119" builds up as 1, then 11, then 119.
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// Drops each bracketed label with its brackets and adds one to *removed for each; the caller
// trims, because a label at the start leaves the following space behind. In "［a［b］" the first
// bracket has another open before its close and stays, while "［b］" is removed; "［］" stays because
// close is i + 1.
QString strip_speaker_labels(const QString &text, int *removed)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == LABEL_OPEN) {
            const qsizetype close = text.indexOf(LABEL_CLOSE, i + 1);
            const qsizetype nextOpen = text.indexOf(LABEL_OPEN, i + 1);
            // Only a closed, non-empty, un-nested pair is a label; a stray bracket stays as written.
            if (close > i + 1 && (nextOpen < 0 || nextOpen > close)) {
                ++*removed;
                i = close + 1;
                continue;
            }
        }
        out.append(text.at(i));
        ++i;
    }
    return out;
}

class UsfxParser
{
public:
    explicit UsfxParser(const QString &path) : m_path(path) {}

    // Call once per parser: m_result is moved out at the end. Each token updates the parser state
    // in document order, and the checks after the loop run only when the whole stream was read
    // without an error.
    ParsedBible parse()
    {
        QFile file(m_path);
        // Existence is checked apart from opening, so a missing file and an unreadable one give
        // different messages.
        if (!file.exists())
            fail(m_path, 0, QStringLiteral("file not found"));
        if (!file.open(QIODevice::ReadOnly))
            fail(m_path, 0, QStringLiteral("cannot open: %1").arg(file.errorString()));
        if (file.size() == 0)
            fail(m_path, 0, QStringLiteral("file is empty"));

        m_xml.setDevice(&file);
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            switch (token) {
            // error() is [[noreturn]], so this case and the next never fall through to the
            // following label.
            case QXmlStreamReader::DTD:
                // Refusing DTDs keeps entity expansion (and its abuse) out of the picture.
                error(QStringLiteral("DTD declarations are not accepted"));
            case QXmlStreamReader::EntityReference:
                error(QStringLiteral("unresolved entity &%1;").arg(m_xml.name()));
            case QXmlStreamReader::StartElement:
                start_element();
                break;
            case QXmlStreamReader::EndElement:
                end_element();
                break;
            case QXmlStreamReader::Characters:
                characters();
                break;
            default:
                break;
            }
        }
        // The loop also ends at a parse error, which is why the error is only reported here.
        if (m_xml.hasError())
            error(QStringLiteral("not well-formed XML: %1").arg(m_xml.errorString()));
        if (m_books.isEmpty())
            fail(m_path, 0, QStringLiteral("no books found"));

        // Books and verses may appear in any order in the source; duplicates were already
        // rejected, so the order is strict.
        std::sort(m_result.rows.begin(), m_result.rows.end(), [](const ScriptureRow &a, const ScriptureRow &b) {
            if (a.book != b.book)
                return a.book < b.book;
            if (a.chapter != b.chapter)
                return a.chapter < b.chapter;
            return a.verse < b.verse;
        });
        m_result.stats.books = int(m_books.size());
        m_result.stats.chapters = int(m_chapters.size());
        m_result.stats.verses = int(m_result.rows.size());
        return std::move(m_result);
    }

private:
    [[noreturn]] void error(const QString &what) { fail(m_path, m_xml.lineNumber(), what); }

    // Packs book, chapter and verse into separate bit fields; for example book 18, chapter 119,
    // verse 176 gives 18·2^40 + 119·2^20 + 176. Verse 0 stands for the chapter itself in
    // m_chapters.
    static quint64 key(int book, int chapter, int verse)
    {
        return (quint64(book) << 40) | (quint64(chapter) << 20) | quint64(verse);
    }

    // The first element seen must be the root; after that, elements inside a skipped subtree only
    // deepen m_skip_depth, and unknown elements are passed over with their text still read.
    void start_element()
    {
        const QStringView name = m_xml.name();
        if (m_skip_depth > 0) {
            ++m_skip_depth;
            return;
        }
        if (!m_seen_root) {
            m_seen_root = true;
            if (name != u"usfx")
                error(QStringLiteral("root element is <%1>, expected <usfx>").arg(name));
            return;
        }
        const QXmlStreamAttributes attributes = m_xml.attributes(); // keeps the view below alive
        const QStringView id = attributes.value(QLatin1StringView("id"));
        if (name == u"book") {
            // A new book closes any open verse first, so text never carries over from one book to
            // the next.
            finish_verse();
            if (m_book >= 0)
                error(QStringLiteral("book inside book %1").arg(code(m_book)));
            if (id.isEmpty())
                error(QStringLiteral("book without an id"));
            const int index = usfm_book_index(id);
            if (index < 0)
                error(QStringLiteral("unknown book code \"%1\"").arg(id));
            if (m_books.contains(index))
                error(QStringLiteral("book %1 appears twice").arg(id));
            m_books.insert(index);
            m_book = index;
            // Resetting the chapter makes a <v> that comes before the first <c> of a new book an
            // error.
            m_chapter = 0;
            m_book_verses = 0;
        } else if (name == u"c") {
            if (m_book < 0)
                error(QStringLiteral("chapter outside a book"));
            finish_verse();
            // positive_id returns 0 for an invalid id, so one check covers both a missing id and a
            // malformed one.
            m_chapter = positive_id(id);
            if (m_chapter == 0)
                error(QStringLiteral("chapter id \"%1\" in %2 is not a positive integer").arg(id, code(m_book)));
        } else if (name == u"v") {
            if (m_book < 0)
                error(QStringLiteral("verse outside a book"));
            if (m_chapter == 0)
                error(QStringLiteral("verse \"%1\" in %2 comes before any chapter").arg(id, code(m_book)));
            finish_verse();
            m_verse = positive_id(id);
            if (m_verse == 0)
                error(QStringLiteral("verse id \"%1\" in %2 %3 is not a positive integer")
                          .arg(id, code(m_book))
                          .arg(m_chapter));
            // Kept so that a later duplicate can name the line of the first occurrence.
            const qint64 line = m_xml.lineNumber();
            const auto previous = m_seen_verses.constFind(key(m_book, m_chapter, m_verse));
            if (previous != m_seen_verses.cend())
                error(QStringLiteral("duplicate verse %1 %2:%3 (first at line %4)")
                          .arg(code(m_book))
                          .arg(m_chapter)
                          .arg(m_verse)
                          .arg(*previous));
            m_seen_verses.insert(key(m_book, m_chapter, m_verse), line);
            // Text builds up from here until the next <v>, <c>, <book>, <ve> or </book> calls
            // finish_verse.
            m_in_verse = true;
            m_text.clear();
        } else if (name == u"ve") {
            finish_verse();
        } else if (is_skipped_element(name)) {
            // Depth 1 marks the skipped element itself; its own end tag brings the depth back to 0
            // and returns before the book check in end_element.
            m_skip_depth = 1;
        }
    }

    void end_element()
    {
        if (m_skip_depth > 0) {
            --m_skip_depth;
            return;
        }
        // At the end of a book the open verse is closed and at least one verse is required;
        // resetting m_book lets the next <book> pass the nesting check.
        if (m_xml.name() == u"book" && m_book >= 0) {
            finish_verse();
            if (m_book_verses == 0)
                error(QStringLiteral("book %1 has no verses").arg(code(m_book)));
            m_book = -1;
            m_chapter = 0;
        }
    }

    // Text in skipped elements is dropped. Whitespace between verses is allowed, but any other
    // text outside a verse stops the import.
    void characters()
    {
        if (m_skip_depth > 0)
            return;
        if (m_in_verse) {
            m_text += m_xml.text();
        } else if (!m_xml.isWhitespace()) {
            // Text between verses would otherwise vanish without a trace.
            error(QStringLiteral("text outside any verse: \"%1\"").arg(m_xml.text().trimmed().left(20)));
        }
    }

    // Does nothing when no verse is open, so every boundary can call it without a check. An open
    // verse always yields a row, even when its trimmed text is empty.
    void finish_verse()
    {
        if (!m_in_verse)
            return;
        m_in_verse = false;
        QString text = m_text.trimmed();
        // The placeholder test comes first, so a merged verse in the Song of Songs is never passed
        // through label stripping.
        if (text == MERGE_PLACEHOLDER) {
            text = MERGED_VERSE_TEXT;
            ++m_result.stats.placeholders;
        } else if (m_book == SONG_OF_SONGS) {
            const int before = m_result.stats.labels_removed;
            text = strip_speaker_labels(text, &m_result.stats.labels_removed);
            // Trims again only when a label went, e.g. "［新娘］ 愿他" would otherwise keep a leading
            // space.
            if (m_result.stats.labels_removed != before)
                text = text.trimmed();
        }
        m_result.rows.push_back(ScriptureRow{m_book, m_chapter, m_verse, std::move(text)});
        m_chapters.insert(key(m_book, m_chapter, 0));
        // Records the highest chapter that had a verse, not the number of chapters seen.
        m_result.chapter_count[m_book] = std::max(m_result.chapter_count[m_book], m_chapter);
        ++m_book_verses;
    }

    static QString code(int book) { return QString::fromUtf16(USFM_CODES[book]); }

    QString m_path;
    QXmlStreamReader m_xml;
    ParsedBible m_result;
    QSet<int> m_books;
    QSet<quint64> m_chapters;
    QHash<quint64, qint64> m_seen_verses; // verse key → line of its <v>
    QString m_text;
    // Above 0 while inside a skipped element; counts its open nested elements.
    int m_skip_depth = 0;
    // -1 between books; chapter and verse elements are refused in that state.
    int m_book = -1;
    int m_chapter = 0;
    int m_verse = 0;
    int m_book_verses = 0;
    bool m_seen_root = false;
    bool m_in_verse = false;
};

} // namespace

// Linear and case-insensitive: "gen" and "GEN" both give 0; an unknown code gives -1.
int usfm_book_index(QStringView code)
{
    for (int i = 0; i < BOOK_COUNT; ++i) {
        if (code.compare(QStringView(USFM_CODES[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Throws before any array access, so an out-of-range index never reads past either table.
static int checked_book_index(int canonical_index)
{
    if (canonical_index < 0 || canonical_index >= BOOK_COUNT)
        throw ValueError(QStringLiteral("book index %1 is outside 0..%2").arg(canonical_index).arg(BOOK_COUNT - 1));
    return canonical_index;
}

QString usfm_code(int canonical_index)
{
    return QString::fromUtf16(USFM_CODES[size_t(checked_book_index(canonical_index))]);
}

QString pinyin_code(int canonical_index)
{
    return QString::fromUtf16(PINYIN_CODES[size_t(checked_book_index(canonical_index))]);
}

// The same-file check runs only when both paths exist and compares canonical paths, so a symlink
// to the source is caught too.
ImportStats build_bible_database(const QString &usfx_path, const QString &db_path)
{
    const QFileInfo source(usfx_path);
    const QFileInfo target(db_path);
    if (source.exists() && target.exists() && source.canonicalFilePath() == target.canonicalFilePath())
        fail(db_path, 0, QStringLiteral("the output would overwrite the source file"));

    // Everything is read and checked before a single byte is written.
    const ParsedBible bible = UsfxParser(usfx_path).parse();

    // The writer is given a temporary path and the final path; the parsed rows and chapter counts
    // are passed in as parsed.
    publish_database(db_path, [&bible, &db_path](const QString &temp_path) {
        write_scripture_database(temp_path, db_path, bible.rows, bible.chapter_count);
    });
    // Stats come from the parse; writing adds nothing to them.
    return bible.stats;
}

} // namespace veridane::tools

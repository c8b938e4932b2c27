// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/english_books.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// Full name first, then other names and abbreviations: the SBL Handbook's, then common ones.
const std::array<QStringList, 66> &english_names()
{
    // One list per book, in canonical order. The first entry is the full name: english_book_name
    // returns it, and only full names are matched by their beginnings.
    static const std::array<QStringList, 66> names{{
        {u"Genesis"_s, u"Gen"_s, u"Gn"_s, u"Ge"_s},
        {u"Exodus"_s, u"Exod"_s, u"Exo"_s, u"Ex"_s},
        {u"Leviticus"_s, u"Lev"_s, u"Lv"_s, u"Le"_s},
        {u"Numbers"_s, u"Num"_s, u"Nm"_s, u"Nu"_s, u"Nb"_s},
        {u"Deuteronomy"_s, u"Deut"_s, u"Dt"_s, u"De"_s},
        {u"Joshua"_s, u"Josh"_s, u"Jos"_s, u"Jsh"_s},
        {u"Judges"_s, u"Judg"_s, u"Jdg"_s, u"Jg"_s, u"Jdgs"_s},
        {u"Ruth"_s, u"Rth"_s, u"Ru"_s},
        {u"1 Samuel"_s, u"1 Sam"_s, u"1 Sa"_s, u"1 Sm"_s, u"1 S"_s},
        {u"2 Samuel"_s, u"2 Sam"_s, u"2 Sa"_s, u"2 Sm"_s, u"2 S"_s},
        {u"1 Kings"_s, u"1 Kgs"_s, u"1 Ki"_s, u"1 Kin"_s, u"1 K"_s},
        {u"2 Kings"_s, u"2 Kgs"_s, u"2 Ki"_s, u"2 Kin"_s, u"2 K"_s},
        {u"1 Chronicles"_s, u"1 Chr"_s, u"1 Ch"_s, u"1 Chron"_s},
        {u"2 Chronicles"_s, u"2 Chr"_s, u"2 Ch"_s, u"2 Chron"_s},
        {u"Ezra"_s, u"Ezr"_s},
        {u"Nehemiah"_s, u"Neh"_s, u"Ne"_s},
        {u"Esther"_s, u"Esth"_s, u"Est"_s, u"Es"_s},
        {u"Job"_s, u"Jb"_s},
        {u"Psalms"_s, u"Ps"_s, u"Pss"_s, u"Psalm"_s, u"Psa"_s, u"Psm"_s, u"Pslm"_s},
        {u"Proverbs"_s, u"Prov"_s, u"Pr"_s, u"Prv"_s, u"Pro"_s},
        {u"Ecclesiastes"_s, u"Eccl"_s, u"Eccles"_s, u"Ecc"_s, u"Ec"_s, u"Qoh"_s, u"Qoheleth"_s},
        {u"Song of Songs"_s, u"Song"_s, u"Song of Solomon"_s, u"Cant"_s, u"Canticles"_s, u"SS"_s, u"SoS"_s},
        {u"Isaiah"_s, u"Isa"_s, u"Is"_s},
        {u"Jeremiah"_s, u"Jer"_s, u"Je"_s, u"Jr"_s},
        {u"Lamentations"_s, u"Lam"_s, u"La"_s},
        {u"Ezekiel"_s, u"Ezek"_s, u"Eze"_s, u"Ezk"_s},
        {u"Daniel"_s, u"Dan"_s, u"Da"_s, u"Dn"_s},
        {u"Hosea"_s, u"Hos"_s, u"Ho"_s},
        {u"Joel"_s, u"Jl"_s},
        {u"Amos"_s, u"Am"_s},
        {u"Obadiah"_s, u"Obad"_s, u"Ob"_s, u"Oba"_s},
        {u"Jonah"_s, u"Jon"_s, u"Jnh"_s},
        {u"Micah"_s, u"Mic"_s, u"Mc"_s},
        {u"Nahum"_s, u"Nah"_s, u"Na"_s},
        {u"Habakkuk"_s, u"Hab"_s, u"Hb"_s},
        {u"Zephaniah"_s, u"Zeph"_s, u"Zep"_s, u"Zp"_s},
        {u"Haggai"_s, u"Hag"_s, u"Hg"_s},
        {u"Zechariah"_s, u"Zech"_s, u"Zec"_s, u"Zc"_s},
        {u"Malachi"_s, u"Mal"_s, u"Ml"_s},
        {u"Matthew"_s, u"Matt"_s, u"Mt"_s, u"Mat"_s},
        {u"Mark"_s, u"Mk"_s, u"Mrk"_s, u"Mar"_s},
        {u"Luke"_s, u"Lk"_s, u"Luk"_s},
        {u"John"_s, u"Jn"_s, u"Jhn"_s, u"Joh"_s},
        {u"Acts"_s, u"Ac"_s, u"Act"_s},
        {u"Romans"_s, u"Rom"_s, u"Rm"_s, u"Ro"_s},
        {u"1 Corinthians"_s, u"1 Cor"_s, u"1 Co"_s},
        {u"2 Corinthians"_s, u"2 Cor"_s, u"2 Co"_s},
        {u"Galatians"_s, u"Gal"_s, u"Ga"_s},
        {u"Ephesians"_s, u"Eph"_s, u"Ephes"_s},
        {u"Philippians"_s, u"Phil"_s, u"Php"_s, u"Pp"_s},
        {u"Colossians"_s, u"Col"_s},
        {u"1 Thessalonians"_s, u"1 Thess"_s, u"1 Thes"_s, u"1 Th"_s},
        {u"2 Thessalonians"_s, u"2 Thess"_s, u"2 Thes"_s, u"2 Th"_s},
        {u"1 Timothy"_s, u"1 Tim"_s, u"1 Ti"_s, u"1 Tm"_s},
        {u"2 Timothy"_s, u"2 Tim"_s, u"2 Ti"_s, u"2 Tm"_s},
        {u"Titus"_s, u"Tit"_s, u"Ti"_s},
        {u"Philemon"_s, u"Phlm"_s, u"Phm"_s, u"Philem"_s},
        {u"Hebrews"_s, u"Heb"_s},
        {u"James"_s, u"Jas"_s, u"Jm"_s, u"Jam"_s},
        {u"1 Peter"_s, u"1 Pet"_s, u"1 Pe"_s, u"1 Pt"_s, u"1 P"_s},
        {u"2 Peter"_s, u"2 Pet"_s, u"2 Pe"_s, u"2 Pt"_s, u"2 P"_s},
        {u"1 John"_s, u"1 Jn"_s, u"1 Jo"_s, u"1 Jhn"_s},
        {u"2 John"_s, u"2 Jn"_s, u"2 Jo"_s, u"2 Jhn"_s},
        {u"3 John"_s, u"3 Jn"_s, u"3 Jo"_s, u"3 Jhn"_s},
        {u"Jude"_s, u"Jud"_s, u"Jd"_s},
        {u"Revelation"_s, u"Rev"_s, u"Re"_s, u"Rv"_s, u"Revelations"_s, u"Apocalypse"_s},
    }};
    return names;
}

// Lower case, the book's number as a digit, no spaces or full stops: "I Cor." → "1cor".
QString key_of(QStringView name)
{
    // Only a numeral followed by whitespace counts. "Isa" and "Is" stay untouched, while "i sam"
    // becomes "1sam".
    static const QRegularExpression number(u"^(first|second|third|1st|2nd|3rd|iii|ii|i)\\s+"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    QString key = name.toString().trimmed().toLower();
    if (const QRegularExpressionMatch match = number.match(key); match.hasMatch()) {
        const QString word = match.captured(1);
        // "first", "1st" and "i" give 1; "second", "2nd" and "ii" give 2; whatever else matched
        // ("third", "3rd", "iii") gives 3. For example, "Second Samuel" becomes "2samuel".
        const QChar digit = word == u"first" || word == u"1st" || word == u"i"    ? u'1'
                            : word == u"second" || word == u"2nd" || word == u"ii" ? u'2'
                                                                                    : u'3';
        key = digit + key.mid(match.capturedLength());
    }
    // Spaces are removed only after the numeral is read, so "1 Cor", "1Cor" and "I Cor." all give
    // "1cor".
    key.removeIf([](QChar c) { return c.isSpace() || c == u'.'; });
    return key;
}

// Built once from english_names() by index().
struct Index
{
    QHash<QString, int> by_key;          // every name and abbreviation
    std::array<QString, 66> full_keys{}; // the full names
    QList<std::pair<QString, int>> all;  // every key with its book, for beginnings
};

const Index &index()
{
    // The lambda initialises a function-local static, so the keys are computed once, on the first
    // lookup. by_key.insert keeps the last book for a key, so a key shared by two books would map
    // to the later one.
    static const Index built = [] {
        Index index;
        for (int book = 0; book < 66; ++book) {
            const QStringList &names = english_names()[size_t(book)];
            index.full_keys[size_t(book)] = key_of(names.first());
            for (const QString &name : names) {
                const QString key = key_of(name);
                index.by_key.insert(key, book);
                // all keeps each book's keys in list order, book after book, so a scan of it meets
                // books in ascending index.
                index.all.append({key, book});
            }
        }
        return index;
    }();
    return built;
}

} // namespace

// Tries an exact key first. If that fails, it accepts a beginning of one full name only. "Judge"
// is not a key, but only "judges" starts with it, so it gives 6. "Phi" starts both "philippians"
// and "philemon", so it gives absent.
std::optional<int> english_book(QStringView name)
{
    const QString key = key_of(name);
    if (key.isEmpty())
        return std::nullopt;
    const Index &books = index();
    const auto found = books.by_key.constFind(key);
    if (found != books.by_key.cend())
        return *found;
    // A key of one or two letters counts only as an exact name or abbreviation, never as the
    // beginning of a full name.
    if (key.size() < 3)
        return std::nullopt;
    std::optional<int> only;
    for (int book = 0; book < 66; ++book) {
        if (books.full_keys[size_t(book)].startsWith(key)) {
            // A second book whose full name starts with the key makes the beginning ambiguous, so
            // the search stops.
            if (only)
                return std::nullopt;
            only = book;
        }
    }
    return only;
}

QList<int> english_book_candidates(QStringView typed)
{
    QString key = key_of(typed);
    // A numeral alone, as typed so far: "II" is the start of "II Kings".
    const QString lowered = typed.toString().trimmed().toLower();
    // A bare numeral has no whitespace after it, so key_of leaves "ii" as "ii". Its length gives
    // the digit here: "ii" becomes "2", which matches "2samuel", "2kings" and so on.
    if (lowered == u"i" || lowered == u"ii" || lowered == u"iii")
        key = QString::number(lowered.size());
    QList<int> books;
    if (key.isEmpty())
        return books;
    // A bare numeral also matches keys that begin with its letters, so "i" brings in Isaiah
    // ("isaiah", "isa", "is") along with the books numbered 1.
    const bool numeral = lowered == u"i" || lowered == u"ii" || lowered == u"iii";
    for (const auto &[name, book] : index().all) {
        // A book can have several keys with the same beginning ("jn", "jhn" and "joh" for John),
        // so contains() adds each book only once.
        if ((name.startsWith(key) || (numeral && name.startsWith(lowered))) && !books.contains(book))
            books.append(book);
    }
    // The result is in ascending index, which is the canonical order of the books.
    std::sort(books.begin(), books.end());
    return books;
}

QString english_book_name(int index)
{
    // Any index outside 0 to 65 gives empty text.
    return index >= 0 && index < 66 ? english_names()[size_t(index)].first() : QString();
}

std::optional<EnglishReferenceParts> split_english_reference(const QString &text)
{
    // The book part is an optional numeral (a word followed by whitespace, or 1 to 3 with optional
    // spaces), then a letter, then letters, full stops and spaces, taken as few as possible. The
    // rest starts at the first digit. For example, "1 Cor 13:4" gives "1 Cor" and "13:4", and
    // "John" gives "John" with an empty rest. A comma or other sign before the number ("John, 3")
    // makes the match fail.
    static const QRegularExpression reference(
        u"^((?:(?:first|second|third|1st|2nd|3rd|iii|ii|i)\\s+|[1-3]\\s*)?[A-Za-z][A-Za-z.\\s]*?)\\s*(\\d.*)?$"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Checked first because a numeral on its own, such as "2" or "II", has no letter after it for
    // the main pattern to require.
    static const QRegularExpression number_only(u"^(?:[1-3]|i{1,3})\\s*$"_s, QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = text.trimmed();
    if (number_only.match(trimmed).hasMatch())
        return EnglishReferenceParts{trimmed, QString()};
    const QRegularExpressionMatch match = reference.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    // Both parts are trimmed, so spaces inside the book part remain ("Song of Songs") but spaces
    // around the parts do not.
    return EnglishReferenceParts{match.captured(1).trimmed(), match.captured(2).trimmed()};
}

} // namespace veridane

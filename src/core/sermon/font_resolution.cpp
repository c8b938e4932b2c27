// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/font_resolution.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veridane {

namespace {

// Pairs a lowercase weight word with the QFont weight it stands for. The array order below is the
// match order both for weight_from_font_name and for the stripping patterns.
struct WeightToken
{
    QStringView token;
    QFont::Weight weight;
};

// Longer words first, so that "extrabold" wins over "bold" and "extralight" over "light".
constexpr std::array<WeightToken, 13> WEIGHT_TOKENS{{
    {u"extralight", QFont::ExtraLight},
    {u"ultralight", QFont::ExtraLight},
    {u"semibold", QFont::DemiBold},
    {u"demibold", QFont::DemiBold},
    {u"extrabold", QFont::ExtraBold},
    {u"ultrabold", QFont::ExtraBold},
    {u"light", QFont::Light},
    {u"thin", QFont::Thin},
    {u"medium", QFont::Medium},
    {u"heavy", QFont::Black},
    {u"black", QFont::Black},
    {u"bold", QFont::Bold},
    {u"regular", QFont::Normal},
}};

// Each weight word with the separators before it, only where the word ends a word.
const std::array<QRegularExpression, 13> &weight_word_patterns()
{
    // Built once on first use and shared by every later call, with pattern i belonging to
    // WEIGHT_TOKENS[i]. A pattern has no word start, so "bold" would also match the end of
    // "SemiBold"; running "semibold" first removes the whole word and leaves no "Semi" behind.
    static const std::array<QRegularExpression, 13> patterns = [] {
        std::array<QRegularExpression, 13> result;
        for (size_t i = 0; i < WEIGHT_TOKENS.size(); ++i)
            result[i] = QRegularExpression(QStringLiteral("[\\s_-]*") + WEIGHT_TOKENS[i].token + QStringLiteral("\\b"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::UseUnicodePropertiesOption);
        return result;
    }();
    return patterns;
}

// Removes every weight word with its leading separators, then a trailing number, then trims
// spaces, hyphens and underscores at both ends. Example: "Title Serif_Bold 700" loses "_Bold",
// then " 700" by the size pattern, giving "Title Serif".
QString stripped_of_weight_words(const QString &name)
{
    static const QRegularExpression size_number(QStringLiteral("\\s+\\d{2,3}$"));
    // Runs after size_number, so it takes a trailing number the size pattern left, such as " 4" or
    // " 4.5".
    static const QRegularExpression decimal_number(QStringLiteral("\\s+\\d+(?:\\.\\d+)?$"));
    QString base = name;
    for (const QRegularExpression &pattern : weight_word_patterns())
        base.remove(pattern);
    base.remove(size_number);
    base.remove(decimal_number);
    qsizetype start = 0;
    qsizetype end = base.size();
    auto separator = [](QChar c) { return c == u' ' || c == u'-' || c == u'_'; };
    while (start < end && separator(base.at(start)))
        ++start;
    while (end > start && separator(base.at(end - 1)))
        --end;
    return base.mid(start, end - start);
}

// The key for the similar match: spaces removed and lowercased, so "Title Serif" and "titleserif"
// compare equal. Hyphens and underscores stay.
QString squeezed(const QString &name)
{
    return QString(name).remove(u' ').toLower();
}

// names and squeezed_names are filled together, so index i of one matches index i of the other;
// choose relies on that.
struct InstalledFamilies
{
    QStringList names;
    QStringList squeezed_names; // for the similar match
    bool asked = false;
};

InstalledFamilies &installed()
{
    // asked becomes true only after the font database was queried, so a list left empty before a
    // GUI application exists is retried on the next call.
    static InstalledFamilies families;
    // The font database needs a GUI application; without one the list stays unasked so that a
    // later call, once there is one, still asks.
    if (!families.asked && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        families.names = QFontDatabase::families();
        for (const QString &name : std::as_const(families.names))
            families.squeezed_names.append(squeezed(name));
        families.asked = true;
    }
    return families;
}

// The exact pass runs over all candidates before any similar match, so an installed fallback
// family named exactly wins over a loose match of the stored name.
QString choose(const QStringList &candidates, const QStringList &installed_names, const QStringList &squeezed_names)
{
    for (const QString &candidate : candidates) {
        for (const QString &name : installed_names) {
            if (candidate.compare(name, Qt::CaseInsensitive) == 0)
                return name;
        }
    }
    for (const QString &candidate : candidates) {
        const QString key = squeezed(candidate);
        // Keys of one to three letters are skipped, since such short keys would be found inside
        // many unrelated names.
        if (key.size() < 4)
            continue;
        for (qsizetype i = 0; i < squeezed_names.size(); ++i) {
            if (squeezed_names.at(i).contains(key) || key.contains(squeezed_names.at(i)))
                return installed_names.at(i);
        }
    }
    // With no installed families known, the first fallback name is returned as it is, untested.
    return installed_names.isEmpty() ? QStringLiteral("微软雅黑") : installed_names.first();
}

} // namespace

std::optional<QFont::Weight> weight_from_font_name(const QString &family)
{
    const QString lower = family.toLower();
    for (const WeightToken &token : WEIGHT_TOKENS) {
        if (lower.contains(token.token))
            return token.weight;
    }
    return std::nullopt;
}

QString family_without_weight(const QString &family)
{
    return stripped_of_weight_words(family.trimmed());
}

QStringList font_family_candidates(const QString &family)
{
    QStringList candidates;
    // Skips empty names and exact, case-sensitive duplicates, so a name already added keeps its
    // first and best position.
    auto add = [&candidates](const QString &name) {
        if (!name.isEmpty() && !candidates.contains(name))
            candidates.append(name);
    };
    const QString trimmed = family.trimmed();
    add(trimmed);
    add(stripped_of_weight_words(trimmed));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = trimmed.split(blanks, Qt::SkipEmptyParts);
    // Adds prefixes from all words but the last down to one word: "Title Serif Bold" offers "Title
    // Serif" (already there from stripping, so skipped), then "Title".
    for (qsizetype count = words.size() - 1; count >= 1; --count)
        add(words.first(count).join(u' '));
    for (QStringView fallback : FALLBACK_FONT_FAMILIES)
        add(fallback.toString());
    return candidates;
}

QString choose_installed_family(const QStringList &candidates, const QStringList &installed_names)
{
    // Builds the squeezed list afresh for the given names on each call; resolve_font_family uses
    // the cached list of installed() instead.
    QStringList squeezed_names;
    squeezed_names.reserve(installed_names.size());
    for (const QString &name : installed_names)
        squeezed_names.append(squeezed(name));
    return choose(candidates, installed_names, squeezed_names);
}

const QStringList &installed_font_families()
{
    return installed().names;
}

QString resolve_font_family(const QString &family)
{
    // Keyed by the stored name exactly as given, before trimming.
    static QHash<QString, QString> resolved;
    const auto found = resolved.constFind(family);
    if (found != resolved.constEnd())
        return found.value();
    const InstalledFamilies &families = installed();
    const QString chosen = choose(font_family_candidates(family), families.names, families.squeezed_names);
    // Only a choice made against the queried font list is remembered. A choice made before a GUI
    // application exists would otherwise stick to the bare fallback name.
    if (families.asked)
        resolved.insert(family, chosen);
    return chosen;
}

QFont resolve_qfont(const QString &family, double pixel_size, bool bold, bool italic)
{
    // The name's weight wins over the bold flag, but bold raises it to at least Bold. "Title
    // Light" with bold gives Bold; "Title Black" without bold keeps Black.
    QFont::Weight weight = weight_from_font_name(family).value_or(bold ? QFont::Bold : QFont::Normal);
    if (bold && weight < QFont::Bold)
        weight = QFont::Bold;
    QFont font(resolve_font_family(family));
    // Clamped before the conversion: a double outside the int range has no int value at all.
    const double size = std::isfinite(pixel_size) ? std::clamp(pixel_size, 8.0, double(std::numeric_limits<int>::max())) : 8.0;
    // NaN or infinity gives 8; 12.9 truncates to 12.
    font.setPixelSize(static_cast<int>(size));
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

} // namespace veridane

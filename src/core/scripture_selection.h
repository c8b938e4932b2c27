// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The passage value every lookup produces: one book and one or more verse runs.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <tuple>

namespace veridane {

class BibleDatabase;

// An inclusive run of verses within one chapter; a reversed run is stored swapped.
class VerseSpan
{
public:
    VerseSpan() = default;
    VerseSpan(int chapter, int start, int end);

    int chapter() const { return m_chapter; }
    int start() const { return m_start; }
    int end() const { return m_end; }

    bool contains(int chapter, int verse) const;
    // "16" or "16-18", with "3:" in front when show_chapter.
    QString label(bool show_chapter = true) const;

    friend bool operator==(const VerseSpan &, const VerseSpan &) = default;

private:
    int m_chapter = 0;
    int m_start = 0;
    int m_end = 0;
};

size_t qHash(const VerseSpan &span, size_t seed = 0) noexcept;

class ScriptureSelection
{
public:
    // Throws ValueError for an empty book or no spans. Spans are kept as given.
    ScriptureSelection(const QString &book, const QList<VerseSpan> &spans);

    const QString &book() const { return m_book; }
    const QList<VerseSpan> &spans() const { return m_spans; }

    bool is_simple() const { return m_spans.size() == 1; }
    bool is_multi_chapter() const;
    int primary_chapter() const { return m_spans.first().chapter(); }
    int primary_start() const { return m_spans.first().start(); }
    int primary_end() const { return m_spans.first().end(); }

    static ScriptureSelection single_chapter(const QString &book, int chapter, std::optional<int> start = {},
                                             std::optional<int> end = {}, std::optional<int> max_verse = {});
    static ScriptureSelection from_legacy(const QString &book, int chapter, int start, int end);
    static ScriptureSelection from_spans(const QString &book, const QList<VerseSpan> &spans);
    static QList<VerseSpan> merge_spans(QList<VerseSpan> spans);

    using VerseCountFn = std::function<std::optional<int>(const QString &book, int chapter)>;
    // Throws ValueError("empty cross-chapter range") when no chapter contributes a span.
    static ScriptureSelection expand_cross_chapter(const QString &book, int start_chapter, int start_verse,
                                                   int end_chapter, int end_verse, const VerseCountFn &verse_count);
    static std::optional<ScriptureSelection> from_space_verses(const QString &book, int chapter,
                                                               const QString &text, int max_verse);
    static std::optional<ScriptureSelection> from_history_entry(const QVariant &entry);

    std::optional<std::tuple<QString, int, int, int>> to_legacy() const;
    // {"book": …, "spans": [{"c": …, "s": …, "e": …}, …]} with keys in that order.
    QVariant to_history_entry() const;

    QString label() const;
    QString title() const;
    QString space_verse_text() const;

    friend bool operator==(const ScriptureSelection &, const ScriptureSelection &) = default;

private:
    QString m_book;
    QList<VerseSpan> m_spans;
};

size_t qHash(const ScriptureSelection &selection, size_t seed = 0) noexcept;

// Widens every span to whole logical verses; returns the input itself when nothing changed.
std::optional<ScriptureSelection> normalize_selection(BibleDatabase &database,
                                                      const std::optional<ScriptureSelection> &selection);
ScriptureSelection normalize_selection(BibleDatabase &database, const ScriptureSelection &selection);

} // namespace veridane

Q_DECLARE_METATYPE(veridane::VerseSpan)
Q_DECLARE_METATYPE(veridane::ScriptureSelection)

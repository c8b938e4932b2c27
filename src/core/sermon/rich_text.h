// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The content of a text element in its three encodings: coloured runs behind RICH_RUNS_MARK
// (written by the PPTX import), legacy HTML behind RICH_HTML_MARK (read only), and plain text.
// The form is decided by a case-sensitive marker at position 0.

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace veridane {

inline constexpr QStringView RICH_RUNS_MARK = u"<!--vd-runs-->";
inline constexpr QStringView RICH_HTML_MARK = u"<!--vd-html-->";
// A plain content equal to one of these (after trimming) shows as an empty box.
inline constexpr std::array<QStringView, 2> TEXT_PLACEHOLDERS{u"在此输入", u"双击编辑文字"};

// One coloured stretch of text; "\n" inside a text breaks the line. Bold, italic and size are
// optional run keys ("b", "i", "s"): absent means the element's style.
struct RichRun
{
    QString text;
    QString color; // "#RRGGBB" as stored; may be anything in hand-edited files
    std::optional<bool> bold = std::nullopt;
    std::optional<bool> italic = std::nullopt;
    std::optional<int> size = std::nullopt; // pixels on the canvas, like ElementStyle::font_size

    bool has_own_style() const { return bold || italic || size; }

    friend bool operator==(const RichRun &, const RichRun &) = default;
};
using RichRuns = QList<RichRun>;

bool is_rich_runs(const QString &content);
bool is_rich_html(const QString &content);

// The runs of a runs content; empty when the marker is missing, the JSON is malformed or not an
// array. Members that are not objects or have empty text are dropped; a missing colour is white,
// a colour without "#" gets one, and a 7-character colour is upper-cased. "b" and "i" are read
// by truth value, "s" as a whole number of pixels (8 … 2000); null or unusable ones stay unset.
RichRuns parse_rich_runs(const QString &content);

// The marker followed by the compact JSON array (Chinese unescaped); empty texts are dropped, and a
// run's "b", "i", "s" are written only when set.
QString encode_rich_runs(const RichRuns &runs);

// The runs of the span elements of a legacy HTML body (the part after its marker); when no span
// gives one, the whole body without tags as one run in the fallback colour.
RichRuns decode_legacy_html(QStringView body, const QString &fallback_color);

// The visible text of any content (placeholders are not blanked here).
QString plain_from_content(const QString &content);

// Whether the visible text, trimmed, is one of TEXT_PLACEHOLDERS.
bool is_text_placeholder(const QString &content);

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The widget-free half of the scripture display: the look record, the layout scale, the titles and
// the rich-text document a passage is laid out from. Kept apart so that it is tested without a window.

#include "core/bible_database.h"
#include "core/scripture_selection.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>

namespace veridane {

// Sizes are design pixels for a 1080-pixel-high stage.
struct ScriptureLook
{
    QString font_family = QStringLiteral("微软雅黑");
    int font_size = 24;
    QColor font_color = QColor(0xFF, 0xFF, 0xFF);
    QColor bg_color = QColor(0x00, 0x00, 0x00);
    QString bg_image;
    int line_spacing = 160;
    int margin_left = 60;
    int margin_right = 60;
    QString title_font_family = QStringLiteral("微软雅黑");
    QColor title_color = QColor(0x87, 0xCE, 0xEB);
    int title_size = 36;
    int title_min_size = 12;
    bool show_scripture_titles = false;
    QString scripture_title_font_family = QStringLiteral("微软雅黑");
    int scripture_title_size = 30;
    QColor scripture_title_color = QColor(0x87, 0xCE, 0xEB);
    QString verse_num_font_family = QStringLiteral("微软雅黑");
    int verse_num_size = 24;
    QColor verse_num_color = QColor(0xFF, 0xD7, 0x00);
    QString footer_text;
    int footer_height = 45;
    int footer_size = 14;
    QColor footer_color = QColor(0xAA, 0xAA, 0xAA);
    QString footer_font_family = QStringLiteral("微软雅黑");
    // The second translation, laid out when the rows carry its text (scripture_bilingual.h).
    bool second_beside = false; // two columns side by side; else beneath each verse
    int second_size = 80;       // percent of font_size
    QColor second_color = QColor(0xCC, 0xCC, 0xCC);
    friend bool operator==(const ScriptureLook &, const ScriptureLook &) = default;
};

inline constexpr int DESIGN_HEIGHT = 1080;
inline constexpr double MIN_LAYOUT_SCALE = 0.55;
inline constexpr double MAX_LAYOUT_SCALE = 3.0;

// Rounds halves to the even neighbour (2.5 → 2, 3.5 → 4), as every size conversion here does.
qint64 round_half_even(double value);

// reference height / 1080 with a stage, else max(1, own height) / 1080; held within 0.55 … 3.0.
double layout_scale(const std::optional<QSize> &reference, int own_height);
// A design size at a scale: max(1, v × scale rounded half to even).
int scale_design_size(int value, double scale);

// "约翰福音3章16-18节", "诗篇23篇", "约翰福音3章16-末节" for the given parts.
QString built_title(const QString &book, int chapter, std::optional<int> start, std::optional<int> end);
// The range actually on screen, read back from the rows' labels (a widened 17-20 reads 16-20).
QString logical_title(const ScriptureSelection &selection, const QList<VerseRow> &rows);
// "16" → (16, 16), "16-17" → (16, 17); anything else is absent.
std::optional<std::pair<int, int>> parse_verse_label(const QString &label);

// "&", "<" and ">" as entities, ampersand first.
QString escape_scripture_text(const QString &text);

// The passage as the rich text the body lays out, built for one layout scale.
QString build_scripture_html(const QList<VerseRow> &rows, const ScriptureLook &look, double scale,
                             bool verse_segmentation, bool show_chapter_nums);

} // namespace veridane

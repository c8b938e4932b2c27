// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fulltext_search/scripture_search_style.h"

#include "ui/themes/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// The application stylesheet gives every push button padding and a minimum height; the small
// fixed-size buttons here reset both so that their glyphs are not clipped.
constexpr char16_t PANEL_TEMPLATE[] = uR"QSS(
QWidget#scriptureSearchPanel { background-color: @surface_raised@; color: @text@; border: none; border-left: 1px solid @border@; border-radius: 0px; }
QLabel#scriptureSearchTitle { color: @text@; font-size: 18px; font-weight: 600; }
QLabel#scriptureSearchSubtitle { color: @text_muted@; font-size: 12px; }
QPushButton#scriptureSearchClose { background: transparent; color: @text_muted@; border: none; border-radius: 8px; font-size: 22px; font-weight: 500; padding: 0px; min-height: 0px; }
QPushButton#scriptureSearchClose:hover { background-color: @control_hover@; color: @text@; }
QLineEdit#scriptureSearchInput { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: 9px; padding: 0 12px; font-size: 14px; selection-background-color: @accent@; selection-color: #FFFFFF; }
QLineEdit#scriptureSearchInput:focus { border-color: @focus_ring@; }
QPushButton#scriptureSearchButton { background-color: @accent@; color: #FFFFFF; border: 1px solid @accent@; border-radius: 9px; font-size: 14px; font-weight: 600; padding: 0px; min-height: 0px; }
QPushButton#scriptureSearchButton:hover { background-color: @accent_hover@; border-color: @accent_hover@; }
QRadioButton#searchOption { background-color: @control@; color: @text_muted@; border: 1px solid @border@; border-radius: 8px; padding: 6px 10px; font-size: 12px; spacing: 0px; }
QRadioButton#searchOption::indicator { width: 0px; height: 0px; }
QRadioButton#searchOption:checked { background-color: @accent_soft@; color: @accent_text@; border-color: @accent@; }
QPushButton#scriptureScopeButton { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: 8px; padding: 0 12px; text-align: left; font-size: 12px; min-width: 100px; min-height: 0px; }
QPushButton#scriptureScopeButton:hover { background-color: @control_hover@; border-color: @border_strong@; }
QComboBox#scriptureTranslationChoice { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: 8px; padding: 0 10px; font-size: 12px; min-height: 0px; }
QComboBox#scriptureTranslationChoice:hover { background-color: @control_hover@; border-color: @border_strong@; }
QLabel#searchHistoryLabel { color: @text_muted@; font-size: 12px; font-weight: 600; }
QLabel#historyEmptyLabel { color: @text_faint@; font-size: 12px; }
QPushButton#historyClearButton, QPushButton#resultClearButton { background: transparent; color: @text_muted@; border: none; padding: 2px 6px; font-size: 12px; min-height: 0px; }
QPushButton#historyClearButton:hover, QPushButton#resultClearButton:hover { color: @accent@; }
QPushButton#historyClearButton:disabled, QPushButton#resultClearButton:disabled { color: @text_faint@; }
QWidget#historyChip { background-color: @control@; border: 1px solid @border@; border-radius: 15px; }
QWidget#historyChip:hover { background-color: @accent_soft@; border-color: @accent@; }
QLabel#historyChipLabel { background: transparent; color: @text@; font-size: 12px; padding-right: 8px; }
QLabel#historyChipLabel[hovered="true"] { color: @accent_text@; }
QPushButton#historyChipDelete { background: transparent; color: @text_faint@; border: none; border-radius: 7px; font-size: 12px; font-weight: 700; padding: 0px; min-width: 14px; max-width: 14px; min-height: 14px; max-height: 14px; }
QPushButton#historyChipDelete:hover { background-color: @control_hover@; color: @text@; }
QLabel#scriptureResultHeader { color: @text@; font-size: 14px; font-weight: 600; }
QLabel#scriptureResultHint { color: @text_muted@; font-size: 11px; }
QScrollArea#scriptureResultScroll { background: transparent; border: none; }
QWidget#scriptureResultContainer { background: transparent; }
QFrame#scriptureSearchResult { background-color: @control@; border: 1px solid @border@; border-radius: 10px; }
QPushButton#scriptureResultTitle { background: transparent; color: @accent@; border: none; text-align: left; font-size: 14px; font-weight: 600; padding: 0px; min-height: 0px; }
QPushButton#scriptureResultAction { background: transparent; color: @text_muted@; border: 1px solid @border@; border-radius: 7px; font-size: 12px; padding: 0px; min-height: 0px; }
QPushButton#scriptureResultAction:hover { background-color: @control_hover@; color: @text@; }
QLabel#scriptureResultText { background: transparent; color: @text@; font-size: 13px; }
QLabel#scriptureEmptyIcon { color: @text_muted@; font-size: 28px; }
QLabel#scriptureEmptyTitle { color: @text@; font-size: 15px; font-weight: 600; }
QLabel#scriptureEmptyHint { color: @text_muted@; font-size: 12px; }
QLabel#scripturePageLabel { color: @text_muted@; font-size: 12px; }
QPushButton#scripturePagerButton { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: 8px; font-size: 18px; padding: 0px; min-height: 0px; }
QPushButton#scripturePagerButton:hover:enabled { background-color: @control_hover@; }
QPushButton#scripturePagerButton:disabled { color: @text_faint@; }
)QSS";

} // namespace

// Exact, case-sensitive comparison. Only "light" maps to itself. Anything else, including "Light",
// an empty string or an unknown theme name, becomes "dark". The token lookup and the highlight
// colours therefore only ever see these two names.
QString normalize_search_theme(const QString &theme)
{
    return theme == u"light" ? u"light"_s : u"dark"_s;
}

QString scripture_search_panel_style(const QString &theme)
{
    // The raw literal opens and closes with line breaks. Trimming drops them, so the sheet starts
    // at the first rule.
    QString sheet = QStringView(PANEL_TEMPLATE).trimmed().toString();
    // Tokens are fetched for the normalized name, so an unknown theme gets the dark token set
    // rather than an empty map.
    const QVariantMap tokens = theme_tokens(normalize_search_theme(theme));
    // Each token key K replaces every "@K@" in the sheet with the token's value as a string. For
    // example, "color: @text@;" with text = V becomes "color: V;". A placeholder whose key is not
    // in the map stays in the sheet as literal text.
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it)
        sheet.replace(u'@' + it.key() + u'@', it.value().toString());
    // Trimming also removed the closing newline, so exactly one is appended and the returned sheet
    // always ends in a single line break.
    return sheet + u'\n';
}

// The highlight pair is fixed here rather than read from the theme tokens. The light theme gets a
// paler background and the dark theme a stronger one, and both use the same dark text colour. Any
// name other than "light" gets the dark pair, through the same normalization as the stylesheet.
HighlightColors highlight_colors(const QString &theme)
{
    if (normalize_search_theme(theme) == u"light")
        return {u"#FDE68A"_s, u"#1C1917"_s};
    return {u"#EAB308"_s, u"#1C1917"_s};
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/sermon_theme.h"

#include "ui/sermon/sermon_combo_box.h"
#include "ui/sermon/sermon_combo_polish.h"
#include "ui/themes/stylesheet.h"
#include "ui/themes/theme_tokens.h"

#include <algorithm>
#include <iterator>

#include <QComboBox>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// Placeholders: @token@ for the theme tokens and sermon accent keys, @sm@ and @md@ for the radii,
// @font_family@ and @arrow_down@.
constexpr QStringView SERMON_TEMPLATE = uR"QSS(
/* Sermon module */
QWidget#sermonEditorWindow { background-color: @canvas@; color: @text@; font-family: @font_family@; font-size: 13px; }
QWidget#sermonEditorWindow QMenuBar { background-color: @surface@; color: @text@; border: none; border-bottom: 1px solid @border@; padding: 2px 8px; }
QWidget#sermonEditorWindow QMenuBar::item { background: transparent; padding: 6px 10px; border-radius: @sm@px; }
QWidget#sermonEditorWindow QMenuBar::item:selected { background-color: @control_hover@; }
QWidget#sermonEditorWindow QMenuBar::item:pressed { background-color: @accent_soft@; color: @accent_text@; }
QWidget#sermonEditorWindow QMenu { background-color: @surface_raised@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 4px; }
QWidget#sermonEditorWindow QMenu::item { padding: 7px 22px 7px 14px; min-height: 28px; border-radius: @sm@px; }
QWidget#sermonEditorWindow QMenu::item:selected { background-color: @accent_soft@; color: @accent_text@; }
QWidget#sermonEditorWindow QMenu::item:disabled { color: @text_faint@; }
QWidget#sermonEditorWindow QMenu::separator { height: 1px; background-color: @border@; margin: 4px 8px; }
QWidget#sermonEditorWindow QStatusBar { background-color: @surface@; color: @text_muted@; border: none; border-top: 1px solid @border@; }
QWidget#sermonEditorWindow QTextEdit { background-color: @surface@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 12px; font-size: 16px; }
QLabel#sermonConsoleTitle { color: @text@; font-size: 18px; font-weight: 600; }
QLabel#sermonConsoleHint { color: @text_muted@; font-size: 15px; padding: 24px; }
QLabel#sermonConsoleStatus { color: @text_muted@; font-size: 12px; }
QTabWidget#sermonSideTabs { background: transparent; border: none; }
QTabWidget#sermonSideTabs::pane { background: transparent; border: none; top: 0px; }
QTabWidget#sermonSideTabs::tab-bar { alignment: center; }
QTabWidget#sermonSideTabs QTabBar { background: transparent; }
QTabWidget#sermonSideTabs QTabBar::tab { background: transparent; color: @text_muted@; font-size: 13px; font-weight: 500; min-width: 56px; padding: 10px 6px 8px 6px; border: none; border-bottom: 2px solid transparent; }
QTabWidget#sermonSideTabs QTabBar::tab:selected { color: @sermon_text@; font-weight: 600; border-bottom: 2px solid @sermon@; }
QTabWidget#sermonSideTabs QTabBar::tab:hover:!selected { color: @text@; }
QPushButton#sermonBackBtn { background-color: @control@; color: @text@; border: 1px solid @border@; }
QPushButton#sermonBackBtn:hover { background-color: @control_hover@; }
QLabel#sermonSectionLabel { color: @text@; font-size: 12px; font-weight: 600; letter-spacing: 0.04em; }
QPushButton#sermonToggleBtn { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 2px 10px; min-height: 26px; max-height: 28px; font-size: 12px; }
QPushButton#sermonToggleBtn:hover { background-color: @control_hover@; border-color: @border_strong@; }
QPushButton#sermonToggleBtn:checked { background-color: @sermon_soft@; color: @sermon_text@; border-color: @sermon@; font-weight: 600; }
QPushButton#sermonToggleBtn:checked:hover { background-color: @sermon@; color: @sermon_on@; }
QWidget#sermonBackgroundPanel, QWidget#sermonPropertyPanel, QWidget#sermonAnimPanel, QWidget#sermonTransitionPanel { background: transparent; border: none; }
QScrollArea#sermonPropertyScroll { background: transparent; border: none; }
QScrollArea#sermonPropertyScroll > QWidget > QWidget { background: transparent; }
QLabel#sermonHint { color: @text_faint@; font-size: 11px; line-height: 1.35; }
QPushButton#sermonTransitionBtn { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 4px 6px; min-height: 36px; max-height: 42px; font-size: 12px; }
QPushButton#sermonTransitionBtn:hover { background-color: @control_hover@; border-color: @border_strong@; }
QPushButton#sermonTransitionBtn:checked { background-color: @sermon@; color: @sermon_on@; border-color: @sermon@; font-weight: 600; }
QPushButton#sermonTransitionBtn:disabled { color: @text_faint@; background-color: @surface_sunken@; }
#sermonBackgroundPanel QPushButton, #sermonPropertyPanel QPushButton, #sermonAnimPanel QPushButton { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 2px 8px; min-height: 26px; max-height: 28px; font-size: 12px; }
#sermonBackgroundPanel QPushButton:hover, #sermonPropertyPanel QPushButton:hover, #sermonAnimPanel QPushButton:hover { background-color: @control_hover@; border-color: @border_strong@; }
#sermonBackgroundPanel QPushButton:pressed, #sermonPropertyPanel QPushButton:pressed, #sermonAnimPanel QPushButton:pressed { background-color: @control_pressed@; }
#sermonBackgroundPanel QPushButton:disabled, #sermonPropertyPanel QPushButton:disabled, #sermonAnimPanel QPushButton:disabled { color: @text_faint@; background-color: @surface_sunken@; }
#sermonBackgroundPanel QComboBox, #sermonPropertyPanel QComboBox, #sermonAnimPanel QComboBox, #sermonBackgroundPanel QSpinBox, #sermonPropertyPanel QSpinBox, #sermonAnimPanel QSpinBox, #sermonTransitionPanel QSpinBox { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 4px 28px 4px 10px; min-height: 28px; font-size: 13px; }
#sermonBackgroundPanel QComboBox:hover, #sermonPropertyPanel QComboBox:hover, #sermonAnimPanel QComboBox:hover, #sermonBackgroundPanel QSpinBox:hover, #sermonPropertyPanel QSpinBox:hover, #sermonAnimPanel QSpinBox:hover, #sermonTransitionPanel QSpinBox:hover { border-color: @border_strong@; }
#sermonBackgroundPanel QComboBox:focus, #sermonPropertyPanel QComboBox:focus, #sermonAnimPanel QComboBox:focus, #sermonBackgroundPanel QSpinBox:focus, #sermonPropertyPanel QSpinBox:focus, #sermonAnimPanel QSpinBox:focus, #sermonTransitionPanel QSpinBox:focus { border: 2px solid @focus_ring@; }
#sermonBackgroundPanel QComboBox:disabled, #sermonPropertyPanel QComboBox:disabled, #sermonAnimPanel QComboBox:disabled, #sermonBackgroundPanel QSpinBox:disabled, #sermonPropertyPanel QSpinBox:disabled, #sermonAnimPanel QSpinBox:disabled, #sermonTransitionPanel QSpinBox:disabled { color: @text_faint@; background-color: @surface_sunken@; }
#sermonBackgroundPanel QComboBox::drop-down, #sermonPropertyPanel QComboBox::drop-down, #sermonAnimPanel QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 28px; border: none; }
#sermonBackgroundPanel QComboBox::down-arrow, #sermonPropertyPanel QComboBox::down-arrow, #sermonAnimPanel QComboBox::down-arrow { image: url("@arrow_down@"); width: 12px; height: 8px; }
#sermonBackgroundPanel QComboBox QLineEdit, #sermonPropertyPanel QComboBox QLineEdit, #sermonAnimPanel QComboBox QLineEdit { background: transparent; border: none; padding: 0px; }
#sermonBackgroundPanel QComboBox QAbstractItemView, #sermonPropertyPanel QComboBox QAbstractItemView, #sermonAnimPanel QComboBox QAbstractItemView { background-color: @surface_raised@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; }
#sermonBackgroundPanel QComboBox QAbstractItemView::item, #sermonPropertyPanel QComboBox QAbstractItemView::item, #sermonAnimPanel QComboBox QAbstractItemView::item { min-height: 30px; padding: 6px 12px; }
#sermonBackgroundPanel QComboBox QAbstractItemView::item:hover, #sermonPropertyPanel QComboBox QAbstractItemView::item:hover, #sermonAnimPanel QComboBox QAbstractItemView::item:hover { background-color: @control_hover@; }
#sermonBackgroundPanel QComboBox QAbstractItemView::item:selected, #sermonPropertyPanel QComboBox QAbstractItemView::item:selected, #sermonAnimPanel QComboBox QAbstractItemView::item:selected { background-color: @accent@; color: #FFFFFF; }
#sermonBackgroundPanel QLabel, #sermonPropertyPanel QLabel, #sermonAnimPanel QLabel, #sermonTransitionPanel QLabel { color: @text_muted@; font-size: 12px; }
#sermonBackgroundPanel QLabel#sermonSectionLabel, #sermonPropertyPanel QLabel#sermonSectionLabel, #sermonAnimPanel QLabel#sermonSectionLabel { color: @text@; font-size: 12px; font-weight: 600; }
#sermonBackgroundPanel QLabel#sermonHint, #sermonPropertyPanel QLabel#sermonHint, #sermonAnimPanel QLabel#sermonHint, #sermonTransitionPanel QLabel#sermonHint { color: @text_faint@; font-size: 11px; }
#sermonPropertyPanel QPushButton#sermonToggleBtn { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 2px 10px; font-size: 12px; font-weight: 400; }
#sermonPropertyPanel QPushButton#sermonToggleBtn:hover { background-color: @control_hover@; border-color: @border_strong@; }
#sermonPropertyPanel QPushButton#sermonToggleBtn:checked { background-color: @sermon_soft@; color: @sermon_text@; border-color: @sermon@; font-weight: 600; }
#sermonPropertyPanel QPushButton#sermonToggleBtn:checked:hover { background-color: @sermon@; color: @sermon_on@; }
#sermonAnimPanel QListWidget { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 4px; outline: none; }
#sermonAnimPanel QListWidget::item { padding: 6px 8px; border-radius: @sm@px; }
#sermonAnimPanel QListWidget::item:hover { background-color: @control_hover@; }
#sermonAnimPanel QListWidget::item:selected { background-color: @accent_soft@; color: @accent_text@; }
QToolBar#sermonToolBar { background-color: @surface@; border: none; border-bottom: 1px solid @border@; spacing: 8px; padding: 8px 12px; min-height: 52px; }
QToolBar#sermonToolBar::separator { background-color: @border@; width: 1px; margin: 8px 6px; }
QToolBar#sermonToolBar QPushButton { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 0px 12px; min-height: 32px; max-height: 32px; font-size: 13px; }
QToolBar#sermonToolBar QPushButton:hover { background-color: @control_hover@; border-color: @border_strong@; }
QToolBar#sermonToolBar QPushButton:pressed { background-color: @control_pressed@; }
QToolBar#sermonToolBar QPushButton:checked { background-color: @sermon_soft@; color: @sermon_text@; border-color: @sermon@; font-weight: 600; }
QToolBar#sermonToolBar QPushButton:disabled { color: @text_faint@; background-color: @surface_sunken@; }
QToolBar#sermonToolBar QPushButton:focus { border: 2px solid @focus_ring@; }
QToolBar#sermonToolBar QComboBox { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 0px 4px 0px 10px; min-height: 30px; max-height: 30px; min-width: 60px; }
QToolBar#sermonToolBar QComboBox:hover { border-color: @border_strong@; }
QToolBar#sermonToolBar QComboBox:focus { border: 2px solid @focus_ring@; }
QToolBar#sermonToolBar QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 24px; border: none; }
QToolBar#sermonToolBar QComboBox::down-arrow { image: url("@arrow_down@"); width: 12px; height: 8px; }
QToolBar#sermonToolBar QComboBox QLineEdit { background: transparent; border: none; padding: 0px; }
QLabel#sermonTitleLabel { color: @text@; font-size: 15px; font-weight: 600; min-width: 120px; }
QLabel#sermonToolSection { color: @text_faint@; font-size: 11px; font-weight: 600; letter-spacing: 0.04em; }
QPushButton#sermonPlayBtn, QToolBar#sermonToolBar QPushButton#sermonPlayBtn { background-color: @sermon@; color: @sermon_on@; border: 1px solid @sermon@; font-weight: 700; padding: 0px 16px; }
QPushButton#sermonPlayBtn:hover, QToolBar#sermonToolBar QPushButton#sermonPlayBtn:hover { background-color: @sermon_hover@; border-color: @sermon_hover@; }
QPushButton#sermonPlayBtn:pressed, QToolBar#sermonToolBar QPushButton#sermonPlayBtn:pressed { background-color: @sermon_pressed@; }
QPushButton#sermonPlayBtn:disabled, QToolBar#sermonToolBar QPushButton#sermonPlayBtn:disabled { background-color: @surface_sunken@; color: @text_faint@; border-color: @border@; }
QPushButton#sermonStopBtn, QToolBar#sermonToolBar QPushButton#sermonStopBtn { background: transparent; color: @danger_text@; border: 1px solid @danger@; font-weight: 600; padding: 0px 14px; }
QPushButton#sermonStopBtn:hover, QToolBar#sermonToolBar QPushButton#sermonStopBtn:hover { background-color: @danger@; color: #FFFFFF; }
QPushButton#sermonStopBtn:disabled, QToolBar#sermonToolBar QPushButton#sermonStopBtn:disabled { background: transparent; color: @text_faint@; border-color: @border@; }
QWidget#sermonSlideList { background-color: @surface@; border: none; border-right: 1px solid @border@; }
QLabel#sermonPanelTitle { color: @text@; font-size: 12px; font-weight: 700; letter-spacing: 0.06em; }
QListWidget#sermonSlideListView { background: transparent; border: none; outline: none; }
QListWidget#sermonSlideListView::item { background-color: @control@; color: @text_muted@; border: 1px solid @border@; border-radius: @md@px; padding: 6px 4px 4px 4px; margin: 0px; }
QListWidget#sermonSlideListView::item:hover { background-color: @control_hover@; border-color: @border_strong@; color: @text@; }
QListWidget#sermonSlideListView::item:selected { background-color: @sermon_soft@; border: 2px solid @sermon@; border-left: 4px solid @sermon@; color: @sermon_text@; font-weight: 600; }
QLabel#sermonSlideListMeta { color: @text_faint@; font-size: 11px; }
QWidget#sermonSlideList QPushButton { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 0px 8px; font-size: 12px; }
QWidget#sermonSlideList QPushButton:hover { background-color: @control_hover@; border-color: @border_strong@; }
QWidget#sermonSlideList QPushButton:disabled { color: @text_faint@; background-color: @surface_sunken@; }
QWidget#sermonCanvasHost { background-color: @stage_matte@; }
QGraphicsView#sermonCanvas { background: transparent; border: none; }
QLabel#sermonCanvasCaption { color: @text_muted@; font-size: 12px; font-weight: 500; padding: 8px 14px 4px 14px; }
QWidget#sermonSideRail { background-color: @surface@; border: none; border-left: 1px solid @border@; }
QGraphicsView#sermonSlideStage { background: transparent; border: none; border-radius: 0px; }
QWidget#sermonSessionBar { background-color: @surface@; border: none; border-top: 1px solid @border@; min-height: 56px; }
QLabel#sermonSessionStatus { color: @text@; font-size: 13px; font-weight: 600; }
QWidget#sermonSessionBar QPushButton { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 6px 14px; min-width: 92px; min-height: 36px; font-size: 13px; }
QWidget#sermonSessionBar QPushButton:hover { background-color: @control_hover@; border-color: @border_strong@; }
QWidget#sermonSessionBar QPushButton:disabled { color: @text_faint@; background-color: @surface_sunken@; }
QWidget#sermonSessionBar QPushButton:focus { border: 2px solid @focus_ring@; }
QWidget#sermonSessionBar QPushButton#sermonChannelActive { background-color: @sermon_soft@; color: @sermon_text@; border: 1px solid @sermon@; font-weight: 600; }
QWidget#sermonSessionBar QPushButton#sermonSessionNext { background-color: @sermon@; color: @sermon_on@; border: 1px solid @sermon@; font-weight: 600; }
QWidget#sermonSessionBar QPushButton#sermonSessionNext:hover { background-color: @sermon_hover@; }
QWidget#sermonSessionBar QPushButton#sermonSessionNext:disabled { background-color: @surface_sunken@; color: @text_faint@; border-color: @border@; }
QWidget#sermonSessionBar QPushButton#sermonSessionEnd { background-color: @danger_soft@; color: @danger_text@; border: 1px solid @danger@; }
QWidget#sermonSessionBar QPushButton#sermonSessionEnd:hover { background-color: @danger@; color: #FFFFFF; }
QToolBar QPushButton#sermonToolbarButton { min-width: 56px; min-height: 40px; max-height: 40px; padding: 0px 12px; font-size: 13px; font-weight: 400; }
)QSS";

// Filled by combo_popup_qss for the popup list of a sermon drop-down. Its selectors name QListView
// with no ancestor, so the sheet reaches the list only when it is set on the list itself or on a
// widget around it. Rows here ask for 36 pixels, while sermon_popup_geometry measures the first
// row's size hint and lifts the row height to at least 44.
constexpr QStringView POPUP_TEMPLATE = uR"QSS(
QListView { background-color: @surface_raised@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; outline: none; padding: 4px; }
QListView::item { min-height: 36px; padding: 4px 12px; border: none; border-radius: 4px; }
QListView::item:hover { background-color: @control_hover@; }
QListView::item:selected { background-color: @accent@; color: #FFFFFF; }
QListView::item:selected:hover { background-color: @accent_hover@; }
)QSS";

// Filled by combo_frame_qss for the frame window around that list. The frame draws no border of
// its own, so the only outline seen is the list's 1-pixel rounded border on a background of the
// same raised surface colour.
constexpr QStringView FRAME_TEMPLATE = u"QFrame { background-color: @surface_raised@; border: none; }";

// Turns a template into stylesheet text for one theme by plain text replacement, in a fixed order:
// sermon accent keys, then theme tokens, then the two radii, the font family and the arrow path.
// Each key is wrapped in '@' on both sides before it is searched for, so the key sermon replaces
// only @sermon@ and never the start of @sermon_hover@.
QString fill(QStringView pattern, const QString &theme, const QString &arrow_down_path = QString())
{
    // Trimming drops the raw string's leading and trailing newlines, so the result begins at its
    // first rule and build_sermon_stylesheet can end it with exactly one newline.
    QString text = pattern.trimmed().toString();
    // Five of the sermon keys copy accent tokens of the same theme, so in any filled text @sermon@
    // and @accent@ give the same colour, as do @sermon_soft@ and @accent_soft@.
    const QVariantMap sermon = sermon_accent(theme);
    // Because every placeholder is delimited, the key order of the map does not change the result
    // unless a value itself contains a placeholder.
    for (auto it = sermon.cbegin(); it != sermon.cend(); ++it)
        text.replace(u'@' + it.key() + u'@', it.value().toString());
    // Theme values are QVariants turned into text with toString, so any token the theme defines
    // can be named in a template as @name@ without listing it here.
    const QVariantMap tokens = theme_tokens(theme);
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it)
        text.replace(u'@' + it.key() + u'@', it.value().toString());
    // Radii go in as bare numbers and the templates add the unit themselves, as in @sm@px; with a
    // radius of 6 that text reads 6px.
    text.replace(u"@sm@"_s, QString::number(RADIUS.sm));
    text.replace(u"@md@"_s, QString::number(RADIUS.md));
    // The font family is inserted exactly as FONT_FAMILY holds it; no quoting is added here.
    text.replace(u"@font_family@"_s, FONT_FAMILY.toString());
    // Neither the popup template nor the frame template holds @arrow_down@, so the empty default
    // path changes nothing for them; only the sermon template uses this placeholder.
    text.replace(u"@arrow_down@"_s, arrow_down_path);
    // A placeholder that none of the steps above knows is left in the text as written.
    return text;
}

// Object names that only widgets inside the editor window carry.
constexpr QStringView EDITOR_ONLY_NAMES[] = {
    u"sermonEditorWindow", u"sermonToolBar", u"sermonSideTabs", u"sermonSideRail", u"sermonCanvasHost",
    u"sermonPropertyPanel", u"sermonAnimPanel", u"sermonBackgroundPanel", u"sermonTransitionPanel",
    u"sermonSlideList", u"sermonSlideListView", u"sermonSlideListMeta", u"sermonPropertyScroll",
    u"sermonPlayBtn", u"sermonStopBtn", u"sermonBackBtn", u"sermonToggleBtn", u"sermonTransitionBtn",
    u"sermonToolSection", u"sermonTitleLabel", u"sermonSectionLabel", u"sermonPanelTitle", u"sermonHint"};

// Whether the selector names, as itself or as an ancestor, a widget of the editor window.
bool names_editor_widget(QStringView selector)
{
    // Every '#' in the selector is visited, so an id on an ancestor counts as much as one on the
    // target: in QToolBar#sermonToolBar QComboBox the first '#' already matches. A selector with
    // no '#' never enters the loop and ends in false.
    for (qsizetype at = selector.indexOf(u'#'); at >= 0; at = selector.indexOf(u'#', at + 1)) {
        qsizetype end = at + 1;
        // The id runs over letters, digits, '_' and '-' and stops at anything else, such as the
        // ':' of a pseudo-state, a space or '>'; so #sermonToggleBtn:checked yields
        // sermonToggleBtn.
        while (end < selector.size() && (selector.at(end).isLetterOrNumber() || selector.at(end) == u'_' || selector.at(end) == u'-'))
            ++end;
        const QStringView name = selector.mid(at + 1, end - at - 1);
        // Only whole names count: sermonToolbarButton is a longer run than sermonToolBar and is
        // not in the list, so QToolBar QPushButton#sermonToolbarButton is not an editor selector.
        if (std::find(std::begin(EDITOR_ONLY_NAMES), std::end(EDITOR_ONLY_NAMES), name) != std::end(EDITOR_ONLY_NAMES))
            return true;
    }
    // No listed id anywhere, as with QLabel#sermonConsoleTitle or QWidget#sermonSessionBar
    // QPushButton, means the selector may reach widgets outside the editor window.
    return false;
}

} // namespace

// Reads the theme's accent tokens under sermon names and fixes sermon_on to white instead of
// reading it from the theme; a token the theme lacks comes back as an invalid QVariant.
QVariantMap sermon_accent(const QString &theme)
{
    const QVariantMap tokens = theme_tokens(theme);
    return {
        {u"sermon"_s, tokens.value(u"accent"_s)},
        {u"sermon_hover"_s, tokens.value(u"accent_hover"_s)},
        {u"sermon_pressed"_s, tokens.value(u"accent_pressed"_s)},
        {u"sermon_soft"_s, tokens.value(u"accent_soft"_s)},
        {u"sermon_text"_s, tokens.value(u"accent_text"_s)},
        {u"sermon_on"_s, u"#FFFFFF"_s},
    };
}

QString sermon_arrow_down_path(const QString &theme, const QString &styles_folder)
{
    // The theme only chooses the suffix of the file name; stylesheet_image_path then locates
    // arrow-down-<suffix>.svg in the given styles folder.
    return stylesheet_image_path(styles_folder, u"arrow-down-"_s + stylesheet_image_suffix(theme) + u".svg"_s);
}

// Walks the sheet one rule at a time, a rule being everything from just after one '}' up to and
// including the next, and drops a rule only when every comma-separated selector before its '{'
// names an editor widget. Because a span starts right after the previous '}', the whitespace and
// any comment between two rules travel with the second: the template's opening comment sits before
// the QWidget#sermonEditorWindow rule and is dropped with it.
QString without_editor_rules(const QString &sheet)
{
    QString kept;
    // The result is never longer than the input, so this single reservation covers every later
    // append.
    kept.reserve(sheet.size());
    qsizetype from = 0;
    while (from < sheet.size()) {
        const qsizetype close = sheet.indexOf(u'}', from);
        // Text after the last '}' has no closing brace; it becomes one final span running to the
        // end of the sheet and is kept whole by the test below.
        const qsizetype end = close < 0 ? sheet.size() : close + 1;
        const QStringView rule = QStringView(sheet).mid(from, end - from);
        // The '{' is looked for within the span only, so a span without one, or one that starts
        // with '{' and so has no selector, yields open <= 0 and is kept.
        const qsizetype open = rule.indexOf(u'{');
        // max keeps the length non-negative when no '{' was found; such spans are kept anyway.
        // Splitting always yields at least one part, so all_of never passes on an empty list.
        const QList<QStringView> selectors = rule.left(std::max<qsizetype>(open, 0)).split(u',');
        // A rule goes only if all of its selectors are editor-only. QPushButton#sermonPlayBtn,
        // QToolBar#sermonToolBar QPushButton#sermonPlayBtn is removed because both parts name
        // listed ids; a list with even one selector outside the editor is kept whole.
        if (close < 0 || open <= 0 || !std::all_of(selectors.cbegin(), selectors.cend(), names_editor_widget))
            kept += rule;
        // Moving to just past the '}' puts each character of the sheet into exactly one span and
        // makes every pass advance, so the loop ends.
        from = end;
    }
    return kept;
}

// Picks either the whole template or its share outside the editor, then fills the chosen text for
// the theme and arrow.
QString build_sermon_stylesheet(const QString &theme, const QString &arrow_down_path, SermonRules rules)
{
    // The application's share is taken from the template once; the rules' selectors hold no
    // placeholders, so filling first or last gives the same text.
    static const QString outside_editor = without_editor_rules(SERMON_TEMPLATE.toString());
    // An empty path asks sermon_arrow_down_path for the theme's arrow in the default styles
    // folder. A given path is copied and any backslashes become '/', so a\b.svg is written as
    // a/b.svg inside url() in the sheet.
    const QString arrow = arrow_down_path.isEmpty() ? sermon_arrow_down_path(theme)
                                                    : QString(arrow_down_path).replace(u'\\', u'/');
    // SermonRules::All uses the template as written; any other value uses the cached share outside
    // the editor. The trailing newline keeps a sheet appended after this one from starting on the
    // same line as its last rule.
    return fill(rules == SermonRules::All ? SERMON_TEMPLATE : QStringView(outside_editor), theme, arrow) + u'\n';
}

QString combo_popup_qss(const QString &theme)
{
    // fill reads the theme's tokens on each call, so the popup sheet follows whatever theme_tokens
    // returns for that name at the time.
    return fill(POPUP_TEMPLATE, theme);
}

QString combo_frame_qss(const QString &theme)
{
    // Of the theme's values, the frame sheet only needs its raised surface colour.
    return fill(FRAME_TEMPLATE, theme);
}

void install_sermon_stylesheet()
{
    // The lambda only forwards its three arguments, so the registered builder gives exactly what
    // build_sermon_stylesheet gives for the same theme name, arrow path and rules.
    set_sermon_stylesheet_builder(
        [](const QString &name, const QString &arrow_down_path, SermonRules rules) {
            return build_sermon_stylesheet(name, arrow_down_path, rules);
        });
}

// Works in two steps and in this order: first the whole application stylesheet for the theme goes
// on the widget, then each drop-down below it gets the theme, at any depth, because findChildren
// searches recursively by default.
void apply_sermon_theme(QWidget *widget, const QString &theme)
{
    // A null widget does nothing at all, not even the registration below.
    if (!widget)
        return;
    // Registering before build_stylesheet runs makes sure the sheet built next already carries the
    // sermon rules, even when the main window has not registered them yet.
    install_sermon_stylesheet();
    widget->setStyleSheet(build_stylesheet(theme));
    // A SermonComboBox sets its own theme. Every other QComboBox is polished from outside, which
    // remembers the theme that SermonComboPopupFilter reads back through sermon_combo_theme each
    // time the popup frame is shown.
    for (QComboBox *combo : widget->findChildren<QComboBox *>()) {
        if (auto *sermon_combo = qobject_cast<SermonComboBox *>(combo))
            sermon_combo->set_sermon_theme(theme);
        else
            polish_sermon_combo(combo, theme);
    }
}

} // namespace veridane

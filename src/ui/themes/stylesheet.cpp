// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/themes/stylesheet.h"

#include "ui/themes/theme_tokens.h"

#include <QDir>
#include <QLoggingCategory>

#include <exception>

using namespace Qt::StringLiterals;

// Defines the category behind the warnings in build_stylesheet. Through Qt's logging rules it can
// be silenced or enabled by its name, with no change to this code.
Q_LOGGING_CATEGORY(lcStylesheet, "veridane.ui.themes.stylesheet")

namespace veridane {

namespace {

// "@token@" stands for a theme colour, "@sm@"/"@md@" for the radius scale and "@arrow_…@" for the
// arrow pictures. One rule per block, in the order the widgets rely on (later rules win ties).
// Qt adds padding and border to a button's min/max sizes, so the toolbar's sizes are written as
// content sizes: the outer buttons come out 40 high, actions at least 56 wide and the speed
// steps 38 wide, which is what lets the whole toolbar fit a 1366-pixel desk screen.
constexpr char16_t APP_TEMPLATE[] = uR"QSS(
QMainWindow, QDialog { background-color: @canvas@; color: @text@; font-size: 13px; }
QLabel { background: transparent; }
QDialog QLabel { color: @text@; }
QStatusBar { background-color: @surface@; color: @text_muted@; border: none; border-top: 1px solid @border@; min-height: 28px; }
QStatusBar QLabel { color: @text_muted@; padding-left: 10px; }
QMenuBar { background-color: @surface@; color: @text@; padding: 2px 8px; border: none; border-bottom: 1px solid @border@; }
QMenuBar::item { background: transparent; padding: 6px 10px; border-radius: @sm@px; }
QMenuBar::item:selected { background-color: @control_hover@; }
QMenuBar::item:pressed { background-color: @accent_soft@; color: @accent_text@; }
QMenu { background-color: @surface_raised@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 4px; }
QMenu::item { background: transparent; padding: 7px 22px 7px 14px; border-radius: @sm@px; min-height: 28px; }
QMenu::item:selected { background-color: @accent_soft@; color: @accent_text@; }
QMenu::item:disabled { color: @text_faint@; }
QMenu::separator { height: 1px; background-color: @border@; margin: 4px 8px; }
QToolBar { background-color: @surface@; border: none; border-bottom: 1px solid @border@; padding: 8px 12px; spacing: 6px; min-height: 56px; }
QToolBar::separator { background-color: @border@; width: 1px; margin: 8px 4px; }
QToolBar::extension { width: 0px; max-width: 0px; border: none; background: transparent; }
QToolBar QLabel { color: @text_muted@; }
QToolBar QPushButton { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @md@px; padding: 0 12px; font-size: 13px; font-weight: 400; min-height: 38px; max-height: 38px; min-width: 30px; }
QToolBar QPushButton#speedBtn { padding: 0 2px; min-width: 32px; max-width: 32px; font-size: 12px; }
QDialog#helpShortcutsDialog { background-color: @surface@; }
QDialog#helpShortcutsDialog #helpTitle { color: @text@; font-size: 20px; font-weight: 600; }
QDialog#helpShortcutsDialog #helpSubtitle { color: @text_muted@; font-size: 12px; }
QDialog#helpShortcutsDialog #helpBody { background: transparent; border: none; }
QDialog#helpShortcutsDialog #helpSection { background-color: @surface_sunken@; border: 1px solid @border@; border-radius: @md@px; }
QDialog#helpShortcutsDialog #helpSectionTitle { color: @text@; font-size: 13px; font-weight: 600; }
QDialog#helpShortcutsDialog #helpKeycap { color: @accent_text@; background-color: @accent_soft@; border: 1px solid @accent@; border-radius: @sm@px; padding: 4px 8px; font-size: 12px; font-weight: 600; }
QDialog#helpShortcutsDialog #helpDesc { color: @text@; font-size: 13px; }
QDialog#helpShortcutsDialog #helpTip { color: @text_muted@; font-size: 12px; }
QDialog#helpShortcutsDialog QPushButton#helpCloseBtn { background-color: @accent@; color: #FFFFFF; border: 1px solid @accent@; border-radius: @sm@px; padding: 0 18px; font-weight: 600; }
QDialog#helpShortcutsDialog QPushButton#helpCloseBtn:hover { background-color: @accent_hover@; border-color: @accent_hover@; }
QDialog#helpShortcutsDialog QPushButton#helpCloseBtn:pressed { background-color: @accent_pressed@; border-color: @accent_pressed@; }
QDialog#helpShortcutsDialog QPushButton#helpUpdateBtn { padding: 0 14px; min-height: 32px; max-height: 32px; }
QDialog#scriptureScopeDialog { background-color: @surface_raised@; }
QDialog#scriptureScopeDialog #scopeDialogTitle { color: @text@; font-size: 18px; font-weight: 600; }
QDialog#scriptureScopeDialog #scopeDialogHint { color: @text_muted@; font-size: 12px; }
QDialog#scriptureScopeDialog #scopeTitle { color: @text@; font-size: 14px; font-weight: 600; }
QDialog#scriptureScopeDialog QLineEdit#scopeFilter { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: 12px; padding: 0 14px; min-height: 40px; }
QDialog#scriptureScopeDialog QLineEdit#scopeFilter:focus { border-color: @focus_ring@; }
QDialog#scriptureScopeDialog QPushButton#scopeAction { background-color: @control@; color: @text_muted@; border: 1px solid @border@; border-radius: 12px; padding: 0 14px; min-height: 28px; }
QDialog#scriptureScopeDialog QPushButton#scopeAction:hover { background-color: @control_hover@; color: @text@; border-color: @accent@; }
QDialog#scriptureScopeDialog #scopeChipPanel { background-color: @surface_sunken@; border: 1px solid @border@; border-radius: 16px; }
QDialog#scriptureScopeDialog #scopeChipScroll { background: transparent; border: none; }
QDialog#scriptureScopeDialog #scopeChipContainer { background: transparent; }
QDialog#scriptureScopeDialog QPushButton#scopeBookChip { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: 18px; padding: 0 14px; font-size: 13px; min-height: 36px; max-height: 36px; min-width: 140px; outline: none; }
QDialog#scriptureScopeDialog QPushButton#scopeBookChip:hover { background-color: @control_hover@; border-color: @accent@; }
QDialog#scriptureScopeDialog QPushButton#scopeBookChip:checked { background-color: @accent@; color: #FFFFFF; border-color: @accent@; font-weight: 600; }
QDialog#scriptureScopeDialog QPushButton#scopeBookChip:checked:hover { background-color: @accent_hover@; border-color: @accent_hover@; }
QDialog#scriptureScopeDialog QDialogButtonBox QPushButton { min-width: 88px; min-height: 36px; border-radius: 12px; padding: 0 16px; }
QToolBar QPushButton:hover { background-color: @control_hover@; border-color: @accent@; }
QToolBar QPushButton:pressed { background-color: @control_pressed@; }
QToolBar QPushButton:disabled { background-color: @surface_sunken@; color: @text_faint@; border-color: @border@; }
QToolBar QPushButton:checked { background-color: @accent_soft@; color: @accent_text@; border-color: @accent@; }
QToolBar QPushButton:checked:disabled { background-color: @surface_sunken@; color: @text_faint@; border-color: @border@; }
QToolBar QComboBox { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @md@px; padding: 6px 12px; min-width: 88px; min-height: 44px; max-height: 44px; }
QToolBar QComboBox:hover { background-color: @control_hover@; border-color: @accent@; }
QToolBar QComboBox::drop-down { width: 32px; border: none; }
QToolBar QComboBox QAbstractItemView { background-color: @surface_raised@; color: @text@; selection-background-color: @accent@; selection-color: #FFFFFF; }
QToolBar QLabel#toolbarSection { color: @text_faint@; font-size: 11px; font-weight: 600; letter-spacing: 0.04em; padding: 0 6px 0 4px; }
QToolBar QLabel#modeBadge { color: @accent_text@; background-color: @accent_soft@; border: 1px solid @accent@; border-radius: @sm@px; padding: 0 10px; font-size: 12px; font-weight: 700; min-height: 28px; max-height: 28px; min-width: 48px; }
QToolBar QLabel#modeBadge[presenting="true"] { color: #FFFFFF; background-color: @danger@; border-color: @danger@; }
QToolBar QWidget#extendBtnWrap { background-color: @accent@; border: 1px solid @accent@; border-radius: @md@px; }
QToolBar QPushButton#extendBtn { background: transparent; color: #FFFFFF; border: none; border-top-left-radius: @md@px; border-bottom-left-radius: @md@px; border-top-right-radius: 0px; border-bottom-right-radius: 0px; font-weight: 600; padding: 0 12px; min-height: 40px; max-height: 40px; min-width: 32px; }
QToolBar QPushButton#extendBtn:hover { background-color: @accent_hover@; }
QToolBar QPushButton#extendBtn:pressed { background-color: @accent_pressed@; }
QToolBar QToolButton#extendArrowBtn { background: transparent; color: #FFFFFF; border: none; border-left: 1px solid rgba(255,255,255,0.28); border-top-right-radius: @md@px; border-bottom-right-radius: @md@px; border-top-left-radius: 0px; border-bottom-left-radius: 0px; min-width: 27px; max-width: 27px; min-height: 40px; max-height: 40px; padding: 0; font-size: 11px; }
QToolBar QToolButton#extendArrowBtn:hover { background-color: @accent_hover@; }
QToolBar QToolButton#extendArrowBtn:pressed { background-color: @accent_pressed@; }
QToolBar QToolButton#extendArrowBtn::menu-indicator { image: none; width: 0px; }
QToolBar QPushButton#scriptureSearchToolbarButton { min-width: 30px; height: 38px; padding: 0 12px; font-size: 13px; }
#navPanel { background-color: @surface_raised@; border: none; border-right: 1px solid @border@; }
#navPanel QLabel { color: @text_muted@; font-size: 12px; }
#navPanel QLabel#fieldLabel { font-size: 11px; }
#navPanel QLabel#rowTitle { color: @text@; font-size: 12px; font-weight: 600; }
#bookGrid, #bookGridInner { background-color: @surface_raised@; border: none; }
#bookBtn { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 8px 10px; font-size: 13px; text-align: center; min-height: 38px; }
#bookBtn:hover { background-color: @control_hover@; border-color: @accent@; }
#bookBtn:checked { background-color: @accent_soft@; color: @accent_text@; border-color: @accent@; }
QTabWidget::pane { border: none; background-color: @surface_raised@; top: -1px; }
QTabBar { qproperty-drawBase: 0; min-height: 42px; background-color: @surface@; }
QTabBar::tab { background: transparent; color: @text_muted@; border: none; border-bottom: 2px solid transparent; padding: 11px 6px; font-size: 12px; margin: 0; min-width: 48px; min-height: 36px; }
QTabBar::tab:hover { color: @text@; }
QTabBar::tab:selected { color: @accent@; border-bottom: 2px solid @accent@; font-weight: 600; }
QListWidget { background-color: @surface_raised@; color: @text@; border: none; font-size: 13px; outline: none; }
QListWidget::item { background-color: @control@; color: @text@; border: 1px solid transparent; border-radius: @sm@px; padding: 6px 8px; margin: 2px; }
QListWidget::item:hover { background-color: @control_hover@; border-color: @border_strong@; }
QListWidget::item:selected { background-color: @accent_soft@; color: @accent_text@; border-color: @accent@; }
#historyList, #historyListInner { background: transparent; border: none; }
#historyItem { background-color: @control@; border: 1px solid @border@; border-radius: @md@px; }
#historyItem:hover { background-color: @control_hover@; border-color: @border_strong@; }
#historyItem[selected="true"] { background-color: @accent_soft@; border: 1px solid @accent@; }
#historyText { color: @text@; font-size: 13px; background: transparent; }
#historyDeleteButton { background: transparent; color: @text_muted@; border: 1px solid @border_strong@; border-radius: @sm@px; font-size: 12px; padding: 0; }
#historyDeleteButton:hover { background-color: @danger@; color: #FFFFFF; border-color: @danger@; }
#historyDeleteButton:pressed { background-color: @danger_hover@; border-color: @danger_hover@; }
QSpinBox { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 5px 8px; min-height: 28px; font-size: 13px; }
QSpinBox:hover { background-color: @control_hover@; border-color: @border_strong@; }
QSpinBox:focus { border-color: @focus_ring@; }
QSpinBox::up-button, QSpinBox::down-button { width: 20px; background-color: @control_hover@; border: none; }
QSpinBox::up-button { subcontrol-origin: border; subcontrol-position: top right; border-top-right-radius: @sm@px; }
QSpinBox::down-button { subcontrol-origin: border; subcontrol-position: bottom right; border-bottom-right-radius: @sm@px; }
QSpinBox::up-button:hover, QSpinBox::down-button:hover { background-color: @border_strong@; }
QSpinBox::up-arrow { image: url("@arrow_up@"); width: 10px; height: 6px; }
QSpinBox::down-arrow { image: url("@arrow_down_spin@"); width: 10px; height: 6px; }
#rangeBox { background-color: @surface@; border: none; border-top: 1px solid @border@; }
#modeBar { background: transparent; border: none; border-bottom: 1px solid @border@; }
#modeBtn { background: transparent; color: @text_muted@; border: none; border-bottom: 2px solid transparent; border-radius: 0px; padding: 6px 4px 8px 4px; font-size: 12px; min-height: 28px; }
#modeBtn:hover { color: @text@; }
#modeBtn:checked { color: @accent@; border-bottom: 2px solid @accent@; font-weight: 600; }
#modeBtn:focus { border-bottom: 2px solid @focus_ring@; }
#fieldLabel { color: @text_muted@; font-size: 12px; }
#rowTitle { color: @text_muted@; font-size: 12px; font-weight: 600; }
#navHint { color: @text_faint@; font-size: 11px; }
#rangeBox QSpinBox#rangeSpin { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 2px 4px; min-height: 26px; max-height: 28px; font-size: 13px; }
#rangeBox QSpinBox#rangeSpin:focus { border-color: @focus_ring@; }
#rangeBox QSpinBox#rangeSpin::up-button, #rangeBox QSpinBox#rangeSpin::down-button { background: transparent; width: 14px; border: none; }
#rangeBox QSpinBox#rangeSpin::up-arrow { image: url("@arrow_up@"); width: 8px; height: 5px; }
#rangeBox QSpinBox#rangeSpin::down-arrow { image: url("@arrow_down_spin@"); width: 8px; height: 5px; }
#skipVerseEdit { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 6px 10px; font-size: 13px; min-height: 28px; }
#skipVerseEdit:focus { border-color: @focus_ring@; }
#selectRangeBtn { background-color: @accent@; color: #FFFFFF; border: none; border-radius: @sm@px; padding: 8px 12px; font-weight: 600; font-size: 13px; min-height: 34px; }
#selectRangeBtn:hover { background-color: @accent_hover@; }
#selectRangeBtn:pressed { background-color: @accent_pressed@; }
#segmentBtn { background: transparent; color: @text_muted@; border: 1px solid @border@; border-radius: @sm@px; padding: 6px 8px; text-align: center; font-size: 12px; min-height: 34px; }
#segmentBtn:hover { background-color: @control_hover@; color: @text@; border-color: @accent@; }
#segmentBtn:checked { background-color: @accent_soft@; color: @accent_text@; border-color: @accent@; }
#clearHistoryBtn { background: transparent; color: @text_muted@; border: 1px solid @border@; border-radius: @sm@px; padding: 8px; margin: 4px; }
#clearHistoryBtn:hover { background-color: @danger_soft@; color: @danger_text@; border-color: @danger@; }
QPushButton { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 7px 14px; font-size: 12px; min-height: 28px; }
QPushButton:hover { background-color: @control_hover@; border-color: @accent@; }
QPushButton:pressed { background-color: @control_pressed@; }
QPushButton:disabled { background-color: @surface_sunken@; color: @text_faint@; border-color: @border@; }
QPushButton:focus { border-color: @focus_ring@; }
QDialogButtonBox QPushButton { min-width: 88px; min-height: 32px; }
QGroupBox { background-color: @surface_raised@; color: @text@; border: 1px solid @border@; border-radius: @md@px; margin-top: 12px; padding-top: 14px; font-weight: 600; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 12px; padding: 0 6px; color: @text_muted@; }
QComboBox, QFontComboBox { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 5px 28px 5px 10px; min-height: 28px; }
QComboBox:hover, QFontComboBox:hover { background-color: @control_hover@; border-color: @border_strong@; }
QComboBox:focus, QFontComboBox:focus { border: 2px solid @focus_ring@; }
QComboBox QAbstractItemView { background-color: @surface_raised@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 4px; outline: none; selection-background-color: @accent@; selection-color: #FFFFFF; }
QComboBox QAbstractItemView::item { min-height: 30px; padding: 6px 12px; }
QComboBox QAbstractItemView::item:hover { background-color: @control_hover@; }
QComboBox QAbstractItemView::item:selected { background-color: @accent@; color: #FFFFFF; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: 28px; border: none; }
QComboBox::down-arrow { image: url("@arrow_down@"); width: 12px; height: 8px; }
QLineEdit { background-color: @control@; color: @text@; border: 1px solid @border@; border-radius: @sm@px; padding: 7px 10px; font-size: 13px; min-width: 0px; selection-background-color: @accent@; selection-color: #FFFFFF; }
QLineEdit:focus { border-color: @focus_ring@; }
#searchInput { border-radius: @md@px; padding: 10px 14px; font-size: 15px; }
#searchInput:focus { border-color: @focus_ring@; }
#previewHost { background-color: @canvas@; }
#previewView { background: transparent; border: none; }
QSplitter::handle { background-color: @border@; width: 1px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; border: none; }
QScrollBar::handle:vertical { background-color: @scroll@; border-radius: 5px; min-height: 28px; }
QScrollBar::handle:vertical:hover { background-color: @scroll_hover@; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical, QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { height: 0px; background: none; border: none; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; border: none; }
QScrollBar::handle:horizontal { background-color: @scroll@; border-radius: 5px; min-width: 28px; }
QScrollBar::handle:horizontal:hover { background-color: @scroll_hover@; }
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal, QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { width: 0px; background: none; border: none; }
QToolTip { background-color: @surface_raised@; color: @text@; border: 1px solid @border@; padding: 6px 8px; border-radius: @sm@px; }
)QSS";

// Holds the one builder for the whole process. build_stylesheet reads it on every call, and
// set_sermon_stylesheet_builder assigns through the returned reference. Both therefore work on the
// same object, wherever in the program they are called from.
SermonStylesheetBuilder &sermon_builder()
{
    // A function-local static is constructed on the first call, and C++ makes that construction
    // thread-safe. This means a setter that runs before any stylesheet is built still finds a
    // constructed object to assign to. The object starts default-constructed.
    static SermonStylesheetBuilder builder;
    return builder;
}

// Fills the placeholders: every theme token, the radius scale and any extra names given.
QString fill(QStringView pattern, const QString &name, const QList<std::pair<QString, QString>> &extra = {})
{
    // The raw string literal opens and closes with a newline, and trimmed drops both so the sheet
    // begins at the first rule. toString then makes the writable copy that the replacements below
    // edit in place.
    QString text = pattern.trimmed().toString();
    // Each theme token "key" replaces every "@key@" with the value's string form. For example, a
    // token "canvas" with value "#101010" turns "background-color: @canvas@;" into
    // "background-color: #101010;". The lookup and the values come entirely from theme_tokens for
    // this name.
    const QVariantMap tokens = theme_tokens(name);
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it)
        text.replace(u'@' + it.key() + u'@', it.value().toString());
    // The radius placeholders are filled after the tokens, and extra is filled after them. Each
    // step scans the text the step before it left behind, so a value inserted earlier that itself
    // contains "@sm@" is also replaced here. If RADIUS.sm is 6, then "border-radius: @sm@px"
    // becomes "border-radius: 6px".
    text.replace(u"@sm@"_s, QString::number(RADIUS.sm));
    text.replace(u"@md@"_s, QString::number(RADIUS.md));
    text.replace(u"@lg@"_s, QString::number(RADIUS.lg));
    // Each extra pair (key, value) replaces "@key@" with value. Because the tokens are filled
    // first, a theme token with the same name as an extra key has already taken those places by
    // the time this loop runs.
    for (const auto &[key, value] : extra)
        text.replace(u'@' + key + u'@', value);
    // Any "@name@" with no matching token, radius or extra stays in the returned text exactly as
    // it was written.
    return text;
}

} // namespace

// Only "dark" selects the dark pictures. Every other theme name, "light" included, gets the
// "light" pictures, so the file names below always end in one of these two suffixes.
QString stylesheet_image_suffix(const QString &name)
{
    return name == u"dark" ? u"dark"_s : u"light"_s;
}

// Builds the absolute path of a picture in the styles folder, in the form used inside url("…") in
// the template.
QString stylesheet_image_path(const QString &styles_folder, const QString &file_name)
{
    // A relative folder is resolved against the current directory. On Windows,
    // fromNativeSeparators turns backslashes into forward slashes, so "C:\styles" with
    // "arrow-up-dark.svg" gives "C:/styles/arrow-up-dark.svg".
    return QDir::fromNativeSeparators(QDir(styles_folder).absoluteFilePath(file_name));
}

// Returns one stylesheet string for the named theme. It starts with a comment line naming the
// theme, then the filled application template with its three arrow pictures and a newline. When a
// builder is set and succeeds, a newline and the builder's output for the same name, down arrow
// and sermon_rules follow. sermon_rules is passed through unchanged, and only the builder reads
// it.
QString build_stylesheet(const QString &name, const QString &styles_folder, SermonRules sermon_rules)
{
    // The suffix picks the picture files. For "dark" it gives arrow-up-dark.svg,
    // arrow-down-spin-dark.svg and arrow-down-dark.svg.
    const QString suffix = stylesheet_image_suffix(name);
    // The down-arrow path is worked out once because it is used twice: it fills "@arrow_down@" in
    // the template and is also passed to the builder. With "dark" and the folder "/srv/styles" it
    // is "/srv/styles/arrow-down-dark.svg".
    const QString arrow_down = stylesheet_image_path(styles_folder, u"arrow-down-"_s + suffix + u".svg"_s);
    // A missing picture is not checked for: Qt then draws no arrow, which is all we want.
    QString sheet = u"/* Veridane — unified "_s + name + u" theme */\n"_s
                    + fill(APP_TEMPLATE, name,
                           {{u"arrow_up"_s, stylesheet_image_path(styles_folder, u"arrow-up-"_s + suffix + u".svg"_s)},
                            {u"arrow_down_spin"_s,
                             stylesheet_image_path(styles_folder, u"arrow-down-spin-"_s + suffix + u".svg"_s)},
                            {u"arrow_down"_s, arrow_down}})
                    + u'\n';

    // The builder is bound by reference and tested in the condition itself. When the stored
    // builder tests false, the sermon part is skipped and the application part alone is returned.
    if (const SermonStylesheetBuilder &builder = sermon_builder()) {
        // The builder is called inside the right-hand side of +=, so sheet is appended to only
        // after the builder has returned. If the builder throws, sheet is left exactly as the
        // application part built above.
        try {
            sheet += u'\n' + builder(name, arrow_down, sermon_rules);
        } catch (const std::exception &error) {
            // A standard exception is logged with its what() text. The application sheet is still
            // returned, so a failing sermon part never leaves the window without its theme.
            qCWarning(lcStylesheet) << "sermon stylesheet failed, the application stylesheet goes without it:"
                                    << error.what();
        } catch (...) {
            // Anything thrown that is not a std::exception is caught here as well and logged
            // without a message. Nothing thrown by the builder leaves build_stylesheet.
            qCWarning(lcStylesheet) << "sermon stylesheet failed, the application stylesheet goes without it";
        }
    }
    // The result is the application part, with the newline-separated sermon part added only when a
    // builder was present and did not throw.
    return sheet;
}

// Replaces the builder that every later build_stylesheet call uses. A sheet that has already been
// built does not change until build_stylesheet is called again and the result is applied.
void set_sermon_stylesheet_builder(SermonStylesheetBuilder builder)
{
    // Assigning through the shared reference changes the builder for every caller. Passing a
    // builder that tests false makes later sheets leave out the sermon part.
    sermon_builder() = std::move(builder);
}

} // namespace veridane

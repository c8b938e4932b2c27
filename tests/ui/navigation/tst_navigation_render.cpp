// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The navigation panel as the operator sees it in the dark theme: every Chinese text has a
// glyph, nothing is cut off in the 320 px column, and the panel's surfaces take the theme.
// Set VERIDANE_SNAPSHOT_DIR to keep the pictures for a look.

#include "core/bible_database.h"
#include "ui/fonts.h"
#include "support/fixture_db.h"
#include "ui/history/history_item_widget.h"
#include "ui/history/history_list_widget.h"
#include "ui/navigation/book_grid_widget.h"
#include "ui/navigation/navigation_panel.h"
#include "ui/themes/theme_tokens.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace veridane;

namespace {

// A small stand-in for the application stylesheet: the rules that address this panel's
// object names, with the dark theme's tokens.
QString panel_stylesheet(QVariantMap t, const QString &folder)
{
    // The spin arrows, drawn here as the styles folder's pictures would be.
    const auto write_arrow = [&folder](const QString &name, const char *points) {
        // Each arrow is written into the folder the caller passes (the test's temporary directory)
        // under the given name, so the stylesheet's url() can point at a real file.
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='6' "
                                         "viewBox='0 0 10 6'><polygon fill='#93A0B4' points='")
                       + points + QByteArrayLiteral("'/></svg>"));
        // fileName() returns the full path built from the folder, and that path is the value that
        // $arrow_up and $arrow_down turn into.
        return file.fileName();
    };
    // t is taken by value, so the two arrow keys land only in this local copy and the caller's
    // m_tokens keeps none of them. Within the 10 by 6 box, "0,6 5,0 10,6" puts the tip at the top
    // middle, an upward triangle, while "0,0 10,0 5,6" below it points down.
    t.insert(QStringLiteral("arrow_up"), write_arrow(QStringLiteral("arrow-up-dark.svg"), "0,6 5,0 10,6"));
    t.insert(QStringLiteral("arrow_down"), write_arrow(QStringLiteral("arrow-down-spin-dark.svg"), "0,0 10,0 5,6"));

    // Placeholders are a $ followed by a token key. Each one is swapped for that token's string
    // value below, and a $name with no matching key stays in the text as written.
    QString css = QStringLiteral(R"(
#navPanel { background: $surface_raised; border-right: 1px solid $border; color: $text; }
#navPanel QLabel { font-size: 12px; color: $text_muted; background: transparent; }
#navPanel QLabel#fieldLabel { font-size: 11px; }
#navPanel QLabel#rowTitle { font-size: 12px; color: $text; font-weight: 600; }
#bookGrid, #bookGridInner { background: $surface_raised; border: none; }
#bookBtn { background: $control; color: $text; border: 1px solid $border; border-radius: 6px;
           padding: 8px 10px; font-size: 13px; min-height: 38px; }
#bookBtn:hover { background: $control_hover; border-color: $border_strong; }
#bookBtn:checked { background: $accent_soft; color: $accent_text; border-color: $accent; }
QTabWidget::pane { border: none; background: $surface_raised; top: -1px; }
QTabBar { min-height: 42px; background: $surface; }
QTabBar::tab { background: transparent; color: $text_muted; padding: 11px 6px; font-size: 12px;
               border: none; border-bottom: 2px solid transparent; margin: 0; min-width: 48px; min-height: 36px; }
QTabBar::tab:selected { color: $accent; border-bottom: 2px solid $accent; font-weight: 600; }
#historyList, #historyListInner { background: transparent; border: none; }
#historyItem { background: $control; border: 1px solid $border; border-radius: 8px; }
#historyItem:hover { background: $control_hover; }
#historyItem[selected="true"] { background: $accent_soft; border: 1px solid $accent; }
#historyText { font-size: 13px; color: $text; background: transparent; }
#historyCopyButton { background: $control; color: $text; }
#historyDeleteButton { background: transparent; color: $text_muted; }
QSpinBox { background: $control; color: $text; border: 1px solid $border; border-radius: 6px; }
#rangeBox { background: $surface; border-top: 1px solid $border; }
#modeBar { background: transparent; border-bottom: 1px solid $border; }
#modeBtn { background: transparent; color: $text_muted; border: none; border-radius: 0;
           border-bottom: 2px solid transparent; padding: 6px 4px 8px 4px; font-size: 12px; min-height: 28px; }
#modeBtn:checked { color: $accent; border-bottom: 2px solid $accent; font-weight: 600; }
#navHint { color: $text_faint; font-size: 11px; }
#rangeSpin { padding: 2px 4px; min-height: 26px; max-height: 28px; font-size: 13px; }
#skipVerseEdit { background: $control; color: $text; border: 1px solid $border; border-radius: 6px;
                 padding: 6px 10px; font-size: 13px; min-height: 28px; }
#selectRangeBtn { background: $accent; color: #FFFFFF; border: none; border-radius: 6px;
                  padding: 8px 12px; font-weight: 600; font-size: 13px; min-height: 34px; }
#segmentBtn { background: transparent; color: $text_muted; border: 1px solid $border; border-radius: 6px;
              padding: 6px 8px; font-size: 12px; min-height: 34px; }
#segmentBtn:checked { background: $accent_soft; color: $accent_text; border-color: $accent; }
#clearHistoryBtn { background: transparent; color: $text_muted; border: 1px solid $border;
                   border-radius: 6px; padding: 8px; margin: 4px; }
#rangeSpin::up-button { subcontrol-origin: border; subcontrol-position: top right; width: 14px;
                        background: transparent; border: none; }
#rangeSpin::down-button { subcontrol-origin: border; subcontrol-position: bottom right; width: 14px;
                          background: transparent; border: none; }
#rangeSpin::up-arrow { image: url($arrow_up); width: 8px; height: 5px; }
#rangeSpin::down-arrow { image: url($arrow_down); width: 8px; height: 5px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: $scroll; border-radius: 5px; min-height: 28px; }
QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, QScrollBar::sub-page { height: 0; background: none; }
)");
    // Longer names first, so that "$text_muted" is not read as "$text" + "_muted".
    QStringList keys = t.keys();
    // Ties in length need no order: two different keys of equal length can never be prefixes of
    // each other, so their replacements cannot clash.
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Every key is replaced across the whole stylesheet in turn, so after this loop no placeholder
    // for a known key is left.
    for (const QString &key : keys)
        css.replace(u'$' + key, t.value(key).toString());
    return css;
}

// Every character of a visible text must have a glyph in the font that draws it.
void verify_glyphs(const QWidget *widget, const QString &text)
{
    // The metrics come from the font the widget holds at this point, after the application
    // stylesheet has been applied to it.
    const QFontMetrics metrics(widget->font());
    // toUcs4 joins surrogate pairs, so a character outside the Basic Multilingual Plane is checked
    // as one code point, not as two halves.
    for (const char32_t ch : text.toUcs4()) {
        // Spaces are left out of the check, since they draw no glyph.
        if (ch == u' ')
            continue;
        // On failure QVERIFY2 returns only from this helper; the test is marked failed, but the
        // caller goes on with its next check.
        QVERIFY2(metrics.inFontUcs4(ch),
                 qPrintable(QStringLiteral("no glyph for %1 in \"%2\"").arg(QString::fromUcs4(&ch, 1), text)));
    }
}

// The text must fit into the widget's width (no clipped label).
void verify_fits(const QWidget *widget, const QString &text, int chrome)
{
    // chrome is the width the widget spends on its own padding. For example, the book buttons pass
    // 20, which matches the 10 px left and right padding of #bookBtn.
    const int needed = QFontMetrics(widget->font()).horizontalAdvance(text) + chrome;
    // A text exactly as wide as the widget still passes, because the comparison is <=.
    QVERIFY2(needed <= widget->width(),
             qPrintable(QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(widget->width())));
}

} // namespace

// initTestCase runs once to build the theme, stylesheet and database, while init and cleanup give
// each test function a fresh panel.
class TestNavigationRender : public QObject
{
    Q_OBJECT

private:
    // The temporary directory holds the fixture database, the arrow pictures and every snapshot,
    // and it is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // The panel is built from *m_db, so the database must outlive it. Because it is declared
    // before m_panel, it is destroyed after the panel.
    std::unique_ptr<BibleDatabase> m_db;
    std::unique_ptr<NavigationPanel> m_panel;
    // The dark theme's tokens are kept so that grabbed pixels can be compared with theme colours.
    QVariantMap m_tokens;

    // The image is always saved into the temporary directory, so a failed grab or save is caught
    // even when no snapshot folder is set.
    void save(QWidget &widget, const QString &name)
    {
        const QImage image = widget.grab().toImage();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(QDir(m_dir.path()).filePath(name)));
        // QImage::save does not create folders, so the directory named in VERIDANE_SNAPSHOT_DIR
        // must already exist.
        const QString keep = qEnvironmentVariable("VERIDANE_SNAPSHOT_DIR");
        if (!keep.isEmpty())
            QVERIFY(image.save(QDir(keep).filePath(name)));
    }

    // A child as it shows inside the panel, over the panel's own background.
    void save_region(QWidget *child, const QString &name)
    {
        // The rectangle is grabbed from the panel in the panel's own coordinates, so the child is
        // shown over the panel's background. A grab of the child alone would not show that.
        const QImage image = m_panel->grab(QRect(child->mapTo(m_panel.get(), QPoint()), child->size())).toImage();
        QVERIFY(image.save(QDir(m_dir.path()).filePath(name)));
        const QString keep = qEnvironmentVariable("VERIDANE_SNAPSHOT_DIR");
        if (!keep.isEmpty())
            QVERIFY(image.save(QDir(keep).filePath(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // An invalid temporary directory would make every later file write fail, so the test stops
        // here at once.
        QVERIFY(m_dir.isValid());
        install_font_substitutions();
        QApplication::setStyle(QStringLiteral("Fusion"));
        // Style and application font are set before any panel exists, so every widget created
        // later starts from them.
        QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei UI"), 10));
        m_tokens = theme_tokens(QStringLiteral("dark"));
        // This call also writes the arrow SVGs into m_dir, so they exist before any spin box is
        // drawn.
        qApp->setStyleSheet(panel_stylesheet(m_tokens, m_dir.path()));
        m_db = std::make_unique<BibleDatabase>(test::make_standard_fixture(m_dir.path()));
    }

    void init()
    {
        // A new panel per test means a click or a history entry from one test never carries into
        // the next.
        m_panel = std::make_unique<NavigationPanel>(*m_db);
        // 320 px is the width of the column that every fit check measures against.
        m_panel->resize(320, 780);
        m_panel->show();
        // The wait makes sure layout and stylesheet polish have run before any grab or width
        // check.
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    }

    // Only the panel is dropped; the database is shared by all tests.
    void cleanup() { m_panel.reset(); }

    void old_testament_single_mode()
    {
        QTest::mouseClick(m_panel->book_grid(NavigationPanel::TAB_OLD)->button_for(QStringLiteral("撒母耳记上")),
                          Qt::LeftButton);
        // Pending updates from the click are handled so that the grab shows the checked book.
        QApplication::processEvents();
        save(*m_panel, QStringLiteral("navigation-old-single.png"));

        // The panel's own surface shows between the book buttons.
        BookGridWidget *grid = m_panel->book_grid(NavigationPanel::TAB_OLD);
        // The point (4,4) inside the grid is read as a gap between buttons. If it shows a default
        // palette colour instead of surface_raised, the grid did not take the theme.
        const QPoint gap = grid->mapTo(m_panel.get(), QPoint(4, 4));
        QCOMPARE(m_panel->grab().toImage().pixelColor(gap), theme_color(m_tokens, QStringLiteral("surface_raised")));

        QTabBar *bar = m_panel->tab_widget()->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            verify_glyphs(bar, bar->tabText(i));
            // The check is strict, so a tab text must be narrower than its tab's whole rectangle,
            // padding included.
            QVERIFY(QFontMetrics(bar->font()).horizontalAdvance(bar->tabText(i)) < bar->tabRect(i).width());
        }
        for (QPushButton *button : grid->buttons()) {
            verify_glyphs(button, button->text());
            verify_fits(button, button->text(), 20);
        }
        RangeBox *box = m_panel->range_box();
        // The range box's three mode buttons are indexed 0 to 2.
        for (int mode = 0; mode < 3; ++mode)
            verify_glyphs(box->mode_button(mode), box->mode_button(mode)->text());
        for (QPushButton *button : {box->show_button(), box->segment_button()}) {
            verify_glyphs(button, button->text());
            verify_fits(button, button->text(), 16);
        }
        // Labels are checked only for glyphs, not for width.
        for (QLabel *label : box->findChildren<QLabel *>())
            verify_glyphs(label, label->text());
        // The verse fields show three digits next to their arrows.
        for (QSpinBox *spin : box->findChildren<QSpinBox *>()) {
            // Hidden spin boxes are skipped because their size says nothing about what is drawn;
            // 56 px is the floor for three digits plus arrows.
            if (spin->isVisible())
                QVERIFY2(spin->width() >= 56, qPrintable(QString::number(spin->width())));
        }
    }

    void short_names_cross_mode()
    {
        QTabBar *bar = m_panel->tab_widget()->tabBar();
        // The tab is changed by clicking its centre, as the operator would, which also goes
        // through the tab bar's own click handling.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(NavigationPanel::TAB_SHORT).center());
        BookGridWidget *grid = m_panel->book_grid(NavigationPanel::TAB_SHORT);
        QTest::mouseClick(grid->button_for(QStringLiteral("帖撒罗尼迦后书")), Qt::LeftButton);
        // The two-span selection is pushed straight into the panel after the click, so the range
        // box draws it while the short-names tab is showing.
        m_panel->sync_from_selection(
            ScriptureSelection(QStringLiteral("帖撒罗尼迦后书"), {VerseSpan(1, 5, 10), VerseSpan(2, 1, 3)}));
        QApplication::processEvents();
        save(*m_panel, QStringLiteral("navigation-short-cross.png"));
        for (QPushButton *button : grid->buttons()) {
            verify_glyphs(button, button->text());
            verify_fits(button, button->text(), 20);
        }
        for (QLabel *label : m_panel->range_box()->findChildren<QLabel *>())
            verify_glyphs(label, label->text());
    }

    void history_tab_skip_mode()
    {
        // Four entries are added, and the last two share a book but differ in their spans.
        m_panel->add_selection_to_history(ScriptureSelection(QStringLiteral("创世记"), {VerseSpan(1, 26, 31), VerseSpan(2, 1, 3)}));
        m_panel->add_selection_to_history(ScriptureSelection(QStringLiteral("诗篇"), {VerseSpan(23, 1, 6)}));
        m_panel->add_selection_to_history(ScriptureSelection(
            QStringLiteral("约翰福音"), {VerseSpan(3, 16, 18), VerseSpan(3, 20, 20), VerseSpan(3, 22, 25)}));
        m_panel->add_selection_to_history(ScriptureSelection(QStringLiteral("约翰福音"), {VerseSpan(3, 16, 16)}));
        // List selection and panel state are both set to index 1 so that they agree. Which entry
        // sits at index 1 depends on how add_selection_to_history orders the history.
        m_panel->history_list()->set_selected_index(1);
        m_panel->sync_from_selection(m_panel->history().at(1));
        QTabBar *bar = m_panel->tab_widget()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(NavigationPanel::TAB_HISTORY).center());
        // Segmentation is switched on last, so the skip hint checked below is the one shown in
        // that mode.
        m_panel->set_verse_segmentation(true);
        QApplication::processEvents();
        save(*m_panel, QStringLiteral("navigation-history-skip.png"));
        save_region(m_panel->history_list(), QStringLiteral("history-list.png"));

        HistoryListWidget *list = m_panel->history_list();
        for (QLabel *label : list->findChildren<QLabel *>()) {
            // Only visible labels count, since hidden ones are never drawn.
            if (label->isVisible())
                verify_glyphs(label, label->text());
        }
        for (QPushButton *button : list->findChildren<QPushButton *>()) {
            if (button->isVisible()) {
                verify_glyphs(button, button->text());
                // The row buttons get only 4 px of room for padding around their text.
                verify_fits(button, button->text(), 4);
            }
        }
        verify_glyphs(m_panel->clear_history_button(), m_panel->clear_history_button()->text());
        verify_glyphs(m_panel->range_box()->skip_hint(), m_panel->range_box()->skip_hint()->text());
        // The selected row takes the accent surface.
        QWidget *row = list->item(1);
        // The point 6 px in from the left, at half height, lies past the 1 px border and clear of
        // the 8 px rounded corners. In the stylesheet, only the [selected="true"] rule gives the
        // row accent_soft.
        QCOMPARE(row->grab().toImage().pixelColor(6, row->height() / 2),
                 theme_color(m_tokens, QStringLiteral("accent_soft")));
    }
};

// QTEST_MAIN creates the QApplication that widgets, qApp and the stylesheet need before the test
// slots run.
QTEST_MAIN(TestNavigationRender)
#include "tst_navigation_render.moc"

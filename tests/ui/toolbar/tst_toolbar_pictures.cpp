// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders the toolbar (dark and light), every page of the display settings dialog and the help
// dialog under a small stylesheet built from the theme tokens. Guards against texts that come out
// as missing-glyph boxes, and against object names that the application stylesheet addresses
// going missing (the projection group must paint in the accent colour, the help cards in the
// sunken surface). Set VERIDANE_PICTURE_DIR to keep the PNGs.

#include "ui/themes/theme_tokens.h"
#include "ui/fonts.h"
#include "ui/toolbar/color_preview.h"
#include "ui/toolbar/display_settings_dialog.h"
#include "ui/toolbar/help_shortcuts_dialog.h"
#include "ui/toolbar/settings_font_combo_box.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

using namespace veridane;

namespace {

// Arrow pictures for the spin and combo boxes, drawn in the theme's muted text colour.
QString write_arrow(const QString &dir, const QString &name, const QString &points, const QString &colour)
{
    // The path is built by plain joining and returned whether or not the file opened, so a write
    // that fails still hands the stylesheet a path, and the arrow would then be missing from the
    // pictures.
    const QString path = dir + u'/' + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // The 10 by 6 view box matches the 10px by 6px size the spin box arrows are given; %1
        // takes the polyline points and %2 the stroke colour.
        file.write(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='6' viewBox='0 0 10 6'>"
                                  "<polyline points='%1' fill='none' stroke='%2' stroke-width='1.6'/></svg>")
                       .arg(points, colour)
                       .toUtf8());
    }
    return path;
}

// The stylesheet is written with %name% placeholders and filled in afterwards, so one text serves
// both themes.
QString local_stylesheet(const QString &theme, const QString &picture_dir)
{
    // The muted text colour is read before the substitution loop, because the arrow files need it
    // as a value rather than as a placeholder.
    const QVariantMap t = theme_tokens(theme);
    const QString muted = t.value(QStringLiteral("text_muted")).toString();
    QString qss = QStringLiteral(R"(
QMainWindow, QDialog { background: %canvas%; color: %text%; font-size: 13px; }
QLabel { background: transparent; color: %text%; }
QToolBar { background: %surface%; border: none; border-bottom: 1px solid %border%; padding: 8px 12px; spacing: 6px; min-height: 56px; }
QToolBar::separator { background: %border%; width: 1px; margin: 8px 4px; }
QToolBar QPushButton { background: %control%; color: %text%; border: 1px solid %border%; border-radius: 8px; padding: 0 12px; font-size: 13px; min-height: 40px; max-height: 40px; min-width: 56px; }
QToolBar QPushButton#speedBtn { padding: 0 2px; min-width: 38px; max-width: 38px; font-size: 12px; }
QToolBar QPushButton:hover { background: %control_hover%; border-color: %accent%; }
QToolBar QPushButton:disabled { background: %surface_sunken%; color: %text_faint%; }
QToolBar QPushButton:checked { background: %accent_soft%; color: %accent_text%; border-color: %accent%; }
QToolBar QWidget#extendBtnWrap { background: %accent%; border: 1px solid %accent%; border-radius: 8px; }
QToolBar QPushButton#extendBtn { background: transparent; color: #FFFFFF; border: none; border-top-left-radius: 8px; border-bottom-left-radius: 8px; font-weight: 600; padding: 0 12px; }
QToolBar QToolButton#extendArrowBtn { background: transparent; color: #FFFFFF; border: none; border-left: 1px solid rgba(255,255,255,0.28); border-top-right-radius: 8px; border-bottom-right-radius: 8px; padding: 0; font-size: 11px; }
QToolBar QToolButton#extendArrowBtn::menu-indicator { image: none; width: 0; }
QDialog#helpShortcutsDialog { background: %surface%; }
QLabel#helpTitle { font-size: 20px; font-weight: 600; }
QLabel#helpSubtitle, QLabel#helpTip { font-size: 12px; color: %text_muted%; }
QWidget#helpBody { background: transparent; }
QFrame#helpSection { background: %surface_sunken%; border: 1px solid %border%; border-radius: 8px; }
QLabel#helpSectionTitle { font-size: 13px; font-weight: 600; }
QLabel#helpKeycap { color: %accent_text%; background: %accent_soft%; border: 1px solid %accent%; border-radius: 6px; padding: 4px 8px; font-size: 12px; font-weight: 600; }
QLabel#helpDesc { font-size: 13px; }
QPushButton { background: %control%; color: %text%; border: 1px solid %border%; border-radius: 6px; padding: 7px 14px; font-size: 12px; min-height: 28px; }
QPushButton#helpCloseBtn { background: %accent%; color: #FFFFFF; border: none; padding: 0 18px; }
QDialogButtonBox QPushButton { min-width: 88px; min-height: 32px; }
QTabWidget::pane { border: none; background: %surface_raised%; top: -1px; }
QTabBar { background: %surface%; qproperty-drawBase: 0; }
QTabBar::tab { background: transparent; color: %text_muted%; padding: 11px 6px; font-size: 12px; border-bottom: 2px solid transparent; margin: 0; min-width: 48px; min-height: 36px; }
QTabBar::tab:selected { color: %accent%; border-bottom: 2px solid %accent%; font-weight: 600; }
QSpinBox, QComboBox, QLineEdit { background: %control%; color: %text%; border: 1px solid %border%; border-radius: 6px; min-height: 28px; font-size: 13px; }
QSpinBox { padding: 5px 8px; }
QSpinBox::up-button, QSpinBox::down-button { width: 20px; background: %control_hover%; border: none; }
QSpinBox::up-button { subcontrol-origin: border; subcontrol-position: top right; border-top-right-radius: 6px; }
QSpinBox::down-button { subcontrol-origin: border; subcontrol-position: bottom right; border-bottom-right-radius: 6px; }
QSpinBox::up-arrow { image: url(%arrow_up%); width: 10px; height: 6px; }
QSpinBox::down-arrow { image: url(%arrow_down%); width: 10px; height: 6px; }
QComboBox::down-arrow { image: url(%arrow_down%); width: 12px; height: 8px; }
QComboBox { padding: 5px 28px 5px 10px; }
QComboBox::drop-down { width: 28px; border: none; subcontrol-origin: padding; subcontrol-position: top right; }
QComboBox QAbstractItemView { background: %surface_raised%; color: %text%; selection-background-color: %accent%; selection-color: #FFFFFF; }
QLineEdit { padding: 7px 10px; }
QToolTip { background: %surface_raised%; color: %text%; border: 1px solid %border%; padding: 6px 8px; }
)");
    // For each token, every "%key%" becomes its value; for example the key "accent" fills every
    // "%accent%". Placeholders with no matching token are left in the text as written.
    for (auto it = t.cbegin(); it != t.cend(); ++it)
        qss.replace(u'%' + it.key() + u'%', it.value().toString());
    // The arrows are filled in after the tokens because their values are file paths made here. The
    // file names carry the theme, such as "dark-up.svg", so the dark and light arrows are kept in
    // separate files. The points trace an upward caret inside the 10 by 6 box, and the down arrow
    // is its mirror.
    qss.replace(QStringLiteral("%arrow_up%"), write_arrow(picture_dir, theme + u"-up.svg", QStringLiteral("1,5 5,1 9,5"), muted));
    qss.replace(QStringLiteral("%arrow_down%"), write_arrow(picture_dir, theme + u"-down.svg", QStringLiteral("1,1 5,5 9,1"), muted));
    return qss;
}

// Glyph index 0 is the font's missing-glyph box; Qt's fallback fonts have had their turn by then.
QStringList missing_glyphs(const QWidget *root)
{
    QStringList missing;
    // The check lays out each text in the widget's own font and records the text at most once,
    // however many of its glyphs are missing.
    auto check = [&missing](const QString &text, const QFont &font) {
        // Texts that are empty, such as buttons with no text, give no glyphs and are skipped.
        if (text.isEmpty())
            return;
        QTextLayout layout(text, font);
        // Lines are created until the layout runs out of text; glyphRuns covers only laid-out
        // lines, so without this loop nothing would be checked.
        layout.beginLayout();
        while (layout.createLine().isValid()) {
        }
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns()) {
            for (quint32 glyph : run.glyphIndexes()) {
                // Returning at the first zero glyph keeps each failing text to a single entry, so
                // the comparison with an empty list prints each bad string once.
                if (glyph == 0) {
                    missing.append(text);
                    return;
                }
            }
        }
    };
    // Labels, buttons and tab titles are checked. Tab titles are measured with the tab widget's
    // font, not the tab bar's.
    for (const QLabel *label : root->findChildren<QLabel *>())
        check(label->text(), label->font());
    for (const QAbstractButton *button : root->findChildren<QAbstractButton *>())
        check(button->text(), button->font());
    for (const QTabWidget *tabs : root->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i)
            check(tabs->tabText(i), tabs->font());
    }
    return missing;
}

} // namespace

class TestToolbarPictures : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    // Pictures are saved to m_out, which is the temporary folder unless VERIDANE_PICTURE_DIR names
    // another folder.
    QDir m_out;

    // A failed QVERIFY here returns only from save, but the failure is already recorded. The
    // message carries the target path so that a failed write can be located.
    void save(const QPixmap &picture, const QString &name)
    {
        QVERIFY(!picture.isNull());
        QVERIFY2(picture.save(m_out.filePath(name)), qPrintable(m_out.filePath(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        const QString wanted = qEnvironmentVariable("VERIDANE_PICTURE_DIR");
        // An empty or unset variable falls back to the temporary folder; mkpath(".") creates the
        // chosen folder when it does not exist yet.
        m_out = QDir(wanted.isEmpty() ? m_temp.path() : wanted);
        QVERIFY(m_out.mkpath(QStringLiteral(".")));
        // Substitutions and the 10 pt application font are set before any widget is built, so
        // every test lays out text with them.
        install_font_substitutions();
        QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei UI"), 10));
    }

    void toolbar_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << QStringLiteral("dark");
        QTest::newRow("light") << QStringLiteral("light");
    }

    void toolbar()
    {
        QFETCH(QString, theme);
        // The arrow SVGs always go to the temporary folder, never to the picture folder.
        qApp->setStyleSheet(local_stylesheet(theme, m_temp.path()));
        QMainWindow window;
        auto *bar = new ToolBarWidget(&window);
        window.addToolBar(bar);
        auto *centre = new QWidget(&window);
        window.setCentralWidget(centre);
        DisplaySettings settings = default_display_settings();
        settings.insert(QStringLiteral("theme"), theme);
        bar->load_settings(settings);
        // Speed and extend state are set before showing. Extend is active only in the light row,
        // so the two pictures cover both states of the projection group.
        bar->_set_speed(3);
        bar->set_extend_active(theme == u"light");
        // The width of 1280 is the one the right-edge check at the end relies on.
        window.resize(1280, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The toolbar alone is grabbed, so every point taken from it below is mapped into the
        // toolbar's coordinates.
        const QImage picture = bar->grab().toImage();
        save(QPixmap::fromImage(picture), QStringLiteral("toolbar-%1.png").arg(theme));
        QCOMPARE(missing_glyphs(bar), QStringList());

        // The projection group paints its accent background through its object name.
        const QWidget *wrap = bar->findChild<QWidget *>(QStringLiteral("extendBtnWrap"));
        QVERIFY(wrap);
        // The sample sits 30 px in from the group's right edge and 3 px down. For a group 150 px
        // wide, that is x 120 inside the group, inside the accent fill away from the rounded left
        // corners.
        const QPoint inside = wrap->mapTo(bar, QPoint(wrap->width() - 30, 3));
        // name() gives "#rrggbb" in lower case, so it is upper-cased to compare equal to the
        // token's colour text.
        QCOMPARE(picture.pixelColor(inside).name().toUpper(), theme_tokens(theme).value(QStringLiteral("accent")).toString());
        // Every control fits: nothing is pushed past the right edge of a 1280 px window.
        const QWidget *last = bar->findChild<QWidget *>(QStringLiteral("checkUpdateBtn"));
        QVERIFY(last->isVisible());
        // The right edge of the last button, mapped into the toolbar, must not pass the toolbar's
        // width.
        QVERIFY(last->mapTo(bar, QPoint(last->width(), 0)).x() <= bar->width());
        // The application stylesheet is cleared so that the next test starts without it.
        qApp->setStyleSheet(QString());
    }

    void settings_dialog_pages()
    {
        qApp->setStyleSheet(local_stylesheet(QStringLiteral("dark"), m_temp.path()));
        DisplaySettings settings = default_display_settings();
        // The footer text mixes CJK characters with a middle dot, so the glyph check also covers a
        // user-entered string.
        settings.insert(QStringLiteral("footer_text"), QStringLiteral("主日崇拜 · 欢迎您"));
        DisplaySettingsDialog dialog(settings);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The grabs wait, up to 10 s, until the first font chooser is filled, so its contents are
        // in the pictures.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.font_choosers().first()->is_filled(), 10000);

        QTabWidget *tabs = dialog.tabs();
        QTabWidget *sub_tabs = dialog.sub_tabs();
        // The outer tab is reset to the first page on each pass, and then each sub-tab is grabbed
        // as "settings-text-N.png".
        for (int i = 0; i < sub_tabs->count(); ++i) {
            tabs->setCurrentIndex(0);
            sub_tabs->setCurrentIndex(i);
            save(dialog.grab(), QStringLiteral("settings-text-%1.png").arg(i));
        }
        // The remaining outer tabs start at index 1, because index 0 was covered through its
        // sub-tabs.
        for (int i = 1; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            save(dialog.grab(), QStringLiteral("settings-tab-%1.png").arg(i));
        }
        // The glyph check runs after every page has been shown once, so the layouts of all pages
        // are settled.
        QCOMPARE(missing_glyphs(&dialog), QStringList());

        // The font list open over the text tab: its frame at its final size, the colour bar gone.
        tabs->setCurrentIndex(0);
        sub_tabs->setCurrentIndex(0);
        SettingsFontComboBox *chooser = dialog.font_field(QStringLiteral("font_family"));
        chooser->showPopup();
        // The popup frame is the parent of the combo's view; its visibility is what the wait below
        // watches.
        QWidget *frame = chooser->view()->parentWidget();
        QTRY_VERIFY_WITH_TIMEOUT(frame->isVisible(), 2000);
        // The frame must already have the size popup_size reports when it is first shown.
        QCOMPARE(frame->size(), chooser->popup_size());
        save(frame->grab(), QStringLiteral("settings-font-list.png"));
        // The colour field is hidden while the font list is open and must come back within 2 s of
        // hidePopup.
        QVERIFY(dialog.color_field(QStringLiteral("font_color"))->isHidden());
        chooser->hidePopup();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.color_field(QStringLiteral("font_color"))->isHidden(), 2000);
        qApp->setStyleSheet(QString());
    }

    void help_dialog_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("sermon");
        // Only two of the four theme and sermon combinations are covered.
        QTest::newRow("dark, sermon") << QStringLiteral("dark") << true;
        QTest::newRow("light, no sermon") << QStringLiteral("light") << false;
    }

    void help_dialog()
    {
        QFETCH(QString, theme);
        QFETCH(bool, sermon);
        qApp->setStyleSheet(local_stylesheet(theme, m_temp.path()));
        FeatureOptions options;
        options.enable_sermon = sermon;
        HelpShortcutsDialog dialog(nullptr, options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage picture = dialog.grab().toImage();
        // The names come out as "help-dark.png" and "help-light-nosermon.png".
        save(QPixmap::fromImage(picture), QStringLiteral("help-%1%2.png").arg(theme, sermon ? QString() : QStringLiteral("-nosermon")));
        QCOMPARE(missing_glyphs(&dialog), QStringList());

        // Only the first card with this object name is sampled.
        const QWidget *card = dialog.findChild<QWidget *>(QStringLiteral("helpSection"));
        QVERIFY(card);
        // The point 6 px in from the bottom-right corner lies past the 1px border and inside the
        // 8px rounding. Its distance from the corner circle's centre is about 2.8 px, well under
        // 8, so it lands on the card's fill.
        const QPoint inside = card->mapTo(&dialog, QPoint(card->width() - 6, card->height() - 6));
        QCOMPARE(picture.pixelColor(inside).name().toUpper(),
                 theme_tokens(theme).value(QStringLiteral("surface_sunken")).toString());
        // No description is cut off: each one gets the height its text needs at its width, and
        // the long ones have room for at least half their text per line.
        for (const QLabel *description : dialog.findChildren<QLabel *>(QStringLiteral("helpDesc"))) {
            // A label shorter than heightForWidth at its own width would clip its lower lines.
            QVERIFY2(description->height() >= description->heightForWidth(description->width()),
                     qPrintable(description->text()));
            // For example, text that advances 300 px needs a label at least 150 px wide, so that
            // it wraps over two lines at most.
            QVERIFY2(description->width() * 2 >= description->fontMetrics().horizontalAdvance(description->text()),
                     qPrintable(description->text()));
        }
        qApp->setStyleSheet(QString());
    }
};

// QTEST_MAIN builds a QApplication, which the widgets and the application stylesheet need.
QTEST_MAIN(TestToolbarPictures)
#include "tst_toolbar_pictures.moc"

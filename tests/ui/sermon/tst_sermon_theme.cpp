// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/sermon_combo_box.h"
#include "ui/sermon/sermon_combo_list_view.h"
#include "ui/sermon/sermon_theme.h"
#include "ui/themes/stylesheet.h"
#include "ui/themes/theme_tokens.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QTest>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

// Selectors in the order the sheet has them ("a, b { … }" counts once).
QStringList selectors(const QString &sheet)
{
    QStringList result;
    static const QRegularExpression rule(uR"(([^{}]+)\{[^}]*\})"_s);
    for (const QRegularExpressionMatch &match : rule.globalMatch(sheet)) {
        QString selector = match.captured(1).trimmed();
        if (selector.startsWith(u"/*"_s))
            selector = selector.mid(selector.indexOf(u"*/"_s) + 2).trimmed();
        result.append(selector);
    }
    return result;
}

} // namespace

class TestSermonTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function. Emptying the builder keeps a sermon sheet installed by one
    // test out of build_stylesheet in the next.
    void cleanup()
    {
        set_sermon_stylesheet_builder({});
    }

    void accent_is_the_application_accent_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << u"dark"_s;
        QTest::newRow("light") << u"light"_s;
        // A name that is neither dark nor light must still give a full accent map that mirrors
        // that theme's tokens.
        QTest::newRow("unknown") << u"sepia"_s;
    }
    void accent_is_the_application_accent()
    {
        QFETCH(QString, theme);
        const QVariantMap tokens = theme_tokens(theme);
        const QVariantMap accent = sermon_accent(theme);
        // Exactly six keys: five copy the theme's accent tokens under sermon_ names, and sermon_on
        // is fixed white.
        QCOMPARE(accent.size(), 6);
        QCOMPARE(accent.value(u"sermon"_s), tokens.value(u"accent"_s));
        QCOMPARE(accent.value(u"sermon_hover"_s), tokens.value(u"accent_hover"_s));
        QCOMPARE(accent.value(u"sermon_pressed"_s), tokens.value(u"accent_pressed"_s));
        QCOMPARE(accent.value(u"sermon_soft"_s), tokens.value(u"accent_soft"_s));
        QCOMPARE(accent.value(u"sermon_text"_s), tokens.value(u"accent_text"_s));
        QCOMPARE(accent.value(u"sermon_on"_s).toString(), u"#FFFFFF"_s);
    }

    // The arrow follows the theme name, and an unknown name takes the light arrow (while its
    // colours are the dark ones).
    void stylesheet_fills_every_placeholder_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QString>("canvas");
        QTest::newRow("dark") << u"dark"_s << u"arrow-down-dark.svg"_s << u"#0B0E14"_s;
        QTest::newRow("light") << u"light"_s << u"arrow-down-light.svg"_s << u"#E8ECF2"_s;
        QTest::newRow("unknown") << u"sepia"_s << u"arrow-down-light.svg"_s << u"#0B0E14"_s;
    }
    void stylesheet_fills_every_placeholder()
    {
        QFETCH(QString, theme);
        QFETCH(QString, arrow);
        QFETCH(QString, canvas);
        const QString sheet = build_sermon_stylesheet(theme);
        // '@' marks placeholders in the template, so any '@' left means a token went unfilled.
        QVERIFY2(!sheet.contains(u'@'), "a placeholder was left unfilled");
        // The arrow file name must be the last part of a url path, right before the closing quote
        // and parenthesis.
        QVERIFY(sheet.contains(u"/" + arrow + u"\")"));
        QVERIFY(!sheet.contains(u'\\'));
        QVERIFY(sheet.contains(u"QWidget#sermonEditorWindow { background-color: "_s + canvas));

        // A caller's arrow wins, written with forward slashes.
        const QString other = build_sermon_stylesheet(theme, u"C:\\styles\\my-arrow.svg"_s);
        // The caller's backslash path comes out with forward slashes, and the theme's default
        // arrow no longer appears anywhere.
        QVERIFY(other.contains(u"url(\"C:/styles/my-arrow.svg\")"_s));
        QVERIFY(!other.contains(arrow));
    }

    // The sections come in the designed order, so later, more general rules never undo the
    // editor's own.
    void stylesheet_sections_in_order()
    {
        const QStringList rules = selectors(build_sermon_stylesheet(u"dark"_s));
        const QStringList order = {
            u"QWidget#sermonEditorWindow"_s,       u"QLabel#sermonConsoleTitle"_s,  u"QTabWidget#sermonSideTabs"_s,
            u"QPushButton#sermonBackBtn"_s,        u"QLabel#sermonSectionLabel"_s,  u"QPushButton#sermonToggleBtn"_s,
            u"QLabel#sermonHint"_s,                u"QPushButton#sermonTransitionBtn"_s,
            u"#sermonAnimPanel QListWidget"_s,     u"QToolBar#sermonToolBar"_s,     u"QLabel#sermonTitleLabel"_s,
            u"QWidget#sermonSlideList"_s,          u"QWidget#sermonCanvasHost"_s,   u"QWidget#sermonSideRail"_s,
            u"QGraphicsView#sermonSlideStage"_s,   u"QWidget#sermonSessionBar"_s,
            u"QToolBar QPushButton#sermonToolbarButton"_s,
        };
        // The first selector only has to be present. indexOf returns -1 for a missing selector,
        // and -1 > -1 fails.
        int previous = -1;
        for (const QString &selector : order) {
            // indexOf finds the first occurrence, so each listed selector's first rule must come
            // after the previous one's.
            const int at = rules.indexOf(selector);
            QVERIFY2(at > previous, qPrintable(selector));
            previous = at;
        }
    }

    // Installed, the sermon rules follow the application rules for both themes; a failing
    // builder leaves the application sheet whole.
    void application_stylesheet_appends_sermon_rules()
    {
        for (const QString &theme : {u"dark"_s, u"light"_s}) {
            // The reset comes before building plain, so on the second pass plain still lacks the
            // rules installed on the first.
            set_sermon_stylesheet_builder({});
            const QString plain = build_stylesheet(theme);
            install_sermon_stylesheet();
            const QString sheet = build_stylesheet(theme);
            QVERIFY(sheet.startsWith(plain));
            // The installed builder must produce exactly what a direct build with the theme's
            // arrow path gives.
            QVERIFY(sheet.endsWith(build_sermon_stylesheet(theme, sermon_arrow_down_path(theme))));
            // Same as requiring the marker at or after index plain.size(), so the marker lies
            // wholly in the appended part.
            QVERIFY(sheet.indexOf(u"/* Sermon module */"_s) > plain.size() - 1);
        }
    }

    // The application's sheet drops a rule only when every selector of it names a widget that
    // lives inside the editor window.
    void editor_rules_left_to_the_editor_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("kept");
        QTest::newRow("inside an editor panel") << u"#sermonPropertyPanel QComboBox { color: red; }"_s << false;
        QTest::newRow("the editor's own button, with a state") << u"QPushButton#sermonPlayBtn:hover { color: red; }"_s << false;
        QTest::newRow("every selector in the editor") << u"#sermonAnimPanel QLabel, QWidget#sermonEditorWindow QMenu { a: b; }"_s << false;
        QTest::newRow("one selector outside") << u"#sermonAnimPanel QLabel, QWidget#sermonSessionBar { a: b; }"_s << true;
        QTest::newRow("the main window's session bar") << u"QWidget#sermonSessionBar { background: red; }"_s << true;
        // A rule with no object name at all is never an editor rule.
        QTest::newRow("no object name") << u"QListView::item { padding: 4px; }"_s << true;
        // Names must match whole, so a prefix of a longer name does not count.
        QTest::newRow("a longer name that only starts alike") << u"#sermonSlideListFooter { a: b; }"_s << true;
        // Only selectors are checked; a name inside a declaration block does not mark the rule.
        QTest::newRow("a name inside a property value") << u"QLabel { qproperty-note: \"#sermonHint\"; }"_s << true;
    }

    void editor_rules_left_to_the_editor()
    {
        QFETCH(QString, rule);
        QFETCH(bool, kept);
        const QString before = u"QPushButton { color: blue; }\n"_s;
        const QString after = u"\nQLabel { color: green; }\n"_s;
        // The candidate rule sits between two plain rules. Removing it must leave both neighbours
        // and their line breaks exactly as they were.
        const QString filtered = without_editor_rules(before + rule + after);
        QCOMPARE(filtered.contains(rule), kept);
        QVERIFY(filtered.startsWith(before));
        QVERIFY(filtered.endsWith(after));
    }

    void application_sheet_keeps_the_main_window_rules()
    {
        for (const QString &theme : {u"dark"_s, u"light"_s}) {
            const QString sermon = build_sermon_stylesheet(theme, sermon_arrow_down_path(theme));
            const QString lean = without_editor_rules(sermon);
            // Most of the sermon sheet styles the editor window, so filtering removes more than
            // half of it.
            QVERIFY(lean.size() < sermon.size() / 2);
            QVERIFY(lean.contains(u"QWidget#sermonSessionBar"_s));
            QVERIFY(!lean.contains(u"#sermonPropertyPanel"_s));
            QVERIFY(!lean.contains(u"#sermonEditorWindow"_s));
            // Nothing but whole rules is taken out: the rest parses like the complete sheet.
            QCOMPARE(lean.count(u'{'), lean.count(u'}'));
        }
    }

    // Qt reports a stylesheet it cannot parse as a warning and then drops rules silently.
    void stylesheet_parses_without_warnings()
    {
        for (const QString &theme : {u"dark"_s, u"light"_s}) {
            QWidget host;
            // With this object name, the rules scoped to the editor window match the host and get
            // parsed against real widgets.
            host.setObjectName(u"sermonEditorWindow"_s);
            auto *layout = new QVBoxLayout(&host);
            auto *button = new QPushButton(u"按钮"_s, &host);
            button->setObjectName(u"sermonToggleBtn"_s);
            layout->addWidget(button);
            layout->addWidget(new SermonComboBox(&host));
            // The case-insensitive pattern catches both "stylesheet" and "style sheet" warnings,
            // so any such warning fails the test.
            QTest::failOnWarning(QRegularExpression(u"(?i)style ?sheet"_s));
            apply_sermon_theme(&host, theme);
            // Showing and grabbing forces polish and paint, which is when Qt parses and applies
            // the sheet, so warnings come out inside this loop.
            host.show();
            QVERIFY(QTest::qWaitForWindowExposed(&host));
            host.grab();
        }
    }

    // Switching the editor's theme restyles every drop-down in it, plain ones included.
    void apply_theme_reaches_every_combo_box()
    {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *sermon = new SermonComboBox(&host);
        auto *plain = new QComboBox(&host);
        plain->addItems({u"甲"_s, u"乙"_s});
        // The plain combo starts with its own sheet so the test can check that applying the theme
        // clears it.
        plain->setStyleSheet(u"QComboBox QAbstractItemView { color: red; }"_s);
        layout->addWidget(sermon);
        layout->addWidget(plain);

        apply_sermon_theme(&host, u"light"_s);
        // The host gets the whole application light sheet, with the sermon rules after it.
        QVERIFY(host.styleSheet().startsWith(u"/* Veridane — unified light theme */"_s));
        QVERIFY(host.styleSheet().contains(u"/* Sermon module */"_s));
        QCOMPARE(sermon->sermon_theme(), u"light"_s);
        // Even a plain QComboBox gets the sermon list view and a read-only editable line edit.
        QVERIFY(qobject_cast<SermonComboListView *>(plain->view()));
        QVERIFY(plain->isEditable());
        QVERIFY(plain->lineEdit()->isReadOnly());
        QVERIFY(plain->styleSheet().isEmpty());
        // The view's palette carries the theme's list background: white for light here, and
        // #181D27 for dark below. So widgets that ignore the sheet still match.
        QCOMPARE(plain->view()->palette().color(QPalette::Base), QColor(u"#FFFFFF"_s));

        // Reapplying with another theme must update combos that were already converted.
        apply_sermon_theme(&host, u"dark"_s);
        QCOMPARE(sermon->sermon_theme(), u"dark"_s);
        QCOMPARE(plain->view()->palette().color(QPalette::Base), QColor(u"#181D27"_s));
        QVERIFY(plain->view()->styleSheet().contains(u"#181D27"_s));
    }
};

// QTEST_MAIN creates the QApplication that the widget tests need.
QTEST_MAIN(TestSermonTheme)
#include "tst_sermon_theme.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// How the quick search pop-up looks: its stylesheet in both themes, Chinese drawn with real
// glyphs, and pictures of every stage on request.

#include "core/bible_database.h"
#include "ui/fonts.h"
#include "support/fixture_db.h"
#include "support/widget_checks.h"
#include "ui/quick_search/search_line_edit.h"
#include "ui/quick_search/search_panel_style.h"
#include "ui/quick_search/search_widget.h"
#include "ui/themes/theme_tokens.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <memory>

using namespace veridane;
using namespace Qt::StringLiterals;

// Each test runs against one fixture database built once in initTestCase, while init and cleanup
// give every test a new, shown SearchWidget, so a theme or typed text never carries into the next
// test.
class TestSearchWidgetAppearance : public QObject
{
    Q_OBJECT

private:
    // The temporary folder holds the fixture database file; it is declared before m_db, so it is
    // destroyed after it.
    QTemporaryDir m_dir;
    std::unique_ptr<BibleDatabase> m_db;
    std::unique_ptr<SearchWidget> m_widget;

    SearchLineEdit *input() const { return m_widget->search_input(); }
    QListWidget *list() const { return m_widget->result_list(); }
    QString hint() const { return m_widget->hint_label()->text(); }
    // Keys are typed one at a time into the search box, so the widget reacts to each key as it
    // would to a user typing.
    void play(const QString &keys) { QTest::keyClicks(input(), keys); }

private Q_SLOTS:
    // The application font is set before any widget exists, so every widget made later starts from
    // it.
    void initTestCase()
    {
        test::quiet_offscreen_platform_warnings();
        install_font_substitutions();
        QApplication::setFont(QFont(u"Microsoft YaHei UI"_s, 10));
        QVERIFY(m_dir.isValid());
        const QString path = test::make_standard_fixture(m_dir.path());
        // 犹大书 becomes a book of one chapter.
        test::exec_sql(path, {u"UPDATE Books SET ChapterCount = 1 WHERE LongName = '犹大书'"_s,
                              u"DELETE FROM Bible WHERE Book = 65 AND Chapter > 1"_s});
        // The database is opened only after the SQL edits, so it sees the changed book that the
        // "one chapter" rows below rely on.
        m_db = std::make_unique<BibleDatabase>(path);
    }

    void init()
    {
        // The widget is shown and waited on until exposed, so grab() and child geometry come from
        // a laid-out window.
        m_widget = std::make_unique<SearchWidget>(*m_db);
        m_widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    }

    void cleanup() { m_widget.reset(); }

    void theme_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dark") << u"dark"_s << u"dark"_s;
        QTest::newRow("light") << u"light"_s << u"light"_s;
        // An unknown name such as sepia is expected to fall back to dark, both in theme() and in
        // the stylesheet.
        QTest::newRow("unknown") << u"sepia"_s << u"dark"_s;
    }
    // The stylesheet reaches the panel, its box and its rows in the theme's colours.
    void theme()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        m_widget->apply_theme(name);
        QCOMPARE(m_widget->theme(), expected);
        QCOMPARE(m_widget->styleSheet(), search_panel_style(expected));
        // Typing yh must leave at least two rows in the list, because items 0 and 1 are read
        // below.
        play(u"yh"_s);
        const QVariantMap tokens = theme_tokens(expected);
        const QImage image = m_widget->grab().toImage();
        // Pixels are compared as upper-case #RRGGBB names, so the token values must use that same
        // form for the comparisons to pass.
        const auto colour_at = [&image](QPoint point) { return QColor(image.pixel(point)).name().toUpper(); };
        // A point 8 px in from the left edge at half height is taken as the panel's own
        // background.
        QCOMPARE(colour_at(QPoint(8, image.height() / 2)), tokens.value(u"surface_raised"_s).toString());
        const QPoint in_box = input()->geometry().topLeft() + QPoint(6, input()->height() / 2);
        QCOMPARE(colour_at(in_box), tokens.value(u"control"_s).toString());
        // The row rectangle is in the list's coordinates; shifting it by the list's position lets
        // it index the grabbed image. The sample sits 30 px in from the row's right end, at
        // mid-row: the current row (0) shows accent_soft and the next row shows control.
        const QRect current = list()->visualItemRect(list()->item(0)).translated(list()->geometry().topLeft());
        QCOMPARE(colour_at(current.topRight() + QPoint(-30, current.height() / 2)),
                 tokens.value(u"accent_soft"_s).toString());
        const QRect other = list()->visualItemRect(list()->item(1)).translated(list()->geometry().topLeft());
        QCOMPARE(colour_at(other.topRight() + QPoint(-30, other.height() / 2)), tokens.value(u"control"_s).toString());
        // Showing again keeps the theme.
        m_widget->hide();
        m_widget->show();
        QCOMPARE(m_widget->styleSheet(), search_panel_style(expected));
    }

    // A token map instead of a name; overriding one token proves the stylesheet is built from the
    // map itself, while theme() still reports light.
    void themeFromTokens()
    {
        QVariantMap tokens = theme_tokens(u"light"_s);
        tokens[u"surface_raised"_s] = u"#123456"_s;
        m_widget->apply_theme(tokens);
        QCOMPARE(m_widget->theme(), u"light"_s);
        QCOMPARE(m_widget->styleSheet(), search_panel_style(tokens));
        QVERIFY(m_widget->styleSheet().contains(u"#123456"_s));
    }

    // Every text the pop-up shows renders with real glyphs, none as the missing-glyph box.
    void chineseRendersWithGlyphs_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("default") << QString();
        QTest::newRow("candidates") << u"yh"_s;
        QTest::newRow("fixed") << u"yhfy"_s;
        QTest::newRow("chapter") << u"yhfy3"_s;
        QTest::newRow("verse") << u"yhfy3 "_s;
        QTest::newRow("open range") << u"yhfy3 16 "_s;
        QTest::newRow("end below start") << u"yhfy3:16-1"_s;
        QTest::newRow("format") << u"yhfy3:"_s;
        QTest::newRow("open range format") << u"yhfy:1-"_s;
        QTest::newRow("one chapter") << u"yds"_s;
        QTest::newRow("end past") << u"yhfy3:1-99"_s;
    }
    void chineseRendersWithGlyphs()
    {
        QFETCH(QString, script);
        play(script);
        // Polishing first applies the stylesheet, so the fonts read below are the ones actually
        // drawn.
        m_widget->ensurePolished();
        QCOMPARE(test::missing_glyphs(m_widget->hint_label()->font(), hint()), 0);
        // Typed text and placeholder are joined so both are checked in one call.
        QCOMPARE(test::missing_glyphs(input()->font(), input()->text() + input()->placeholderText()), 0);
        for (const QString &row : test::row_texts(list()))
            QCOMPARE(test::missing_glyphs(list()->font(), row), 0);
        // The hint fits the pop-up's width.
        QVERIFY2(m_widget->hint_label()->sizeHint().width() <= m_widget->hint_label()->width(), qPrintable(hint()));
    }

    // The owner centres the pop-up by its 660 px width; no hint or row may widen it.
    void widthStaysPut()
    {
        // The third script is "yhfy3:16-" followed by 300 nines, a very long input. Each script is
        // typed after a hide and show.
        QCOMPARE(m_widget->width(), 660);
        for (const QString &keys : QStringList{u"y"_s, u"yhfy3 16 "_s, u"yhfy3:16-"_s + QString(300, u'9')}) {
            m_widget->hide();
            m_widget->show();
            play(keys);
            QCOMPARE(m_widget->width(), 660);
            // Checked on the hint too: a small test screen would cap the width by itself.
            QVERIFY(m_widget->sizeHint().width() <= 660);
        }
    }

    // Set VERIDANE_SNAPSHOT_DIR to keep pictures of every stage in both themes.
    void snapshots()
    {
        // Skipped unless the variable is set, so ordinary runs write no files.
        const QString folder = qEnvironmentVariable("VERIDANE_SNAPSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("VERIDANE_SNAPSHOT_DIR is not set");
        QVERIFY(QDir().mkpath(folder));
        const QList<std::pair<QString, QString>> stages{
            {u"0-empty"_s, QString()},         {u"1-book-candidates"_s, u"y"_s},
            {u"2-chapter"_s, u"yhfy3"_s},       {u"3-verse"_s, u"yhfy3 16"_s},
            {u"4-open-range"_s, u"yhfy3 16 "_s}, {u"5-error-hint"_s, u"yhfy3:16-99"_s},
            {u"6-one-chapter"_s, u"yds"_s}};
        // Two themes times seven stages give 14 pictures, each named
        // quick-search-<theme>-<stage>.png in the given folder.
        for (const QString &theme : {u"dark"_s, u"light"_s}) {
            m_widget->apply_theme(theme);
            // Each stage is typed after a hide and show.
            for (const auto &[name, script] : stages) {
                m_widget->hide();
                m_widget->show();
                play(script);
                QVERIFY(m_widget->grab().save(QDir(folder).filePath(u"quick-search-"_s + theme + u'-' + name
                                                                     + u".png"_s)));
            }
        }
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestSearchWidgetAppearance)
#include "tst_search_widget_appearance.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The full-text search panel driven like the operator drives it: typing and Return, the mode
// options, the pager, the history chips, the cards' buttons and the scope dialog.

#include "core/app_config.h"
#include "ui/fonts.h"
#include "core/bible_database.h"
#include "support/fixture_db.h"
#include "support/snapshot.h"
#include "ui/fulltext_search/book_scope_dialog.h"
#include "ui/fulltext_search/history_chip_widget.h"
#include "ui/fulltext_search/scripture_result_widget.h"
#include "ui/fulltext_search/scripture_search_widget.h"
#include "ui/themes/stylesheet.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGlyphRun>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QTest>

#include <memory>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

// Fails when a character would be drawn as the missing-glyph box, or a CJK character with a
// face other than the Simplified Chinese one.
void verify_glyphs(const QFont &font, const QString &text)
{
    // A line must be created between beginLayout and endLayout, or glyphRuns returns nothing to
    // check.
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QString family = run.rawFont().familyName();
        // Glyph index 0 is the missing-glyph box. The message names the text and the font family
        // used.
        QVERIFY2(!run.glyphIndexes().contains(0), qPrintable(text + u" drawn with missing glyphs in "_s + family));
        // Only families whose name contains CJK are held to the SC variant; any other family
        // passes this check.
        if (family.contains(u"CJK"_s))
            QVERIFY2(family.contains(u"SC"_s), qPrintable(text + u" drawn with "_s + family));
    }
}

// Returns the first button with that object name, and with that text when one is given; an empty
// text accepts any button. Returns nullptr when nothing matches.
QPushButton *button_named(QWidget *root, const QString &object_name, const QString &text = {})
{
    for (QPushButton *button : root->findChildren<QPushButton *>(object_name)) {
        if (text.isEmpty() || button->text() == text)
            return button;
    }
    return nullptr;
}

QString label_text(QWidget *root, const QString &object_name)
{
    const QLabel *label = root->findChild<QLabel *>(object_name);
    // A missing label yields a marker string, so QCOMPARE fails with a readable value instead of
    // dereferencing null.
    return label ? label->text() : u"<missing>"_s;
}

// Chip texts in strip order, to be compared with the history list's front.
QStringList chip_texts(const ScriptureSearchWidget &panel)
{
    QStringList texts;
    for (const HistoryChipWidget *chip : panel.history_chips())
        texts.append(chip->text());
    return texts;
}

} // namespace

// Unlike the other test classes, each test gets a fresh directory, configuration and fixture
// through init and cleanup. Search history stored by one test therefore never reaches the next.
class TestScriptureSearchWidget : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Stored under the data subdirectory of the test's temporary directory. Tests read the stored
    // history back by building a new AppConfig on that directory.
    std::unique_ptr<AppConfig> m_config;
    std::unique_ptr<BibleDatabase> m_db;

    // 约翰福音 1:1-23 each hold 恩典 once; 1:24 spans 24-25; a verse with markup characters.
    QString make_fixture()
    {
        const QString path = m_dir->filePath(u"search.db"_s);
        veridane::test::exec_sql(path, {u"CREATE TABLE Bible (Book INTEGER, Chapter INTEGER, Verse INTEGER, Scripture TEXT)"_s,
                                        u"CREATE TABLE Books (id INTEGER, ShortName TEXT, Pinyin TEXT, LongName TEXT)"_s,
                                        u"INSERT INTO Books VALUES (1, '创', 'csj', '创世记'), (43, '约', 'yhfy', '约翰福音')"_s});
        QList<QVariantList> rows;
        for (int verse = 1; verse <= 23; ++verse)
            rows.append({43, 1, verse, u"第%1句：从他丰满的恩典里，我们都领受了。"_s.arg(verse)});
        rows.append({43, 1, 24, u"如今常存的有信，有盼望，有爱；其中最大的是爱。"_s});
        // Verse 25 holds only a dash. The card tests expect verse 24 and verse 25 to come back as
        // one result labelled 24-25.
        rows.append({43, 1, 25, u"—"_s});
        // Markup characters in 创世记 1:1 let the highlight and card tests check escaping against
        // real stored text.
        rows.append({1, 1, 1, u"a < b & c \"p\" <span>"_s});
        veridane::test::insert_rows(path, u"INSERT INTO Bible VALUES (?1, ?2, ?3, ?4)"_s, rows);
        return path;
    }

    std::unique_ptr<ScriptureSearchWidget> make_panel(const QString &theme = u"dark"_s)
    {
        // The panel has no parent and is owned by the unique_ptr. Its width is the class's
        // PANEL_WIDTH constant.
        auto panel = std::make_unique<ScriptureSearchWidget>(*m_db, m_config.get(), nullptr, theme);
        panel->resize(ScriptureSearchWidget::PANEL_WIDTH, 900);
        return panel;
    }

    void type_and_search(ScriptureSearchWidget &panel, const QString &query)
    {
        // keyClicks types ASCII only; the text goes in as an input method would commit it.
        panel.search_input()->setText(query);
        // Return in the input runs the search and records the query in history.
        QTest::keyClick(panel.search_input(), Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // QStandardPaths test mode sends standard locations to test folders, away from the user's
        // real ones.
        QStandardPaths::setTestModeEnabled(true);
        install_font_substitutions();
        QApplication::setFont(QFont(u"Microsoft YaHei UI"_s, 10));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_config = std::make_unique<AppConfig>(m_dir->filePath(u"data"_s));
        m_db = std::make_unique<BibleDatabase>(make_fixture());
    }

    // Reset in this order so the database and configuration let go of their files before the
    // temporary directory is removed.
    void cleanup()
    {
        qApp->setStyleSheet(QString());
        m_db.reset();
        m_config.reset();
        m_dir.reset();
    }

    void starts_empty()
    {
        auto panel = make_panel();
        QCOMPARE(panel->objectName(), u"scriptureSearchPanel"_s);
        // 520 is the width the mount gives the panel when the preview is wide enough.
        QCOMPARE(panel->sizeHint().width(), 520);
        QCOMPARE(panel->search_input()->placeholderText(), u"例如：爱永不止息\u3000或\u3000爱 盼望"_s);
        QCOMPARE(panel->search_input()->height(), 40);
        QCOMPARE(label_text(panel.get(), u"scripturePageLabel"_s), u"第 0 / 0 页"_s);
        QVERIFY(!button_named(panel.get(), u"resultClearButton"_s)->isEnabled());
        QVERIFY(!button_named(panel.get(), u"historyClearButton"_s)->isEnabled());
        QCOMPARE(label_text(panel.get(), u"historyEmptyLabel"_s), u"暂无"_s);
        QCOMPARE(button_named(panel.get(), u"scriptureScopeButton"_s)->text(), u"全部书卷"_s);
        // The panel starts in MODE_GAP; the second search option switches to MODE_CONTIGUOUS.
        QCOMPARE(panel->mode(), MODE_GAP);
    }

    // 23 results: three pages, the last with three cards; the pager's buttons follow the page.
    void pages_through_results()
    {
        auto panel = make_panel();
        type_and_search(*panel, u"恩典"_s);
        QCOMPARE(panel->total(), 23);
        QCOMPARE(label_text(panel.get(), u"scriptureResultHeader"_s), u"搜索结果 · 23 条"_s);
        QCOMPARE(label_text(panel.get(), u"scriptureResultHint"_s), u"点击标题定位"_s);
        QCOMPARE(label_text(panel.get(), u"scripturePageLabel"_s), u"第 1 / 3 页"_s);
        // Pages hold 10 cards: 23 results give pages of 10, 10 and 3.
        QCOMPARE(panel->result_cards().size(), 10);
        QPushButton *prev = button_named(panel.get(), u"scripturePagerButton"_s, u"‹"_s);
        QPushButton *next = button_named(panel.get(), u"scripturePagerButton"_s, u"›"_s);
        QVERIFY(!prev->isEnabled());
        QVERIFY(next->isEnabled());

        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        // page() counts from zero, so two clicks of › give page 2, while the label reads 第 3 / 3
        // 页.
        QCOMPARE(panel->page(), 2);
        QCOMPARE(label_text(panel.get(), u"scripturePageLabel"_s), u"第 3 / 3 页"_s);
        QCOMPARE(panel->result_cards().size(), 3);
        // The third page starts at result 21, which is 约翰福音 1:21 in this fixture.
        QCOMPARE(panel->result_cards().first()->result().verse, 21);
        QVERIFY(!next->isEnabled());
        QVERIFY(prev->isEnabled());
        QCOMPARE(panel->total(), 23);

        // Out-of-range pages are clamped to the last and first.
        panel->load_page(99);
        // 99 is clamped to the last index, 2, and -4 to 0, which shows verse 1 again.
        QCOMPARE(panel->page(), 2);
        panel->load_page(-4);
        QCOMPARE(panel->page(), 0);
        QCOMPARE(panel->result_cards().first()->result().verse, 1);

        // Editing the box without searching again must not change what the pages show.
        panel->search_input()->setText(u"没有这样的经文"_s);
        // The pager keeps using the last query actually searched, so › shows page 2 of 恩典 with 10
        // cards.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(panel->page(), 1);
        QCOMPARE(panel->result_cards().size(), 10);
        QCOMPARE(label_text(panel.get(), u"scriptureResultHeader"_s), u"搜索结果 · 23 条"_s);
    }

    void nothing_to_search_keeps_the_results_data()
    {
        QTest::addColumn<QString>("query");
        // Only separators, or only the % and _ characters, leave nothing to search. The previous
        // results stay and history gets nothing new.
        QTest::newRow("separators") << u" ，、,"_s;
        QTest::newRow("wildcards") << u"%_%"_s;
    }

    void nothing_to_search_keeps_the_results()
    {
        QFETCH(QString, query);
        auto panel = make_panel();
        type_and_search(*panel, u"恩典"_s);
        type_and_search(*panel, query);
        // The header asks for a keyword, but total, cards and history still hold the earlier 恩典
        // search.
        QCOMPARE(label_text(panel.get(), u"scriptureResultHeader"_s), u"请输入关键词"_s);
        QCOMPARE(label_text(panel.get(), u"scriptureResultHint"_s), QString());
        QCOMPARE(panel->total(), 23);
        QCOMPARE(panel->result_cards().size(), 10);
        QCOMPARE(panel->history(), QStringList{u"恩典"_s});
    }

    void no_match_shows_the_empty_state()
    {
        auto panel = make_panel();
        type_and_search(*panel, u"法老"_s);
        QCOMPARE(panel->total(), 0);
        QVERIFY(panel->result_cards().isEmpty());
        QCOMPARE(label_text(panel.get(), u"scriptureEmptyTitle"_s), u"没有找到相关经文"_s);
        QCOMPARE(label_text(panel.get(), u"scriptureEmptyHint"_s), u"换个关键词，或扩大搜索范围"_s);
        QCOMPARE(label_text(panel.get(), u"scriptureResultHeader"_s), u"搜索结果 · 0 条"_s);
        QCOMPARE(label_text(panel.get(), u"scriptureResultHint"_s), QString());
        QCOMPARE(label_text(panel.get(), u"scripturePageLabel"_s), u"第 0 / 0 页"_s);
        QVERIFY(!button_named(panel.get(), u"resultClearButton"_s)->isEnabled());
        QVERIFY(!button_named(panel.get(), u"scripturePagerButton"_s, u"›"_s)->isEnabled());
        // Resized to 480×640 before the snapshot is saved.
        panel->resize(480, 640);
        test::save_snapshot(panel.get(), u"fulltext-empty"_s);
    }

    void mode_option_changes_the_match()
    {
        auto panel = make_panel();
        // In gap mode 信 and 爱 may have characters between them, so verse 24 matches. The
        // contiguous mode needs them side by side, which no verse has.
        type_and_search(*panel, u"信爱"_s);
        QCOMPARE(panel->total(), 1);
        // The second searchOption radio button is the contiguous mode.
        QTest::mouseClick(panel->findChildren<QRadioButton *>(u"searchOption"_s).at(1), Qt::LeftButton);
        QCOMPARE(panel->mode(), MODE_CONTIGUOUS);
        // Runs the query again under the new mode, giving 0 results.
        panel->search();
        QCOMPARE(panel->total(), 0);
    }

    void merged_verse_card_shows_the_logical_label()
    {
        auto panel = make_panel();
        type_and_search(*panel, u"最大"_s);
        // 最大 is only in verse 24, so the merged 24-25 result is the single card.
        QCOMPARE(panel->result_cards().size(), 1);
        ScriptureResultWidget *card = panel->result_cards().first();
        QCOMPARE(card->title_button()->text(), u"约翰福音 1:24-25"_s);
    }

    void card_buttons_emit_the_record()
    {
        auto panel = make_panel();
        type_and_search(*panel, u"最大"_s);
        ScriptureResultWidget *card = panel->result_cards().first();
        QSignalSpy located(panel.get(), &ScriptureSearchWidget::result_activated);
        QSignalSpy projected(panel.get(), &ScriptureSearchWidget::result_project_requested);
        QTest::mouseClick(card->title_button(), Qt::LeftButton);
        QTest::mouseClick(card->project_button(), Qt::LeftButton);
        QCOMPARE(located.size(), 1);
        QCOMPARE(projected.size(), 1);
        // The located signal carries the same record that results() holds for the card.
        QCOMPARE(located.first().first().value<SearchResult>(), panel->results().first());
        QCOMPARE(projected.first().first().value<SearchResult>().verse_label, u"24-25"_s);

        QTest::mouseClick(card->copy_button(), Qt::LeftButton);
        // The copied text is the title, a space, then the verse text. The dash of verse 25 does
        // not appear in it.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 u"约翰福音 1:24-25 如今常存的有信，有盼望，有爱；其中最大的是爱。"_s);
    }

    void escape_and_close_button_ask_to_close()
    {
        auto panel = make_panel();
        QSignalSpy closing(panel.get(), &ScriptureSearchWidget::close_requested);
        QTest::keyClick(panel->search_input(), Qt::Key_Escape);
        // Escape in the input and the close button both emit close_requested; the panel does not
        // hide itself here.
        QCOMPARE(closing.size(), 1);
        QTest::mouseClick(button_named(panel.get(), u"scriptureSearchClose"_s), Qt::LeftButton);
        QCOMPARE(closing.size(), 2);
    }

    void clear_results_keeps_history()
    {
        auto panel = make_panel();
        type_and_search(*panel, u"恩典"_s);
        QPushButton *clear = button_named(panel.get(), u"resultClearButton"_s);
        QVERIFY(clear->isEnabled());
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(panel->total(), 0);
        QCOMPARE(panel->page(), 0);
        QVERIFY(panel->results().isEmpty());
        QVERIFY(panel->result_cards().isEmpty());
        QCOMPARE(label_text(panel.get(), u"scriptureResultHeader"_s), u"搜索结果"_s);
        QCOMPARE(label_text(panel.get(), u"scripturePageLabel"_s), u"第 0 / 0 页"_s);
        QVERIFY(!clear->isEnabled());
        // Clearing results leaves the history list untouched.
        QCOMPARE(panel->history(), QStringList{u"恩典"_s});
    }

    // Recent queries: deduplicated to the front, capped at 10, six chips, stored in config.ini.
    void remembers_recent_queries()
    {
        auto panel = make_panel();
        // Eleven queries, then 查询5 again. 查询5 moves to the front, and the cap of 10 drops 查询1, the
        // oldest. That gives 查询5, 11, 10, 9, 8, 7, 6, 4, 3, 2.
        for (int i = 1; i <= 11; ++i)
            type_and_search(*panel, u"查询%1"_s.arg(i));
        type_and_search(*panel, u"查询5"_s);
        QStringList expected{u"查询5"_s};
        for (int i = 11; i >= 2; --i) {
            if (i != 5)
                expected.append(u"查询%1"_s.arg(i));
        }
        QCOMPARE(panel->history(), expected);
        // Only the first six entries get chips.
        QCOMPARE(chip_texts(*panel), expected.mid(0, 6));
        QVERIFY(button_named(panel.get(), u"historyClearButton"_s)->isEnabled());

        // A fresh configuration object reads what the panel stored, and a new panel shows it.
        AppConfig reloaded(m_config->data_dir());
        QCOMPARE(reloaded.load_scripture_search_history(), expected);
        // A second panel built on the reloaded configuration, with the default parent and theme,
        // starts with the stored list.
        ScriptureSearchWidget second(*m_db, &reloaded);
        QCOMPARE(second.history(), expected);
    }

    void history_from_config_is_capped_and_deduplicated()
    {
        // 13 entries with 甲 repeated. Removing the duplicate leaves 12, and the cap of 10 drops 子
        // and 丑.
        m_config->save_scripture_search_history(QStringList{u"甲"_s, u"乙"_s, u"甲"_s, u"丙"_s, u"丁"_s, u"戊"_s, u"己"_s,
                                                            u"庚"_s, u"辛"_s, u"壬"_s, u"癸"_s, u"子"_s, u"丑"_s});
        auto panel = make_panel();
        QCOMPARE(panel->history(), (QStringList{u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"戊"_s, u"己"_s, u"庚"_s, u"辛"_s,
                                                 u"壬"_s, u"癸"_s}));
    }

    void chip_click_searches_without_moving()
    {
        auto panel = make_panel();
        type_and_search(*panel, u"恩典"_s);
        type_and_search(*panel, u"法老"_s);
        HistoryChipWidget *older = panel->history_chips().at(1);
        QCOMPARE(older->text(), u"恩典"_s);
        // Clicked at (10, 15), away from the chip's × button, so the chip itself is activated.
        QTest::mouseClick(older, Qt::LeftButton, {}, QPoint(10, 15));
        QCOMPARE(panel->search_input()->text(), u"恩典"_s);
        QCOMPARE(panel->total(), 23);
        // Searching from an older chip fills the input and runs the search, but leaves that query
        // where it was in history.
        QCOMPARE(panel->history(), (QStringList{u"法老"_s, u"恩典"_s}));
    }

    void chip_labels_are_shortened_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("label");
        // Eight characters fit whole. Nine become seven plus an ellipsis. Surrounding spaces are
        // trimmed before counting.
        QTest::newRow("eight") << u"一二三四五六七八"_s << u"一二三四五六七八"_s;
        QTest::newRow("nine") << u"一二三四五六七八九"_s << u"一二三四五六七…"_s;
        QTest::newRow("trimmed") << u"  爱 盼望  "_s << u"爱 盼望"_s;
    }

    void chip_labels_are_shortened()
    {
        QFETCH(QString, query);
        QFETCH(QString, label);
        QCOMPARE(HistoryChipWidget::chip_label(query), label);
        HistoryChipWidget chip(query, HistoryChipWidget::chip_label(query));
        // The tooltip keeps the full query, untrimmed and unshortened.
        QCOMPARE(chip.toolTip(), query);
        QCOMPARE(chip.label(), label);
        QCOMPARE(chip.sizeHint().height(), 30);
        QVERIFY(chip.sizeHint().width() >= 48);
    }

    // The chip's "×" rebuilds the strip from inside its own click: nothing may be deleted under it.
    void chip_delete_and_clear_history_store_the_list()
    {
        auto panel = make_panel();
        type_and_search(*panel, u"恩典"_s);
        type_and_search(*panel, u"法老"_s);
        // Watches the first chip, 法老. Clicking its × must delete it without activating it.
        QSignalSpy activated(panel->history_chips().first(), &HistoryChipWidget::activated);
        QTest::mouseClick(panel->history_chips().first()->delete_button(), Qt::LeftButton);
        QCOMPARE(activated.size(), 0);
        QCOMPARE(panel->history(), QStringList{u"恩典"_s});
        QCOMPARE(chip_texts(*panel), QStringList{u"恩典"_s});
        // A new AppConfig on the same directory reads the shortened list, so deleting a chip
        // stores immediately.
        QCOMPARE(AppConfig(m_config->data_dir()).load_scripture_search_history(), QStringList{u"恩典"_s});

        QTest::mouseClick(button_named(panel.get(), u"historyClearButton"_s), Qt::LeftButton);
        QVERIFY(panel->history().isEmpty());
        QVERIFY(panel->history_chips().isEmpty());
        QCOMPARE(label_text(panel.get(), u"historyEmptyLabel"_s), u"暂无"_s);
        QVERIFY(!button_named(panel.get(), u"historyClearButton"_s)->isEnabled());
        QCOMPARE(AppConfig(m_config->data_dir()).load_scripture_search_history(), QStringList{});
        QTest::qWait(0); // the discarded chips are deleted here without trouble
    }

    void works_without_configuration()
    {
        ScriptureSearchWidget panel(*m_db, nullptr);
        type_and_search(panel, u"恩典"_s);
        // With no configuration the history lives in the panel only; nothing is written to the
        // test's data directory.
        QCOMPARE(panel.history(), QStringList{u"恩典"_s});
        QCOMPARE(AppConfig(m_config->data_dir()).load_scripture_search_history(), QStringList{});
    }

    void scope_button_names_the_scope_data()
    {
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("total");
        // Empty means the whole Bible. Naming both of the fixture's books is also shown as 全部书卷
        // and finds the same 23.
        QTest::newRow("empty") << QStringList{} << u"全部书卷"_s << 23;
        // 恩典 appears only in 约翰福音, so limiting the search to 创世记 finds nothing.
        QTest::newRow("one") << QStringList{u"创世记"_s} << u"创世记"_s << 0;
        QTest::newRow("every book") << QStringList{u"创世记"_s, u"约翰福音"_s} << u"全部书卷"_s << 23;
        // Unknown names are kept and counted on the button, 已选 2 卷, but match no verse. The scope
        // dialog instead drops books it does not show.
        QTest::newRow("unknown books") << QStringList{u"多马福音"_s, u"巴录书"_s} << u"已选 2 卷"_s << 0;
    }

    void scope_button_names_the_scope()
    {
        QFETCH(QStringList, books);
        QFETCH(QString, text);
        QFETCH(int, total);
        auto panel = make_panel();
        panel->set_selected_books(QSet<QString>(books.cbegin(), books.cend()));
        QCOMPARE(button_named(panel.get(), u"scriptureScopeButton"_s)->text(), text);
        type_and_search(*panel, u"恩典"_s);
        QCOMPARE(panel->total(), total);
    }

    void scope_dialog_sets_the_scope()
    {
        auto panel = make_panel();
        bool seen = false;
        QObject context;
        // Clicking the scope button runs the dialog modally. This zero-delay timer fires inside
        // that loop, picks the dialog as the active modal widget, checks 约翰福音 and accepts.
        QTimer::singleShot(0, &context, [&] {
            auto *dialog = qobject_cast<BookScopeDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            const auto chips = dialog->findChildren<QPushButton *>(u"scopeBookChip"_s);
            for (QPushButton *chip : chips) {
                if (chip->text() == u"约翰福音")
                    chip->click();
            }
            // Accepting hands the chip selection back to the panel, which renames its scope
            // button.
            dialog->accept();
        });
        // A dialog that did not react must not leave the test waiting; the guard ends with the test.
        QObject guard;
        QTimer::singleShot(5000, &guard, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        QTest::mouseClick(button_named(panel.get(), u"scriptureScopeButton"_s), Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(panel->selected_books(), QSet<QString>{u"约翰福音"_s});
        QCOMPARE(button_named(panel.get(), u"scriptureScopeButton"_s)->text(), u"约翰福音"_s);
    }

    void highlights_every_query_character_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("html"); // "[x]" stands for a highlighted x
        QTest::newRow("every occurrence") << u"爱人如己，爱神"_s << QStringList{u"爱"_s} << u"dark"_s
                                          << u"[爱]人如己，[爱]神"_s;
        // 盼 and 盼望 overlap, and the longer keyword wins. " 爱 " is expected to be trimmed to 爱, and
        // the empty keyword to be ignored.
        QTest::newRow("longest wins") << u"盼望爱"_s << QStringList{u"盼"_s, u"盼望"_s, u" 爱 "_s, u"爱"_s, u""_s}
                                      << u"light"_s << u"[盼望][爱]"_s;
        // ASCII keywords must never hit the markup they or the escaping add.
        QTest::newRow("markup safe") << u"a < b & c \"p\" <span>"_s
                                     << QStringList{u"a"_s, u"p"_s, u"n"_s, u"s"_s, u"<"_s, u"&"_s} << u"dark"_s
                                     << u"[a] [&lt;] b [&amp;] c &quot;[p]&quot; [&lt;][s][p][a][n]&gt;"_s;
        // With no keywords the text is only escaped.
        QTest::newRow("no keywords") << u"<b>"_s << QStringList{} << u"dark"_s << u"&lt;b&gt;"_s;
    }

    void highlights_every_query_character()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keywords);
        QFETCH(QString, theme);
        QFETCH(QString, html);
        // The expected highlight colours for each theme, written the way the markup carries them.
        const QString colours = theme == u"light" ? u"#FDE68A;color:#1C1917"_s : u"#EAB308;color:#1C1917"_s;
        const QString open = u"<span style=\"background-color:"_s + colours + u";border-radius:3px;padding:0 2px;\">"_s;
        QString expected;
        // Expands the row's shorthand: each [ becomes the opening span, each ] a closing span, and
        // all other characters are copied.
        for (qsizetype i = 0; i < html.size(); ++i) {
            if (html[i] == u'[')
                expected += open;
            else if (html[i] == u']')
                expected += u"</span>"_s;
            else
                expected += html[i];
        }
        QCOMPARE(highlight_verse_html(text, keywords, theme), expected);
    }

    void cards_follow_the_theme()
    {
        auto panel = make_panel(u"light"_s);
        // "a" is found only in the markup verse of 创世记 1:1, so one card comes back.
        type_and_search(*panel, u"a"_s);
        QCOMPARE(panel->result_cards().size(), 1);
        QVERIFY(panel->result_cards().first()->text_label()->text().contains(u"#FDE68A"_s));
        // An unknown theme name is expected to fall back to dark, and existing cards are redrawn
        // with dark marks.
        panel->apply_theme(u"sepia"_s);
        QCOMPARE(panel->theme(), u"dark"_s);
        QCOMPARE(panel->result_cards().size(), 1);
        QVERIFY(panel->result_cards().first()->text_label()->text().contains(u"#EAB308"_s));
        // The card keeps its markup intact: the label shows the escaped text, not a broken tag.
        QTextDocument document;
        document.setHtml(panel->result_cards().first()->text_label()->text());
        QCOMPARE(document.toPlainText(), u"a < b & c \"p\" <span>"_s);
    }

    // A database that fails under the panel is reported in place of the results, not raised.
    void database_failure_is_shown_not_thrown()
    {
        auto panel = make_panel();
        type_and_search(*panel, u"恩典"_s);
        // The database is closed under the panel. Loading another page of the earlier search must
        // report failure and show no cards.
        m_db->close();
        panel->load_page(1);
        QCOMPARE(label_text(panel.get(), u"scriptureResultHeader"_s), u"搜索失败"_s);
        QVERIFY(panel->result_cards().isEmpty());
        // A new search on the closed database also reports failure, with the error title and a
        // total of 0.
        type_and_search(*panel, u"爱"_s);
        QCOMPARE(label_text(panel.get(), u"scriptureResultHeader"_s), u"搜索失败"_s);
        QCOMPARE(label_text(panel.get(), u"scriptureEmptyTitle"_s), u"搜索出错"_s);
        QCOMPARE(panel->total(), 0);
    }

    // Renders the panel with the application stylesheet in both themes; every visible text must
    // have real glyphs. With VERIDANE_SNAPSHOT_DIR set, the pictures are kept there.
    void renders_in_both_themes_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << u"dark"_s;
        QTest::newRow("light") << u"light"_s;
    }

    void renders_in_both_themes()
    {
        QFETCH(QString, theme);
        // An empty path means no real database is available, and the test renders with the fixture
        // instead.
        const QString real = veridane::test::real_database_path();
        std::unique_ptr<BibleDatabase> real_db;
        if (!real.isEmpty())
            real_db = std::make_unique<BibleDatabase>(real);
        BibleDatabase &db = real_db ? *real_db : *m_db;

        qApp->setStyleSheet(build_stylesheet(theme));
        ScriptureSearchWidget panel(db, m_config.get(), nullptr, theme);
        panel.resize(ScriptureSearchWidget::PANEL_WIDTH, 940);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Five searches fill the history strip. The last one, 爱 盼望, leaves the results that are
        // drawn.
        for (const QString &query : {u"恩典 真理"_s, u"信心"_s, u"一二三四五六七八九"_s, u"爱"_s, u"爱 盼望"_s})
            type_and_search(panel, query);
        QVERIFY(panel.total() > 0);
        // Widgets added to a shown layout appear on the next turn of the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(!panel.result_cards().isEmpty() && panel.result_cards().last()->isVisible(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(panel.history_chips().last()->isVisible(), 2000);

        for (QLabel *label : panel.findChildren<QLabel *>()) {
            // Rich-text labels are skipped here because their text holds markup. Cards are checked
            // below on their plain text.
            if (label->isVisible() && label->textFormat() != Qt::RichText) {
                verify_glyphs(label->font(), label->text());
                // A failed QVERIFY2 only returns from verify_glyphs, so the test asks whether it
                // failed and stops itself.
                if (QTest::currentTestFailed())
                    return;
            }
        }
        for (QPushButton *button : panel.findChildren<QPushButton *>()) {
            if (button->isVisible()) {
                verify_glyphs(button->font(), button->text());
                if (QTest::currentTestFailed())
                    return;
            }
        }
        for (ScriptureResultWidget *card : panel.result_cards()) {
            QTextDocument document;
            document.setHtml(card->text_label()->text());
            verify_glyphs(card->text_label()->font(), document.toPlainText());
        }

        // Cards are never squeezed below the height their wrapped text needs; the list scrolls.
        QWidget *container = panel.findChild<QWidget *>(u"scriptureResultContainer"_s);
        // The result container must reach the height its layout needs for its width, so the list
        // scrolls rather than squeezing cards.
        QTRY_VERIFY_WITH_TIMEOUT(container->height() >= container->heightForWidth(container->width()), 2000);
        for (ScriptureResultWidget *card : panel.result_cards())
            QVERIFY(card->text_label()->height() >= card->text_label()->heightForWidth(card->text_label()->width()));
        const QImage image = panel.grab().toImage();
        // The panel's own surface colour shows, so the panel stylesheet took effect.
        const QColor surface(theme == u"light" ? u"#FFFFFF"_s : u"#181D27"_s);
        // Three pixels in from the right edge at half the height, expected to be the panel's
        // surface colour for the theme.
        QCOMPARE(image.pixelColor(image.width() - 3, image.height() / 2).name(), surface.name());

        const QString keep = qEnvironmentVariable("VERIDANE_SNAPSHOT_DIR");
        if (!keep.isEmpty())
            QVERIFY(image.save(QDir(keep).filePath(u"fulltext-panel-"_s + theme + u".png"_s)));
    }

    // With a second translation the panel offers it; words in Latin letters go to it, Chinese
    // characters back to the Chinese text; paging and the marks follow the text searched; the
    // history is one list for both.
    void searching_the_second_translation()
    {
        BibleDatabase english(test::make_translation_fixture(m_dir->path()));
        auto panel = make_panel();
        QComboBox *choice = panel->translation_choice();
        QVERIFY(choice->isHidden());
        panel->set_second_translation(&english, u"TEB"_s);
        QVERIFY(!choice->isHidden());
        // Two entries: the Chinese text and the second translation under its label.
        QCOMPARE(choice->count(), 2);
        QCOMPARE(choice->itemText(1), u"TEB"_s);
        QVERIFY(!panel->searches_second_translation());

        // A query in Latin letters switches to the second translation. The total must match a
        // direct search for the lower-case word.
        type_and_search(*panel, u"LAMP"_s);
        QVERIFY(panel->searches_second_translation());
        const int total = panel->total();
        QVERIFY(total > 10);
        // search_scripture returns the total first and the records second.
        QCOMPARE(panel->total(), search_scripture(english, u"lamp"_s).first);
        const QString first = panel->result_cards().first()->text_label()->text();
        // Marked without regard to case, in the text's own letters.
        QVERIFY2(first.contains(u">lamp</span>"_s), qPrintable(first));
        QPushButton *next = button_named(panel.get(), u"scripturePagerButton"_s, u"›"_s);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(panel->page(), 1);
        QCOMPARE(panel->total(), total);
        // The panel's second page must equal the records of this direct call with an empty scope
        // and the arguments 10 and 10.
        QCOMPARE(panel->results(), search_scripture(english, u"lamp"_s, {}, 10, 10).second);
        QVERIFY(choice->toolTip().contains(u"译本"_s));
        QVERIFY(panel->findChildren<QRadioButton *>().first()->toolTip().contains(u"逗号"_s));

        // A Chinese query switches back to the Chinese text and finds the 23 verses again.
        type_and_search(*panel, u"恩典"_s);
        QVERIFY(!panel->searches_second_translation());
        QCOMPARE(panel->total(), 23);
        // Both searches go into one history list, newest first.
        QCOMPARE(chip_texts(*panel), (QStringList{u"恩典"_s, u"LAMP"_s}));
        // Clicking the LAMP chip searches the second translation again and gets the same total.
        QTest::mouseClick(panel->history_chips().at(1), Qt::LeftButton);
        QVERIFY(panel->searches_second_translation());
        QCOMPARE(panel->total(), total);

        // The translation goes away: its results with it, and the choice.
        panel->set_second_translation(nullptr, QString());
        QVERIFY(choice->isHidden());
        QCOMPARE(panel->total(), 0);
        QVERIFY(panel->result_cards().isEmpty());
        test::save_snapshot(panel.get(), u"fulltext_after_translation_closed"_s);
    }

    void english_words_marked_without_case()
    {
        // Case-insensitive matching marks both Love and LOVE, each in its own letters.
        const QString html = highlight_verse_html(u"Love never fails; LOVE is patient."_s, {u"love"_s}, u"dark"_s,
                                                  Qt::CaseInsensitive);
        QCOMPARE(html.count(u"</span>"_s), 2);
        QVERIFY(html.contains(u">Love</span>"_s));
        QVERIFY(html.contains(u">LOVE</span>"_s));
        // The Chinese marks stay exact.
        QCOMPARE(highlight_verse_html(u"Love"_s, {u"love"_s}, u"dark"_s).count(u"</span>"_s), 0);
    }
};

QTEST_MAIN(TestScriptureSearchWidget)
#include "tst_scripture_search_widget.moc"

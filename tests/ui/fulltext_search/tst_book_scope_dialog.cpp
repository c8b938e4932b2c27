// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The book scope dialog: chips per testament, presets and column buttons, the filter, the count
// line, and what "确定" hands back.

#include "core/bible_database.h"
#include "ui/fonts.h"
#include "support/fixture_db.h"
#include "ui/fulltext_search/book_scope_dialog.h"
#include "ui/themes/stylesheet.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QTest>

#include <memory>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

// Searches all descendants, not just direct children. On the dialog it returns every chip; on a
// column widget it returns only that column's chips, which is how the first test counts 39 and 27.
QList<QPushButton *> chips(QWidget *root)
{
    return root->findChildren<QPushButton *>(u"scopeBookChip"_s);
}

// Scans the chips in order and returns the first whose visible text equals book exactly, or
// nullptr. Most callers use the result without a check, so the book must exist in the database the
// dialog was built from.
QPushButton *chip(QWidget *root, const QString &book)
{
    for (QPushButton *button : chips(root)) {
        if (button->text() == book)
            return button;
    }
    return nullptr;
}

// Restricted to direct children of root. The same button text, such as 全选 or 清空, appears both in
// the dialog's top presets row and inside each column. Searching the dialog therefore reaches only
// the presets, and searching a column reaches only that column's buttons.
QPushButton *action(QWidget *root, const QString &text)
{
    for (QPushButton *button : root->findChildren<QPushButton *>(u"scopeAction"_s, Qt::FindDirectChildrenOnly)) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Returns the count line under the chips. The label is dereferenced without a check, so every
// dialog under test must have one named scopeDialogHint.
QString hint(QWidget *dialog)
{
    return dialog->findChild<QLabel *>(u"scopeDialogHint"_s)->text();
}

// Keeps only the first member of each pair, the name the chips display. Repeated names collapse
// into one set entry.
QSet<QString> names(const QList<BookPair> &books)
{
    QSet<QString> set;
    for (const BookPair &book : books)
        set.insert(book.first);
    return set;
}

} // namespace

// One fixture database serves every test function. m_old and m_new give the expected book names
// for each testament, so presets can be checked against whole sets instead of counts.
class TestBookScopeDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first: the database is closed before the temporary
    // directory and its files are removed.
    std::unique_ptr<BibleDatabase> m_db;
    // Filled once in initTestCase from get_books("old"). m_new is filled the same way from "new";
    // both stay fixed for all tests.
    QSet<QString> m_old;
    QSet<QString> m_new;

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture database is written into this directory, so a failed directory stops the
        // whole run here.
        QVERIFY(m_dir.isValid());
        // Fonts are settled before any dialog exists. The chip metrics and the glyph checks in
        // renders_in_both_themes then see the same font as the application.
        install_font_substitutions();
        QApplication::setFont(QFont(u"Microsoft YaHei UI"_s, 10));
        m_db = std::make_unique<BibleDatabase>(veridane::test::make_standard_fixture(m_dir.path()));
        m_old = names(m_db->get_books(u"old"_s));
        m_new = names(m_db->get_books(u"new"_s));
        // These counts pin the 66 that every count line below expects: 39 + 27.
        QCOMPARE(m_old.size(), 39);
        QCOMPARE(m_new.size(), 27);
    }

    // renders_in_both_themes installs an application stylesheet; clearing it after each test, and
    // after each data row, keeps later tests on default styling.
    void cleanup() { qApp->setStyleSheet(QString()); }

    void builds_two_columns_of_chips()
    {
        // 多马福音 is not a book of the fixture, so it has no chip and must not come back from
        // selected_books.
        BookScopeDialog dialog(*m_db, {u"创世记"_s, u"罗马书"_s, u"多马福音"_s});
        QCOMPARE(dialog.objectName(), u"scriptureScopeDialog"_s);
        QCOMPARE(dialog.windowTitle(), u"选择搜索范围"_s);
        QCOMPARE(dialog.findChild<QLabel *>(u"scopeDialogTitle"_s)->text(), u"选择搜索范围"_s);
        // The minimum size and the size the dialog opens at are checked separately: 820×600 versus
        // 880×640.
        QCOMPARE(dialog.minimumSize(), QSize(820, 600));
        QCOMPARE(dialog.size(), QSize(880, 640));
        // The chips live inside two column widgets, so counting per column also checks that each
        // book sits under its own testament.
        QCOMPARE(chips(dialog.findChild<QWidget *>(u"scopeColumnOld"_s)).size(), 39);
        QCOMPARE(chips(dialog.findChild<QWidget *>(u"scopeColumnNew"_s)).size(), 27);

        QPushButton *genesis = chip(&dialog, u"创世记"_s);
        // Books passed to the constructor start checked, and the chips are checkable so a click
        // toggles them.
        QVERIFY(genesis->isCheckable() && genesis->isChecked());
        QCOMPARE(genesis->toolTip(), u"创世记（创）"_s);
        QCOMPARE(genesis->height(), 36);
        QVERIFY(genesis->minimumWidth() >= 140);
        QVERIFY(!chip(&dialog, u"出埃及记"_s)->isChecked());
        // A book the dialog does not show is not handed back.
        QCOMPARE(dialog.selected_books(), (QSet<QString>{u"创世记"_s, u"罗马书"_s}));
        // Two real books remain from the three passed in, so the line reads 2 of 66.
        QCOMPARE(hint(&dialog), u"已选 2 / 66 卷 · 点选 chip 切换"_s);

        // Looked up by type only; the dialog is expected to hold a single button box.
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), u"确定"_s);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), u"取消"_s);
        QCOMPARE(dialog.findChild<QLineEdit *>(u"scopeFilter"_s)->placeholderText(), u"筛选书卷名称…"_s);
    }

    void presets_and_column_buttons_data()
    {
        QTest::addColumn<QString>("column"); // "" for the presets row
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected"); // all, old, new, none, new+genesis, genesis
        QTest::newRow("全选") << QString() << u"全选"_s << u"all"_s;
        QTest::newRow("只旧约") << QString() << u"只旧约"_s << u"old"_s;
        QTest::newRow("只新约") << QString() << u"只新约"_s << u"new"_s;
        QTest::newRow("清空") << QString() << u"清空"_s << u"none"_s;
        // Starting from 创世记 and 罗马书: the new-testament column's 全选 adds all 27 new books, and 罗马书
        // is already one of them. The result is m_new plus 创世记, 28 books.
        QTest::newRow("新约 全选") << u"scopeColumnNew"_s << u"全选"_s << u"new+genesis"_s;
        // Clearing the new column removes 罗马书 and leaves the old-testament 创世记 untouched. Clearing
        // the old column in the next row leaves only 罗马书.
        QTest::newRow("新约 清空") << u"scopeColumnNew"_s << u"清空"_s << u"genesis"_s;
        QTest::newRow("旧约 清空") << u"scopeColumnOld"_s << u"清空"_s << u"romans"_s;
    }

    // Starts from 创世记 and 罗马书 checked.
    void presets_and_column_buttons()
    {
        QFETCH(QString, column);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        BookScopeDialog dialog(*m_db, {u"创世记"_s, u"罗马书"_s});
        // An empty column means the presets row, found among the dialog's direct children.
        // Otherwise the named column widget is searched.
        QWidget *row = column.isEmpty() ? static_cast<QWidget *>(&dialog) : dialog.findChild<QWidget *>(column);
        QPushButton *target = action(row, button);
        // Stops the row before clicking a null pointer when the expected button text is absent.
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton);

        // Turns the row's key into the expected set. 清空 matches no branch, so want stays empty,
        // which is what clearing should give.
        QSet<QString> want;
        if (expected == u"all")
            want = m_old + m_new;
        else if (expected == u"old")
            want = m_old;
        else if (expected == u"new")
            want = m_new;
        else if (expected == u"new+genesis")
            want = m_new + QSet<QString>{u"创世记"_s};
        else if (expected == u"genesis")
            want = {u"创世记"_s};
        else if (expected == u"romans")
            want = {u"罗马书"_s};
        QCOMPARE(dialog.selected_books(), want);
        // The check state of every chip must agree with selected_books, so the presets are seen to
        // move the chips and not only the returned set.
        QSet<QString> checked;
        for (QPushButton *chip_button : chips(&dialog)) {
            if (chip_button->isChecked())
                checked.insert(chip_button->text());
        }
        QCOMPARE(checked, want);

        // Both an empty selection and all 66 books produce the "whole Bible" line. For example, 全选
        // gives 66 and 清空 gives 0, and both read 当前：全部书卷. 只旧约 gives 39, which reads 已选 39 / 66 卷.
        const qsizetype n = want.size();
        const QString line = n == 0 || n == 66 ? u"当前：全部书卷（共 66 卷）· 点选 chip 切换"_s
                                               : u"已选 %1 / 66 卷 · 点选 chip 切换"_s.arg(n);
        QCOMPARE(hint(&dialog), line);
    }

    void chip_toggle_updates_the_set_and_count()
    {
        // An empty starting set is shown as the whole Bible, not as nothing selected.
        BookScopeDialog dialog(*m_db, {});
        QCOMPARE(hint(&dialog), u"当前：全部书卷（共 66 卷）· 点选 chip 切换"_s);
        // The first click checks the chip and makes it the only selected book. The second click
        // unchecks it, and the dialog falls back to the empty set and the whole-Bible line.
        QTest::mouseClick(chip(&dialog, u"约拿书"_s), Qt::LeftButton);
        QCOMPARE(dialog.selected_books(), QSet<QString>{u"约拿书"_s});
        QCOMPARE(hint(&dialog), u"已选 1 / 66 卷 · 点选 chip 切换"_s);
        QTest::mouseClick(chip(&dialog, u"约拿书"_s), Qt::LeftButton);
        QVERIFY(dialog.selected_books().isEmpty());
        QCOMPARE(hint(&dialog), u"当前：全部书卷（共 66 卷）· 点选 chip 切换"_s);
    }

    void filter_shows_matching_chips_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        // Leading and trailing spaces in the filter are expected to be ignored. The four matches
        // are listed in the order the chips appear.
        QTest::newRow("full name part") << u"  约翰 "_s
                                        << QStringList{u"约翰福音"_s, u"约翰一书"_s, u"约翰二书"_s, u"约翰三书"_s};
        // 林前 is not part of the full name 哥林多前书, so the filter must match the short name as well.
        QTest::newRow("short name") << u"林前"_s << QStringList{u"哥林多前书"_s};
        QTest::newRow("nothing") << u"zzz"_s << QStringList{};
    }

    void filter_shows_matching_chips()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        BookScopeDialog dialog(*m_db, {u"创世记"_s});
        // isVisible only reports true for a shown window, so the dialog is shown and exposed
        // before visibility is read.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The filter is expected to take effect as soon as the text is set, with no event loop
        // turn in between.
        dialog.findChild<QLineEdit *>(u"scopeFilter"_s)->setText(filter);
        QStringList visible;
        for (QPushButton *button : chips(&dialog)) {
            if (button->isVisible())
                visible.append(button->text());
        }
        QCOMPARE(visible, shown);
        // Hidden chips keep their state; presets still act on every book.
        QCOMPARE(dialog.selected_books(), QSet<QString>{u"创世记"_s});
        // The top-row 全选 is used while most chips are hidden, and it must still select all 66
        // books.
        QTest::mouseClick(action(&dialog, u"全选"_s), Qt::LeftButton);
        QCOMPARE(dialog.selected_books().size(), 66);
        // With the filter cleared, every chip reappears and keeps the checked state the preset
        // gave it.
        dialog.findChild<QLineEdit *>(u"scopeFilter"_s)->clear();
        QCOMPARE(chips(&dialog).size(), 66);
        for (QPushButton *button : chips(&dialog))
            QVERIFY(button->isVisible() && button->isChecked());
    }

    void ok_and_cancel_close_the_dialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("确定") << true;
        QTest::newRow("取消") << false;
    }

    void ok_and_cancel_close_the_dialog()
    {
        QFETCH(bool, accept);
        BookScopeDialog dialog(*m_db, {});
        // A zero-delay timer fires only once exec() has started its modal loop, so the clicks
        // happen while the dialog is running. The timer belongs to the dialog and dies with it.
        QTimer::singleShot(0, &dialog, [&] {
            // The chip is toggled before closing. The final check expects 雅各书 to be selected after
            // both 确定 and 取消, so cancelling does not undo chip changes.
            QTest::mouseClick(chip(&dialog, u"雅各书"_s), Qt::LeftButton);
            auto *buttons = dialog.findChild<QDialogButtonBox *>();
            QTest::mouseClick(buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        QTimer::singleShot(5000, &dialog, &QDialog::reject); // never hang on a dialog that did not react
        // exec() returns an int, so the enum is converted so that QCOMPARE compares like types.
        QCOMPARE(dialog.exec(), accept ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(dialog.selected_books(), QSet<QString>{u"雅各书"_s});
    }

    void empty_database_has_no_chips()
    {
        // A second database file in the same temporary directory, holding an empty Bible table and
        // no book rows.
        const QString path = m_dir.filePath(u"empty.db"_s);
        veridane::test::exec_sql(path, {u"CREATE TABLE Bible (Book TEXT, Chapter INTEGER, Verse INTEGER, Scripture TEXT)"_s});
        BibleDatabase empty(path);
        // 创世记 is requested, but with no books there is no chip for it, so it is dropped like any
        // unshown book.
        BookScopeDialog dialog(empty, {u"创世记"_s});
        QVERIFY(chips(&dialog).isEmpty());
        QVERIFY(dialog.selected_books().isEmpty());
        // The count line shows the database's own total, 0 here, not a fixed 66.
        QCOMPARE(hint(&dialog), u"当前：全部书卷（共 0 卷）· 点选 chip 切换"_s);
        // A preset on an empty database leaves the selection empty and does not fail.
        QTest::mouseClick(action(&dialog, u"只新约"_s), Qt::LeftButton);
        QVERIFY(dialog.selected_books().isEmpty());
    }

    void renders_in_both_themes_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << u"dark"_s;
        QTest::newRow("light") << u"light"_s;
    }

    // With the application stylesheet: the dialog's surface and checked chips take the theme's
    // colours and the chips' names have real glyphs. VERIDANE_SNAPSHOT_DIR keeps the pictures.
    void renders_in_both_themes()
    {
        QFETCH(QString, theme);
        // The stylesheet is installed before the dialog is built so its widgets are polished with
        // it. cleanup removes it again.
        qApp->setStyleSheet(build_stylesheet(theme));
        // All new books plus two old ones are checked, so checked chips appear in both columns,
        // and 创世记 is used as the checked sample below.
        BookScopeDialog dialog(*m_db, m_new + QSet<QString>{u"创世记"_s, u"诗篇"_s});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        for (QPushButton *button : chips(&dialog)) {
            // A QTextLayout only produces glyph runs after a line is created between beginLayout
            // and endLayout.
            QTextLayout layout(button->text(), button->font());
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun &run : layout.glyphRuns()) {
                // Glyph index 0 is the font's missing-glyph box. Each failure message names the
                // chip or the font family involved.
                QVERIFY2(!run.glyphIndexes().contains(0), qPrintable(button->text()));
                // Fails only for a font family whose name contains CJK but not SC; other families
                // pass.
                QVERIFY2(!run.rawFont().familyName().contains(u"CJK"_s) || run.rawFont().familyName().contains(u"SC"_s),
                         qPrintable(run.rawFont().familyName()));
            }
        }

        // grab() renders the shown dialog into a pixmap, so the colours are those the stylesheet
        // actually painted.
        const QImage image = dialog.grab().toImage();
        const QString surface = theme == u"light" ? u"#ffffff"_s : u"#181d27"_s;
        // Four pixels in from the left edge at half the height, expected to be the dialog's
        // surface colour for the theme.
        QCOMPARE(image.pixelColor(4, image.height() / 2).name(), surface);
        QPushButton *checked = chip(&dialog, u"创世记"_s);
        // A point 8 pixels inside the chip's left edge at half its height, mapped into the
        // dialog's coordinates so it can be read from the grabbed image.
        const QPoint inside = checked->mapTo(&dialog, QPoint(8, checked->height() / 2));
        const QString accent = theme == u"light" ? u"#2563eb"_s : u"#3b82f6"_s;
        QCOMPARE(image.pixelColor(inside).name(), accent);

        // Pictures are saved only when the variable names a directory; otherwise the test just
        // checks pixels.
        const QString keep = qEnvironmentVariable("VERIDANE_SNAPSHOT_DIR");
        if (!keep.isEmpty())
            QVERIFY(image.save(QDir(keep).filePath(u"scope-dialog-"_s + theme + u".png"_s)));
    }
};

// QTEST_MAIN creates the application object and runs each private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBookScopeDialog)
#include "tst_book_scope_dialog.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The quick search under the operator's fingers: one key press in the book stage (candidates and
// hint) and one confirmation, each within 2 ms. Runs on the database built from the full text
// when it is present, else on the standard test fixture.

#include "bench_util.h"
#include "core/bible_database.h"
#include "core/book_matcher.h"
#include "core/paths.h"
#include "core/search_parser.h"
#include "ui/quick_search/search_line_edit.h"
#include "ui/quick_search/search_widget.h"

// The benchmarks link no test library; the fixture builder is compiled in here.
#include "support/fixture_db.cpp"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <cstdio>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

constexpr double BUDGET_MS = 2.0;
constexpr int RUNS = 300;

// Prefers the real database path from the test support, then the installed database if it exists
// as a file, and only then builds the standard fixture inside dir; the fixture lives only as long
// as dir.
QString database_for_bench(const QTemporaryDir &dir)
{
    QString path = test::real_database_path();
    if (path.isEmpty() && QFileInfo(paths::database_path()).isFile())
        path = paths::database_path();
    if (!path.isEmpty())
        return path;
    return test::make_standard_fixture(dir.path());
}

// A key as the window system delivers it: press and release, with the text it types.
void press(QWidget *target, int key, const QString &text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

// Maps each character to a key code: space to Key_Space, digits to Key_0 plus their value,
// anything else to Key_A plus the offset of its lower case from 'a', so 'h' gives Key_A + 7, which
// is Key_H.
void type(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        if (c == u' ')
            press(target, Qt::Key_Space, QString(c));
        else
            press(target, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toLower().unicode() - u'a'),
                  QString(c));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the bench run without a display, unless the caller has already
    // chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With the substitutes, the font request resolves on systems that lack the first family.
    QFont::insertSubstitutions(u"Microsoft YaHei UI"_s, {u"Noto Sans CJK SC"_s, u"WenQuanYi Micro Hei"_s});
    QApplication::setFont(QFont(u"Microsoft YaHei UI"_s, 10));

    QTemporaryDir dir;
    const QString path = database_for_bench(dir);
    std::printf("database: %s\n", qPrintable(path));
    BibleDatabase db(path);

    SearchWidget widget(db);
    // Counts the search_triggered signals, which are printed at the end to show that the
    // confirmations produced passages.
    int confirmed = 0;
    QObject::connect(&widget, &SearchWidget::search_triggered, &widget,
                     [&confirmed](const ScriptureSelection &) { ++confirmed; });
    widget.show();
    SearchLineEdit *input = widget.search_input();
    // Used as the preparation before each timed run; the benches treat a hide and show as the way
    // back to an empty box.
    const auto start_over = [&widget] {
        widget.hide();
        widget.show();
    };

    // Warm the matcher's cache and the style once, as the first key of the service would.
    type(input, u"yh"_s);
    start_over();

    bench::measure("key 'y' on an empty box (18 candidates)", RUNS, [&] { type(input, u"y"_s); },
                   start_over, BUDGET_MS);
    bench::measure("key 'h' after 'y' (4 candidates)", RUNS, [&] { type(input, u"h"_s); },
                   [&] {
                       start_over();
                       type(input, u"y"_s);
                   },
                   BUDGET_MS);
    // processEvents runs the queued paint inside the timed part, so this figure includes the
    // repaint.
    bench::measure("key 'y' incl. repaint", RUNS,
                   [&] {
                       type(input, u"y"_s);
                       QCoreApplication::processEvents();
                   },
                   [&] {
                       start_over();
                       QCoreApplication::processEvents();
                   },
                   BUDGET_MS);
    bench::measure("refused key 'q' after 'yh'", RUNS, [&] { type(input, u"q"_s); },
                   [&] {
                       start_over();
                       type(input, u"yh"_s);
                   },
                   BUDGET_MS);
    bench::measure("key 'y' that fixes 约翰福音 ('yhf' typed)", RUNS, [&] { type(input, u"y"_s); },
                   [&] {
                       start_over();
                       type(input, u"yhf"_s);
                   },
                   BUDGET_MS);

    // Return is sent with the text "\r"; the preparation types "yhfy3 16" so that each Enter
    // confirms the same passage.
    bench::measure("confirm 约翰福音 3:16 (Enter)", RUNS, [&] { press(input, Qt::Key_Return, u"\r"_s); },
                   [&] {
                       start_over();
                       type(input, u"yhfy3 16"_s);
                   },
                   BUDGET_MS);
    // Calls the confirmation directly, without a key event, on a whole chapter of 176 verses.
    bench::measure("confirm_from_enter on 诗篇 119:1-176", RUNS, [&] { widget.confirm_from_enter(); },
                   [&] {
                       start_over();
                       type(input, u"sp119"_s);
                   },
                   BUDGET_MS);

    std::unique_ptr<BookMatcher> matcher;
    // The preparation builds a new matcher before every run, so each candidates call meets an
    // empty cache. The matcher is declared after db, so it is destroyed first.
    bench::measure("BookMatcher::candidates('y'), cold cache", RUNS, [&] { matcher->candidates(u"y"_s); },
                   [&] { matcher = std::make_unique<BookMatcher>(db); });
    const SearchParser parser;
    // Both lookups always return a value: they wrap the database's chapter and verse counts in the
    // optional form that parse_suffix takes.
    const auto chapters = [&db](const QString &book) { return std::optional<int>(db.get_chapter_count(book)); };
    const auto verses = [&db](const QString &book, int chapter) {
        return std::optional<int>(db.get_verse_count(book, chapter));
    };
    bench::measure("SearchParser::parse_suffix('3:16-18')", RUNS,
                   [&] { parser.parse_suffix(u"约翰福音"_s, u"3:16-18"_s, chapters, verses); });

    // A count below the number of Enter and confirm runs means that some confirmations emitted no
    // passage.
    std::printf("confirmed %d passages\n", confirmed);
    return 0;
}

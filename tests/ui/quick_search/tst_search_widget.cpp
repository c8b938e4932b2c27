// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The quick search pop-up driven like an operator: keys typed into the box on a database whose
// books carry their real pinyin codes.

#include "core/bible_database.h"
#include "ui/fonts.h"
#include "support/fixture_db.h"
#include "support/widget_checks.h"
#include "ui/quick_search/search_line_edit.h"
#include "ui/quick_search/search_widget.h"
#include "ui/quick_search/search_widget_text.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

// Separator placed between the parts of a compound hint: a middle dot with an ideographic space on
// each side. The expected hints below are built by joining their parts with it.
const QString SEP = u"　·　"_s;

// Returns the first argument of emission index as a ScriptureSelection. The Q_ASSERT checks the
// stored meta type before constData is cast, because a wrong type would otherwise be read
// silently; in builds without assertions the check is gone and the cast is unchecked.
ScriptureSelection selection_arg(const QSignalSpy &spy, int index = 0)
{
    const QVariant value = spy.at(index).at(0);
    Q_ASSERT(value.metaType() == QMetaType::fromType<ScriptureSelection>());
    return *static_cast<const ScriptureSelection *>(value.constData());
}

} // namespace

// The fixture database is built once for the whole class, while each test function, and each data
// row, gets a fresh, shown SearchWidget from init that cleanup destroys again, so no typing state
// carries over from one case to the next.
class TestSearchWidget : public QObject
{
    Q_OBJECT

private:
    // Declared first so it is destroyed last: the fixture file it holds must outlive the database
    // opened on it.
    QTemporaryDir m_dir;
    // Declared before m_widget, so the widget, which is built on a reference to this database, is
    // destroyed before the database.
    std::unique_ptr<BibleDatabase> m_db;
    std::unique_ptr<SearchWidget> m_widget;

    SearchLineEdit *input() const { return m_widget->search_input(); }
    QListWidget *list() const { return m_widget->result_list(); }
    QString hint() const { return m_widget->hint_label()->text(); }

    // Plain characters are typed as keys (a space is the Space key); <BS>, <DEL>, <UP>, <DOWN>,
    // <LEFT>, <RIGHT>, <HOME>, <END> and <ALL> (select all) are keys too; <IME:text> commits text the way
    // an input method does and <PASTE:text> pastes it with Ctrl+V.
    void play(const QString &script) { play(input(), script); }
    // Splits the script on the token pattern: plain text before each token is typed with
    // keyClicks, then the token is acted out, and the text after the last token is typed at the
    // end. For "yhfy3<BS>" this types "yhfy3" and then presses Backspace; two adjacent tokens give
    // an empty run of plain text in between, which types nothing.
    void play(SearchLineEdit *box, const QString &script)
    {
        // Compiled once and shared by all calls. IME and PASTE payloads run up to the next '>', so
        // a payload can never itself contain that character.
        static const QRegularExpression token(u"<(BS|DEL|UP|DOWN|LEFT|RIGHT|HOME|END|ALL|IME:[^>]*|PASTE:[^>]*)>"_s);
        qsizetype at = 0;
        for (const QRegularExpressionMatch &match : token.globalMatch(script)) {
            QTest::keyClicks(box, script.mid(at, match.capturedStart() - at));
            at = match.capturedEnd();
            const QString name = match.captured(1);
            if (name.startsWith(u"IME:")) {
                QInputMethodEvent event;
                event.setCommitString(name.mid(4));
                QApplication::sendEvent(box, &event);
            } else if (name.startsWith(u"PASTE:")) {
                // Scripts are single-line literals, so the two characters backslash and n are
                // turned into a real line break here; this lets a pasted payload carry one.
                QGuiApplication::clipboard()->setText(name.mid(6).replace(u"\\n"_s, u"\n"_s));
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            } else if (name == u"ALL") {
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            } else {
                // Only the eight plain key names can reach this branch, because the pattern admits
                // no other names and ALL, IME and PASTE are handled above; every lookup therefore
                // finds its key.
                static const QHash<QString, Qt::Key> keys{
                    {u"BS"_s, Qt::Key_Backspace}, {u"DEL"_s, Qt::Key_Delete}, {u"UP"_s, Qt::Key_Up},
                    {u"DOWN"_s, Qt::Key_Down},    {u"LEFT"_s, Qt::Key_Left},  {u"RIGHT"_s, Qt::Key_Right},
                    {u"HOME"_s, Qt::Key_Home},    {u"END"_s, Qt::Key_End}};
                QTest::keyClick(box, keys.value(name));
            }
        }
        QTest::keyClicks(box, script.mid(at));
    }

    // A pop-up over the database built from the full text, shown; null (after QSKIP) without it.
    struct RealWidget
    {
        // Declared before widget so the widget, which refers to this database, is destroyed first.
        std::unique_ptr<BibleDatabase> db;
        std::unique_ptr<SearchWidget> widget;
    };
    // Opens the database at test::real_database_path and shows a widget over it. An empty path
    // leaves both pointers null, and each caller then skips. A window that never gets exposed only
    // produces a warning here, whereas init fails the test in that case.
    static RealWidget real_widget()
    {
        RealWidget real;
        const QString path = test::real_database_path();
        if (path.isEmpty())
            return real;
        real.db = std::make_unique<BibleDatabase>(path);
        real.widget = std::make_unique<SearchWidget>(*real.db);
        real.widget->show();
        if (!QTest::qWaitForWindowExposed(real.widget.get()))
            qWarning("search widget not exposed");
        return real;
    }

private Q_SLOTS:
    // Runs once before all tests: it sets the application font before any widget exists, so every
    // widget created later starts from it, then builds the fixture and opens it.
    void initTestCase()
    {
        test::quiet_offscreen_platform_warnings();
        install_font_substitutions();
        QApplication::setFont(QFont(u"Microsoft YaHei UI"_s, 10));
        QVERIFY(m_dir.isValid());
        const QString path = test::make_standard_fixture(m_dir.path());
        // 犹大书 becomes a book of one chapter; 路得记 claims a fourth chapter the text lacks.
        test::exec_sql(path, {u"UPDATE Books SET ChapterCount = 1 WHERE LongName = '犹大书'"_s,
                              u"DELETE FROM Bible WHERE Book = 65 AND Chapter > 1"_s,
                              u"UPDATE Books SET ChapterCount = 4 WHERE LongName = '路得记'"_s});
        // The database is opened only after the SQL edits above have been written to the file, so
        // it sees the changed chapter counts and the deleted verses.
        m_db = std::make_unique<BibleDatabase>(path);
    }

    // A window that is never exposed fails the test here, before any key or mouse event is sent to
    // it.
    void init()
    {
        m_widget = std::make_unique<SearchWidget>(*m_db);
        m_widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    }

    // Only the widget is dropped; m_db and the fixture file stay until the whole class is done.
    void cleanup() { m_widget.reset(); }

    // Each row types a script into an empty box and then states the box text, the stage, the hint
    // and the list rows it must end with. A hint of "*" or rows of {"*"} leave that check out.
    void typing_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QStringList>("rows"); // {"*"}: not checked

        const QString jn = u"约翰福音"_s;
        // The hint of an empty book stage; rows below expect it whenever nothing is matched.
        const QString default_hint = SearchWidget::DEFAULT_HINT.toString();
        const QString book_hint = u"↑↓ 选择书卷"_s + SEP + u"Space 确认当前项"_s + SEP + u"Enter 确认"_s;
        const QString fixed_jn = u"已识别为 约翰福音"_s + SEP + u"请输入章节"_s + SEP + u"Space 进入节号"_s;
        const QString chapter_jn = u"已选择 约翰福音"_s + SEP + u"请输入章节"_s + SEP + u"Space 进入节号"_s;
        const QString whole_3 = u"约翰福音 第 3 章"_s + SEP + u"Enter 确认整章"_s;
        const QString start_verse = u"请输入开始节"_s + SEP + u"Space 生成节范围"_s;
        const QString confirm = u"Enter 确认投影"_s;
        const QString open_3_16 = u"已选第 3 章第 16 节至末节"_s + SEP + u"Enter 确认投影"_s;
        const QString chapter_range = u"章节超出范围"_s + SEP + u"本书最多 21 章"_s;
        const QString format = u"同章格式：章　或　章:节　或　章:节-节（跨章/跳节用左侧）"_s;
        // Row format is index, code and name, separated by four spaces. These are the four books
        // whose codes begin with yh, listed in book order.
        const QStringList yh_rows{u"01    YHFY    约翰福音"_s, u"02    YHYS    约翰一书"_s,
                                  u"03    YHES    约翰二书"_s, u"04    YHSS    约翰三书"_s};
        const QStringList any{u"*"_s};
        const QString any_hint = u"*"_s;

        // Book stage.
        QTest::newRow("code fixes the book") << u"yhfy"_s << jn << u"chapter"_s << fixed_jn << QStringList();
        QTest::newRow("candidates in book order") << u"yh"_s << u"yh"_s << u"book"_s << book_hint << yh_rows;
        // A letter that begins no book's code is refused, so the box stays empty.
        QTest::newRow("letter to no book is refused") << u"v"_s << QString() << u"book"_s << default_hint
                                                      << QStringList();
        // The refused q leaves both the earlier prefix and its candidate list exactly as they
        // were.
        QTest::newRow("refused after a prefix") << u"yhq"_s << u"yh"_s << u"book"_s << book_hint << yh_rows;
        QTest::newRow("capital letters") << u"YHFY"_s << jn << u"chapter"_s << fixed_jn << QStringList();
        // The row expects a alone to fix 阿摩司书, which shows that a single letter is enough when
        // only one code begins with it.
        QTest::newRow("one letter, one book") << u"a"_s << u"阿摩司书"_s << u"chapter"_s
                                              << u"已识别为 阿摩司书"_s + SEP + u"请输入章节"_s + SEP
                                                     + u"Space 进入节号"_s
                                              << QStringList();
        QTest::newRow("one candidate, partial code") << u"yd"_s << u"yd"_s << u"book"_s << book_hint
                                                     << QStringList{u"01    YDS    犹大书"_s};
        // lwj is the complete code of 利未记 but also the start of LWJS and LWJX, so the widget stays
        // in book stage and lists all three instead of settling.
        QTest::newRow("code that begins other codes")
            << u"lwj"_s << u"lwj"_s << u"book"_s << book_hint
            << QStringList{u"01    LWJ    利未记"_s, u"02    LWJS    列王纪上"_s, u"03    LWJX    列王纪下"_s};
        // One more letter leaves only one book, which then settles; any_hint skips the hint check.
        QTest::newRow("longer code settles") << u"lwjs"_s << u"列王纪上"_s << u"chapter"_s << any_hint << QStringList();
        QTest::newRow("Space takes the current row") << u"lwj "_s << u"利未记"_s << u"chapter"_s << any_hint
                                                      << QStringList();
        // Down moves the highlight from row 0 to row 1 of the y candidates, and Space then takes
        // that row, which is 以斯拉记 here.
        QTest::newRow("Down then Space") << u"y<DOWN> "_s << u"以斯拉记"_s << u"chapter"_s << any_hint << QStringList();
        // Down then two Ups: the second Up has nothing above row 0 and stays there, so Space takes
        // the first candidate.
        QTest::newRow("Up stops at the first row") << u"y<DOWN><UP><UP> "_s << u"约书亚记"_s << u"chapter"_s << any_hint
                                                   << QStringList();
        // Text committed by an input method is dropped in book stage, while the letters typed
        // between the commits still add up to yh.
        QTest::newRow("Chinese characters vanish") << u"<IME:约翰>y<IME:福>h"_s << u"yh"_s << u"book"_s << book_hint
                                                   << yh_rows;
        // Digits are kept in the box in book stage, but with no book they give no rows and the
        // default hint.
        QTest::newRow("digits in book stage") << u"3:16"_s << u"3:16"_s << u"book"_s << default_hint << QStringList();
        QTest::newRow("Backspace in book stage") << u"yhf<BS>"_s << u"yh"_s << u"book"_s << book_hint << yh_rows;
        // Two Lefts put the cursor between y and h, so Delete removes h and leaves yf, whose only
        // match is YFSS.
        QTest::newRow("Delete in book stage") << u"yhf<LEFT><LEFT><DEL>"_s << u"yf"_s << u"book"_s << book_hint
                                              << QStringList{u"01    YFSS    以弗所书"_s};
        // Home then Delete removes the y and leaves hf. Unlike a typed letter, a deletion is not
        // vetoed: hf stays in the box although it begins no code.
        QTest::newRow("Delete to letters of no book") << u"yhf<HOME><DEL>"_s << u"hf"_s << u"book"_s << default_hint
                                                      << QStringList();
        // Deleting the only letter returns to the empty book stage with its default hint.
        QTest::newRow("Backspace to empty") << u"y<BS>"_s << QString() << u"book"_s << default_hint << QStringList();
        QTest::newRow("pasted code") << u"<PASTE:yhfy>"_s << jn << u"chapter"_s << fixed_jn << QStringList();
        // The pasted line break is dropped in book stage, so "yh", line break, "fy" reads as yhfy
        // and fixes the book.
        QTest::newRow("pasted code with line break") << u"<PASTE:yh\\nfy>"_s << jn << u"chapter"_s << fixed_jn
                                                     << QStringList();
        // A pasted run that leads to no book is refused as a whole; the earlier prefix and its
        // list stay.
        QTest::newRow("pasted letters to no book") << u"yh<PASTE:qq>"_s << u"yh"_s << u"book"_s << book_hint
                                                   << yh_rows;
        // Ten thousand pasted y's match no code, and the row expects the box to end up empty
        // rather than holding the run.
        QTest::newRow("very long pasted letters") << u"<PASTE:"_s + QString(10000, u'y') + u'>' << QString()
                                                  << u"book"_s << default_hint << QStringList();

        // One-chapter book.
        const QString one_chapter = u"已识别为 犹大书"_s + SEP + u"仅有1章"_s + SEP + u"请输入节号"_s;
        // The fixture makes 犹大书 a book of one chapter, so fixing it skips the chapter step: the
        // box becomes "犹大书 1:" and the stage is already verse.
        QTest::newRow("one-chapter book") << u"yds"_s << u"犹大书 1:"_s << u"verse"_s << one_chapter
                                          << QStringList();
        QTest::newRow("one-chapter verse") << u"yds5"_s << u"犹大书 1:5"_s << u"verse"_s << confirm
                                           << QStringList{u"01    犹大书 1:5"_s};
        // Space after the verse opens a range to the last verse. The row's 1:5-10 shows chapter 1
        // ending at verse 10 in this fixture.
        QTest::newRow("one-chapter open range")
            << u"yds5 "_s << u"犹大书 1:5-"_s << u"verse"_s
            << u"已选第 1 章第 5 节至末节"_s + SEP + u"Enter 确认投影"_s << QStringList{u"01    犹大书 1:5-10"_s};

        // Chapter and verse stages.
        QTest::newRow("chapter") << u"yhfy3"_s << u"约翰福音3"_s << u"chapter"_s << whole_3
                                 << QStringList{u"01    约翰福音 3:1-36"_s};
        // Space rewrites the typed "3" as "3:" with a blank after the name, while the row for the
        // whole chapter stays in the list.
        QTest::newRow("Space after chapter keeps the row")
            << u"yhfy3 "_s << u"约翰福音 3:"_s << u"verse"_s << start_verse << QStringList{u"01    约翰福音 3:1-36"_s};
        QTest::newRow("start verse") << u"yhfy3 16"_s << u"约翰福音 3:16"_s << u"verse"_s << confirm
                                     << QStringList{u"01    约翰福音 3:16"_s};
        QTest::newRow("Space after verse opens the range")
            << u"yhfy3 16 "_s << u"约翰福音 3:16-"_s << u"verse"_s << open_3_16
            << QStringList{u"01    约翰福音 3:16-36"_s};
        // A second Space-separated number becomes the end verse of the run.
        QTest::newRow("end verse") << u"yhfy3 16 18"_s << u"约翰福音 3:16-18"_s << u"verse"_s << confirm
                                   << QStringList{u"01    约翰福音 3:16-18"_s};
        // Space has no further step once the run is complete, so box, hint and row stay the same.
        QTest::newRow("Space in the last step does nothing")
            << u"yhfy3 16 18 "_s << u"约翰福音 3:16-18"_s << u"verse"_s << confirm
            << QStringList{u"01    约翰福音 3:16-18"_s};
        // Typed without spaces the box keeps the user's text, but the hint and row match the
        // Space-built range.
        QTest::newRow("typed open range") << u"yhfy3:16-"_s << u"约翰福音3:16-"_s << u"verse"_s << open_3_16
                                          << QStringList{u"01    约翰福音 3:16-36"_s};
        // An end below the start is not yet an error, because more digits may follow: 1 can still
        // become 18. The hint asks for an end of at least 16.
        QTest::newRow("end still below start")
            << u"yhfy3:16-1"_s << u"约翰福音3:16-1"_s << u"verse"_s << u"继续输入结束节（需 ≥ 16）"_s << QStringList();
        // A complete end below the start gets the same waiting hint, here asking for at least 18.
        QTest::newRow("reversed run") << u"yhfy3:18-16"_s << u"约翰福音3:18-16"_s << u"verse"_s
                                      << u"继续输入结束节（需 ≥ 18）"_s << QStringList();
        QTest::newRow("end past the chapter") << u"yhfy3:16-99"_s << u"约翰福音3:16-99"_s << u"verse"_s
                                              << u"本章最多 36 节，不能输入 99"_s << QStringList();
        // Thirty nines are reported back verbatim in the hint, so the number is neither cut short
        // nor turned into another value.
        QTest::newRow("very long end") << u"yhfy3:16-"_s + QString(30, u'9') << u"约翰福音3:16-"_s + QString(30, u'9')
                                       << u"verse"_s << u"本章最多 36 节，不能输入 "_s + QString(30, u'9')
                                       << QStringList();
        // John has 21 chapters, so 22 gets the out-of-range hint with that count and no row.
        QTest::newRow("chapter past the book") << u"yhfy22"_s << u"约翰福音22"_s << u"chapter"_s << chapter_range
                                               << QStringList();
        // Space on an invalid chapter does not move on: no colon is added and the stage stays
        // chapter.
        QTest::newRow("Space on a chapter past the book")
            << u"yhfy22 "_s << u"约翰福音22"_s << u"chapter"_s << chapter_range << QStringList();
        // Chapter 0 falls outside the range just like 22 does.
        QTest::newRow("chapter 0") << u"yhfy0"_s << u"约翰福音0"_s << u"chapter"_s << chapter_range << QStringList();
        // Three hundred nines give the same out-of-range hint as 22, not some other chapter.
        QTest::newRow("very long chapter") << u"yhfy"_s + QString(300, u'9') << jn + QString(300, u'9')
                                           << u"chapter"_s << chapter_range << QStringList();
        // 37 is one past the 36 verses of chapter 3; verse 0 below gets the same hint.
        QTest::newRow("verse past the chapter") << u"yhfy3:37"_s << u"约翰福音3:37"_s << u"verse"_s
                                                << u"第 3 章最多 36 节"_s << QStringList();
        QTest::newRow("verse 0") << u"yhfy3:0"_s << u"约翰福音3:0"_s << u"verse"_s << u"第 3 章最多 36 节"_s
                                 << QStringList();
        // Space on a verse past the chapter does not open a range; the hint is shorter than the
        // one for typed text.
        QTest::newRow("Space on a verse past the chapter")
            << u"yhfy3 40 "_s << u"约翰福音 3:40"_s << u"verse"_s << u"本章最多 36 节"_s << QStringList();
        // A colon with nothing after it, or a second colon, is not a valid form, and the hint
        // shows the accepted formats.
        QTest::newRow("colon alone") << u"yhfy3:"_s << u"约翰福音3:"_s << u"verse"_s << format << QStringList();
        QTest::newRow("two colons") << u"yhfy3:16:"_s << u"约翰福音3:16:"_s << u"verse"_s << format << QStringList();
        // A hyphen with no chapter before it asks for a start verse and shows an example.
        QTest::newRow("hyphen without verse")
            << u"yhfy:16-"_s << u"约翰福音:16-"_s << u"verse"_s
            << u"请输入开始节，例如 3:16-"_s + SEP + u"不填写结束节将显示到本章末节"_s << QStringList();
        // Once the book is fixed, further letters are dropped, so only the digit reaches the box.
        QTest::newRow("letters after the book vanish") << u"yhfyabc3"_s << u"约翰福音3"_s << u"chapter"_s << whole_3
                                                       << QStringList{u"01    约翰福音 3:1-36"_s};
        // A committed Chinese numeral is dropped rather than read as a number.
        QTest::newRow("Chinese numeral vanishes") << u"yhfy3<IME:三>"_s << u"约翰福音3"_s << u"chapter"_s << whole_3
                                                  << QStringList{u"01    约翰福音 3:1-36"_s};
        // The full-width colon and the ideographic full stop are both accepted as chapter-verse
        // separators; the box keeps the user's character, while the row uses an ASCII colon.
        QTest::newRow("full-width colon") << u"yhfy3<IME:：>16"_s << u"约翰福音3：16"_s << u"verse"_s << confirm
                                          << QStringList{u"01    约翰福音 3:16"_s};
        QTest::newRow("ideographic full stop") << u"yhfy3<IME:。>16"_s << u"约翰福音3。16"_s << u"verse"_s << confirm
                                               << QStringList{u"01    约翰福音 3:16"_s};
        // Other dashes and full-width digits mean what the operator meant; a character that is
        // dropped never runs two numbers together into another verse.
        QTest::newRow("en dash is a range") << u"yhfy3:16<IME:–>18"_s << u"约翰福音3:16-18"_s << u"verse"_s
                                            << confirm << QStringList{u"01    约翰福音 3:16-18"_s};
        QTest::newRow("en dash between single digits") << u"yhfy3:1<IME:–>5"_s << u"约翰福音3:1-5"_s << u"verse"_s
                                                       << confirm << QStringList{u"01    约翰福音 3:1-5"_s};
        QTest::newRow("full-width digits") << u"yhfy<IME:３：１６>"_s << u"约翰福音3：16"_s << u"verse"_s << confirm
                                           << QStringList{u"01    约翰福音 3:16"_s};
        // The pasted comma becomes a blank, so 3:1 and 6 stay apart as "3:1 6", which matches no
        // format, rather than joining into 3:16.
        QTest::newRow("pasted comma does not join digits") << u"yhfy3:1<PASTE:,6>"_s << u"约翰福音3:1 6"_s << u"verse"_s
                                                           << format << QStringList();
        // Pasted letters after a fixed book are dropped just like typed ones.
        QTest::newRow("pasted letters after the book") << u"yhfy3:16<PASTE:abc>"_s << u"约翰福音3:16"_s << u"verse"_s
                                                       << confirm << QStringList{u"01    约翰福音 3:16"_s};
        // A line break inside the pasted suffix stays in the box but still reads as the run
        // 3:16-18.
        QTest::newRow("pasted run with line break")
            << u"yhfy<PASTE:3:16\\n-18>"_s << u"约翰福音3:16\n-18"_s << u"verse"_s << confirm
            << QStringList{u"01    约翰福音 3:16-18"_s};
        // The fixture claims a fourth chapter of 路得记 that has no verses, so the chapter passes the
        // range check but gets its own "no text" hint.
        QTest::newRow("chapter the text lacks") << u"ldj4"_s << u"路得记4"_s << u"chapter"_s
                                                << u"第 4 章没有经文"_s << QStringList();

        // Deleting.
        QTest::newRow("Backspace behind the book removes it") << u"yhfy<BS>"_s << QString() << u"book"_s
                                                              << default_hint << QStringList();
        // Removing the chapter digit keeps the book; the hint changes from "identified as" to
        // "selected", because the book is no longer freshly fixed.
        QTest::newRow("Backspace in the suffix") << u"yhfy3<BS>"_s << jn << u"chapter"_s << chapter_jn
                                                 << QStringList();
        QTest::newRow("two Backspaces") << u"yhfy3<BS><BS>"_s << QString() << u"book"_s << default_hint
                                        << QStringList();
        // Backspace after the Space-built "3:16-" removes only the hyphen and leaves a single
        // verse.
        QTest::newRow("Backspace after Space") << u"yhfy3 16 <BS>"_s << u"约翰福音 3:16"_s << u"verse"_s << confirm
                                               << QStringList{u"01    约翰福音 3:16"_s};
        // Two Lefts from the end put the cursor just after the colon, so Backspace removes the
        // colon and leaves 316, a chapter out of range.
        QTest::newRow("Backspace inside the suffix")
            << u"yhfy3:16<LEFT><LEFT><BS>"_s << u"约翰福音316"_s << u"chapter"_s << chapter_range << QStringList();
        // Home and four Rights put the cursor right behind the four-character name; Backspace
        // there clears the box entirely, suffix included.
        QTest::newRow("Backspace right behind the name")
            << u"yhfy3:16<HOME><RIGHT><RIGHT><RIGHT><RIGHT><BS>"_s << QString() << u"book"_s << default_hint
            << QStringList();
        // Backspace at position 0 deletes nothing as plain text editing, yet the expected box is
        // empty: the fixed book and its suffix go as a whole.
        QTest::newRow("Backspace at the very start") << u"yhfy3<HOME><BS>"_s << QString() << u"book"_s << default_hint
                                                     << QStringList();
        // Delete right behind the name removes the chapter digit, leaving ":16", which is shown
        // with the format hint.
        QTest::newRow("Delete right behind the name")
            << u"yhfy3:16<HOME><RIGHT><RIGHT><RIGHT><RIGHT><DEL>"_s << u"约翰福音:16"_s << u"verse"_s << format
            << QStringList();
        // Deleting any character of the name clears the book and everything after it.
        QTest::newRow("Delete inside the book") << u"yhfy3:16<HOME><DEL>"_s << QString() << u"book"_s << default_hint
                                                << QStringList();
        // Two Lefts put the cursor before 1 in 16; Delete removes it and leaves verse 6.
        QTest::newRow("Delete in the suffix") << u"yhfy3:16<LEFT><LEFT><DEL>"_s << u"约翰福音3:6"_s << u"verse"_s
                                              << confirm << QStringList{u"01    约翰福音 3:6"_s};
        // Delete at the end of the text has nothing to remove, so the state is unchanged.
        QTest::newRow("Delete at the end") << u"yhfy3<DEL>"_s << u"约翰福音3"_s << u"chapter"_s << whole_3
                                           << QStringList{u"01    约翰福音 3:1-36"_s};
        QTest::newRow("selection over the book") << u"yhfy3:16<ALL><DEL>"_s << QString() << u"book"_s
                                                 << default_hint << QStringList();
        // Typing over the book writes the book back; the old passage row must not survive.
        QTest::newRow("typing over the book") << u"yhfy3:16<ALL>7"_s << jn << u"chapter"_s << chapter_jn
                                              << QStringList();
    }
    // After every script the widget must be out of its formatting pass, and selected_book must be
    // set exactly when the stage is not book. The expected current row is -1 with no rows, 1 when
    // the script pressed Down, and 0 otherwise.
    void typing()
    {
        QFETCH(QString, script);
        QFETCH(QString, box);
        QFETCH(QString, stage);
        QFETCH(QString, hint);
        QFETCH(QStringList, rows);
        play(script);
        QCOMPARE(input()->text(), box);
        QCOMPARE(m_widget->state().stage, stage);
        QCOMPARE(m_widget->state().selected_book.has_value(), stage != u"book");
        QVERIFY(!m_widget->state().formatting);
        if (hint != u"*")
            QCOMPARE(this->hint(), hint);
        if (rows != QStringList{u"*"_s}) {
            QCOMPARE(test::row_texts(list()), rows);
            QCOMPARE(list()->currentRow(), rows.isEmpty() ? -1 : (script.contains(u"<DOWN>") ? 1 : 0));
        }
    }

    // A refused letter is swallowed as a key: the box does not change at all, not even for a
    // moment, and the cursor stays where the operator put it.
    void refusedLetterLeavesTheBoxAlone()
    {
        // After "ysy" and Left, the cursor sits at 2, between s and y.
        play(u"ysy<LEFT>"_s);
        QSignalSpy changed(input(), &QLineEdit::textChanged);
        play(u"q"_s);
        QVERIFY(changed.isEmpty());
        QCOMPARE(input()->cursorPosition(), 2);
        // A letter that still leads to a book goes in at the cursor.
        play(u"<END>j"_s);
        QCOMPARE(input()->text(), u"约书亚记"_s);
        // After the book is fixed letters are no longer judged as a code: they vanish instead.
        play(u"<ALL><BS>yhfy"_s);
        changed.clear();
        play(u"q"_s);
        QCOMPARE(input()->text(), u"约翰福音"_s);
    }

    // The filter that cleans the book stage and the published ALLOWED pattern must not drift apart.
    void allowedPatternMatchesTheFilter()
    {
        // ALLOWED is exposed as pattern text; it must compile before it can be compared character
        // by character.
        const QRegularExpression allowed(SearchWidget::ALLOWED.toString());
        QVERIFY(allowed.isValid());
        // Every UTF-16 unit from 1 up to the surrogate range is tried as a one-character string;
        // NUL and the surrogates, which are no character on their own, are left out. A mismatch
        // reports the code in hex.
        for (char16_t u = 1; u < 0xD800; ++u) {
            const QChar c(u);
            QVERIFY2(allowed.match(QString(c)).hasMatch() == search_text::is_book_stage_char(c),
                     qPrintable(QString::number(u, 16)));
        }
    }

    // Enter that the owner already handled (confirm, then hide) must not confirm again when the
    // same key reaches the box.
    void hiddenPopupIgnoresItsOwnEnter()
    {
        QSignalSpy triggered(m_widget.get(), &SearchWidget::search_triggered);
        // The owner's usual reaction to close_requested is simulated by hiding the widget.
        connect(m_widget.get(), &SearchWidget::close_requested, m_widget.get(), &QWidget::hide);
        play(u"yhfy3 16"_s);
        // This confirms once and, through the connection above, hides the widget; the Return that
        // follows reaches a hidden box and must not emit a second search_triggered.
        m_widget->confirm_from_enter();
        QVERIFY(m_widget->isHidden());
        QTest::keyClick(input(), Qt::Key_Return);
        QCOMPARE(triggered.size(), 1);
    }

    // The operator's path: code, chapter, Space, verse, Enter.
    void enterConfirmsThePassage()
    {
        QSignalSpy triggered(m_widget.get(), &SearchWidget::search_triggered);
        QStringList order;
        // The order list records that the search is confirmed before the close request is emitted.
        connect(m_widget.get(), &SearchWidget::search_triggered, this, [&order] { order << u"triggered"_s; });
        connect(m_widget.get(), &SearchWidget::close_requested, this, [&order] { order << u"close"_s; });
        play(u"yhfy3 16"_s);
        QVERIFY(triggered.isEmpty());
        QTest::keyClick(input(), Qt::Key_Return);
        QCOMPARE(triggered.size(), 1);
        // single_chapter with 16, 16 is chapter 3 from verse 16 to verse 16, the one verse the
        // script typed.
        QCOMPARE(selection_arg(triggered), ScriptureSelection::single_chapter(u"约翰福音"_s, 3, 16, 16));
        QCOMPARE(order, (QStringList{u"triggered"_s, u"close"_s}));
    }

    // An empty label means Enter must neither confirm nor ask to close.
    void enterConfirms_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected"); // label, empty when nothing is confirmed
        QTest::newRow("whole chapter") << u"yhfy3"_s << u"约翰福音 3:1-36"_s;
        QTest::newRow("whole chapter after Space") << u"yhfy3 "_s << u"约翰福音 3:1-36"_s;
        QTest::newRow("open range") << u"yhfy3:16-"_s << u"约翰福音 3:16-36"_s;
        QTest::newRow("run") << u"yhfy3 16 18"_s << u"约翰福音 3:16-18"_s;
        QTest::newRow("merged verse") << u"csj24:30"_s << u"创世记 24:30"_s;
        QTest::newRow("long psalm") << u"sp119:176"_s << u"诗篇 119:176"_s;
        QTest::newRow("empty box") << QString() << QString();
        QTest::newRow("candidates") << u"yh"_s << QString();
        QTest::newRow("book only") << u"yhfy"_s << QString();
        QTest::newRow("end below start") << u"yhfy3:16-1"_s << QString();
        QTest::newRow("end past the chapter") << u"yhfy3:16-99"_s << QString();
        QTest::newRow("verse 0") << u"yhfy3:0"_s << QString();
        QTest::newRow("one-chapter book, no verse") << u"yds"_s << QString();
    }
    // confirm_from_enter is called directly, without a key press; confirm and close must happen
    // together or not at all.
    void enterConfirms()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QSignalSpy triggered(m_widget.get(), &SearchWidget::search_triggered);
        QSignalSpy closing(m_widget.get(), &SearchWidget::close_requested);
        play(script);
        m_widget->confirm_from_enter();
        QCOMPARE(triggered.size(), expected.isEmpty() ? 0 : 1);
        QCOMPARE(closing.size(), expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty())
            QCOMPARE(selection_arg(triggered).label(), expected);
    }

    // Enter on a candidate row fixes that book and confirms nothing.
    void enterOnCandidateFixesItsBook()
    {
        QSignalSpy triggered(m_widget.get(), &SearchWidget::search_triggered);
        // Down highlights row 1 of the yh candidates, 约翰一书.
        play(u"yh<DOWN>"_s);
        QTest::keyClick(input(), Qt::Key_Enter);
        QCOMPARE(input()->text(), u"约翰一书"_s);
        QCOMPARE(m_widget->state().stage, u"chapter"_s);
        QVERIFY(triggered.isEmpty());
    }

    // Clicking a candidate fixes that book, and clicking the single passage row that follows
    // confirms it.
    void clickOnRow()
    {
        QSignalSpy triggered(m_widget.get(), &SearchWidget::search_triggered);
        play(u"yh"_s);
        QListWidgetItem *third = list()->item(2);
        // Item views take mouse clicks on their viewport, so the click goes there at the centre of
        // the row's visual rectangle.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(third).center());
        QCOMPARE(input()->text(), u"约翰二书"_s);
        play(u"1:2"_s);
        QCOMPARE(list()->count(), 1);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(0)).center());
        QCOMPARE(triggered.size(), 1);
        QCOMPARE(selection_arg(triggered).label(), u"约翰二书 1:2"_s);
    }

    // Escape only asks the owner to close: nothing is confirmed and the typed text is left as it
    // was.
    void escapeAsksToClose()
    {
        QSignalSpy closing(m_widget.get(), &SearchWidget::close_requested);
        QSignalSpy triggered(m_widget.get(), &SearchWidget::search_triggered);
        play(u"yhfy3"_s);
        QTest::keyClick(input(), Qt::Key_Escape);
        QCOMPARE(closing.size(), 1);
        QVERIFY(triggered.isEmpty());
        QCOMPARE(input()->text(), u"约翰福音3"_s);
    }

    // Hiding and showing again must clear every piece of state: text, stage, book, space mode,
    // chapter, remembered book text, rows and hint, and the box must get the focus back.
    void showingAgainStartsOver()
    {
        play(u"yhfy3 16 "_s);
        m_widget->hide();
        m_widget->show();
        QCOMPARE(input()->text(), QString());
        QCOMPARE(m_widget->state().stage, u"book"_s);
        QVERIFY(!m_widget->state().selected_book);
        QVERIFY(!m_widget->state().space_mode);
        QVERIFY(!m_widget->current_chapter());
        QCOMPARE(m_widget->last_valid_book_text(), QString());
        QCOMPARE(list()->count(), 0);
        QCOMPARE(hint(), SearchWidget::DEFAULT_HINT.toString());
        QCOMPARE(QApplication::focusWidget(), input());
        // A letter that would have been fine after the old book is judged afresh.
        play(u"v"_s);
        QCOMPARE(input()->text(), QString());
    }

    // current_chapter is set only once Space has turned the chapter into "3:". Five Backspaces
    // from "约翰福音 3:16-" remove -, 6, 1, : and 3, leaving the name and a blank in chapter stage
    // with no chapter.
    void currentChapterFollowsTheSuffix()
    {
        play(u"yhfy3"_s);
        QVERIFY(!m_widget->current_chapter());
        play(u" "_s);
        QCOMPARE(m_widget->current_chapter(), 3);
        play(u"16"_s);
        QVERIFY(!m_widget->state().space_mode);
        play(u" "_s);
        QVERIFY(m_widget->state().space_mode);
        QCOMPARE(m_widget->current_chapter(), 3);
        play(u"<BS><BS><BS><BS><BS>"_s);
        QCOMPARE(input()->text(), u"约翰福音 "_s);
        QCOMPARE(m_widget->state().stage, u"chapter"_s);
        QVERIFY(!m_widget->current_chapter());
        // Only a blank is left after the name: the name goes with the next Backspace.
        play(u"<BS>"_s);
        QCOMPARE(input()->text(), QString());
        QCOMPARE(m_widget->state().stage, u"book"_s);
    }

    // The list shows at most eight rows; Up and Down scroll to the current row with an animation.
    void listHeightAndScrolling()
    {
        // y alone matches 18 books in this fixture.
        play(u"y"_s);
        QCOMPARE(list()->count(), 18);
        // Rows are at least 42 px high even when their size hint is smaller.
        const int row_height = std::max(42, list()->sizeHintForRow(0));
        // Eight rows with seven 4 px gaps plus 8 px. With 42 px rows that is 336 + 28 + 8 = 372.
        QCOMPARE(list()->height(), 8 * row_height + 7 * 4 + 8);
        // Rows sit 4 px apart and exactly eight fill the list: the ninth does not peek in.
        QCOMPARE(list()->visualItemRect(list()->item(1)).top() - list()->visualItemRect(list()->item(0)).bottom() - 1,
                 4);
        QVERIFY(list()->visualItemRect(list()->item(7)).bottom() < list()->viewport()->height());
        QVERIFY(list()->visualItemRect(list()->item(8)).top() >= list()->viewport()->height());
        // The widget must leave at least 78 px beyond the list's own height.
        QVERIFY(m_widget->height() >= list()->height() + 48 + 30);

        QScrollBar *bar = list()->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        for (int i = 0; i < 12; ++i)
            play(u"<DOWN>"_s);
        QCOMPARE(list()->currentRow(), 12);
        // Each row advances the scroll position by its height plus the 4 px gap, clamped to the
        // bar's range. With 42 px rows that is 12 × 46 = 552.
        const int target = std::clamp(12 * (list()->sizeHintForRow(0) + 4), bar->minimum(), bar->maximum());
        QVERIFY(target > 0);
        // Scrolling is animated, so the value is polled for up to five seconds instead of being
        // read at once.
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), target, 5000);
        // Thirty Downs stop at the last of the 18 rows, and thirty Ups stop at row 0.
        for (int i = 0; i < 30; ++i)
            play(u"<DOWN>"_s);
        QCOMPARE(list()->currentRow(), 17);
        for (int i = 0; i < 30; ++i)
            play(u"<UP>"_s);
        QCOMPARE(list()->currentRow(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 0, 5000);

        play(u"h"_s);
        // yh leaves four rows: 4 rows, 3 gaps and the same 8 px.
        QCOMPARE(list()->height(), 4 * row_height + 3 * 4 + 8);
        play(u"fy"_s);
        // A fixed book with no chapter has no rows, and the list collapses to zero height.
        QCOMPARE(list()->height(), 0);
        const int fixed_height = m_widget->height();
        play(u"3"_s);
        // One passage row makes the list a single row tall, and the whole widget grows with it.
        QCOMPARE(list()->height(), row_height + 8);
        QVERIFY(m_widget->height() > fixed_height);
    }

    void keysOnAnEmptyList()
    {
        // Up, Down, Space, Delete and Backspace on an empty box must leave no text and no state
        // behind.
        play(u"<UP><DOWN> <DEL><BS>"_s);
        QCOMPARE(input()->text(), QString());
        QCOMPARE(m_widget->state().stage, u"book"_s);
        QCOMPARE(hint(), SearchWidget::DEFAULT_HINT.toString());
    }


    // References as operators paste them (or an input method commits them), checked against the
    // full text: what Enter then loads, or the hint that explains why nothing would.
    void pasted_references_data()
    {
        // These rows run against the full-text database; each one is skipped when that database is
        // absent.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("spans"); // "c:s-e" joined by ","; empty: nothing to confirm
        QTest::addColumn<QString>("hint");  // checked when not empty
        QTest::newRow("short name, no space") << u"<PASTE:罗8:28>"_s << u"罗马书"_s << u"8:28-28"_s << QString();
        QTest::newRow("two-character short name, chapter") << u"<PASTE:林前13>"_s << u"哥林多前书"_s << u"13:1-13"_s
                                                            << QString();
        QTest::newRow("full name with a space") << u"<PASTE:约翰福音 3:16-18>"_s << u"约翰福音"_s << u"3:16-18"_s
                                                << QString();
        QTest::newRow("full name, no space") << u"<PASTE:约翰福音3:16>"_s << u"约翰福音"_s << u"3:16-16"_s << QString();
        QTest::newRow("one-character name, space") << u"<PASTE:约 3:16>"_s << u"约翰福音"_s << u"3:16-16"_s
                                                   << QString();
        QTest::newRow("formal numeral") << u"<PASTE:约壹1:9>"_s << u"约翰一书"_s << u"1:9-9"_s << QString();
        QTest::newRow("table short name") << u"<PASTE:约一 4:8>"_s << u"约翰一书"_s << u"4:8-8"_s << QString();
        QTest::newRow("full-width marks") << u"<PASTE:罗８：２８－３０>"_s << u"罗马书"_s << u"8:28-30"_s << QString();
        QTest::newRow("committed by an input method") << u"<IME:罗8:28>"_s << u"罗马书"_s << u"8:28-28"_s << QString();
        // Across chapters the selection splits into 8:35-39 and 9:1-5, so chapter 8 of 罗马书 ends at
        // verse 39 here. The hint is the same one used for a single passage.
        QTest::newRow("across chapters") << u"<PASTE:罗马书 8:35-9:5>"_s << u"罗马书"_s << u"8:35-39,9:1-5"_s
                                         << u"Enter 确认投影"_s;
        // Each comma-separated item becomes its own span in the same chapter.
        QTest::newRow("a list") << u"<PASTE:罗 8:28,31-32>"_s << u"罗马书"_s << u"8:28-28,8:31-32"_s << QString();
        QTest::newRow("a list with Chinese commas") << u"<PASTE:罗 8:28，31－32、35>"_s << u"罗马书"_s
                                                    << u"8:28-28,8:31-32,8:35-35"_s << QString();
        // For a one-chapter book a lone number is a verse, so 犹 3 means 1:3.
        QTest::newRow("one-chapter book by its verse") << u"<PASTE:犹 3>"_s << u"犹大书"_s << u"1:3-3"_s << QString();
        // A pasted reference replaces the book that was already fixed.
        QTest::newRow("pasted over a fixed book") << u"yhfy3<PASTE:罗8:28>"_s << u"罗马书"_s << u"8:28-28"_s
                                                  << QString();
        QTest::newRow("name alone fixes the book") << u"<PASTE:罗马书>"_s << u"罗马书"_s << QString()
                                                   << u"已识别为 罗马书"_s + SEP + u"请输入章节"_s + SEP
                                                          + u"Space 进入节号"_s;
        QTest::newRow("chapter past the book") << u"<PASTE:罗17>"_s << u"罗马书"_s << QString()
                                               << u"章节超出范围"_s + SEP + u"本书最多 16 章"_s;
        // A code that several books share, then a number: the first (or highlighted) book.
        QTest::newRow("shared code pasted") << u"<PASTE:yh3:16-18>"_s << u"约翰福音"_s << u"3:16-18"_s << QString();
        QTest::newRow("shared code typed") << u"yh3"_s << u"约翰福音"_s << u"3:1-36"_s << QString();
        // With candidates listed, the number goes to the highlighted book, row 1 here.
        QTest::newRow("highlighted candidate") << u"yh<DOWN>1"_s << u"约翰一书"_s << u"1:1-10"_s << QString();
        QTest::newRow("exact code among longer ones") << u"lwj3"_s << u"利未记"_s << u"3:1-17"_s << QString();
        QTest::newRow("code of one book, chapter past it") << u"<PASTE:ss23>"_s << u"士师记"_s << QString()
                                                            << u"章节超出范围"_s + SEP + u"本书最多 21 章"_s;
        QTest::newRow("unknown name") << u"<PASTE:某书3:16>"_s << QString() << QString() << u"未识别书卷：某书"_s;
        QTest::newRow("unknown code") << u"<PASTE:xyz3:16>"_s << QString() << QString() << u"未识别书卷：xyz"_s;
        // Only whole names are recognised; the beginning of 约翰福音 is reported as unknown.
        QTest::newRow("a name's beginning is no name") << u"<IME:约翰>"_s << QString() << QString()
                                                       << u"未识别书卷：约翰"_s;
        // Codes typed key by key work exactly as before.
        QTest::newRow("pinyin code") << u"sp23"_s << u"诗篇"_s << u"23:1-6"_s << QString();
    }
    // Each span string is split on : and -, so "8:35-39" gives chapter 8 with verses 35 to 39. The
    // expected selection is the book plus every span in order.
    void pasted_references()
    {
        QFETCH(QString, script);
        QFETCH(QString, book);
        QFETCH(QString, spans);
        QFETCH(QString, hint);
        const RealWidget real = real_widget();
        if (!real.widget)
            QSKIP("the database built from the full text is not present (VERIDANE_REAL_DB)");
        SearchWidget &widget = *real.widget;
        QSignalSpy confirmed(&widget, &SearchWidget::search_triggered);
        play(widget.search_input(), script);
        if (!hint.isEmpty())
            QCOMPARE(widget.hint_label()->text(), hint);
        // A missing book compares as the empty string, which matches the rows that expect none.
        QCOMPARE(widget.state().selected_book.value_or(QString()), book);
        widget.confirm_from_enter();
        // Rows without spans expect Enter to confirm nothing; the rest of the test is then
        // pointless.
        if (spans.isEmpty()) {
            QCOMPARE(confirmed.size(), 0);
            return;
        }
        QCOMPARE(confirmed.size(), 1);
        QList<VerseSpan> expected;
        for (const QString &span : spans.split(u',')) {
            const QStringList parts = span.split(QRegularExpression(u"[:-]"_s));
            expected.append(VerseSpan(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()));
        }
        QCOMPARE(selection_arg(confirmed), ScriptureSelection(book, expected));
    }

    // English references, typed key by key (Space types a space) or pasted, over the fixture:
    // what Enter confirms, or the hint when nothing would be confirmed.
    void english_references_data()
    {
        // A hint of "*" is not checked; an empty passage means Enter must confirm nothing.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("passage"); // the passage row's label; empty: none
        QTest::addColumn<QString>("hint");    // checked when not empty
        QTest::newRow("John 3:16") << u"John 3:16"_s << u"John 3:16"_s << u"约翰福音 3:16"_s << u"Enter 确认投影"_s;
        // "j" fixes 加拉太书 by its code; "o" after it is no part of that code: English.
        QTest::newRow("lower case") << u"john 3:16"_s << u"john 3:16"_s << u"约翰福音 3:16"_s << QString();
        QTest::newRow("Jn 3:16-18") << u"Jn 3:16-18"_s << u"Jn 3:16-18"_s << u"约翰福音 3:16-18"_s << QString();
        // 1 Cor 3 offers whole chapter 3; the label's 1-10 reflects this fixture's text.
        QTest::newRow("numbered book") << u"1 Cor 3"_s << u"1 Cor 3"_s << u"哥林多前书 3:1-10"_s << QString();
        QTest::newRow("numbered book, no space") << u"1Co 2:4"_s << u"1Co 2:4"_s << u"哥林多前书 2:4"_s << QString();
        QTest::newRow("Ps 23") << u"Ps 23"_s << u"Ps 23"_s << u"诗篇 23:1-6"_s << QString();
        QTest::newRow("name of three words") << u"Song of Songs 2:1"_s << u"Song of Songs 2:1"_s << u"雅歌 2:1"_s
                                              << QString();
        QTest::newRow("one-chapter book by its verse") << u"Jude 3"_s << u"Jude 3"_s << u"犹大书 1:3"_s << QString();
        QTest::newRow("pasted") << u"<PASTE:Song of Solomon 2:1>"_s << u"Song of Solomon 2:1"_s << u"雅歌 2:1"_s
                                << QString();
        QTest::newRow("pasted with a Roman numeral and an en dash")
            << u"<PASTE:II Kings 2:1–3>"_s << u"II Kings 2:1-3"_s << u"列王纪下 2:1-3"_s << QString();
        QTest::newRow("pasted across chapters") << u"<PASTE:Gen 2:9-3:2>"_s << u"Gen 2:9-3:2"_s
                                                << u"创世记 2:9-3:2"_s << QString();
        // A bare English name shows the Chinese book it maps to and asks for a chapter.
        QTest::newRow("book alone") << u"Rev"_s << u"Rev"_s << QString()
                                    << u"Revelation = 启示录　·　请输入章节，如 3:16"_s;
        QTest::newRow("chapter past the book") << u"1 Cor 13"_s << u"1 Cor 13"_s << QString()
                                               << u"章节超出范围"_s + SEP + u"本书最多 3 章"_s;
        QTest::newRow("verse past the chapter") << u"John 3:40"_s << u"John 3:40"_s << QString()
                                                << u"第 3 章最多 36 节"_s;
        QTest::newRow("end before the start") << u"Jn 3:18-16"_s << u"Jn 3:18-16"_s << QString()
                                              << u"继续输入结束节（需 ≥ 18）"_s;
        QTest::newRow("unknown English name") << u"<PASTE:1 Xyz 3:16>"_s << u"1 Xyz 3:16"_s << QString()
                                              << u"无法识别英文书名：1 Xyz　·　例如 John 3:16、Jn 3:16-18、1 Cor 13、Ps 23"_s;
        QTest::newRow("not chapter and verse") << u"John 3 16"_s << u"John 3 16"_s << QString()
                                               << u"英文格式：书名 章　或　书名 章:节　或　书名 章:节-节，如 John 3:16"_s;
        QTest::newRow("Backspace edits one character") << u"John 3:16<BS>"_s << u"John 3:1"_s << u"约翰福音 3:1"_s
                                                       << QString();
        // Letters that lead to no English book are refused as pinyin letters are.
        QTest::newRow("refused letter") << u"Jox"_s << u"Jo"_s << QString() << u"*"_s;
        // The pinyin code of the book a single letter fixed goes on as before.
        QTest::newRow("code after a single letter") << u"jlts"_s << u"加拉太书"_s << QString() << u"*"_s;
    }
    // The confirm count is not checked for the row whose box settles on 加拉太书: there a pinyin code
    // has fixed the book and nothing is asserted about what Enter does.
    void english_references()
    {
        QFETCH(QString, script);
        QFETCH(QString, box);
        QFETCH(QString, passage);
        QFETCH(QString, hint);
        QSignalSpy confirmed(m_widget.get(), &SearchWidget::search_triggered);
        play(script);
        QCOMPARE(input()->text(), box);
        if (!hint.isEmpty() && hint != u"*")
            QCOMPARE(this->hint(), hint);
        m_widget->confirm_from_enter();
        if (passage.isEmpty()) {
            if (box != u"加拉太书")
                QCOMPARE(confirmed.size(), 0);
            return;
        }
        QCOMPARE(confirmed.size(), 1);
        QCOMPARE(selection_arg(confirmed).label(), passage);
    }

    // The references of the English table against the full text.
    void english_references_in_the_full_text_data()
    {
        // Every row confirms exactly one passage against the full-text database.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("passage");
        QTest::newRow("John 3:16") << u"<PASTE:John 3:16>"_s << u"约翰福音 3:16"_s;
        QTest::newRow("Jn 3:16-18") << u"Jn 3:16-18"_s << u"约翰福音 3:16-18"_s;
        QTest::newRow("1 Cor 13") << u"1 Cor 13"_s << u"哥林多前书 13:1-13"_s;
        QTest::newRow("1Co 13:4") << u"<PASTE:1Co 13:4>"_s << u"哥林多前书 13:4"_s;
        QTest::newRow("Ps 23") << u"Ps 23"_s << u"诗篇 23:1-6"_s;
        QTest::newRow("Song of Songs 2:1") << u"<PASTE:Song of Songs 2:1>"_s << u"雅歌 2:1"_s;
        // 3 John has one chapter, so 15 is read as verse 15 of chapter 1.
        QTest::newRow("3 John 15") << u"3 John 15"_s << u"约翰三书 1:15"_s;
    }
    void english_references_in_the_full_text()
    {
        QFETCH(QString, script);
        QFETCH(QString, passage);
        const RealWidget real = real_widget();
        if (!real.widget)
            QSKIP("the database built from the full text is not present (VERIDANE_REAL_DB)");
        QSignalSpy confirmed(real.widget.get(), &SearchWidget::search_triggered);
        play(real.widget->search_input(), script);
        real.widget->confirm_from_enter();
        QCOMPARE(confirmed.size(), 1);
        QCOMPARE(selection_arg(confirmed).label(), passage);
    }

    // Part of a name lists the books it may begin; Enter takes the highlighted one's name.
    void english_candidates()
    {
        // Jo leads into the English stage with five candidate books in book order.
        play(u"Jo"_s);
        QCOMPARE(m_widget->state().stage, u"english"_s);
        QCOMPARE(test::row_texts(list()),
                 (QStringList{u"01    Joshua    约书亚记"_s, u"02    Job    约伯记"_s, u"03    Joel    约珥书"_s,
                              u"04    Jonah    约拿书"_s, u"05    John    约翰福音"_s}));
        // Four Downs move from row 0 to row 4, John.
        play(u"<DOWN><DOWN><DOWN><DOWN>"_s);
        m_widget->confirm_from_enter();
        // Enter on an English candidate writes its name followed by a blank, ready for the
        // chapter.
        QCOMPARE(input()->text(), u"John "_s);
        play(u"3:16"_s);
        QCOMPARE(test::row_texts(list()), QStringList{u"01    约翰福音 3:16"_s});
        // Emptying the box goes back to the pinyin start.
        play(u"<ALL><BS>"_s);
        QCOMPARE(m_widget->state().stage, u"book"_s);
        QCOMPARE(hint(), SearchWidget::DEFAULT_HINT.toString());
        // A digit and Space begin a numbered book.
        play(u"2 "_s);
        QCOMPARE(input()->text(), u"2 "_s);
        QCOMPARE(test::row_texts(list()).first(), u"01    2 Samuel    撒母耳记下"_s);
    }

    // With the database built from the full text: every book's code, typed key by key, ends on
    // that book or on a candidate list that holds it.
    void everyRealCodeFindsItsBook()
    {
        // Each book's code is typed into a freshly reset widget; it must either fix that book or
        // list it among the candidates, while the box keeps the code.
        const RealWidget shown = real_widget();
        if (!shown.widget)
            QSKIP("the database built from the full text is not present (VERIDANE_REAL_DB)");
        BibleDatabase &real = *shown.db;
        SearchWidget &widget = *shown.widget;
        // The full text must hold all 66 books before their codes are tried.
        QCOMPARE(real.book_names().size(), 66);
        int settled = 0;
        for (const QString &book : real.book_names()) {
            // Hiding and showing again resets the widget between books.
            widget.hide();
            widget.show();
            // A book missing from book_meta yields an empty code, which fails the check below with
            // the book's name.
            const QString code = real.book_meta().value(book).pinyin;
            QVERIFY2(!code.isEmpty(), qPrintable(book));
            QTest::keyClicks(widget.search_input(), code);
            if (widget.state().selected_book) {
                QCOMPARE(*widget.state().selected_book, book);
                QVERIFY(widget.search_input()->text().startsWith(book));
                ++settled;
            } else {
                QStringList listed;
                for (int i = 0; i < widget.result_list()->count(); ++i)
                    listed << widget.result_list()->item(i)->data(Qt::UserRole).toString();
                QVERIFY2(listed.contains(book), qPrintable(book + u" from "_s + code));
                QCOMPARE(widget.search_input()->text(), code);
            }
        }
        // A code that begins longer codes ends on a candidate list, but at least 60 of the 66
        // books must settle outright.
        QVERIFY(settled >= 60);
    }
};

QTEST_MAIN(TestSearchWidget)
#include "tst_search_widget.moc"

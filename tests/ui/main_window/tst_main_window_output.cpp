// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the audience sees while the operator works, on two offscreen screens: Escape in a field
// never closes the projection, fields keep their arrow keys, the black screen, the projector that
// comes back after its cable was pulled, a new passage that starts still, and verse steps that
// lay the passage out once for both displays and still draw what the passage's markup drew.
#include "core/app_config.h"
#include "support/fixture_db.h"
#include "support/snapshot.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_display.h"
#include "ui/display/scripture_render.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/main_window/projection_screens.h"
#include "ui/navigation/navigation_panel.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QTest>

using namespace veridane;

// Stands in for the full-text panel: the main window knows it only as a widget with this signal.
class FakeSearchPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FakeSearchPanel(QWidget *parent)
        : QWidget(parent)
    {
        box = new QLineEdit(this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(box);
        connect(this, &FakeSearchPanel::close_requested, this, &QWidget::hide);
    }
    QLineEdit *box = nullptr;
Q_SIGNALS:
    void close_requested();
};

namespace {

ScriptureSelection psalm()
{
    return ScriptureSelection::single_chapter(QStringLiteral("诗篇"), 119, 1, 176);
}

ScriptureSelection john(int start, int end)
{
    return ScriptureSelection::single_chapter(QStringLiteral("约翰福音"), 3, start, end);
}

// Share of pixels that are pure black.
double black_share(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 black = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            black += (qRed(line[x]) | qGreen(line[x]) | qBlue(line[x])) == 0;
    }
    return double(black) / (qint64(rgb.width()) * rgb.height());
}

// The preview's and the projection's pictures as they are after a step (strips kept above the
// change), and again with each display's text read from the passage's markup and drawn afresh,
// as the displays did before they shared one laid-out document.
void compare_with_markup_pictures(MainWindow &window, const QString &name)
{
    ScriptureDisplay *preview = window.scripture_display;
    ScriptureDisplay *projection = window.extension_window->scripture_display();
    QCOMPARE(projection->text_display()->document(), preview->text_display()->document());
    const QImage preview_shown = window.preview_host->grab().toImage();
    const QImage projection_shown = window.extension_window->grab().toImage();
    const double offset = preview->scroll_position();
    for (ScriptureDisplay *display : {preview, projection}) {
        ScriptureBody *body = display->text_display();
        body->set_html(build_scripture_html(display->verses(), display->look(), display->layout_scale(),
                                            display->verse_segmentation(), display->show_chapter_nums()));
        // Drawn afresh: no strip kept from the step's picture.
        body->set_strip_cache_enabled(false);
        body->set_strip_cache_enabled(true);
    }
    QCOMPARE(preview->scroll_position(), offset);
    QCOMPARE(test::differing_pixels(preview_shown, window.preview_host->grab().toImage(), u"preview_" + name), 0);
    QCOMPARE(test::differing_pixels(projection_shown, window.extension_window->grab().toImage(), u"projection_" + name),
             0);
    test::save_snapshot(projection_shown, u"step_projection_" + name);
}

void finish_fades(ExtensionWindow *projection)
{
    QPropertyAnimation *fade = projection->cover_animation();
    if (fade->state() == QAbstractAnimation::Running)
        fade->setCurrentTime(fade->duration());
    QTRY_VERIFY(!projection->animating());
}

} // namespace

class TestMainWindowOutput : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::MainWindowFixture> m_fixture;

    MainWindow &open_with_projection()
    {
        MainWindow &window = m_fixture->open();
        window._load_selection(psalm());
        if (!window._show_extension())
            qWarning("projection did not open");
        if (!QTest::qWaitFor([&window] { return window.extension_window && window.extension_window->isVisible(); }))
            qWarning("projection not visible");
        window.activateWindow();
        if (!QTest::qWaitFor([&window] { return window.isActiveWindow(); }))
            qWarning("main window not active");
        return window;
    }

private Q_SLOTS:
    void initTestCase() { QCOMPARE(int(QGuiApplication::screens().size()), 2); }
    void init() { m_fixture = std::make_unique<test::MainWindowFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // Escape in a field belongs to the field's panel; only a second Escape closes the projection.
    void escape_leaves_a_field_first_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("full-text search box") << "fulltext";
        QTest::newRow("skipped-verse field") << "skip";
        QTest::newRow("verse spin box") << "spin";
    }
    void escape_leaves_a_field_first()
    {
        QFETCH(QString, field);
        MainWindow &window = open_with_projection();
        auto *panel = new FakeSearchPanel(window.main_splitter);
        window.main_splitter->addWidget(panel);
        window.set_scripture_search_panel(panel, [panel] { Q_EMIT panel->close_requested(); });
        panel->show();
        QWidget *target = nullptr;
        if (field == u"fulltext")
            target = panel->box;
        else if (field == u"skip")
            target = window.nav_panel->findChild<QLineEdit *>(QStringLiteral("skipVerseEdit"));
        else
            target = window.nav_panel->findChild<QSpinBox *>();
        QVERIFY(target);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        const QString status = window.status_text();

        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(window.extension_window->isVisible());
        QCOMPARE(window.status_text(), status);
        if (field == u"fulltext")
            QVERIFY(!panel->isVisible());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(!qobject_cast<QLineEdit *>(focus) && !qobject_cast<QAbstractSpinBox *>(focus),
                 qPrintable(focus ? focus->objectName() : QString()));

        QTest::keyClick(focus ? focus : static_cast<QWidget *>(&window), Qt::Key_Escape);
        QVERIFY(!window.extension_window->isVisible());
        QCOMPARE(window.status_text(), QStringLiteral("扩展显示已关闭"));
    }

    void escape_in_the_bare_window_closes_the_projection()
    {
        MainWindow &window = open_with_projection();
        window.scripture_display->setFocus();
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.extension_window->isVisible());
        QCOMPARE(window.status_text(), QStringLiteral("扩展显示已关闭"));
        // Nothing left to close: nothing is claimed.
        window.set_status_text(QStringLiteral("约翰福音 3:16"));
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(window.status_text(), QStringLiteral("约翰福音 3:16"));
    }

    // The window-wide Up and Down must not take the keys from a focused spin box.
    void arrow_keys_reach_a_focused_spin_box_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("step");
        QTest::newRow("up") << int(Qt::Key_Up) << 1;
        QTest::newRow("down") << int(Qt::Key_Down) << -1;
    }
    void arrow_keys_reach_a_focused_spin_box()
    {
        QFETCH(int, key);
        QFETCH(int, step);
        MainWindow &window = m_fixture->open();
        window._load_selection(psalm());
        ScriptureBody *body = window.scripture_display->text_display();
        body->set_scroll_y(100.0);
        QSpinBox *spin = nullptr;
        for (QSpinBox *candidate : window.nav_panel->findChildren<QSpinBox *>()) {
            if (candidate->isVisible() && candidate->isEnabled() && candidate->maximum() > candidate->minimum() + 2) {
                spin = candidate;
                break;
            }
        }
        QVERIFY(spin);
        spin->setValue((spin->minimum() + spin->maximum()) / 2);
        const int before = spin->value();
        spin->setFocus();
        QTRY_VERIFY(spin->hasFocus());
        QTest::keyClick(spin, Qt::Key(key));
        QCOMPARE(spin->value(), before + step);
        QCOMPARE(body->scroll_y(), 100.0);
        // With no field focused the same key scrolls the passage again.
        spin->clearFocus();
        QTest::keyClick(&window, Qt::Key(key));
        QCOMPARE(body->scroll_y(), 100.0 - 30.0 * step);
    }

    void black_screen_and_back()
    {
        MainWindow &window = open_with_projection();
        ExtensionWindow *projection = window.extension_window;
        auto *button = window.toolbar->findChild<QPushButton *>(QStringLiteral("blackoutBtn"));
        QVERIFY(button && button->isEnabled());
        window.scripture_display->setFocus();

        QTest::keyClick(&window, Qt::Key_B);
        QVERIFY(window.blackout());
        QVERIFY(projection->blackout());
        QVERIFY(button->isChecked());
        QVERIFY(window.preview_host->blackout_cover()->isVisible());
        QCOMPARE(window.status_text(), QStringLiteral("已黑屏 · 再按 B 恢复"));
        // The fade runs like a channel switch: from the text to black.
        QVERIFY(projection->animating());
        finish_fades(projection);
        QImage black = projection->grab().toImage();
        QCOMPARE(black_share(black), 1.0);
        test::save_snapshot(&window, QStringLiteral("main_window_black_screen"));
        test::save_snapshot(black, QStringLiteral("projection_black_screen"));

        // The passage and its position live on under the black and come back unchanged.
        const double fraction = window.scripture_display->scroll_fraction();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!window.blackout());
        QVERIFY(!button->isChecked());
        QVERIFY(!window.preview_host->blackout_cover()->isVisible());
        finish_fades(projection);
        QVERIFY(black_share(projection->grab().toImage()) < 0.999);
        QCOMPARE(window.scripture_display->scroll_fraction(), fraction);

        // B on the projection window itself, then closing the projection ends the black screen.
        QTest::keyClick(projection, Qt::Key_B);
        QVERIFY(window.blackout());
        window._close_extension();
        QVERIFY(!window.blackout());
        QVERIFY(!button->isEnabled());
        QVERIFY(!window.preview_host->blackout_cover()->isVisible());
        window._show_extension();
        QTRY_VERIFY(projection->isVisible());
        QVERIFY(!projection->blackout());
    }

    void black_screen_needs_an_open_projection()
    {
        MainWindow &window = m_fixture->open();
        window.scripture_display->setFocus();
        QTest::keyClick(&window, Qt::Key_B);
        QVERIFY(!window.blackout());
        QCOMPARE(window.status_text(), QStringLiteral("扩展显示未开启，无法黑屏"));
    }

    // "清屏" keeps its meaning under the black screen: the text goes, the black stays.
    void clearing_under_the_black_screen()
    {
        MainWindow &window = open_with_projection();
        window._toggle_blackout();
        finish_fades(window.extension_window);
        Q_EMIT window.toolbar->clear_requested();
        QVERIFY(window.blackout());
        QVERIFY(window.extension_window->scripture_display()->verses().isEmpty());
        QCOMPARE(black_share(window.extension_window->grab().toImage()), 1.0);
    }

    // Unplugged, the projection closes; the same screen back, it reopens with passage and place.
    void projection_returns_with_its_screen()
    {
        MainWindow &window = open_with_projection();
        window.scripture_display->set_scroll_fraction(0.5);
        window._sync_extension_scroll();
        QScreen *proj = window.extension_window->windowHandle()->screen();
        QCOMPARE(proj->name(), QStringLiteral("PROJ"));

        window.screens().screen_lost(QStringLiteral("PROJ"));
        QVERIFY(!window.extension_window->isVisible());
        QCOMPARE(window.status_text(), QStringLiteral("扩展显示已关闭"));

        window.screens().screen_arrived(proj);
        QTRY_VERIFY(window.extension_window->isVisible());
        QCOMPARE(window.extension_window->windowHandle()->screen()->name(), QStringLiteral("PROJ"));
        QCOMPARE(window.status_text(), QStringLiteral("扩展屏已重新连接，投影已恢复"));
        QCOMPARE(window.current_selection, std::optional<ScriptureSelection>(psalm()));
        QTRY_VERIFY(std::abs(window.extension_window->scripture_display()->scroll_fraction() - 0.5) < 1e-6);
        QVERIFY(std::abs(window.scripture_display->scroll_fraction() - 0.5) < 1e-6);
    }

    // The operator's own close is never undone by a screen that comes and goes.
    void operator_close_is_never_undone()
    {
        MainWindow &window = open_with_projection();
        QScreen *proj = window.extension_window->windowHandle()->screen();
        window.screens().screen_lost(QStringLiteral("PROJ"));
        // The operator opens and closes it again in between: that close is the operator's.
        window._show_extension();
        QTRY_VERIFY(window.extension_window->isVisible());
        window._close_extension();
        window.screens().screen_arrived(proj);
        QCoreApplication::processEvents();
        QVERIFY(!window.extension_window->isVisible());

        window._show_extension();
        QTRY_VERIFY(window.extension_window->isVisible());
        window.scripture_display->setFocus();
        QTest::keyClick(&window, Qt::Key_F12);
        QVERIFY(!window.extension_window->isVisible());
        window.screens().screen_arrived(proj);
        QCoreApplication::processEvents();
        QVERIFY(!window.extension_window->isVisible());
    }

    // A screen with another name coming back does not reopen the projection on it.
    void another_screen_does_not_reopen()
    {
        MainWindow &window = open_with_projection();
        window.screens().screen_lost(QStringLiteral("PROJ"));
        window.screens().screen_arrived(QGuiApplication::primaryScreen());
        QCoreApplication::processEvents();
        QVERIFY(!window.extension_window->isVisible());
    }

    // A new passage starts at the top and paused; a verse step keeps the scroll running.
    void new_passage_starts_still()
    {
        MainWindow &window = m_fixture->open();
        window._load_selection(psalm());
        window.toolbar->_set_speed(5);
        window.scripture_display->text_display()->set_scroll_y(300.0);
        window._load_selection(john(1, 36));
        QCOMPARE(window.toolbar->current_speed(), 0);
        QCOMPARE(window.scripture_display->scroll_speed(), 0);
        QCOMPARE(window.scripture_display->scroll_position(), 0.0);
        // Space resumes at the speed that was running.
        window.scripture_display->setFocus();
        QTest::keyClick(&window, Qt::Key_Space);
        QCOMPARE(window.toolbar->current_speed(), 5);
        window._step_next_verse();
        QCOMPARE(window.toolbar->current_speed(), 5);
    }

    // Steps widen and narrow the passage in place (R: Right, L: Left, CL: Ctrl+Left, CR: Ctrl+Right)
    // with the end of the text in view, where the steps change it, in every paragraph mode.
    void steps_draw_what_the_markup_drew_data()
    {
        QTest::addColumn<bool>("segmented");
        QTest::addColumn<bool>("headings");
        QTest::addColumn<ScriptureSelection>("start");
        QTest::addColumn<QStringList>("steps");
        const QStringList steps{u"R"_qs, u"R"_qs, u"L"_qs, u"CL"_qs, u"CR"_qs};
        QTest::newRow("continuous") << false << false << ScriptureSelection::single_chapter(u"诗篇"_qs, 119, 100, 170)
                                    << steps;
        QTest::newRow("headings in the text") << false << true << john(6, 15) << steps;
        QTest::newRow("segmented with headings") << true << true << john(6, 15) << steps;
        QTest::newRow("merged verse") << false << false
                                      << ScriptureSelection::single_chapter(u"创世记"_qs, 24, 14, 28) << steps;
    }

    void steps_draw_what_the_markup_drew()
    {
        QFETCH(bool, segmented);
        QFETCH(bool, headings);
        QFETCH(ScriptureSelection, start);
        QFETCH(QStringList, steps);
        MainWindow &window = open_with_projection();
        window._on_settings_changed({{u"font_size"_qs, 80}, {u"show_scripture_titles"_qs, headings}});
        window._on_verse_segmentation_changed(segmented);
        window._load_selection(start);
        ScriptureBody *body = window.scripture_display->text_display();
        body->set_scroll_y(std::floor(body->max_scroll()));
        QVERIFY(body->scroll_y() > 0);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        compare_with_markup_pictures(window, tag);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString label = window.current_selection->label();
            if (steps[i] == u"R")
                window._step_next_verse();
            else if (steps[i] == u"L")
                window._step_prev_verse();
            else if (steps[i] == u"CL")
                window._step_extend_start();
            else
                window._step_shrink_start();
            QVERIFY2(window.current_selection->label() != label, qPrintable(label));
            compare_with_markup_pictures(window, tag + u'_' + QString::number(i));
        }
    }

    // The shipped text has no headings table: the headings button cannot do anything there.
    void headings_button_without_a_headings_table()
    {
        test::exec_sql(QDir(m_fixture->data_dir()).filePath(QStringLiteral("和合本.db")),
                       {QStringLiteral("DROP TABLE Titles")});
        MainWindow &window = m_fixture->open();
        auto *titles = window.toolbar->findChild<QPushButton *>(QStringLiteral("showTitlesBtn"));
        QVERIFY(titles);
        QVERIFY(!titles->isEnabled());
        QCOMPARE(titles->toolTip(), QStringLiteral("当前经文数据没有小标题"));
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    test::use_offscreen_screens(2, folder.path());
    QApplication app(argc, argv);
    TestMainWindowOutput test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_main_window_output.moc"

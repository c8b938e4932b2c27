// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A service's sermon from start to end, the way the operator does it, on a second offscreen
// screen: the editor opened from the toolbar, a slide built with the pointer and Chinese typed in,
// saved as a package, the program closed and started again, the package opened, presented with
// entrance animations, scripture shown in between, a typo fixed live, and the presentation ended.
#include "core/app_config.h"
#include "core/sermon/sermon_json.h"
#include "support/widget_checks.h"
#include "ui/display/extension_window.h"
#include "ui/display/preview_host.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/sermon/editor/anim_panel.h"
#include "ui/sermon/editor/slide_list_view.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/player/presentation_controller.h"
#include "ui/sermon/player/session_bar.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/sermon/session/sermon_session.h"
#include "ui/sermon/sermon_combo_box.h"
#include "ui/sermon_editor/sermon_editor_fixture.h"

#include <QApplication>
#include <QGraphicsTextItem>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QTest>

using namespace veridane;
using namespace veridane::test;

namespace {

constexpr int LONG = 10000;

QString stage_text(SlideStage *stage, const QString &id)
{
    auto *item = dynamic_cast<QGraphicsTextItem *>(stage->element_item(id));
    return item ? item->toPlainText() : QString();
}

} // namespace

class TestSermonService : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_fixture;
    MainWindow *m_window = nullptr;
    SermonEditorWindow *m_editor = nullptr;
    ScriptedDialogs *m_dialogs = nullptr;

    // The program as it starts: main window, the sermon button mounted, the editor opened from it.
    void start_program()
    {
        m_window = &m_fixture->open();
        m_window->attach_sermon_editor();
        QTest::mouseClick(m_window->sermon_button, Qt::LeftButton);
        m_editor = m_window->sermon_editor();
        QVERIFY(m_editor && m_editor->isVisible());
        m_dialogs = new ScriptedDialogs;
        m_editor->set_dialogs(std::unique_ptr<EditorDialogs>(m_dialogs));
    }

    QPoint at(QPointF scene) const { return m_editor->canvas()->mapFromScene(scene); }
    QWidget *viewport() const { return m_editor->canvas()->viewport(); }
    void drag(QPointF from, QPointF to) const
    {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, at(from));
        QTest::mouseMove(viewport(), at((from + to) / 2));
        QTest::mouseMove(viewport(), at(to));
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(to));
    }
    // A text box drawn with "文本", typed into through the input method, confirmed with Esc.
    QString draw_text(QRectF box, const QString &text)
    {
        QTest::mouseClick(m_editor->insert_text_btn(), Qt::LeftButton);
        drag(box.topLeft(), box.bottomRight());
        if (!QTest::qWaitFor([this] { return m_editor->canvas()->is_editing_text(); }, LONG))
            return QString();
        type_text(m_editor->canvas(), text);
        QTest::keyClick(m_window, Qt::Key_Escape);
        return m_editor->doc.slides[m_editor->slide_index()].elements.last().id;
    }
    // An entrance step for one element through the animation panel.
    void add_entrance(const QString &element_id, const QString &kind, const QString &trigger)
    {
        m_editor->canvas()->select_ids({element_id});
        m_editor->side_tabs()->setCurrentWidget(m_editor->anim_panel());
        AnimPanel *panel = m_editor->anim_panel();
        panel->kind_box()->setCurrentIndex(panel->kind_box()->findData(kind));
        panel->trigger_box()->setCurrentIndex(panel->trigger_box()->findData(trigger));
        QTest::mouseClick(panel->add_button(), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        quiet_offscreen_platform_warnings();
        QCOMPARE(int(QGuiApplication::screens().size()), 2);
    }
    void init() { m_fixture = std::make_unique<MainWindowFixture>(); }
    void cleanup()
    {
        m_editor = nullptr;
        m_window = nullptr;
        m_fixture.reset();
    }

    // Draw, type Chinese, save, close the program, start again, open: the same slide.
    void slide_survives_a_restart()
    {
        start_program();
        const QString id = draw_text(QRectF(200, 200, 1200, 200), QStringLiteral("以马内利，神与我们同在"));
        QVERIFY(!id.isEmpty());
        const QString package = QDir(m_fixture->data_dir()).filePath(QStringLiteral("圣诞.sermon"));
        m_dialogs->save_files.enqueue(package);
        QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFileInfo::exists(package));
        QVERIFY(!m_editor->is_modified());
        const QByteArray saved = document_to_json(m_editor->doc);

        QVERIFY(m_window->close());
        start_program();
        QCOMPARE(m_editor->doc.slides[0].elements.size(), 0);
        m_dialogs->open_files.enqueue(package);
        QTest::keyClick(m_window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(m_dialogs->shown.first(), QStringLiteral("open|打开讲篇|讲篇 (*.sermon);;旧版讲篇 (sermon.json);;所有文件 (*.*)"));
        QCOMPARE(document_to_json(m_editor->doc), saved);
        QCOMPARE(m_editor->doc.title, QStringLiteral("圣诞"));
        auto *item = dynamic_cast<QGraphicsTextItem *>(m_editor->canvas()->element_item(id));
        QVERIFY(item);
        QCOMPARE(item->toPlainText(), QStringLiteral("以马内利，神与我们同在"));
        QCOMPARE(missing_glyphs(item->font(), item->toPlainText()), 0);
        QVERIFY(!m_editor->is_modified());
    }

    // The whole sermon of a service, end to end.
    void whole_service()
    {
        start_program();
        // Build: a title with a typo and two boxes entering on the first click; a second slide.
        const QString title = draw_text(QRectF(160, 120, 1500, 160), QStringLiteral("登山宝训：虚心的人有福"));
        QTest::mouseClick(m_editor->insert_shape_btn(), Qt::LeftButton);
        drag(QPointF(160, 500), QPointF(700, 800));
        const QString box = m_editor->doc.slides[0].elements.last().id;
        add_entrance(title, QStringLiteral("fade"), QStringLiteral("on_click"));
        add_entrance(box, QStringLiteral("fly-up"), QStringLiteral("with_previous"));
        QCOMPARE(m_editor->doc.slides[0].animations.size(), 2);
        QTest::mouseClick(m_editor->slide_list()->add_button(), Qt::LeftButton);
        const QString verse = draw_text(QRectF(160, 400, 1600, 200), QStringLiteral("因为天国是他们的"));
        const QString package = QDir(m_fixture->data_dir()).filePath(QStringLiteral("主日.sermon"));
        m_dialogs->save_files.enqueue(package);
        QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!m_editor->is_modified());

        // Close, start again, reopen.
        QVERIFY(m_window->close());
        start_program();
        m_dialogs->open_files.enqueue(package);
        QTest::keyClick(m_window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(m_editor->doc.slides.size(), 2);
        m_editor->slide_list()->list_view()->setCurrentRow(0);

        // Present: F5, the first click brings in both entrance steps together.
        QTest::keyClick(m_window, Qt::Key_F5);
        QVERIFY(m_editor->is_presenting());
        SlideStage *projection = m_window->extension_window->slide_stage();
        PresentationController *controller = m_window->sermon_controller;
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->extension_window->animating(), LONG);
        QTRY_VERIFY_WITH_TIMEOUT(projection->element_item(title) != nullptr, LONG);
        QVERIFY(projection->element_item(title)->opacity() < 1.0 || !projection->element_item(title)->isVisible());
        QTest::keyClick(m_window, Qt::Key_Space);
        QCOMPARE(controller->anim_cursor, 2);
        projection->stop_animations(true);
        QCOMPARE(projection->element_item(title)->opacity(), 1.0);
        QCOMPARE(projection->element_item(box)->opacity(), 1.0);

        // A verse in between, and back to the same step.
        Q_EMIT m_window->session_bar->to_scripture();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->extension_window->display_mode(), QStringLiteral("scripture"), LONG);
        QTRY_VERIFY_WITH_TIMEOUT(!m_editor->isVisible(), LONG);
        QVERIFY(m_window->preview_host->isVisible());
        Q_EMIT m_window->session_bar->to_sermon();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->extension_window->display_mode(), QStringLiteral("sermon"), LONG);
        QCOMPARE(controller->index, 0);
        QCOMPARE(controller->anim_cursor, 2);
        QVERIFY(projection->element_item(box)->isVisible());
        QVERIFY(m_editor->isVisible());

        // The typo fixed live: "编辑", the title edited, left with Esc.
        QTest::mouseClick(m_editor->edit_btn(), Qt::LeftButton);
        QVERIFY(m_editor->canvas()->begin_text_editing(title));
        QTextCursor cursor = dynamic_cast<QGraphicsTextItem *>(m_editor->canvas()->element_item(title))->textCursor();
        cursor.movePosition(QTextCursor::End);
        dynamic_cast<QGraphicsTextItem *>(m_editor->canvas()->element_item(title))->setTextCursor(cursor);
        type_text(m_editor->canvas(), QStringLiteral("了"));
        QCOMPARE(stage_text(projection, title), QStringLiteral("登山宝训：虚心的人有福"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(stage_text(projection, title), QStringLiteral("登山宝训：虚心的人有福了"), LONG);
        QCOMPARE(controller->anim_cursor, 2);

        // On to the second slide, then the end.
        QTest::keyClick(m_window, Qt::Key_Escape); // back to the preview
        QTest::keyClick(m_window, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(projection->current_slide_id().value_or(QString()), m_editor->doc.slides[1].id, LONG);
        QCOMPARE(stage_text(projection, verse), QStringLiteral("因为天国是他们的"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(!controller->active);
        QVERIFY(!m_editor->is_presenting());
        QVERIFY(m_editor->isVisible());
        QCOMPARE(m_window->sermon_session().channel(), SermonChannel::Scripture);

        // The fix is in the document and saves; nothing was lost on the way.
        QVERIFY(m_editor->is_modified());
        QVERIFY(m_editor->save());
        SermonStore reader(QDir(m_fixture->data_dir()).filePath(QStringLiteral("reader")));
        const SermonDocument reread = reader.load_package(package);
        QCOMPARE(reread.slides.size(), 2);
        QCOMPARE(reread.slides[0].animations.size(), 2);
        bool fixed = false;
        for (const Element &element : reread.slides[0].elements)
            fixed = fixed || element.content == QStringLiteral("登山宝训：虚心的人有福了");
        QVERIFY(fixed);
    }
};

int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    use_offscreen_screens(2, folder.path());
    QApplication app(argc, argv);
    TestSermonService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sermon_service.moc"

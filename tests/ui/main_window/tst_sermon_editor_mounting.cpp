// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The sermon editor laid over the main window: the "讲篇" button before the toolbar's anchor, the
// editor made on first use, the overlay exactly over the splitter while the window is resized,
// the preview hidden and back, Esc and the exit asking the editor first.
#include "core/app_config.h"
#include "core/paths.h"
#include "support/widget_checks.h"
#include "ui/display/preview_host.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/player/session_bar.h"
#include "ui/sermon_editor/sermon_editor_fixture.h"
#include "ui/themes/stylesheet.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

using namespace veridane;
using namespace veridane::test;
using namespace Qt::StringLiterals;

class TestSermonEditorMounting : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> m_fixture;
    MainWindow *m_window = nullptr;

    SermonEditorWindow *open_editor(ScriptedDialogs **dialogs = nullptr)
    {
        m_window->sermon_button->click();
        SermonEditorWindow *editor = m_window->sermon_editor();
        auto *scripted = new ScriptedDialogs;
        editor->set_dialogs(std::unique_ptr<EditorDialogs>(scripted));
        if (dialogs)
            *dialogs = scripted;
        return editor;
    }

private Q_SLOTS:
    void initTestCase() { quiet_offscreen_platform_warnings(); }
    void init()
    {
        m_fixture = std::make_unique<MainWindowFixture>();
        m_window = &m_fixture->open();
        m_window->attach_sermon_editor();
    }
    void cleanup()
    {
        m_window = nullptr;
        m_fixture.reset();
    }

    // The application's stylesheet leaves out the rules that only editor widgets can match (the
    // editor carries the whole sheet itself): the editor made under it looks the same as one
    // made under the complete sheet.
    void same_pictures_without_the_editor_rules_in_the_application()
    {
        const QImage lean = open_editor()->grab().toImage();
        const QImage lean_window = m_window->grab().toImage();
        const QString full = build_stylesheet(m_window->theme, paths::styles_dir());
        QVERIFY(qApp->styleSheet().size() < full.size());
        cleanup();
        init();
        qApp->setStyleSheet(full);
        QCOMPARE(open_editor()->grab().toImage(), lean);
        QCOMPARE(m_window->grab().toImage(), lean_window);
    }

    void button_before_the_anchor_and_no_editor_yet()
    {
        QPushButton *button = m_window->sermon_button;
        QVERIFY(button);
        QCOMPARE(button->objectName(), QStringLiteral("sermonToolbarButton"));
        QCOMPARE(button->text(), QStringLiteral("讲篇"));
        QCOMPARE(button->toolTip(), QStringLiteral("打开讲篇编辑（叠在主界面上；再点一次可返回经文）"));
        QVERIFY(button->isCheckable());
        QCOMPARE(button->maximumHeight(), 44);
        QCOMPARE(button->minimumWidth(), 64);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        const QList<QAction *> actions = m_window->toolbar->actions();
        const qsizetype anchor = actions.indexOf(m_window->toolbar->_search_anchor_action());
        QVERIFY(anchor > 0);
        QCOMPARE(m_window->toolbar->widgetForAction(actions.at(anchor - 1)), button);
        QVERIFY(!m_window->sermon_editor());
        // Attaching twice makes no second button.
        m_window->attach_sermon_editor();
        QCOMPARE(m_window->toolbar->findChildren<QPushButton *>(QStringLiteral("sermonToolbarButton")).size(), 1);
    }

    void without_anchor_the_button_is_appended()
    {
        m_fixture->close();
        m_window = &m_fixture->open();
        m_window->toolbar->removeAction(m_window->toolbar->_search_anchor_action());
        m_window->attach_sermon_editor();
        QCOMPARE(m_window->toolbar->widgetForAction(m_window->toolbar->actions().last()), m_window->sermon_button.data());
    }

    // Two clicks: shown over the splitter with the preview hidden, then hidden with it back.
    void toggling_the_overlay()
    {
        SermonEditorWindow *editor = open_editor();
        QVERIFY(editor);
        QCOMPARE(editor->parentWidget(), m_window->centralWidget());
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->geometry(), m_window->main_splitter->geometry());
        QVERIFY(!m_window->preview_host->isVisible());
        QVERIFY(m_window->sermon_button->isChecked());
        QCOMPARE(editor->theme(), m_window->theme);
        QCOMPARE(editor->work_folder().left(m_fixture->data_dir().size()), m_fixture->data_dir());

        m_window->sermon_button->click();
        QVERIFY(!editor->isVisible());
        QVERIFY(m_window->preview_host->isVisible());
        QVERIFY(!m_window->sermon_button->isChecked());
        QCOMPARE(m_window->sermon_editor(), editor);

        // Reopened: the same editor, the same document.
        const QString id = editor->doc.id;
        m_window->sermon_button->click();
        QCOMPARE(m_window->sermon_editor(), editor);
        QCOMPARE(editor->doc.id, id);
        // The editor's own "返回经文" does the same as the button.
        QTest::mouseClick(editor->back_btn(), Qt::LeftButton);
        QVERIFY(!editor->isVisible());
        QVERIFY(m_window->preview_host->isVisible());
        QVERIFY(!m_window->sermon_button->isChecked());
    }

    void overlay_follows_resizes_and_keeps_session_bar()
    {
        SermonEditorWindow *editor = open_editor();
        m_window->resize(1100, 700);
        QTRY_COMPARE(editor->geometry(), m_window->main_splitter->geometry());
        m_window->session_bar->show();
        editor->fit_to_parent();
        QTRY_COMPARE(editor->geometry(), m_window->main_splitter->geometry());
        QVERIFY(editor->geometry().bottom() < m_window->session_bar->geometry().top());
        // The bar is drawn above the overlay: a child later in the stacking order.
        const QObjectList children = m_window->centralWidget()->children();
        QVERIFY(children.indexOf(m_window->session_bar) > children.indexOf(editor));
        m_window->resize(1300, 850);
        QTRY_COMPARE(editor->geometry(), m_window->main_splitter->geometry());
    }

    void theme_reaches_the_editor()
    {
        SermonEditorWindow *editor = open_editor();
        m_window->_on_theme_changed(QStringLiteral("light"));
        QCOMPARE(editor->theme(), QStringLiteral("light"));
    }

    // Esc anywhere in the program goes to the editor first, and then to the main window.
    void escape_goes_to_the_editor_first()
    {
        SermonEditorWindow *editor = open_editor();
        QTest::mouseClick(editor->insert_shape_btn(), Qt::LeftButton);
        QVERIFY(editor->canvas()->is_drawing());
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(!editor->canvas()->is_drawing());
        QCOMPARE(editor->statusBar()->currentMessage(), QStringLiteral("已取消画框"));
        QVERIFY(editor->isVisible());
    }

    // The exit asks the editor; "取消" keeps the program running and saves nothing.
    void exit_asks_the_editor()
    {
        ScriptedDialogs *dialogs = nullptr;
        SermonEditorWindow *editor = open_editor(&dialogs);
        editor->add_slide();
        QVERIFY(editor->is_modified());
        dialogs->save_choices.enqueue(EditorDialogs::SaveChoice::Cancel);
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QCOMPARE(dialogs->boxes(u"question"), QStringList{QStringLiteral("未保存的更改|是否保存当前讲篇？")});
        dialogs->save_choices.enqueue(EditorDialogs::SaveChoice::Discard);
        QVERIFY(m_window->close());
        QVERIFY(!editor->isVisible());
    }
};

QTEST_MAIN(TestSermonEditorMounting)
#include "tst_sermon_editor_mounting.moc"

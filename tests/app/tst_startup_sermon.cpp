// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up mounts the sermon editor's button once the window is up (the sermon switch is on), after
// the full-text search's, and makes no editor until the operator asks for it.
#include "app/feature_switches.h"
#include "app/startup.h"
#include "core/critical_message.h"
#include "support/fixture_db.h"
#include "ui/fonts.h"
#include "ui/main_window/main_window.h"
#include "ui/sermon/editor/sermon_editor_window.h"
#include "ui/toolbar/tool_bar_widget.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace veridane;

class TestStartupSermon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        set_critical_message_handler([](const QString &title, const QString &text) {
            QFAIL(qPrintable(u"unexpected message box: " + title + u' ' + text));
        });
        install_font_substitutions();
    }

    void sermon_button_mounted_after_start()
    {
        QVERIFY(ENABLE_SERMON);
        QTemporaryDir dir;
        std::unique_ptr<AppSession> session =
            start_session({test::make_standard_fixture(dir.path()), dir.filePath(QStringLiteral("data")), QString(), false});
        MainWindow *window = session->main_window.get();
        QVERIFY(!window->sermon_button);
        QTRY_VERIFY(window->sermon_button);
        QVERIFY(!window->sermon_editor());
        // Both mounted buttons stand just before the anchor: the search first, then the sermon.
        const QList<QAction *> actions = window->toolbar->actions();
        const qsizetype anchor = actions.indexOf(window->toolbar->_search_anchor_action());
        QCOMPARE(window->toolbar->widgetForAction(actions.at(anchor - 1)), window->sermon_button.data());
        QCOMPARE(window->toolbar->widgetForAction(actions.at(anchor - 2)), window->scripture_search_button.data());

        window->sermon_button->click();
        SermonEditorWindow *editor = window->sermon_editor();
        QVERIFY(editor && editor->isVisible());
        // Its sermons live in the data folder the program was given.
        QVERIFY(editor->store().root().startsWith(dir.filePath(QStringLiteral("data"))));
        QVERIFY(editor->template_store().root().startsWith(dir.filePath(QStringLiteral("data"))));
        QVERIFY(window->close());
    }
};

QTEST_MAIN(TestStartupSermon)
#include "tst_startup_sermon.moc"

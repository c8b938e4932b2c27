// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program as started for a service, around the sermon editor: a bad setting or a failing
// reader never ends it, the file dialogs open where the operator keeps files and speak Chinese,
// and the transition labels say what the audience will see.
#include "app/guarded_application.h"
#include "app/startup.h"
#include "core/app_config.h"
#include "core/critical_message.h"
#include "core/errors.h"
#include "support/fixture_db.h"
#include "support/snapshot.h"
#include "support/test_paths.h"
#include "ui/display/extension_window.h"
#include "ui/main_window/main_window.h"
#include "ui/sermon/editor/transition_panel.h"
#include "ui/sermon/player/presentation_controller.h"
#include "ui/sermon_editor/sermon_editor_fixture.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace veridane;
using namespace veridane::test;

namespace {

constexpr int LONG = 10000;

// The home folder of the test's operator (set before the application exists).
QString g_home;

} // namespace

class TestSermonOperator : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<AppSession> m_session;
    MainWindow *m_window = nullptr;
    SermonEditorWindow *m_editor = nullptr;
    ScriptedDialogs *m_dialogs = nullptr;

    QString data_dir() const { return m_dir.filePath(QStringLiteral("data")); }

    // The program started on the data folder, the sermon button mounted and the editor opened.
    void start_program()
    {
        m_session = start_session({m_db, data_dir(), QString(), false});
        m_window = m_session->main_window.get();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->sermon_button, LONG);
        QTest::mouseClick(m_window->sermon_button, Qt::LeftButton);
        m_editor = m_window->sermon_editor();
        QVERIFY(m_editor && m_editor->isVisible());
        m_dialogs = new ScriptedDialogs;
        m_editor->set_dialogs(std::unique_ptr<EditorDialogs>(m_dialogs));
    }
    void close_program()
    {
        if (m_window)
            m_window->close();
        m_editor = nullptr;
        m_window = nullptr;
        m_session.reset();
    }

    QString m_db;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        set_critical_message_handler([](const QString &title, const QString &text) {
            QFAIL(qPrintable(u"unexpected message box: " + title + u' ' + text));
        });
        m_db = make_standard_fixture(m_dir.path());
        QDir().mkpath(g_home + QStringLiteral("/Documents"));
    }
    void init() { QDir(data_dir()).removeRecursively(); }
    void cleanup() { close_program(); }

    // An unreadable [Sermon] text_style in config.ini is ignored with a line in the log: the
    // editor opens and new text boxes start from the default style.
    void a_bad_text_style_is_ignored()
    {
        QDir().mkpath(data_dir());
        {
            AppConfig config(data_dir());
            config.save_sermon_text_style(QVariantMap{{QStringLiteral("font_size"), QStringLiteral("abc")}});
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("text_style ignored")));
        start_program();
        QCOMPARE(m_editor->last_text_style().font_size, ElementStyle().font_size);
    }

    // An exception that escapes an event handler or a slot is logged and dropped: the program,
    // the presentation and the projection go on.
    void an_escaped_exception_keeps_the_program_up()
    {
        start_program();
        QTest::keyClick(m_window, Qt::Key_F5);
        QVERIFY(m_window->sermon_controller->active);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("escaped .* dropped: 读不懂的数据")));
        QTimer::singleShot(0, m_window, [] { throw ValueError(QStringLiteral("读不懂的数据")); });
        QTest::qWait(50);
        QCOMPARE(static_cast<GuardedApplication *>(qApp)->caught(), 1);
        QVERIFY(m_window->extension_window && m_window->extension_window->isVisible());
        QVERIFY(m_window->sermon_controller->active);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(!m_window->sermon_controller->active);
    }

    // File dialogs open in the last folder used for that kind of file, else in Documents; never
    // in the program's folders, and the choice is kept across a restart.
    void file_dialogs_open_where_the_operator_works()
    {
        const QString documents = g_home + QStringLiteral("/Documents");
        start_program();
        m_editor->import_pptx();
        QCOMPARE(m_dialogs->last_folder, documents);
        const QString decks = m_dir.filePath(QStringLiteral("decks"));
        QDir().mkpath(decks);
        QFile::copy(QDir(test_data_dir()).filePath(QStringLiteral("pptx/deck_16x9.pptx")), decks + QStringLiteral("/主日.pptx"));
        m_dialogs->open_files.enqueue(decks + QStringLiteral("/主日.pptx"));
        m_editor->import_pptx();
        QVERIFY(m_editor->doc.slides.size() > 1);
        m_editor->import_pptx();
        QCOMPARE(m_dialogs->last_folder, decks);

        QTest::mouseClick(m_editor->insert_image_btn(), Qt::LeftButton);
        QCOMPARE(m_dialogs->last_folder, documents);
        const QString pictures = m_dir.filePath(QStringLiteral("pictures"));
        m_dialogs->open_files.enqueue(write_picture(pictures + QStringLiteral("/山.png")));
        QTest::mouseClick(m_editor->insert_image_btn(), Qt::LeftButton);
        QTest::mouseClick(m_editor->insert_image_btn(), Qt::LeftButton);
        QCOMPARE(m_dialogs->last_folder, pictures);

        // "另存为" proposes Documents, not the store's work folders; then where it last saved.
        QVERIFY(!m_editor->save_as());
        QCOMPARE(QFileInfo(m_dialogs->last_proposed).absolutePath(), documents);
        const QString out = m_dir.filePath(QStringLiteral("讲章"));
        QDir().mkpath(out);
        m_dialogs->save_files.enqueue(out + QStringLiteral("/复活节.sermon"));
        QVERIFY(m_editor->save_as());

        close_program();
        start_program();
        QVERIFY(!m_editor->save_as());
        QCOMPARE(QFileInfo(m_dialogs->last_proposed).absolutePath(), out);
        m_editor->import_pptx();
        QCOMPARE(m_dialogs->last_folder, decks);
    }

    // Qt's own file dialog, as the program shows it, in Chinese: its words, its buttons and the
    // kinds of the files it lists.
    void qt_dialogs_speak_chinese()
    {
        const QString folder = m_dir.filePath(QStringLiteral("对话框"));
        QDir().mkpath(folder + QStringLiteral("/诗班"));
        write_picture(folder + QStringLiteral("/图.png"));
        QFileDialog dialog(nullptr, QStringLiteral("导入 PPTX"), folder);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *model = dialog.findChild<QFileSystemModel *>();
        QVERIFY(model);
        const QModelIndex choir = model->index(folder + QStringLiteral("/诗班"));
        QTRY_COMPARE_WITH_TIMEOUT(model->data(choir.siblingAtColumn(2)).toString(), QStringLiteral("文件夹"), LONG);
        for (const QString &name : {QStringLiteral("lookInLabel"), QStringLiteral("fileNameLabel"), QStringLiteral("fileTypeLabel")}) {
            const auto *label = dialog.findChild<QLabel *>(name);
            QVERIFY2(label && label->text().contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))), qPrintable(name));
        }
        QStringList buttons;
        for (const QPushButton *button : dialog.findChildren<QPushButton *>())
            buttons << button->text();
        QVERIFY2(buttons.contains(QStringLiteral("打开(&O)")), qPrintable(buttons.join(u'|')));
        QTest::qWait(200);
        save_snapshot(&dialog, QStringLiteral("qt_file_dialog_chinese"));
    }

    // The transition buttons read as what the audience sees; the stored kinds stay.
    void transition_labels_say_what_plays()
    {
        start_program();
        m_editor->side_tabs()->setCurrentWidget(m_editor->transition_panel());
        QStringList labels;
        for (const QPushButton *button : m_editor->transition_panel()->kind_buttons())
            labels << button->text();
        QCOMPARE(labels, (QStringList{QStringLiteral("无切换"), QStringLiteral("平滑"), QStringLiteral("淡入淡出"),
                                      QStringLiteral("推入"), QStringLiteral("擦除")}));
        QTest::mouseClick(m_editor->transition_panel()->kind_buttons().at(3), Qt::LeftButton);
        QCOMPARE(m_editor->doc.slides.at(m_editor->slide_index()).transition.kind, QStringLiteral("push"));
        QTest::mouseClick(m_editor->transition_panel()->kind_buttons().at(2), Qt::LeftButton);
        QCOMPARE(m_editor->doc.slides.at(m_editor->slide_index()).transition.kind, QStringLiteral("fade"));
    }
};

int main(int argc, char *argv[])
{
    // The operator's home, with the Documents folder dialogs fall back to.
    QTemporaryDir home;
    g_home = home.path();
    qputenv("HOME", g_home.toUtf8());
    qunsetenv("XDG_DOCUMENTS_DIR");
    qputenv("XDG_CONFIG_HOME", (g_home + QStringLiteral("/.config")).toUtf8());
    GuardedApplication app(argc, argv);
    configure_application(app);
    TestSermonOperator test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sermon_operator.moc"

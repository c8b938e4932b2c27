// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The editor window's layout and the life of its document: new, open (packages, sermon.json,
// files that are neither), save and save as with their id and work-folder rules, rename, the
// prompt before changes are dropped, templates, PowerPoint import and export, the aspect, the
// title line and caption, thumbnails, hiding and closing. Every box goes through the script.
#include "core/sermon/sermon_constructors.h"
#include "core/errors.h"
#include "core/sermon/pptx_import.h"
#include "core/sermon/sermon_json.h"
#include "support/file_checks.h"
#include "support/snapshot.h"
#include "support/test_paths.h"
#include "support/widget_checks.h"
#include "ui/dialog_folders.h"
#include "ui/sermon/editor/slide_list_view.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/player/slide_stage.h"
#include "ui/sermon/sermon_combo_box.h"
#include "ui/sermon_editor/sermon_editor_fixture.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTest>

using namespace veridane;
using namespace veridane::test;
using namespace Qt::StringLiterals;

namespace {

constexpr int LONG = 10000;

// Builds a document with exactly `slides` slides, each holding one text element reading 第 N 页 with
// N counted from 1. export_and_reimport searches for that text after a round trip. The string
// handed to new_slide cycles through ten values by i % 10: slide 0 gets #203040 and slide 12 gets
// #203042.
SermonDocument deck_of(int slides, const QString &title = QStringLiteral("主日讲章"))
{
    SermonDocument document = new_document(title);
    // Clearing first makes the count come out exactly as asked, whatever new_document starts with.
    // deck_of(0) yields a document with no slides at all.
    document.slides.clear();
    for (int i = 0; i < slides; ++i) {
        Slide slide = new_slide(QStringLiteral("#20304%1").arg(i % 10));
        Element text = new_text_element(QStringLiteral("第 %1 页").arg(i + 1));
        slide.elements.append(text);
        document.slides.append(slide);
    }
    return document;
}

// Resolves a file name against the pptx subfolder of the shared test data directory. Nothing here
// checks that the file exists; a missing fixture surfaces as a failed import in the calling test.
QString pptx_fixture(const QString &name)
{
    return QDir(test_data_dir()).filePath(QStringLiteral("pptx/") + name);
}

} // namespace

// Each test function, and each data row, runs against a fresh EditorFixture. init creates it and
// cleanup destroys it, so editors, scripted answers, status text and files on disk never leak from
// one test into the next. Every prompt the editor shows takes the next queued answer from
// dialogs(), so answers must be enqueued before the call that asks.
class TestSermonEditorDocuments : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorFixture> f;
    SermonEditorWindow *editor() const { return f->editor; }
    // Tests read what was shown through `shown` and boxes(kind). Entries are recorded as
    // "kind|title|text" or "kind|title|label", which is why expected strings below contain a bar.
    ScriptedDialogs &dialogs() const { return *f->dialogs; }

    // A package of the document written by the store, for tests that open one.
    QString package_of(const SermonDocument &document, const QString &name)
    {
        // Written by a second store rooted in its own folder, so the package does not come from
        // the editor's store and has to be opened like any outside file. save_package gets a
        // mutable copy, leaving the caller's const document as it was. The returned path is the
        // package actually written.
        SermonStore other(f->path(QStringLiteral("elsewhere")));
        SermonDocument copy = document;
        return other.save_package(copy, f->path(name));
    }

private Q_SLOTS:
    // Runs once for the whole executable, before the first init.
    void initTestCase() { quiet_offscreen_platform_warnings(); }
    // QtTest calls init before every test function and again for every data row. A row-driven test
    // therefore sees a brand-new editor per row.
    void init() { f = std::make_unique<EditorFixture>(); }
    // Resetting here tears down the editor and its folders before the next init builds a new one.
    void cleanup() { f.reset(); }

    // --- layout ---------------------------------------------------------------------------------

    void tool_bar_items_data()
    {
        // One row per tool-bar button, in left-to-right order. tool_bar_items finds each button by
        // object name, so the row name column must match objectName exactly.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("enabled");
        // Only the text, shape and format-painter buttons are checkable. The other buttons are
        // plain clicks.
        QTest::newRow("text") << "sermonInsertTextBtn" << "文本" << "点一下，再在画布上拖出文本框" << true << true;
        QTest::newRow("image") << "sermonInsertImageBtn" << "图片" << "添加图片" << false << true;
        QTest::newRow("shape") << "sermonInsertShapeBtn" << "形状" << "点一下，再在画布上拖出形状" << true << true;
        QTest::newRow("painter") << "sermonFormatPaintBtn" << "格式刷"
                                 << "先选中文本（含导入的），再点一次刷一个；双击可连续刷。Esc 取消" << true << true;
        QTest::newRow("save") << "sermonSaveBtn" << "保存" << "" << false << true;
        QTest::newRow("play") << "sermonPlayBtn" << "开始放映" << "在扩展屏放映当前讲篇  F5" << false << true;
        // Edit and stop start disabled on a fresh editor, where no presentation is running.
        QTest::newRow("edit") << "sermonPresentEditBtn" << "编辑" << "放映中打开画布：对齐、格式刷、改字" << false << false;
        QTest::newRow("stop") << "sermonStopBtn" << "结束放映" << "结束放映并淡回经文  Esc" << false << false;
        QTest::newRow("back") << "sermonBackBtn" << "返回经文" << "关闭讲篇编辑，回到经文界面" << false << true;
    }
    // Runs once per row of tool_bar_items_data. QTEST compares each value against the row column
    // of the same name.
    void tool_bar_items()
    {
        QFETCH(QString, name);
        // A null result means no QPushButton under the tool bar has that object name. QVERIFY2
        // then reports the name that was looked for.
        auto *button = editor()->tool_bar()->findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QTEST(button->text(), "text");
        QTEST(button->toolTip(), "tooltip");
        QTEST(button->isCheckable(), "checkable");
        QTEST(button->isEnabled(), "enabled");
        // Every button is expected at exactly 32 pixels high. The aspect box is compared against
        // this same height in layout_and_fresh_document.
        QCOMPARE(button->height(), 32);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    }

    // Checks the widget tree by object names and texts, then the state of the untouched document
    // the fixture's editor starts with.
    void layout_and_fresh_document()
    {
        SermonEditorWindow *e = editor();
        QCOMPARE(e->objectName(), QStringLiteral("sermonEditorWindow"));
        QCOMPARE(e->tool_bar()->objectName(), QStringLiteral("sermonToolBar"));
        QCOMPARE(e->tool_bar()->windowTitle(), QStringLiteral("讲篇"));
        QVERIFY(!e->tool_bar()->isMovable());
        // Title, two sections, aspect box, nine buttons and five separators, left to right.
        QStringList order;
        // widgetForAction gives the widget behind each action. Separators become "|", the title
        // label becomes "title", other labels give their text, and the combo box becomes "aspect".
        // Any other widget type is skipped, so an unexpected widget shows up as a missing word
        // rather than a wrong one.
        for (QAction *action : e->tool_bar()->actions()) {
            QWidget *widget = e->tool_bar()->widgetForAction(action);
            if (action->isSeparator())
                order << QStringLiteral("|");
            else if (auto *label = qobject_cast<QLabel *>(widget))
                order << (label->objectName() == u"sermonTitleLabel" ? QStringLiteral("title") : label->text());
            else if (qobject_cast<SermonComboBox *>(widget))
                order << QStringLiteral("aspect");
            else if (auto *button = qobject_cast<QPushButton *>(widget))
                order << button->text();
        }
        // Nine button texts and five bars are expected. The section labels 画布, 插入 and 放映 sit in
        // front of their groups.
        QCOMPARE(order.join(u' '), QStringLiteral("title | 画布 aspect | 插入 文本 图片 形状 格式刷 | 保存 | 放映 开始放映 编辑 结束放映 | 返回经文"));
        // The 78 pixels asked for, whatever minimum a stylesheet sets for tool bar boxes, as
        // high as the buttons beside it, and the aspect still readable beside the arrow.
        QCOMPARE(e->aspect_box()->width(), 78);
        // The aspect box matches the save button's height, and so the 32 pixels required of every
        // button.
        QCOMPARE(e->aspect_box()->height(), e->save_btn()->height());
        // The line edit inside the combo box must be at least as wide as "16:9" measured in its
        // own font, so the text is not clipped next to the drop-down arrow.
        QVERIFY(e->aspect_box()->lineEdit()->width() >= e->aspect_box()->lineEdit()->fontMetrics().horizontalAdvance(u"16:9"_s));
        QCOMPARE(e->aspect_box()->lineEdit()->text(), QStringLiteral("16:9"));
        // Exactly two aspects are offered. Index 1 carries "4:3", the index that
        // aspect_change_keeps_coordinates activates.
        QCOMPARE(e->aspect_box()->count(), 2);
        QCOMPARE(e->aspect_box()->itemData(1).toString(), QStringLiteral("4:3"));
        QCOMPARE(e->aspect_box()->toolTip(), QStringLiteral("画布比例"));
        QCOMPARE(e->play_btn()->minimumWidth(), 96);
        QCOMPARE(e->stop_btn()->minimumWidth(), 88);

        QCOMPARE(e->side_tabs()->objectName(), QStringLiteral("sermonSideTabs"));
        QCOMPARE(e->side_tabs()->parentWidget()->objectName(), QStringLiteral("sermonSideRail"));
        // The side rail is checked at a width of exactly 340 pixels.
        QCOMPARE(e->findChild<QWidget *>(QStringLiteral("sermonSideRail"))->width(), 340);
        QStringList tabs;
        for (int i = 0; i < e->side_tabs()->count(); ++i)
            tabs << e->side_tabs()->tabText(i);
        QCOMPARE(tabs, QStringList({"背景", "属性", "动画", "切换"}));
        QVERIFY(e->side_tabs()->documentMode());
        QCOMPARE(e->canvas_split()->objectName(), QStringLiteral("sermonCanvasSplit"));
        QCOMPARE(e->canvas()->objectName(), QStringLiteral("sermonCanvas"));
        QCOMPARE(e->preview_stage()->objectName(), QStringLiteral("sermonPresentPreview"));
        // The presentation preview stage stays hidden while nothing is being presented.
        QVERIFY(!e->preview_stage()->isVisible());
        QVERIFY(e->findChild<QWidget *>(QStringLiteral("sermonCanvasHost")));
        QCOMPARE(e->caption_label()->objectName(), QStringLiteral("sermonCanvasCaption"));

        // A fresh document: one slide, its work folder made but nothing written yet.
        QCOMPARE(e->doc.title, QStringLiteral("未命名讲篇"));
        // A fresh editor holds a single slide, so the caption reads page 1 of 1.
        QCOMPARE(e->doc.slides.size(), 1);
        QVERIFY(!e->is_modified());
        // package_path is an optional value that stays empty until the document has been saved as
        // or opened from a .sermon package.
        QVERIFY(!e->package_path());
        QVERIFY(QFileInfo(e->work_folder()).isDir());
        // The work folder exists but the store has written no JSON for this id yet. Compare
        // new_document_asks_title_and_writes_work_copy, where an explicit new document does write
        // it.
        QVERIFY(!QFileInfo::exists(e->store().json_path(e->doc.id)));
        // The title label pads the title with two spaces on each side. A modified document adds "
        // *" before the trailing spaces, as rename_rules shows.
        QCOMPARE(e->title_label()->text(), QStringLiteral("  未命名讲篇  "));
        QCOMPARE(e->caption_label()->text(), QStringLiteral("第 1 / 1 页"));
        QCOMPARE(f->status(), QStringLiteral("就绪"));
        QVERIFY(!e->statusBar()->isSizeGripEnabled());
        // Zero missing glyphs means the label's font can draw every character of the Chinese
        // default title.
        QVERIFY(missing_glyphs(e->title_label()->font(), e->doc.title) == 0);
    }

    // An empty QKeySequence row asserts that the entry has no shortcut at all. Standard keys
    // compare against whatever the platform maps them to, so the rows stay portable.
    void menu_entries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("new") << "新建" << QKeySequence(QKeySequence::New);
        QTest::newRow("open") << "打开…" << QKeySequence(QKeySequence::Open);
        QTest::newRow("save") << "保存" << QKeySequence(QKeySequence::Save);
        QTest::newRow("save as") << "另存为…" << QKeySequence(QKeySequence::SaveAs);
        QTest::newRow("rename") << "重命名讲篇…" << QKeySequence();
        // Ctrl+W is given literally, not as QKeySequence::Close. hiding_keeps_document_and_history
        // presses it to hide the window.
        QTest::newRow("back") << "返回经文" << QKeySequence(QStringLiteral("Ctrl+W"));
        QTest::newRow("save template") << "另存为模板…" << QKeySequence();
        QTest::newRow("from template") << "从模板新建…" << QKeySequence();
        QTest::newRow("manage") << "管理模板…" << QKeySequence();
        QTest::newRow("import") << "导入 PPTX…" << QKeySequence();
        QTest::newRow("export") << "导出 PPTX…" << QKeySequence();
        QTest::newRow("undo") << "撤销" << QKeySequence(QKeySequence::Undo);
        QTest::newRow("redo") << "重做" << QKeySequence(QKeySequence::Redo);
        QTest::newRow("cut") << "剪切" << QKeySequence(QKeySequence::Cut);
        QTest::newRow("copy") << "复制" << QKeySequence(QKeySequence::Copy);
        QTest::newRow("paste") << "粘贴" << QKeySequence(QKeySequence::Paste);
        QTest::newRow("delete") << "删除选中元素" << QKeySequence(QKeySequence::Delete);
        QTest::newRow("select all") << "全选" << QKeySequence(QKeySequence::SelectAll);
        QTest::newRow("all slides") << "全选幻灯片" << QKeySequence(QStringLiteral("Ctrl+Shift+A"));
        QTest::newRow("present") << "开始放映" << QKeySequence(Qt::Key_F5);
        QTest::newRow("to scripture") << "切到经文" << QKeySequence();
        QTest::newRow("stop") << "结束放映" << QKeySequence();
        QTest::newRow("next") << "下一页" << QKeySequence();
        QTest::newRow("previous") << "上一页" << QKeySequence();
    }
    void menu_entries()
    {
        QFETCH(QString, entry);
        QFETCH(QKeySequence, key);
        // The action is looked up by its visible menu text, so a changed label fails here with the
        // label in the message.
        QAction *action = editor()->menu_action(entry);
        QVERIFY2(action, qPrintable(entry));
        QCOMPARE(action->shortcut(), key);
    }

    void menus_in_order()
    {
        QStringList titles;
        for (QAction *action : editor()->menuBar()->actions())
            titles << action->text();
        // Three top-level menus are expected, in this order, with their & mnemonics.
        QCOMPARE(titles, QStringList({"文件(&F)", "编辑(&E)", "放映(&P)"}));
        QStringList file;
        // The file menu is the first menu-bar action, and its separators are recorded as "-" so
        // their positions are checked too.
        for (QAction *action : editor()->menuBar()->actions().first()->menu()->actions())
            file << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(file, QStringList({"新建", "打开…", "保存", "另存为…", "重命名讲篇…", "返回经文", "-", "另存为模板…",
                                    "从模板新建…", "管理模板…", "-", "导入 PPTX…", "导出 PPTX…"}));
    }

    // --- new, open ------------------------------------------------------------------------------

    void new_document_asks_title_and_writes_work_copy()
    {
        // Kept so the test can prove that a new document gets a new id.
        const QString old_id = editor()->doc.id;
        // Surrounding spaces are typed on purpose; the title comes back trimmed.
        dialogs().texts.enqueue(QStringLiteral("  复活节信息 "));
        editor()->new_document();
        QCOMPARE(dialogs().shown.last(), QStringLiteral("text|新建讲篇|标题："));
        // The prompt is pre-filled with the current title, here the default one.
        QCOMPARE(dialogs().last_default_text, QStringLiteral("未命名讲篇"));
        QCOMPARE(editor()->doc.title, QStringLiteral("复活节信息"));
        QVERIFY(editor()->doc.id != old_id);
        // Unlike the document the editor starts with, an explicit new document is written to the
        // store at once under its new id.
        QVERIFY(QFileInfo::exists(editor()->store().json_path(editor()->doc.id)));
        QVERIFY(!editor()->is_modified());
        QVERIFY(!editor()->package_path());
        QCOMPARE(f->status(), QStringLiteral("已新建讲篇（尚未保存为 .sermon）"));

        // A blank title is the default one; a cancelled prompt keeps the document.
        dialogs().texts.enqueue(QStringLiteral("   "));
        // A title of spaces only trims to nothing and falls back to the default title.
        editor()->new_document();
        QCOMPARE(editor()->doc.title, QStringLiteral("未命名讲篇"));
        const QString kept = editor()->doc.id;
        // std::nullopt scripts a cancelled text prompt.
        dialogs().texts.enqueue(std::nullopt);
        editor()->new_document();
        // Cancelling leaves the same document open, with its id unchanged.
        QCOMPARE(editor()->doc.id, kept);
    }

    void discard_prompt_choices()
    {
        // A three-slide package, so a successful open is visible as the slide count changing from
        // 1 to 3.
        const QString saved = package_of(deck_of(3), QStringLiteral("三页.sermon"));
        dialogs().texts.enqueue(QStringLiteral("改过的标题"));
        // Renaming marks the document modified, which makes every open below ask about unsaved
        // changes first.
        editor()->rename_document();
        QVERIFY(editor()->is_modified());
        const QString id = editor()->doc.id;

        // 取消: nothing opens.
        dialogs().save_choices.enqueue(EditorDialogs::SaveChoice::Cancel);
        // The queued file must survive this attempt: a size of 1 afterwards proves Cancel stopped
        // before the file dialog was ever shown.
        dialogs().open_files.enqueue(saved);
        editor()->open_document();
        QCOMPARE(dialogs().boxes(u"question").last(), QStringLiteral("未保存的更改|是否保存当前讲篇？"));
        QCOMPARE(editor()->doc.id, id);
        QCOMPARE(dialogs().open_files.size(), 1);

        // 保存 without a package asks for a name; cancelling that cancels the open as well.
        dialogs().save_choices.enqueue(EditorDialogs::SaveChoice::Save);
        editor()->open_document();
        QCOMPARE(dialogs().shown.last(), QStringLiteral("save|保存讲篇|讲篇 (*.sermon)"));
        QCOMPARE(editor()->doc.id, id);
        QVERIFY(editor()->is_modified());

        // 不保存 drops the changes and opens the file.
        dialogs().save_choices.enqueue(EditorDialogs::SaveChoice::Discard);
        // Discard drops the rename and finally consumes the path that has been queued since the
        // Cancel step.
        editor()->open_document();
        // The filter offers packages, bare sermon.json files from the older layout, and any file.
        QCOMPARE(dialogs().last_filter, QStringLiteral("讲篇 (*.sermon);;旧版讲篇 (sermon.json);;所有文件 (*.*)"));
        // Where the operator keeps files (nothing chosen yet: Documents), not the store's folders.
        QCOMPARE(dialogs().last_folder, documents_folder());
        QCOMPARE(editor()->doc.slides.size(), 3);
        // The package path is stored in absolute form, so it is compared against QFileInfo's
        // absolute path.
        QCOMPARE(editor()->package_path().value_or(QString()), QFileInfo(saved).absoluteFilePath());
        QVERIFY(!editor()->is_modified());
        QCOMPARE(f->status(), QStringLiteral("已打开：三页.sermon"));
        QCOMPARE(editor()->caption_label()->text(), QStringLiteral("第 1 / 3 页"));
    }

    // Opening fails: the box says why and the open document is exactly as it was.
    void open_failures_keep_the_document_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not sermon json") << "notes.txt" << QByteArray("这不是讲篇，只是一段笔记。");
        QTest::newRow("json of another kind") << "sermon.json" << QByteArray("[1, 2, 3]");
        QTest::newRow("package that is not a zip") << "坏的.sermon" << QByteArray("PK\x03\x04 truncated");
        QTest::newRow("empty package") << "空.sermon" << QByteArray();
    }
    // For each bad file, exactly one warning box appears and the open document stays byte-for-byte
    // the same.
    void open_failures_keep_the_document()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // Files go into an "in" subfolder, away from the store and from the fixture's other paths.
        const QString path = f->path(QStringLiteral("in/") + name);
        QVERIFY(write_file(path, bytes));
        // The JSON of the open document is snapshotted so any change at all, not just a new id,
        // fails the test.
        const QByteArray before = f->json();
        const QString id = editor()->doc.id;
        dialogs().open_files.enqueue(path);
        editor()->open_document();
        const QStringList warnings = dialogs().boxes(u"warning");
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(QStringLiteral("打开失败|")), qPrintable(warnings.first()));
        // The box must carry a reason after the "打开失败|" prefix, not just the title.
        QVERIFY(warnings.first().size() > QStringLiteral("打开失败|").size());
        QCOMPARE(f->json(), before);
        QCOMPARE(editor()->doc.id, id);
        QVERIFY(!editor()->package_path());
        QVERIFY(!editor()->is_modified());
    }

    // A sermon.json from the store's own work folder keeps the folder name as its id, so its
    // pictures are found.
    void open_legacy_json_in_work_folder()
    {
        SermonDocument legacy = deck_of(2, QStringLiteral("旧讲篇"));
        // The id inside the JSON deliberately differs from the folder name. The check below shows
        // that the folder name wins, so relative asset paths resolve inside that folder.
        legacy.id = QStringLiteral("sermon_aaaabbbbcccc");
        const QString folder = QDir(f->sermons_root()).filePath(QStringLiteral("old_talk"));
        // The picture sits under assets/ in the legacy folder, and its colour is checked in the
        // rendered thumbnail below.
        write_picture(folder + QStringLiteral("/assets/p.png"));
        legacy.slides[0].elements.append(new_image_element(QStringLiteral("assets/p.png")));
        QVERIFY(write_file(folder + QStringLiteral("/sermon.json"), document_to_json(legacy)));
        dialogs().open_files.enqueue(folder + QStringLiteral("/sermon.json"));
        editor()->open_document();
        QVERIFY(dialogs().boxes(u"warning").isEmpty());
        QCOMPARE(editor()->doc.id, QStringLiteral("old_talk"));
        QVERIFY(!editor()->package_path());
        // The canvas resolves image paths against the legacy folder itself, not against a fresh
        // work folder.
        QCOMPARE(editor()->canvas()->assets_root().value_or(QString()), folder);
        // The picture shows, not the grey stand-in.
        const QImage thumb = editor()->canvas()->render_thumbnail(336).toImage();
        const Element &picture = editor()->doc.slides[0].elements.last();
        // Logical coordinates are scaled by 336/1920 on both axes, the same factor keeping the
        // aspect. For example, a picture at x = 100 gives (100 + 10) · 336 / 1920 = 19.25, and the
        // pixel lands at column 19, just inside the picture's left edge at its vertical middle.
        const QPoint inside((picture.x + 10) * 336 / 1920, (picture.y + picture.h / 2) * 336 / 1920);
        QCOMPARE(thumb.pixelColor(inside), QColor(0xC0, 0x40, 0x30));
    }

    // --- save -----------------------------------------------------------------------------------

    void save_as_names_data()
    {
        // typed is the name entered in the save dialog, written is the file that must appear, and
        // title is what the document is renamed to.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("title");
        // A missing extension gets ".sermon", and a different extension is replaced rather than
        // kept.
        QTest::newRow("no extension") << "讲章" << "讲章.sermon" << "讲章";
        QTest::newRow("other extension") << "讲章.pptx" << "讲章.sermon" << "讲章";
        // An upper-case extension is written in lower case, and the title drops the extension.
        QTest::newRow("upper case") << "Easter.SERMON" << "Easter.sermon" << "Easter";
        // Only the final suffix counts, so dots inside the stem stay in both the file name and the
        // title.
        QTest::newRow("dotted stem") << "2026.04.05 讲章.sermon" << "2026.04.05 讲章.sermon" << "2026.04.05 讲章";
    }
    void save_as_names()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        // Without a package, save() behaves like save as and consumes this queued name.
        dialogs().save_files.enqueue(f->path(QStringLiteral("out/") + typed));
        QVERIFY(editor()->save());
        // The proposed name is the current title plus ".sermon", inside the Documents folder.
        QCOMPARE(dialogs().last_proposed, QDir(documents_folder()).filePath(QStringLiteral("未命名讲篇.sermon")));
        QCOMPARE(QFileInfo(*editor()->package_path()).fileName(), written);
        QVERIFY(QFileInfo::exists(*editor()->package_path()));
        QTEST(editor()->doc.title, "title");
        QVERIFY(!editor()->is_modified());
        // The status line shows the full package path, not just the file name.
        QCOMPARE(f->status(), QStringLiteral("已保存：%1").arg(*editor()->package_path()));
        QCOMPARE(editor()->title_label()->text(), QStringLiteral("  %1  ").arg(editor()->doc.title));
    }

    // The same file keeps id and work folder; another file is another sermon with a copied folder.
    void save_as_same_and_other_file()
    {
        // A picture in the first work folder lets the test see whether a later save as copies
        // assets or moves them.
        write_picture(editor()->work_folder() + QStringLiteral("/assets/photo.png"));
        dialogs().save_files.enqueue(f->path(QStringLiteral("a.sermon")));
        QVERIFY(editor()->save_as());
        const QString first_id = editor()->doc.id;
        const QString first_folder = editor()->work_folder();
        QVERIFY(QFileInfo::exists(first_folder + QStringLiteral("/assets/photo.png")));

        // Saving as the same file again keeps the id.
        dialogs().save_files.enqueue(f->path(QStringLiteral("a.sermon")));
        QVERIFY(editor()->save_as());
        QCOMPARE(editor()->doc.id, first_id);

        // A different file becomes a separate sermon: a new id and a new work folder, with the
        // picture copied across and the original folder left in place.
        dialogs().save_files.enqueue(f->path(QStringLiteral("b.sermon")));
        QVERIFY(editor()->save_as());
        QVERIFY(editor()->doc.id != first_id);
        QVERIFY(editor()->work_folder() != first_folder);
        QVERIFY(QFileInfo::exists(editor()->work_folder() + QStringLiteral("/assets/photo.png")));
        QVERIFY(QFileInfo::exists(first_folder + QStringLiteral("/assets/photo.png")));
        QCOMPARE(editor()->canvas()->assets_root().value_or(QString()), editor()->work_folder());
        // The title follows the new file's stem, "b".
        QCOMPARE(editor()->doc.title, QStringLiteral("b"));
        // Each package opens as its own sermon.
        SermonStore reader(f->path(QStringLiteral("reader")));
        QCOMPARE(reader.load_package(f->path(QStringLiteral("a.sermon"))).id, first_id);
        QCOMPARE(reader.load_package(f->path(QStringLiteral("b.sermon"))).id, editor()->doc.id);
    }

    // A destination that cannot be written: the critical box, and nothing of the document moved.
    void save_failure_keeps_everything()
    {
        // A plain file named "blocker" means the folder blocker/ can never be created, so the save
        // must fail.
        QVERIFY(write_file(f->path(QStringLiteral("blocker")), "a file where a folder should be"));
        dialogs().texts.enqueue(QStringLiteral("讲章"));
        editor()->rename_document();
        const QString id = editor()->doc.id;
        // Entries of the store root are listed before and after the attempt; equal lists mean no
        // work folder was created or removed.
        const QStringList folders_before = entries_of(f->sermons_root());
        dialogs().save_files.enqueue(f->path(QStringLiteral("blocker/讲章.sermon")));
        // save() returns false on failure, and exactly one critical box explains it.
        QVERIFY(!editor()->save());
        const QStringList critical = dialogs().boxes(u"critical");
        QCOMPARE(critical.size(), 1);
        QVERIFY(critical.first().startsWith(QStringLiteral("保存失败|")));
        QCOMPARE(editor()->doc.id, id);
        QVERIFY(editor()->is_modified());
        QVERIFY(!editor()->package_path());
        // The canvas still reads assets from the unchanged work folder.
        QCOMPARE(editor()->canvas()->assets_root().value_or(QString()), editor()->work_folder());
        QCOMPARE(entries_of(f->sermons_root()), folders_before);

        // Saving the package it came from fails the same way when the store refuses midway.
        dialogs().save_files.enqueue(f->path(QStringLiteral("good.sermon")));
        QVERIFY(editor()->save());
        // The store calls this hook at named steps. Throwing once a step starts with "packed:"
        // makes the store fail after packing has begun, and the exception's message is what the
        // critical box shows.
        editor()->store().set_step_hook([](const QString &step) {
            if (step.startsWith(u"packed:"))
                throw RuntimeError(QStringLiteral("磁盘已满"));
        });
        dialogs().texts.enqueue(QStringLiteral("新标题"));
        editor()->rename_document();
        QVERIFY(!editor()->save());
        // The box body is exactly the thrown message.
        QCOMPARE(dialogs().boxes(u"critical").last(), QStringLiteral("保存失败|磁盘已满"));
        QVERIFY(editor()->is_modified());
        // The failed save leaves the document modified and the package path pointing at
        // good.sermon.
        QCOMPARE(QFileInfo(*editor()->package_path()).fileName(), QStringLiteral("good.sermon"));
    }

    void rename_rules()
    {
        // Renaming to spaces only, or to the title the document already has, is not a change, and
        // the document stays unmodified.
        dialogs().texts.enqueue(QStringLiteral("  "));
        editor()->rename_document();
        QVERIFY(!editor()->is_modified());
        dialogs().texts.enqueue(QStringLiteral("未命名讲篇"));
        editor()->rename_document();
        QVERIFY(!editor()->is_modified());

        // A package is saved first, so the later save must write back to this same file.
        dialogs().save_files.enqueue(f->path(QStringLiteral("讲章.sermon")));
        QVERIFY(editor()->save());
        dialogs().texts.enqueue(QStringLiteral("新的题目"));
        editor()->rename_document();
        QCOMPARE(dialogs().shown.last(), QStringLiteral("text|重命名|标题："));
        QCOMPARE(editor()->doc.title, QStringLiteral("新的题目"));
        QVERIFY(editor()->is_modified());
        // The modified mark appears in the title label as " *" before the padding.
        QCOMPARE(editor()->title_label()->text(), QStringLiteral("  新的题目 *  "));
        // The caption adds an unsaved marker after the page count.
        QCOMPARE(editor()->caption_label()->text(), QStringLiteral("第 1 / 1 页 · 未保存"));
        QCOMPARE(f->status(), QStringLiteral("标题已改；若要改文件名请用「另存为…」"));
        QVERIFY(editor()->save());
        // Saving after a rename keeps the package's file name; only save as changes it, as the
        // status message above says.
        QCOMPARE(QFileInfo(*editor()->package_path()).fileName(), QStringLiteral("讲章.sermon"));
    }

    // --- templates --------------------------------------------------------------------------------

    void templates_round_trip()
    {
        // Nothing yet.
        editor()->new_from_template();
        QCOMPARE(dialogs().boxes(u"information").last(), QStringLiteral("模板|还没有模板，请先「另存为模板」。"));
        editor()->manage_templates();
        QCOMPARE(dialogs().boxes(u"information").last(), QStringLiteral("模板|暂无模板。"));

        // An image background in the work folder checks that templates carry their assets along.
        write_picture(editor()->work_folder() + QStringLiteral("/assets/bg.png"));
        editor()->doc.slides[0].background.type = QStringLiteral("image");
        editor()->doc.slides[0].background.value = QStringLiteral("assets/bg.png");
        editor()->show_slide(0);
        dialogs().texts.enqueue(QStringLiteral("晨祷模板"));
        // Saving as a template must not change whether the open document counts as modified.
        const bool modified = editor()->is_modified();
        editor()->save_as_template();
        QCOMPARE(dialogs().last_default_text, QStringLiteral("未命名讲篇"));
        // Template ids begin with "tpl_", and the status line reports the id.
        QVERIFY(f->status().startsWith(QStringLiteral("已保存模板：tpl_")));
        QCOMPARE(editor()->is_modified(), modified);
        const QList<TemplateListEntry> listed = editor()->template_store().list_templates();
        QCOMPARE(listed.size(), 1);
        // The stored thumbnail is a picture 320 pixels wide.
        QCOMPARE(QImage(listed.first().thumb).width(), 320);

        // Index 0 selects the only listed template.
        dialogs().items.enqueue(0);
        editor()->new_from_template();
        // Each chooser line reads "title  (id)" with two spaces, so templates with equal titles
        // stay distinguishable.
        QCOMPARE(dialogs().last_items, QStringList({QStringLiteral("晨祷模板  (%1)").arg(listed.first().id)}));
        QCOMPARE(editor()->doc.title, QStringLiteral("晨祷模板"));
        // The background picture is copied into the new document's own work folder.
        QVERIFY(QFileInfo::exists(editor()->work_folder() + QStringLiteral("/assets/bg.png")));
        QVERIFY(!editor()->package_path());
        // A document made from a template has no package and starts unmodified.
        QVERIFY(!editor()->is_modified());
        QCOMPARE(f->status(), QStringLiteral("已从模板新建讲篇（请保存为 .sermon）"));

        // Manage: "否" keeps it, "是" deletes it.
        dialogs().items.enqueue(0);
        dialogs().yes_no.enqueue(false);
        editor()->manage_templates();
        QCOMPARE(dialogs().boxes(u"question").last(), QStringLiteral("删除模板|确定删除模板「晨祷模板」？"));
        QCOMPARE(editor()->template_store().list_templates().size(), 1);
        dialogs().items.enqueue(0);
        dialogs().yes_no.enqueue(true);
        editor()->manage_templates();
        QVERIFY(editor()->template_store().list_templates().isEmpty());
        QCOMPARE(f->status(), QStringLiteral("模板已删除"));
    }

    // The template disappears while the operator picks it: a box, and the open document stays.
    void template_folder_vanished()
    {
        // Saving a template first gives the chooser something to offer.
        dialogs().texts.enqueue(QStringLiteral("会消失的模板"));
        editor()->save_as_template();
        const QString id = editor()->template_store().list_templates().first().id;
        const QString folder = editor()->template_store().template_dir(id);
        const QByteArray before = f->json();
        const QStringList folders_before = entries_of(f->sermons_root());
        // on_ask runs when a prompt with this title is shown, so the template folder is deleted
        // after the list was built but before the pick is loaded.
        dialogs().on_ask = [folder](const QString &title) {
            if (title == u"从模板新建")
                QDir(folder).removeRecursively();
        };
        dialogs().items.enqueue(0);
        editor()->new_from_template();
        QCOMPARE(dialogs().boxes(u"warning").size(), 1);
        QVERIFY(dialogs().boxes(u"warning").first().startsWith(QStringLiteral("新建失败|")));
        // The failed load leaves both the open document and the store root untouched.
        QCOMPARE(f->json(), before);
        QCOMPARE(entries_of(f->sermons_root()), folders_before);
    }

    // The template library cannot be written (a file stands where its folder should be): the
    // box, and the open document as it was.
    void template_save_failure()
    {
        // Replacing the template root with a file makes any template save fail.
        QDir(f->templates_root()).removeRecursively();
        QVERIFY(write_file(f->templates_root(), "not a folder"));
        dialogs().texts.enqueue(QStringLiteral("存不下的模板"));
        const QByteArray before = f->json();
        const bool modified = editor()->is_modified();
        editor()->save_as_template();
        const QStringList warnings = dialogs().boxes(u"warning");
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(QStringLiteral("保存模板失败|")), qPrintable(warnings.first()));
        // The warning must carry a reason after its title.
        QVERIFY(warnings.first().size() > QStringLiteral("保存模板失败|").size());
        QCOMPARE(f->json(), before);
        // A failed template save changes nothing in the open document, including its modified
        // flag.
        QCOMPARE(editor()->is_modified(), modified);
    }

    // While a presentation runs, commands that would replace the document are refused with a box
    // before anything is asked; exporting is allowed.
    void replacing_refused_while_presenting_data()
    {
        // Each row names a command that would replace the document and the exact information box
        // it must show. The template command shares the box of the new command.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("box");
        QTest::newRow("new") << "new" << "新建讲篇|放映中请先结束放映，再建新讲篇。";
        QTest::newRow("open") << "open" << "打开讲篇|放映中请先结束放映，再打开其他讲篇。";
        QTest::newRow("template") << "template" << "新建讲篇|放映中请先结束放映，再建新讲篇。";
        QTest::newRow("import") << "import" << "导入 PPTX|放映中请先结束放映，再导入。";
    }
    void replacing_refused_while_presenting()
    {
        QFETCH(QString, command);
        QFETCH(QString, box);
        // Renaming first makes the document modified, so a refused command that reached its
        // discard prompt would show up as an extra question.
        dialogs().texts.enqueue(QStringLiteral("放映中的讲章"));
        editor()->rename_document();
        const QByteArray before = f->json();
        // Marks a presentation as running without opening a screen.
        editor()->presentation_started();
        if (command == u"new")
            editor()->new_document();
        else if (command == u"open")
            editor()->open_document();
        else if (command == u"template")
            editor()->new_from_template();
        else
            editor()->import_pptx();
        QCOMPARE(dialogs().boxes(u"information"), QStringList{box});
        // Only two entries were shown: the rename prompt and the refusal box. No save prompt and
        // no file dialog came before the box.
        QCOMPARE(dialogs().shown.size(), 2); // the rename prompt and the box
        QCOMPARE(f->json(), before);
        QVERIFY(editor()->is_modified());

        // Export still works during a presentation. It writes the file and leaves the modified
        // flag set.
        dialogs().save_files.enqueue(f->path(QStringLiteral("放映中.pptx")));
        editor()->export_pptx();
        QVERIFY(QFileInfo::exists(f->path(QStringLiteral("放映中.pptx"))));
        QVERIFY(editor()->is_modified());
        // Ends the presentation so cleanup does not run with one active.
        editor()->presentation_stopped(false);
    }

    // --- PowerPoint -------------------------------------------------------------------------------

    void import_fixture_with_report()
    {
        // This fixture is picked because its import skips pictures, so a report box is expected.
        dialogs().open_files.enqueue(pptx_fixture(QStringLiteral("hand_skips_pictures.pptx")));
        editor()->import_pptx();
        // The first thing shown is the open dialog with a PPTX-only filter.
        QCOMPARE(dialogs().shown.first(), QStringLiteral("open|导入 PPTX|PPTX 文件 (*.pptx)"));
        QVERIFY(dialogs().boxes(u"warning").isEmpty());
        const int count = int(editor()->doc.slides.size());
        QVERIFY(count > 0);
        // An import gives a new unmodified document with no package, already written to the store.
        QVERIFY(!editor()->is_modified());
        QVERIFY(!editor()->package_path());
        QVERIFY(QFileInfo::exists(editor()->store().json_path(editor()->doc.id)));
        // The skip count is added to the status line only when it is above zero.
        const QString extra = editor()->doc.import_skip_count > 0
                                  ? QStringLiteral("，%1 处对象已跳过").arg(editor()->doc.import_skip_count)
                                  : QString();
        QCOMPARE(f->status(), QStringLiteral("已导入 %1 页%2（请保存为 .sermon）").arg(count).arg(extra));
        // import_dialog_body yields the report text only when there is something to report. When
        // it does, the last information box must show exactly that body.
        const std::optional<QString> report = import_dialog_body(editor()->doc);
        if (report)
            QCOMPARE(dialogs().boxes(u"information").last(), QStringLiteral("导入说明|") + *report);
        QVERIFY2(report, "the fixture is chosen for its skipped pictures: it must produce a report");
    }

    void import_failure_keeps_document()
    {
        // A file with a .pptx name that is not a zip archive makes the import fail.
        QVERIFY(write_file(f->path(QStringLiteral("fake.pptx")), "not a zip at all"));
        const QByteArray before = f->json();
        dialogs().open_files.enqueue(f->path(QStringLiteral("fake.pptx")));
        editor()->import_pptx();
        QCOMPARE(dialogs().boxes(u"warning").size(), 1);
        QVERIFY(dialogs().boxes(u"warning").first().startsWith(QStringLiteral("导入失败|")));
        // The failed import leaves the JSON of the open document exactly as it was.
        QCOMPARE(f->json(), before);
    }

    // Export, then import what was written: the slides and their texts come back.
    void export_and_reimport()
    {
        // Four slides, each with its numbered text, make the round trip checkable slide by slide.
        SermonDocument deck = deck_of(4, QStringLiteral("往返"));
        const QString package = package_of(deck, QStringLiteral("往返.sermon"));
        // open_path opens without any dialog, so no answer needs to be queued.
        QVERIFY(editor()->open_path(package));
        // The name has no extension; the file appears as 往返.pptx.
        dialogs().save_files.enqueue(f->path(QStringLiteral("导出/往返")));
        editor()->export_pptx();
        // The proposed export name sits next to the package and takes the package's stem with
        // ".pptx".
        QCOMPARE(dialogs().last_proposed, QFileInfo(package).absoluteDir().filePath(QStringLiteral("往返.pptx")));
        const QString written = f->path(QStringLiteral("导出/往返.pptx"));
        QCOMPARE(f->status(), QStringLiteral("已导出：%1").arg(written));
        // Exporting changes neither the modified flag nor the package path.
        QVERIFY(!editor()->is_modified());
        QCOMPARE(*editor()->package_path(), package);

        // The document is unmodified, so the import replaces it without a save prompt.
        dialogs().open_files.enqueue(written);
        editor()->import_pptx();
        QVERIFY(dialogs().boxes(u"warning").isEmpty());
        QCOMPARE(editor()->doc.slides.size(), 4);
        for (int i = 0; i < 4; ++i) {
            bool found = false;
            // Any element on the slide may carry the text; the check stops at the first match but
            // still loops through the rest.
            for (const Element &element : std::as_const(editor()->doc.slides[i].elements))
                found = found || element.content.contains(QStringLiteral("第 %1 页").arg(i + 1));
            QVERIFY2(found, qPrintable(QString::number(i)));
        }

        // A destination that cannot be written: the warning, and the document untouched.
        dialogs().save_files.enqueue(f->path(QStringLiteral("导出/往返.pptx/inside.pptx")));
        editor()->export_pptx();
        QVERIFY(dialogs().boxes(u"warning").last().startsWith(QStringLiteral("导出失败|")));
    }

    // --- aspect, thumbnails, hiding -----------------------------------------------------------------

    void aspect_change_keeps_coordinates()
    {
        Element box = new_shape_element();
        box.x = 100;
        box.y = 200;
        editor()->doc.slides[0].elements.append(box);
        editor()->show_slide(0);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to stand for
        // the user's pick.
        editor()->aspect_box()->setCurrentIndex(1);
        Q_EMIT editor()->aspect_box()->activated(1);
        QCOMPARE(editor()->doc.aspect, QStringLiteral("4:3"));
        // 4:3 gives a logical canvas of 1600 by 1200.
        QCOMPARE(editor()->canvas()->logical_size(), QSize(1600, 1200));
        // Element coordinates are not scaled when the aspect changes.
        QCOMPARE(editor()->doc.slides[0].elements[0].x, 100.0);
        QCOMPARE(editor()->doc.slides[0].elements[0].y, 200.0);
        QVERIFY(editor()->is_modified());
        // The aspect change marks the document modified but adds no undo step.
        QCOMPARE(editor()->history().undo_count(), 0);
        // Choosing the same aspect again is nothing.
        Q_EMIT editor()->aspect_box()->activated(1);
        QCOMPARE(editor()->history().undo_count(), 0);
    }

    // Thirty slides: the visible rows come first, then every row once, one per tick.
    void thumbnails_visible_rows_first()
    {
        // Thirty slides are more than the list can show at once, so there are rows outside the
        // view.
        const QString package = package_of(deck_of(30), QStringLiteral("三十.sermon"));
        QVERIFY(editor()->open_path(package));
        // The thumbnail timer starts some time after the open, so the test waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(editor()->thumbnail_timer()->isActive(), LONG);
        const QList<int> visible = editor()->slide_list()->visible_indexes();
        QVERIFY(!visible.isEmpty() && visible.size() < 30);
        // Expected order: the visible rows as given, then every other row in ascending order. With
        // rows 0–5 visible this is 0..5 followed by 6..29.
        QList<int> expected = visible;
        for (int row = 0; row < 30; ++row) {
            if (!visible.contains(row))
                expected.append(row);
        }
        // A tick may already have taken the first row.
        const QList<int> queue = editor()->thumbnail_queue();
        // The timer may already have fired once or twice, so the remaining queue must be the tail
        // of the expected order, at least 28 long.
        QVERIFY(queue.size() >= 28);
        QCOMPARE(queue, expected.mid(expected.size() - queue.size()));
        // One thumbnail is rendered per tick of 24 milliseconds.
        QCOMPARE(editor()->thumbnail_timer()->interval(), 24);
        // The timer stops once the queue is empty.
        QTRY_VERIFY_WITH_TIMEOUT(!editor()->thumbnail_timer()->isActive(), LONG);
        QVERIFY(editor()->thumbnail_queue().isEmpty());
        // Every row got its picture, not the grey placeholder.
        auto *list = editor()->slide_list()->list_view();
        for (int row = 0; row < 30; ++row) {
            // A point near the top middle of each 176 by 99 icon must not be dark grey, which the
            // test takes to mean the real thumbnail replaced the placeholder.
            const QImage icon = list->item(row)->icon().pixmap(176, 99).toImage();
            QVERIFY2(icon.pixelColor(88, 20) != QColor(Qt::darkGray), qPrintable(QString::number(row)));
        }
    }

    void hiding_keeps_document_and_history()
    {
        // A rename and an added slide leave the document modified with one undo step, since the
        // rename adds none here.
        dialogs().texts.enqueue(QStringLiteral("藏起来"));
        editor()->rename_document();
        editor()->add_slide();
        QSignalSpy closed(editor(), &SermonEditorWindow::closed);
        // request_close hides the window, emits closed once and returns true without asking
        // anything.
        QVERIFY(editor()->request_close());
        QCOMPARE(closed.size(), 1);
        QVERIFY(!editor()->isVisible());
        editor()->show();
        // After showing it again, the document, its slides and its undo history are all still
        // there.
        QVERIFY(editor()->is_modified());
        QCOMPARE(editor()->doc.slides.size(), 2);
        QCOMPARE(editor()->history().undo_count(), 1);
        QVERIFY(dialogs().boxes(u"question").isEmpty());
        // Ctrl+W hides it as well.
        editor()->canvas()->setFocus();
        QTest::keyClick(editor()->canvas(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(closed.size(), 2);
    }

    void confirm_close_app_asks_once_when_modified()
    {
        // With no changes, closing the application is allowed without a question.
        QVERIFY(editor()->confirm_close_app());
        QVERIFY(dialogs().boxes(u"question").isEmpty());
        dialogs().texts.enqueue(QStringLiteral("没保存"));
        editor()->rename_document();
        dialogs().save_choices.enqueue(EditorDialogs::SaveChoice::Cancel);
        // Cancel refuses the close. Discard allows it. Save allows it only after the queued
        // package file has been written.
        QVERIFY(!editor()->confirm_close_app());
        dialogs().save_choices.enqueue(EditorDialogs::SaveChoice::Discard);
        QVERIFY(editor()->confirm_close_app());
        dialogs().save_choices.enqueue(EditorDialogs::SaveChoice::Save);
        dialogs().save_files.enqueue(f->path(QStringLiteral("退出前.sermon")));
        QVERIFY(editor()->confirm_close_app());
        QVERIFY(QFileInfo::exists(f->path(QStringLiteral("退出前.sermon"))));
    }

    void pictures_data()
    {
        // Each snapshot is taken once per theme.
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }

    // A twelve-slide deck that came from PowerPoint, its thumbnails all in; the template chooser.
    void pictures()
    {
        QFETCH(QString, theme);
        // The host and the editor both get the theme, so the snapshots match what the application
        // shows.
        f->host->theme_name = theme;
        editor()->apply_theme(theme);
        dialogs().open_files.enqueue(pptx_fixture(QStringLiteral("deck_16x9.pptx")));
        editor()->import_pptx();
        const int imported = int(editor()->doc.slides.size());
        QVERIFY(imported > 0);
        // Imported slides are cloned in turn until there are twelve.
        for (int i = 0; editor()->doc.slides.size() < 12; ++i)
            editor()->doc.slides.append(editor()->doc.slides.at(i % imported).clone());
        // Exporting and importing again makes all twelve slides an imported deck with fresh
        // thumbnails.
        dialogs().save_files.enqueue(f->path(QStringLiteral("十二页.pptx")));
        editor()->export_pptx();
        dialogs().open_files.enqueue(f->path(QStringLiteral("十二页.pptx")));
        editor()->import_pptx();
        QCOMPARE(editor()->doc.slides.size(), 12);
        // The test waits for the thumbnail timer to start and then to stop, so every row has its
        // picture before the snapshots.
        QTRY_VERIFY_WITH_TIMEOUT(editor()->thumbnail_timer()->isActive(), LONG);
        QTRY_VERIFY_WITH_TIMEOUT(!editor()->thumbnail_timer()->isActive(), LONG);
        // Slide 2 is shown and selected without signals, and the 50 ms wait lets the window
        // repaint.
        editor()->show_slide(2);
        editor()->slide_list()->set_current_row_silently(2);
        QTest::qWait(50);
        save_snapshot(f->window.get(), QStringLiteral("sermon_editor_imported_deck_%1").arg(theme));
        save_snapshot(editor()->slide_list(), QStringLiteral("sermon_slide_list_12_%1").arg(theme));

        // Three templates fill the chooser with titles that exercise the font, including a middle
        // dot.
        for (const QString &title : {QStringLiteral("晨祷"), QStringLiteral("圣诞崇拜"), QStringLiteral("主日讲章 · 蓝")}) {
            dialogs().texts.enqueue(title);
            editor()->save_as_template();
        }
        QStringList lines;
        for (const TemplateListEntry &entry : editor()->template_store().list_templates())
            lines << QStringLiteral("%1  (%2)").arg(entry.title, entry.id);
        // Built by make_item_dialog with the same title and label as the new-from-template prompt.
        // The unique_ptr owns it and deletes it at the end of the test.
        std::unique_ptr<QInputDialog> chooser(make_item_dialog(f->window.get(), QStringLiteral("从模板新建"),
                                                               QStringLiteral("选择模板："), lines, 0));
        // The editor's stylesheet is applied so the chooser looks the way it does inside the
        // editor.
        chooser->setStyleSheet(editor()->styleSheet());
        chooser->show();
        QVERIFY(QTest::qWaitForWindowExposed(chooser.get()));
        // Every template line must be drawable in the chooser's font.
        QCOMPARE(missing_glyphs(chooser->font(), lines.join(QString())), 0);
        save_snapshot(chooser.get(), QStringLiteral("sermon_template_chooser_%1").arg(theme));
        chooser->close();
    }
};

// QTEST_MAIN builds the application object the widget tests need and runs every private slot as a
// test.
QTEST_MAIN(TestSermonEditorDocuments)
#include "tst_sermon_editor_documents.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The template library: saving a deck as a template (title rules, which pictures go along,
// thumbnails), listing only sound templates, and new documents from a template that share nothing
// with it but content.

#include "core/errors.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/template_store.h"
#include "support/file_checks.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace veridane;
using namespace veridane::test;
using namespace Qt::StringLiterals;

namespace {

// Builds a minimal template.json text with the fixed id "x", the given title and meta.updated; the
// values are spliced in as they are, so callers pass text without quotes or backslashes.
QString template_json(const QString &title, const QString &updated)
{
    return u"{\"id\": \"x\", \"title\": \"%1\", \"meta\": {\"updated\": \"%2\"}}"_s.arg(title, updated);
}

} // namespace

// Qt Test case for TemplateStore in which every store lives inside one scratch folder, so
// templates written by one test never show up in another test's listing.
class TestTemplateStore : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests write; path() maps a relative name into it.
    ScratchFolder m_scratch;
    QString path(const QString &name) const { return m_scratch.path(name); }

private Q_SLOTS:
    // Qt calls this before each test function and each data row, wiping the scratch folder; a
    // failed reset fails that test.
    void init() { QVERIFY(m_scratch.reset()); }

    // A non-blank given title wins after trimming. One that trims to nothing gets the fallback
    // name, not the document title. Only a null given title falls back to the document's title,
    // and with neither the fallback name is used.
    void names_the_template_data()
    {
        QTest::addColumn<QString>("document_title");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("given, trimmed") << u"讲章"_s << u"  主日模板 "_s << u"主日模板"_s;
        QTest::newRow("spaces only") << u"讲章"_s << u"   "_s << u"未命名模板"_s;
        QTest::newRow("document title") << u"讲章"_s << QString() << u"讲章"_s;
        QTest::newRow("nothing") << QString() << QString() << u"未命名模板"_s;
    }
    // Each saved id must be "tpl_" plus 12 lowercase hex digits, and loading it back shows which
    // title rule was applied.
    void names_the_template()
    {
        QFETCH(QString, document_title);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        TemplateStore store(path(u"templates"_s));
        SermonDocument document = new_document();
        document.title = document_title;
        const QString id = store.save_from_document(document, given);
        QVERIFY2(QRegularExpression(u"^tpl_[0-9a-f]{12}$"_s).match(id).hasMatch(), qPrintable(id));
        QCOMPARE(store.load(id).title, expected);
    }

    // Either folder handed in as the source must lead to the same work/assets pictures being
    // found. An empty thumb_file means the thumbnail arrives as in-memory bytes rather than as a
    // file path.
    void saves_the_document_its_pictures_and_thumbnail_data()
    {
        QTest::addColumn<QString>("source");       // relative to the work folder's parent
        QTest::addColumn<QString>("thumb_file");   // "" for PNG bytes
        QTest::newRow("work folder, thumbnail bytes") << u"work"_s << QString();
        QTest::newRow("assets folder, thumbnail file") << u"work/assets"_s << u"thumb-source.png"_s;
    }
    void saves_the_document_its_pictures_and_thumbnail()
    {
        QFETCH(QString, source);
        QFETCH(QString, thumb_file);
        // a.png and the hidden .b.jpg are top-level assets and must be copied, while sub/deep.png
        // is nested and sermon.json lies outside assets, so neither may reach the template.
        QVERIFY(write_file(path(u"work/assets/a.png"_s), "A"));
        QVERIFY(write_file(path(u"work/assets/.b.jpg"_s), "B"));
        QVERIFY(write_file(path(u"work/assets/sub/deep.png"_s), "not copied"));
        QVERIFY(write_file(path(u"work/sermon.json"_s), "not copied"));
        QVERIFY(write_file(path(u"thumb-source.png"_s), "PNG file"));
        // Backdating a.png by ten days lets the later check tell a preserved modification time
        // from the time of copying.
        const QDateTime stamp = QDateTime::currentDateTimeUtc().addDays(-10);
        {
            // Scoped so the file is closed again before the save reads it.
            QFile file(path(u"work/assets/a.png"_s));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        TemplateStore store(path(u"templates"_s));
        SermonDocument document = new_document(u"讲章"_s);
        document.meta.insert(u"created"_s, u"2020-01-01T00:00:00+00:00"_s);
        document.slides[0].elements.append(new_image_element(u"assets/a.png"_s));
        // A picture given by absolute path stays where it is; only the assets folder goes along.
        document.slides[0].elements.append(new_image_element(path(u"thumb-source.png"_s)));
        // Each row fills exactly one of the two thumbnail sources, bytes or file path.
        const TemplateThumbnail thumbnail{thumb_file.isEmpty() ? QByteArray("PNG bytes") : QByteArray(),
                                          thumb_file.isEmpty() ? QString() : path(thumb_file)};
        // The empty title argument means the document's own title is used.
        const QString id = store.save_from_document(document, {}, path(source), thumbnail);

        // Exactly the two top-level pictures (the hidden one included), template.json and
        // thumb.png may be present.
        QCOMPARE(files_under(store.template_dir(id)),
                 (QStringList{u"assets/.b.jpg"_s, u"assets/a.png"_s, u"template.json"_s, u"thumb.png"_s}));
        QCOMPARE(read_file(store.thumb_path(id)), thumb_file.isEmpty() ? QByteArray("PNG bytes") : QByteArray("PNG file"));
        // Compared in whole seconds, so file systems that keep finer or coarser sub-second times
        // still agree.
        QCOMPARE(QFileInfo(QDir(store.template_dir(id)).filePath(u"assets/a.png"_s)).lastModified().toSecsSinceEpoch(),
                 stamp.toSecsSinceEpoch());
        const SermonDocument saved = store.load(id);
        // The stored document takes the template id in place of its own.
        QCOMPARE(saved.id, id);
        QCOMPARE(saved.slides, document.slides);
        QCOMPARE(saved.meta.value(u"created"_s).toString(), u"2020-01-01T00:00:00+00:00"_s);
        // Checks the raw JSON text, so the title must be written as plain UTF-8 rather than
        // escaped, with one space after the colon.
        QVERIFY(read_file(store.json_path(id)).contains("\"title\": \"讲章\""));
        // Nothing but the template folder is left in the root.
        QCOMPARE(QDir(store.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{id});
    }

    // Saving the same document twice must give distinct ids, so an id cannot be derived from the
    // document alone.
    void saving_twice_gives_two_templates()
    {
        TemplateStore store(path(u"templates"_s));
        const SermonDocument document = new_document();
        const QString first = store.save_from_document(document);
        const QString second = store.save_from_document(document);
        QVERIFY(first != second);
        QCOMPARE(store.list_templates().size(), 2);
    }

    // A picture that cannot be read fails the save and leaves no half-made template behind.
    void failed_save_leaves_nothing()
    {
        // /proc/self/mem exists as a regular file and opens, but reading it from the start fails,
        // which makes copying it fail partway through the save.
        if (!QFileInfo(u"/proc/self/mem"_s).isFile())
            QSKIP("needs a file that opens but cannot be read (/proc/self/mem)");
        QVERIFY(write_file(path(u"work/assets/a.png"_s), "A"));
        // A symlink is enough, since the copy follows it to the unreadable file.
        QVERIFY(QFile::link(u"/proc/self/mem"_s, path(u"work/assets/z.png"_s)));
        TemplateStore store(path(u"templates"_s));
        try {
            store.save_from_document(new_document(), {}, path(u"work"_s));
            QFAIL("the save should have failed");
        } catch (const RuntimeError &error) {
            // The error must name the picture that could not be read.
            QVERIFY2(error.message().contains(u"z.png"_s), qPrintable(error.message()));
        }
        // The root must be fully empty, hidden entries included, so no staging folder or partial
        // template survives the failure.
        QCOMPARE(QDir(store.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
    }

    // A folder is expected to be listed only when its name is tpl_ with no dot or space and it
    // holds a template.json that parses as an object. Entries come newest "updated" first, undated
    // ones last, a missing title becomes the fallback name, and a thumbnail path is given only
    // when thumb.png exists.
    void lists_only_sound_templates_newest_first()
    {
        const QDir root(path(u"templates"_s));
        QVERIFY(write_file(root.filePath(u"tpl_old/template.json"_s), template_json(u"旧"_s, u"2025-01-01T00:00:00+00:00"_s).toUtf8()));
        QVERIFY(write_file(root.filePath(u"tpl_new/template.json"_s), template_json(QString(), u"2026-01-01T00:00:00+00:00"_s).toUtf8()));
        QVERIFY(write_file(root.filePath(u"tpl_new/thumb.png"_s), "png"));
        QVERIFY(write_file(root.filePath(u"tpl_nodate/template.json"_s), R"({"title": "无日期"})"));
        // Both malformed-name folders carry the newest date, so had they been listed they would
        // come first and break the order check.
        QVERIFY(write_file(root.filePath(u"tpl.dot/template.json"_s), template_json(u"x"_s, u"2030"_s).toUtf8()));
        QVERIFY(write_file(root.filePath(u"has space/template.json"_s), template_json(u"x"_s, u"2030"_s).toUtf8()));
        QVERIFY(write_file(root.filePath(u"tpl_broken/template.json"_s), "{broken"));
        QVERIFY(write_file(root.filePath(u"tpl_array/template.json"_s), "[]"));
        QVERIFY(write_file(root.filePath(u"tpl_empty/other.json"_s), "{}"));
        TemplateStore store(root.path());
        const QList<TemplateListEntry> listed = store.list_templates();
        const QList<TemplateListEntry> expected{
            {u"tpl_new"_s, u"未命名模板"_s, u"2026-01-01T00:00:00+00:00"_s, root.filePath(u"tpl_new/thumb.png"_s)},
            {u"tpl_old"_s, u"旧"_s, u"2025-01-01T00:00:00+00:00"_s, QString()},
            {u"tpl_nodate"_s, u"无日期"_s, QString(), QString()},
        };
        QCOMPARE(listed.size(), expected.size());
        // Entries are compared with == and the failing entry's id is printed, because QCOMPARE
        // would need a printer for TemplateListEntry.
        for (qsizetype i = 0; i < listed.size(); ++i)
            QVERIFY2(listed[i] == expected[i], qPrintable(listed[i].id));
    }

    // A new sermon shares nothing with the template but content: a new id, the template's title,
    // its "created" and a fresh "updated"; slides, elements and steps keep their ids.
    void instantiates_a_new_document()
    {
        TemplateStore store(path(u"templates"_s));
        SermonDocument document = new_document(u"模板标题"_s);
        document.slides[0].elements.append(new_text_element());
        document.slides[0].animations.append(new_anim_step(document.slides[0].elements[0].id));
        const QString id = store.save_from_document(document);
        // The template's JSON is rewritten with known old dates, so the checks below can tell a
        // copied "created" from a freshly set "updated".
        SermonDocument stored = store.load(id);
        stored.meta.insert(u"created"_s, u"2021-05-05T00:00:00+00:00"_s);
        stored.meta.insert(u"updated"_s, u"2021-05-06T00:00:00+00:00"_s);
        QVERIFY(write_file(store.json_path(id), document_to_json(stored)));

        const SermonDocument created = store.instantiate(id);
        QVERIFY2(QRegularExpression(u"^sermon_[0-9a-f]{12}$"_s).match(created.id).hasMatch(), qPrintable(created.id));
        QCOMPARE(created.title, u"模板标题"_s);
        QCOMPARE(created.meta.value(u"created"_s).toString(), u"2021-05-05T00:00:00+00:00"_s);
        // ISO timestamps sort as text, so any current "updated" compares greater than "2026" while
        // the planted 2021 value does not.
        QVERIFY(created.meta.value(u"updated"_s).toString() > u"2026"_s);
        QCOMPARE(created.slides, document.slides);
        // An unknown template id must raise FileNotFoundError whose message starts with the
        // not-found prefix.
        QVERIFY(error_of<FileNotFoundError>([&] { store.instantiate(u"tpl_missing"_s); }).startsWith(u"文件不存在："_s));
    }

    void copies_pictures_and_deletes()
    {
        QVERIFY(write_file(path(u"work/assets/a.png"_s), "template A"));
        QVERIFY(write_file(path(u"work/assets/b.png"_s), "template B"));
        TemplateStore store(path(u"templates"_s));
        const QString id = store.save_from_document(new_document(), {}, path(u"work"_s));
        // Added after saving so the copy can be seen to take only top-level files from the
        // template's assets.
        QVERIFY(write_file(QDir(store.template_dir(id)).filePath(u"assets/sub/c.png"_s), "not copied"));
        const QString destination = path(u"sermons/s1/assets"_s);
        // The template's a.png must overwrite the sermon's own copy, while the unrelated mine.png
        // stays.
        QVERIFY(write_file(QDir(destination).filePath(u"a.png"_s), "sermon's own A"));
        QVERIFY(write_file(QDir(destination).filePath(u"mine.png"_s), "kept"));
        store.copy_assets_to(id, destination);
        QCOMPARE(files_under(destination), (QStringList{u"a.png"_s, u"b.png"_s, u"mine.png"_s}));
        QCOMPARE(read_file(QDir(destination).filePath(u"a.png"_s)), QByteArray("template A"));
        // A destination that does not exist yet must be created.
        store.copy_assets_to(id, path(u"fresh/assets"_s));
        QCOMPARE(files_under(path(u"fresh/assets"_s)), (QStringList{u"a.png"_s, u"b.png"_s}));

        store.delete_template(id);
        // A second delete of the same id must not throw, since any exception would fail the test.
        store.delete_template(id);
        QVERIFY(!QFileInfo::exists(store.template_dir(id)));
        QVERIFY(store.list_templates().isEmpty());
    }

};

// Gives a main without a GUI application; the .moc include supplies the meta-object code Q_OBJECT
// needs for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestTemplateStore)
#include "tst_template_store.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The sermon store: ids and file names that cannot escape the root, the work copy and packages
// written all-or-nothing, loads that replace a work folder only when complete and roll back
// otherwise, listing, pictures, and pictures given by absolute path that the store must never
// write, delete or pack.

#include "core/errors.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/sermon_store.h"
#include "support/file_checks.h"
#include "support/zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <quazip/quazip.h>

using namespace veridane;
using namespace veridane::test;
using namespace Qt::StringLiterals;

// Runs Qt Test cases against SermonStore and its free helpers safe_sermon_id and
// suggest_package_name. The metatype declaration lets lists of ZipFixtureEntry travel through
// QTest data columns. Each data-driven test pairs a _data function that adds rows with a test that
// fetches the same column names, so the names and types must match. Failures are injected through
// set_step_hook, whose callback throws when the store reports the step named in a row, and
// set_package_limits lowers the size bound. The tests then check both the error text and that the
// files on disk were left as they were.
Q_DECLARE_METATYPE(veridane::test::ZipFixtureEntry)

namespace {

// Lists a zip's entry names in archive order, so comparisons also check the order the store wrote
// them. An archive that cannot be opened yields a single marker name, so the comparison fails with
// a readable value instead of aborting.
QStringList package_entries(const QString &package)
{
    QuaZip zip(package);
    // Entry names carry non-ASCII text, so UTF-8 names are switched on before the archive is
    // opened.
    zip.setUtf8Enabled(true);
    return zip.open(QuaZip::mdUnzip) ? zip.getFileNameList() : QStringList{u"<unreadable>"_s};
}

// A document with pictures in the work folder and one given by absolute path outside it.
SermonDocument illustrated_document(const QString &id, const QString &outside_picture)
{
    SermonDocument document = new_document(u"主日讲章"_s);
    document.id = id;
    // The background points into a subfolder of assets, so a package must keep nested paths such
    // as assets/sub/bg.jpg.
    document.slides[0].background = Background{u"image"_s, u"assets/sub/bg.jpg"_s, u"contain"_s};
    document.slides[0].elements.append(new_image_element(u"assets/a.png"_s));
    // Appended after a.png; absolute_pictures_are_only_read reads this path back at elements[1].
    document.slides[0].elements.append(new_image_element(outside_picture));
    document.slides[0].elements.append(new_text_element(u"因信称义"_s));
    Slide second = new_slide();
    second.elements.append(new_shape_element(u"ellipse"_s));
    // The step names the shape by its generated id, so a round trip also checks that animation
    // references to elements survive.
    second.animations.append(new_anim_step(second.elements[0].id, u"zoom"_s, 1));
    document.slides.append(second);
    // Non-ASCII metadata makes the round trip carry Unicode text through JSON and the archive.
    document.meta.insert(u"speaker"_s, u"王牧师"_s);
    return document;
}

} // namespace

// Groups the store tests. No test creates the root itself; saving creates it, as
// ids_never_leave_the_root shows.
class TestSermonStore : public QObject
{
    Q_OBJECT

private:
    ScratchFolder m_scratch;
    QString m_root;
    // Resolves a name inside the scratch folder, so every file a test writes outside the store is
    // cleared by the next reset.
    QString path(const QString &name) const { return m_scratch.path(name); }

    // A work folder holding a package's previous load, to see that failures leave it alone.
    void make_previous_work_folder(SermonStore &store, const QString &id)
    {
        // The distinctive title lets verify_previous_work_folder tell this version apart from any
        // package's document.
        SermonDocument previous = new_document(u"旧版本"_s);
        previous.id = id;
        store.save(previous);
        // A picture that no package contains shows whether a failed load touched the folder. A
        // failing QVERIFY here returns only from the helper, but the test is still marked failed.
        QVERIFY(write_file(QDir(store.sermon_dir(id)).filePath(u"assets/old.png"_s), "old picture"));
    }
    void verify_previous_work_folder(SermonStore &store, const QString &id)
    {
        // Checks the title, the exact file set, and that the root holds nothing else, so a
        // leftover temporary or set-aside folder also fails the check.
        QCOMPARE(store.load(id).title, u"旧版本"_s);
        QCOMPARE(files_under(store.sermon_dir(id)), (QStringList{u"assets/old.png"_s, u"sermon.json"_s}));
        QCOMPARE(entries_of(store.root()), QStringList{id});
    }

private Q_SLOTS:
    // Runs before every test function, so each test starts from an empty scratch folder.
    void init()
    {
        QVERIFY(m_scratch.reset());
        // Only the path is set here; nothing creates the folder.
        m_root = path(u"sermons"_s);
    }

    void safe_ids_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        // Sixty-four characters is the longest raw id accepted; the next row adds one more and
        // gets the fallback.
        const QString a64(64, u'a');
        QTest::newRow("valid") << u"sermon_3fa2b7c01d9e"_s << u"sermon"_s << u"sermon_3fa2b7c01d9e"_s;
        QTest::newRow("trimmed") << u"  abc-1  "_s << u"sermon"_s << u"abc-1"_s;
        QTest::newRow("64 characters") << a64 << u"sermon"_s << a64;
        QTest::newRow("65 characters") << a64 + u'a' << u"sermon"_s << u"sermon"_s;
        QTest::newRow("slash") << u"a/b"_s << u"sermon"_s << u"sermon"_s;
        QTest::newRow("parent") << u"../etc"_s << u"sermon"_s << u"sermon"_s;
        QTest::newRow("dot dot") << u".."_s << u"sermon"_s << u"sermon"_s;
        // A leading underscore rejects the id even though underscores are allowed further in, as
        // the valid row shows.
        QTest::newRow("leading underscore") << u"_abc"_s << u"sermon"_s << u"sermon"_s;
        QTest::newRow("chinese") << u"讲道"_s << u"sermon"_s << u"sermon"_s;
        QTest::newRow("empty") << QString() << u"sermon"_s << u"sermon"_s;
        // The fallback is sanitised; the raw id never is.
        QTest::newRow("chinese fallback") << u"a b"_s << u"主日讲道"_s << u"sermon"_s;
        // Trace: each run of characters outside the allowed set becomes one underscore, and
        // underscores at the ends are dropped, giving my_sermon_v2.
        QTest::newRow("fallback runs") << u"a b"_s << u" my sermon!! v2 "_s << u"my_sermon_v2"_s;
        QTest::newRow("fallback underscores") << u"a b"_s << u"__x__"_s << u"x"_s;
        // A long fallback is cut to the same 64 characters that bound raw ids.
        QTest::newRow("fallback cut") << u"a b"_s << QString(100, u'b') << QString(64, u'b');
        // A fallback that sanitises to nothing gives the literal sermon.
        QTest::newRow("blank fallback") << u"a b"_s << u"   "_s << u"sermon"_s;
    }
    void safe_ids()
    {
        QFETCH(QString, raw);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        QCOMPARE(safe_sermon_id(raw, fallback), expected);
    }

    // A fallback that sanitises to something still invalid (a leading "-") gets a fresh id.
    void unusable_fallback_gets_a_fresh_id()
    {
        // The fallback -abc survives sanitising unchanged but is still invalid. The result is
        // therefore generated: sermon_ followed by 12 lowercase hex digits, not the literal
        // sermon.
        const QString id = safe_sermon_id(u"a/b"_s, u"-abc"_s);
        // The id is printed on failure because it is random and cannot be compared exactly.
        QVERIFY2(QRegularExpression(u"^sermon_[0-9a-f]{12}$"_s).match(id).hasMatch(), qPrintable(id));
    }

    void package_names_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // Only the ASCII colon and question mark are replaced; the full-width colon is a different
        // character and stays.
        QTest::newRow("colon and question mark") << u"主日：信心? 第一讲: 开始"_s << u"主日：信心_ 第一讲_ 开始"_s;
        // Each of the nine forbidden characters becomes its own underscore, so runs are not
        // collapsed here as they are for ids.
        QTest::newRow("every forbidden character") << u"a<>:\"/\\|?*b"_s << u"a_________b"_s;
        QTest::newRow("control characters") << u"a\tb\u0001c"_s << u"a_b_c"_s;
        // A title that trims to nothing gets the default name.
        QTest::newRow("spaces and dots only") << u" . . "_s << u"未命名讲篇"_s;
        QTest::newRow("dots trimmed") << u"..讲道.."_s << u"讲道"_s;
        QTest::newRow("null") << QString() << u"未命名讲篇"_s;
        // The limit counts characters: 80 of them pass whole.
        QTest::newRow("cut to 80") << QString(100, u'讲') << QString(80, u'讲');
        // Worked case: 79 letters plus two emoji make 81 code points but 83 UTF-16 units. The cut
        // at 80 code points keeps one whole emoji rather than splitting a surrogate pair.
        QTest::newRow("never half a character")
            << QString(79, u'a') + u"😀😀"_s << QString(79, u'a') + u"😀"_s;
    }
    void package_names()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(suggest_package_name(title), expected);
    }

    void ids_never_leave_the_root()
    {
        SermonStore store(m_root);
        // ../../etc is not a valid id, so it falls back to sermon directly under the root.
        QCOMPARE(store.sermon_dir(u"../../etc"_s), QDir(m_root).filePath(u"sermon"_s));
        SermonDocument document = new_document();
        document.id = u"a/../../b"_s;
        // save writes the sanitised id back into the document it was given and returns the path of
        // the sermon.json it wrote.
        QCOMPARE(store.save(document), QDir(m_root).filePath(u"sermon/sermon.json"_s));
        QCOMPARE(document.id, u"sermon"_s);
        // Nothing was created beside the root in the scratch folder.
        QCOMPARE(entries_of(m_scratch.path()), QStringList{u"sermons"_s});
    }

    void saves_the_work_copy()
    {
        SermonStore store(m_root);
        SermonDocument document = new_document(u"讲章"_s);
        // Removing the stamp shows that save sets it again.
        document.meta.remove(u"updated"_s);
        const QString json = store.save(document);
        QCOMPARE(json, store.json_path(document.id));
        // The file holds exactly document_to_json of the document after save changed it, so the
        // stamp on disk and the one in memory agree.
        QCOMPARE(read_file(json), document_to_json(document));
        // Non-ASCII is written as UTF-8 text rather than escapes, with a space after each colon.
        QVERIFY(read_file(json).contains("\"title\": \"讲章\""));
        QVERIFY(!document.meta.value(u"updated"_s).toString().isEmpty());
        // An empty assets folder is created beside sermon.json.
        QCOMPARE(entries_of(store.sermon_dir(document.id)), (QStringList{u"assets"_s, u"sermon.json"_s}));
        QCOMPARE(store.load(document.id), document);
    }

    // A write that fails at the very end (sermon.json cannot be replaced) leaves no temporary
    // file and the folder as it was.
    void failed_save_leaves_nothing_behind()
    {
        SermonStore store(m_root);
        SermonDocument document = new_document();
        // A directory named sermon.json, with something inside it, cannot be replaced by a file,
        // so only the last step of the write fails.
        QDir().mkpath(QDir(store.json_path(document.id)).filePath(u"blocked"_s));
        QVERIFY(error_of<RuntimeError>([&] { store.save(document); }).startsWith(u"无法写入"_s));
        // No temporary file remains beside the blocked path.
        QCOMPARE(entries_of(store.sermon_dir(document.id)), (QStringList{u"assets"_s, u"sermon.json"_s}));
        QCOMPARE(entries_of(store.json_path(document.id)), QStringList{u"blocked"_s});
    }

    void package_paths_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << u"out/讲章"_s << u"out/讲章.sermon"_s;
        // Only the last extension is replaced.
        QTest::newRow("other extension") << u"out/a.b.pptx"_s << u"out/a.b.sermon"_s;
        // The .sermon extension is matched regardless of case, and the name is kept as given.
        QTest::newRow("capitals kept") << u"out/A.SERMON"_s << u"out/A.SERMON"_s;
        // Missing parent folders are created.
        QTest::newRow("parent created") << u"new/deeper/p.sermon"_s << u"new/deeper/p.sermon"_s;
    }
    void package_paths()
    {
        QFETCH(QString, given);
        QFETCH(QString, written);
        SermonStore store(m_root);
        SermonDocument document = new_document();
        // save_package returns the path it actually wrote, which may differ from the one given.
        QCOMPARE(store.save_package(document, path(given)), path(written));
        // A document with no files under assets packs only sermon.json.
        QCOMPARE(package_entries(path(written)), QStringList{u"sermon.json"_s});
    }

    void package_round_trip()
    {
        const QString outside = path(u"pictures/outside.png"_s);
        QVERIFY(write_file(outside, "outside picture"));
        SermonStore store(m_root);
        SermonDocument document = illustrated_document(u"sermon_roundtrip01"_s, outside);
        const QString assets = store.assets_dir(document.id);
        // A large picture checks that bytes survive packing and extraction unchanged.
        const QByteArray picture = noise_bytes(300000, 11);
        QVERIFY(write_file(QDir(assets).filePath(u"a.png"_s), picture));
        QVERIFY(write_file(QDir(assets).filePath(u"sub/bg.jpg"_s), "jpeg"));
        // scratch.txt lies outside assets and is not packed, while every file under assets is.
        QVERIFY(write_file(QDir(store.sermon_dir(document.id)).filePath(u"scratch.txt"_s), "not packed"));
        const QString package = store.save_package(document, path(u"out/讲章.sermon"_s));
        // sermon.json comes first, then the assets in order; the picture given by absolute path is
        // absent.
        QCOMPARE(package_entries(package), (QStringList{u"sermon.json"_s, u"assets/a.png"_s, u"assets/sub/bg.jpg"_s}));

        // Deleting the work folder first means the load can rebuild it only from the package.
        store.delete_sermon(document.id);
        QVERIFY(!QFileInfo::exists(store.sermon_dir(document.id)));
        const SermonDocument loaded = store.load_package(package);
        QCOMPARE(loaded, document);
        QCOMPARE(files_under(store.sermon_dir(document.id)),
                 (QStringList{u"assets/a.png"_s, u"assets/sub/bg.jpg"_s, u"sermon.json"_s}));
        QCOMPARE(read_file(QDir(assets).filePath(u"a.png"_s)), picture);
        // Only the rebuilt work folder remains in the root; no temporaries are left.
        QCOMPARE(entries_of(m_root), QStringList{document.id});
        QCOMPARE(read_file(outside), QByteArray("outside picture"));
    }

    // A package's document id decides the work folder; an unusable one falls back to the file name.
    void package_id_comes_from_the_document_or_the_file_name_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::newRow("document id") << QByteArray(R"({"id": "sermon_given"})") << u"sermon_given"_s;
        // ../../x is not a valid id, so the package's base name is sanitised instead: My Talk
        // becomes My_Talk.
        QTest::newRow("unusable id") << QByteArray(R"({"id": "../../x"})") << u"My_Talk"_s;
        // A blank id also falls back, as an empty raw id does in safe_ids.
        QTest::newRow("blank id") << QByteArray(R"({"id": "   "})") << u"My_Talk"_s;
    }
    void package_id_comes_from_the_document_or_the_file_name()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        const QString package = path(u"My Talk.sermon"_s);
        QVERIFY(write_zip(package, {{u"sermon.json"_s, json}, {u"assets/a.png"_s, "A"}}));
        SermonStore store(m_root);
        QCOMPARE(store.load_package(package).id, id);
        QCOMPARE(files_under(store.sermon_dir(id)), (QStringList{u"assets/a.png"_s, u"sermon.json"_s}));
    }

    // The previous work folder is replaced whole: a picture the new package lacks is gone.
    void load_replaces_the_previous_work_folder()
    {
        SermonStore store(m_root);
        make_previous_work_folder(store, u"sermon_same"_s);
        // A leftover folder with the .__old__ suffix must neither block the load nor survive it.
        QDir().mkpath(QDir(m_root).filePath(u"sermon_same.__old__/stale"_s));
        const QString package = path(u"p.sermon"_s);
        QVERIFY(write_zip(package, {{u"sermon.json"_s, R"({"id": "sermon_same", "title": "新版本"})"},
                                    {u"assets/new.png"_s, "new"}}));
        QCOMPARE(store.load_package(package).title, u"新版本"_s);
        // old.png is gone, which shows the folder is replaced rather than merged.
        QCOMPARE(files_under(store.sermon_dir(u"sermon_same"_s)), (QStringList{u"assets/new.png"_s, u"sermon.json"_s}));
        QCOMPARE(entries_of(m_root), QStringList{u"sermon_same"_s});
    }

    // Failing anywhere in a load (vetting, reading, half-way through extraction, after the old
    // folder was moved aside) leaves the previous work folder exactly as it was and nothing
    // temporary in the root.
    void failed_load_keeps_the_previous_work_folder_data()
    {
        QTest::addColumn<QList<ZipFixtureEntry>>("entries");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<QString>("fail_at");
        QTest::addColumn<QString>("message");
        const QByteArray json = R"({"id": "sermon_same", "title": "新版本"})";
        const QList<ZipFixtureEntry> good{{u"sermon.json"_s, json},
                                          {u"assets/a.png"_s, noise_bytes(5000, 1)},
                                          {u"assets/b.png"_s, noise_bytes(5000, 2)},
                                          {u"assets/c.png"_s, noise_bytes(5000, 3)}};
        QTest::newRow("missing sermon.json")
            << QList<ZipFixtureEntry>{{u"assets/a.png"_s, "A"}} << PACKAGE_MAX_TOTAL_BYTES << QString()
            << u"不是有效的讲篇包（缺少 sermon.json）"_s;
        // A backslash path that climbs out is refused, and the message names the offending entry.
        QTest::newRow("hostile name") << (QList<ZipFixtureEntry>(good) << ZipFixtureEntry{u"..\\..\\evil"_s, "x"})
                                      << PACKAGE_MAX_TOTAL_BYTES << QString() << u"讲篇包含非法路径：..\\..\\evil"_s;
        // Three 5000-byte pictures plus the JSON pass the lowered 12000-byte bound. The expected
        // message is the fixed over-size text, not the lowered number.
        QTest::newRow("bound reached") << good << qint64(12000) << QString() << u"讲篇包解压过大（超过 500MB）"_s;
        // An empty expected message only requires some error, whatever its text.
        QTest::newRow("broken document") << QList<ZipFixtureEntry>{{u"sermon.json"_s, "{not json"}}
                                         << PACKAGE_MAX_TOTAL_BYTES << QString() << QString();
        // a.png is a file, so inner.png cannot be extracted below it.
        QTest::newRow("file where a folder must go")
            << (QList<ZipFixtureEntry>(good) << ZipFixtureEntry{u"assets/a.png/inner.png"_s, "x"})
            << PACKAGE_MAX_TOTAL_BYTES << QString() << QString();
        // The hook throws once the store reports b.png extracted, when a.png is already in the new
        // folder.
        QTest::newRow("write fails half-way") << good << PACKAGE_MAX_TOTAL_BYTES << u"extracted:assets/b.png"_s
                                              << u"disk full"_s;
        // Throws after the old folder is set aside; it must be put back for
        // verify_previous_work_folder to pass.
        QTest::newRow("fails once the old folder is aside")
            << good << PACKAGE_MAX_TOTAL_BYTES << u"swapped-out"_s << u"disk full"_s;
    }
    void failed_load_keeps_the_previous_work_folder()
    {
        QFETCH(QList<ZipFixtureEntry>, entries);
        QFETCH(qint64, bound);
        QFETCH(QString, fail_at);
        QFETCH(QString, message);
        SermonStore store(m_root);
        make_previous_work_folder(store, u"sermon_same"_s);
        // Only the total bound varies per row; the entry limit stays at its default.
        store.set_package_limits({bound, PACKAGE_MAX_ENTRIES});
        // The hook compares each reported step with the row's fail_at and throws on a match. Rows
        // with an empty fail_at fail through their content or the bound instead.
        store.set_step_hook([&](const QString &step) {
            if (step == fail_at)
                throw RuntimeError(u"disk full"_s);
        });
        const QString package = path(u"p.sermon"_s);
        QVERIFY(write_zip(package, entries));
        // Catching Error accepts any of the error kinds the rows produce; the next check requires
        // that an error actually happened.
        const QString got = error_of<Error>([&] { store.load_package(package); });
        QVERIFY(got != u"<no error>");
        if (!message.isEmpty())
            QCOMPARE(got, message);
        verify_previous_work_folder(store, u"sermon_same"_s);
    }

    // A corrupt picture half-way through the archive, found only while extracting.
    void corrupt_entry_keeps_the_previous_work_folder()
    {
        SermonStore store(m_root);
        make_previous_work_folder(store, u"sermon_same"_s);
        // A large noise block gives a distinctive run of bytes to find inside the archive.
        const QByteArray marker = noise_bytes(200000, 9);
        const QString package = path(u"p.sermon"_s);
        // The extra fields of b.png's entry must leave its bytes stored as given, since the test
        // searches the archive file for them.
        QVERIFY(write_zip(package, {{u"sermon.json"_s, R"({"id": "sermon_same"})"},
                                    {u"assets/a.png"_s, "A"},
                                    {u"assets/b.png"_s, marker, false, {}, 0},
                                    {u"assets/c.png"_s, "C"}}));
        QByteArray bytes = read_file(package);
        // A 64-byte slice from the middle of the marker locates b.png's data inside the archive.
        const qsizetype at = bytes.indexOf(marker.mid(50000, 64));
        QVERIFY(at > 0);
        // Flipping one bit leaves the archive's headers readable, so the damage shows only when
        // b.png's data is read. That happens after a.png, and the message must name b.png.
        bytes[at] = char(bytes[at] ^ 0x01);
        QVERIFY(write_file(package, bytes));
        QVERIFY(error_of<RuntimeError>([&] { store.load_package(package); }).contains(u"assets/b.png"_s));
        verify_previous_work_folder(store, u"sermon_same"_s);
    }

    // A failure while packing (half-way through the pictures, or a package past the bound) leaves
    // the previous package byte for byte and nothing beside it.
    void failed_package_save_keeps_the_previous_package_data()
    {
        QTest::addColumn<QString>("fail_at");
        QTest::addColumn<qint64>("bound");
        // Fails right after a.png is packed, when part of the new archive has been written.
        QTest::newRow("half-way") << u"packed:assets/a.png"_s << PACKAGE_MAX_TOTAL_BYTES;
        // Two 8000-byte pictures exceed the 10000-byte bound.
        QTest::newRow("past the bound") << QString() << qint64(10000);
    }
    void failed_package_save_keeps_the_previous_package()
    {
        QFETCH(QString, fail_at);
        QFETCH(qint64, bound);
        SermonStore store(m_root);
        SermonDocument document = new_document();
        for (const char *name : {"a.png", "b.png"})
            QVERIFY(write_file(QDir(store.assets_dir(document.id)).filePath(QLatin1String(name)), noise_bytes(8000)));
        const QString package = path(u"out/p.sermon"_s);
        // A placeholder at the target path shows whether a failed save truncated or replaced it.
        QVERIFY(write_file(package, "previous package"));
        store.set_package_limits({bound, PACKAGE_MAX_ENTRIES});
        store.set_step_hook([&](const QString &step) {
            if (step == fail_at)
                throw RuntimeError(u"disk full"_s);
        });
        QVERIFY(error_of<RuntimeError>([&] { store.save_package(document, package); }) != u"<no error>");
        QCOMPARE(read_file(package), QByteArray("previous package"));
        // No temporary file remains in out.
        QCOMPARE(entries_of(path(u"out"_s)), QStringList{u"p.sermon"_s});
    }

    // The operator may save a package inside its own work folder (the save dialog starts beside the
    // work folders). Opening it again replaces that folder: the package itself must survive at its
    // path, and a package among the pictures is never packed into itself.
    void package_inside_its_work_folder_survives_data()
    {
        QTest::addColumn<QString>("where"); // relative to the work folder
        QTest::newRow("work folder") << u"讲章.sermon"_s;
        QTest::newRow("assets folder") << u"assets/讲章.sermon"_s;
    }
    void package_inside_its_work_folder_survives()
    {
        QFETCH(QString, where);
        SermonStore store(m_root);
        SermonDocument document = new_document(u"讲章"_s);
        QVERIFY(write_file(QDir(store.assets_dir(document.id)).filePath(u"a.png"_s), noise_bytes(5000)));
        const QString package = QDir(store.sermon_dir(document.id)).filePath(where);
        // The second save finds the first package in the work folder or in assets, and must not
        // pack it into itself.
        store.save_package(document, package);
        store.save_package(document, package);
        // Even when the package sits in assets, only sermon.json and a.png are packed.
        QCOMPARE(package_entries(package), (QStringList{u"sermon.json"_s, u"assets/a.png"_s}));
        const QByteArray bytes = read_file(package);

        // Loading replaces the very folder the package sits in; the package must keep its bytes
        // and stay in the new folder.
        QCOMPARE(store.load_package(package).id, document.id);
        QCOMPARE(read_file(package), bytes);
        // files_under returns sorted paths, so the expected list is sorted too; where the package
        // falls depends on the row.
        QStringList kept{u"assets/a.png"_s, where, u"sermon.json"_s};
        kept.sort();
        QCOMPARE(files_under(store.sermon_dir(document.id)), kept);
        QCOMPARE(entries_of(m_root), QStringList{document.id});
    }

    void load_path_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("id");
        // A capitalised .SERMON extension is still read as a package, and the id comes from the
        // document inside it.
        QTest::newRow("package in capitals") << u"elsewhere/P.SERMON"_s << u"sermon_packed"_s;
        // A sermon.json in a folder directly under the root is a work folder, so its id is the
        // folder name, not the id in the file.
        QTest::newRow("work folder json") << u"sermons/my-folder/sermon.json"_s << u"my-folder"_s;
        // Outside the root, the id written in the file is used.
        QTest::newRow("json elsewhere") << u"elsewhere/my-folder/sermon.json"_s << u"sermon_plain"_s;
    }
    void load_path()
    {
        QFETCH(QString, file);
        QFETCH(QString, id);
        // This case-sensitive check only decides which kind of file the row writes.
        if (file.endsWith(u".SERMON"))
            QVERIFY(write_zip(path(file), {{u"sermon.json"_s, R"({"id": "sermon_packed"})"}}));
        else
            QVERIFY(write_file(path(file), R"({"id": "sermon_plain", "title": "旧版"})"));
        SermonStore store(m_root);
        QCOMPARE(store.load_path(path(file)).id, id);
        // A missing file raises FileNotFoundError, whose message is the not-found prefix followed
        // by the full path.
        QCOMPARE(error_of<FileNotFoundError>([&] { store.load_path(path(u"none.json"_s)); }),
                 u"文件不存在："_s + path(u"none.json"_s));
        QCOMPARE(error_of<FileNotFoundError>([&] { store.load_package(path(u"none.sermon"_s)); }),
                 u"文件不存在："_s + path(u"none.sermon"_s));
    }

    void load_takes_the_sanitised_id()
    {
        SermonStore store(m_root);
        // The id written in the file, other, is ignored.
        QVERIFY(write_file(QDir(m_root).filePath(u"sermon/sermon.json"_s), R"({"id": "other", "title": "t"})"));
        // ../sermon/.. falls back to sermon, which is where the file was written.
        const SermonDocument document = store.load(u"../sermon/.."_s);
        // load reports the sanitised id, not the one stored in the file.
        QCOMPARE(document.id, u"sermon"_s);
        QCOMPARE(document.title, u"t"_s);
        QVERIFY(error_of<FileNotFoundError>([&] { store.load(u"missing"_s); }).startsWith(u"文件不存在："_s));
    }

    void imports_pictures_under_free_names()
    {
        SermonStore store(m_root);
        const QString source = path(u"pictures/photo.final.jpg"_s);
        QVERIFY(write_file(source, "jpeg"));
        // A stamp three days back with an odd millisecond part shows that the copy keeps the
        // source's modification time to the millisecond.
        const QDateTime stamp = QDateTime::currentDateTimeUtc().addDays(-3).addMSecs(-123);
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        // The first import keeps the name; later ones add _1, _2 before the last extension, so
        // photo.final stays whole.
        QCOMPARE(store.import_asset(u"s1"_s, source), u"assets/photo.final.jpg"_s);
        QCOMPARE(store.import_asset(u"s1"_s, source), u"assets/photo.final_1.jpg"_s);
        QCOMPARE(store.import_asset(u"s1"_s, source), u"assets/photo.final_2.jpg"_s);
        const QString copy = QDir(store.sermon_dir(u"s1"_s)).filePath(u"assets/photo.final_1.jpg"_s);
        QCOMPARE(read_file(copy), QByteArray("jpeg"));
        QCOMPARE(QFileInfo(copy).lastModified().toMSecsSinceEpoch(), stamp.toMSecsSinceEpoch());
        QVERIFY(error_of<FileNotFoundError>([&] { store.import_asset(u"s1"_s, path(u"nope.png"_s)); })
                    .startsWith(u"文件不存在："_s));
        // The failed import added nothing: there are still three copies.
        QCOMPARE(entries_of(QDir(store.sermon_dir(u"s1"_s)).filePath(u"assets"_s)).size(), 3);
    }

    void resolves_pictures_inside_the_work_folder_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("resolved"); // relative to the work folder; empty: refused
        QTest::newRow("assets") << u"assets/a.png"_s << u"assets/a.png"_s;
        // Backslashes count as separators.
        QTest::newRow("backslashes") << u"assets\\sub\\a.png"_s << u"assets/sub/a.png"_s;
        // Leading slashes are dropped, so the path stays relative to the work folder.
        QTest::newRow("leading slashes") << u"//assets/a.png"_s << u"assets/a.png"_s;
        // Climbing that ends inside the work folder is allowed and normalised.
        QTest::newRow("down and up") << u"assets/../sermon.json"_s << u"sermon.json"_s;
        // Any path that ends outside the work folder raises ValueError.
        QTest::newRow("climbs out") << u"../other/a.png"_s << QString();
        QTest::newRow("climbs out deep") << u"assets\\..\\..\\..\\etc\\passwd"_s << QString();
    }
    void resolves_pictures_inside_the_work_folder()
    {
        QFETCH(QString, relative);
        QFETCH(QString, resolved);
        SermonStore store(m_root);
        const QString work = store.sermon_dir(u"s1"_s);
        if (resolved.isEmpty())
            QVERIFY(error_of<ValueError>([&] { store.resolve_asset(u"s1"_s, relative); }).startsWith(u"图片路径超出"_s));
        else
            QCOMPARE(store.resolve_asset(u"s1"_s, relative), QDir(work).filePath(resolved));
    }

    void cleanup_removes_only_leftovers()
    {
        SermonStore store(m_root);
        const QDir root(m_root);
        // s1.__old__ and .s1_load_abc123 are the folders the expected list shows removed. .hidden
        // is the name passed in, and s2 and keep.me are ordinary folders.
        for (const char *name : {"s1.__old__", ".s1_load_abc123", ".hidden", "s2", "keep.me"})
            QVERIFY(write_file(root.filePath(QLatin1String(name) + u"/f"_s), "x"));
        // .file is a plain file, not a folder, and stays.
        QVERIFY(write_file(root.filePath(u".file"_s), "x"));
        // A link is never followed into the folder it names.
        QVERIFY(write_file(path(u"precious/data"_s), "precious"));
        QVERIFY(QFile::link(path(u"precious"_s), root.filePath(u".link"_s)));
        // The name is passed with surrounding spaces; .hidden still survives.
        store.cleanup_temps(u" .hidden "_s);
        QCOMPARE(entries_of(m_root), (QStringList{u".file"_s, u".hidden"_s, u".link"_s, u"keep.me"_s, u"s2"_s}));
        QCOMPARE(read_file(path(u"precious/data"_s)), QByteArray("precious"));
    }

    void lists_packages_then_work_folders()
    {
        SermonStore store(m_root);
        const QDir root(m_root);
        // Builds a sermon.json with an id, a title and an updated stamp.
        const auto json = [](const char *id, const char *title, const char *updated) {
            return u"{\"id\": \"%1\", \"title\": \"%2\", \"meta\": {\"updated\": \"%3\"}}"_s.arg(
                QLatin1String(id), QString::fromUtf8(title), QLatin1String(updated)).toUtf8();
        };
        QVERIFY(write_zip(root.filePath(u"b.sermon"_s), {{u"sermon.json"_s, json("pkg_b", "乙", "2026-01-02T00:00:00+00:00")}}));
        // With no id or title, the file name a supplies both and the stamp is empty.
        QVERIFY(write_zip(root.filePath(u"a.sermon"_s), {{u"sermon.json"_s, R"({"meta": {}})"}}));
        // A package with a climbing entry is left out of the list.
        QVERIFY(write_zip(root.filePath(u"evil.sermon"_s), {{u"sermon.json"_s, "{}"}, {u"../x"_s, "x"}}));
        QVERIFY(write_zip(root.filePath(u"nojson.sermon"_s), {{u"assets/a.png"_s, "x"}}));
        QVERIFY(write_file(root.filePath(u"broken.sermon"_s), "not a zip"));
        // An empty title gets the default title.
        QVERIFY(write_file(root.filePath(u"w1/sermon.json"_s), json("w1", "", "2026-03-01T00:00:00+00:00")));
        // w2 repeats pkg_b's id with a newer stamp, yet it is absent from the result, so the
        // duplicate does not displace the package.
        QVERIFY(write_file(root.filePath(u"w2/sermon.json"_s), json("pkg_b", "重复", "2027-01-01T00:00:00+00:00")));
        // A document that is not a JSON object is skipped, as is a folder without sermon.json.
        QVERIFY(write_file(root.filePath(u"w3/sermon.json"_s), "[1, 2]"));
        QVERIFY(write_file(root.filePath(u"w4/other.json"_s), "{}"));
        // Hidden and .__old__ folders are skipped despite their newest stamps.
        QVERIFY(write_file(root.filePath(u".hidden/sermon.json"_s), json("h", "h", "2030-01-01T00:00:00+00:00")));
        QVERIFY(write_file(root.filePath(u"w5.__old__/sermon.json"_s), json("o", "o", "2030-01-01T00:00:00+00:00")));
        QVERIFY(write_file(root.filePath(u"w6/sermon.json"_s), R"({"title": "无日期"})"));

        // Entries are ordered by stamp, newest first, so w1 precedes the package. Undated entries
        // come last, the package a before the work folder w6. Work folders are of kind legacy.
        const QList<SermonListEntry> expected{
            {u"w1"_s, u"未命名讲篇"_s, u"2026-03-01T00:00:00+00:00"_s, root.filePath(u"w1/sermon.json"_s), u"legacy"_s},
            {u"pkg_b"_s, u"乙"_s, u"2026-01-02T00:00:00+00:00"_s, root.filePath(u"b.sermon"_s), u"package"_s},
            {u"a"_s, u"a"_s, QString(), root.filePath(u"a.sermon"_s), u"package"_s},
            {u"w6"_s, u"无日期"_s, QString(), root.filePath(u"w6/sermon.json"_s), u"legacy"_s},
        };
        const QList<SermonListEntry> listed = store.list_sermons();
        QCOMPARE(listed.size(), expected.size());
        // Fields are compared one by one so that a failure names the field.
        for (qsizetype i = 0; i < listed.size(); ++i) {
            QCOMPARE(listed[i].id, expected[i].id);
            QCOMPARE(listed[i].title, expected[i].title);
            QCOMPARE(listed[i].updated, expected[i].updated);
            QCOMPARE(listed[i].path, expected[i].path);
            QCOMPARE(listed[i].kind, expected[i].kind);
        }
    }

    void creates_copies_and_deletes_work_folders()
    {
        SermonStore store(m_root);
        SermonDocument blank = store.create_blank(u"新讲篇"_s);
        // create_blank saves at once, so load finds an equal document.
        QCOMPARE(store.load(blank.id), blank);
        QVERIFY(write_file(QDir(store.assets_dir(blank.id)).filePath(u"sub/a.png"_s), "A"));

        // Copying under a new id replaces whatever that id held.
        QVERIFY(write_file(QDir(store.sermon_dir(u"copy"_s)).filePath(u"stale.txt"_s), "stale"));
        store.copy_sermon(blank.id, u"copy"_s);
        QCOMPARE(files_under(store.sermon_dir(u"copy"_s)), (QStringList{u"assets/sub/a.png"_s, u"sermon.json"_s}));
        // Neither call throws; copying from a missing source leaves copy's files as they were.
        store.copy_sermon(blank.id, blank.id);
        store.copy_sermon(u"missing"_s, u"copy"_s);
        QCOMPARE(files_under(store.sermon_dir(u"copy"_s)), (QStringList{u"assets/sub/a.png"_s, u"sermon.json"_s}));

        store.delete_sermon(blank.id);
        // A second delete finds nothing and does not throw.
        store.delete_sermon(blank.id);
        QCOMPARE(entries_of(m_root), QStringList{u"copy"_s});
    }

    // A picture given by absolute path is read where it is; the store never packs, moves,
    // rewrites or deletes it, whatever it does with the work folder.
    void absolute_pictures_are_only_read()
    {
        const QString outside = path(u"pictures/outside.png"_s);
        QVERIFY(write_file(outside, "outside picture"));
        // The modification time is taken before any store call, to show that none of them rewrites
        // the file.
        const QDateTime stamp = QFileInfo(outside).lastModified();
        SermonStore store(m_root);
        SermonDocument document = illustrated_document(u"sermon_abs"_s, outside);
        // The second slide's background also points outside, so both an element and a background
        // refer to the same file.
        document.slides[1].background = Background{u"image"_s, outside, u"cover"_s};
        const QString package = store.save_package(document, path(u"out/p.sermon"_s));
        // No file under assets was written here, so only sermon.json is packed, without the
        // outside picture.
        QCOMPARE(package_entries(package), QStringList{u"sermon.json"_s});
        const SermonDocument loaded = store.load_package(package);
        QCOMPARE(loaded.slides[0].elements[1].content, outside);
        store.delete_sermon(loaded.id);
        store.cleanup_temps();
        QCOMPARE(read_file(outside), QByteArray("outside picture"));
        QCOMPARE(QFileInfo(outside).lastModified(), stamp);
        QCOMPARE(entries_of(path(u"pictures"_s)), QStringList{u"outside.png"_s});
    }
};

// Builds a main with a QCoreApplication, since no test needs widgets.
QTEST_GUILESS_MAIN(TestSermonStore)
#include "tst_sermon_store.moc"

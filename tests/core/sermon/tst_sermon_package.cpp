// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The .sermon package layer and the bounded zip reader under it. Packages come from outside the
// program, so most of these archives are hostile: names that climb out or name a drive, links,
// bombs, lying headers, damage half-way through. None of them may write outside the destination
// or past the bound; a package we write must read back byte for byte.

#include "core/errors.h"
#include "core/sermon/sermon_package.h"
#include "core/sermon/zip_reader.h"
#include "core/sermon/zip_writer.h"
#include "support/file_checks.h"
#include "support/zip_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>

using namespace veridane;
using namespace veridane::test;
using namespace Qt::StringLiterals;

// Exercises the .sermon package reader and writer, and the zip helpers under them, against
// archives built by write_zip in a scratch folder that is reset before every test. vet_entry_name
// turns a stored entry name into a slash-separated name or a NameProblem. SermonPackageReader
// takes a path and optional limits on total bytes and entry count, and its constructor already
// refuses bad names, too many entries and oversized claims. sermon_json then reads the document,
// and extract_to writes sermon.json and the files under assets/ into a destination, reporting each
// name to an optional callback. write_sermon_package packs a work folder, and on failure it must
// leave an earlier package byte for byte as it was.
Q_DECLARE_METATYPE(veridane::zip::NameProblem)
Q_DECLARE_METATYPE(veridane::test::ZipFixtureEntry)

namespace {

// A minimal document reused as sermon.json. The tests only compare it byte for byte and never
// interpret it.
const QByteArray JSON = R"({"version": 1, "id": "sermon_abc", "title": "主日"})";

} // namespace

class TestSermonPackage : public QObject
{
    Q_OBJECT

private:
    // Per-test scratch folder. path() names a file inside it, and init() empties it so no test
    // sees another test's files.
    ScratchFolder m_scratch;
    QString path(const QString &name) const { return m_scratch.path(name); }

private Q_SLOTS:
    // A failed QVERIFY in init stops the test function from running on a dirty folder.
    void init() { QVERIFY(m_scratch.reset()); }

    void vets_entry_names_data()
    {
        // stored is the raw entry name and name the vetted result, which is empty whenever a
        // problem is reported.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<zip::NameProblem>("problem");
        using P = zip::NameProblem;
        QTest::newRow("plain") << u"sermon.json"_s << u"sermon.json"_s << P::None;
        // Backslashes become slashes before the other checks, so they cannot hide a parent
        // segment. A trailing slash marks a directory and is kept.
        QTest::newRow("backslashes") << u"assets\\sub\\a.png"_s << u"assets/sub/a.png"_s << P::None;
        // Only a whole '..' segment counts as a parent; dots inside a name are harmless.
        QTest::newRow("dots inside a name") << u"assets/..a..png"_s << u"assets/..a..png"_s << P::None;
        QTest::newRow("directory") << u"assets/"_s << u"assets/"_s << P::None;
        QTest::newRow("parent") << u"../x.png"_s << QString() << P::ParentSegment;
        QTest::newRow("parent deep") << u"assets/../../x.png"_s << QString() << P::ParentSegment;
        QTest::newRow("parent backslash") << u"assets\\..\\..\\x.png"_s << QString() << P::ParentSegment;
        QTest::newRow("parent at end") << u"assets/.."_s << QString() << P::ParentSegment;
        // Absolute names are refused, not stripped into relative ones.
        QTest::newRow("absolute") << u"/etc/passwd"_s << QString() << P::Absolute;
        // '/../x' reports Absolute, not ParentSegment, so a leading slash is judged before the
        // segments.
        QTest::newRow("absolute with parent") << u"/../x"_s << QString() << P::Absolute;
        QTest::newRow("unc") << u"//server/share/x"_s << QString() << P::Absolute;
        QTest::newRow("unc backslash") << u"\\\\server\\share\\x"_s << QString() << P::Absolute;
        // In every one of these rows a colon is refused: a drive letter with or without a
        // separator, and a stream name after a file name.
        QTest::newRow("drive") << u"C:/Windows/x.dll"_s << QString() << P::DriveOrStream;
        QTest::newRow("drive backslash") << u"c:\\x"_s << QString() << P::DriveOrStream;
        QTest::newRow("drive relative") << u"C:x.png"_s << QString() << P::DriveOrStream;
        QTest::newRow("ntfs stream") << u"assets/a.png:evil"_s << QString() << P::DriveOrStream;
        // A single '/' reports Empty rather than Absolute, as does './', so names that reduce to
        // nothing are caught before the absolute check.
        QTest::newRow("empty") << QString() << QString() << P::Empty;
        QTest::newRow("slash only") << u"/"_s << QString() << P::Empty;
        QTest::newRow("dot") << u"./"_s << QString() << P::Empty;
    }
    void vets_entry_names()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        QFETCH(zip::NameProblem, problem);
        const zip::VettedName vetted = zip::vet_entry_name(stored);
        QCOMPARE(vetted.problem, problem);
        QCOMPARE(vetted.name, name);
    }

    // Every hostile entry fails the whole package before a single byte is extracted, even where
    // the entry lies outside what would be extracted.
    void refuses_hostile_entries_before_writing_data()
    {
        QTest::addColumn<ZipFixtureEntry>("hostile");
        QTest::newRow("parent") << ZipFixtureEntry{u"assets/../../evil.png"_s, "x"};
        QTest::newRow("parent backslash") << ZipFixtureEntry{u"..\\evil.png"_s, "x"};
        QTest::newRow("parent after slash") << ZipFixtureEntry{u"/../evil.png"_s, "x"};
        QTest::newRow("absolute") << ZipFixtureEntry{u"/etc/evil"_s, "x"};
        QTest::newRow("absolute assets") << ZipFixtureEntry{u"/assets/a.png"_s, "x"};
        QTest::newRow("unc") << ZipFixtureEntry{u"//server/share/evil"_s, "x"};
        QTest::newRow("drive") << ZipFixtureEntry{u"C:/Windows/evil.dll"_s, "x"};
        QTest::newRow("drive relative") << ZipFixtureEntry{u"C:evil.png"_s, "x"};
        QTest::newRow("empty") << ZipFixtureEntry{QString(), "x"};
        // Symlink entries are refused even outside assets/, where nothing would be extracted
        // anyway. The fixture's third field marks the entry as a link whose data is its target.
        QTest::newRow("symlink in assets") << ZipFixtureEntry{u"assets/link.png"_s, "/etc/passwd", true};
        QTest::newRow("symlink elsewhere") << ZipFixtureEntry{u"other/link"_s, "/etc", true};
    }
    void refuses_hostile_entries_before_writing()
    {
        QFETCH(ZipFixtureEntry, hostile);
        const QString package = path(u"hostile.sermon"_s);
        // The hostile entry comes after a valid document and picture, so it can only be caught
        // before extraction if every entry is checked at construction.
        QVERIFY(write_zip(package, {{u"sermon.json"_s, JSON}, {u"assets/ok.png"_s, "png"}, hostile}));
        // The reader is only constructed. The failure must come from the constructor, and the
        // message must name the entry exactly as stored.
        const QString message = error_of<ValueError>([&] { SermonPackageReader reader(package); });
        QCOMPARE(message, u"讲篇包含非法路径："_s + hostile.name);
    }

    void extracts_only_the_document_and_its_pictures()
    {
        const QString package = path(u"p.sermon"_s);
        // Besides the document and assets, the archive holds a directory entry, a backslash path
        // and look-alike names. 'assetsx/' shares the prefix but is not under assets/.
        QVERIFY(write_zip(package, {{u"sermon.json"_s, JSON},
                                    {u"assets/"_s, {}},
                                    {u"assets/a.png"_s, "A"},
                                    {u"assets\\sub\\b.jpg"_s, "B"},
                                    {u"notes.txt"_s, "no"},
                                    {u"other/c.png"_s, "no"},
                                    {u"assetsx/d.png"_s, "no"}}));
        SermonPackageReader reader(package);
        QCOMPARE(reader.sermon_json(), JSON);
        const QString dest = path(u"dest"_s);
        QDir().mkpath(dest);
        QStringList seen;
        reader.extract_to(dest, [&](const QString &name) { seen.append(name); });
        // Only sermon.json and the files under assets/ reach the disk, with the backslash name
        // turned into subfolders. The callback sees vetted names in archive order and is not
        // called for the directory entry.
        QCOMPARE(files_under(dest), (QStringList{u"assets/a.png"_s, u"assets/sub/b.jpg"_s, u"sermon.json"_s}));
        QCOMPARE(seen, (QStringList{u"sermon.json"_s, u"assets/a.png"_s, u"assets/sub/b.jpg"_s}));
        QCOMPARE(read_file(QDir(dest).filePath(u"assets/sub/b.jpg"_s)), QByteArray("B"));
    }

    void missing_document_is_named()
    {
        const QString package = path(u"p.sermon"_s);
        // Only the exact root name counts. A differently cased 'Sermon.json' and a copy in a
        // subfolder are both ignored.
        QVERIFY(write_zip(package, {{u"assets/a.png"_s, "A"}, {u"Sermon.json"_s, JSON}, {u"sub/sermon.json"_s, JSON}}));
        SermonPackageReader reader(package);
        // Construction succeeds without the document; the error comes from sermon_json().
        QCOMPARE(error_of<ValueError>([&] { reader.sermon_json(); }), u"不是有效的讲篇包（缺少 sermon.json）"_s);
    }

    void refuses_what_is_not_a_package()
    {
        // A missing file raises FileNotFoundError naming the full path, before any zip reading.
        QCOMPARE(error_of<FileNotFoundError>([&] { SermonPackageReader reader(path(u"none.sermon"_s)); }),
                 u"文件不存在："_s + path(u"none.sermon"_s));
        QVERIFY(write_file(path(u"text.sermon"_s), "this is no zip archive at all"));
        QVERIFY(error_of<RuntimeError>([&] { SermonPackageReader reader(path(u"text.sermon"_s)); })
                    .startsWith(u"无法读取压缩包"_s));
        // The central directory sits at the end: a package cut short has none.
        const QString whole = path(u"whole.sermon"_s);
        QVERIFY(write_zip(whole, {{u"sermon.json"_s, JSON}, {u"assets/a.png"_s, noise_bytes(200000)}}));
        const QByteArray bytes = read_file(whole);
        // Keeping the first two thirds drops the central directory, so the failure comes at
        // construction and not during extraction.
        QVERIFY(write_file(path(u"cut.sermon"_s), bytes.left(bytes.size() * 2 / 3)));
        QVERIFY(error_of<RuntimeError>([&] { SermonPackageReader reader(path(u"cut.sermon"_s)); })
                    .startsWith(u"无法读取压缩包"_s));
    }

    void refuses_too_many_entries_before_listing()
    {
        QList<ZipFixtureEntry> entries{{u"sermon.json"_s, JSON}};
        // With the document, the package has six entries.
        for (int i = 0; i < 5; ++i)
            entries.append({u"assets/%1.png"_s.arg(i), "x"});
        const QString package = path(u"many.sermon"_s);
        QVERIFY(write_zip(package, entries));
        // Six entries against a limit of 5 are refused at construction, and the limit appears in
        // the message.
        QCOMPARE(error_of<ValueError>([&] { SermonPackageReader reader(package, {PACKAGE_MAX_TOTAL_BYTES, 5}); }),
                 u"讲篇包条目过多（超过 5 个）"_s);
        // The same package is accepted with a limit of 6, so an entry count equal to the limit is
        // allowed.
        SermonPackageReader at_limit(package, {PACKAGE_MAX_TOTAL_BYTES, 6});
    }

    // What entries claim is added up before anything is written, against the real 500 MiB bound:
    // a header claiming 600 MiB is refused without inflating a byte.
    void refuses_claimed_sizes_past_the_bound_data()
    {
        QTest::addColumn<QList<ZipFixtureEntry>>("entries");
        QTest::addColumn<qint64>("bound");
        const quint64 mib = 1048576;
        // The fourth fixture field sets the uncompressed size claimed in the header, while the
        // stored data stays 'tiny'.
        QTest::newRow("one claim past 500 MiB")
            << QList<ZipFixtureEntry>{{u"sermon.json"_s, JSON}, {u"assets/a.png"_s, "tiny", false, 600 * mib}}
            << PACKAGE_MAX_TOTAL_BYTES;
        QTest::newRow("claims adding up past 500 MiB")
            << QList<ZipFixtureEntry>{{u"sermon.json"_s, JSON},
                                      {u"assets/a.png"_s, "tiny", false, 300 * mib},
                                      {u"assets/b.png"_s, "tiny", false, 300 * mib}}
            << PACKAGE_MAX_TOTAL_BYTES;
        // 1000 plus 2^64-1-500 is 2^64+499, which an unsigned sum would wrap to 499. The bound
        // must still trip on this claim.
        QTest::newRow("claim near 2^64 does not wrap")
            << QList<ZipFixtureEntry>{{u"sermon.json"_s, JSON},
                                      {u"assets/a.png"_s, "tiny", false, 1000},
                                      {u"assets/b.png"_s, "tiny", false, ~quint64(0) - 500}}
            << PACKAGE_MAX_TOTAL_BYTES;
        // A small file on disk that honestly expands past a lowered bound.
        QTest::newRow("honest bomb") << QList<ZipFixtureEntry>{{u"sermon.json"_s, JSON},
                                                               {u"assets/zeros.png"_s, QByteArray(3 * mib, '\0')}}
                                     << qint64(2 * mib);
        // The document counts against the bound too: 3 MiB of spaces against a 2 MiB bound.
        QTest::newRow("sermon.json itself") << QList<ZipFixtureEntry>{{u"sermon.json"_s, QByteArray(3 * mib, ' ')}}
                                            << qint64(2 * mib);
    }
    void refuses_claimed_sizes_past_the_bound()
    {
        QFETCH(QList<ZipFixtureEntry>, entries);
        QFETCH(qint64, bound);
        const QString package = path(u"bomb.sermon"_s);
        QVERIFY(write_zip(package, entries));
        // Every archive stays under 100000 bytes on disk, so the refusal comes from the sizes and
        // not from the file size.
        QVERIFY(QFileInfo(package).size() < 100000);
        QCOMPARE(error_of<ValueError>([&] { SermonPackageReader reader(package, {bound, PACKAGE_MAX_ENTRIES}); }),
                 u"讲篇包解压过大（超过 500MB）"_s);
    }

    // Entries outside what is extracted do not count against the bound.
    void skipped_entries_do_not_count()
    {
        const QString package = path(u"p.sermon"_s);
        // The 3 MiB entry alone exceeds the 2 MiB bound. It lies outside assets/, so it is neither
        // extracted nor counted.
        QVERIFY(write_zip(package, {{u"sermon.json"_s, JSON}, {u"video/big.bin"_s, QByteArray(3 * 1048576, '\0')}}));
        SermonPackageReader reader(package, {2 * 1048576, PACKAGE_MAX_ENTRIES});
        QDir().mkpath(path(u"dest"_s));
        reader.extract_to(path(u"dest"_s));
        QCOMPARE(files_under(path(u"dest"_s)), QStringList{u"sermon.json"_s});
    }

    // A header that understates its entry: the decompressor stops at the claim and the entry is
    // reported damaged; nothing past the claim reaches the disk.
    void understated_entry_is_damaged_not_unbounded()
    {
        const QString package = path(u"lie.sermon"_s);
        // The header claims 100 bytes while the entry holds 4 MiB of zeros. The claim stays under
        // the 1 MiB bound, so only the claim itself can stop inflation.
        QVERIFY(write_zip(package, {{u"sermon.json"_s, JSON},
                                    {u"assets/zeros.png"_s, QByteArray(4 * 1048576, '\0'), false, 100}}));
        SermonPackageReader reader(package, {1048576, PACKAGE_MAX_ENTRIES});
        const QString dest = path(u"dest"_s);
        QDir().mkpath(dest);
        QVERIFY(error_of<RuntimeError>([&] { reader.extract_to(dest); }).startsWith(u"压缩包内容已损坏"_s));
        // After the failure, at most the claimed 100 bytes may sit on disk.
        QVERIFY(QFileInfo(QDir(dest).filePath(u"assets/zeros.png"_s)).size() <= 100);
    }

    // The copy loop itself, with a source that produces more than it claims: the budget stops it
    // at the bound, and a source that overruns or falls short of its claim is damaged.
    void copy_counts_bytes_actually_produced_data()
    {
        // produced is what the source really yields, claimed is the header size, and budget is the
        // bound left for this copy.
        QTest::addColumn<qint64>("produced");
        QTest::addColumn<quint64>("claimed");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<QString>("error");
        const qint64 mib = 1048576;
        QTest::newRow("fits") << 3 * mib << quint64(3 * mib) << 3 * mib << QString();
        // 5 MiB against a 2 MiB budget raises BoundError even though the claim is honest.
        QTest::newRow("past the budget") << 5 * mib << quint64(5 * mib) << 2 * mib << u"bound"_s;
        // An overrun and a shortfall against the claim are both reported as damage, while the
        // budget is never reached.
        QTest::newRow("more than claimed") << 3 * mib << quint64(mib) << 10 * mib << u"damaged"_s;
        QTest::newRow("less than claimed") << mib << quint64(3 * mib) << 10 * mib << u"damaged"_s;
    }
    void copy_counts_bytes_actually_produced()
    {
        QFETCH(qint64, produced);
        QFETCH(quint64, claimed);
        QFETCH(qint64, budget);
        QFETCH(QString, error);
        QByteArray source(produced, 'x');
        QBuffer in(&source);
        in.open(QIODevice::ReadOnly);
        QByteArray sink;
        QBuffer out(&sink);
        out.open(QIODevice::WriteOnly);
        zip::ByteBudget bytes(budget);
        QString got;
        // The BoundError handler comes first, so a bound failure is told apart from damage even if
        // BoundError derives from RuntimeError.
        try {
            zip::copy_bounded(in, out, bytes, claimed, u"entry"_s);
        } catch (const zip::BoundError &) {
            got = u"bound"_s;
        } catch (const RuntimeError &) {
            got = u"damaged"_s;
        }
        QCOMPARE(got, error);
        // However the copy ends, no more than the budget reaches the sink, and the budget counts
        // the bytes actually written, not the claim.
        QVERIFY(sink.size() <= budget);
        QCOMPARE(bytes.used(), qint64(sink.size()));
        if (error.isEmpty())
            QCOMPARE(sink, source);
    }

    // Damage half-way through the archive: the first entry is out, the second fails its CRC.
    void corrupt_entry_half_way_fails_extraction()
    {
        // Noise does not compress, and the fifth fixture field gives a.png and b.png level 0. The
        // marker's bytes therefore appear verbatim in the archive and can be found by a plain
        // search.
        const QByteArray marker = noise_bytes(300000, 7);
        const QString package = path(u"corrupt.sermon"_s);
        QVERIFY(write_zip(package, {{u"sermon.json"_s, JSON},
                                    {u"assets/a.png"_s, noise_bytes(1000, 3), false, {}, 0},
                                    {u"assets/b.png"_s, marker, false, {}, 0},
                                    {u"assets/c.png"_s, "C"}}));
        QByteArray bytes = read_file(package);
        // A 64-byte slice taken 100000 bytes into the marker locates b.png's data well past its
        // header.
        const qsizetype at = bytes.indexOf(marker.mid(100000, 64));
        QVERIFY(at > 0);
        // XOR with 0x5a flips bits in one data byte and leaves the headers intact. The reader
        // opens and a.png extracts before b.png fails its CRC.
        bytes[at + 10] = char(bytes[at + 10] ^ 0x5a);
        QVERIFY(write_file(package, bytes));
        SermonPackageReader reader(package);
        const QString dest = path(u"dest"_s);
        QDir().mkpath(dest);
        QVERIFY(error_of<RuntimeError>([&] { reader.extract_to(dest); }).contains(u"assets/b.png"_s));
        // Extraction stops at the damaged entry: c.png, which comes after it, is never written.
        QVERIFY(!QFileInfo::exists(QDir(dest).filePath(u"assets/c.png"_s)));
    }

    void written_package_reads_back_exactly()
    {
        const QString work = path(u"work"_s);
        // This picture is just over 2 MiB of seeded noise, so it checks that a large, uneven file
        // comes back intact.
        const QByteArray big = noise_bytes(2 * 1048576 + 17, 5);
        QVERIFY(write_file(QDir(work).filePath(u"sermon.json"_s), JSON));
        QVERIFY(write_file(QDir(work).filePath(u"assets/背景.jpg"_s), big));
        QVERIFY(write_file(QDir(work).filePath(u"assets/sub/deep/b.svg"_s), QByteArray(5000, 'a')));
        // The work folder mixes what is packed (a dot file, an empty file and deep subfolders
        // under assets/) with what is not (a file outside assets/ and an empty folder).
        QVERIFY(write_file(QDir(work).filePath(u"assets/.hidden.png"_s), "h"));
        QVERIFY(write_file(QDir(work).filePath(u"assets/empty.png"_s), {}));
        QVERIFY(write_file(QDir(work).filePath(u"not-packed.txt"_s), "n"));
        QDir().mkpath(QDir(work).filePath(u"assets/empty-folder"_s));
        const QString package = path(u"out/讲篇.sermon"_s);
        QDir().mkpath(path(u"out"_s));
        write_sermon_package(package, work);
        // Only the finished package is left in the output folder, with nothing written beside it.
        QCOMPARE(files_under(path(u"out"_s)), QStringList{u"讲篇.sermon"_s});

        // UTF-8 names (flag set, so any reader decodes them), plain-file modes, no directories,
        // "sermon.json" first, pictures in name order.
        QuaZip zip(package);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        QStringList names;
        for (const QuaZipFileInfo64 &info : zip.getFileInfoList64()) {
            names.append(info.name);
            // externalAttr holds the Unix mode in its top 16 bits. 0100644 is a regular file,
            // readable by all and writable by its owner.
            QCOMPARE(info.externalAttr >> 16, 0100644u);
            // 0x0800 is the zip general-purpose flag that marks names as UTF-8.
            QVERIFY(info.flags & 0x0800);
        }
        // sermon.json comes first, then the asset paths in ascending order, so '.hidden' sorts
        // before 'empty' and the CJK name comes last. No directory entry and no not-packed.txt
        // appear.
        QCOMPARE(names, (QStringList{u"sermon.json"_s, u"assets/.hidden.png"_s, u"assets/empty.png"_s,
                                     u"assets/sub/deep/b.svg"_s, u"assets/背景.jpg"_s}));
        zip.close();

        SermonPackageReader reader(package);
        const QString dest = path(u"dest"_s);
        QDir().mkpath(dest);
        reader.extract_to(dest);
        QCOMPARE(files_under(dest), (QStringList{u"assets/.hidden.png"_s, u"assets/empty.png"_s,
                                                 u"assets/sub/deep/b.svg"_s, u"assets/背景.jpg"_s, u"sermon.json"_s}));
        QCOMPARE(read_file(QDir(dest).filePath(u"assets/背景.jpg"_s)), big);
        QCOMPARE(read_file(QDir(dest).filePath(u"sermon.json"_s)), JSON);
    }

    void pictures_are_framed_not_deflated_hard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("level");
        // Extension matching ignores case ('.JPG'). These compressed picture formats are stored as
        // is, while JSON, BMP, SVG and names without an extension get the default level.
        QTest::newRow("jpeg") << u"assets/a.JPG"_s << zip::LEVEL_STORE_ONLY;
        QTest::newRow("png") << u"assets/a.png"_s << zip::LEVEL_STORE_ONLY;
        QTest::newRow("webp") << u"assets/a.webp"_s << zip::LEVEL_STORE_ONLY;
        QTest::newRow("json") << u"sermon.json"_s << zip::LEVEL_DEFAULT;
        QTest::newRow("bmp") << u"assets/a.bmp"_s << zip::LEVEL_DEFAULT;
        QTest::newRow("svg") << u"assets/a.svg"_s << zip::LEVEL_DEFAULT;
        QTest::newRow("no extension") << u"assets/a"_s << zip::LEVEL_DEFAULT;
    }
    void pictures_are_framed_not_deflated_hard()
    {
        QFETCH(QString, name);
        QFETCH(int, level);
        QCOMPARE(zip::level_for_name(name), level);
    }

    // A failure while packing leaves the previous package as it was and nothing beside it.
    void failed_write_keeps_the_previous_package_data()
    {
        // fail_after names the entry after which the callback throws. An empty name never matches,
        // so in that row only the 1000-byte bound fails, which the 4000-byte pictures exceed.
        QTest::addColumn<QString>("fail_after");
        QTest::addColumn<qint64>("bound");
        QTest::newRow("after the document") << u"sermon.json"_s << PACKAGE_MAX_TOTAL_BYTES;
        QTest::newRow("half-way through the pictures") << u"assets/b.png"_s << PACKAGE_MAX_TOTAL_BYTES;
        QTest::newRow("over the bound") << QString() << qint64(1000);
    }
    void failed_write_keeps_the_previous_package()
    {
        QFETCH(QString, fail_after);
        QFETCH(qint64, bound);
        const QString work = path(u"work"_s);
        QVERIFY(write_file(QDir(work).filePath(u"sermon.json"_s), JSON));
        for (const char *name : {"a.png", "b.png", "c.png"})
            QVERIFY(write_file(QDir(work).filePath(u"assets/"_s + QLatin1String(name)), noise_bytes(4000)));
        const QString out = path(u"out"_s);
        const QString package = QDir(out).filePath(u"p.sermon"_s);
        // An earlier package with known bytes, which must survive every failure.
        QVERIFY(write_file(package, "previous package"));
        const QString message = error_of<Error>([&] {
            // The callback runs for each packed entry, and throwing from it makes the write fail
            // part-way.
            write_sermon_package(package, work, {bound, PACKAGE_MAX_ENTRIES}, [&](const QString &name) {
                if (name == fail_after)
                    throw RuntimeError(u"disk full"_s);
            });
        });
        QVERIFY(message != u"<no error>");
        QCOMPARE(read_file(package), QByteArray("previous package"));
        // Only the original file remains; no partial or temporary package is left beside it.
        QCOMPARE(files_under(out), QStringList{u"p.sermon"_s});
    }

    void write_to_a_folder_fails_cleanly()
    {
        const QString work = path(u"work"_s);
        QVERIFY(write_file(QDir(work).filePath(u"sermon.json"_s), JSON));
        const QString package = path(u"out/p.sermon"_s);
        // Writing a file under the package path turns that path into a folder, so the package
        // cannot be written there.
        QVERIFY(write_file(QDir(package).filePath(u"inside.txt"_s), "x"));
        QVERIFY(error_of<RuntimeError>([&] { write_sermon_package(package, work); }).startsWith(u"无法写入"_s));
        // The folder and its content are left as they were.
        QCOMPARE(files_under(path(u"out"_s)), QStringList{u"p.sermon/inside.txt"_s});
    }
};

// No GUI application is needed here, so the test runs with the GUI-less main.
QTEST_GUILESS_MAIN(TestSermonPackage)
#include "tst_sermon_package.moc"

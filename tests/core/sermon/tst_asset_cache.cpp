// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Slide pictures: a path in a document never reaches outside its sermon folder, a picture is
// decoded once while it stays in use, a replaced file is seen, and memory stays bounded.

#include "core/sermon/asset_cache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace veridane;

namespace {

// Makes any missing parent folders, then saves a solid image, 4 × 2 PNG unless told otherwise; a
// failed save records a failure through QVERIFY, which returns only from this helper, not from the
// calling test.
void write_picture(const QString &path, const QColor &color, const QSize &size = QSize(4, 2), const char *format = "PNG")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QVERIFY(image.save(path, format));
}

} // namespace

// Every test works in one sermon folder, sermons/sermon_a under the temporary folder, with
// neighbours outside it to try escapes against; init empties both caches before each test so the
// size counts start at zero.
class TestAssetCache : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString sermon() const { return m_dir.filePath(QStringLiteral("sermons/sermon_a")); }

private Q_SLOTS:
    // Builds the layout the resolution rows rely on: pictures in assets, in a sub-folder whose
    // name has a space and Chinese, and directly in the sermon folder; a file one level up; a
    // sibling folder whose name begins with sermon_a; and four links, two leading out (a file and
    // the whole sermons folder) and two staying inside.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        write_picture(sermon() + QStringLiteral("/assets/a.png"), Qt::red);
        write_picture(sermon() + QStringLiteral("/assets/sub/b 图.png"), Qt::green);
        write_picture(sermon() + QStringLiteral("/top.png"), Qt::blue);
        write_picture(m_dir.filePath(QStringLiteral("sermons/secret.png")), Qt::yellow);
        write_picture(m_dir.filePath(QStringLiteral("sermons/sermon_a_other/x.png")), Qt::yellow);
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("sermons/secret.png")), sermon() + QStringLiteral("/assets/link.png")));
        QVERIFY(QFile::link(sermon() + QStringLiteral("/assets/a.png"), sermon() + QStringLiteral("/assets/inner_link.png")));
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("sermons")), sermon() + QStringLiteral("/assets/out")));
        QVERIFY(QFile::link(sermon() + QStringLiteral("/assets/sub"), sermon() + QStringLiteral("/linked_sub")));
    }

    void init() { clear_asset_caches(); }

    // Rows show the rules: backslashes count as separators and leading slashes are dropped; an
    // assets root also reaches the sermon folder above it, while a sermon root does not look into
    // assets for a bare name; the target is judged after links and .. are resolved, so anything
    // ending outside the sermon folder, even in a sibling sharing its prefix, is refused, yet
    // leaving and coming back in is allowed; missing files, folders, an empty path and an empty or
    // missing root give nothing.
    void resolve_asset_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("root"); // "sermon", "assets", "" (none) or a folder under the temporary folder
        QTest::addColumn<QString>("expected"); // under the sermon folder; "" for nothing
        QTest::newRow("assets path, sermon root") << QStringLiteral("assets/a.png") << QStringLiteral("sermon") << QStringLiteral("assets/a.png");
        QTest::newRow("assets path, assets root") << QStringLiteral("assets/a.png") << QStringLiteral("assets") << QStringLiteral("assets/a.png");
        QTest::newRow("bare name, assets root") << QStringLiteral("a.png") << QStringLiteral("assets") << QStringLiteral("assets/a.png");
        QTest::newRow("bare name, sermon root") << QStringLiteral("a.png") << QStringLiteral("sermon") << QString();
        QTest::newRow("sermon folder file, assets root") << QStringLiteral("top.png") << QStringLiteral("assets") << QStringLiteral("top.png");
        QTest::newRow("backslashes and sub-folder") << QStringLiteral("assets\\sub\\b 图.png") << QStringLiteral("sermon")
                                                    << QStringLiteral("assets/sub/b 图.png");
        QTest::newRow("leading slashes dropped") << QStringLiteral("//assets/a.png") << QStringLiteral("sermon") << QStringLiteral("assets/a.png");
        QTest::newRow("climbing out") << QStringLiteral("../secret.png") << QStringLiteral("sermon") << QString();
        QTest::newRow("climbing out from assets") << QStringLiteral("assets/../../secret.png") << QStringLiteral("assets") << QString();
        QTest::newRow("into a sibling with the same prefix") << QStringLiteral("../sermon_a_other/x.png") << QStringLiteral("sermon") << QString();
        QTest::newRow("link leading out") << QStringLiteral("assets/link.png") << QStringLiteral("sermon") << QString();
        QTest::newRow("link staying inside") << QStringLiteral("assets/inner_link.png") << QStringLiteral("sermon")
                                             << QStringLiteral("assets/a.png");
        QTest::newRow("linked folder leading out") << QStringLiteral("assets/out/secret.png") << QStringLiteral("sermon") << QString();
        QTest::newRow("linked folder inside") << QStringLiteral("linked_sub/b 图.png") << QStringLiteral("sermon")
                                              << QStringLiteral("assets/sub/b 图.png");
        QTest::newRow("climbing out and back in") << QStringLiteral("assets/../../sermon_a/top.png") << QStringLiteral("sermon")
                                                  << QStringLiteral("top.png");
        QTest::newRow("missing file") << QStringLiteral("assets/none.png") << QStringLiteral("sermon") << QString();
        QTest::newRow("folder") << QStringLiteral("assets") << QStringLiteral("sermon") << QString();
        QTest::newRow("empty path") << QString() << QStringLiteral("sermon") << QString();
        QTest::newRow("no root") << QStringLiteral("assets/a.png") << QString() << QString();
        QTest::newRow("missing root") << QStringLiteral("assets/a.png") << QStringLiteral("sermons/gone") << QString();
    }
    void resolve_asset()
    {
        QFETCH(QString, path);
        QFETCH(QString, root);
        QFETCH(QString, expected);
        // Maps the row's root word to a folder; any other word names a folder under the temporary
        // folder, such as the never-made sermons/gone.
        const QString root_folder = root == u"sermon"   ? sermon()
                                    : root == u"assets" ? sermon() + QStringLiteral("/assets")
                                    : root.isEmpty()    ? QString()
                                                        : m_dir.filePath(root);
        const std::optional<QString> found = veridane::resolve_asset(path, root_folder);
        if (expected.isEmpty()) {
            QVERIFY2(!found, qPrintable(found.value_or(QString())));
        } else {
            QVERIFY(found);
            // Results are canonical paths, so a link that stays inside comes back as its target,
            // e.g. assets/inner_link.png as assets/a.png.
            QCOMPARE(*found, QFileInfo(sermon() + u'/' + expected).canonicalFilePath());
        }
    }

    // Pictures outside the sermon folder named by an absolute path are read where they are.
    void absolute_paths_are_read_in_place()
    {
        // An absolute path is accepted as it is, with or without a root and even outside the
        // sermon folder, provided the file exists.
        const QString secret = m_dir.filePath(QStringLiteral("sermons/secret.png"));
        QCOMPARE(veridane::resolve_asset(secret, QString()), std::optional<QString>(secret));
        QCOMPARE(veridane::resolve_asset(secret, sermon()), std::optional<QString>(secret));
        QCOMPARE(load_pixmap(secret, QString()).toImage().pixelColor(0, 0), QColor(Qt::yellow));
        QVERIFY(!veridane::resolve_asset(m_dir.filePath(QStringLiteral("none.png")), QString()));
    }

    void decoded_once_and_shared()
    {
        // The second load names the same file as a bare name against the assets root; an equal
        // cacheKey shows it got the already decoded picture rather than a new decode, and only one
        // entry is held.
        const QPixmap first = load_pixmap(QStringLiteral("assets/a.png"), sermon());
        QCOMPARE(first.size(), QSize(4, 2));
        QCOMPARE(first.toImage().pixelColor(1, 1), QColor(Qt::red));
        // The same file by another spelling and root is the same decoded picture.
        const QPixmap again = load_pixmap(QStringLiteral("a.png"), sermon() + QStringLiteral("/assets"));
        QCOMPARE(again.cacheKey(), first.cacheKey());
        QCOMPARE(asset_cache_sizes().decoded, 1);
    }

    void files_that_are_no_pictures_are_not_cached()
    {
        // A file with a picture's extension but text inside loads as a null pixmap and leaves no
        // entry; because the failure is not kept, writing a real picture over it makes the next
        // load succeed.
        QFile text(sermon() + QStringLiteral("/assets/notes.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        QVERIFY(load_pixmap(QStringLiteral("assets/notes.png"), sermon()).isNull());
        QCOMPARE(asset_cache_sizes().decoded, 0);
        QVERIFY(load_pixmap(QStringLiteral("assets/missing.png"), sermon()).isNull());
        // Once it becomes a picture it loads: nothing stale was remembered.
        write_picture(text.fileName(), Qt::cyan);
        QVERIFY(!load_pixmap(QStringLiteral("assets/notes.png"), sermon()).isNull());
    }

    void replaced_file_decodes_afresh()
    {
        const QString file = sermon() + QStringLiteral("/assets/replaced.png");
        write_picture(file, Qt::red);
        QCOMPARE(load_pixmap(QStringLiteral("assets/replaced.png"), sermon()).toImage().pixelColor(0, 0), QColor(Qt::red));
        write_picture(file, Qt::blue);
        QFile replaced(file);
        QVERIFY(replaced.open(QIODevice::ReadWrite));
        // The blue picture goes to the same path, then its modification time is moved 5 s ahead so
        // it differs from the red one's even when both writes fall in one tick of the file
        // system's clock; the next load must then decode afresh.
        QVERIFY(replaced.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        replaced.close();
        QCOMPARE(load_pixmap(QStringLiteral("assets/replaced.png"), sermon()).toImage().pixelColor(0, 0), QColor(Qt::blue));
    }

    // The least recently used picture goes, not the first loaded when that one was used again.
    void least_recently_used_is_evicted()
    {
        // With a limit of L, pictures 0 to L are written and 0 to L−1 loaded to fill the cache.
        // Loading 0 again makes it the newest, so loading picture L evicts 1, the oldest left, and
        // the count stays at L; 0 and 2 keep their keys while 1 is decoded anew under a new key.
        QList<qint64> keys;
        for (int i = 0; i <= DECODED_PICTURE_LIMIT; ++i)
            write_picture(sermon() + QStringLiteral("/assets/lru/%1.png").arg(i), QColor(i, 0, 0));
        auto load = [this](int i) { return load_pixmap(QStringLiteral("assets/lru/%1.png").arg(i), sermon()).cacheKey(); };
        for (int i = 0; i < DECODED_PICTURE_LIMIT; ++i)
            keys.append(load(i));
        QCOMPARE(load(0), keys.at(0)); // used again: now the newest
        load(int(DECODED_PICTURE_LIMIT)); // the 49th evicts picture 1
        QCOMPARE(asset_cache_sizes().decoded, DECODED_PICTURE_LIMIT);
        QCOMPARE(load(0), keys.at(0));
        QCOMPARE(load(2), keys.at(2));
        QVERIFY(load(1) != keys.at(1));
    }

    void large_pictures_are_held_at_4k()
    {
        write_picture(sermon() + QStringLiteral("/assets/wide.png"), Qt::white, QSize(5000, 40));
        // A 5000 × 40 picture is held to 3840 wide keeping its shape: 40 × 3840 / 5000 = 30.72,
        // which comes out as 30 rows.
        QCOMPARE(load_pixmap(QStringLiteral("assets/wide.png"), sermon()).size(), QSize(3840, 30));
    }

    // A phone photo stored sideways with an orientation tag is shown upright.
    void camera_orientation_is_applied()
    {
        // A 40 × 20 image saved with a 90° rotation tag must load as 20 × 40; the test skips where
        // the JPEG writer cannot store the tag.
        const QString file = sermon() + QStringLiteral("/assets/rotated.jpg");
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QImageWriter writer(file, "jpeg");
        if (!writer.supportsOption(QImageIOHandler::ImageTransformation))
            QSKIP("this Qt cannot write an orientation tag");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(image));
        QCOMPARE(load_pixmap(QStringLiteral("assets/rotated.jpg"), sermon()).size(), QSize(20, 40));
    }

    // Scaling a 200 × 100 picture: cover keeps its shape and fills the box, scale max(100/200,
    // 100/100) = 1, giving 200 × 100; contain fits inside, scale 0.5, giving 100 × 50; an empty or
    // unknown fit stretches to the box with fractions dropped (30.9 × 70.2 becomes 30 × 70); a
    // zero, negative or NaN side becomes 1 pixel.
    void scaled_pixmap_modes_data()
    {
        QTest::addColumn<QString>("fit");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("cover") << QStringLiteral("cover") << 100.0 << 100.0 << QSize(200, 100);
        QTest::newRow("contain") << QStringLiteral("contain") << 100.0 << 100.0 << QSize(100, 50);
        QTest::newRow("stretch by default") << QString() << 100.0 << 100.0 << QSize(100, 100);
        QTest::newRow("other fit stretches") << QStringLiteral("fill") << 30.9 << 70.2 << QSize(30, 70);
        QTest::newRow("zero size is one pixel") << QString() << 0.0 << -5.0 << QSize(1, 1);
        QTest::newRow("not a number is one pixel") << QString() << qQNaN() << 10.0 << QSize(1, 10);
    }
    void scaled_pixmap_modes()
    {
        QFETCH(QString, fit);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QSize, expected);
        QPixmap picture(200, 100);
        picture.fill(Qt::red);
        const QPixmap scaled = scaled_pixmap(picture, width, height, fit);
        QCOMPARE(scaled.size(), expected);
        // A copy of the source shares its cacheKey, so scaling the copy finds the same cached
        // entry and returns the same scaled pixmap.
        QCOMPARE(scaled_pixmap(QPixmap(picture), width, height, fit).cacheKey(), scaled.cacheKey()); // a copy shares the entry
    }

    // Cover, contain and the smooth flag each make a separate entry, three in all; a null source
    // returns null and adds none. Then SCALED_PICTURE_LIMIT + 10 different widths of the same
    // picture leave exactly SCALED_PICTURE_LIMIT entries.
    void scaled_pixmap_keys_keep_modes_apart()
    {
        QPixmap picture(200, 100);
        picture.fill(Qt::red);
        const qint64 cover = scaled_pixmap(picture, 50, 50, QStringLiteral("cover")).cacheKey();
        const qint64 contain = scaled_pixmap(picture, 50, 50, QStringLiteral("contain")).cacheKey();
        const qint64 smooth = scaled_pixmap(picture, 50, 50, QStringLiteral("cover"), true).cacheKey();
        QVERIFY(cover != contain && cover != smooth);
        QCOMPARE(asset_cache_sizes().scaled, 3);
        QVERIFY(scaled_pixmap(QPixmap(), 100, 100).isNull());
        QCOMPARE(asset_cache_sizes().scaled, 3);

        for (int i = 0; i < SCALED_PICTURE_LIMIT + 10; ++i)
            scaled_pixmap(picture, 10 + i, 10);
        QCOMPARE(asset_cache_sizes().scaled, SCALED_PICTURE_LIMIT);
    }
};

// QTEST_MAIN makes the application object that pixmaps need and runs every slot of TestAssetCache.
QTEST_MAIN(TestAssetCache)
#include "tst_asset_cache.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Times save_package and load_package of a 50-slide sermon with about 30 MB of pictures (JPEG
// photos with sensor grain, PNG graphics with gradients, shapes and dithering: content that does
// not compress trivially), and packing the same pictures at three deflate levels to show why
// pictures are only framed, not deflated.
// Run: bench_sermon_store

#include "bench_util.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_store.h"
#include "core/sermon/zip_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace veridane;
using namespace Qt::StringLiterals;

namespace {

// A photograph-like picture: soft gradient sky, blurred blobs, per-pixel grain.
QImage photo(QRandomGenerator &random)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 1080);
    // The vertical sky runs from one random hue at value 200 down to another at value 90.
    sky.setColorAt(0, QColor::fromHsv(random.bounded(360), 120, 200));
    sky.setColorAt(1, QColor::fromHsv(random.bounded(360), 80, 90));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    // There are forty blobs, each with radius 80 to 379. Each blob's brush is drawn over the whole
    // image, but past its radius it is fully transparent, so only a soft patch fading from alpha
    // 160 shows.
    for (int i = 0; i < 40; ++i) {
        QRadialGradient blob(random.bounded(1920), random.bounded(1080), 80 + random.bounded(300));
        blob.setColorAt(0, QColor::fromHsv(random.bounded(360), 150, 230, 160));
        blob.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setBrush(blob);
        painter.drawRect(image.rect());
    }
    // The painter is ended before the per-pixel pass, so grain is added to the finished picture.
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // bounded(17) gives 0 to 16, so grain runs from −8 to +8 on all three channels alike.
            // qBound clamps each channel, e.g. red 250 + 8 becomes 255.
            const int grain = int(random.bounded(17)) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + grain, 255), qBound(0, qGreen(c) + grain, 255),
                           qBound(0, qBlue(c) + grain, 255));
        }
    }
    return image;
}

// A slide graphic: gradient panels, shapes, lines of "text" blocks and a light dither.
QImage graphic(QRandomGenerator &random)
{
    QImage image(1600, 900, QImage::Format_ARGB32);
    // A transparent fill leaves alpha 0 wherever no shape lands.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        QLinearGradient fill(0, 0, random.bounded(1600), random.bounded(900));
        fill.setColorAt(0, QColor::fromHsv(random.bounded(360), 180, 220, 200));
        fill.setColorAt(1, QColor::fromHsv(random.bounded(360), 180, 120, 220));
        painter.setBrush(fill);
        painter.setPen(QPen(QColor::fromHsv(random.bounded(360), 200, 250), 3));
        // Origins reach 1399 × 699 and sizes 599 × 359, so some rectangles run past the edge and
        // are clipped.
        painter.drawRoundedRect(random.bounded(1400), random.bounded(700), 100 + random.bounded(500),
                                60 + random.bounded(300), 24, 24);
    }
    painter.setPen(Qt::NoPen);
    // There are 20 rows of 14 blocks imitating lines of text, with widths 40 to 99 and alpha 160
    // to 249. The last block starts at x = 80 + 13 × 105 = 1445.
    for (int row = 0; row < 20; ++row) {
        for (int word = 0; word < 14; ++word) {
            painter.setBrush(QColor(255, 255, 255, 160 + random.bounded(90)));
            painter.drawRect(80 + word * 105, 60 + row * 40, 40 + random.bounded(60), 22);
        }
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The dither is −2 to +2 on colour only. Alpha is kept, so transparent pixels stay
            // transparent.
            const int d = int(random.bounded(5)) - 2;
            const QRgb c = line[x];
            line[x] = qRgba(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255), qBound(0, qBlue(c) + d, 255),
                            qAlpha(c));
        }
    }
    return image;
}

// Fills the work folder's assets with about 30 MB of pictures; returns their relative paths.
QStringList make_pictures(SermonStore &store, const QString &id, qint64 target_bytes)
{
    // A fixed seed makes every run produce the same pictures and sizes.
    QRandomGenerator random(20260501);
    const QDir assets(store.assets_dir(id));
    QStringList names;
    qint64 total = 0;
    // Pictures are added until the saved bytes reach the target, so the last one can push the
    // total past it.
    for (int i = 0; total < target_bytes; ++i) {
        // Every fourth picture, i = 3, 7, 11 and so on, is PNG at the default setting. The rest
        // are JPEG at quality 92.
        const bool as_png = i % 4 == 3;
        const QString name = as_png ? u"graphic_%1.png"_s.arg(i) : u"photo_%1.jpg"_s.arg(i);
        const QImage image = as_png ? graphic(random) : photo(random);
        image.save(assets.filePath(name), as_png ? "PNG" : "JPG", as_png ? -1 : 92);
        // The size is read back from disk, since the compressed size is only known after saving.
        total += QFileInfo(assets.filePath(name)).size();
        names.append(u"assets/"_s + name);
    }
    std::printf("%lld pictures, %.1f MB (%lld JPEG, %lld PNG)\n", qlonglong(names.size()), double(total) / 1e6,
                qlonglong(names.filter(u".jpg"_s).size()), qlonglong(names.filter(u".png"_s).size()));
    return names;
}

SermonDocument fifty_slides(const QStringList &pictures)
{
    SermonDocument document = new_document(u"主日讲章：因信称义"_s);
    // This id must equal the one given to make_pictures in main, or the slides would name pictures
    // outside this document's assets folder.
    document.id = u"sermon_bench000001"_s;
    document.slides.clear();
    for (int i = 0; i < 50; ++i) {
        Slide slide = new_slide();
        slide.background = Background{u"image"_s, pictures[i % pictures.size()], u"cover"_s};
        slide.elements.append(new_text_element(u"第 %1 页：义人必因信得生。"_s.arg(i + 1)));
        // The picture element uses stride 7 and offset 3. For example, with 40 pictures slide 0
        // gets background 0 and element 3, and slide 1 gets background 1 and element 10.
        slide.elements.append(new_image_element(pictures[(i * 7 + 3) % pictures.size()]));
        slide.elements.append(new_shape_element(u"rect"_s));
        for (const Element &element : slide.elements)
            slide.animations.append(new_anim_step(element.id, u"fade"_s, int(slide.animations.size())));
        document.slides.append(slide);
    }
    return document;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch;
    // Nothing is measured if the scratch folder could not be created.
    if (!scratch.isValid())
        return 1;
    SermonStore store(QDir(scratch.path()).filePath(u"sermons"_s));
    const QStringList pictures = make_pictures(store, u"sermon_bench000001"_s, 30'000'000);
    SermonDocument document = fifty_slides(pictures);
    const QString package = QDir(scratch.path()).filePath(u"out/讲章.sermon"_s);

    // Each of the nine runs writes to the same package path.
    bench::measure("save_package (50 slides, ~30 MB pictures)", 9,
                   [&] { store.save_package(document, package); }, {}, 1000);
    std::printf("package size %.1f MB\n", double(QFileInfo(package).size()) / 1e6);
    // Each load replaces the work folder of the same id: extraction, swap, removal of the old one.
    bench::measure("load_package (50 slides, ~30 MB pictures)", 9,
                   [&] { store.load_package(package); }, {}, 1000);

    // Why pictures are framed, not deflated: the same files at three levels.
    const QString work = store.sermon_dir(document.id);
    for (const int level : {zip::LEVEL_STORE_ONLY, zip::LEVEL_FAST, zip::LEVEL_DEFAULT}) {
        // Each level writes its own archive, named by its level number, so its size can be printed
        // afterwards.
        const QString out = QDir(scratch.path()).filePath(u"level_%1.zip"_s.arg(level));
        const auto result = bench::measure(qPrintable(u"pictures only, deflate level %1"_s.arg(level)), 3, [&] {
            // Each run builds a fresh writer and adds every picture at the given level. commit
            // finishes the archive.
            zip::ZipWriter writer(out);
            for (const QString &name : pictures)
                writer.add_file(name, QDir(work).filePath(name), level);
            writer.commit();
        });
        Q_UNUSED(result);
        // This prints the archive size left by the last of the three runs.
        std::printf("    archive %.2f MB\n", double(QFileInfo(out).size()) / 1e6);
    }
    return 0;
}

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// PowerPoint import and export timings on generated decks: 50 slides with a distinct picture each
// (about 30 MB of pictures) and 10 shapes per slide, the same as 5 slides, and the export of the
// imported 50-slide document, all through a sermon store; then the same conversions by
// sermon_convert as whole processes (start-up included, as a media team runs it). The decks are
// written by our own writer into a scratch folder. Last, a 48-slide deck as LibreOffice writes one
// (with its masters, theme and styles), converted by sermon_convert and by LibreOffice itself.

#include "bench_util.h"
#include "core/sermon/pptx_export.h"
#include "core/sermon/pptx_import.h"
#include "core/sermon/pptx_writer.h"
#include "core/sermon/sermon_store.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace veridane;
using namespace veridane::pptx;

namespace {

// A noisy picture does not compress: about 600 kB of PNG each.
QByteArray noise_png(quint32 seed)
{
    QImage image(460, 430, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 0);
    return png;
}

// slides × (1 picture, 4 text boxes of three paragraphs, 3 rectangles, 2 ovals).
qint64 write_deck(const QString &path, int slides, const QList<QByteArray> &pictures)
{
    PptxWriter writer;
    writer.set_slide_size(12192000, 6858000);
    writer.set_title(QStringLiteral("基准讲篇"));
    qint64 picture_bytes = 0;
    for (int s = 0; s < slides; ++s) {
        SlideSpec &slide = writer.add_slide();
        slide.background_color = QStringLiteral("102030");
        const QByteArray &picture = pictures.at(s % pictures.size());
        picture_bytes += picture.size();
        ShapeSpec image{ShapeSpec::Kind::Picture, Box{457200, 457200, 4572000, 2743200}, {}, writer.add_media(picture, QStringLiteral("png")), {}, {}, true, {}, {}};
        slide.shapes.append(image);
        for (int t = 0; t < 4; ++t) {
            ShapeSpec text{ShapeSpec::Kind::TextBox, Box{5486400, 457200 + t * 1371600, 6096000, 1143000}, {}, {}, {}, {}, true, QStringLiteral("ctr"), {}};
            for (int p = 0; p < 3; ++p)
                text.paragraphs.append(ParagraphSpec{QStringLiteral("l"),
                                                     {TextRunSpec{QStringLiteral("第%1页 第%2段：").arg(s + 1).arg(p + 1), 28, true, false, QStringLiteral("微软雅黑"), QStringLiteral("FFFF00")},
                                                      TextRunSpec{QStringLiteral("耶和华是我的牧者，我必不致缺乏。"), 28, false, false, QStringLiteral("微软雅黑"), QStringLiteral("FFFFFF")}}});
            slide.shapes.append(text);
        }
        for (int r = 0; r < 5; ++r)
            slide.shapes.append(ShapeSpec{r < 3 ? ShapeSpec::Kind::Rect : ShapeSpec::Kind::Oval,
                                          Box{457200 + r * 914400, 3657600, 762000, 762000}, {}, {}, QStringLiteral("C0504D"), 60000, true, {}, {}});
    }
    writer.save(path);
    return picture_bytes;
}

// A private LibreOffice profile and a time-out, as the tests run it; false when soffice is missing
// or fails.
bool soffice(const QString &profile, const QStringList &arguments)
{
    const QString executable = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (executable.isEmpty())
        return false;
    QProcess process;
    process.start(executable, QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                                          QStringLiteral("--headless"), QStringLiteral("--norestore")}
                                  + arguments);
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    process.readAll();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The look fixture's pages repeated to 48, converted to PowerPoint by LibreOffice; empty when
// LibreOffice is not installed.
QString libreoffice_deck(const QString &scratch, const QString &profile)
{
    QFile source(QDir(test::test_data_dir()).filePath(QStringLiteral("pptx/src/deck_look.fodp")));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray fodp = source.readAll();
    const qsizetype first = fodp.indexOf("<draw:page ");
    const qsizetype end = fodp.lastIndexOf("</draw:page>") + qsizetype(sizeof("</draw:page>") - 1);
    if (first < 0 || end <= first)
        return {};
    const QByteArray pages = fodp.mid(first, end - first);
    const int per_copy = int(pages.count("<draw:page "));
    QByteArray body;
    for (int copied = 0; copied < 48; copied += per_copy) {
        QByteArray copy = pages;
        if (copied + per_copy > 48) {
            // Only as many pages as the 48 still need.
            qsizetype cut = 0;
            for (int i = 0; i < 48 - copied; ++i)
                cut = copy.indexOf("</draw:page>", cut) + qsizetype(sizeof("</draw:page>") - 1);
            copy.truncate(cut);
        }
        body += copy;
    }
    const QString fodp_path = QDir(scratch).filePath(QStringLiteral("deck48.fodp"));
    QFile out(fodp_path);
    if (!out.open(QIODevice::WriteOnly) || out.write(fodp.left(first) + body + fodp.mid(end)) < 0)
        return {};
    out.close();
    if (!soffice(profile, {QStringLiteral("--convert-to"), QStringLiteral("pptx"), QStringLiteral("--outdir"), scratch, fodp_path}))
        return {};
    const QString pptx = QDir(scratch).filePath(QStringLiteral("deck48.pptx"));
    return QFileInfo::exists(pptx) ? pptx : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    QList<QByteArray> pictures;
    for (quint32 i = 0; i < 50; ++i)
        pictures.append(noise_png(i + 1));
    const QString big = QDir(scratch.path()).filePath(QStringLiteral("big.pptx"));
    const QString small = QDir(scratch.path()).filePath(QStringLiteral("small.pptx"));
    const qint64 picture_bytes = write_deck(big, 50, pictures);
    write_deck(small, 5, pictures.mid(0, 5));
    std::printf("50-slide deck: %.1f MB of pictures, file %.1f MB\n", picture_bytes / 1e6, QFileInfo(big).size() / 1e6);

    // Through the store, as the editor imports: work copy saved twice, pictures in its assets.
    const QString root = QDir(scratch.path()).filePath(QStringLiteral("sermons"));
    SermonStore store(root);
    auto clear = [&] {
        QDir(root).removeRecursively();
        QDir().mkpath(root);
    };
    bench::measure("import 50 slides, 50 pictures, 10 shapes each", 9, [&] { import_pptx(big, store); }, clear, 1000);
    bench::measure("import 5 slides", 25, [&] { import_pptx(small, store); }, clear, 60);

    clear();
    const SermonDocument document = import_pptx(big, store);
    const QString out = QDir(scratch.path()).filePath(QStringLiteral("export.pptx"));
    bench::measure("export the imported 50-slide document", 9, [&] { export_pptx(document, out, store); }, {}, 1000);

    // The converter as a process; a failed run stops the benchmark rather than timing an error.
    const QString converter = test::converter_executable();
    auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(converter, arguments);
        if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "sermon_convert %s failed\n", qPrintable(arguments.join(u' ')));
            std::exit(1);
        }
        process.readAllStandardOutput();
    };
    auto in_scratch = [&](const char *name) { return QDir(scratch.path()).filePath(QString::fromLatin1(name)); };
    bench::measure("sermon_convert 50-slide deck.pptx out.sermon", 7, [&] { run({big, in_scratch("big.sermon")}); });
    bench::measure("sermon_convert 5-slide deck.pptx out.sermon", 9, [&] { run({small, in_scratch("small.sermon")}); });
    bench::measure("sermon_convert 50-slide in.sermon out.pptx", 7, [&] { run({in_scratch("big.sermon"), in_scratch("again.pptx")}); });
    bench::measure("sermon_convert 5-slide in.sermon --png DIR", 7,
                   [&] { run({in_scratch("small.sermon"), QStringLiteral("--png"), in_scratch("pictures")}); });

    // LibreOffice's own deck against LibreOffice's own conversion of it.
    const QString profile = in_scratch("profile");
    const QString deck48 = libreoffice_deck(scratch.path(), profile);
    if (deck48.isEmpty()) {
        std::printf("48-slide LibreOffice deck: soffice not available, left out\n");
        return 0;
    }
    const bench::Result ours = bench::measure("sermon_convert 48-slide LibreOffice deck.pptx out.sermon", 7,
                                              [&] { run({deck48, in_scratch("deck48.sermon")}); });
    const bench::Result theirs = bench::measure("soffice --convert-to pdf of the same deck", 3, [&] {
        soffice(profile, {QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), in_scratch("pdf"), deck48});
    });
    std::printf("sermon_convert is %.1f times as fast as LibreOffice's conversion (budget: at least 10)\n",
                theirs.median_ms / std::max(1e-9, ours.median_ms));
    return 0;
}

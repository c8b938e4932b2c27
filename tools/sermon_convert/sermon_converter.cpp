// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sermon_converter.h"

#include "core/errors.h"
#include "core/sermon/pptx_export.h"
#include "core/sermon/pptx_import.h"
#include "core/sermon/sermon_store.h"
#include "ui/sermon/player/slide_stage.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace veridane::tools {

namespace {

// The pictures of an old work folder travel with its sermon.json: "assets" beside it is copied
// into the new work folder (links are not followed).
void copy_assets(const QString &from, const QString &to)
{
    // A missing assets folder is not an error: the sermon is packed without pictures from it.
    const QDir source(from);
    if (!source.exists())
        return;
    // Every regular file is visited, hidden ones and those in subfolders included, and each keeps
    // its path relative to the source, so the folder tree is rebuilt under the target.
    QDirIterator it(from, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(file));
        // A file already present at the target is kept, not replaced; a failed folder creation or
        // copy throws.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || (!QFile::exists(target) && !QFile::copy(file, target)))
            throw RuntimeError(QStringLiteral("无法复制图片：%1").arg(file));
    }
}

// A sermon read from any input into a store of its own that disappears with it.
class LoadedSermon
{
public:
    // Checks run before any work: a missing input throws before the scratch folder is used, and
    // the store lives under "sermons" inside that folder.
    explicit LoadedSermon(const QString &input)
    {
        const QFileInfo in(input);
        if (!in.isFile())
            throw FileNotFoundError(QStringLiteral("找不到文件：%1").arg(input));
        if (!m_scratch.isValid())
            throw RuntimeError(QStringLiteral("无法创建临时文件夹"));
        m_store = std::make_unique<SermonStore>(QDir(m_scratch.path()).filePath(QStringLiteral("sermons")));
        // The extension is compared in lower case, so "Deck.PPTX" is imported as PowerPoint.
        const QString kind = in.suffix().toLower();
        if (kind == u"pptx") {
            document = import_pptx(in.absoluteFilePath(), *m_store);
            notes = import_notes_list(document);
        } else if (kind == u"sermon") {
            document = m_store->load_package(in.absoluteFilePath());
        } else {
            // The sermon.json is saved into the scratch store first, and only then are its
            // pictures copied into the store's assets folder for the document's id.
            document = m_store->load_path(in.absoluteFilePath());
            m_store->save(document);
            copy_assets(QDir(in.absolutePath()).filePath(QStringLiteral("assets")), m_store->assets_dir(document.id));
        }
    }

    SermonStore &store() { return *m_store; }
    QString work_folder() const { return m_store->sermon_dir(document.id); }

    SermonDocument document;
    QStringList notes;

private:
    QTemporaryDir m_scratch; // declared first: removed after the store is gone
    std::unique_ptr<SermonStore> m_store;
};

} // namespace

ConvertResult convert_sermon(const QString &input, const QString &output)
{
    // The output extension is checked before the input is read, so a wrong name fails without
    // loading anything.
    const QString out_kind = QFileInfo(output).suffix().toLower();
    if (out_kind != u"sermon" && out_kind != u"pptx")
        throw ValueError(QStringLiteral("输出文件须以 .sermon 或 .pptx 结尾：%1").arg(output));
    LoadedSermon sermon(input);
    ConvertResult result;
    result.notes = sermon.notes;
    if (out_kind == u"sermon")
        result.written.append(sermon.store().save_package(sermon.document, output));
    else
        result.written.append(export_pptx(sermon.document, output, sermon.store()));
    return result;
}

ConvertResult render_sermon_pngs(const QString &input, const QString &folder)
{
    LoadedSermon sermon(input);
    const SermonDocument &document = sermon.document;
    const QSize canvas = document.canvas_size();

    SlideStage stage;
    // Showing the stage with this attribute set gives it a real size for drawing while keeping it
    // off the screen.
    stage.setAttribute(Qt::WA_DontShowOnScreen);
    // Height follows the canvas ratio: a 1600×900 canvas gives 1920×(1920×900/1600) = 1920×1080.
    stage.resize(PNG_WIDTH, qRound(double(PNG_WIDTH) * canvas.height() / canvas.width()));
    stage.set_assets_root(sermon.work_folder());
    stage.show();
    QList<QByteArray> pictures;
    for (const Slide &slide : document.slides) {
        stage.show_slide(document, slide, false);
        stage.reveal_all();
        const QPixmap picture = stage.grab_slide_pixmap();
        QByteArray png;
        QBuffer buffer(&png);
        // The page named in the error is 1-based: a failure on the third slide reports page 3.
        if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
            throw RuntimeError(QStringLiteral("无法绘制第%1页").arg(pictures.size() + 1));
        pictures.append(png);
    }

    // The folder is created only after every slide has been drawn, so a drawing failure leaves
    // nothing on disk.
    if (!QDir().mkpath(folder))
        throw RuntimeError(QStringLiteral("无法创建文件夹：%1").arg(folder));
    ConvertResult result;
    result.notes = sermon.notes;
    // Numbers are zero-padded to at least two digits, widening with the count: 9 slides give
    // slide_09.png, 120 slides give slide_001.png … slide_120.png.
    const int digits = std::max(2, int(QString::number(pictures.size()).size()));
    for (int i = 0; i < pictures.size(); ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("slide_%1.png").arg(i + 1, digits, 10, QLatin1Char('0')));
        QSaveFile file(path);
        // A short write or failed commit throws; files written before it stay in place.
        if (!file.open(QIODevice::WriteOnly) || file.write(pictures.at(i)) != pictures.at(i).size() || !file.commit())
            throw RuntimeError(QStringLiteral("无法写入：%1").arg(path));
        result.written.append(path);
    }
    return result;
}

} // namespace veridane::tools

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the PowerPoint tests share: the committed fixture decks, an import target over a plain
// folder, small zip and deck builders for hostile files, and LibreOffice as the reference reader.

#include "core/errors.h"
#include "core/sermon/pptx_import.h"
#include "core/sermon/sermon_json.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <utility>

namespace veridane::test {

inline QString pptx_fixture(const QString &name)
{
    return QDir(test_data_dir()).filePath(QStringLiteral("pptx/") + name);
}

// Work folders directly under a root, as the sermon store keeps them.
struct FolderTarget
{
    QString root;
    int saves = 0;
    int fail_on_save = 0; // 0: never; n: the n-th save throws

    pptx::ImportTarget target()
    {
        return pptx::ImportTarget{
            [this](SermonDocument &document) {
                // A failing save has made the folder already, as a full disk would leave it.
                QDir(root).mkpath(document.id + QStringLiteral("/assets"));
                if (++saves == fail_on_save)
                    throw RuntimeError(QStringLiteral("保存失败（测试）"));
                QFile file(QDir(root).filePath(document.id + QStringLiteral("/sermon.json")));
                if (!file.open(QIODevice::WriteOnly) || file.write(document_to_json(document)) < 0)
                    throw RuntimeError(QStringLiteral("无法写入"));
            },
            [this](const QString &id) {
                const QString dir = QDir(root).filePath(id + QStringLiteral("/assets"));
                QDir().mkpath(dir);
                return dir;
            },
            [this](const QString &id) { QDir(QDir(root).filePath(id)).removeRecursively(); }};
    }

    QString work_folder(const QString &id) const { return QDir(root).filePath(id); }
    QStringList folders() const { return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden); }
};

// A zip archive written entry by entry (names as given, nothing vetted): for hostile decks.
inline void write_zip(const QString &path, const QList<std::pair<QString, QByteArray>> &entries)
{
    QuaZip zip(path);
    zip.setUtf8Enabled(true);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto &[name, bytes] : entries) {
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, 9));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
    }
    zip.close();
    QCOMPARE(zip.getZipError(), 0);
}

// The entries of a minimal deck of one 16:9 slide whose spTree holds `shapes`; `extra` parts and
// slide relationships are added as given.
inline QList<std::pair<QString, QByteArray>> minimal_deck(const QByteArray &shapes, const QByteArray &slide_rels = {},
                                                          const QList<std::pair<QString, QByteArray>> &extra = {})
{
    const QByteArray ns = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                          "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QList<std::pair<QString, QByteArray>> entries{
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {QStringLiteral("_rels/.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"ppt/presentation.xml\"/></Relationships>"},
        {QStringLiteral("ppt/presentation.xml"),
         "<p:presentation " + ns + "><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId2\"/></p:sldIdLst>"
         "<p:sldSz cx=\"12192000\" cy=\"6858000\"/></p:presentation>"},
        {QStringLiteral("ppt/_rels/presentation.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "slide\" Target=\"slides/slide1.xml\"/></Relationships>"},
        {QStringLiteral("ppt/slides/slide1.xml"),
         "<p:sld " + ns + "><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/>"
         "</p:nvGrpSpPr><p:grpSpPr/>" + shapes + "</p:spTree></p:cSld></p:sld>"},
        {QStringLiteral("ppt/slides/_rels/slide1.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + slide_rels
             + "</Relationships>"},
    };
    entries.append(extra);
    return entries;
}

inline QByteArray picture_shape(int id, const QByteArray &blip_attribute, qint64 x = 914400)
{
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"" + QByteArray::number(id) + "\" name=\"pic\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>"
           "<p:blipFill><a:blip " + blip_attribute + "/></p:blipFill><p:spPr><a:xfrm><a:off x=\"" + QByteArray::number(x)
           + "\" y=\"914400\"/><a:ext cx=\"914400\" cy=\"914400\"/></a:xfrm></p:spPr></p:pic>";
}

inline QByteArray image_relationship(const QByteArray &id, const QByteArray &target, bool external = false)
{
    return "<Relationship Id=\"" + id
           + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"" + target
           + "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

// LibreOffice as the reference consumer: converts every file in one run (it starts slowly) with a
// private profile. Returns false with a reason when soffice is missing, so the caller can skip.
struct LibreOffice
{
    static QString executable() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

    // Converts the files into out_dir ("odp", "pdf"…); the outputs keep the base names.
    static bool convert(const QStringList &files, const QString &format, const QString &out_dir, QString *error)
    {
        const QString soffice = executable();
        if (soffice.isEmpty()) {
            *error = QStringLiteral("soffice not installed");
            return false;
        }
        QTemporaryDir profile;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(QUrl::FullyEncoded),
                              QStringLiteral("--headless"), QStringLiteral("--norestore"),
                              QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), out_dir};
        arguments += files;
        process.start(soffice, arguments);
        if (!process.waitForFinished(180000)) {
            process.kill();
            process.waitForFinished(5000);
            *error = QStringLiteral("soffice timed out");
            return false;
        }
        if (process.exitCode() != 0) {
            *error = QString::fromLocal8Bit(process.readAll());
            return false;
        }
        return true;
    }
};

} // namespace veridane::test

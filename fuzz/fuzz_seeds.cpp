// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpora of the fuzz targets from the test fixtures (built with the targets, run
// by the build): fuzz_seeds TESTS_DATA_DIR OUT_DIR. Each target gets a folder of its own:
// sermon JSON documents, text contents and family names, packages and decks in the text form of
// zip_text.h (pictures larger than a few kilobytes replaced by a small one, so that the inputs
// stay quick to mutate), and a few small hand-made inputs that reach the corners the fixtures do
// not (hostile names, scaled groups, group animations, cuts).

#include "zip_text.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

using namespace veridane::fuzz;

namespace {

// Output root from the command line; it is set by main before any seeding function runs, and each
// target's seeds go in a subfolder of it.
QString g_out;
// Counts only the seed files written in full; main's exit status depends on it being above zero.
int g_written = 0;

// Creates the target's folder if needed and writes the bytes to a file named by the hex SHA-1 of
// those bytes, so two identical seeds end up as one file.
void seed(const QString &target, const QByteArray &bytes)
{
    const QDir dir(QDir(g_out).filePath(target));
    dir.mkpath(QStringLiteral("."));
    // Named by content, like libFuzzer's own corpus files, so that a rerun writes the same files.
    QFile file(dir.filePath(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex())));
    // A failed open or a short write is not counted and not reported; the seed is silently lost.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        ++g_written;
}

// An unreadable fixture yields an empty QByteArray, which then becomes an empty seed rather than
// an error.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Encodes a 4 by 3 solid-colour image as PNG in memory; it stands in for large pictures so that
// the inputs stay small.
QByteArray small_png()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Declares the a:, r: and p: prefixes that every slide built by slide_text uses.
const QByteArray NS = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                      "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

// A slide part (the target adds the package's frame) holding the given shapes and timing.
QByteArray slide_text(const QByteArray &shapes, const QByteArray &after_tree = {})
{
    // Starts with the text form's "@@ name" header line for one entry. The spTree opens with its
    // own group properties before the shapes. after_tree lands after cSld, where a slide's
    // transition and timing go.
    return "@@ ppt/slides/slide1.xml\n<p:sld " + NS + "><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/>"
           "<p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>" + shapes + "</p:spTree></p:cSld>" + after_tree + "</p:sld>";
}

// A filled ellipse shape with the given id and transform, whose colour carries an alpha of 50000.
QByteArray filled(int id, const QByteArray &xfrm)
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + QByteArray::number(id) + "\" name=\"s\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>"
           + xfrm + "<a:prstGeom prst=\"ellipse\"/><a:solidFill><a:srgbClr val=\"C0504D\"><a:alpha val=\"50000\"/></a:srgbClr>"
           "</a:solidFill></p:spPr></p:sp>";
}

void json_seeds(const QString &data)
{
    // Fixture documents come first, in name order within the json folder and then the sermon
    // folder, followed by the hand-made ones.
    QList<QByteArray> documents;
    for (const QString &folder : {QStringLiteral("json"), QStringLiteral("sermon")}) {
        const QDir dir(QDir(data).filePath(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            documents.append(read(dir.filePath(name)));
    }
    // Hand-made documents: an empty object; one with NaN, infinite and huge numbers, a zero
    // duration and a string opacity; and one with a runs content in mixed colour forms, odd style
    // values and nested meta.
    documents += QList<QByteArray>{
        "{}",
        R"({"aspect":"4:3","slides":[{"transition":{"kind":"fade","duration_ms":0},"elements":[{"type":"shape","x":NaN,)"
        R"("y":Infinity,"w":-Infinity,"h":1e308,"z":1e20,"style":{"font_size":1e300,"opacity":"0.5"}}],)"
        R"("animations":[{"element_id":"e","duration_ms":0,"kind":"zoom","trigger":"after_previous"}]}]})",
        R"({"slides":[{"background":{"type":"image","value":"assets/a.png","fit":"contain"},"elements":[{"id":"t",)"
        R"("type":"text","content":"<!--vd-runs-->[{\"t\":\"甲\",\"c\":\"#ff0000\"},{\"t\":\"\\n\",\"c\":\"fff\"}]",)"
        R"("style":{"color":"#12","align":"right","wrap":false,"line_spacing":0,"tab_stop":"x"}}]}],"meta":{"x":[1,{"y":null}]}})",
    };
    // Each document seeds both the JSON reader target and the export target.
    for (const QByteArray &document : std::as_const(documents)) {
        seed(QStringLiteral("fuzz_sermon_json"), document);
        seed(QStringLiteral("fuzz_pptx_export"), document);
    }

    // Packages: each document with pictures, and the names a hostile package tries.
    const QByteArray png = small_png();
    // The first fixture, or the hand-made "{}" when the data folder has no JSON fixtures.
    const QByteArray document = documents.value(0, "{}");
    // Package seeds: a normal package with a nested asset and a stray file; parent-folder names
    // with slashes and with backslashes; absolute, drive and stream names; an entry marked as a
    // link; deflated entries with a traversing id and a folder entry; and a package without
    // sermon.json.
    const QList<QByteArray> packages{
        "@@ sermon.json\n" + document + "\n@@ assets/a.png\n" + png + "\n@@ assets/sub/b.png\n" + png + "\n@@ other/c.txt\nx",
        "@@ sermon.json\n{}\n@@ assets/../../../../x.png\n" + png,
        "@@ sermon.json\n{}\n@@ assets\\..\\..\\x.png\n" + png,
        "@@ sermon.json\n{}\n@@ /abs/x.png\n" + png + "\n@@ C:/x.png\nx\n@@ assets/a.png:stream\nx",
        "@@ sermon.json\n{}\n@@ assets/link.png !link\n../../../../etc/passwd",
        "@@ sermon.json !deflate\n{\"id\":\"../../x\",\"title\":\"t\"}\n@@ assets/\n\n@@ assets/a.png !deflate\n" + png,
        "@@ assets/a.png\n" + png,
    };
    for (const QByteArray &package : packages)
        seed(QStringLiteral("fuzz_sermon_package"), package);
    // Every document is also wrapped as a package that holds only sermon.json.
    for (const QByteArray &d : std::as_const(documents))
        seed(QStringLiteral("fuzz_sermon_package"), "@@ sermon.json\n" + d);
}

void rich_text_seeds()
{
    // The first byte picks the branch in fuzz_rich_text by its value modulo 4: 0 is a runs body
    // (the target adds the marker), 1 is a legacy HTML body, 2 is a content taken as it stands,
    // and 3 is a family name.
    const QList<QByteArray> seeds{
        QByteArray(1, '\0') + R"([{"t":"神爱世人","c":"#ffd966"},{"t":"\n","c":"FFFFFF"},{"t":"𝄞 tab\t","c":null},{"c":"#000"},5])",
        QByteArray(1, '\0') + R"({"t":"x"})",
        QByteArray(1, '\0') + "[{\"t\":\"a\",\"c\":\"#12345678\"}",
        QByteArray(1, '\1') + R"(<p><span style="color:#FF0000">红&nbsp;色&#12288;&amp;lt;</span><span style="color:00ff00">绿&quot;</span></p>)",
        QByteArray(1, '\1') + "<b>无颜色</b> &amp;nbsp; <br/>",
        QByteArray(1, '\2') + "  在此输入  ",
        QByteArray(1, '\2') + "<!--vd-runs-->[{\"t\":\"双击编辑文字\"}]",
        QByteArray(1, '\2') + "<!--vd-html--><span style=\"color:#fff\">在此输入</span>",
        QByteArray(1, '\3') + "汉仪旗黑 95 ExtraBold",
        QByteArray(1, '\3') + "Source Han Sans SC Heavy",
        QByteArray(1, '\3') + "Noto-Sans_CJK Light 2.5",
        QByteArray(1, '\3') + "  ",
    };
    for (const QByteArray &s : seeds)
        seed(QStringLiteral("fuzz_rich_text"), s);
}

// The parts the import can reach from the package's root through the relationships it follows,
// with their relationship parts: the themes, properties and unused layouts of a real deck only
// make its inputs slower to mutate.
QList<TextEntry> reachable_parts(const QList<TextEntry> &entries)
{
    // Holds pointers into entries, which stay valid while the const list passed in lives.
    QHash<QString, const TextEntry *> by_name;
    for (const TextEntry &entry : entries)
        by_name.insert(entry.name, &entry);
    static const QRegularExpression relationship(QStringLiteral("<Relationship\\b[^>]*>"));
    // Only relationships whose type URI ends in one of these six words are followed, so a theme,
    // for example, is dropped.
    static const QRegularExpression type(QStringLiteral("Type=\"[^\"]*/(officeDocument|slide|slideLayout|slideMaster|image|core-properties)\""));
    static const QRegularExpression target(QStringLiteral("Target=\"([^\"]*)\""));
    // The empty name stands for the package root. For "" lastIndexOf gives -1, so folder is "" and
    // rels is "_rels/.rels".
    QStringList wanted{QString()};
    QSet<QString> kept;
    // Breadth-first walk: each part is taken from the front of the queue, kept, and then its
    // relationship part is read for more targets.
    while (!wanted.isEmpty()) {
        const QString part = wanted.takeFirst();
        // For "ppt/slides/slide1.xml", slash is 10, folder is "ppt/slides/" and rels is
        // "ppt/slides/_rels/slide1.xml.rels".
        const qsizetype slash = part.lastIndexOf(u'/');
        const QString folder = part.left(slash + 1);
        const QString rels = folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
        // The root is not an entry, so it is never kept itself.
        if (!part.isEmpty())
            kept.insert(part);
        // A part without a relationship part is a leaf and adds nothing to the queue.
        if (!by_name.contains(rels))
            continue;
        kept.insert(rels);
        const QString text = QString::fromUtf8(by_name.value(rels)->data);
        for (auto it = relationship.globalMatch(text); it.hasNext();) {
            const QString element = it.next().captured();
            const QRegularExpressionMatch to = target.match(element);
            const QRegularExpressionMatch kind = type.match(element);
            // Targets marked External, for example by a TargetMode attribute, are skipped, as are
            // relationships lacking a followed type or a target.
            if (!kind.hasMatch() || !to.hasMatch() || element.contains(QStringLiteral("External")))
                continue;
            // A master lists every layout; the import only goes from a slide to its layout.
            if (part.contains(QStringLiteral("slideMasters/")) && kind.captured(1) != u"image")
                continue;
            // A leading slash makes the target package-absolute. Otherwise it is relative to the
            // part's folder: "ppt/slides/" plus "../slideLayouts/slideLayout1.xml" cleans to
            // "ppt/slideLayouts/slideLayout1.xml".
            QString resolved = to.captured(1).startsWith(u'/') ? to.captured(1).mid(1) : QDir::cleanPath(folder + to.captured(1));
            // Parts that are already kept are not queued again, so a cycle of relationships ends.
            // Targets missing from the package are ignored.
            if (by_name.contains(resolved) && !kept.contains(resolved))
                wanted.append(resolved);
        }
    }
    QList<TextEntry> result;
    // The result keeps the package's original entry order.
    for (const TextEntry &entry : entries) {
        if (kept.contains(entry.name))
            result.append(entry);
    }
    return result;
}

void pptx_seeds(const QString &data)
{
    const QByteArray png = small_png();
    const QDir dir(QDir(data).filePath(QStringLiteral("pptx")));
    // Only the first deck in name order is written with deflated entries.
    bool first = true;
    for (const QString &name : dir.entryList({QStringLiteral("*.pptx")}, QDir::Files, QDir::Name)) {
        // Round-trips each deck through the text form, then prunes it to the parts the import
        // reaches.
        QList<TextEntry> entries = reachable_parts(parse_zip_text(zip_to_text(dir.filePath(name))));
        for (TextEntry &entry : entries) {
            // Non-XML parts over 4096 bytes, such as pictures, become the small PNG. Relationship
            // parts are kept as they are.
            if (entry.data.size() > 4096 && !entry.name.endsWith(u".xml") && !entry.name.endsWith(u".rels"))
                entry.data = png;
            entry.deflate = first; // one deck whose parts are read through inflate
        }
        first = false;
        seed(QStringLiteral("fuzz_pptx_import"), entries_to_text(entries));
    }
    // A group whose own extent is ext and whose child extent is ch_ext, offset by 914400 EMU (one
    // inch) in x. The ratio of the two extents scales the children inside.
    auto group = [](int id, const QByteArray &ext, const QByteArray &ch_ext, const QByteArray &inner) {
        return "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + QByteArray::number(id) + "\" name=\"g\"/><p:cNvGrpSpPr/><p:nvPr/>"
               "</p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"914400\" y=\"0\"/><a:ext " + ext + "/><a:chOff x=\"0\" y=\"0\"/>"
               "<a:chExt " + ch_ext + "/></a:xfrm></p:grpSpPr>" + inner + "</p:grpSp>";
    };
    // Offsets and extents are in EMU: 914400 by 457200 is one inch by half an inch.
    const QByteArray box = "<a:xfrm><a:off x=\"100\" y=\"200\"/><a:ext cx=\"914400\" cy=\"457200\"/></a:xfrm>";
    // Extents close to the largest 64-bit integer. Nested in a group whose child extent is 1, they
    // give an enormous scale factor.
    const QByteArray huge = "cx=\"9000000000000000000\" cy=\"9000000000000000000\"";
    const QByteArray unit = "cx=\"1\" cy=\"1\"";
    // Timing with a click-triggered wipe on shape 10, with a delay and an inner duration, and a
    // with-previous motion effect on shape 11 that has neither an id nor a duration.
    const QByteArray effects =
        "<p:timing><p:tnLst><p:par><p:cTn id=\"1\" nodeType=\"tmRoot\"><p:childTnLst>"
        "<p:par><p:cTn id=\"2\" presetID=\"2\" presetClass=\"entr\" presetSubtype=\"8\" nodeType=\"clickEffect\" dur=\"750\">"
        "<p:stCondLst><p:cond delay=\"250\"/></p:stCondLst><p:childTnLst><p:animEffect filter=\"wipe(down)\"><p:cBhvr>"
        "<p:cTn id=\"3\" dur=\"2000\"/><p:tgtEl><p:spTgt spid=\"10\"/></p:tgtEl></p:cBhvr></p:animEffect></p:childTnLst></p:cTn></p:par>"
        "<p:par><p:cTn presetID=\"53\" presetClass=\"entr\" nodeType=\"withEffect\"><p:childTnLst><p:animMotion><p:cBhvr>"
        "<p:tgtEl><p:spTgt spid=\"11\"/></p:tgtEl></p:cBhvr></p:animMotion></p:childTnLst></p:cTn></p:par>"
        "</p:childTnLst></p:cTn></p:par></p:tnLst></p:timing>";
    // Four slide seeds: nested hugely scaled groups; a group with zero and negative child extents
    // plus a cut transition; a title placeholder with an extreme font size, theme fonts and a tab,
    // plus a morph transition; and a picture with its relationship part and media.
    const QList<QByteArray> slides{
        slide_text(group(10, huge, unit, group(11, huge, unit, filled(12, box))), effects),
        slide_text(group(10, "cx=\"1\" cy=\"1\"", "cx=\"0\" cy=\"-5\"", filled(12, box) + filled(13, box)) + filled(11, box),
                   "<p:transition spd=\"fast\" dur=\"0\"><p:cut/></p:transition>" + effects),
        slide_text("<p:sp><p:nvSpPr><p:cNvPr id=\"5\" name=\"t\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr><p:ph type=\"title\"/></p:nvPr>"
                   "</p:nvSpPr><p:spPr/><p:txBody><a:bodyPr wrap=\"none\" lIns=\"-91440\"/><a:p><a:pPr algn=\"ctr\"><a:lnSpc>"
                   "<a:spcPts val=\"3600\"/></a:lnSpc><a:defRPr sz=\"4400\"/></a:pPr><a:r><a:rPr sz=\"999999999\" b=\"1\">"
                   "<a:solidFill><a:schemeClr val=\"accent2\"/></a:solidFill><a:latin typeface=\"+mj-lt\"/><a:ea typeface=\"黑体 Heavy\"/>"
                   "</a:rPr><a:t>标题</a:t></a:r><a:br/><a:r><a:rPr><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></a:rPr>"
                   "<a:t>\t第二行</a:t></a:r></a:p></p:txBody></p:sp>",
                   "<p:transition><p:morph/></p:transition>"),
        slide_text("<p:pic><p:nvPicPr><p:cNvPr id=\"4\" name=\"p\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill>"
                   "<a:blip r:embed=\"rId2\"/></p:blipFill><p:spPr>" + box + "</p:spPr></p:pic>")
            + "\n@@ ppt/slides/_rels/slide1.xml.rels\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
              "relationships\"><Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              "relationships/image\" Target=\"../media/a.png\"/></Relationships>\n@@ ppt/media/a.png\n" + png,
    };
    for (const QByteArray &s : slides)
        seed(QStringLiteral("fuzz_pptx_import"), s);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exactly two arguments are required; anything else prints the usage and exits with status 2.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds TESTS_DATA_DIR OUT_DIR\n");
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    g_out = QString::fromLocal8Bit(argv[2]);
    // The three seeding steps are independent of one another and write to separate target folders.
    json_seeds(data);
    rich_text_seeds();
    pptx_seeds(data);
    std::printf("fuzz_seeds: %d seeds written to %s\n", g_written, argv[2]);
    // Exits with status 1 when no seed at all was written.
    return g_written > 0 ? 0 : 1;
}

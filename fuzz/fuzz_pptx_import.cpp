// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The PowerPoint import and then the export of what it made, on decks in the text form of
// zip_text.h (or raw zips). A deck that lacks the package's frame gets one: without
// "ppt/presentation.xml" every "ppt/slides/*.xml" entry becomes a slide in the order given, so
// that mutations spend themselves on slide XML. Properties: an import either fails with an Error
// and leaves no work folder, or makes a document within its bounds (slides, elements and steps per
// slide, records for the file's size, every coordinate finite and in the canvas range) whose saved
// sermon.json reads back as the same records and writes to the same text; the export of it opens
// again with as many slides.

#include "core/errors.h"
#include "core/sermon/canvas_bounds.h"
#include "core/sermon/pptx_export.h"
#include "core/sermon/pptx_import.h"
#include "core/sermon/pptx_reader.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/sermon_store.h"
#include "fuzz_support.h"
#include "zip_text.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>

using namespace veridane;

namespace {

void add_frame(QList<veridane::fuzz::TextEntry> &entries)
{
    auto has = [&entries](QStringView name) {
        return std::any_of(entries.cbegin(), entries.cend(), [name](const auto &e) { return e.name == name; });
    };
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const QByteArray rels_open = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    if (!has(u"_rels/.rels"))
        entries.append({QStringLiteral("_rels/.rels"), rels_open + "<Relationship Id=\"rId1\" Type=\"" + rel
                                                           + "officeDocument\" Target=\"ppt/presentation.xml\"/></Relationships>"});
    if (has(u"ppt/presentation.xml"))
        return;
    static const QRegularExpression slide_part(QStringLiteral("^ppt/slides/[^/]+\\.xml$"));
    QByteArray ids;
    QByteArray rels = rels_open;
    int n = 0;
    for (const auto &entry : std::as_const(entries)) {
        if (!slide_part.match(entry.name).hasMatch())
            continue;
        ++n;
        ids += "<p:sldId id=\"" + QByteArray::number(255 + n) + "\" r:id=\"rId" + QByteArray::number(n) + "\"/>";
        rels += "<Relationship Id=\"rId" + QByteArray::number(n) + "\" Type=\"" + rel + "slide\" Target=\"slides/"
                + entry.name.mid(11).toUtf8() + "\"/>";
    }
    entries.append({QStringLiteral("ppt/presentation.xml"),
                    "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
                    "xmlns:r=\"" + rel.chopped(1) + "\"><p:sldIdLst>" + ids
                        + "</p:sldIdLst><p:sldSz cx=\"12192000\" cy=\"6858000\"/></p:presentation>"});
    if (!has(u"ppt/_rels/presentation.xml.rels"))
        entries.append({QStringLiteral("ppt/_rels/presentation.xml.rels"), rels + "</Relationships>"});
}

bool bounded(double value)
{
    return std::isfinite(value) && std::abs(value) <= COORDINATE_LIMIT;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    veridane::fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray detail = input.toByteArray();
    const QString scratch = veridane::fuzz::scratch();
    veridane::fuzz::empty_folder(scratch);
    const QString deck = QDir(scratch).filePath(QStringLiteral("in.pptx"));
    if (!veridane::fuzz::write_input_zip(input, deck, add_frame))
        return 0;

    const QString root = QDir(scratch).filePath(QStringLiteral("sermons"));
    SermonStore store(root);
    SermonDocument document;
    try {
        document = import_pptx(deck, store);
    } catch (const Error &) {
        FUZZ_CHECK(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty(), detail);
        return 0;
    }

    const pptx::ImportLimits limits;
    FUZZ_CHECK(!document.slides.isEmpty() && document.slides.size() <= limits.slides, detail);
    FUZZ_CHECK(document.import_notes.size() <= 40, detail);
    qint64 records = 0;
    for (const Slide &slide : document.slides) {
        FUZZ_CHECK(slide.elements.size() <= limits.elements_per_slide, detail);
        FUZZ_CHECK(slide.animations.size() <= limits.steps_per_slide, detail);
        for (const Element &e : slide.elements)
            FUZZ_CHECK(bounded(e.x) && bounded(e.y) && bounded(e.w) && bounded(e.h), detail);
        records += 1 + slide.elements.size() + slide.animations.size();
    }
    FUZZ_CHECK(records <= pptx::ImportBudget(limits, QFileInfo(deck).size()).allowed_records(), detail);

    QFile json(QDir(store.sermon_dir(document.id)).filePath(QStringLiteral("sermon.json")));
    FUZZ_CHECK(json.open(QIODevice::ReadOnly), detail);
    const QByteArray saved = json.readAll();
    SermonDocument read = document_from_json(saved);
    read.import_notes = document.import_notes;
    read.import_skip_count = document.import_skip_count;
    FUZZ_CHECK(read == document, detail);
    FUZZ_CHECK(document_to_json(read) == saved, detail);

    const QString out = QDir(scratch).filePath(QStringLiteral("out.pptx"));
    try {
        export_pptx(document, out, store);
    } catch (const ValueError &) {
        return 0; // a text colour of six characters that are not hexadecimal, as documented
    }
    pptx::PptxReader exported(out);
    FUZZ_CHECK(exported.slides().size() == document.slides.size(), detail);
    return 0;
}

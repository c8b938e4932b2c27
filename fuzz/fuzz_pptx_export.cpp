// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The PowerPoint export of any document the sermon JSON reader accepts (pictures resolve into an
// empty work folder, so they are left out as missing files). The export either refuses a text
// colour that is not hexadecimal, as documented, or writes a deck that opens again with one slide
// per slide, at most one shape per element, and every position and size within what the canvas
// range becomes in EMU.

#include "core/errors.h"
#include "core/sermon/canvas_bounds.h"
#include "core/sermon/pptx_export.h"
#include "core/sermon/pptx_reader.h"
#include "core/sermon/sermon_format_error.h"
#include "core/sermon/sermon_json.h"
#include "fuzz_support.h"

#include <cmath>
#include <cstdint>

using namespace veridane;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    veridane::fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    SermonDocument document;
    try {
        document = document_from_json(input);
    } catch (const SermonFormatError &) {
        return 0;
    }
    const QString scratch = veridane::fuzz::scratch();
    const QString work = QDir(scratch).filePath(QStringLiteral("work"));
    const QString out = QDir(scratch).filePath(QStringLiteral("out.pptx"));
    try {
        pptx::export_presentation(document, out, [&work](const QString &relative) { return QDir(work).filePath(relative); });
    } catch (const ValueError &) {
        return 0;
    }
    pptx::PptxReader reader(out);
    FUZZ_CHECK(reader.slides().size() == document.slides.size(), input);
    // 6350 EMU per canvas pixel is the largest scale of either slide size.
    const double largest = COORDINATE_LIMIT * 6350.0;
    for (qsizetype i = 0; i < reader.slides().size(); ++i) {
        const QList<pptx::Shape> shapes = reader.shapes(reader.slides().at(i));
        FUZZ_CHECK(shapes.size() <= document.slides.at(i).elements.size(), input);
        for (const pptx::Shape &shape : shapes) {
            for (qint64 value : {shape.box.left, shape.box.top, shape.box.width, shape.box.height})
                FUZZ_CHECK(std::abs(double(value)) <= largest, input);
        }
    }
    return 0;
}

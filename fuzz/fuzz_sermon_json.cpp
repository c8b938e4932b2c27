// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The sermon JSON reader on any bytes. Only SermonFormatError may come out; what is read keeps the
// promises the editor and the player rely on (coordinates finite and in the canvas range, numbers
// in their ranges, words in their vocabularies, at least one slide, elements in z order); and
// writing is a fixed point: what the reader makes of the written text is written to the same text
// and holds the same records.

#include "core/sermon/canvas_bounds.h"
#include "core/sermon/sermon_format_error.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/sermon_vocabulary.h"
#include "fuzz_support.h"

#include <cmath>
#include <cstdint>

using namespace veridane;

namespace {

bool bounded(double value)
{
    return std::isfinite(value) && std::abs(value) <= COORDINATE_LIMIT;
}

void check_promises(const SermonDocument &document, const QByteArray &input)
{
    FUZZ_CHECK(!document.slides.isEmpty(), input);
    FUZZ_CHECK(!document.id.isEmpty() && !document.title.isEmpty(), input);
    FUZZ_CHECK(in_vocabulary(ASPECTS, document.aspect), input);
    for (const Slide &slide : document.slides) {
        FUZZ_CHECK(in_vocabulary(BACKGROUND_TYPES, slide.background.type) && !slide.background.fit.isEmpty(), input);
        FUZZ_CHECK(in_vocabulary(TRANSITION_KINDS, slide.transition.kind), input);
        FUZZ_CHECK(slide.transition.duration_ms >= 0 && slide.transition.duration_ms <= 3000, input);
        for (qsizetype i = 0; i < slide.elements.size(); ++i) {
            const Element &e = slide.elements.at(i);
            FUZZ_CHECK(bounded(e.x) && bounded(e.y) && bounded(e.w) && bounded(e.h), input);
            FUZZ_CHECK(std::isfinite(e.rotation), input);
            FUZZ_CHECK(i == 0 || slide.elements.at(i - 1).z <= e.z, input);
            FUZZ_CHECK(in_vocabulary(ELEMENT_TYPES, e.type), input);
            FUZZ_CHECK(e.type != u"shape" || in_vocabulary(SHAPE_KINDS, e.shape), input);
            const ElementStyle &s = e.style;
            FUZZ_CHECK(s.opacity >= 0.0 && s.opacity <= 1.0, input);
            FUZZ_CHECK(s.line_spacing >= 80 && s.line_spacing <= 300, input);
            FUZZ_CHECK(s.tab_stop >= 24 && s.tab_stop <= 800, input);
            FUZZ_CHECK(in_vocabulary(ALIGN_H, s.align) && in_vocabulary(ALIGN_V, s.v_align), input);
        }
        for (const AnimStep &step : slide.animations) {
            FUZZ_CHECK(step.duration_ms >= 50 && step.delay_ms >= 0, input);
            FUZZ_CHECK(in_vocabulary(ANIM_KINDS, step.kind) && in_vocabulary(ANIM_TRIGGERS, step.trigger), input);
            FUZZ_CHECK(!step.id.isEmpty(), input);
        }
    }
}

} // namespace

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
    check_promises(document, input);

    const QByteArray first = document_to_json(document);
    SermonDocument again;
    try {
        again = document_from_json(first);
    } catch (const SermonFormatError &e) {
        veridane::fuzz::fail("the written document cannot be read again", e.message().toUtf8() + '\n' + input);
    }
    // meta is carried as JSON (a NaN in it is written as null), everything else is a record.
    FUZZ_CHECK(again.id == document.id && again.title == document.title && again.aspect == document.aspect, input);
    FUZZ_CHECK(again.slides == document.slides, input);
    FUZZ_CHECK(document_to_json(again) == first, input);
    return 0;
}

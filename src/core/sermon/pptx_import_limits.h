// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How much one PowerPoint import may make, so that a small file never becomes a huge document:
// slides per deck, elements and animation steps per slide, and an overall number of records that
// grows with the file's size. A real deck stays far below every bound; a file built to multiply
// (one group animated a thousand times, one slide listed a thousand times, a zip that inflates a
// thousandfold) meets them while it is being read.

#include <QtGlobal>

namespace veridane {

struct Slide;

namespace pptx {

struct ImportLimits
{
    // A sermon of 200 slides is long; song decks reach a few hundred.
    int slides = 1000;
    // Slides of real decks hold tens of objects; diagrams drawn shape by shape a few hundred.
    int elements_per_slide = 1000;
    // A slide whose every object enters one by one has as many steps as objects.
    int steps_per_slide = 1000;
    // Records (slides, elements, steps) any file may make, and one more per this many bytes of the
    // file: compressed slide XML costs tens of bytes per record, a zip bomb a fraction of a byte.
    qint64 base_records = 2000;
    qint64 file_bytes_per_record = 8;

    static ImportLimits unlimited();
};

// The overall count of one import against its limits.
class ImportBudget
{
public:
    ImportBudget(const ImportLimits &limits, qint64 file_bytes);

    const ImportLimits &limits() const { return m_limits; }
    qint64 allowed_records() const { return m_allowed; }
    qint64 records() const { return m_records; }

    // Counts a finished slide with its elements and steps. Throws PptxFileTooLarge, which ends the
    // import, once the deck has made more records than its file size allows.
    void count(const Slide &slide);

private:
    ImportLimits m_limits;
    qint64 m_allowed = 0;
    qint64 m_records = 0;
};

} // namespace pptx

} // namespace veridane

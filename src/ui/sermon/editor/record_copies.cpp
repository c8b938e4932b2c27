// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/record_copies.h"

namespace veridane {

// Detaching here gives the copy its own element and animation storage, so a later write to either
// side leaves the other's records in place.
Slide unshared_copy(const Slide &slide)
{
    Slide copy = slide;
    copy.elements.detach();
    copy.animations.detach();
    return copy;
}

SermonDocument unshared_copy(const SermonDocument &document)
{
    SermonDocument copy = document;
    // The slide list is rebuilt one slide at a time so that every slide's lists are unshared as
    // well.
    copy.slides.clear();
    copy.slides.reserve(document.slides.size());
    for (const Slide &slide : document.slides)
        copy.slides.append(unshared_copy(slide));
    return copy;
}

} // namespace veridane

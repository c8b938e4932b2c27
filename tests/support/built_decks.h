// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// PowerPoint decks built in a test, a few kilobytes each: hostile ones that once made a small file
// grow into a huge or broken document, and a sermon deck as PowerPoint writes it (200 slides of
// text, pictures, groups, click-by-click entrance effects and timed transitions), which every bound
// of the import must let through unchanged.

#include "support/zip_fixture.h"

#include <QByteArray>
#include <QList>

namespace veridane::test {

// One slide: the contents of its spTree, its p:timing (if any), its transition XML (if any) and the
// relationships it needs besides its layout.
struct BuiltSlide
{
    QByteArray shapes;
    QByteArray timing;
    QByteArray transition;
    QByteArray background; // a p:bg element, or nothing
    QByteArray relationships;
};

// A complete package: presentation, one master and layout, the slides as slide1.xml … and the
// slide list naming them in `order` (indices into slides; every slide once when empty).
// `media` entries ("ppt/media/…", bytes) are added as they are.
QList<ZipFixtureEntry> build_deck(const QList<BuiltSlide> &slides, const QList<int> &order = {},
                                  const QList<ZipFixtureEntry> &media = {});

// One group of `shapes` filled rectangles and `effects` entrance effects (without ids, as some
// producers write them) that all target the group.
QList<ZipFixtureEntry> group_amplification_deck(int shapes = 1000, int effects = 1000);

// `slides` distinct slides, each a group of `shapes` filled squares entering at once: as many
// records (elements and steps) as a few bytes of the file can be made to ask for.
QList<ZipFixtureEntry> dense_deck(int slides, int shapes = 1000);

// One slide of `shapes` filled rectangles, each with its own entrance effect, named `times` times
// in the slide list.
QList<ZipFixtureEntry> repeated_slide_deck(int times = 500, int shapes = 200);

// `depth` groups nested in one another, each scaling its child space by extent / child extent
// (9e18 / 1 by default), around one filled rectangle.
QList<ZipFixtureEntry> scaled_group_deck(int depth, qint64 extent = 9000000000000000000LL, qint64 child_extent = 1);

// Three slides: a cut (no transition, 0 ms), a fade of PowerPoint's 0.01 s and a plain fade.
QList<ZipFixtureEntry> cut_transition_deck();

// A sermon as a preacher builds it in PowerPoint: title, scripture and point slides in turn, with
// two-colour text, pictures, grouped diagrams, backgrounds, 8 to 24 entrance effects per slide (by
// click, with and after the previous one, by group and by shape) and a timed transition on each.
QList<ZipFixtureEntry> sermon_deck(int slides = 200);

} // namespace veridane::test

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fixed words of the sermon JSON form (aspects, element and background types, alignments,
// animation kinds and triggers, transitions) with the Chinese labels the editor lists show, and
// the file-dialog filters of sermon files. Values are exactly the strings stored in files.

#include <QSize>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>

namespace veridane {

template<std::size_t N>
using Vocabulary = std::array<QStringView, N>;

inline constexpr Vocabulary<2> ASPECTS{u"16:9", u"4:3"};

struct AspectSize
{
    QStringView aspect;
    int width;
    int height;
};
inline constexpr std::array<AspectSize, 2> ASPECT_SIZE{{{u"16:9", 1920, 1080}, {u"4:3", 1600, 1200}}};

inline constexpr Vocabulary<3> ELEMENT_TYPES{u"text", u"image", u"shape"};
inline constexpr Vocabulary<2> BACKGROUND_TYPES{u"color", u"image"};
inline constexpr Vocabulary<4> ALIGN_H{u"left", u"center", u"right", u"justify"};
inline constexpr Vocabulary<4> ALIGN_V{u"top", u"middle", u"bottom", u"distribute"};
inline constexpr Vocabulary<3> SHAPE_KINDS{u"rect", u"ellipse", u"round-rect"};
inline constexpr Vocabulary<3> SHAPE_KIND_LABELS{u"矩形", u"椭圆", u"圆角矩形"};

// The direction in a label is where the element comes from.
inline constexpr Vocabulary<10> ANIM_KINDS{u"fade",      u"fly-up",    u"fly-down",  u"fly-left",  u"fly-right",
                                           u"zoom",      u"wipe-up",   u"wipe-down", u"wipe-left", u"wipe-right"};
inline constexpr Vocabulary<10> ANIM_KIND_LABELS{u"淡入",      u"飞入·自下", u"飞入·自上", u"飞入·自右", u"飞入·自左",
                                                 u"缩放",      u"擦除·自下", u"擦除·自上", u"擦除·自右", u"擦除·自左"};

inline constexpr Vocabulary<3> ANIM_TRIGGERS{u"on_click", u"with_previous", u"after_previous"};
inline constexpr Vocabulary<3> ANIM_TRIGGER_LABELS{u"单击时", u"与上一动画同时", u"上一动画之后"};

inline constexpr Vocabulary<5> TRANSITION_KINDS{u"none", u"smooth", u"fade", u"push", u"wipe"};
// Said as the audience sees it: "fade" dissolves the slide into the next, "push" pushes it out.
inline constexpr Vocabulary<5> TRANSITION_LABELS{u"无切换", u"平滑", u"淡入淡出", u"推入", u"擦除"};
// The side a "push" or "wipe" brings the new slide in from, going forward; going back it comes
// from the opposite side. A transition without one comes from the right.
inline constexpr Vocabulary<4> TRANSITION_DIRECTIONS{u"right", u"left", u"bottom", u"top"};
inline constexpr Vocabulary<4> TRANSITION_DIRECTION_LABELS{u"自右", u"自左", u"自下", u"自上"};

// File dialogs of the editor; the entries of a filter list are joined with ";;".
inline constexpr QStringView PACKAGE_EXT = u".sermon";
inline constexpr QStringView PACKAGE_FILTER = u"讲篇 (*.sermon)";
inline constexpr QStringView LEGACY_FILTER = u"旧版讲篇 (sermon.json)";
inline constexpr QStringView PPTX_EXT = u".pptx";
inline constexpr QStringView PPTX_FILTER = u"PowerPoint (*.pptx)";
inline constexpr QStringView OPEN_FILTER = u"讲篇 (*.sermon);;PowerPoint (*.pptx);;旧版讲篇 (sermon.json);;所有文件 (*.*)";
inline constexpr QStringView SAVE_FILTER = u"讲篇 (*.sermon);;PowerPoint (*.pptx)";

template<std::size_t N>
constexpr bool in_vocabulary(const Vocabulary<N> &values, QStringView value)
{
    for (QStringView candidate : values) {
        if (candidate == value)
            return true;
    }
    return false;
}

// The label of a value from a pair of parallel lists; empty for a value outside the list.
template<std::size_t N>
QString vocabulary_label(const Vocabulary<N> &values, const Vocabulary<N> &labels, QStringView value)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] == value)
            return labels[i].toString();
    }
    return {};
}

inline QString anim_kind_label(QStringView kind) { return vocabulary_label(ANIM_KINDS, ANIM_KIND_LABELS, kind); }
inline QString anim_trigger_label(QStringView trigger)
{
    return vocabulary_label(ANIM_TRIGGERS, ANIM_TRIGGER_LABELS, trigger);
}
inline QString transition_label(QStringView kind) { return vocabulary_label(TRANSITION_KINDS, TRANSITION_LABELS, kind); }

// Canvas pixels of an aspect; anything unknown is the 16:9 canvas.
inline QSize aspect_size(QStringView aspect)
{
    for (const AspectSize &entry : ASPECT_SIZE) {
        if (entry.aspect == aspect)
            return {entry.width, entry.height};
    }
    return {ASPECT_SIZE[0].width, ASPECT_SIZE[0].height};
}

} // namespace veridane

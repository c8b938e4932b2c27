// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/sermon_constructors.h"

#include "core/sermon/sermon_ids.h"
#include "core/sermon/sermon_vocabulary.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veridane {

SermonDocument new_document(const QString &title, const QString &aspect)
{
    SermonDocument document;
    document.id = new_id(u"sermon_");
    document.title = title;
    document.aspect = aspect;
    // Every new document starts with exactly one slide carrying new_slide's defaults.
    document.slides.append(new_slide());
    // One time stamp is taken and used for both keys, so "created" equals "updated" exactly.
    const QString now = utc_timestamp();
    document.meta.insert(QStringLiteral("created"), now);
    document.meta.insert(QStringLiteral("updated"), now);
    return document;
}

Slide new_slide(const QString &background_color, const std::optional<Background> &background)
{
    Slide slide;
    slide.id = new_id(u"slide_");
    if (background) {
        // When a background is given, it wins and background_color is ignored.
        slide.background = background->clone();
    } else {
        slide.background.type = QStringLiteral("color");
        slide.background.value = background_color;
        // The "cover" fit is set only on the colour branch. A given background keeps its own fit.
        slide.background.fit = QStringLiteral("cover");
    }
    return slide;
}

Element new_text_element(const QString &text, double canvas_width, double canvas_height,
                         const std::optional<ElementStyle> &style)
{
    Element element;
    element.id = new_id(u"el_");
    element.type = QStringLiteral("text");
    element.w = 800;
    element.h = 120;
    // With the default 1920 × 1080 canvas, x = (1920 − 800) / 2 = 560 and y = (1080 − 120) / 2 =
    // 480. On a canvas narrower than 800, x goes negative.
    element.x = (canvas_width - element.w) / 2;
    element.y = (canvas_height - element.h) / 2;
    element.content = text;
    // Without a style, the element gets a default-constructed ElementStyle.
    element.style = style ? style->clone() : ElementStyle();
    return element;
}

// Position and size are taken as passed, with no centring or clamping, and the style stays
// default.
Element new_image_element(const QString &path, double x, double y, double w, double h)
{
    Element element;
    element.id = new_id(u"el_");
    element.type = QStringLiteral("image");
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = h;
    element.content = path;
    return element;
}

Element new_shape_element(const QString &shape, double canvas_width, double canvas_height, const QString &color,
                          double opacity)
{
    Element element;
    element.id = new_id(u"el_");
    element.type = QStringLiteral("shape");
    // Any shape name outside SHAPE_KINDS becomes "rect".
    element.shape = in_vocabulary(SHAPE_KINDS, shape) ? shape : QStringLiteral("rect");
    // On 1920 × 1080 this gives w = 1056 and h = 302.4, and then x = 432 and y = 388.8.
    element.w = 0.55 * canvas_width;
    element.h = 0.28 * canvas_height;
    element.x = (canvas_width - element.w) / 2;
    element.y = (canvas_height - element.h) / 2;
    element.style.color = color;
    // NaN is checked first and becomes fully opaque. Other values are clamped, so 1.5 becomes 1.0
    // and −0.2 becomes 0.
    element.style.opacity = std::isnan(opacity) ? 1.0 : std::clamp(opacity, 0.0, 1.0);
    return element;
}

AnimStep new_anim_step(const QString &element_id, const QString &kind, int order, const QString &trigger)
{
    AnimStep step;
    step.id = new_id(u"anim_");
    step.element_id = element_id;
    // An unknown kind or trigger falls back to "fade" or "on_click". The order is kept as given,
    // with no check.
    step.kind = in_vocabulary(ANIM_KINDS, kind) ? kind : QStringLiteral("fade");
    step.order = order;
    step.trigger = in_vocabulary(ANIM_TRIGGERS, trigger) ? trigger : QStringLiteral("on_click");
    return step;
}

QString normalize_sermon_title(const std::optional<QString> &title, const QString &fallback)
{
    static constexpr Vocabulary<6> GENERIC{u"untitled", u"presentation", u"未命名", u"演示文稿",
                                           u"untitled presentation", u"powerpoint presentation"};
    // The fallback is trimmed too, and a blank fallback becomes "导入讲篇".
    QString usable_fallback = fallback.trimmed();
    if (usable_fallback.isEmpty())
        usable_fallback = QStringLiteral("导入讲篇");
    const QString trimmed = title.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return usable_fallback;
    // The case-folded title is compared with the lowercase GENERIC list. "  Untitled " folds to
    // "untitled" and gets the fallback; "Untitled 2" matches nothing and is kept as trimmed.
    return in_vocabulary(GENERIC, trimmed.toCaseFolded()) ? usable_fallback : trimmed;
}

} // namespace veridane

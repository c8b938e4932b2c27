// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small sermon documents built in code for the player's tests, and the pictures they refer to.

#include "core/sermon/sermon_records.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

namespace veridane::test {

// Fills only the id, type, geometry and stacking order: the rect's x, y, width and height become
// x, y, w and h, and every other field keeps its default.
inline Element placed_element(const QString &id, const QString &type, QRectF rect, int z)
{
    Element e;
    e.id = id;
    e.type = type;
    e.x = rect.x();
    e.y = rect.y();
    e.w = rect.width();
    e.h = rect.height();
    e.z = z;
    return e;
}

inline Element shape_element(const QString &id, const QString &shape, QRectF rect, const QString &color,
                             double opacity = 1.0, int z = 0)
{
    // Colour and opacity go into the style; opacity defaults to fully opaque.
    Element e = placed_element(id, QStringLiteral("shape"), rect, z);
    e.shape = shape;
    e.style.color = color;
    e.style.opacity = opacity;
    return e;
}

inline Element text_element(const QString &id, const QString &content, QRectF rect, int size = 72, int z = 0)
{
    // Text elements are 72 points unless given a size.
    Element e = placed_element(id, QStringLiteral("text"), rect, z);
    e.content = content;
    e.style.font_size = size;
    return e;
}

inline Element image_element(const QString &id, const QString &path, QRectF rect, int z = 0)
{
    // An image's content is its path, such as the relative "assets/…" path that write_picture
    // returns.
    Element e = placed_element(id, QStringLiteral("image"), rect, z);
    e.content = path;
    return e;
}

// With the defaults, a step starts on a click, lasts 500 ms and has no delay.
inline AnimStep anim(const QString &id, const QString &element_id, const QString &kind, int order,
                     const QString &trigger = QStringLiteral("on_click"), int duration = 500, int delay = 0)
{
    AnimStep s;
    s.id = id;
    s.element_id = element_id;
    s.kind = kind;
    s.order = order;
    s.trigger = trigger;
    s.duration_ms = duration;
    s.delay_ms = delay;
    return s;
}

// A slide on a flat colour background; with no transition given, it uses "none" with 500 ms.
inline Slide colour_slide(const QString &id, const QString &colour, const QList<Element> &elements = {},
                          const QList<AnimStep> &steps = {}, const QString &transition = QStringLiteral("none"),
                          int transition_ms = 500)
{
    Slide s;
    s.id = id;
    s.background.type = QStringLiteral("color");
    s.background.value = colour;
    s.elements = elements;
    s.animations = steps;
    s.transition.kind = transition;
    s.transition.duration_ms = transition_ms;
    return s;
}

// Every deck built here carries the same id, "sermon_fixture".
inline SermonDocument deck(const QList<Slide> &slides)
{
    SermonDocument doc;
    doc.id = QStringLiteral("sermon_fixture");
    doc.slides = slides;
    return doc;
}

// A picture with a diagonal gradient and a frame, so that scaling and placement show in a grab.
inline QString write_picture(const QString &folder, const QString &name, QSize size, QColor from, QColor to)
{
    // The assets folder is created first, since QImage::save does not create missing folders.
    QDir().mkpath(folder + QStringLiteral("/assets"));
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    // The frame's pen is at least 4 pixels wide and grows with the picture's width: a 1920-wide
    // picture gets 9.
    painter.setPen(QPen(Qt::white, std::max(4, size.width() / 200)));
    // The frame is inset 8 pixels from each edge.
    painter.drawRect(image.rect().adjusted(8, 8, -8, -8));
    painter.end();
    // The returned path is relative to folder, ready to use as image_element's content.
    const QString relative = QStringLiteral("assets/") + name;
    image.save(folder + QLatin1Char('/') + relative);
    return relative;
}

} // namespace veridane::test

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A slide canvas on screen with a one-slide document in a temporary work folder, and the
// operator's pointer: presses, moves and releases at scene points mapped through the view.
// The view is sized so that the slide shows at exactly half size, so even scene coordinates map
// to whole pixels and back without rounding.

#include "core/sermon/asset_cache.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_records.h"
#include "ui/fonts.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon_player/sermon_fixture.h"

#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace veridane::test {

// Elements placed by x, y, w, h, with the record's default style (font size 48).
inline Element text_element(const QString &id, double x, double y, double w, double h, const QString &content,
                            int z = 0)
{
    Element element = placed_element(id, QStringLiteral("text"), QRectF(x, y, w, h), z);
    element.content = content;
    return element;
}

inline Element shape_element(const QString &id, double x, double y, double w, double h, int z = 0,
                             const QString &color = QStringLiteral("#3366CC"), const QString &shape = QStringLiteral("rect"))
{
    return shape_element(id, shape, QRectF(x, y, w, h), color, 1.0, z);
}

inline Element image_element(const QString &id, double x, double y, double w, double h, const QString &path, int z = 0)
{
    return image_element(id, path, QRectF(x, y, w, h), z);
}

// A picture of four flat quadrants (red, green, blue, white), written as a PNG under assets/.
inline QString write_quadrant_picture(const QString &work_folder, const QString &name, QSize size)
{
    QDir(work_folder).mkpath(QStringLiteral("assets"));
    QImage image(size, QImage::Format_RGB32);
    const int hw = size.width() / 2;
    const int hh = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, hw, hh, QColor(0xE0, 0x30, 0x30));
    painter.fillRect(hw, 0, size.width() - hw, hh, QColor(0x30, 0xC0, 0x50));
    painter.fillRect(0, hh, hw, size.height() - hh, QColor(0x30, 0x60, 0xE0));
    painter.fillRect(hw, hh, size.width() - hw, size.height() - hh, QColor(0xF0, 0xF0, 0xF0));
    painter.end();
    const QString relative = QStringLiteral("assets/") + name;
    image.save(QDir(work_folder).filePath(relative));
    return relative;
}

class CanvasFixture
{
public:
    // The view is 988 × 568: the slide with its 24-unit margin (1968 × 1128) at half size plus
    // the 2-pixel margin fitInView keeps.
    static constexpr QSize VIEW_SIZE{988, 568};

    explicit CanvasFixture(const QString &aspect = QStringLiteral("16:9"))
    {
        install_font_substitutions();
        clear_asset_caches();
        document = new_document(QStringLiteral("测试讲篇"), aspect);
        canvas.resize(VIEW_SIZE);
        canvas.set_assets_root(folder.path());
    }

    Slide &slide() { return document.slides[0]; }
    QString work_folder() const { return folder.path(); }

    void load()
    {
        canvas.load_slide(&document, &document.slides[0]);
    }

    // Shows the canvas, focused, and loads the slide.
    void show_and_load()
    {
        canvas.show();
        canvas.activateWindow();
        canvas.setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        load();
    }

    QPoint at(QPointF scene) const { return canvas.mapFromScene(scene); }
    QWidget *viewport() const { return canvas.viewport(); }

    void press(QPointF scene, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(viewport(), button, modifiers, at(scene));
    }
    void move(QPointF scene, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        send_move(at(scene), buttons);
    }
    // A move to a point of the viewport, which may lie outside it (a drag leaving the canvas).
    void send_move(QPoint view_point, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseMove, view_point, viewport()->mapToGlobal(view_point), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
    void release(QPointF scene, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(viewport(), button, modifiers, at(scene));
    }
    void click(QPointF scene, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(scene, modifiers);
        release(scene, modifiers);
    }
    // Press, a few intermediate moves, release: the way a hand drags.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(from, modifiers);
        for (int step = 1; step <= 4; ++step)
            move(from + (to - from) * (step / 4.0));
        release(to, modifiers);
    }
    // What a mouse sends: press, release, double-click, release (QTest's double-click alone is
    // only the third of these).
    void double_click(QPointF scene)
    {
        click(scene);
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(scene));
        release(scene);
    }

    QTemporaryDir folder;
    SermonDocument document;
    SlideCanvas canvas;
};

// Typing as a keyboard does, one character per key press (QTest's key clicks take ASCII only).
inline void type_text(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
    }
}

inline Element *find_element(Slide &slide, const QString &id)
{
    for (Element &element : slide.elements) {
        if (element.id == id)
            return &element;
    }
    return nullptr;
}

} // namespace veridane::test

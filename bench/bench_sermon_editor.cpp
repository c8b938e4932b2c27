// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The sermon editor window as the operator waits on it: opening a 50-slide package until its first
// slide is drawn, one undo or redo and one snapshot on a 100-slide deck, a property change on ten
// selected elements until the canvas is repainted, and a live edit until the projection's stage
// has repainted, on a second offscreen screen through the main window's session.
#include "bench_util.h"
#include "bench_window.h"

#include "core/app_config.h"
#include "core/bible_database.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_store.h"
#include "support/fixture_db.h"
#include "ui/display/extension_window.h"
#include "ui/fonts.h"
#include "ui/main_window/main_window.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/editor/sermon_editor_window.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/player/slide_stage.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace veridane;
using namespace veridane::bench;

namespace {

// A deck of typical service slides: a heading, two lines of text, a shape band and, on every
// fifth slide, a picture.
SermonDocument service_deck(int slides, const QString &picture)
{
    // The title is passed to new_document, whose own slides are then dropped below, so the deck
    // holds exactly the requested count.
    SermonDocument document = new_document(QStringLiteral("主日讲章"));
    document.slides.clear();
    for (int i = 0; i < slides; ++i) {
        // Backgrounds alternate by parity: odd slides get the first colour, even slides the
        // second.
        Slide slide = new_slide(i % 2 ? QStringLiteral("#1B2A4A") : QStringLiteral("#2B2D42"));
        Element band = new_shape_element(QStringLiteral("rect"), 1920, 1080, QStringLiteral("#000000"), 0.4);
        // The band is moved to the bottom strip, ending at 880 + 200 = 1080.
        band.y = 880;
        band.h = 200;
        Element heading = new_text_element(QStringLiteral("第 %1 点：信心的功课").arg(i + 1));
        heading.y = 100;
        heading.style.font_size = 80;
        Element body = new_text_element(QStringLiteral("因为神爱世人，甚至将他的独生子赐给他们，\n叫一切信他的，不致灭亡，反得永生。"));
        body.y = 320;
        body.h = 240;
        // This order fixes the indices used later: element 1 is the heading, which the undo and
        // live-edit measurements move.
        slide.elements = {band, heading, body};
        // Slides 0, 5, 10 and so on get a picture: 10 of 50 slides and 20 of 100.
        if (i % 5 == 0)
            slide.elements.append(new_image_element(picture, 1200, 300, 560, 315));
        document.slides.append(slide);
    }
    return document;
}

// Draws a 1280 × 720 picture in two flat colours, saves it as PNG and returns the path it was
// given.
QString write_picture(const QString &path)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(0x24, 0x3B, 0x63));
    // The left half, x 0 to 639, is overpainted, so the picture has a hard edge down its middle.
    painter.fillRect(0, 0, 640, 720, QColor(0xE8, 0xC5, 0x7A));
    painter.end();
    image.save(path, "PNG");
    return path;
}

} // namespace

// The sections share one editor and run in order: the first leaves a package open, the second
// swaps in 100 slides, and the last two edit slides 10 and 0 of that deck.
int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    // This is called before QApplication is constructed, because Qt reads its platform settings
    // when the application starts.
    use_two_offscreen_screens(scratch);
    QApplication app(argc, argv);
    EditorWindow setup(scratch);
    MainWindow &window = setup.window;
    SermonEditorWindow *editor = setup.editor;
    const QString data = setup.data;
    // Events left over from building the window are handled here, so they don't fall into the
    // first timing.
    QCoreApplication::processEvents();

    // --- opening a package -----------------------------------------------------------------------
    {
        SermonStore store(QDir(data).filePath(QStringLiteral("sermons")));
        SermonDocument deck = service_deck(50, QStringLiteral("assets/photo.png"));
        // The picture goes into the deck's assets folder before saving, so the package carries the
        // file the slides name.
        write_picture(store.assets_dir(deck.id) + QStringLiteral("/photo.png"));
        const QString package = store.save_package(deck, QDir(scratch.path()).filePath(QStringLiteral("五十页.sermon")));
        measure_with_cpu("open a 50-slide package until slide 1 is drawn", 15, [&] {
            // Each run reopens the same package, and the viewport is then repainted synchronously,
            // so the time includes drawing slide 1.
            editor->open_path(package);
            editor->canvas()->viewport()->repaint();
        }, {}, 300);
    }

    // --- undo, redo and snapshots on 100 slides ----------------------------------------------------
    {
        // Writing the picture under the editor's work folder makes the assets/photo.png named by
        // the new slides exist there.
        const QString picture = write_picture(QDir(editor->work_folder()).filePath(QStringLiteral("assets/photo.png")));
        Q_UNUSED(picture);
        // Only the slides are replaced, so the open document keeps its other fields while it grows
        // to 100 slides.
        editor->doc.slides = service_deck(100, QStringLiteral("assets/photo.png")).slides;
        // Slide 50 is shown because every edit below changes doc.slides[50].
        editor->show_slide(50);
        SlideCanvas *canvas = editor->canvas();
        // The checkpoint signal is emitted directly, so only the slide snapshot taken in response
        // is timed, with no edit.
        measure_with_cpu("slide snapshot on a 100-slide deck", 200, [&] { Q_EMIT canvas->history_checkpoint(); }, {}, 5);
        measure_with_cpu("document snapshot of a 100-slide deck", 100,
                [&] { (void)EditorSnapshot::of_document(50, editor->doc); }, {}, 5);

        // Checkpoint first, then a 5-pixel move of the heading pushed to its canvas item: one
        // slide-level step on the history.
        const auto edit = [&] {
            Q_EMIT canvas->history_checkpoint();
            editor->doc.slides[50].elements[1].x += 5;
            canvas->update_elements_from_model({&editor->doc.slides[50].elements[1]});
        };
        // The edit is the fourth argument beside the timed undo, so each undo has a fresh step to
        // reverse.
        measure_with_cpu("undo (slide step) on a 100-slide deck", 100, [&] { editor->undo(); }, edit, 10);
        // For redo, the preparation makes an edit and undoes it, so a redo step exists.
        measure_with_cpu("redo (slide step) on a 100-slide deck", 100, [&] { editor->redo(); }, [&] {
            edit();
            editor->undo();
        }, 10);
        // add_slide prepares a deck-level step, so this undo reverses an added slide rather than a
        // moved element.
        measure_with_cpu("undo (add slide) on a 100-slide deck", 50, [&] { editor->undo(); }, [&] { editor->add_slide(); }, 10);
    }

    // --- a property change on ten selected elements --------------------------------------------------
    {
        // Slide 10 is emptied and refilled with ten text rows 100 apart, y 60 to 960.
        Slide &slide = editor->doc.slides[10];
        slide.elements.clear();
        for (int i = 0; i < 10; ++i) {
            Element text = new_text_element(QStringLiteral("第 %1 行经文").arg(i + 1));
            text.y = 60 + 100 * i;
            slide.elements.append(text);
        }
        editor->show_slide(10);
        QStringList ids;
        for (const Element &element : slide.elements)
            ids.append(element.id);
        // All ten ids are selected, so the size control writes to every element.
        editor->canvas()->select_ids(ids);
        QSpinBox *size = editor->property_panel()->controls().size;
        int value = 40;
        measure_with_cpu("font size on 10 selected until repainted", 100, [&] {
            // value++ % 20 cycles the size through 40 to 59, so consecutive runs never repeat a
            // value.
            size->setValue(40 + (value++ % 20));
            editor->canvas()->viewport()->repaint();
        }, [&] { editor->property_burst_timer()->stop(); }, 8);
    }

    // --- a live edit reaching the projection ---------------------------------------------------------
    {
        editor->show_slide(0);
        editor->start_presentation();
        // If presenting did not start, a note is printed and main still returns 0.
        if (!editor->is_presenting() || !window.extension_window) {
            std::printf("presenting could not start; live update not measured\n");
            return 0;
        }
        // A one-second wait lets the projection appear and draw before editing begins.
        QTest::qWait(1000);
        editor->toggle_present_edit();
        QCoreApplication::processEvents();
        editor->canvas()->setFocus();
        // Element 1 of slide 0 is the heading built by service_deck.
        Element &heading = editor->doc.slides[0].elements[1];
        editor->canvas()->select_ids({heading.id});
        QSpinBox *x = editor->property_panel()->controls().x;
        SlideStage *stage = window.extension_window->slide_stage();
        int step = 0;
        measure_with_cpu("live edit until the projection has repainted", 100, [&] {
            // step++ % 50 moves x through 100 to 149.
            x->setValue(100 + (step++ % 50));
            // The stage, not the editor canvas, is repainted, so the time covers the edit reaching
            // the projection.
            stage->viewport()->repaint();
        }, [&] { editor->property_burst_timer()->stop(); }, 16);
        editor->stop_presentation();
    }
    return 0;
}

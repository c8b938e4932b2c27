// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The sermon editor's side panels: what the window waits for when the selection changes, when a
// property is edited on ten elements, and when the slide column is rebuilt for a long deck.
#include "bench_util.h"

#include "core/sermon/sermon_constructors.h"
#include "ui/fonts.h"
#include "ui/sermon/editor/anim_panel.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/sermon_theme.h"

#include <QApplication>
#include <QPixmap>
#include <QSpinBox>

using namespace veridane;
using namespace veridane::bench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Fonts are substituted and the application font is set before any panel is built, so
    // construction runs with them in place.
    install_font_substitutions();
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei UI"), 10));

    std::unique_ptr<PropertyPanel> properties;
    // Each run builds a new panel and replaces the previous one. The last panel stays for the
    // measurements below.
    measure("property panel construction (font list)", 10, [&] { properties = std::make_unique<PropertyPanel>(); });
    apply_sermon_theme(properties.get(), QStringLiteral("dark"));
    properties->show();

    QList<Element> elements;
    for (int i = 0; i < 10; ++i) {
        // Odd indices are shapes and even ones are text. Indices 0, 3, 6 and 9 are red, so the
        // selection mixes types and colours.
        Element element = i % 2 ? new_shape_element() : new_text_element(QStringLiteral("第 %1 段").arg(i));
        element.x = 40 * i;
        element.style.color = i % 3 ? QStringLiteral("#FFFFFF") : QStringLiteral("#FF0000");
        elements.append(element);
    }
    // These pointers stay valid because elements is not resized afterwards.
    QList<Element *> selection;
    for (Element &element : elements)
        selection.append(&element);

    measure("set_selection of 10 mixed elements", 200, [&] { properties->set_selection(selection); }, {}, 8);
    // The selection is set once outside the timing, so the size steps act on all ten elements.
    properties->set_selection(selection);
    int size = 20;
    measure("font size step on 10 selected (panel write)", 200,
            [&] { properties->controls().size->setValue(size++ % 300 + 20); }, {}, 8);

    SermonDocument document = new_document();
    document.slides.clear();
    for (int i = 0; i < 100; ++i)
        document.slides.append(new_slide());
    SlideListWidget slides;
    slides.resize(SlideListWidget::PANEL_WIDTH, 800);
    slides.show();
    slides.set_document(&document);
    QPixmap thumbnail(336, 189);
    thumbnail.fill(Qt::darkBlue);
    // Every row has a thumbnail before the refresh is timed.
    for (int row = 0; row < 100; ++row)
        slides.update_thumbnail(row, thumbnail);
    measure("slide list refresh, 100 slides with thumbnails", 50, [&] { slides.refresh(); });
    int row = 0;
    // The row cycles 0 to 99, replacing one thumbnail per run.
    measure("one 336 px thumbnail into the list", 200, [&] { slides.update_thumbnail(row++ % 100, thumbnail); });

    Slide slide = new_slide();
    for (int i = 0; i < 40; ++i) {
        slide.elements.append(new_text_element(QStringLiteral("要点 %1：我们在天上的父").arg(i)));
        // Each of the 40 text elements gets one fade step, in order i.
        slide.animations.append(new_anim_step(slide.elements.last().id, QStringLiteral("fade"), i));
    }
    AnimPanel animations;
    animations.show();
    measure("animation panel set_slide, 40 steps", 100, [&] { animations.set_slide(&slide); });
    return 0;
}

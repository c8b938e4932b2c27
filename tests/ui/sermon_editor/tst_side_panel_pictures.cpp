// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the slide column and the four side-rail tabs in an editor-like frame, in both
// themes, so a person can see them beside the scripture half; and checks that every text in
// them is drawn with real glyphs.
#include "panel_fixtures.h"

#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/fonts.h"
#include "ui/sermon/editor/anim_panel.h"
#include "ui/sermon/editor/background_panel.h"
#include "ui/sermon/editor/property_panel.h"
#include "ui/sermon/editor/slide_list_view.h"
#include "ui/sermon/editor/slide_list_widget.h"
#include "ui/sermon/editor/transition_panel.h"
#include "ui/sermon/sermon_theme.h"
#include "ui/sermon/text_typesetting.h"

#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace veridane;
using namespace veridane::test;
using namespace Qt::StringLiterals;

namespace {

// A slide drawn the way the stage draws it (text through the shared set-up), for thumbnails
// and the canvas stand-in until the canvas's own renderer is at hand.
QPixmap render_slide(const Slide &slide, int width)
{
    // The scene is always the stage's full 1920 by 1080, so element coordinates are used as they
    // stand and scaling happens only when the scene is rendered.
    QGraphicsScene scene(0, 0, 1920, 1080);
    scene.setBackgroundBrush(QColor(slide.background.value));
    for (const Element &element : slide.elements) {
        // Text elements go through apply_text_element so their font, colour and layout match the
        // stage; every other type is drawn as a flat filled shape.
        if (element.type == u"text") {
            auto *item = new QGraphicsTextItem;
            apply_text_element(item, element);
            scene.addItem(item);
        } else {
            QColor fill(element.style.color);
            // Opacity becomes the fill's alpha, so the band's 0.35 in service_deck gives a
            // translucent black strip over the slide background.
            fill.setAlphaF(float(element.style.opacity));
            // The conditional operator needs one pointer type for both branches, hence the cast on
            // the ellipse branch; any shape other than "ellipse", image elements included, becomes
            // a rectangle.
            QAbstractGraphicsShapeItem *item = element.shape == u"ellipse"
                                                   ? static_cast<QAbstractGraphicsShapeItem *>(new QGraphicsEllipseItem(
                                                         element.x, element.y, element.w, element.h))
                                                   : new QGraphicsRectItem(element.x, element.y, element.w, element.h);
            // Image elements are not loaded; their box is filled with one flat grey so its place
            // and size still show in the picture.
            item->setBrush(element.type == u"image" ? QColor(u"#5B6B7F"_s) : fill);
            item->setPen(Qt::NoPen);
            item->setZValue(element.z);
            scene.addItem(item);
        }
    }
    // Height keeps 16:9 with integer division: 336 gives 189 and 660 gives 371.
    QPixmap picture(width, width * 9 / 16);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Maps the whole scene rect onto the whole picture, so 1920 scene units become width pixels, a
    // scale of 0.175 for a 336 thumbnail.
    scene.render(&painter, QRectF(picture.rect()), scene.sceneRect());
    return picture;
}

// Height is 1.4 times the font size, so a 120 title gets a 168-high box; z 2 puts the text above
// the band at z 1.
Element placed_text(const QString &text, double x, double y, double w, int size, const QString &color, bool bold)
{
    Element element = text_element(text, color);
    element.x = x;
    element.y = y;
    element.w = w;
    element.h = size * 1.4;
    element.style.font_size = size;
    element.style.bold = bold;
    element.style.align = u"center"_s;
    element.z = 2;
    return element;
}

// Builds six slides with the same layout over different backgrounds; only the first gets an image,
// animation steps and a transition, so the panels have content when that slide is loaded.
SermonDocument service_deck()
{
    SermonDocument document = new_document(u"主日讲道 · 恩典"_s);
    const QStringList backgrounds = {u"#1A1A2E"_s, u"#0F3D3E"_s, u"#3B1F4A"_s, u"#1E3A5F"_s, u"#402218"_s, u"#1A1A2E"_s};
    const QStringList titles = {u"奇异恩典"_s, u"约翰福音 3:16"_s, u"信心的功课"_s, u"默想与祷告"_s, u"回应诗歌"_s, u"祝福"_s};
    // The slides new_document starts with are dropped so the deck holds exactly the six built
    // here, in title order.
    document.slides.clear();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        Slide slide = new_slide(backgrounds.at(i));
        Element band = shape_element(u"rect"_s, u"#000000"_s, 0.35);
        band.x = 0;
        band.y = 700;
        band.w = 1920;
        band.h = 260;
        band.z = 1;
        slide.elements.append(band);
        // Append order fixes the indices used below and in the test: 0 is the band, 1 the title, 2
        // the verse line and, on the first slide only, 3 the image.
        slide.elements.append(placed_text(titles.at(i), 160, 300, 1600, 120, u"#FFFFFF"_s, true));
        slide.elements.append(placed_text(u"神爱世人，甚至将他的独生子赐给他们"_s, 160, 760, 1600, 56, u"#FFD54F"_s, false));
        if (i == 0) {
            Element picture = image_element();
            picture.x = 1500;
            picture.y = 80;
            picture.w = 320;
            picture.h = 180;
            slide.elements.append(picture);
            // Four steps with orders 0 to 3 and mixed start modes; the last targets an id that no
            // element on the slide carries.
            slide.animations = {new_anim_step(slide.elements[1].id, u"fade"_s, 0),
                                new_anim_step(slide.elements[2].id, u"fly-up"_s, 1, u"after_previous"_s),
                                new_anim_step(slide.elements[0].id, u"wipe-right"_s, 2, u"with_previous"_s),
                                new_anim_step(u"el_deleted000"_s, u"zoom"_s, 3)};
            slide.transition = SlideTransition{u"fade"_s, 800};
        }
        document.slides.append(slide);
    }
    return document;
}

// The editor's body as the window lays it out: slide column, canvas, side rail.
struct EditorFrame
{
    // The window is held by value; every widget below is parented into it and goes with the frame,
    // while the pointer fields only give the test direct access.
    QWidget window;
    SlideListWidget *slides = nullptr;
    QLabel *canvas = nullptr;
    QTabWidget *tabs = nullptr;
    BackgroundPanel *background = nullptr;
    PropertyPanel *properties = nullptr;
    AnimPanel *animations = nullptr;
    TransitionPanel *transition = nullptr;

    EditorFrame()
    {
        window.setObjectName(u"sermonEditorWindow"_s);
        // WA_StyledBackground lets a style sheet paint the background of a plain QWidget, which it
        // otherwise leaves unpainted.
        window.setAttribute(Qt::WA_StyledBackground, true);
        auto *body = new QHBoxLayout(&window);
        body->setContentsMargins(0, 0, 0, 0);
        body->setSpacing(0);
        slides = new SlideListWidget(&window);
        body->addWidget(slides);

        auto *host = new QWidget(&window);
        host->setObjectName(u"sermonCanvasHost"_s);
        host->setAttribute(Qt::WA_StyledBackground, true);
        auto *host_layout = new QVBoxLayout(host);
        host_layout->setContentsMargins(0, 0, 0, 8);
        auto *caption = new QLabel(u"第 1 / 6 页"_s, host);
        caption->setObjectName(u"sermonCanvasCaption"_s);
        host_layout->addWidget(caption);
        canvas = new QLabel(host);
        canvas->setAlignment(Qt::AlignCenter);
        // Stretch 1 gives the canvas all the host's height left under the caption.
        host_layout->addWidget(canvas, 1);
        // Stretch 1 gives the canvas host all the width left between the slide column and the
        // fixed-width rail.
        body->addWidget(host, 1);

        auto *rail = new QWidget(&window);
        rail->setObjectName(u"sermonSideRail"_s);
        rail->setAttribute(Qt::WA_StyledBackground, true);
        rail->setFixedWidth(340);
        auto *rail_layout = new QVBoxLayout(rail);
        rail_layout->setContentsMargins(0, 0, 0, 0);
        tabs = new QTabWidget(rail);
        tabs->setObjectName(u"sermonSideTabs"_s);
        tabs->setDocumentMode(true);
        tabs->tabBar()->setExpanding(true);
        // The panels start without a parent; addTab reparents each into the tab widget, and tabs 0
        // to 3 follow the order added here.
        background = new BackgroundPanel;
        properties = new PropertyPanel;
        animations = new AnimPanel;
        transition = new TransitionPanel;
        tabs->addTab(background, u"背景"_s);
        tabs->addTab(properties, u"属性"_s);
        tabs->addTab(animations, u"动画"_s);
        tabs->addTab(transition, u"切换"_s);
        rail_layout->addWidget(tabs);
        body->addWidget(rail);
        window.resize(1280, 760);
    }
};

// Checks each visible, non-empty label and button under root for characters its font cannot draw;
// hidden widgets, such as pages of tabs not shown, are skipped, so each call covers only what is
// on screen. A failing QVERIFY2 returns from this helper only.
void verify_glyphs(QWidget *root)
{
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            QVERIFY2(missing_glyphs(label->font(), label->text()) == 0, qPrintable(label->text()));
    }
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && !button->text().isEmpty())
            QVERIFY2(missing_glyphs(button->font(), button->text()) == 0, qPrintable(button->text()));
    }
}

} // namespace

class TestSidePanelPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        quiet_offscreen_platform_warnings();
        install_font_substitutions();
        // Set before any widget exists so every widget made later inherits this font.
        QApplication::setFont(QFont(u"Microsoft YaHei UI"_s, 10));
    }

    void tabs_and_slide_list_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << u"dark"_s;
        QTest::newRow("light") << u"light"_s;
    }
    void tabs_and_slide_list()
    {
        QFETCH(QString, theme);
        // The document is declared before the frame, so it is destroyed after it and the slide
        // pointers given to the panels stay valid while the widgets live.
        SermonDocument document = service_deck();
        EditorFrame frame;
        apply_sermon_theme(&frame.window, theme);
        frame.window.show();
        // Waiting for exposure lets layout and the theme take effect before any check or picture.
        QVERIFY(QTest::qWaitForWindowExposed(&frame.window));

        frame.slides->set_document(&document);
        for (qsizetype i = 0; i < document.slides.size(); ++i)
            frame.slides->update_thumbnail(int(i), render_slide(document.slides.at(i), 336));
        // A reference, so the panels below see and edit the slide inside the document rather than
        // a copy.
        Slide &slide = document.slides.first();
        frame.canvas->setPixmap(render_slide(slide, 660));
        frame.background->set_slide(&slide);
        frame.animations->set_slide(&slide);
        // Element 1 is the title, which the first animation step targets.
        frame.animations->set_selected_element(&slide.elements[1]);
        frame.transition->set_slide(&slide);
        frame.properties->set_selection({&slide.elements[1]});
        frame.animations->step_list()->setCurrentRow(1);

        // Follows the tab order set in EditorFrame.
        const QString names[] = {u"background"_s, u"properties"_s, u"animations"_s, u"transition"_s};
        for (int tab = 0; tab < 4; ++tab) {
            frame.tabs->setCurrentIndex(tab);
            // Lets the newly current page lay out and show before its widgets are checked for
            // visibility and glyphs.
            QCoreApplication::processEvents();
            verify_glyphs(&frame.window);
            // A failure inside verify_glyphs does not stop this function, so the test stops here
            // rather than saving a picture of a failed tab.
            if (QTest::currentTestFailed())
                return;
            save_snapshot(&frame.window, u"sermon-rail-%1-%2"_s.arg(names[tab], theme));
        }

        // Several elements with different colours show the mixed colour.
        frame.properties->set_selection({&slide.elements[1], &slide.elements[2], &slide.elements[0]});
        // Tab 1 is the property panel.
        frame.tabs->setCurrentIndex(1);
        QCoreApplication::processEvents();
        save_snapshot(&frame.window, u"sermon-rail-properties-several-"_s + theme);

        // While presenting: two steps played, the third next.
        frame.animations->set_play_cursor(2);
        frame.tabs->setCurrentIndex(2);
        QCoreApplication::processEvents();
        // Only the tab widget is pictured here, not the whole window.
        save_snapshot(frame.tabs, u"sermon-rail-animations-presenting-"_s + theme);

        // Selecting the third slide shows the list's selected look in its picture.
        frame.slides->list_view()->item(2)->setSelected(true);
        save_snapshot(frame.slides, u"sermon-slide-list-"_s + theme);
    }
};

QTEST_MAIN(TestSidePanelPictures)
#include "tst_side_panel_pictures.moc"

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The one text set-up that the editor canvas, the slide stage and the slide renderer share: if it
// is wrong, a slide looks different on the projector from what the operator prepared.

#include "core/sermon/font_resolution.h"
#include "core/sermon/rich_text.h"
#include "core/sermon/sermon_constructors.h"
#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/fonts.h"
#include "ui/sermon/text_typesetting.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

using namespace veridane;

namespace {

Element text_element(const QString &content)
{
    Element element = new_text_element(content);
    element.style.font_family = QStringLiteral("微软雅黑");
    element.style.font_size = 60;
    return element;
}

QString runs(std::initializer_list<std::pair<const char16_t *, const char16_t *>> list)
{
    RichRuns result;
    for (const auto &[text, color] : list)
        result.append({QString::fromUtf16(text), QString::fromUtf16(color)});
    return encode_rich_runs(result);
}

// The colour of every character of the document, paragraph breaks as "\n" with no colour.
struct ColouredText
{
    QString text;
    QList<QColor> colors;
};

ColouredText coloured_text(const QTextDocument *document)
{
    ColouredText result;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin()) {
            result.text += u'\n';
            result.colors.append(QColor());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            result.text += fragment.text();
            const QTextCharFormat format = fragment.charFormat();
            const QColor color = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor();
            for (qsizetype i = 0; i < fragment.text().size(); ++i)
                result.colors.append(color);
        }
    }
    return result;
}

QImage render_scene(QGraphicsScene &scene, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x1A, 0x1A, 0x2E));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    return image;
}

// Which of the given colours the pixel is nearest to, among pixels clearly brighter than the
// background; -1 for background.
int nearest_color(QRgb pixel, const QList<QColor> &colors)
{
    if (qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 200)
        return -1;
    int best = -1;
    double best_distance = 1e9;
    for (qsizetype i = 0; i < colors.size(); ++i) {
        // Compare hues by normalised channels: antialiased edges are darker but keep the hue.
        const double sum = std::max(1, qRed(pixel) + qGreen(pixel) + qBlue(pixel));
        const QColor &c = colors.at(i);
        const double csum = std::max(1, c.red() + c.green() + c.blue());
        const double d = std::pow(qRed(pixel) / sum - c.red() / csum, 2) + std::pow(qGreen(pixel) / sum - c.green() / csum, 2)
                       + std::pow(qBlue(pixel) / sum - c.blue() / csum, 2);
        if (d < best_distance) {
            best_distance = d;
            best = int(i);
        }
    }
    return best;
}

} // namespace

class TestTextTypesetting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        install_font_substitutions();
    }

    // Positions in a text document count UTF-16 units: a character outside the BMP takes two.
    // Counting characters instead would shift every later colour by one per such character.
    void run_colours_land_on_their_own_characters()
    {
        QGraphicsTextItem item;
        Element element = text_element(runs({{u"甲𠀀乙", u"#ff0000"},
                                             {u"\n", u"#00FF00"},
                                             {u"𠀁丙", u"#00FF00"},
                                             {u"丁", u"#8000FF00"},
                                             {u"庚", u"#0F0"},
                                             {u"戊\r\n己", u"not a colour"}}));
        element.style.color = QStringLiteral("#0000FF");
        element.style.opacity = 0.3;
        apply_text_element(&item, element);

        const ColouredText actual = coloured_text(item.document());
        QCOMPARE(actual.text, QStringLiteral("甲𠀀乙\n𠀁丙丁庚戊\n己"));
        const QColor red(0xFF, 0, 0), green(0, 0xFF, 0), blue(0, 0, 0xFF);
        // A colour with alpha is drawn opaque, a short one as written, an invalid one in the style
        // colour, and none of them takes the style's opacity.
        const QList<QColor> expected{red, red, red, red, QColor(), green, green, green, green, green, blue, QColor(), blue};
        QCOMPARE(actual.colors, expected);
        QCOMPARE(item.toPlainText(), QStringLiteral("甲𠀀乙\n𠀁丙丁庚戊\n己"));
    }

    // The same on the pixels the projector shows.
    void run_colours_render_on_their_own_glyphs()
    {
        QGraphicsScene scene;
        auto *item = new QGraphicsTextItem;
        scene.addItem(item);
        Element element = text_element(runs({{u"𠀀𠀁", u"#FF0000"}, {u"绿色", u"#00FF00"}, {u"蓝", u"#0000FF"}}));
        element.style.font_size = 80;
        element.style.wrap = false;
        element.x = 10;
        element.y = 10;
        apply_text_element(item, element);
        QCOMPARE(test::missing_glyphs(item->font(), QStringLiteral("绿色蓝")), 0);

        const QImage image = render_scene(scene, QSize(700, 200));
        test::save_snapshot(image, QStringLiteral("sermon_text_runs_outside_bmp"));
        const QTextLayout *layout = item->document()->begin().layout();
        const QTextLine line = layout->lineAt(0);
        const QList<QColor> colors{Qt::red, Qt::green, Qt::blue};
        const int starts[] = {0, 4, 6, 7}; // UTF-16 positions of the run boundaries
        for (int run = 0; run < 3; ++run) {
            const int x0 = int(element.x + item->document()->documentMargin() + line.cursorToX(starts[run])) + 3;
            const int x1 = int(element.x + item->document()->documentMargin() + line.cursorToX(starts[run + 1])) - 3;
            int own = 0;
            int other = 0;
            for (int x = x0; x < x1; ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    const int nearest = nearest_color(image.pixel(x, y), colors);
                    if (nearest == run)
                        ++own;
                    else if (nearest >= 0)
                        ++other;
                }
            }
            QVERIFY2(own > 200 && other < own / 50, qPrintable(QStringLiteral("run %1: %2 own, %3 other").arg(run).arg(own).arg(other)));
        }
    }

    void placeholders_and_unreadable_runs_show_empty_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("placeholder with spaces") << QStringLiteral("  在此输入 ");
        QTest::newRow("malformed runs") << (RICH_RUNS_MARK + QStringLiteral("[{\"t\":"));
        QTest::newRow("runs object") << (RICH_RUNS_MARK + QStringLiteral("{\"t\":\"a\"}"));
        QTest::newRow("empty legacy html") << (RICH_HTML_MARK + QStringLiteral("<p></p>"));
    }
    void placeholders_and_unreadable_runs_show_empty()
    {
        QFETCH(QString, content);
        QGraphicsTextItem item(QStringLiteral("旧的文字"));
        apply_text_element(&item, text_element(content));
        QCOMPARE(item.toPlainText(), QString());
    }

    // Re-applying an element whose text did not change must not reset the document (the operator
    // may be typing in it); but plain text replacing runs of the same text must drop the colours.
    void unchanged_plain_text_is_not_reset()
    {
        QGraphicsTextItem item;
        apply_text_element(&item, text_element(QStringLiteral("主恩够用")));
        QSignalSpy changes(item.document(), &QTextDocument::contentsChange);
        apply_text_content(&item, QStringLiteral("主恩够用"), ElementStyle());
        QCOMPARE(changes.count(), 0);

        apply_text_element(&item, text_element(runs({{u"主恩", u"#FF0000"}, {u"够用", u"#00FF00"}})));
        QCOMPARE(coloured_text(item.document()).colors.first(), QColor(Qt::red));
        apply_text_element(&item, text_element(QStringLiteral("主恩够用")));
        QCOMPARE(coloured_text(item.document()).colors.first().isValid(), false);
    }

    void legacy_html_is_drawn_as_runs()
    {
        QGraphicsTextItem item;
        Element element = text_element(RICH_HTML_MARK + QStringLiteral("<span style=\"color:#FF0000\">A&nbsp;</span><span style=\"color:00FF00\">B</span>"));
        apply_text_element(&item, element);
        const ColouredText actual = coloured_text(item.document());
        QCOMPARE(actual.text, QStringLiteral("A B"));
        QCOMPARE(actual.colors, (QList<QColor>{Qt::red, Qt::red, Qt::green}));
    }

    void style_reaches_the_item_data()
    {
        QTest::addColumn<QString>("align");
        QTest::addColumn<int>("tab_stop");
        QTest::addColumn<int>("line_spacing");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("tab_distance");
        QTest::addColumn<int>("line_height");
        QTest::newRow("left") << QStringLiteral("left") << 192 << 120 << int(Qt::AlignLeft) << 192.0 << 120;
        QTest::newRow("center") << QStringLiteral("center") << 100 << 200 << int(Qt::AlignHCenter) << 100.0 << 200;
        QTest::newRow("right") << QStringLiteral("right") << 800 << 300 << int(Qt::AlignRight) << 800.0 << 300;
        QTest::newRow("justify drawn left") << QStringLiteral("justify") << 24 << 80 << int(Qt::AlignLeft) << 24.0 << 80;
        QTest::newRow("tiny tab stop and spacing") << QStringLiteral("left") << 10 << 50 << int(Qt::AlignLeft) << 24.0 << 80;
        QTest::newRow("zeros mean defaults") << QStringLiteral("left") << 0 << 0 << int(Qt::AlignLeft) << 192.0 << 120;
    }
    void style_reaches_the_item()
    {
        QFETCH(QString, align);
        QFETCH(int, tab_stop);
        QFETCH(int, line_spacing);
        QFETCH(int, alignment);
        QFETCH(double, tab_distance);
        QFETCH(int, line_height);
        QGraphicsTextItem item;
        Element element = text_element(QStringLiteral("第一段\t制表\n第二段\n第三段"));
        element.style.align = align;
        element.style.tab_stop = tab_stop;
        element.style.line_spacing = line_spacing;
        apply_text_element(&item, element);

        const QTextOption option = item.document()->defaultTextOption();
        QCOMPARE(int(option.alignment()), alignment);
        QCOMPARE(option.tabStopDistance(), tab_distance);
        QCOMPARE(item.document()->blockCount(), 3);
        for (QTextBlock block = item.document()->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
            QCOMPARE(block.blockFormat().lineHeight(), double(line_height));
        }
    }

    // Where the text sits in a taller box: the room it leaves goes above it (none, half, all), the
    // item is then exactly as tall as the box; text taller than its box starts at the top.
    void vertical_alignment_data()
    {
        QTest::addColumn<QString>("v_align");
        QTest::addColumn<double>("box");
        QTest::addColumn<double>("share");
        QTest::newRow("top") << QStringLiteral("top") << 600.0 << 0.0;
        QTest::newRow("middle") << QStringLiteral("middle") << 600.0 << 0.5;
        QTest::newRow("bottom") << QStringLiteral("bottom") << 600.0 << 1.0;
        QTest::newRow("distribute drawn at the top") << QStringLiteral("distribute") << 600.0 << 0.0;
        QTest::newRow("a box shorter than its text") << QStringLiteral("bottom") << 20.0 << 0.0;
    }
    void vertical_alignment()
    {
        QFETCH(QString, v_align);
        QFETCH(double, box);
        QFETCH(double, share);
        Element element = text_element(QStringLiteral("居中\n第二行"));
        QGraphicsTextItem plain;
        apply_text_element(&plain, element);
        const double text_height = plain.boundingRect().height();
        element.style.v_align = v_align;
        element.h = box;
        QGraphicsTextItem item;
        apply_text_element(&item, element);
        const double room = std::max(0.0, box - text_height);
        const QRectF first_line = item.document()->documentLayout()->blockBoundingRect(item.document()->begin());
        const QRectF plain_line = plain.document()->documentLayout()->blockBoundingRect(plain.document()->begin());
        QVERIFY(qAbs(first_line.top() - (plain_line.top() + room * share)) < 0.5);
        // Within what the canvas leaves alone: it writes back a height that differs by more than
        // half a pixel (the layout places lines on its own grid, so a fraction may remain).
        QVERIFY2(qAbs(item.boundingRect().height() - (share > 0 ? std::max(box, text_height) : text_height)) < 0.5, qPrintable(QString::number(item.boundingRect().height())));
        // Applied again (the canvas does after every edit), it stays put.
        apply_text_element(&item, element);
        QVERIFY(qAbs(item.document()->documentLayout()->blockBoundingRect(item.document()->begin()).top() - first_line.top()) < 0.5);
    }

    // Runs with their own weight, slant and size; a run marked not bold is drawn at normal weight
    // even where the element's family names a heavy one. An exact line height replaces the spacing.
    void run_styles_and_exact_line_height()
    {
        RichRun heavy{QStringLiteral("重"), QStringLiteral("#FFFFFF")};
        RichRun plain{QStringLiteral("轻"), QStringLiteral("#FFFFFF")};
        plain.bold = false;
        RichRun big{QStringLiteral("大"), QStringLiteral("#FFFFFF")};
        big.size = 96;
        big.italic = true;
        Element element = text_element(encode_rich_runs({heavy, plain, big}));
        element.style.font_family = QStringLiteral("Source Han Sans SC Heavy");
        element.style.bold = true;
        element.style.line_height = 90;
        QGraphicsTextItem item;
        apply_text_element(&item, element);
        auto format_at = [&](int position) {
            QTextCursor cursor(item.document());
            cursor.setPosition(position + 1);
            return cursor.charFormat();
        };
        QCOMPARE(format_at(0).font().weight(), item.font().weight()); // the element's heavy weight
        QVERIFY(item.font().weight() >= QFont::Bold);
        QCOMPARE(format_at(1).font().weight(), QFont::Normal);
        QCOMPARE(format_at(2).font().pixelSize(), 96);
        QVERIFY(format_at(2).font().italic());
        QCOMPARE(format_at(0).font().pixelSize(), 60);
        const QTextBlockFormat block = item.document()->begin().blockFormat();
        QCOMPARE(block.lineHeightType(), int(QTextBlockFormat::FixedHeight));
        QCOMPARE(block.lineHeight(), 90.0);

        // What an edited box is stored as: the same runs back, each as it was set.
        QCOMPARE(parse_rich_runs(content_from_item(&item)), (RichRuns{heavy, plain, big}));
        // All in the item's own colour and font: plain text.
        QGraphicsTextItem simple;
        apply_text_element(&simple, text_element(runs({{u"同", u"#FFFFFF"}, {u"色", u"#FFFFFF"}})));
        QCOMPARE(content_from_item(&simple), QStringLiteral("同色"));
    }

    void font_colour_and_placement()
    {
        QGraphicsTextItem item;
        Element element = text_element(QStringLiteral("恩典"));
        element.style.font_family = QStringLiteral("方正粗黑宋简体 95 ExtraBold");
        element.style.font_size = 4;
        element.style.color = QStringLiteral("#336699");
        element.style.opacity = 0.5;
        element.x = 12.5;
        element.y = -30;
        element.rotation = 15;
        element.z = 7;
        apply_text_element(&item, element);
        QCOMPARE(item.font().pixelSize(), 8);
        QCOMPARE(int(item.font().weight()), int(QFont::ExtraBold));
        QVERIFY(installed_font_families().contains(item.font().family()));
        QCOMPARE(item.defaultTextColor().name(), QStringLiteral("#336699"));
        QVERIFY(qAbs(item.defaultTextColor().alphaF() - 0.5) < 0.01);
        QCOMPARE(item.pos(), QPointF(12.5, -30));
        QCOMPARE(item.rotation(), 15.0);
        QCOMPARE(item.zValue(), 7.0);

        element.style.color = QStringLiteral("bright");
        apply_text_element(&item, element);
        QCOMPARE(item.defaultTextColor(), QColor(Qt::white));
    }

    void wrapping_and_fitted_height()
    {
        const QString long_line = QStringLiteral("耶和华是我的牧者，我必不致缺乏。他使我躺卧在青草地上，领我在可安歇的水边。");
        QGraphicsTextItem wrapped;
        Element element = text_element(long_line);
        element.w = 400;
        apply_text_element(&wrapped, element);
        QCOMPARE(wrapped.textWidth(), 400.0);
        const double height = wrapped.document()->size().height();
        QCOMPARE(fit_text_item_height(&wrapped, 10), height);
        QCOMPARE(fit_text_item_height(&wrapped, height + 50), height + 50);

        element.w = 10;
        apply_text_element(&wrapped, element);
        QCOMPARE(wrapped.textWidth(), 40.0);

        QGraphicsTextItem unwrapped;
        element.w = 400;
        element.style.wrap = false;
        apply_text_element(&unwrapped, element);
        QCOMPARE(unwrapped.textWidth(), -1.0);
        QVERIFY(unwrapped.boundingRect().width() > element.w);
        QVERIFY(height > 2 * unwrapped.document()->size().height());

        QGraphicsTextItem empty;
        apply_text_element(&empty, text_element(QString()));
        QVERIFY(fit_text_item_height(&empty, 0) >= 8.0);
    }

    // A picture for a person: runs in several colours, an imported Chinese font with its weight
    // in the name, a line that does not wrap, and double line spacing, on a 16:9 slide.
    void picture_of_text_items()
    {
        QGraphicsScene scene(0, 0, 1920, 1080);
        // Each element's box as the canvas keeps it (grown to its text), dashed, to see wrapping.
        auto add = [&scene](const Element &element) {
            auto *item = new QGraphicsTextItem;
            scene.addItem(item);
            apply_text_element(item, element);
            auto *box = scene.addRect(QRectF(element.x, element.y, element.w, fit_text_item_height(item, element.h)),
                                      QPen(QColor(255, 255, 255, 60), 2, Qt::DashLine));
            box->setZValue(-1);
            return item;
        };

        Element title = text_element(runs({{u"诗篇 23:1-2", u"#FFD700"},
                                           {u"\n", u"#FFFFFF"},
                                           {u"耶和华是我的牧者，", u"#FFFFFF"},
                                           {u"我必不致缺乏。", u"#87CEEB"},
                                           {u"\n", u"#FF6B6B"},
                                           {u"他使我躺卧在青草地上，领我在可安歇的水边。𠀀", u"#FF6B6B"}}));
        title.x = 80;
        title.y = 60;
        title.w = 1000;
        title.style.font_size = 56;
        QGraphicsTextItem *runs_item = add(title);

        Element heavy = text_element(QStringLiteral("以马内利 · 神与我们同在"));
        heavy.style.font_family = QStringLiteral("方正粗黑宋简体 95 ExtraBold");
        heavy.style.font_size = 96;
        heavy.style.wrap = false;
        heavy.x = 80;
        heavy.y = 420;
        heavy.w = 600;
        heavy.style.color = QStringLiteral("#FFFFFF");
        QGraphicsTextItem *heavy_item = add(heavy);

        Element spaced = text_element(QStringLiteral("凡劳苦担重担的人，可以到我这里来，我就使你们得安息。\n——马太福音 11:28"));
        spaced.style.line_spacing = 200;
        spaced.style.font_size = 44;
        spaced.style.align = QStringLiteral("center");
        spaced.style.color = QStringLiteral("#E0E0E0");
        spaced.x = 1120;
        spaced.y = 60;
        spaced.w = 720;
        QGraphicsTextItem *spaced_item = add(spaced);

        Element faint = text_element(QStringLiteral("右对齐 · 半透明 · 斜体\tTab"));
        faint.style.align = QStringLiteral("right");
        faint.style.italic = true;
        faint.style.opacity = 0.5;
        faint.style.font_size = 40;
        faint.x = 1120;
        faint.y = 880;
        faint.w = 720;
        add(faint);

        for (QGraphicsTextItem *item : {runs_item, heavy_item, spaced_item})
            QCOMPARE(test::missing_glyphs(item->font(), item->toPlainText().remove(QStringLiteral("𠀀")).remove(u'\n')), 0);
        QVERIFY(heavy_item->boundingRect().width() > heavy.w);
        const QImage image = render_scene(scene, QSize(1920, 1080));
        test::save_snapshot(image, QStringLiteral("sermon_text_items"));
    }
};

QTEST_MAIN(TestTextTypesetting)
#include "tst_text_typesetting.moc"

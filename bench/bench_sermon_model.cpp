// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Times the sermon document model on a large deck (200 slides × 12 elements: text with coloured
// runs, pictures and shapes, 4 entrance steps each): parsing and reading its JSON, building and
// writing it.
// Run: bench_sermon_model

#include "bench_util.h"
#include "core/ordered_json.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/sermon_records.h"

#include <QApplication>

#include <cstdio>

using namespace veridane;

namespace {

QString runs_content(int seed)
{
    return QStringLiteral("<!--vd-runs-->[{\"t\":\"耶和华是我的牧者，\",\"c\":\"#FFD700\"},{\"t\":\"我必不致缺乏。%1\",\"c\":\"#FFFFFF\"},"
                          "{\"t\":\"\\n\",\"c\":\"#FFFFFF\"},{\"t\":\"他使我躺卧在青草地上，领我在可安歇的水边。\",\"c\":\"#87CEEB\"}]")
        .arg(seed);
}

SermonDocument large_document()
{
    SermonDocument document = new_document(QStringLiteral("大型讲篇"));
    document.slides.clear();
    for (int s = 0; s < 200; ++s) {
        Slide slide = new_slide();
        if (s % 3 == 0) {
            slide.background.type = QStringLiteral("image");
            slide.background.value = QStringLiteral("assets/bg_%1.jpg").arg(s % 7);
        }
        slide.transition.kind = QStringLiteral("fade");
        for (int e = 0; e < 12; ++e) {
            Element element;
            switch (e % 3) {
            case 0:
                element = new_text_element(runs_content(s * 12 + e));
                element.style.font_family = QStringLiteral("方正粗黑宋简体 95 ExtraBold");
                break;
            case 1:
                element = new_image_element(QStringLiteral("assets/photo_%1.png").arg(e), 100.5 * e, 80.25 * e);
                break;
            default:
                element = new_shape_element(QStringLiteral("ellipse"));
                break;
            }
            element.z = e;
            slide.elements.append(element);
        }
        for (int a = 0; a < 4; ++a)
            slide.animations.append(new_anim_step(slide.elements.at(a * 3).id, QStringLiteral("fly-up"), a,
                                                  a % 2 ? QStringLiteral("with_previous") : QStringLiteral("on_click")));
        document.slides.append(slide);
    }
    return document;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const SermonDocument document = large_document();
    const QByteArray json = document_to_json(document);
    std::printf("document: %lld slides, %lld bytes of JSON\n", static_cast<long long>(document.slides.size()),
                static_cast<long long>(json.size()));

    bool ok = false;
    const QVariant tree = parse_json(json, &ok);
    bench::measure("parse_json of the document", 15, [&] { parse_json(json); });
    bench::measure("from_dict of the parsed tree", 15, [&] { SermonDocument::from_dict(tree); });
    bench::measure("document_from_json (parse + from_dict)", 15, [&] { document_from_json(json); }, {}, 15);
    bench::measure("to_dict", 15, [&] { document.to_dict(); });
    const QVariant dict = QVariant::fromValue(document.to_dict());
    bench::measure("to_json_utf8 (indented) of the dict", 15, [&] { to_json_utf8(dict, JsonStyle::Indented); });
    bench::measure("document_to_json (to_dict + write)", 15, [&] { document_to_json(document); }, {}, 15);
    return ok ? 0 : 1;
}

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The sermon records and their JSON form: every file the program ever wrote must read back the
// same, a damaged or hand-edited file must be repaired field by field rather than rejected, and no
// input at all may crash the reader.

#include "core/ordered_json.h"
#include "core/sermon/sermon_constructors.h"
#include "core/sermon/sermon_format_error.h"
#include "core/sermon/sermon_ids.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/sermon_records.h"
#include "core/sermon/sermon_vocabulary.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>
#include <limits>
#include <random>

using namespace veridane;

namespace {

// Table rows write JSON with single quotes, which keeps them readable (and moc, which stumbles
// over some raw strings, reading the class).
QByteArray single_quoted_json(QByteArray json)
{
    // Every single quote becomes a double quote, so a row's JSON can't hold an apostrophe inside
    // its text; the function takes its argument by value and returns the edited copy.
    return json.replace('\'', '"');
}

// Test JSON that fails to parse is a broken table row rather than a reader result, so it aborts
// the whole run instead of failing one row.
QVariant parse(const QByteArray &json)
{
    bool ok = false;
    const QVariant value = parse_json(json, &ok);
    if (!ok)
        qFatal("test JSON does not parse: %s", json.constData());
    return value;
}

// A variant that holds no OrderedMap gives an empty one, so an absent or null partial is the same
// as an empty object.
OrderedMap object_of(const QVariant &value)
{
    return value.value<OrderedMap>();
}

// The expected record of a reading-rule row: the record's defaults with the row's fields laid
// over them. Objects merge member by member; arrays are lists of records of the member's kind,
// each completed the same way. An id the row leaves out must be a fresh one with the kind's prefix.
QVariant complete(const QString &kind, const QVariant &partial);

// Lays the row's members over the defaults. With a non-empty prefix and no id in the row, the
// expectation becomes the text "/re:^<prefix>[0-9a-f]{12}$", which difference() reads as a
// pattern. For example, the "step" kind with an empty row expects an id matching
// ^anim_[0-9a-f]{12}$.
QVariant merged(const OrderedMap &defaults, const OrderedMap &partial, const QString &id_prefix)
{
    OrderedMap result = defaults;
    for (const auto &[key, value] : partial)
        result.insert(key, value);
    // A row that names an id keeps it literally, as in "step words kept", where 's1' must be read
    // back unchanged.
    if (!id_prefix.isEmpty() && !partial.contains(QStringLiteral("id")))
        result.insert(QStringLiteral("id"), QStringLiteral("/re:^%1[0-9a-f]{12}$").arg(id_prefix));
    return QVariant::fromValue(result);
}

// A member that isn't an object is still completed, into a full default record, because object_of
// gives it an empty map. Reading-rule rows only list the members the reader keeps, so the count
// matches.
QVariantList completed_list(const QString &kind, const QVariant &list)
{
    QVariantList result;
    for (const QVariant &member : list.toList())
        result.append(complete(kind, member));
    return result;
}

// Picks the defaults by kind; anything not named below is treated as a whole document. Nested
// records are completed after the merge, because a partial nested object laid over the parent
// would otherwise replace the whole default child record.
QVariant complete(const QString &kind, const QVariant &partial_value)
{
    const OrderedMap partial = object_of(partial_value);
    if (kind == u"background")
        return merged(Background().to_dict(), partial, {});
    if (kind == u"style")
        return merged(ElementStyle().to_dict(), partial, {});
    if (kind == u"transition")
        return merged(SlideTransition().to_dict(), partial, {});
    if (kind == u"step")
        return merged(AnimStep().to_dict(), partial, QStringLiteral("anim_"));
    // A row's "style" holds only the differing fields. Merging alone would put that partial object
    // in place of the full default style, so the style is completed again from the row's own style
    // member.
    if (kind == u"element") {
        OrderedMap element = object_of(merged(Element().to_dict(), partial, QStringLiteral("el_")));
        // An absent style in the row gives an invalid variant, which completes to the full default
        // style.
        element.insert(QStringLiteral("style"), complete(QStringLiteral("style"), partial.value(QStringLiteral("style"))));
        return QVariant::fromValue(element);
    }
    // A slide's background and transition are completed as whole records. Elements and animations
    // are completed member by member, so each listed element or step gets its defaults and a
    // fresh-id pattern.
    if (kind == u"slide") {
        OrderedMap slide = object_of(merged(Slide().to_dict(), partial, QStringLiteral("slide_")));
        slide.insert(QStringLiteral("background"),
                     complete(QStringLiteral("background"), partial.value(QStringLiteral("background"))));
        slide.insert(QStringLiteral("transition"),
                     complete(QStringLiteral("transition"), partial.value(QStringLiteral("transition"))));
        slide.insert(QStringLiteral("elements"),
                     completed_list(QStringLiteral("element"), partial.value(QStringLiteral("elements"))));
        slide.insert(QStringLiteral("animations"),
                     completed_list(QStringLiteral("step"), partial.value(QStringLiteral("animations"))));
        return QVariant::fromValue(slide);
    }
    // With no "slides" in the row, the expectation is exactly one default slide. This matches
    // reading "{}", an empty list or a non-list, all of which must still give a document with a
    // slide.
    OrderedMap document = object_of(merged(SermonDocument().to_dict(), partial, QStringLiteral("sermon_")));
    const QVariant slides = partial.value(QStringLiteral("slides"));
    // Slides named in the row are completed one by one, so a row like "non-object slides skipped"
    // expects just the single slide with id 's1'.
    document.insert(QStringLiteral("slides"), slides.isValid()
                                                  ? completed_list(QStringLiteral("slide"), slides)
                                                  : QVariantList{complete(QStringLiteral("slide"), {})});
    return QVariant::fromValue(document);
}

// Reads the stored JSON through the kind's from_dict and writes it back with to_dict, so the test
// compares the written form, which is what lands in a file.
QVariant read_as_dict(const QString &kind, const QVariant &stored)
{
    if (kind == u"background")
        return QVariant::fromValue(Background::from_dict(stored).to_dict());
    if (kind == u"style")
        return QVariant::fromValue(ElementStyle::from_dict(stored).to_dict());
    if (kind == u"transition")
        return QVariant::fromValue(SlideTransition::from_dict(stored).to_dict());
    if (kind == u"step")
        return QVariant::fromValue(AnimStep::from_dict(stored).to_dict());
    if (kind == u"element")
        return QVariant::fromValue(Element::from_dict(stored).to_dict());
    if (kind == u"slide")
        return QVariant::fromValue(Slide::from_dict(stored).to_dict());
    // Anything that isn't one of the six record kinds is read as a whole document, the same
    // fallback complete() uses.
    return QVariant::fromValue(SermonDocument::from_dict(stored).to_dict());
}

// Compares a read record with its expectation, member by member and in order; an expected text
// "/re:…" is a pattern. Returns where they first differ, or "" when they agree.
QString difference(const QVariant &actual, const QVariant &expected, const QString &where)
{
    // Objects must have the same keys in the same order, since the file's key order is part of
    // what the writer promises.
    if (expected.metaType() == QMetaType::fromType<OrderedMap>()) {
        const OrderedMap want = object_of(expected);
        const OrderedMap have = object_of(actual);
        // A key mismatch is reported with both key lists, which shows at once an extra, missing or
        // moved member.
        if (have.keys() != want.keys())
            return where + QStringLiteral(": keys ") + have.keys().join(u',') + QStringLiteral(" != ")
                 + want.keys().join(u',');
        for (const auto &[key, value] : want) {
            const QString found = difference(have.value(key), value, where + u'.' + key);
            if (!found.isEmpty())
                return found;
        }
        return {};
    }
    // Lists are compared by length first, then member by member, with the index added to the path,
    // such as "slide.elements[2].z".
    if (expected.metaType().id() == QMetaType::QVariantList) {
        const QVariantList want = expected.toList();
        const QVariantList have = actual.toList();
        // A skipped non-object member shows up here as a shorter list.
        if (have.size() != want.size())
            return where + QStringLiteral(": %1 members, expected %2").arg(have.size()).arg(want.size());
        for (qsizetype i = 0; i < want.size(); ++i) {
            const QString found = difference(have.at(i), want.at(i), where + QStringLiteral("[%1]").arg(i));
            if (!found.isEmpty())
                return found;
        }
        return {};
    }
    // Only an expected string can be a pattern, so a number or boolean is never matched as text.
    const QString pattern = expected.metaType().id() == QMetaType::QString ? expected.toString() : QString();
    if (pattern.startsWith(u"/re:")) {
        // The pattern is everything after the four characters "/re:", applied to the actual value
        // as text.
        if (QRegularExpression(pattern.mid(4)).match(actual.toString()).hasMatch())
            return {};
        return where + QStringLiteral(": ") + actual.toString() + QStringLiteral(" does not match ") + pattern;
    }
    // Written JSON is what must agree: 1 and 1.0 are different texts in the file.
    const QString have = to_json(actual, JsonStyle::Compact);
    const QString want = to_json(expected, JsonStyle::Compact);
    return have == want ? QString() : where + QStringLiteral(": ") + have + QStringLiteral(" != ") + want;
}

// A document that uses every field and every word of every vocabulary.
SermonDocument every_field_document(const QString &aspect)
{
    // The title mixes Chinese, curly quotes, a backslash and a plain quote, so the writer's
    // escaping and its writing of non-ASCII text are both exercised.
    SermonDocument document = new_document(QStringLiteral("主日信息 “恩典” \\ 引号\""), aspect);
    document.meta.insert(QStringLiteral("author"), QStringLiteral("张弟兄"));
    // Meta may hold any JSON value. This mixed list checks that strings, integers, doubles,
    // booleans and null inside meta come back unchanged.
    document.meta.insert(QStringLiteral("tags"), QVariantList{QStringLiteral("a"), 2, 2.5, true, QVariant::fromValue(nullptr)});
    // The new document's starting slide is dropped so that only the generated slides below are
    // compared.
    document.slides.clear();
    // z runs on across every element of every slide, starting below zero, so negative, zero and
    // positive z values all occur.
    int z = -3;
    for (QStringView background_type : BACKGROUND_TYPES) {
        for (QStringView transition : TRANSITION_KINDS) {
            Slide slide = new_slide();
            slide.background.type = background_type.toString();
            // Image backgrounds get a relative path with a space and Chinese characters; every
            // other type gets a colour.
            slide.background.value = background_type == u"image" ? QStringLiteral("assets/背景 1.png")
                                                                 : QStringLiteral("#102030");
            slide.background.fit = transition == u"fade" ? QStringLiteral("stretch") : QStringLiteral("contain");
            slide.transition.kind = transition.toString();
            // Durations fall one per slide from 3000, the top of the transition range, so none is
            // clamped on reading.
            slide.transition.duration_ms = 3000 - int(document.slides.size());
            for (QStringView type : ELEMENT_TYPES) {
                // Image elements come from the image constructor with fractional and negative
                // geometry; every other type starts as a text element with a newline, a tab and an
                // emoji. The type is then overwritten, so each element type in the vocabulary
                // appears once per slide.
                Element element = type == u"image" ? new_image_element(QStringLiteral("/abs/图.jpg"), 1.25, -40.5, 333.75, 9.5)
                                                   : new_text_element(QStringLiteral("第一行\n\t第二行 😀"));
                element.type = type.toString();
                element.rotation = -12.5;
                element.z = z++;
                // Only shape elements get a shape word, alternating between slides, so both shapes
                // in the shape vocabulary are written.
                if (type == u"shape")
                    element.shape = document.slides.size() % 2 ? QStringLiteral("ellipse") : QStringLiteral("rect");
                element.style.font_family = QStringLiteral("方正粗黑宋简体 95 ExtraBold");
                // Font size, line spacing and tab stop move with the slide index but stay inside
                // the ranges the reader enforces. Line spacing starts at its minimum of 80 and tab
                // stop at its maximum of 800, so no value is changed on reading.
                element.style.font_size = 8 + int(document.slides.size());
                element.style.color = QStringLiteral("#ABCDEF");
                element.style.bold = true;
                element.style.italic = document.slides.size() % 2 == 0;
                // Alignment words are taken round-robin by slide index, so every word of both
                // alignment lists appears once there are enough slides.
                element.style.align = ALIGN_H[size_t(document.slides.size()) % ALIGN_H.size()].toString();
                element.style.v_align = ALIGN_V[size_t(document.slides.size()) % ALIGN_V.size()].toString();
                element.style.opacity = 0.35;
                element.style.wrap = false;
                element.style.line_spacing = 80 + int(document.slides.size());
                element.style.tab_stop = 800 - int(document.slides.size());
                slide.elements.append(element);
            }
            // A closing shape at z 99 stays the topmost element. Its 0.0 argument shows as a
            // zero-opacity element in the file.
            slide.elements.append(new_shape_element(QStringLiteral("ellipse"), 1600, 1200, QStringLiteral("#00FF00"), 0.0));
            slide.elements.last().z = 99;
            for (size_t k = 0; k < ANIM_KINDS.size(); ++k) {
                // Step k animates element k modulo the element count, and its order is k / 3, so
                // three steps share each order. Triggers cycle through their vocabulary, so every
                // animation kind and trigger appears on each slide.
                AnimStep step = new_anim_step(slide.elements.at(qsizetype(k) % slide.elements.size()).id,
                                              ANIM_KINDS[k].toString(), int(k) / 3,
                                              ANIM_TRIGGERS[k % ANIM_TRIGGERS.size()].toString());
                // Durations start at 50, the smallest the reader keeps, and delays grow by 7, so
                // both stay in range while differing per step.
                step.duration_ms = 50 + int(k);
                step.delay_ms = int(k) * 7;
                slide.animations.append(step);
            }
            document.slides.append(slide);
        }
    }
    return document;
}

// Arrays nested depth deep around one number: deep enough to matter, shallow enough to be JSON
// the reader must take.
QVariant nested_lists(int depth)
{
    // For example, depth 2 gives [[1]]. The value is built iteratively, so building it never
    // recurses.
    QVariant value = 1;
    for (int i = 0; i < depth; ++i)
        value = QVariantList{value};
    return value;
}

QByteArray nested_text(int depth)
{
    // For example, depth 3 gives "[[[0]]]": balanced, unlike the long run of '[' among the byte
    // tokens below.
    return QByteArray(depth, '[') + '0' + QByteArray(depth, ']');
}

// A JSON value of a random kind, to put where the reader expects something else.
QVariant random_value(std::mt19937 &random)
{
    // Sixteen cases, 0 to 15. Case 11 falls to the default and, like any other unmatched number,
    // gives an empty string.
    switch (random() % 16) {
    case 12: return nested_lists(300);
    case 13: return std::numeric_limits<double>::max();
    case 14: return std::numeric_limits<qint64>::min();
    case 15: return std::numeric_limits<double>::denorm_min();
    case 0: return QVariant::fromValue(nullptr);
    case 1: return true;
    case 2: return false;
    // random() yields 0 to 2^32 − 1, so subtracting 2^31 gives an integer from −2147483648 to
    // 2147483647.
    case 3: return qint64(random()) - qint64(1u << 31);
    case 4: return std::numeric_limits<qint64>::max();
    case 5: return 1e300 * ((random() % 2) ? 1 : -1);
    case 6: return -0.5;
    case 7: return QStringLiteral("12.5");
    case 8: return QStringLiteral("字");
    case 9: return QVariantList{1, QStringLiteral("x")};
    case 10: return QVariant::fromValue(OrderedMap{{QStringLiteral("k"), 1}});
    default: return QString();
    }
}

// Replaces one node anywhere in the tree (chosen by a running countdown) with a random value, or
// removes a member of an object.
QVariant mutate_tree(const QVariant &node, int &countdown, std::mt19937 &random)
{
    // The countdown is shared by the whole walk and counts nodes parents first. The node reached
    // when it hits zero is replaced, and a quarter of the time it becomes an invalid variant,
    // meaning removal. A countdown larger than the tree leaves the tree unchanged.
    if (countdown-- == 0)
        return random() % 4 == 0 ? QVariant() : random_value(random);
    if (node.metaType() == QMetaType::fromType<OrderedMap>()) {
        OrderedMap map = object_of(node);
        OrderedMap result;
        for (const auto &[key, value] : map) {
            const QVariant changed = mutate_tree(value, countdown, random);
            // An invalid child means the member is removed from its object.
            if (changed.isValid())
                result.insert(key, changed);
        }
        return QVariant::fromValue(result);
    }
    if (node.metaType().id() == QMetaType::QVariantList) {
        QVariantList list = node.toList();
        for (QVariant &member : list) {
            member = mutate_tree(member, countdown, random);
            // A list can't lose a member by position here, so a removed member becomes null
            // instead. The list keeps its length and the reader has to skip the null.
            if (!member.isValid())
                member = QVariant::fromValue(nullptr);
        }
        return list;
    }
    return node;
}

// Applies one to four random edits to the bytes: each edit removes 1 to 8 bytes, inserts a token,
// or overwrites one byte with any value.
QByteArray mutate_bytes(QByteArray bytes, std::mt19937 &random)
{
    // Structure, numbers past every range a reader converts to, nesting deeper than any parser
    // should recurse (unbalanced, so it can only be refused) and nesting it must still take.
    static const QList<QByteArray> tokens{"{", "}", "[", "]", ",", ":", "\"", "null", "-1e999", "0", "\"x\"",
                                          "\\u0000", "\\ud800", "\xff", "\xe5\x9c",
                                          "123456789012345678901234567890", "-9223372036854775809",
                                          "1.7976931348623157e308", "4.9e-324", "\"1e999\"", "NaN", "-Infinity",
                                          QByteArray(100000, '['), nested_text(400)};
    // At least one edit is made, and the loop stops early if the edits have emptied the input.
    const int edits = 1 + int(random() % 4);
    for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
        // The position is taken modulo the current size, so it is always a valid index even after
        // earlier removals.
        const qsizetype at = qsizetype(random() % quint32(bytes.size()));
        switch (random() % 3) {
        case 0: bytes.remove(at, 1 + qsizetype(random() % 8)); break;
        case 1: bytes.insert(at, tokens.at(qsizetype(random() % quint32(tokens.size())))); break;
        // Any byte value can be written, including ones that break UTF-8 or the JSON structure.
        default: bytes[at] = char(random() % 256); break;
        }
    }
    return bytes;
}

// What any successfully read document promises its users.
void check_read_invariants(const SermonDocument &document)
{
    // A read document must never be empty of slides. The reader must also supply an id and valid
    // vocabulary words whatever the file said. QVERIFY only returns from this helper, so the
    // caller checks QTest::currentTestFailed() afterwards.
    QVERIFY(!document.slides.isEmpty());
    QVERIFY(!document.id.isEmpty());
    QVERIFY(in_vocabulary(ASPECTS, document.aspect));
    for (const Slide &slide : document.slides) {
        QVERIFY(in_vocabulary(BACKGROUND_TYPES, slide.background.type));
        QVERIFY(in_vocabulary(TRANSITION_KINDS, slide.transition.kind));
        QVERIFY(slide.transition.duration_ms >= 0 && slide.transition.duration_ms <= 3000);
        // Each pair of neighbours is checked, so elements must come back sorted by ascending z.
        for (qsizetype i = 1; i < slide.elements.size(); ++i)
            QVERIFY(slide.elements.at(i - 1).z <= slide.elements.at(i).z);
        for (const Element &element : slide.elements) {
            QVERIFY(in_vocabulary(ELEMENT_TYPES, element.type));
            // Only x, w and rotation are checked for finiteness here; the ranges below come from
            // the reading rules.
            QVERIFY(std::isfinite(element.x) && std::isfinite(element.w) && std::isfinite(element.rotation));
            QVERIFY(element.style.opacity >= 0.0 && element.style.opacity <= 1.0);
            QVERIFY(element.style.line_spacing >= 80 && element.style.line_spacing <= 300);
            QVERIFY(element.style.tab_stop >= 24 && element.style.tab_stop <= 800);
            QVERIFY(in_vocabulary(ALIGN_H, element.style.align));
        }
        for (const AnimStep &step : slide.animations) {
            QVERIFY(step.duration_ms >= 50 && step.delay_ms >= 0);
            QVERIFY(in_vocabulary(ANIM_KINDS, step.kind) && in_vocabulary(ANIM_TRIGGERS, step.trigger));
        }
    }
}

} // namespace

// Each test uses Qt's data-driven form: a *_data slot adds columns and rows, and the slot of the
// same name fetches one row per run.
class TestSermonRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a record kind, stored JSON, and only the fields of the read result that
    // differ from that kind's defaults. complete() fills in the rest before comparing.
    void reading_rules_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("expected"); // the fields that differ from the defaults

        // Both JSON columns go through single_quoted_json, so the rows below write quotes as '.
        auto row = [](const char *name, const char *kind, const QByteArray &stored, const QByteArray &expected) {
            QTest::newRow(name) << QString::fromLatin1(kind) << single_quoted_json(stored)
                                << single_quoted_json(expected);
        };
        // Document
        row("empty document", "document", "{}", "{}");
        // Known fields keep their values, an unknown top-level key ('extra') is dropped, and the
        // stored version is not echoed back. Meta is kept as it stands, nested values included.
        row("document keeps its fields", "document",
            "{'version':7,'id':'abc','title':'主日','aspect':'4:3','meta':{'updated':'2026-01-02T03:04:05+00:00','x':[1,{'y':null}]},'extra':1}",
            "{'id':'abc','title':'主日','aspect':'4:3','meta':{'updated':'2026-01-02T03:04:05+00:00','x':[1,{'y':null}]}}");
        // An unknown aspect word falls back to the default aspect, so nothing differs from the
        // defaults.
        row("unknown aspect", "document", "{'aspect':'21:9'}", "{}");
        row("empty id and title", "document", "{'id':'','title':''}", "{}");
        // Non-text values in text fields are turned into their text, here 12 into "12".
        row("number as title", "document", "{'title':12}", "{'title':'12'}");
        row("null slides", "document", "{'slides':null}", "{}");
        row("empty slides", "document", "{'slides':[]}", "{}");
        row("slides not a list", "document", "{'slides':'x'}", "{}");
        // Only object members survive in the slide list. The number and the null are dropped,
        // leaving the one slide.
        row("non-object slides skipped", "document", "{'slides':[5,{'id':'s1'},null]}",
            "{'slides':[{'id':'s1'}]}");
        row("null meta", "document", "{'meta':null}", "{}");
        row("meta not an object", "document", "{'meta':5}", "{}");
        // Slide
        row("empty slide", "slide", "{}", "{}");
        // Stable sort by z: b and c share z 1 and keep their order. d ends up first, and its z 0
        // is the default, so the expectation doesn't list it.
        row("elements stably ordered by z", "slide",
            "{'elements':[{'id':'a','z':3},{'id':'b','z':1},{'id':'c','z':1},{'id':'d','z':0}]}",
            "{'elements':[{'id':'d'},{'id':'b','z':1},{'id':'c','z':1},{'id':'a','z':3}]}");
        row("null elements and animations", "slide", "{'elements':null,'animations':null}", "{}");
        row("non-object steps skipped", "slide", "{'animations':[7,'x',{'id':'s'}]}",
            "{'animations':[{'id':'s'}]}");
        row("null background and transition", "slide", "{'background':null,'transition':null}", "{}");
        // Background
        row("picture background", "background", "{'type':'image','value':'assets/a.png','fit':''}",
            "{'type':'image','value':'assets/a.png'}");
        // An unknown background type falls back to the default type while the other fields stay as
        // given.
        row("unknown background type", "background", "{'type':'gradient','fit':'contain'}", "{'fit':'contain'}");
        row("number as colour", "background", "{'value':12}", "{'value':'12'}");
        row("background not an object", "background", "[1]", "{}");
        // Element
        row("unknown type is text", "element", "{'type':'video'}", "{}");
        row("unknown shape is rect", "element", "{'type':'shape','shape':'star'}",
            "{'type':'shape','shape':'rect'}");
        row("missing shape is rect", "element", "{'type':'shape'}", "{'type':'shape','shape':'rect'}");
        row("other types keep shape text", "element", "{'type':'image','shape':'star'}",
            "{'type':'image','shape':'star'}");
        row("null shape", "element", "{'shape':null}", "{}");
        // Numeric fields accept numeric text (surrounding spaces included) and booleans. Each is
        // written back as a double, so true reads as 1.0.
        row("numbers from text and booleans", "element", "{'x':'12.5','y':true,'w':' 30 ','h':1e2}",
            "{'x':12.5,'y':1.0,'w':30.0,'h':100.0}");
        row("null geometry gives defaults", "element", "{'x':null,'w':null,'rotation':null,'z':null}", "{}");
        row("rotation", "element", "{'rotation':33.5}", "{'rotation':33.5}");
        // z becomes an integer by dropping the fraction toward zero, so −2.9 gives −2, not −3.
        row("z truncated toward zero", "element", "{'z':-2.9}", "{'z':-2}");
        row("z from text", "element", "{'z':'7'}", "{'z':7}");
        // Values beyond the int range saturate at its limit, here 2147483647.
        row("huge z saturates", "element", "{'z':1e20}", "{'z':2147483647}");
        row("content number", "element", "{'content':5}", "{'content':'5'}");
        // An object as content is not text, so the default content is kept.
        row("content object", "element", "{'content':{'a':1}}", "{}");
        // ElementStyle
        row("opacity above one", "style", "{'opacity':1.7}", "{}");
        row("opacity below zero", "style", "{'opacity':-0.5}", "{'opacity':0.0}");
        row("opacity not a number", "style", "{'opacity':'abc'}", "{}");
        row("opacity from text", "style", "{'opacity':'0.25'}", "{'opacity':0.25}");
        row("line spacing below range", "style", "{'line_spacing':50}", "{'line_spacing':80}");
        // A stored zero means "not set", so the default line spacing is kept, unlike 50, which is
        // clamped to 80.
        row("line spacing zero", "style", "{'line_spacing':0}", "{}");
        row("line spacing not a number", "style", "{'line_spacing':'x'}", "{}");
        // Line spacing drops its fraction, so 150.9 gives 150.
        row("line spacing truncated", "style", "{'line_spacing':150.9}", "{'line_spacing':150}");
        row("line spacing above range", "style", "{'line_spacing':1000}", "{'line_spacing':300}");
        row("tab stop above range", "style", "{'tab_stop':5000}", "{'tab_stop':800}");
        row("tab stop below range", "style", "{'tab_stop':10}", "{'tab_stop':24}");
        row("tab stop zero", "style", "{'tab_stop':0}", "{}");
        row("font size zero", "style", "{'font_size':0}", "{}");
        row("font size null", "style", "{'font_size':null}", "{}");
        row("small font size kept", "style", "{'font_size':4}", "{'font_size':4}");
        row("font size truncated", "style", "{'font_size':36.7}", "{'font_size':36}");
        row("justify kept", "style", "{'align':'justify','v_align':'middle'}",
            "{'align':'justify','v_align':'middle'}");
        row("unknown alignments", "style", "{'align':'middle','v_align':'center'}", "{}");
        // Truth values follow their truthiness: 1 and a non-empty text are true. A null wrap reads
        // as false, which differs from the default of true.
        row("truth values", "style", "{'bold':1,'italic':'yes','wrap':null}",
            "{'bold':true,'italic':true,'wrap':false}");
        // An empty text, zero and an empty list are all false. Only wrap differs, because bold and
        // italic default to false.
        row("false truth values", "style", "{'bold':'','italic':0,'wrap':[]}", "{'wrap':false}");
        row("style text fields", "style", "{'font_family':'黑体','color':'#123456'}",
            "{'font_family':'黑体','color':'#123456'}");
        // A style inside an element follows the same rules: opacity 2 is clamped to the default
        // 1.0, and only the font size remains.
        row("style inside element", "element", "{'style':{'opacity':2,'font_size':20}}",
            "{'style':{'font_size':20}}");
        row("null style", "element", "{'style':null}", "{}");
        // AnimStep
        row("step duration below minimum", "step", "{'duration_ms':10}", "{'duration_ms':50}");
        row("step duration zero", "step", "{'duration_ms':0}", "{}");
        // A negative duration is clamped to the minimum of 50, while zero (above) means "not set"
        // and gives the default.
        row("step duration negative", "step", "{'duration_ms':-5}", "{'duration_ms':50}");
        // A negative delay is clamped to 0, the default, so nothing differs.
        row("step delay negative", "step", "{'delay_ms':-200}", "{}");
        row("step order truncated", "step", "{'order':2.5,'delay_ms':30}", "{'order':2,'delay_ms':30}");
        row("unknown step kind", "step", "{'kind':'spin'}", "{}");
        row("empty kind and trigger", "step", "{'kind':'','trigger':''}", "{}");
        row("step words kept", "step", "{'id':'s1','element_id':'el_1','kind':'wipe-left','trigger':'after_previous'}",
            "{'id':'s1','element_id':'el_1','kind':'wipe-left','trigger':'after_previous'}");
        row("null step fields", "step", "{'id':null,'element_id':null,'duration_ms':null,'delay_ms':null,'order':null}", "{}");
        // SlideTransition
        row("transition above range", "transition", "{'duration_ms':5000}", "{'duration_ms':3000}");
        // 0 is a duration of its range (a cut), not "not set": it must survive a save.
        row("transition zero", "transition", "{'duration_ms':0}", "{'duration_ms':0}");
        // Null means "not set" and gives the default duration.
        row("transition null", "transition", "{'duration_ms':null}", "{}");
        // Unlike an animation step, a transition's lower limit is 0, so −1 gives a cut.
        row("transition negative", "transition", "{'duration_ms':-1}", "{'duration_ms':0}");
        row("transition not a number", "transition", "{'duration_ms':'abc'}", "{}");
        row("unknown transition", "transition", "{'kind':'cube'}", "{}");
        row("transition kept", "transition", "{'kind':'push','duration_ms':700}", "{'kind':'push','duration_ms':700}");
        // Numbers past every range the reader converts to: saturated, then clamped where a range is.
        row("huge element numbers", "element",
            "{'x':1.7976931348623157e308,'y':-1e308,'z':123456789012345678901234567890,"
            "'style':{'font_size':1e300,'opacity':1e308,'line_spacing':-1e300,'tab_stop':99999999999999999999}}",
            "{'x':192000.0,'y':-192000.0,'z':2147483647,'style':{'font_size':2147483647,'line_spacing':80,"
            "'tab_stop':800}}");
        // A denormal x is kept exactly, while z −0.9 truncates to 0, the default.
        row("tiny numbers", "element", "{'x':4.9e-324,'z':-0.9}", "{'x':4.9e-324}");
        // The delay is below every integer range: it saturates, then is clamped to 0, which equals
        // the default and so doesn't appear. The order saturates at the int minimum.
        row("huge step numbers", "step", "{'duration_ms':1e300,'delay_ms':-9223372036854775809,'order':-1e300}",
            "{'duration_ms':2147483647,'order':-2147483648}");
        // The integer literal is past even 64-bit range; it is saturated, then clamped to the
        // transition's 3000.
        row("huge transition", "transition", "{'duration_ms':123456789012345678901234567890}", "{'duration_ms':3000}");
        // Deep nesting where any JSON may stand is kept and written back as it was.
        const QByteArray deep = nested_text(400);
        // Meta holds arbitrary JSON, so 400 levels of nesting must be read and written back whole.
        row("deeply nested meta", "document", "{'meta':{'deep':" + deep + "}}", "{'meta':{'deep':" + deep + "}}");
        // Nested lists in content or shape are not text, so both fall back to the defaults rather
        // than being refused.
        row("deeply nested content", "element", "{'content':" + deep + ",'shape':" + deep + "}", "{}");
    }
    // The kind doubles as the root of the difference path, so a failure reads like
    // "element.style.opacity: ...", followed by the full record as read.
    void reading_rules()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, expected);
        // The stored JSON goes through the record's own from_dict, not the document reader, so a
        // single record kind can be tested alone.
        const QVariant actual = read_as_dict(kind, parse(stored));
        // Expectations are completed with defaults and fresh-id patterns before the comparison.
        const QString found = difference(actual, complete(kind, parse(expected)), kind);
        if (!found.isEmpty())
            QFAIL(qPrintable(found + QStringLiteral("\nread: ") + to_json(actual, JsonStyle::Compact)));
    }

    // A number that is no number is not guessed at: the document is refused and the message says
    // where, so the operator is not left with a deck whose boxes silently moved.
    void unreadable_numbers_data()
    {
        // field is the dotted path the error must name, or empty when the document as a whole is
        // refused.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("field");
        // The first slide is always readable, so each failing field sits in slides[1] and the path
        // must carry the right slide index.
        auto slide_with = [](const QByteArray &elements, const QByteArray &animations = "[]") -> QByteArray {
            return single_quoted_json("{'slides':[{'id':'s'},{'elements':" + elements + ",'animations':" + animations
                                      + "}]}");
        };
        // Word text can't become a number; unlike '12.5' in the reading rules, 'abc' makes the
        // document unreadable.
        QTest::newRow("word as x") << slide_with("[{'x':'abc'}]") << QStringLiteral("slides[1].elements[0].x");
        QTest::newRow("list as w") << slide_with("[{'w':[]}]") << QStringLiteral("slides[1].elements[0].w");
        QTest::newRow("nan text as h") << slide_with("[{'h':'nan'}]") << QStringLiteral("slides[1].elements[0].h");
        QTest::newRow("word as rotation") << slide_with("[{'rotation':'x'}]")
                                          << QStringLiteral("slides[1].elements[0].rotation");
        QTest::newRow("word as z") << slide_with("[{'z':'top'}]") << QStringLiteral("slides[1].elements[0].z");
        // Indexes count stored members, not kept ones: the skipped 7 still takes index 0, so the
        // bad style is in elements[1].
        QTest::newRow("font size after a skipped member")
            << slide_with("[7,{'style':{'font_size':'big'}}]") << QStringLiteral("slides[1].elements[1].style.font_size");
        QTest::newRow("step duration") << slide_with("[]", "[{'duration_ms':'long'}]")
                                       << QStringLiteral("slides[1].animations[0].duration_ms");
        QTest::newRow("step delay") << slide_with("[]", "[{'delay_ms':{}}]")
                                    << QStringLiteral("slides[1].animations[0].delay_ms");
        QTest::newRow("step order") << slide_with("[]", "[{'order':'x'}]")
                                    << QStringLiteral("slides[1].animations[0].order");
        // Input that isn't a JSON object, isn't complete JSON or is empty is refused with no field
        // named.
        QTest::newRow("document is a list") << QByteArray("[1,2]") << QString();
        QTest::newRow("not JSON") << QByteArray("{'slides':[") << QString();
        // Empty input has no field to point at, so the error must carry an empty path.
        QTest::newRow("empty bytes") << QByteArray() << QString();
        // Nesting deeper than any document needs is refused as a whole, never recursed into.
        QTest::newRow("nesting without end") << QByteArray(100000, '[') << QString();
        // Even balanced nesting 100000 deep inside an elements list must be refused outright, not
        // read.
        QTest::newRow("deep nesting inside a slide")
            << single_quoted_json("{'slides':[{'elements':" + nested_text(100000) + "}]}") << QString();
    }
    // The reader must throw SermonFormatError. Any other exception escapes the test, and a normal
    // return fails it.
    void unreadable_numbers()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, field);
        // Reading must not return normally for any of these rows; QFAIL marks that case.
        try {
            document_from_json(stored);
            QFAIL("the document was read");
        } catch (const SermonFormatError &error) {
            // The error's field must equal the row's path exactly, empty included.
            QCOMPARE(error.field(), field);
            QVERIFY(error.message().startsWith(QStringLiteral("讲篇文件无法读取：")));
            // When a field is named, the user-facing message has to mention it too, not only the
            // field() accessor.
            if (!field.isEmpty())
                QVERIFY2(error.message().contains(field), qPrintable(error.message()));
        }
    }

    // Both aspects are used because the canvas size, checked at the end, depends on the aspect.
    void write_then_read_gives_equal_records_data()
    {
        QTest::addColumn<QString>("aspect");
        QTest::newRow("16:9") << QStringLiteral("16:9");
        QTest::newRow("4:3") << QStringLiteral("4:3");
    }
    // Writes a document that uses every field and vocabulary word, reads it back, and requires
    // equal records and identical bytes on a second write.
    void write_then_read_gives_equal_records()
    {
        QFETCH(QString, aspect);
        SermonDocument document = every_field_document(aspect);
        // Sorting is needed before the comparison, or the read document, whose elements are
        // ordered by z, wouldn't equal the one written.
        for (Slide &slide : document.slides) // the reader keeps elements in ascending z
            std::stable_sort(slide.elements.begin(), slide.elements.end(),
                             [](const Element &a, const Element &b) { return a.z < b.z; });
        // The import fields are set only to prove that they are never written: the JSON must not
        // contain "import", and they read back empty.
        document.import_notes = QStringList{QStringLiteral("跳过了一个视频")};
        document.import_skip_count = 3;

        const QByteArray json = document_to_json(document);
        // Substring check: no key or value in the written JSON may contain "import" at all.
        QVERIFY(!json.contains("import"));
        QVERIFY(json.contains("主日信息")); // Chinese written as itself

        // The document is read back from the very bytes just checked above.
        SermonDocument read = document_from_json(json);
        QCOMPARE(read.import_notes, QStringList());
        QCOMPARE(read.import_skip_count, 0);
        document.import_notes.clear();
        document.import_skip_count = 0;
        // The import fields are cleared on the original first, since the read copy can't carry
        // them.
        QVERIFY(read == document);
        // 4:3 gives a 1600 by 1200 canvas; every other aspect here gives 1920 by 1080.
        QCOMPARE(read.canvas_size(), aspect == u"4:3" ? QSize(1600, 1200) : QSize(1920, 1080));
        // The read copy must write the very same bytes, key order and number forms included.
        QCOMPARE(document_to_json(read), json);
    }

    // Other programs and older versions compare the file's key order and number forms.
    void writes_exact_file_text()
    {
        // Every field not set below stays at its default, so the expected text also pins every
        // default value and the writer's key order.
        SermonDocument document;
        document.id = QStringLiteral("sermon_0123456789ab");
        document.title = QStringLiteral("主日");
        document.meta = OrderedMap{{QStringLiteral("created"), QStringLiteral("2026-01-02T03:04:05+00:00")}};
        Slide slide;
        slide.id = QStringLiteral("slide_1");
        Element element;
        element.id = QStringLiteral("el_1");
        // An integral x is written as 560.0, while z stays an integer, 0, showing each field's own
        // number form.
        element.x = 560;
        element.w = 800.5;
        element.content = QStringLiteral("在此输入");
        slide.elements.append(element);
        AnimStep step;
        step.id = QStringLiteral("anim_1");
        step.element_id = element.id;
        slide.animations.append(step);
        document.slides.append(slide);

        // Two-space indentation; the text element carries an empty "shape", and no optional key is
        // written because none is set.
        const QByteArray expected = R"({
  "version": 1,
  "id": "sermon_0123456789ab",
  "title": "主日",
  "aspect": "16:9",
  "slides": [
    {
      "id": "slide_1",
      "background": {
        "type": "color",
        "value": "#1A1A2E",
        "fit": "cover"
      },
      "elements": [
        {
          "id": "el_1",
          "type": "text",
          "x": 560.0,
          "y": 0.0,
          "w": 800.5,
          "h": 80.0,
          "content": "在此输入",
          "rotation": 0.0,
          "z": 0,
          "style": {
            "font_family": "微软雅黑",
            "font_size": 48,
            "color": "#FFFFFF",
            "bold": false,
            "italic": false,
            "align": "left",
            "v_align": "top",
            "opacity": 1.0,
            "wrap": true,
            "line_spacing": 120,
            "tab_stop": 192
          },
          "shape": ""
        }
      ],
      "animations": [
        {
          "id": "anim_1",
          "element_id": "el_1",
          "kind": "fade",
          "duration_ms": 500,
          "delay_ms": 0,
          "order": 0,
          "trigger": "on_click"
        }
      ],
      "transition": {
        "kind": "none",
        "duration_ms": 500
      }
    }
  ],
  "meta": {
    "created": "2026-01-02T03:04:05+00:00"
  }
})";
        // Compares the whole written text, so any change to defaults, key order, indentation or
        // number form fails here.
        QCOMPARE(document_to_json(document), expected);
    }

    // Files written before the optional keys existed (an editor-made deck and two imports, written
    // by the program as it was then) must be written again byte for byte: a deck opened and saved
    // unchanged must not differ from what the congregation's older copies hold.
    void files_without_optional_keys_are_written_unchanged_data()
    {
        // Each row names a stored file under the sermon folder of the test data directory.
        QTest::addColumn<QString>("name");
        QTest::newRow("editor-made deck") << QStringLiteral("editor_made.json");
        QTest::newRow("LibreOffice deck as imported") << QStringLiteral("imported_deck_16x9.json");
        QTest::newRow("hand-made deck as imported") << QStringLiteral("imported_hand_theme_groups.json");
    }

    // Reads a stored deck and writes it back both directly and through to_dict and from_dict;
    // either path must give the stored bytes unchanged.
    void files_without_optional_keys_are_written_unchanged()
    {
        QFETCH(QString, name);
        // The file name comes from the data row and is joined to the test data directory and its
        // sermon subfolder.
        QFile file(QDir(test::test_data_dir()).filePath(QStringLiteral("sermon/") + name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        const SermonDocument document = document_from_json(stored);
        // Direct write after reading.
        QCOMPARE(document_to_json(document), stored);
        // A second path, through the dictionary form, must also reproduce the bytes, so to_dict
        // and from_dict lose nothing that is written.
        QCOMPARE(document_to_json(SermonDocument::from_dict(QVariant::fromValue(document.to_dict()))), stored);
    }

    // The optional keys: unset unless a file gives a usable value, written after the keys every
    // file has, only when set; hand-edited nonsense never makes a document unreadable.
    void optional_keys_data()
    {
        // The style and transition columns are raw JSON fragments that begin with a comma and are
        // spliced after a fixed first member.
        QTest::addColumn<QByteArray>("style");      // members added to a style object
        QTest::addColumn<QByteArray>("transition"); // members added to a transition object
        QTest::addColumn<QString>("read");          // "line_color line_width line_height direction", "-" unset
        // Each read column gives four space-separated values; "-" means the optional value was
        // left unset.
        QTest::newRow("none") << QByteArray() << QByteArray() << "- - - -";
        QTest::newRow("all set") << QByteArray(",'line_color':'#C0504D','line_width':6.5,'line_height':90")
                                 << QByteArray(",'direction':'left'") << "#C0504D 6.5 90 left";
        QTest::newRow("null is unset") << QByteArray(",'line_color':null,'line_width':null,'line_height':null")
                                       << QByteArray(",'direction':null") << "- - - -";
        // A colour must start with '#', so 'red' is unset. Non-numeric width text and an unknown
        // direction word are unset too, and none of them makes the document unreadable.
        QTest::newRow("a colour without # or no colour at all") << QByteArray(",'line_color':'red','line_width':'x'")
                                                                 << QByteArray(",'direction':'sideways'") << "- - - -";
        // Zero and negative widths or heights are treated as none, while the colour, being valid,
        // is kept.
        QTest::newRow("zero and negative widths are none") << QByteArray(",'line_color':'#000000','line_width':0,'line_height':-4")
                                                           << QByteArray() << "#000000 - - -";
        // Width 900 is clamped to 200 and height 3 to 8.
        QTest::newRow("clamped") << QByteArray(",'line_width':900,'line_height':3") << QByteArray() << "- 200 8 -";
        // Height text is read as a number and rounded, so '90.6' gives 91, not the truncation used
        // for the other integer fields.
        QTest::newRow("a fractional height rounds") << QByteArray(",'line_height':'90.6'") << QByteArray(",'direction':'top'")
                                                    << "- - 91 top";
    }
    // Reads a one-slide document with a shape element, checks what the optional keys read as,
    // where they are written, and that the document survives a write and read.
    void optional_keys()
    {
        QFETCH(QByteArray, style);
        QFETCH(QByteArray, transition);
        QFETCH(QString, read);
        // Every row gets the same skeleton: one shape element with a white colour and one push
        // transition, each extended by the row's fragment.
        const QByteArray json = single_quoted_json(
            "{'slides':[{'elements':[{'type':'shape','style':{'color':'#FFFFFF'" + style + "}}],'transition':{'kind':'push'"
            + transition + "}}]}");
        const SermonDocument document = document_from_json(json);
        // The element and transition of the single slide are the only places these optional keys
        // appear here.
        const ElementStyle &s = document.slides.first().elements.first().style;
        const SlideTransition &t = document.slides.first().transition;
        // Each unset optional becomes "-", so the four values can be compared with the read column
        // as one text.
        const QString got = QStringLiteral("%1 %2 %3 %4")
                                .arg(s.line_color.value_or(QStringLiteral("-")),
                                     s.line_width ? QString::number(*s.line_width) : QStringLiteral("-"),
                                     s.line_height ? QString::number(*s.line_height) : QStringLiteral("-"),
                                     t.direction.value_or(QStringLiteral("-")));
        QCOMPARE(got, read);
        // Written back in place, and only the keys that are set.
        const OrderedMap written = s.to_dict();
        const QStringList keys = written.keys();
        // The first 11 keys are the 11 members a default style writes, in the same order, so
        // optional keys can only come after them.
        QCOMPARE(keys.mid(0, 11), ElementStyle().to_dict().keys());
        QStringList optional;
        if (s.line_color)
            optional.append(QStringLiteral("line_color"));
        if (s.line_width)
            optional.append(QStringLiteral("line_width"));
        if (s.line_height)
            optional.append(QStringLiteral("line_height"));
        // Optional keys follow in the fixed order line_color, line_width, line_height, each only
        // when set.
        QCOMPARE(keys.mid(11), optional);
        // direction is written exactly when it is set.
        QCOMPARE(t.to_dict().keys().contains(QStringLiteral("direction")), bool(t.direction));
        // Whatever was read must survive a write and read unchanged.
        QCOMPARE(document_from_json(document_to_json(document)), document);
    }

    // Stored zeros mean "not set" for the step duration, line spacing, tab stop and font size (none
    // of them can be 0): they come back as the defaults. A transition of 0 ms is a cut and stays.
    void stored_zeros_read_back()
    {
        // Stores zeros in fields where zero means "not set" next to the transition, where zero is
        // a real value, and checks how each reads back.
        SermonDocument document = new_document();
        Element element = new_text_element();
        // These zeros are written as they are and only reinterpreted on reading.
        element.style.line_spacing = 0;
        element.style.tab_stop = 0;
        element.style.font_size = 0;
        document.slides[0].elements.append(element);
        AnimStep step = new_anim_step(element.id);
        step.duration_ms = 0;
        document.slides[0].animations.append(step);
        // The transition zero must come back as 0, showing that it is treated as a cut and not as
        // unset.
        document.slides[0].transition.duration_ms = 0;

        // Writing and reading are chained, so the zeros pass through the file form.
        const SermonDocument read = document_from_json(document_to_json(document));
        const Slide &slide = read.slides.at(0);
        QCOMPARE(slide.transition.duration_ms, 0);
        // Steps default to 500 ms, line spacing to 120, tab stop to 192 and font size to 48, the
        // same values the exact-file test shows.
        QCOMPARE(slide.animations.at(0).duration_ms, 500);
        QCOMPARE(slide.elements.at(0).style.line_spacing, 120);
        QCOMPARE(slide.elements.at(0).style.tab_stop, 192);
        QCOMPARE(slide.elements.at(0).style.font_size, 48);
    }

    // Damaged files of every kind: only SermonFormatError may come out, and whatever is read
    // keeps the promises the editor and player rely on and writes back to itself.
    void mutated_inputs_never_crash_the_reader()
    {
        // Feeds 4000 damaged inputs built from one every-field document. Each must either read
        // into a document that keeps the read invariants and round-trips, or be refused with
        // SermonFormatError.
        SermonDocument base = every_field_document(QStringLiteral("16:9"));
        base.slides.resize(3); // enough of every record kind, and small enough for thousands of rounds
        // The undamaged bytes are the starting point for every byte mutation.
        const QByteArray original = document_to_json(base);
        const QVariant tree = parse(original);
        // std::mt19937 is fully specified by the standard, so the fixed seed makes every run
        // produce the same sequence of inputs.
        std::mt19937 random(20260412);
        int read_count = 0;
        int refused = 0;
        // Even rounds damage the bytes, which mostly breaks the JSON syntax. Odd rounds damage the
        // parsed tree, which always gives valid JSON with wrong kinds of values.
        for (int round = 0; round < 4000; ++round) {
            QByteArray input;
            if (round % 2 == 0) {
                input = mutate_bytes(original, random);
            } else {
                // A countdown below 600 picks one node of the tree to replace; past the end of the
                // tree, no node is changed.
                int countdown = int(random() % 600);
                input = to_json_utf8(mutate_tree(tree, countdown, random), JsonStyle::Compact);
            }
            try {
                // Any exception other than SermonFormatError escapes this try and fails the test.
                const SermonDocument document = document_from_json(input);
                check_read_invariants(document);
                // check_read_invariants only returns from itself on failure, so the failure is
                // checked here and the first 400 bytes of the offending input are printed.
                if (QTest::currentTestFailed())
                    QFAIL(input.left(400).constData());
                // Whatever was read from damaged input must still write out and read back as the
                // same document.
                QVERIFY(document_from_json(document_to_json(document)) == document);
                ++read_count;
            } catch (const SermonFormatError &) {
                ++refused;
            }
        }
        // Both paths must really have been exercised.
        QVERIFY2(read_count > 1000 && refused > 500, qPrintable(QStringLiteral("%1 read, %2 refused").arg(read_count).arg(refused)));
    }

    // sorted_animations orders steps by order, then by id, and returns a sorted copy.
    void sorted_animations_by_order_then_id()
    {
        Slide slide;
        // Stored order is b, z, a: two steps share order 1 and one has order 0.
        for (const auto &[order, id] : {std::pair{1, "b"}, std::pair{0, "z"}, std::pair{1, "a"}}) {
            AnimStep step;
            step.order = order;
            step.id = QString::fromLatin1(id);
            slide.animations.append(step);
        }
        QStringList ids;
        for (const AnimStep &step : slide.sorted_animations())
            ids.append(step.id);
        // Sorted: z (order 0), then a and b (order 1, by id).
        QCOMPARE(ids, (QStringList{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("b")}));
        // The slide's own list keeps its stored order, so sorting doesn't change the slide.
        QCOMPARE(slide.animations.at(0).id, QStringLiteral("b")); // stored order untouched
    }

    // A slide clone gets fresh ids for itself, its elements and its steps. Steps that targeted one
    // of its elements are pointed at the matching cloned element.
    void clone_slide_remaps_steps_to_cloned_elements()
    {
        // The colour argument becomes the background value, as the constructors test checks.
        Slide slide = new_slide(QStringLiteral("#000000"));
        slide.elements = {new_text_element(), new_shape_element()};
        // The first step targets the slide's second element; the second targets an id that isn't
        // on this slide.
        slide.animations = {new_anim_step(slide.elements.at(1).id, QStringLiteral("zoom"), 2),
                            new_anim_step(QStringLiteral("el_elsewhere"))};
        slide.transition.kind = QStringLiteral("push");

        // Cloning a slide with two elements and two steps, one of which points outside the slide.
        const Slide copy = slide.clone();
        QVERIFY(copy.id != slide.id && copy.id.startsWith(u"slide_"));
        QCOMPARE(copy.elements.size(), 2);
        for (qsizetype i = 0; i < 2; ++i) {
            QVERIFY(copy.elements.at(i).id != slide.elements.at(i).id);
            // The cloned element is given back the original id so that every other field can be
            // compared in one equality.
            Element same = copy.elements.at(i);
            same.id = slide.elements.at(i).id;
            QVERIFY(same == slide.elements.at(i));
        }
        // The first step now follows the cloned shape while keeping its kind and order.
        QCOMPARE(copy.animations.at(0).element_id, copy.elements.at(1).id);
        QCOMPARE(copy.animations.at(0).kind, QStringLiteral("zoom"));
        QCOMPARE(copy.animations.at(0).order, 2);
        QVERIFY(copy.animations.at(0).id != slide.animations.at(0).id);
        // A target not on this slide is left as it is.
        QCOMPARE(copy.animations.at(1).element_id, QStringLiteral("el_elsewhere"));
        QCOMPARE(copy.background, slide.background);
        QCOMPARE(copy.transition, slide.transition);
    }

    // Cloning a style or background normalises it: values are clamped or replaced by defaults, as
    // on reading.
    void clones_of_style_and_background_are_normalised()
    {
        ElementStyle style;
        // Opacity 3 is clamped to 1.0, a zero line spacing becomes 120, and an unknown alignment
        // becomes "left".
        style.opacity = 3;
        style.line_spacing = 0;
        style.align = QStringLiteral("diagonal");
        const ElementStyle copy = style.clone();
        QCOMPARE(copy.opacity, 1.0);
        QCOMPARE(copy.line_spacing, 120);
        QCOMPARE(copy.align, QStringLiteral("left"));

        // A background with an unknown type and an empty fit comes back as exactly the default
        // background after cloning.
        Background background;
        background.type = QStringLiteral("video");
        background.fit.clear();
        QCOMPARE(background.clone(), Background());

        // Step clones always get a new id; the element target changes only when one is passed.
        AnimStep step = new_anim_step(QStringLiteral("el_a"), QStringLiteral("fly-up"));
        const AnimStep same_target = step.clone();
        const AnimStep other_target = step.clone(QStringLiteral("el_b"));
        QCOMPARE(same_target.element_id, QStringLiteral("el_a"));
        QCOMPARE(other_target.element_id, QStringLiteral("el_b"));
        // Each clone draws its own id, so two clones of one step also differ.
        QVERIFY(same_target.id != step.id && other_target.id != same_target.id);
    }

    // touch keeps an existing "created" value, adds "updated" after the existing keys, and sets
    // "created" too when it was missing.
    void touch_keeps_created()
    {
        SermonDocument document;
        // "created" is not the first key, so the key order checks whether touch keeps positions
        // rather than rebuilding meta.
        document.meta = OrderedMap{{QStringLiteral("x"), 1}, {QStringLiteral("created"), QStringLiteral("2020-01-01T00:00:00+00:00")}};
        document.touch();
        // The key list must be x, created, updated: existing keys stay where they are and
        // "updated" goes last.
        QCOMPARE(document.meta.keys(), (QStringList{QStringLiteral("x"), QStringLiteral("created"), QStringLiteral("updated")}));
        QCOMPARE(document.meta.value(QStringLiteral("created")).toString(), QStringLiteral("2020-01-01T00:00:00+00:00"));
        const QString updated = document.meta.value(QStringLiteral("updated")).toString();
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\+00:00$")).match(updated).hasMatch());
        QVERIFY(updated > QStringLiteral("2026"));

        // A document without meta gets both stamps from the same moment.
        SermonDocument fresh;
        fresh.touch();
        // Both stamps must be the same value, so a single time is taken for both.
        QCOMPARE(fresh.meta.value(QStringLiteral("created")), fresh.meta.value(QStringLiteral("updated")));
    }

    // 1000 ids with the prefix must all match the pattern and all differ.
    void new_ids_are_prefixed_random_hex()
    {
        QSet<QString> seen;
        const QRegularExpression pattern(QStringLiteral("^tpl_[0-9a-f]{12}$"));
        // Every id must match the prefix plus exactly 12 lowercase hex digits.
        for (int i = 0; i < 1000; ++i) {
            const QString id = new_id(u"tpl_");
            QVERIFY2(pattern.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        // The set size counts distinct ids, so any repeat among the 1000 fails here.
        QCOMPARE(seen.size(), 1000);
        // Without a prefix an id is just its 12 hex digits.
        QCOMPARE(new_id().size(), 12);
    }

    // Checks the defaults that the constructors fill in and how they normalise their arguments.
    void constructors()
    {
        const SermonDocument document = new_document(QStringLiteral("复活节"), QStringLiteral("4:3"));
        QVERIFY(document.id.startsWith(u"sermon_"));
        QCOMPARE(document.slides.size(), 1);
        // A new document has exactly the two stamps, and they are equal.
        QCOMPARE(document.meta.keys(), (QStringList{QStringLiteral("created"), QStringLiteral("updated")}));
        QCOMPARE(document.meta.value(QStringLiteral("created")), document.meta.value(QStringLiteral("updated")));

        const Element text_16_9 = new_text_element();
        QCOMPARE(QPointF(text_16_9.x, text_16_9.y), QPointF(560, 480));
        QCOMPARE(text_16_9.content, QStringLiteral("在此输入"));
        ElementStyle last;
        last.font_size = 72;
        last.color = QStringLiteral("#FF0000");
        const Element text_4_3 = new_text_element(QStringLiteral("x"), 1600, 1200, last);
        QCOMPARE(QPointF(text_4_3.x, text_4_3.y), QPointF(400, 540));
        QCOMPARE(text_4_3.style, last);

        // Unknown shape words become "rect", and an opacity of 1.5 is clamped to 1.0.
        const Element shape = new_shape_element(QStringLiteral("star"), 1920, 1080, QStringLiteral("#112233"), 1.5);
        QCOMPARE(shape.shape, QStringLiteral("rect"));
        QCOMPARE(shape.style.opacity, 1.0);
        // The expected box is centred on the canvas: (1920 − 1056) / 2 = 432 and (1080 − 302.4) /
        // 2 = 388.8.
        QCOMPARE(QRectF(shape.x, shape.y, shape.w, shape.h), QRectF(432, 388.8, 1056, 302.4));
        QCOMPARE(shape.style.color, QStringLiteral("#112233"));

        const Element image = new_image_element(QStringLiteral("assets/a.png"));
        QCOMPARE(QRectF(image.x, image.y, image.w, image.h), QRectF(200, 200, 640, 360));
        QCOMPARE(image.type, QStringLiteral("image"));

        // Unknown kind and trigger words fall back to "fade" and "on_click", while the order is
        // kept and the duration is the default 500.
        const AnimStep step = new_anim_step(QStringLiteral("el_1"), QStringLiteral("spin"), 4, QStringLiteral("later"));
        QCOMPARE(step.kind, QStringLiteral("fade"));
        QCOMPARE(step.trigger, QStringLiteral("on_click"));
        QCOMPARE(step.order, 4);
        QCOMPARE(step.duration_ms, 500);

        // A picture background with an empty fit, passed as a template to new_slide.
        Background picture;
        picture.type = QStringLiteral("image");
        picture.value = QStringLiteral("assets/bg.jpg");
        picture.fit = QString();
        const Slide slide = new_slide(QStringLiteral("#FFFFFF"), picture);
        QCOMPARE(slide.background.value, QStringLiteral("assets/bg.jpg"));
        // The template is cloned, and cloning fills the empty fit with "cover".
        QCOMPARE(slide.background.fit, QStringLiteral("cover")); // a clone is normalised
        QCOMPARE(new_slide(QStringLiteral("#FFFFFF")).background.value, QStringLiteral("#FFFFFF"));
    }

    // An absent title is an invalid variant, given to the function as nullopt. The other rows show
    // which titles count as generic and fall back.
    void normalize_sermon_title_data()
    {
        QTest::addColumn<QVariant>("title"); // invalid: absent
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("expected");
        // Absent and blank titles both give the fallback.
        QTest::newRow("absent") << QVariant() << QStringLiteral("讲道") << QStringLiteral("讲道");
        QTest::newRow("blank") << QVariant(QStringLiteral(" \t ")) << QStringLiteral("讲道") << QStringLiteral("讲道");
        // Generic titles are matched after trimming and without regard to letter case.
        QTest::newRow("generic in capitals") << QVariant(QStringLiteral("  UNTITLED Presentation ")) << QStringLiteral("讲道")
                                             << QStringLiteral("讲道");
        QTest::newRow("powerpoint") << QVariant(QStringLiteral("PowerPoint Presentation")) << QStringLiteral("a")
                                    << QStringLiteral("a");
        QTest::newRow("chinese generic") << QVariant(QStringLiteral(" 演示文稿 ")) << QStringLiteral("a") << QStringLiteral("a");
        // A blank fallback gives way to a fixed default title.
        QTest::newRow("empty fallback") << QVariant(QStringLiteral("未命名")) << QStringLiteral("  ") << QStringLiteral("导入讲篇");
        QTest::newRow("real title trimmed") << QVariant(QStringLiteral("  以马内利 ")) << QStringLiteral("a")
                                            << QStringLiteral("以马内利");
        // Only a whole generic title is replaced; a longer title that contains a generic word is
        // kept.
        QTest::newRow("generic word inside a title") << QVariant(QStringLiteral("Untitled 2")) << QStringLiteral("a")
                                                     << QStringLiteral("Untitled 2");
    }
    // Turns the variant column into std::optional before calling the function under test.
    void normalize_sermon_title()
    {
        QFETCH(QVariant, title);
        QFETCH(QString, fallback);
        QFETCH(QString, expected);
        // Only an invalid variant becomes nullopt; a valid one, even a blank text, is passed as
        // text.
        const std::optional<QString> given = title.isValid() ? std::optional<QString>(title.toString()) : std::nullopt;
        QCOMPARE(veridane::normalize_sermon_title(given, fallback), expected);
    }

    // Checks that the open filter lists package, pptx, legacy and all-files filters once each,
    // joined by ";;", and that the save filter offers only the first two.
    void open_filter_lists_each_filter_once()
    {
        // Filters are joined with ";;", the separator Qt file dialogs use between filters.
        QCOMPARE(OPEN_FILTER.toString(), QStringList({PACKAGE_FILTER.toString(), PPTX_FILTER.toString(),
                                                      LEGACY_FILTER.toString(), QStringLiteral("所有文件 (*.*)")})
                                             .join(QStringLiteral(";;")));
        // Saving offers only the package and pptx filters.
        QCOMPARE(SAVE_FILTER.toString(), PACKAGE_FILTER + QStringLiteral(";;") + PPTX_FILTER);
        // Known animation kinds have a label; an unknown kind gives an empty label.
        QCOMPARE(anim_kind_label(u"fly-left"), QStringLiteral("飞入·自右"));
        QCOMPARE(anim_kind_label(u"spin"), QString());
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application object. The moc include is needed
// because a class with Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSermonRecords)
#include "tst_sermon_records.moc"

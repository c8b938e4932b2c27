// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/pptx_text_style.h"

#include "core/sermon/pptx_error.h"
#include "core/sermon/pptx_log.h"

#include <algorithm>
#include <cmath>

namespace veridane::pptx {

namespace {

// The master text style a placeholder of the type uses.
enum class MasterStyle { Title, Body, Other };

// Looks for p:nvPr/p:ph only under the first child whose local name starts with "nv" and stops at
// the first match. "title" and "ctrTitle" take the title style. Date, footer, slide number and
// header take the other style. Any other type, including an empty one, takes the body style.
MasterStyle master_style_of(const XmlNode *shape_element)
{
    const XmlNode *ph = nullptr;
    for (XmlNode *c = xml::first_child(shape_element); c && !ph; c = xml::next_sibling(c)) {
        if (xml::local_name(c).startsWith(u"nv"))
            ph = xml::path(c, {{Ns::P, "nvPr"}, {Ns::P, "ph"}});
    }
    const QString type = xml::attr(ph, "type");
    if (type == u"title" || type == u"ctrTitle")
        return MasterStyle::Title;
    if (type == u"dt" || type == u"ftr" || type == u"sldNum" || type == u"hdr")
        return MasterStyle::Other;
    return MasterStyle::Body;
}

const XmlNode *text_body(const XmlNode *shape_element)
{
    return xml::child(shape_element, Ns::P, "txBody");
}

// Within a level's properties: the default run properties.
const XmlNode *default_run(const XmlNode *level)
{
    return xml::child(level, Ns::A, "defRPr");
}

// The family of run-like properties (a:rPr, a:defRPr) for the text: the East Asian face for
// Chinese, else the Latin one; theme fonts resolved.
QString family_of(const XmlNode *properties, const QString &text, const ColorResolver &colors)
{
    // Family resolution: the East Asian face wins only when it is set and the Latin face is empty
    // or the text has CJK characters. For example, with Latin face A and ea face B, "Hello" gets A
    // and Chinese text gets B.
    const QString latin = colors.typeface(xml::attr(xml::child(properties, Ns::A, "latin"), "typeface"));
    const QString east_asian = colors.typeface(xml::attr(xml::child(properties, Ns::A, "ea"), "typeface"));
    if (!east_asian.isEmpty() && (latin.isEmpty() || contains_cjk(text)))
        return east_asian;
    return latin;
}

// The theme font a font reference names ("minor", "major").
QString reference_family(const XmlNode *font_reference, const QString &text, const ColorResolver &colors)
{
    // Gives empty without a theme, or for an idx other than "major" or "minor". The caller then
    // goes on to the inherited levels.
    if (!font_reference || !colors.theme())
        return {};
    const QString idx = xml::attr(font_reference, "idx");
    const bool major = idx == u"major";
    if (!major && idx != u"minor")
        return {};
    const Theme &theme = *colors.theme();
    const QString latin = major ? theme.major_latin : theme.minor_latin;
    const QString east_asian = major ? theme.major_east_asian : theme.minor_east_asian;
    if (!east_asian.isEmpty() && (latin.isEmpty() || contains_cjk(text)))
        return east_asian;
    return latin;
}

// "sz" is in hundredths of a point, so sz="2400" gives 24.0 pt.
std::optional<double> points_of(const XmlNode *properties)
{
    if (const auto sz = xml::attr_int(properties, "sz"))
        return double(*sz) / 100.0;
    return std::nullopt;
}

// This overload and the next one let Levels::first treat an empty string and an empty optional
// alike as "not set", so one template serves both string and optional readers.
bool is_given(const QString &value)
{
    return !value.isEmpty();
}

template<typename T>
bool is_given(const std::optional<T> &value)
{
    return value.has_value();
}

// What a run or a paragraph does not set, from the levels of its paragraph: the shape's own list
// style first, then the shape style's font reference (colour and font), then the inherited styles.
struct Levels
{
    QList<const XmlNode *> own;
    QList<const XmlNode *> inherited;
    const XmlNode *font_reference = nullptr;

    // Returns the first value that is set, taking the own levels and then the inherited ones, or
    // an empty value when none is. font_reference is not used here; only colour and family consult
    // it, in apply_inherited_text.
    template<typename Read>
    auto first(Read read) const -> decltype(read(nullptr))
    {
        for (const QList<const XmlNode *> *list : {&own, &inherited}) {
            for (const XmlNode *level : *list) {
                if (auto value = read(level); is_given(value))
                    return value;
            }
        }
        return {};
    }
};

} // namespace

QList<const XmlNode *> TextSources::levels(int level) const
{
    // The level is clamped to 0…8 before the name is built, so level 2 reads "lvl3pPr" and level
    // 12 reads "lvl9pPr". A list style without that element adds nothing, so the result can be
    // shorter than list_styles.
    const QByteArray name = "lvl" + QByteArray::number(std::clamp(level, 0, 8) + 1) + "pPr";
    QList<const XmlNode *> result;
    for (const XmlNode *style : list_styles) {
        if (const XmlNode *properties = xml::child(style, Ns::A, name.constData()))
            result.append(properties);
    }
    return result;
}

QString TextSources::body_attr(const char *name) const
{
    // Stops at the first value that is not null, so the nearest body properties that carry the
    // attribute win over the layout's and master's.
    for (const XmlNode *body : body_properties) {
        const QString value = xml::attr(body, name);
        if (!value.isNull())
            return value;
    }
    return {};
}

const TextStyleSources::MasterStyles &TextStyleSources::master_styles(const QString &master_part)
{
    // Each master part, including an empty name and one whose read failed, is stored in m_masters,
    // so its XML is looked up at most once.
    if (const auto it = m_masters.constFind(master_part); it != m_masters.cend())
        return *it;
    MasterStyles styles;
    if (!master_part.isEmpty()) {
        try {
            const XmlNode *text_styles = xml::child(m_reader.root(master_part), Ns::P, "txStyles");
            styles.title = xml::child(text_styles, Ns::P, "titleStyle");
            styles.body = xml::child(text_styles, Ns::P, "bodyStyle");
            styles.other = xml::child(text_styles, Ns::P, "otherStyle");
        } catch (const PptxFileTooLarge &) {
            throw;
        } catch (const PptxError &e) {
            qCWarning(lcPptx) << "text styles of" << master_part << "not read:" << e.message();
        }
    }
    return *m_masters.insert(master_part, styles);
}

const XmlNode *TextStyleSources::default_text_style()
{
    // The flag is set before the read, so a failed read is not retried on later calls and
    // m_default stays null.
    if (!m_default_read) {
        m_default_read = true;
        try {
            m_default = xml::child(m_reader.root(m_reader.presentation_part()), Ns::P, "defaultTextStyle");
        } catch (const PptxFileTooLarge &) {
            throw;
        } catch (const PptxError &e) {
            qCWarning(lcPptx) << "default text style not read:" << e.message();
        }
    }
    return m_default;
}

TextSources TextStyleSources::of_shape(const Shape &shape, const SlideRef &slide)
{
    // list_styles ends up nearest first: own lstStyle, layout placeholder's, master placeholder's,
    // the master's title, body or other style, then the presentation default. Nulls are appended
    // freely and dropped at the end.
    TextSources sources;
    const XmlNode *body = text_body(shape.element);
    if (const XmlNode *own = xml::child(body, Ns::A, "lstStyle")) {
        sources.list_styles.append(own);
        // own_list_styles marks the first entry as the shape's own, which apply_inherited_text
        // uses to split own from inherited levels.
        sources.own_list_styles = 1;
    }
    if (const XmlNode *own = xml::child(body, Ns::A, "bodyPr"))
        sources.body_properties.append(own);
    sources.font_reference = xml::path(shape.element, {{Ns::P, "style"}, {Ns::A, "fontRef"}});
    const MasterStyles &master = master_styles(slide.master_part);
    if (shape.is_placeholder) {
        const PlaceholderSources placeholders = m_reader.placeholder_sources(shape.element, slide);
        for (const XmlNode *placeholder : {placeholders.layout, placeholders.master}) {
            const XmlNode *inherited_body = text_body(placeholder);
            if (const XmlNode *list = xml::child(inherited_body, Ns::A, "lstStyle"))
                sources.list_styles.append(list);
            if (const XmlNode *properties = xml::child(inherited_body, Ns::A, "bodyPr"))
                sources.body_properties.append(properties);
        }
        switch (master_style_of(shape.element)) {
        case MasterStyle::Title:
            sources.list_styles.append(master.title);
            break;
        case MasterStyle::Body:
            sources.list_styles.append(master.body);
            break;
        case MasterStyle::Other:
            sources.list_styles.append(master.other);
            break;
        }
    } else {
        // A shape that is not a placeholder skips the layout and master placeholders and falls
        // back to the master's otherStyle.
        sources.list_styles.append(master.other);
    }
    sources.list_styles.append(default_text_style());
    // Removing the nulls keeps the order of the elements that exist, so consumers never see a null
    // source.
    sources.list_styles.removeAll(nullptr);
    return sources;
}

TextSources TextStyleSources::of_cell(const XmlNode *cell_body, const SlideRef &slide)
{
    // A cell has no placeholder chain and no font reference: only its own styles, the master's
    // otherStyle and the presentation default.
    TextSources sources;
    if (const XmlNode *own = xml::child(cell_body, Ns::A, "lstStyle")) {
        sources.list_styles.append(own);
        sources.own_list_styles = 1;
    }
    if (const XmlNode *own = xml::child(cell_body, Ns::A, "bodyPr"))
        sources.body_properties.append(own);
    sources.list_styles.append(master_styles(slide.master_part).other);
    sources.list_styles.append(default_text_style());
    sources.list_styles.removeAll(nullptr);
    return sources;
}

BodyLayout body_layout(const TextSources &sources)
{
    BodyLayout layout;
    const QString wrap = sources.body_attr("wrap");
    // Only "none" or "off" turn wrapping off; a missing attribute leaves text wrapping.
    layout.wrap = !(wrap == u"none" || wrap == u"off");
    const QString anchor = sources.body_attr("anchor");
    // Any anchor other than "ctr" or "b", including "t" or none, keeps the default "top".
    if (anchor == u"ctr")
        layout.v_align = QStringLiteral("middle");
    else if (anchor == u"b")
        layout.v_align = QStringLiteral("bottom");
    // A missing or unparsable inset keeps the format default. A parsed one is clamped to 0…2^40
    // EMU, so "-5" becomes 0.
    auto inset = [&](const char *name, qint64 fallback) {
        bool ok = false;
        const qint64 value = sources.body_attr(name).trimmed().toLongLong(&ok);
        return ok ? std::clamp<qint64>(value, 0, qint64(1) << 40) : fallback;
    };
    layout.left = inset("lIns", layout.left);
    layout.top = inset("tIns", layout.top);
    layout.right = inset("rIns", layout.right);
    layout.bottom = inset("bIns", layout.bottom);
    // The nearest body properties that say how the text fits decide.
    for (const XmlNode *body : sources.body_properties) {
        if (const XmlNode *fit = xml::child(body, Ns::A, "normAutofit")) {
            // fontScale is clamped to 0.01…1.0 and lnSpcReduction to 0…0.9. Missing attributes
            // mean no shrink.
            layout.font_scale = std::clamp(xml::attr_share(fit, "fontScale").value_or(1.0), 0.01, 1.0);
            layout.spacing_reduction = std::clamp(xml::attr_share(fit, "lnSpcReduction").value_or(0.0), 0.0, 0.9);
            break;
        }
        // An explicit noAutofit or spAutoFit ends the search with no shrink, so a normAutofit
        // further out, in the layout or master, does not apply.
        if (xml::child(body, Ns::A, "noAutofit") || xml::child(body, Ns::A, "spAutoFit"))
            break;
    }
    return layout;
}

int paragraph_level(const Paragraph &paragraph)
{
    const auto level = xml::attr_int(xml::child(paragraph.element, Ns::A, "pPr"), "lvl");
    // A missing "lvl" gives level 0; values outside 0…8 are clamped.
    return int(std::clamp<qint64>(level.value_or(0), 0, 8));
}

void apply_inherited_text(QList<Paragraph> &paragraphs, const TextSources &sources, const ColorResolver &colors)
{
    for (Paragraph &paragraph : paragraphs) {
        // Each paragraph gets its own level list, since its lvl picks which lvlNpPr elements
        // apply.
        const QList<const XmlNode *> all = sources.levels(paragraph_level(paragraph));
        Levels levels;
        // The shape's own list style has a level element only when it sets that level.
        const qsizetype own = sources.own_list_styles > 0 && !all.isEmpty()
                                      && xml::parent(all.first()) == sources.list_styles.first()
                                  ? 1
                                  : 0;
        // Example: if the shape's lstStyle lacks lvl2pPr, the first level element comes from the
        // layout, its parent is not list_styles.first(), own is 0, and every level counts as
        // inherited.
        levels.own = all.mid(0, own);
        levels.inherited = all.mid(own);
        levels.font_reference = sources.font_reference;
        // The paragraph's own a:pPr/a:defRPr outranks every level for colour, bold, italic and
        // family.
        const XmlNode *own_defaults = default_run(xml::child(paragraph.element, Ns::A, "pPr"));

        // Only fields the paragraph left unset are filled, so values read from the paragraph
        // itself are kept.
        if (paragraph.alignment.isEmpty())
            paragraph.alignment = levels.first([](const XmlNode *level) { return xml::attr(level, "algn"); });
        if (!paragraph.line_spacing)
            paragraph.line_spacing = levels.first([](const XmlNode *level) { return read_line_spacing(level); });
        if (!paragraph.default_size_pt)
            paragraph.default_size_pt = levels.first([](const XmlNode *level) { return points_of(default_run(level)); });

        // The colour of the level: the paragraph's own default, the shape's list style, the
        // shape style's font colour, then the inherited styles.
        Color inherited = read_color(xml::child(own_defaults, Ns::A, "solidFill"));
        if (!inherited.is_set()) {
            for (const XmlNode *level : levels.own) {
                inherited = read_color(xml::child(default_run(level), Ns::A, "solidFill"));
                if (inherited.is_set())
                    break;
            }
        }
        if (!inherited.is_set() && levels.font_reference)
            inherited = read_color(levels.font_reference);
        if (!inherited.is_set()) {
            for (const XmlNode *level : levels.inherited) {
                inherited = read_color(xml::child(default_run(level), Ns::A, "solidFill"));
                if (inherited.is_set())
                    break;
            }
        }
        // This can stay unset when no source gives a colour, and every run without its own colour
        // then keeps none.
        paragraph.inherited_color = inherited;

        for (Run &run : paragraph.runs) {
            const XmlNode *rpr = xml::child(run.element, Ns::A, "rPr");
            // Size falls back to the paragraph's default size, which may itself be unset when no
            // level gives a defRPr sz.
            if (!run.size_pt)
                run.size_pt = paragraph.default_size_pt;
            // Bold and italic come from the paragraph's own defaults, then the levels; the font
            // reference is not consulted for them.
            if (!run.bold) {
                run.bold = xml::attr_bool(own_defaults, "b");
                if (!run.bold)
                    run.bold = levels.first([](const XmlNode *level) { return xml::attr_bool(default_run(level), "b"); });
            }
            if (!run.italic) {
                run.italic = xml::attr_bool(own_defaults, "i");
                if (!run.italic)
                    run.italic = levels.first([](const XmlNode *level) { return xml::attr_bool(default_run(level), "i"); });
            }
            if (run.family.isEmpty()) {
                // Theme fonts named by the run itself, then the paragraph's and the levels'.
                run.family = family_of(rpr, run.text, colors);
                if (run.family.isEmpty())
                    run.family = family_of(own_defaults, run.text, colors);
                // Each loop only assigns while the family is still empty, so the first non-empty
                // face wins. The font reference ranks between the own and inherited levels, as it
                // does for colour.
                for (const XmlNode *level : levels.own) {
                    if (run.family.isEmpty())
                        run.family = family_of(default_run(level), run.text, colors);
                }
                if (run.family.isEmpty())
                    run.family = reference_family(levels.font_reference, run.text, colors);
                for (const XmlNode *level : levels.inherited) {
                    if (run.family.isEmpty())
                        run.family = family_of(default_run(level), run.text, colors);
                }
            }
            if (!run.color.is_set())
                run.color = inherited;
        }
    }
}

} // namespace veridane::pptx

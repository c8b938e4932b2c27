// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/pptx_theme.h"

#include "core/sermon/pptx_error.h"
#include "core/sermon/pptx_log.h"
#include "core/sermon/pptx_text_import.h"

#include <algorithm>
#include <cmath>

namespace veridane::pptx {

namespace {

// Normalises a name for lookup: "Accent_1 " becomes "accent1".
QString key_of(const QString &name)
{
    QString key = name.trimmed().toLower();
    key.remove(u'_');
    return key;
}

// The scheme name a colour-map entry stands for, by the map's long and short names.
QString short_scheme_name(const QString &name)
{
    // "Text1" becomes "tx1" and "followedHyperlink" becomes "folhlink". A name not in the table
    // comes back as its normalised key, such as "accent3".
    static const QHash<QString, QString> long_names{
        {QStringLiteral("dark1"), QStringLiteral("dk1")},   {QStringLiteral("light1"), QStringLiteral("lt1")},
        {QStringLiteral("dark2"), QStringLiteral("dk2")},   {QStringLiteral("light2"), QStringLiteral("lt2")},
        {QStringLiteral("text1"), QStringLiteral("tx1")},   {QStringLiteral("text2"), QStringLiteral("tx2")},
        {QStringLiteral("background1"), QStringLiteral("bg1")}, {QStringLiteral("background2"), QStringLiteral("bg2")},
        {QStringLiteral("hyperlink"), QStringLiteral("hlink")}, {QStringLiteral("followedhyperlink"), QStringLiteral("folhlink")}};
    const QString key = key_of(name);
    return long_names.value(key, key);
}

QHash<QString, QString> default_color_map()
{
    // Only bg1, tx1, bg2 and tx2 are mapped by default; other names such as accent1 fall through
    // to themselves on lookup.
    return {{QStringLiteral("bg1"), QStringLiteral("lt1")}, {QStringLiteral("tx1"), QStringLiteral("dk1")},
            {QStringLiteral("bg2"), QStringLiteral("lt2")}, {QStringLiteral("tx2"), QStringLiteral("dk2")}};
}

// A colour map element's attributes (p:clrMap, a:overrideClrMapping) over a map.
void read_map(const XmlNode *element, QHash<QString, QString> &map)
{
    // Overlays the element's attributes on the map. Only non-empty attributes replace an entry,
    // and both sides are normalised, so bg1="light1" stores "bg1" → "lt1".
    if (!element)
        return;
    for (const char *name : {"bg1", "tx1", "bg2", "tx2", "accent1", "accent2", "accent3", "accent4", "accent5",
                             "accent6", "hlink", "folHlink"}) {
        const QString value = xml::attr(element, name).trimmed();
        if (!value.isEmpty())
            map.insert(key_of(QString::fromLatin1(name)), short_scheme_name(value));
    }
}

// Takes six hex digits with or without a leading "#": "FF8000" gives #FF8000, while "F80" or a
// non-hex string gives nothing.
std::optional<QColor> rgb_value(const QString &text)
{
    QString value = text.trimmed();
    if (value.startsWith(u'#'))
        value.remove(0, 1);
    if (value.size() != 6)
        return std::nullopt;
    const QColor color = QColor::fromString(u'#' + value);
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

std::optional<QColor> preset_color(const QString &name)
{
    static const QHash<QString, QString> presets{
        {QStringLiteral("black"), QStringLiteral("#000000")},   {QStringLiteral("white"), QStringLiteral("#FFFFFF")},
        {QStringLiteral("red"), QStringLiteral("#FF0000")},     {QStringLiteral("green"), QStringLiteral("#008000")},
        {QStringLiteral("blue"), QStringLiteral("#0000FF")},    {QStringLiteral("yellow"), QStringLiteral("#FFFF00")},
        {QStringLiteral("gray"), QStringLiteral("#808080")},    {QStringLiteral("grey"), QStringLiteral("#808080")},
        {QStringLiteral("silver"), QStringLiteral("#C0C0C0")},  {QStringLiteral("orange"), QStringLiteral("#FFA500")},
        {QStringLiteral("navy"), QStringLiteral("#000080")},    {QStringLiteral("maroon"), QStringLiteral("#800000")},
        {QStringLiteral("purple"), QStringLiteral("#800080")},  {QStringLiteral("teal"), QStringLiteral("#008080")},
        {QStringLiteral("lime"), QStringLiteral("#00FF00")},    {QStringLiteral("cyan"), QStringLiteral("#00FFFF")},
        {QStringLiteral("magenta"), QStringLiteral("#FF00FF")}, {QStringLiteral("darkGray"), QStringLiteral("#A9A9A9")},
        {QStringLiteral("ltGray"), QStringLiteral("#D3D3D3")},  {QStringLiteral("lightGray"), QStringLiteral("#D3D3D3")}};
    // Matched after trimming but with letter case as written, so "darkGray" matches and "darkgray"
    // does not. Names not in the table give nothing.
    const auto it = presets.constFind(name.trimmed());
    if (it == presets.cend())
        return std::nullopt;
    return QColor::fromString(*it);
}

// sRGB and the linear light that tints and shades mix in, as LibreOffice mixes them.
constexpr double GAMMA = 2.3;
// Inputs are clamped to 0…1 first. Example: 0.5 becomes 0.5^2.3 ≈ 0.203 in linear light, and
// from_linear maps it back.
double to_linear(double c) { return std::pow(std::clamp(c, 0.0, 1.0), GAMMA); }
double from_linear(double c) { return std::pow(std::clamp(c, 0.0, 1.0), 1.0 / GAMMA); }

QColor transformed(QColor color, const XmlNode *color_element)
{
    double alpha = color.alphaF();
    // Modifiers apply in document order, each to the result of the one before. Alpha is kept apart
    // and written once at the end, since the HSL and RGB constructors below drop it.
    for (XmlNode *t = xml::first_child(color_element); t; t = xml::next_sibling(t)) {
        const std::optional<double> share = xml::attr_share(t, "val");
        if (!share)
            continue;
        const double v = *share;
        const QString name = xml::local_name(t);
        float h = 0, s = 0, l = 0, a = 0;
        // HSL is read again on every step because the previous modifier may have changed the
        // colour. Qt gives hue -1 for greys, hence the clamp below.
        color.getHslF(&h, &s, &l, &a);
        h = std::max(h, 0.0f); // greys have no hue
        if (name == u"alpha") {
            alpha = v;
        } else if (name == u"alphaMod") {
            alpha *= v;
        } else if (name == u"alphaOff") {
            alpha += v;
        } else if (name == u"lumMod") {
            // Example: lightness 0.5 with lumMod 0.75 becomes 0.375, and a following lumOff of 0.4
            // makes it 0.775.
            color = QColor::fromHslF(h, s, std::clamp(l * v, 0.0, 1.0));
        } else if (name == u"lumOff") {
            color = QColor::fromHslF(h, s, std::clamp(l + v, 0.0, 1.0));
        } else if (name == u"lum") {
            color = QColor::fromHslF(h, s, std::clamp(v, 0.0, 1.0));
        } else if (name == u"satMod") {
            color = QColor::fromHslF(h, std::clamp(s * v, 0.0, 1.0), l);
        } else if (name == u"satOff") {
            color = QColor::fromHslF(h, std::clamp(s + v, 0.0, 1.0), l);
        } else if (name == u"sat") {
            color = QColor::fromHslF(h, std::clamp(v, 0.0, 1.0), l);
        } else if (name == u"tint" || name == u"shade") {
            // A tint mixes the colour with white, a shade with black, by the share given.
            const double share = std::clamp(v, 0.0, 1.0);
            // Example, per channel 0.5 (linear 0.203): tint 0.4 gives 1 − 0.797 × 0.4 = 0.681
            // linear ≈ 0.846. Shade 0.4 gives 0.081 linear ≈ 0.336.
            auto mix = [&](double c) {
                const double linear = to_linear(c);
                return from_linear(name == u"tint" ? 1.0 - (1.0 - linear) * share : linear * share);
            };
            color = QColor::fromRgbF(mix(color.redF()), mix(color.greenF()), mix(color.blueF()));
        } else if (name == u"inv") {
            color = QColor(255 - color.red(), 255 - color.green(), 255 - color.blue());
        } else if (name == u"gray") {
            const int grey = qGray(color.rgb());
            color = QColor(grey, grey, grey);
        }
    }
    // Example: alpha 0.5 then alphaMod 0.5 gives 0.25. The sum is clamped, so an alphaOff past 1
    // stays opaque.
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

bool is_color_element(const XmlNode *node)
{
    // Only these six element names count as a colour when scanning a holder.
    for (const char *name : {"srgbClr", "schemeClr", "sysClr", "prstClr", "scrgbClr", "hslClr"}) {
        if (xml::is(node, Ns::A, name))
            return true;
    }
    return false;
}

QList<XmlNode *> style_list(const XmlNode *format_scheme, const char *name)
{
    return xml::element_children(xml::child(format_scheme, Ns::A, name));
}

// Order: the ea typeface, then the typeface of the "Hans" script font, else empty.
QString east_asian_font(const XmlNode *font)
{
    const QString ea = xml::attr(xml::child(font, Ns::A, "ea"), "typeface").trimmed();
    if (!ea.isEmpty())
        return ea;
    // Chinese text in a theme without an ea face is drawn in its Simplified Chinese script font.
    for (const XmlNode *script : xml::children(font, Ns::A, "font")) {
        if (xml::attr(script, "script") == u"Hans")
            return xml::attr(script, "typeface").trimmed();
    }
    return {};
}

} // namespace

QString hex(const QColor &color)
{
    // Gives "#RRGGBB" in upper case; alpha is not written.
    return color.name(QColor::HexRgb).toUpper();
}

std::shared_ptr<const Theme> Theme::of_master(PptxReader &reader, const QString &master_part)
{
    // A Theme is returned in every case that does not throw. It stays empty for an empty master
    // part, a missing, external or absent theme part, or a read error, which is only logged.
    auto theme = std::make_shared<Theme>();
    if (master_part.isEmpty())
        return theme;
    try {
        const auto rel = reader.package().relationship_of_type(master_part, u"theme");
        if (!rel || rel->external || rel->part.isEmpty() || !reader.package().has_part(rel->part))
            return theme;
        const XmlNode *root = reader.root(rel->part);
        const XmlNode *elements = xml::child(root, Ns::A, "themeElements");
        const XmlNode *scheme = xml::child(elements, Ns::A, "clrScheme");
        // Each scheme entry holds one colour, such as a:dk1/a:sysClr. Only srgbClr "val" and
        // sysClr "lastClr" are read, and keys are normalised, so "folHlink" is stored as
        // "folhlink".
        for (XmlNode *entry = xml::first_child(scheme); entry; entry = xml::next_sibling(entry)) {
            XmlNode *value = xml::first_child(entry);
            std::optional<QColor> color;
            if (xml::is(value, Ns::A, "srgbClr"))
                color = rgb_value(xml::attr(value, "val"));
            else if (xml::is(value, Ns::A, "sysClr"))
                color = rgb_value(xml::attr(value, "lastClr"));
            if (color)
                theme->scheme.insert(key_of(xml::local_name(entry)), *color);
        }
        const XmlNode *fonts = xml::child(elements, Ns::A, "fontScheme");
        const XmlNode *major = xml::child(fonts, Ns::A, "majorFont");
        const XmlNode *minor = xml::child(fonts, Ns::A, "minorFont");
        theme->major_latin = xml::attr(xml::child(major, Ns::A, "latin"), "typeface").trimmed();
        theme->minor_latin = xml::attr(xml::child(minor, Ns::A, "latin"), "typeface").trimmed();
        theme->major_east_asian = east_asian_font(major);
        theme->minor_east_asian = east_asian_font(minor);
        const XmlNode *formats = xml::child(elements, Ns::A, "fmtScheme");
        theme->fill_styles = style_list(formats, "fillStyleLst");
        theme->line_styles = style_list(formats, "lnStyleLst");
        theme->background_styles = style_list(formats, "bgFillStyleLst");
        theme->part = rel->part;
        // read is true only when at least one scheme colour parsed. Otherwise scheme_color uses
        // the fixed table, even if fonts or styles were read.
        theme->read = !theme->scheme.isEmpty();
    } catch (const PptxFileTooLarge &) {
        throw;
    } catch (const PptxError &e) {
        qCWarning(lcPptx) << "theme of" << master_part << "not read:" << e.message();
    }
    return theme;
}

// No theme and the default map: scheme lookups go to the fixed table.
ColorResolver::ColorResolver() : m_theme(std::make_shared<Theme>()), m_map(default_color_map()) {}

// A null theme is replaced by an empty one, so m_theme is never null. The colour map is taken as
// given, not merged with the defaults.
ColorResolver::ColorResolver(std::shared_ptr<const Theme> theme, QHash<QString, QString> color_map)
    : m_theme(theme ? std::move(theme) : std::make_shared<Theme>()), m_map(std::move(color_map))
{
}

QHash<QString, QString> ColorResolver::color_map(PptxReader &reader, const SlideRef &slide)
{
    // Layered: defaults, then the master's clrMap, then the layout's and the slide's overrides,
    // each over the last. A read error keeps what was gathered before it.
    QHash<QString, QString> map = default_color_map();
    try {
        if (!slide.master_part.isEmpty())
            read_map(xml::child(reader.root(slide.master_part), Ns::P, "clrMap"), map);
        for (const QString &part : {slide.layout_part, slide.part}) {
            if (!part.isEmpty())
                read_map(xml::path(reader.root(part), {{Ns::P, "clrMapOvr"}, {Ns::A, "overrideClrMapping"}}), map);
        }
    } catch (const PptxFileTooLarge &) {
        throw;
    } catch (const PptxError &e) {
        qCWarning(lcPptx) << "colour map not read:" << e.message();
    }
    return map;
}

std::optional<QColor> ColorResolver::scheme_color(const QString &name) const
{
    // Example: "text1" gives key "tx1", mapped to "dk1", and the theme's dk1 is returned. If dk1
    // is missing, "tx1" itself is tried; "accent1" maps to itself.
    const QString key = short_scheme_name(name);
    const QString mapped = m_map.value(key, key);
    if (m_theme->read) {
        if (const auto it = m_theme->scheme.constFind(mapped); it != m_theme->scheme.cend())
            return *it;
        if (const auto it = m_theme->scheme.constFind(key); it != m_theme->scheme.cend())
            return *it;
        return std::nullopt;
    }
    // No theme to read: the fixed table, through the same map.
    QString fixed = theme_color(mapped);
    if (fixed.isEmpty())
        fixed = theme_color(key);
    return fixed.isEmpty() ? std::nullopt : std::optional<QColor>(QColor::fromString(fixed));
}

std::optional<QColor> ColorResolver::color(const XmlNode *element, const std::optional<QColor> &placeholder) const
{
    std::optional<QColor> base;
    if (xml::is(element, Ns::A, "srgbClr")) {
        base = rgb_value(xml::attr(element, "val"));
    } else if (xml::is(element, Ns::A, "schemeClr")) {
        const QString name = xml::attr(element, "val").trimmed();
        // "phClr" takes the colour passed in by the caller; it is empty when none was given.
        base = name == u"phClr" ? placeholder : scheme_color(name);
    } else if (xml::is(element, Ns::A, "sysClr")) {
        base = rgb_value(xml::attr(element, "lastClr"));
        // A sysClr without a readable lastClr is white for "window" and black for any other value.
        if (!base)
            base = xml::attr(element, "val") == u"window" ? QColor(Qt::white) : QColor(Qt::black);
    } else if (xml::is(element, Ns::A, "prstClr")) {
        base = preset_color(xml::attr(element, "val"));
    } else if (xml::is(element, Ns::A, "scrgbClr")) {
        auto channel = [&](const char *name) {
            // scRGB channels are linear light in 1/100000: r="50000" gives 0.5, then 0.5^(1/2.3) ≈
            // 0.740 in sRGB.
            const double v = std::clamp(double(xml::attr_int(element, name).value_or(0)) / 100000.0, 0.0, 1.0);
            return from_linear(v);
        };
        base = QColor::fromRgbF(channel("r"), channel("g"), channel("b"));
    } else if (xml::is(element, Ns::A, "hslClr")) {
        // Hue is in 60000ths of a degree: 7200000 gives 120°, i.e. 1/3. fmod wraps 360° and above
        // back into 0…1.
        const double hue = double(xml::attr_int(element, "hue").value_or(0)) / 60000.0 / 360.0;
        const double sat = double(xml::attr_int(element, "sat").value_or(0)) / 100000.0;
        const double lum = double(xml::attr_int(element, "lum").value_or(0)) / 100000.0;
        base = QColor::fromHslF(std::fmod(std::max(0.0, hue), 1.0), std::clamp(sat, 0.0, 1.0), std::clamp(lum, 0.0, 1.0));
    }
    // Unknown elements and unresolved colours give nothing; modifiers are applied only to a valid
    // base.
    if (!base || !base->isValid())
        return std::nullopt;
    return transformed(*base, element);
}

std::optional<QColor> ColorResolver::color_in(const XmlNode *holder, const std::optional<QColor> &placeholder) const
{
    // The first colour child decides. If it does not resolve, the result is empty and later
    // children are not tried.
    for (XmlNode *c = xml::first_child(holder); c; c = xml::next_sibling(c)) {
        if (is_color_element(c))
            return color(c, placeholder);
    }
    return std::nullopt;
}

QString ColorResolver::text(const Color &color) const
{
    // A source element wins over the stored kind. A theme colour goes through the colour map;
    // anything else is written by color_text.
    if (color.element) {
        const std::optional<QColor> resolved = this->color(color.element);
        return resolved ? hex(*resolved) : QString();
    }
    if (color.kind == Color::Kind::Theme) {
        const std::optional<QColor> resolved = scheme_color(color.value);
        return resolved ? hex(*resolved) : QString();
    }
    return color_text(color);
}

QString ColorResolver::typeface(const QString &typeface) const
{
    const QString face = typeface.trimmed();
    // Plain names come back trimmed. "+mj-lt" gives the major Latin face and "+mn-ea" the minor
    // East Asian face. Any other "+" name, such as one ending "-cs", gives empty.
    if (!face.startsWith(u'+'))
        return face;
    if (face.startsWith(u"+mj-"))
        return face.endsWith(u"-lt") ? m_theme->major_latin : face.endsWith(u"-ea") ? m_theme->major_east_asian : QString();
    if (face.startsWith(u"+mn-"))
        return face.endsWith(u"-lt") ? m_theme->minor_latin : face.endsWith(u"-ea") ? m_theme->minor_east_asian : QString();
    return {};
}

} // namespace veridane::pptx

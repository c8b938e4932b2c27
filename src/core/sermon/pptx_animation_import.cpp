// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/sermon/pptx_animation_import.h"

#include "core/sermon/pptx_log.h"
#include "core/sermon/sermon_constructors.h"

#include <QSet>

#include <cmath>

namespace veridane::pptx {

namespace {

// The side an element enters from; directed_kind turns it into the side it moves toward.
enum class Direction { None, FromTop, FromRight, FromBottom, FromLeft };

// The model kind of a fly or a wipe from a direction; the kind names where the element moves to.
QString directed_kind(bool wipe, Direction direction)
{
    const char *to = "up"; // a fly without direction comes up from below
    switch (direction) {
    case Direction::FromTop:
        to = "down";
        break;
    case Direction::FromRight:
        to = "left";
        break;
    case Direction::FromBottom:
        to = "up";
        break;
    case Direction::FromLeft:
        to = "right";
        break;
    case Direction::None:
        to = wipe ? "down" : "up";
        break;
    }
    // Example: FromLeft gives "right", so a wipe from the left is "wipe-right".
    return (wipe ? QStringLiteral("wipe-") : QStringLiteral("fly-")) + QString::fromLatin1(to);
}

// The four words are tried in this order, and the first found in parentheses or at the end of the
// filter decides. Example: "wipe(down)" gives FromBottom, hence "wipe-up". An empty filter gives
// None.
Direction direction_from_filter(const QString &filter)
{
    const std::pair<const char *, Direction> tokens[] = {
        {"up", Direction::FromTop}, {"down", Direction::FromBottom}, {"left", Direction::FromLeft}, {"right", Direction::FromRight}};
    for (const auto &[token, direction] : tokens) {
        const QString word = QString::fromLatin1(token);
        if (filter.contains(u'(' + word + u')') || filter.endsWith(word))
            return direction;
    }
    return Direction::None;
}

// presetSubtype is read as bit flags, and the lowest of the bits 1, 2, 4 and 8 that is set
// decides: 12 (4 + 8) gives FromBottom. A missing or non-numeric value, or one with none of these
// bits, gives None.
Direction direction_from_subtype(const XmlNode *effect)
{
    bool ok = false;
    const int subtype = xml::attr(effect, "presetSubtype").trimmed().toInt(&ok);
    if (!ok)
        return Direction::None;
    const std::pair<int, Direction> bits[] = {
        {1, Direction::FromTop}, {2, Direction::FromRight}, {4, Direction::FromBottom}, {8, Direction::FromLeft}};
    for (const auto &[bit, direction] : bits) {
        if (subtype & bit)
            return direction;
    }
    return Direction::None;
}

QString trigger_of(const XmlNode *effect)
{
    // nodeType is compared ignoring case; any other value, including none, counts as a click.
    const QString node_type = xml::attr(effect, "nodeType").toLower();
    if (node_type == u"witheffect")
        return QStringLiteral("with_previous");
    if (node_type == u"aftereffect")
        return QStringLiteral("after_previous");
    return QStringLiteral("on_click");
}

// Takes the longest readable duration on the effect node and on every p:cTn inside it. Values
// under 50 ms are ignored, and 500 ms is used when none is left. Example: durations 0, 300 and 750
// give 750.
int duration_of(const XmlNode *effect)
{
    std::optional<int> longest;
    auto consider = [&](const XmlNode *ctn) {
        const std::optional<int> dur = time_value(xml::attr(ctn, "dur"));
        if (dur && *dur >= 50 && (!longest || *dur > *longest))
            longest = dur;
    };
    consider(effect);
    for (const XmlNode *ctn : xml::descendants(effect, Ns::P, "cTn"))
        consider(ctn);
    return longest.value_or(500);
}

// The first condition in p:stCondLst with a readable delay decides. "indefinite" reads as nothing,
// so a later numeric delay is used; without one the delay is 0.
int delay_of(const XmlNode *effect)
{
    for (const XmlNode *cond : xml::children(xml::child(effect, Ns::P, "stCondLst"), Ns::P, "cond")) {
        if (const std::optional<int> delay = time_value(xml::attr(cond, "delay")))
            return *delay;
    }
    return 0;
}

// The first p:spTgt under the effect whose spid reads as an integer; unreadable ids are passed
// over.
std::optional<qint64> target_shape(const XmlNode *effect)
{
    for (const XmlNode *target : xml::descendants(effect, Ns::P, "spTgt")) {
        bool ok = false;
        const qint64 id = xml::attr(target, "spid").trimmed().toLongLong(&ok);
        if (ok)
            return id;
    }
    return std::nullopt;
}

} // namespace

// Fractions are cut toward zero and the result is held within 0…INT_MAX: "1500.9" gives 1500,
// "-20" gives 0, "1e12" gives INT_MAX. Non-finite numbers give nothing.
std::optional<int> time_value(const QString &text)
{
    const QString value = text.trimmed().toLower();
    if (value.isEmpty() || value == u"indefinite" || value == u"nil")
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return int(std::clamp(std::trunc(number), 0.0, double(INT_MAX)));
}

QString entrance_kind(const XmlNode *effect)
{
    QString filter;
    // Only the first p:animEffect with a non-empty filter is read, lowercased.
    for (const XmlNode *anim_effect : xml::descendants(effect, Ns::P, "animEffect")) {
        const QString value = xml::attr(anim_effect, "filter");
        if (!value.isEmpty()) {
            filter = value.toLower();
            break;
        }
    }
    bool preset_ok = false;
    const int preset = xml::attr(effect, "presetID").trimmed().toInt(&preset_ok);
    auto preset_is = [&](std::initializer_list<int> ids) {
        return preset_ok && std::find(ids.begin(), ids.end(), preset) != ids.end();
    };

    // A direction named in the filter takes precedence over presetSubtype.
    Direction direction = direction_from_filter(filter);
    if (direction == Direction::None)
        direction = direction_from_subtype(effect);
    // Presets that name one effect whatever else they carry: PowerPoint's and LibreOffice's zooms
    // fade as they grow, a wipe preset may name its side only in the subtype.
    if (preset_is({1, 10}))
        return QStringLiteral("fade");
    if (preset_is({6, 23, 53}))
        return QStringLiteral("zoom");
    if (preset_is({22}))
        return directed_kind(true, direction);
    if (preset_is({2}))
        return directed_kind(false, direction);
    // Past the fixed presets the filter text decides, and "fade" counts only when the filter names
    // no wipe. Example: no preset and filter "wipe(left)" gives "wipe-right".
    if (filter.contains(u"fade") && !filter.contains(u"wipe"))
        return QStringLiteral("fade");
    if (preset_is({7, 22}) || filter.contains(u"wipe"))
        return directed_kind(true, direction);
    if (preset_is({2, 12, 14}) || filter.contains(u"fly") || filter.contains(u"cover") || filter.contains(u"strip"))
        return directed_kind(false, direction);
    // A direction with no other hint still means a fly, and a bare motion path means "fly-up";
    // anything else falls back to "fade".
    if (direction != Direction::None)
        return directed_kind(false, direction);
    if (xml::descendant(effect, Ns::P, "animMotion"))
        return QStringLiteral("fly-up");
    return QStringLiteral("fade");
}

QList<AnimStep> import_entrance_steps(const XmlNode *slide_root, const ShapeElementMaps &maps, int max_steps,
                                      int *left_out)
{
    const XmlNode *timing = xml::descendant(slide_root, Ns::P, "timing");
    if (!timing)
        return {};
    QList<AnimStep> steps;
    int cut = 0;
    try {
        QSet<QString> taken_ids;
        int order = 0;
        // Every p:cTn in the timing tree is visited in document order, nested ones included. Only
        // those with presetClass "entr" are entrance effects, and play order follows this walk.
        for (const XmlNode *effect : xml::descendants(timing, Ns::P, "cTn")) {
            if (xml::attr(effect, "presetClass") != u"entr")
                continue;
            // Only a repeated id is passed over: effects written without ids are all distinct.
            const QString id = xml::attr(effect, "id").trimmed();
            // Holds the ids seen so far on this slide; a repeated id is skipped before it can
            // count toward the bound.
            if (!id.isEmpty()) {
                if (taken_ids.contains(id))
                    continue;
                taken_ids.insert(id);
            }
            // Past the bound the rest is only counted: one effect on a large group makes a step
            // per element, and a file may repeat such an effect without end.
            if (steps.size() >= max_steps) {
                // Counts whole effects, even ones whose target would never have become an element.
                ++cut;
                continue;
            }
            const std::optional<qint64> shape = target_shape(effect);
            if (!shape)
                continue;
            QStringList targets;
            // A shape id that became an element gives that one element; otherwise a group id gives
            // every element made inside the group. An id that is neither, or an empty group, makes
            // no step.
            if (const auto it = maps.element_of_shape.constFind(*shape); it != maps.element_of_shape.cend())
                targets.append(*it);
            else
                targets = maps.elements_of_group.value(*shape);
            if (targets.isEmpty())
                continue;
            const QString trigger = trigger_of(effect);
            const QString kind = entrance_kind(effect);
            const int duration = duration_of(effect);
            const int delay = delay_of(effect);
            // The first element takes the effect's trigger and the rest take "with_previous", so a
            // group appears together. All steps share kind, duration and delay, and order counts
            // up across the whole slide. Example: a first effect on a group of three with
            // max_steps 2 makes orders 0 and 1 and counts one left out.
            for (qsizetype i = 0; i < targets.size(); ++i) {
                if (steps.size() >= max_steps) {
                    ++cut;
                    break;
                }
                AnimStep step = new_anim_step(targets.at(i), kind, order++,
                                              i == 0 ? trigger : QStringLiteral("with_previous"));
                step.duration_ms = duration;
                step.delay_ms = delay;
                steps.append(step);
            }
        }
    } catch (const std::exception &e) {
        // Any std::exception thrown during the walk drops every step, and *left_out is then not
        // written.
        qCWarning(lcPptx) << "timing tree unreadable, its steps are dropped:" << e.what();
        return {};
    }
    if (left_out)
        *left_out = cut;
    return steps;
}

std::optional<QString> transition_direction(const XmlNode *transition)
{
    // The effect's "dir" names where the slide moves: "l" (to the left) brings it in from the
    // right, which is also the format's default; a diagonal counts by its left-right part.
    for (const XmlNode *effect : xml::element_children(transition)) {
        // Only the first child with one of these six names is read; other children, such as a
        // sound, are passed over.
        const QString name = xml::local_name(effect).toLower();
        if (name != u"push" && name != u"cover" && name != u"pull" && name != u"uncover" && name != u"wipe"
            && name != u"strips")
            continue;
        const QString dir = xml::attr(effect, "dir").trimmed().toLower();
        // Example: "l" or "lu" gives "right", "rd" gives "left", "u" gives "bottom" and "d" gives
        // "top". Any other value gives nothing, as does a transition without such a child.
        if (dir.isEmpty() || dir.startsWith(u'l'))
            return QStringLiteral("right");
        if (dir.startsWith(u'r'))
            return QStringLiteral("left");
        if (dir == u"u")
            return QStringLiteral("bottom");
        if (dir == u"d")
            return QStringLiteral("top");
        return std::nullopt;
    }
    return std::nullopt;
}

SlideTransition import_transition(const XmlNode *slide_root)
{
    SlideTransition transition;
    const XmlNode *node = xml::descendant(slide_root, Ns::P, "transition");
    if (!node)
        return transition;
    const QString speed = xml::attr(node, "spd").toLower();
    // spd is read ignoring case: "slow" gives 800 ms, "fast" 280 ms, and anything else 500 ms. A
    // dur of at least 40 ms from any namespace then replaces that, capped at 3000: dur="5000"
    // gives 3000.
    int duration = 500;
    if (speed == u"slow")
        duration = 800;
    else if (speed == u"fast")
        duration = 280;
    // PowerPoint 2010 and later write the exact duration as p14:dur.
    if (const std::optional<int> dur = time_value(xml::attr(node, "dur", Ns::Any)); dur && *dur >= 40)
        duration = std::min(*dur, 3000);

    // Several effect names share one model kind: cover, pull and uncover move like push, strips
    // and wheel are drawn as wipes, and cut means no transition.
    static const QHash<QString, QString> kinds{
        {QStringLiteral("fade"), QStringLiteral("fade")},     {QStringLiteral("fadethroughblack"), QStringLiteral("fade")},
        {QStringLiteral("push"), QStringLiteral("push")},     {QStringLiteral("cover"), QStringLiteral("push")},
        {QStringLiteral("pull"), QStringLiteral("push")},     {QStringLiteral("uncover"), QStringLiteral("push")},
        {QStringLiteral("wipe"), QStringLiteral("wipe")},     {QStringLiteral("strips"), QStringLiteral("wipe")},
        {QStringLiteral("wheel"), QStringLiteral("wipe")},    {QStringLiteral("cut"), QStringLiteral("none")},
        {QStringLiteral("morph"), QStringLiteral("smooth")},  {QStringLiteral("flash"), QStringLiteral("smooth")},
        {QStringLiteral("dissolve"), QStringLiteral("smooth")},
    };
    QString kind;
    bool other_visual = false;
    // The first child whose name is in the table decides. Earlier children that are neither a
    // sound action nor an extension list mark some other visual effect, which becomes "smooth"
    // only when no known name is found.
    for (const XmlNode *c : xml::element_children(node)) {
        const QString name = xml::local_name(c).toLower();
        if (const auto it = kinds.constFind(name); it != kinds.cend()) {
            kind = *it;
            break;
        }
        if (name != u"sndac" && name != u"extlst")
            other_visual = true;
    }
    if (kind.isEmpty())
        kind = other_visual ? QStringLiteral("smooth") : QStringLiteral("none");
    transition.kind = kind;
    // A "none" transition gets 0 ms whatever speed or dur says. Example: spd="fast" with a p:wipe
    // dir="d" child gives "wipe", 280 ms and direction "top".
    transition.duration_ms = kind == u"none" ? 0 : duration;
    // Cover, pull, uncover and strips arrive here as push or wipe, so their "dir" is read too.
    if (kind == u"push" || kind == u"wipe")
        transition.direction = transition_direction(node);
    return transition;
}

} // namespace veridane::pptx

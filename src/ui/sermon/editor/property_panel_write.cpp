// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the property panel's controls into the selected elements.
#include "ui/sermon/editor/property_panel.h"

#include "core/sermon/sermon_records.h"
#include "ui/sermon/editor/panel_color_button.h"
#include "ui/sermon/sermon_combo_box.h"

#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

bool is_text_field(PropertyPanel::Field field)
{
    using F = PropertyPanel::Field;
    switch (field) {
    case F::Family:
    case F::Size:
    case F::FontColor:
    case F::Bold:
    case F::Italic:
    case F::Wrap:
    case F::Align:
    case F::VAlign:
    case F::LineSpacing:
        return true;
    default:
        return false;
    }
}

bool is_shape_field(PropertyPanel::Field field)
{
    using F = PropertyPanel::Field;
    return field == F::Shape || field == F::Fill || field == F::Opacity || field == F::LineColor || field == F::LineWidth;
}

// Whether the field belongs on the element at all: text fields on text, shape fields on shapes,
// position and size on everything.
bool applies(PropertyPanel::Field field, const Element &element)
{
    if (is_text_field(field))
        return element.type == u"text";
    if (is_shape_field(field))
        return element.type == u"shape";
    return true;
}

} // namespace

QList<Element *> PropertyPanel::_targets() const
{
    if (m_selection.size() > 1)
        return m_selection;
    if (m_element)
        return {m_element};
    return m_selection;
}

void PropertyPanel::_field_changed(Field field)
{
    if (m_block)
        return;
    const QList<Element *> targets = _targets();
    if (targets.isEmpty())
        return;
    Q_EMIT before_change();
    if (targets.size() == 1) {
        // One element takes every field the panel shows, so it always matches the controls.
        _write_all(*targets.first(), field);
    } else {
        for (Element *element : targets) {
            if (applies(field, *element))
                _write_field(field, *element);
        }
    }
    Q_EMIT element_changed(targets);
}

void PropertyPanel::_write_all(Element &element, Field changed) const
{
    for (Field field : {Field::X, Field::Y, Field::W, Field::H, Field::Family, Field::Size, Field::FontColor, Field::Bold,
                        Field::Italic, Field::Wrap, Field::Align, Field::VAlign, Field::LineSpacing, Field::Shape,
                        Field::Fill, Field::Opacity, Field::LineColor, Field::LineWidth}) {
        if (applies(field, element))
            _write_field(field, element, field == changed);
    }
}

// `changed`: the field is the one the operator just edited. The outline and an exact line height
// are written only then: the panel shows them rounded (whole pixels, the proportional spacing), and
// editing another field must not round them away.
void PropertyPanel::_write_field(Field field, Element &element, bool changed) const
{
    ElementStyle &style = element.style;
    switch (field) {
    case Field::X:
        element.x = m_c.x->value();
        break;
    case Field::Y:
        element.y = m_c.y->value();
        break;
    case Field::W:
        element.w = std::max(1, m_c.w->value());
        break;
    case Field::H:
        element.h = std::max(1, m_c.h->value());
        break;
    case Field::Family: {
        const QString family = m_c.family->currentText().trimmed();
        style.font_family = family.isEmpty() ? u"微软雅黑"_s : family;
        break;
    }
    case Field::Size:
        style.font_size = m_c.size->value();
        break;
    case Field::FontColor:
        style.color = m_font_color;
        break;
    case Field::Bold:
        style.bold = m_c.bold->isChecked();
        break;
    case Field::Italic:
        style.italic = m_c.italic->isChecked();
        break;
    case Field::Wrap:
        style.wrap = m_c.wrap->isChecked();
        break;
    case Field::Align: {
        const QString align = m_c.align->currentData().toString();
        style.align = align.isEmpty() ? u"left"_s : align;
        break;
    }
    case Field::VAlign: {
        const QString v_align = m_c.v_align->currentData().toString();
        style.v_align = v_align.isEmpty() ? u"top"_s : v_align;
        break;
    }
    case Field::LineSpacing:
        style.line_spacing = m_c.line_spacing->value();
        // The operator's spacing replaces the exact line height an imported box may carry.
        if (changed)
            style.line_height.reset();
        break;
    case Field::Shape: {
        const QString shape = m_c.shape->currentData().toString();
        element.shape = shape.isEmpty() ? u"rect"_s : shape;
        break;
    }
    case Field::Fill:
        style.color = m_fill_color;
        break;
    case Field::Opacity:
        style.opacity = qBound(0.0, m_c.opacity->value() / 100.0, 1.0);
        break;
    case Field::LineColor:
        if (!changed)
            break;
        style.line_color = m_line_color;
        // A colour without a width would draw nothing: the width shown, or a thin line.
        if (!style.line_width)
            style.line_width = double(std::max(3, m_c.line_width->value()));
        break;
    case Field::LineWidth:
        if (!changed)
            break;
        if (m_c.line_width->value() <= 0) {
            style.line_color.reset();
            style.line_width.reset();
        } else {
            style.line_width = double(m_c.line_width->value());
            if (!style.line_color)
                style.line_color = m_line_color;
        }
        break;
    }
}

void PropertyPanel::_pick_color(Field field)
{
    QList<Element *> matching;
    for (Element *element : _targets()) {
        if (applies(field, *element))
            matching.append(element);
    }
    if (m_block || matching.isEmpty() || !m_picker)
        return;
    const bool font = field == Field::FontColor;
    const bool line = field == Field::LineColor;
    const QString current = font ? m_font_color : line ? m_line_color : m_fill_color;
    const QString title = font ? u"文字颜色"_s : line ? u"轮廓颜色"_s : u"填充颜色"_s;
    const std::optional<QColor> chosen = m_picker(QColor(current), title, this);
    if (!chosen || !chosen->isValid())
        return;
    const QString name = chosen->name(QColor::HexRgb).toUpper();
    // The nested dialog loop may have let the selection change; write into what is selected now.
    QList<Element *> targets = _targets();
    if (targets.isEmpty())
        return;
    if (font) {
        m_font_color = name;
        m_c.font_color->set_color(name);
    } else if (line) {
        m_line_color = name;
        m_c.line_color->set_color(name);
    } else {
        m_fill_color = name;
        m_c.fill->set_color(name);
    }
    Q_EMIT before_change();
    for (Element *element : targets) {
        if (applies(field, *element))
            _write_field(field, *element);
    }
    Q_EMIT element_changed(targets);
}

} // namespace veridane

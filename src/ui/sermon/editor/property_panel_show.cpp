// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Showing the selection in the property panel: one element, the common values of several, and
// which commands the selection allows.
#include "ui/sermon/editor/property_panel.h"

#include "core/sermon/font_resolution.h"
#include "core/sermon/sermon_records.h"
#include "ui/sermon/editor/panel_color_button.h"
#include "ui/sermon/editor/property_font_list.h"
#include "ui/sermon/sermon_combo_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// Unknown types are shown by their raw type string.
QString type_label(const QString &type)
{
    if (type == u"text")
        return u"文本"_s;
    if (type == u"image")
        return u"图片"_s;
    if (type == u"shape")
        return u"形状"_s;
    return type;
}

// An empty family shows as the default family, so an element with no family and one set to the
// default compare equal in the common-value code.
QString family_or_default(const QString &family)
{
    return family.isEmpty() ? u"微软雅黑"_s : family;
}

// A non-finite opacity shows as 100; other values are clamped to 0..1 first, so 0.5 shows 50 and
// 1.7 shows 100.
int opacity_percent(double opacity)
{
    // Halves go to the even neighbour (the default rounding mode), so 0.125 shows 12 and 0.135 14.
    return std::isfinite(opacity) ? static_cast<int>(std::nearbyint(qBound(0.0, opacity, 1.0) * 100.0)) : 100;
}

// The elements' common value, or the first element's when they differ; whether they agreed.
template<typename T>
std::pair<T, bool> common(const QList<Element *> &elements, const std::function<T(const Element &)> &value)
{
    // Callers pass a non-empty list. The first element is compared with itself too, and only
    // operator== is needed. Doubles compare exactly, which is why the geometry lambdas truncate
    // first.
    const T first = value(*elements.first());
    for (const Element *element : elements) {
        if (!(value(*element) == first))
            return {first, false};
    }
    return {first, true};
}

} // namespace

// Null entries are dropped and the order is kept. An empty selection goes to the empty state and
// returns before _refresh_enabling, so the layer buttons are disabled here; one element is shown
// in full, several by their common values.
void PropertyPanel::set_selection(const QList<Element *> &elements)
{
    m_selection.clear();
    for (Element *element : elements) {
        if (element)
            m_selection.append(element);
    }
    if (m_selection.isEmpty()) {
        m_c.align_section->hide();
        set_element(nullptr);
        for (QPushButton *button : m_c.layer_buttons)
            button->setEnabled(false);
        return;
    }
    m_c.align_section->show();
    if (m_selection.size() == 1)
        set_element(m_selection.first());
    else
        _load_common();
    _refresh_enabling();
}

void PropertyPanel::set_element(Element *element)
{
    // m_block stays true until this function returns, on either path, and then goes back to its
    // earlier value, so a caller that already set it keeps it set.
    const QScopedValueRollback block(m_block, true);
    m_element = element;
    if (!element) {
        _show_sections(false, false, false);
        // The alignment section follows the selection, not the shown element, since this can be
        // called while a selection is still present.
        m_c.align_section->setVisible(!m_selection.isEmpty());
        m_c.hint->setText(INITIAL_HINT);
        return;
    }
    // An element of another type, such as an image, shows only geometry and layer order.
    _show_sections(element->type == u"text", element->type == u"shape", true);
    // When this is reached through set_selection with one element, _refresh_enabling replaces this
    // hint right after.
    m_c.hint->setText(u"元素："_s + type_label(element->type));
    _show_element(*element);
}

void PropertyPanel::_show_sections(bool text, bool shape, bool geometry)
{
    m_c.text_section->setVisible(text);
    m_c.shape_section->setVisible(shape);
    m_c.geometry_section->setVisible(geometry);
    // Layer order is offered exactly when geometry is.
    m_c.layer_section->setVisible(geometry);
}

void PropertyPanel::_show_element(const Element &element)
{
    _show_geometry(element.x, element.y, element.w, element.h);
    const ElementStyle &style = element.style;
    if (element.type == u"text") {
        _show_family(family_or_default(style.font_family));
        // The spin box clamps a stored size outside 12 to 400 into its range.
        m_c.size->setValue(style.font_size);
        // Normalised once and kept in the member as well as on the button.
        m_font_color = PanelColorButton::normalized(style.color);
        m_c.font_color->set_color(m_font_color);
        m_c.bold->setChecked(style.bold);
        m_c.italic->setChecked(style.italic);
        _show_data(m_c.align, style.align);
        _show_data(m_c.v_align, style.v_align);
        m_c.wrap->setChecked(style.wrap);
        // Clamped to the spin range, so a stored 60 shows 80.
        m_c.line_spacing->setValue(qBound(80, style.line_spacing, 300));
    } else if (element.type == u"shape") {
        // An empty shape shows as a rectangle and an empty colour as black.
        _show_data(m_c.shape, element.shape.isEmpty() ? u"rect"_s : element.shape);
        m_fill_color = PanelColorButton::normalized(style.color.isEmpty() ? u"#000000"_s : style.color);
        m_c.fill->set_color(m_fill_color);
        m_c.opacity->setValue(opacity_percent(style.opacity));
        _show_outline(style);
    }
}

void PropertyPanel::_show_outline(const ElementStyle &style)
{
    m_line_color = PanelColorButton::normalized(style.line_color.value_or(u"#000000"_s));
    m_c.line_color->set_color(m_line_color);
    // The width shows only when both a line colour and a width are stored. It is rounded half away
    // from zero, so 2.5 shows 3; with no line colour the box shows 0 beside a black button.
    m_c.line_width->setValue(style.line_color && style.line_width ? int(std::lround(*style.line_width)) : 0);
}

void PropertyPanel::_load_common()
{
    const QScopedValueRollback block(m_block, true);
    // There is no single element here, so m_element stays null while several are shown.
    m_element = nullptr;
    QList<Element *> texts;
    QList<Element *> shapes;
    for (Element *element : m_selection) {
        if (element->type == u"text")
            texts.append(element);
        else if (element->type == u"shape")
            shapes.append(element);
    }
    // A section shows if any selected element needs it; images count only towards geometry.
    _show_sections(!texts.isEmpty(), !shapes.isEmpty(), true);

    // Values are truncated before comparing, so 10.2 and 10.9 agree as 10. When they differ, the
    // first element's value is shown with no mixed marker; widths and heights below 1 count as 1.
    const auto x = common<double>(m_selection, [](const Element &e) { return std::trunc(e.x); });
    const auto y = common<double>(m_selection, [](const Element &e) { return std::trunc(e.y); });
    const auto w = common<double>(m_selection, [](const Element &e) { return std::trunc(std::max(1.0, e.w)); });
    const auto h = common<double>(m_selection, [](const Element &e) { return std::trunc(std::max(1.0, e.h)); });
    _show_geometry(x.first, y.first, w.first, h.first);

    if (!texts.isEmpty()) {
        _show_family(family_or_default(
            common<QString>(texts, [](const Element &e) { return family_or_default(e.style.font_family); }).first));
        m_c.size->setValue(common<int>(texts, [](const Element &e) { return e.style.font_size; }).first);
        const auto color = common<QString>(texts, [](const Element &e) { return PanelColorButton::normalized(e.style.color); });
        // The first element's colour stays in the panel so that the next write has one to give.
        m_font_color = color.first;
        if (color.second)
            m_c.font_color->set_color(color.first);
        else
            m_c.font_color->set_mixed();
        const auto bold = common<bool>(texts, [](const Element &e) { return e.style.bold; });
        // Checked only when every text element agrees on true; a mix shows unchecked.
        m_c.bold->setChecked(bold.second && bold.first);
        const auto italic = common<bool>(texts, [](const Element &e) { return e.style.italic; });
        m_c.italic->setChecked(italic.second && italic.first);
        const auto wrap = common<bool>(texts, [](const Element &e) { return e.style.wrap; });
        // Wrap works the other way round: unchecked only when all agree on false, so a mix shows
        // checked, like the default.
        m_c.wrap->setChecked(!wrap.second || wrap.first);
        // Alignment, spacing, shape and opacity show the first element's value when the elements
        // differ.
        _show_data(m_c.align, common<QString>(texts, [](const Element &e) { return e.style.align; }).first);
        _show_data(m_c.v_align, common<QString>(texts, [](const Element &e) { return e.style.v_align; }).first);
        m_c.line_spacing->setValue(
            qBound(80, common<int>(texts, [](const Element &e) { return e.style.line_spacing; }).first, 300));
    }
    if (!shapes.isEmpty()) {
        _show_data(m_c.shape, common<QString>(shapes, [](const Element &e) {
                                  return e.shape.isEmpty() ? u"rect"_s : e.shape;
                              }).first);
        const auto fill = common<QString>(shapes, [](const Element &e) {
            return PanelColorButton::normalized(e.style.color.isEmpty() ? u"#000000"_s : e.style.color);
        });
        m_fill_color = fill.first;
        if (fill.second)
            m_c.fill->set_color(fill.first);
        else
            m_c.fill->set_mixed();
        m_c.opacity->setValue(common<int>(shapes, [](const Element &e) { return opacity_percent(e.style.opacity); }).first);
        // The outline comes from the first shape only and is not compared across shapes.
        _show_outline(shapes.first()->style);
    }
}

// With nothing selected the hint is left as it is; this also runs from the relative box's signal.
void PropertyPanel::_refresh_enabling()
{
    const qsizetype n = m_selection.size();
    const bool relative_to_slide = align_relative_mode() == u"slide";
    for (QPushButton *button : m_c.layer_buttons)
        button->setEnabled(n == 1);
    // Alignment needs one element against the slide or two against each other, so two elements
    // aligned relative to objects enable alignment but not distribution, which needs three.
    const bool can_align = (n >= 1 && relative_to_slide) || n >= 2;
    for (QPushButton *button : m_c.align_buttons)
        button->setEnabled(can_align);
    for (QPushButton *button : m_c.distribute_buttons)
        button->setEnabled(n >= 3);
    if (n == 1) {
        m_c.hint->setText(relative_to_slide ? u"已选 1 个图层。可相对幻灯片对齐。"_s
                                            : u"已选 1 个图层。「相对于对象」需再选至少 1 个。"_s);
    } else if (n >= 2) {
        m_c.hint->setText(u"已选 %1 个图层。改字号/颜色/尺寸会一并应用到选中项；对齐%2；分布需 ≥3。"_s.arg(n).arg(
            relative_to_slide ? u"相对幻灯片"_s : u"相对对象"_s));
    }
}

void PropertyPanel::_show_family(const QString &family)
{
    // The window shows the selection again after every edit, also while the operator is still
    // typing a family into the search field: the field already says it, and each partial name
    // must not join the list or move the cursor.
    if (m_c.family->currentText() == family) {
        _update_family_tooltip(family);
        return;
    }
    // A family not in the list, such as one that is not installed, is added so that it can be
    // selected.
    if (m_c.family->findText(family, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        m_c.family->addItem(family);
    m_c.family->setCurrentIndex(m_c.family->findText(family, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // The box may index-select a family whose text differs only in letter case; show exactly it.
    if (m_c.family->currentText() != family)
        m_c.family->setEditText(family);
    _update_family_tooltip(family);
}

void PropertyPanel::_update_family_tooltip(const QString &family)
{
    // An installed family gets no tooltip; otherwise the tooltip names the family that
    // resolve_font_family shows instead.
    m_c.family->setToolTip(is_installed_font_family(family, installed_font_families())
                               ? QString()
                               : u"本机未安装「%1」，画面上以「%2」显示"_s.arg(family, resolve_font_family(family)));
}

// Width and height show at least 1, although their boxes go down to 0.
void PropertyPanel::_show_geometry(double x, double y, double w, double h)
{
    _show_spin(m_c.x, x);
    _show_spin(m_c.y, y);
    _show_spin(m_c.w, std::max(1.0, w));
    _show_spin(m_c.h, std::max(1.0, h));
}

// For example, 5000.9 truncates to 5000 and shows 4000, -3.7 truncates to -3 and shows 0, and NaN
// shows the minimum.
void PropertyPanel::_show_spin(QSpinBox *spin, double value)
{
    // Clamped before the conversion: a coordinate far beyond int must not overflow it.
    const double clamped = std::isfinite(value) ? qBound(double(spin->minimum()), std::trunc(value), double(spin->maximum()))
                                                : double(spin->minimum());
    spin->setValue(static_cast<int>(clamped));
}

void PropertyPanel::_show_data(SermonComboBox *box, const QString &data)
{
    // A value the box cannot show (such as "justify") leaves it on its present entry.
    if (const int row = box->findData(data); row >= 0)
        box->setCurrentIndex(row);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/property_panel.h"

#include "core/sermon/font_resolution.h"
#include "ui/sermon/editor/panel_color_button.h"
#include "ui/sermon/editor/panel_widgets.h"
#include "ui/sermon/editor/property_font_list.h"
#include "ui/sermon/sermon_combo_box.h"
#include "ui/toolbar/color_picker.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// Shared form settings for the text, shape and alignment sections: no margins, so the column's
// margins apply, and growing fields, so every control fills the row beside its label.
QFormLayout *make_form()
{
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return form;
}

// A section: its label above its body, hidden and shown as one.
QWidget *make_section(const QString &title, QLayout *body, QWidget *parent)
{
    // The section is reparented to the content column when it is added there, so hiding it hides
    // the label and the whole body together.
    auto *section = new QWidget(parent);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(make_section_label(title, section));
    column->addLayout(body);
    return section;
}

} // namespace

// The three colour members are set in the initialiser list because the section builders read them
// as the colour buttons' first colours. The picker defaults to the toolbar's titled picker until
// set_color_picker replaces it.
PropertyPanel::PropertyPanel(QWidget *parent)
    : QWidget(parent), m_font_color(u"#FFFFFF"_s), m_fill_color(u"#000000"_s), m_line_color(u"#000000"_s),
      m_picker(pick_color_with_title)
{
    setObjectName(u"sermonPropertyPanel"_s);
    // No parent yet: the scroll area made below takes the content over.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    m_c.text_section = _build_text_section();
    m_c.shape_section = _build_shape_section();
    m_c.geometry_section = _build_geometry_section();
    m_c.layer_section = _build_layer_section();
    m_c.align_section = _build_align_section();
    m_c.hint = make_hint_label(INITIAL_HINT, content);
    // The hint comes last, below every section, and the stretch keeps everything at the top when
    // the panel is taller than its content.
    for (QWidget *section : {m_c.text_section, m_c.shape_section, m_c.geometry_section, m_c.layer_section,
                             m_c.align_section, static_cast<QWidget *>(m_c.hint)})
        column->addWidget(section);
    column->addStretch(1);

    // Called only after all sections are built, since it measures the form labels that exist now;
    // the geometry grid is not a form and keeps its own label widths.
    align_form_labels(content);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(make_panel_scroll(content, this));

    // Starts in the empty state: every section hidden, the layer buttons disabled and the initial
    // hint shown.
    set_selection({});
}

QSpinBox *PropertyPanel::_make_spin(int minimum, int maximum, int value)
{
    auto *spin = new QSpinBox;
    // A typed value counts once it is confirmed (Enter or leaving the box); arrows count at once.
    // While presenting each value goes to the projection, which must not show every keystroke.
    spin->setKeyboardTracking(false);
    // The range is set before the value because a spin box clamps to its current range: with the
    // default 0 to 99, the line spacing's 120 would stay at 99.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

// valueChanged also fires when the show code sets a value; that code runs with m_block set.
void PropertyPanel::_connect_field(QSpinBox *spin, Field field)
{
    connect(spin, &QSpinBox::valueChanged, this, [this, field] { _field_changed(field); });
}

void PropertyPanel::_connect_field(QPushButton *toggle, Field field)
{
    connect(toggle, &QPushButton::toggled, this, [this, field] { _field_changed(field); });
}

void PropertyPanel::_connect_field(SermonComboBox *box, Field field)
{
    // Only index changes count here; the editable family box is also wired to editTextChanged.
    connect(box, &QComboBox::currentIndexChanged, this, [this, field] { _field_changed(field); });
}

QWidget *PropertyPanel::_build_text_section()
{
    QFormLayout *form = make_form();

    m_c.family = new SermonComboBox(nullptr, true);
    // Installed preferred families come first, then the rest; a family missing from this list is
    // added when it is shown.
    m_c.family->addItems(property_font_families(installed_font_families()));
    form->addRow(u"字体"_s, m_c.family);
    // Typing into the search field writes at once, so the canvas follows the operator's typing.
    connect(m_c.family, &QComboBox::editTextChanged, this, [this] { _field_changed(Field::Family); });

    m_c.size = _make_spin(12, 400, 48);
    m_c.size->setToolTip(u"逻辑画布像素字号（与导入 PPT 磅值已换算）"_s);
    form->addRow(u"字号"_s, m_c.size);
    _connect_field(m_c.size, Field::Size);

    m_c.font_color = new PanelColorButton(u"颜色"_s, m_font_color);
    form->addRow(u"颜色"_s, m_c.font_color);
    // A colour button carries no value of its own, so its click opens the picker instead of going
    // through _connect_field.
    connect(m_c.font_color, &QPushButton::clicked, this, [this] { _pick_color(Field::FontColor); });

    auto *toggles = new QHBoxLayout;
    toggles->setSpacing(6);
    m_c.bold = make_toggle_button(u"粗体"_s, nullptr);
    m_c.italic = make_toggle_button(u"斜体"_s, nullptr);
    m_c.wrap = make_toggle_button(u"自动换行"_s, nullptr);
    // Checked before the toggles are connected, so this default reaches no element.
    m_c.wrap->setChecked(true);
    for (QPushButton *toggle : {m_c.bold, m_c.italic, m_c.wrap})
        toggles->addWidget(toggle);
    toggles->addStretch(1);
    form->addRow(u"样式"_s, toggles);
    _connect_field(m_c.bold, Field::Bold);
    _connect_field(m_c.italic, Field::Italic);
    _connect_field(m_c.wrap, Field::Wrap);

    m_c.align = new SermonComboBox;
    // The item data is the stored value that _show_data looks up; the text is only the label.
    m_c.align->addItem(u"左对齐"_s, u"left"_s);
    m_c.align->addItem(u"居中"_s, u"center"_s);
    m_c.align->addItem(u"右对齐"_s, u"right"_s);
    form->addRow(u"对齐"_s, m_c.align);
    _connect_field(m_c.align, Field::Align);

    m_c.v_align = new SermonComboBox;
    m_c.v_align->addItem(u"顶端"_s, u"top"_s);
    m_c.v_align->addItem(u"居中"_s, u"middle"_s);
    m_c.v_align->addItem(u"底端"_s, u"bottom"_s);
    m_c.v_align->setToolTip(u"文字在比它高的文本框里的位置"_s);
    form->addRow(u"垂直"_s, m_c.v_align);
    _connect_field(m_c.v_align, Field::VAlign);

    // 80 to 300 percent, the same bounds the show code clamps stored spacings to.
    m_c.line_spacing = _make_spin(80, 300, 120);
    m_c.line_spacing->setSuffix(u"%"_s);
    m_c.line_spacing->setToolTip(u"讲篇文字行距，100% 为单倍行距"_s);
    form->addRow(u"行距"_s, m_c.line_spacing);
    _connect_field(m_c.line_spacing, Field::LineSpacing);

    return make_section(u"文本"_s, form, this);
}

QWidget *PropertyPanel::_build_shape_section()
{
    QFormLayout *form = make_form();
    m_c.shape = new SermonComboBox;
    m_c.shape->addItem(u"矩形"_s, u"rect"_s);
    m_c.shape->addItem(u"椭圆"_s, u"ellipse"_s);
    m_c.shape->addItem(u"圆角矩形"_s, u"round-rect"_s);
    form->addRow(u"种类"_s, m_c.shape);
    _connect_field(m_c.shape, Field::Shape);

    m_c.fill = new PanelColorButton(u"填充色"_s, m_fill_color);
    form->addRow(u"填充"_s, m_c.fill);
    connect(m_c.fill, &QPushButton::clicked, this, [this] { _pick_color(Field::Fill); });

    // Whole percent from 0 to 100, matching what the show code derives from the stored opacity.
    m_c.opacity = _make_spin(0, 100, 100);
    m_c.opacity->setSuffix(u" %"_s);
    form->addRow(u"透明度"_s, m_c.opacity);
    _connect_field(m_c.opacity, Field::Opacity);

    m_c.line_color = new PanelColorButton(u"轮廓色"_s, m_line_color);
    form->addRow(u"轮廓"_s, m_c.line_color);
    connect(m_c.line_color, &QPushButton::clicked, this, [this] { _pick_color(Field::LineColor); });

    m_c.line_width = _make_spin(0, 50, 0);
    m_c.line_width->setSuffix(u" 像素"_s);
    m_c.line_width->setToolTip(u"轮廓线宽（逻辑画布像素），0 为无轮廓"_s);
    form->addRow(u"线宽"_s, m_c.line_width);
    _connect_field(m_c.line_width, Field::LineWidth);

    return make_section(u"形状"_s, form, this);
}

QWidget *PropertyPanel::_build_geometry_section()
{
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    // One entry per spin box: the pointer to the Controls member lets the loop create each box in
    // place. Labels go in columns 0 and 2, boxes in 1 and 3.
    const struct
    {
        QString label;
        QSpinBox **spin;
        Field field;
        int row;
        int column;
    } cells[] = {{u"X"_s, &m_c.x, Field::X, 0, 0},
                 {u"Y"_s, &m_c.y, Field::Y, 0, 2},
                 {u"宽"_s, &m_c.w, Field::W, 1, 0},
                 {u"高"_s, &m_c.h, Field::H, 1, 2}};
    // The range starts at 0, so a negative coordinate shows as 0; GEOMETRY_MAX bounds the other
    // end.
    for (const auto &cell : cells) {
        *cell.spin = _make_spin(0, GEOMETRY_MAX, 0);
        (*cell.spin)->setMinimumWidth(72);
        grid->addWidget(new QLabel(cell.label), cell.row, cell.column);
        grid->addWidget(*cell.spin, cell.row, cell.column + 1);
        _connect_field(*cell.spin, cell.field);
    }
    // Only the spin box columns stretch, so extra width goes to the boxes and not to the labels.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return make_section(u"位置 / 尺寸"_s, grid, this);
}

QWidget *PropertyPanel::_build_layer_section()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    const struct
    {
        QString text;
        QString tooltip;
        QString action;
    } buttons[] = {{u"置顶"_s, u"移到最上层"_s, u"front"_s},
                   {u"↑"_s, u"上移一层"_s, u"up"_s},
                   {u"↓"_s, u"下移一层"_s, u"down"_s},
                   {u"置底"_s, u"移到最下层"_s, u"back"_s}};
    for (const auto &spec : buttons) {
        QPushButton *button = make_panel_button(spec.text, spec.tooltip, nullptr);
        // Copied out of the local table so that the lambda owns the string after this function
        // returns.
        const QString action = spec.action;
        connect(button, &QPushButton::clicked, this, [this, action] { Q_EMIT layer_reorder(action); });
        // Stretch factor 1 gives the four buttons equal widths.
        row->addWidget(button, 1);
        m_c.layer_buttons.append(button);
    }
    return make_section(u"图层顺序"_s, row, this);
}

QWidget *PropertyPanel::_build_align_section()
{
    auto *body = new QVBoxLayout;
    body->setSpacing(8);
    QFormLayout *form = make_form();
    m_c.relative = new SermonComboBox;
    m_c.relative->addItem(u"相对于幻灯片"_s, u"slide"_s);
    m_c.relative->addItem(u"相对于对象"_s, u"selection"_s);
    form->addRow(u"对齐方式"_s, m_c.relative);
    body->addLayout(form);
    // Changing the relative mode writes nothing into elements, so it goes straight to
    // _refresh_enabling rather than through _connect_field.
    connect(m_c.relative, &QComboBox::currentIndexChanged, this, &PropertyPanel::_refresh_enabling);

    const struct
    {
        QString texts[3];
        QString modes[3];
        QString distribute_text;
        QString axis;
    } rows[] = {{{u"左"_s, u"水平居中"_s, u"右"_s}, {u"left"_s, u"hcenter"_s, u"right"_s}, u"横向分布"_s, u"h"_s},
                {{u"顶"_s, u"垂直居中"_s, u"底"_s}, {u"top"_s, u"vcenter"_s, u"bottom"_s}, u"纵向分布"_s, u"v"_s}};
    // Two rows, horizontal then vertical, each with three alignment buttons and one distribute
    // button at the end.
    for (const auto &spec : rows) {
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        for (int i = 0; i < 3; ++i) {
            QPushButton *button = make_panel_button(spec.texts[i], QString(), nullptr);
            const QString mode = spec.modes[i];
            // Only the mode is sent; whether it applies to the slide or to the selection is read
            // through align_relative_mode.
            connect(button, &QPushButton::clicked, this, [this, mode] { Q_EMIT align_requested(mode); });
            line->addWidget(button, 1);
            m_c.align_buttons.append(button);
        }
        QPushButton *distribute = make_panel_button(spec.distribute_text, QString(), nullptr);
        const QString axis = spec.axis;
        connect(distribute, &QPushButton::clicked, this, [this, axis] { Q_EMIT distribute_requested(axis); });
        line->addWidget(distribute, 1);
        m_c.distribute_buttons.append(distribute);
        body->addLayout(line);
    }
    return make_section(u"图层对齐"_s, body, this);
}

QString PropertyPanel::align_relative_mode() const
{
    // With no current entry, currentData is an invalid variant that gives an empty string, which
    // is read as "slide".
    const QString mode = m_c.relative->currentData().toString();
    return mode.isEmpty() ? u"slide"_s : mode;
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The "属性" tab of the editor's side rail: text, shape, position and size of the elements
// selected on the canvas (one or several), and the layer-order, alignment and distribution
// requests. Edits are written straight into the window's element records and then announced;
// before each write the panel says so, so that the window can snapshot the state before a burst
// of edits. The panel refers to the window's records, never copies: the window calls
// set_selection again whenever those records may have moved.

#include "core/sermon/sermon_records.h"
#include "ui/sermon/editor/panel_color_picker.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;

namespace veridane {

class PanelColorButton;
class SermonComboBox;

class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    // What one control writes.
    enum class Field {
        Family, Size, FontColor, Bold, Italic, Wrap, Align, VAlign, LineSpacing,
        Shape, Fill, Opacity, LineColor, LineWidth,
        X, Y, W, H
    };

    static constexpr int GEOMETRY_MAX = 4000;
    static inline const QString INITIAL_HINT = QStringLiteral("点画布上的文字或形状开始编辑。\n也可点顶栏「文本」拖出新文本框。");

    // The controls, for the window's wiring and for tests that drive the panel.
    struct Controls
    {
        QWidget *text_section = nullptr;
        SermonComboBox *family = nullptr;
        QSpinBox *size = nullptr;
        PanelColorButton *font_color = nullptr;
        QPushButton *bold = nullptr;
        QPushButton *italic = nullptr;
        QPushButton *wrap = nullptr;
        SermonComboBox *align = nullptr;
        SermonComboBox *v_align = nullptr;
        QSpinBox *line_spacing = nullptr;

        QWidget *shape_section = nullptr;
        SermonComboBox *shape = nullptr;
        PanelColorButton *fill = nullptr;
        QSpinBox *opacity = nullptr;
        PanelColorButton *line_color = nullptr;
        QSpinBox *line_width = nullptr; // whole pixels; 0: no outline

        QWidget *geometry_section = nullptr;
        QSpinBox *x = nullptr;
        QSpinBox *y = nullptr;
        QSpinBox *w = nullptr;
        QSpinBox *h = nullptr;

        QWidget *layer_section = nullptr;
        QList<QPushButton *> layer_buttons; // "front", "up", "down", "back"

        QWidget *align_section = nullptr;
        SermonComboBox *relative = nullptr;
        QList<QPushButton *> align_buttons; // "left", "hcenter", "right", "top", "vcenter", "bottom"
        QList<QPushButton *> distribute_buttons; // "h", "v"

        QLabel *hint = nullptr;
    };

    explicit PropertyPanel(QWidget *parent = nullptr);

    // After every selection change on the canvas; the list is in selection order.
    void set_selection(const QList<Element *> &elements);
    // Shows one element (or none) without changing the selection.
    void set_element(Element *element);
    // "slide" or "selection".
    QString align_relative_mode() const;

    void set_color_picker(PanelColorPicker picker) { m_picker = std::move(picker); }

    Element *element() const { return m_element; }
    const QList<Element *> &selection() const { return m_selection; }
    const Controls &controls() const { return m_c; }

Q_SIGNALS:
    // Just before the panel writes into elements (the window's undo takes its snapshot here).
    void before_change();
    // The elements the panel has just written into (one, or every target of a multi-selection).
    void element_changed(const QList<veridane::Element *> &elements);
    void layer_reorder(const QString &action);
    void align_requested(const QString &mode);
    void distribute_requested(const QString &axis);

private:
    // Building (property_panel.cpp).
    QWidget *_build_text_section();
    QWidget *_build_shape_section();
    QWidget *_build_geometry_section();
    QWidget *_build_layer_section();
    QWidget *_build_align_section();
    QSpinBox *_make_spin(int minimum, int maximum, int value);
    void _connect_field(QSpinBox *spin, Field field);
    void _connect_field(QPushButton *toggle, Field field);
    void _connect_field(SermonComboBox *box, Field field);

    // Showing (property_panel_show.cpp).
    void _show_sections(bool text, bool shape, bool geometry);
    void _show_element(const Element &element);
    void _show_outline(const ElementStyle &style);
    void _load_common();
    void _refresh_enabling();
    void _show_family(const QString &family);
    void _update_family_tooltip(const QString &family);
    void _show_geometry(double x, double y, double w, double h);
    static void _show_spin(QSpinBox *spin, double value);
    static void _show_data(SermonComboBox *box, const QString &data);

    // Writing (property_panel_write.cpp).
    QList<Element *> _targets() const;
    void _field_changed(Field field);
    void _write_all(Element &element, Field changed) const;
    void _write_field(Field field, Element &element, bool changed = true) const;
    void _pick_color(Field field);

    Element *m_element = nullptr;
    QList<Element *> m_selection;
    bool m_block = false;
    QString m_font_color;
    QString m_fill_color;
    QString m_line_color;
    PanelColorPicker m_picker;
    Controls m_c;
};

} // namespace veridane

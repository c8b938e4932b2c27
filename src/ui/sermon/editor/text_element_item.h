// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The item of a text element on the editing canvas and in its thumbnails. Set up through the
// shared text set-up, so it looks exactly like the slide stage. Text interaction is off until the
// operator double-clicks it; while it is being edited, a placeholder text ("双击编辑文字" from an
// imported slide) gives way to the first thing typed, and control characters that would draw as
// boxes never enter it.

#include "ui/sermon/editor/element_item_mixin.h"

#include "core/sermon/sermon_records.h"

#include <QGraphicsTextItem>
#include <QPointer>

namespace veridane {

class SlideCanvas;

class TextElementItem : public QGraphicsTextItem, public ElementItemMixin
{
public:
    enum { Type = TEXT_ITEM_TYPE };
    static constexpr int DEFAULT_LINE_SPACING = 120;

    // canvas may be null (off-screen thumbnails): the item then never edits.
    explicit TextElementItem(SlideCanvas *canvas = nullptr);

    int type() const override { return Type; }

    // Everything the item shows, from the record: font, colour, tabs, content, alignment, width,
    // line spacing, place, rotation and stacking. The height is that of the laid-out text.
    void apply_element(const Element &element);

    // The visible text an item shows for a content, as its document reports it (line and
    // paragraph separators as "\n", no-break spaces as spaces), placeholders not blanked: what the
    // canvas compares an item with to tell whether the operator edited it.
    static QString shown_text(const QString &content);

    int line_spacing() const { return m_line_spacing; }
    bool is_editing() const { return textInteractionFlags() != Qt::NoTextInteraction; }
    // The visible text is one of the placeholders (only coloured or legacy content can show one).
    bool shows_placeholder() const;

    // In-place editing on: text editor interaction, keyboard focus, cursor at the start of a
    // placeholder. Used by the double-click and by the window for a newly drawn text box.
    void begin_editing();
    // Interaction off and focus given up; the canvas then commits the text.
    void end_editing();

    // Empties a shown placeholder so that what is typed replaces it.
    void consume_placeholder();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void _finish_editing();
    void _schedule_cleaning();
    void _strip_control_characters();

    QPointer<SlideCanvas> m_canvas;
    int m_line_spacing = DEFAULT_LINE_SPACING;
    std::optional<int> m_line_height; // an exact line height replaces the spacing
    bool m_cleaning_scheduled = false;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The item of a shape element: a filled rectangle, ellipse or rounded rectangle with the style's
// optional outline, the size of the element (at least 1 × 1).

#include "ui/sermon/editor/element_item_mixin.h"

#include "core/sermon/sermon_records.h"

#include <QGraphicsRectItem>
#include <QString>

namespace veridane {

class ShapeElementItem : public QGraphicsRectItem, public ElementItemMixin
{
public:
    enum { Type = SHAPE_ITEM_TYPE };

    ShapeElementItem();

    int type() const override { return Type; }
    // "rect", "ellipse" or "round-rect"; any other shape of the record is drawn as "rect".
    const QString &kind() const { return m_kind; }

    void apply_element(const Element &element);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QString m_kind = QStringLiteral("rect");
};

} // namespace veridane

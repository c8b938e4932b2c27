// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editor's own clipboard of slide elements (nothing goes to the system clipboard). Copies are
// clones with new ids; every paste gives fresh clones placed one offset further, so pasting the
// same copy again cascades down and to the right.

#include "core/sermon/sermon_records.h"

#include <QList>

namespace veridane {

class ElementClipboard
{
public:
    static constexpr double PASTE_OFFSET = 24.0;

    void set(const QList<Element> &elements);
    bool is_empty() const { return m_elements.isEmpty(); }
    int size() const { return int(m_elements.size()); }
    const QList<Element> &elements() const { return m_elements; }

    // New clones, each PASTE_OFFSET right of and below its clipboard element, with z counting up
    // from first_z; the clipboard elements move to the new places too.
    QList<Element> take_paste(int first_z);

private:
    QList<Element> m_elements;
};

} // namespace veridane

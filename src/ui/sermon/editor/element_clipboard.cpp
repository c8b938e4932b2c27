// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/element_clipboard.h"

namespace veridane {

void ElementClipboard::set(const QList<Element> &elements)
{
    // Each call replaces the whole clipboard rather than adding to it.
    m_elements.clear();
    for (const Element &element : elements)
        m_elements.append(element.clone());
}

QList<Element> ElementClipboard::take_paste(int first_z)
{
    QList<Element> pasted;
    int z = first_z;
    for (Element &source : m_elements) {
        // The stored elements move before they are cloned, so each paste lands one step further.
        // An element at x 100 is pasted at 124, then at 148.
        source.x += PASTE_OFFSET;
        source.y += PASTE_OFFSET;
        Element copy = source.clone();
        // z counts up in clipboard order: first_z 5 with three elements gives 5, 6, 7.
        copy.z = z++;
        pasted.append(copy);
    }
    return pasted;
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/central_resize_filter.h"

#include "ui/sermon/editor/sermon_editor_window.h"

#include <QEvent>

namespace veridane {

CentralResizeFilter::CentralResizeFilter(SermonEditorWindow *editor, QObject *parent) : QObject(parent), m_editor(editor)
{
}

bool CentralResizeFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_editor && m_editor->isVisible())
        m_editor->fit_to_parent();
    return QObject::eventFilter(watched, event);
}

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeps the sermon editor overlay fitted over the main window's centre: installed on the central
// widget and the main splitter, it refits the visible editor on every resize of either. It never
// consumes an event.

#include <QObject>
#include <QPointer>

namespace veridane {

class SermonEditorWindow;

class CentralResizeFilter : public QObject
{
    Q_OBJECT
public:
    explicit CentralResizeFilter(SermonEditorWindow *editor, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<SermonEditorWindow> m_editor;
};

} // namespace veridane

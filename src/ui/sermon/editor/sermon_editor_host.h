// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the sermon editor asks of the window it is laid over: the theme and configuration, the
// widgets that bound the overlay, and the sermon session it presents through. The main window's
// mounting implements it; a test can stand in with a fake.

#include <QString>

class QWidget;

namespace veridane {

class AppConfig;
class SermonSession;

class SermonEditorHost
{
public:
    virtual ~SermonEditorHost() = default;

    virtual QString theme() const = 0;
    // Null: the last text style is not kept across runs.
    virtual AppConfig *config() const = 0;
    // The area the overlay covers and the bar kept visible below it; either may be null.
    virtual QWidget *main_splitter() const = 0;
    virtual QWidget *session_bar() const = 0;

    // Shows the overlay the way the "讲篇" button does (fitted, raised, the button checked).
    virtual void open_overlay() = 0;

    // The session the editor presents through; null where there is none.
    virtual SermonSession *sermon_session() const = 0;
};

} // namespace veridane

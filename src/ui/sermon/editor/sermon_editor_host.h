// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the sermon editor asks of the window it is laid over: the theme and configuration, the
// widgets that bound the overlay, and the sermon session it presents through (the presentation
// controller, the projection channel and the session operations). The main window's mounting
// implements it; a test can stand in with a fake.

#include <QString>

class QWidget;

namespace veridane {

class AppConfig;
class PresentationController;
struct SermonDocument;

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

    virtual PresentationController *sermon_controller() const = 0;
    // "sermon" or "scripture".
    virtual QString projection_channel() const = 0;
    virtual bool start_sermon_presentation(const SermonDocument &document, int index, const QString &assets_root) = 0;
    virtual void stop_sermon_presentation() = 0;
    virtual void sermon_presentation_hot_update(const SermonDocument &document, int index,
                                                const QString &assets_root) = 0;
    virtual void sermon_presentation_go_to(int index) = 0;
    virtual void show_scripture_channel() = 0;
    virtual void show_sermon_channel() = 0;
    virtual void update_session_chrome() = 0;
    virtual void update_mode_badge() = 0;
};

} // namespace veridane

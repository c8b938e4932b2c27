// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sermon screens' share of the theme: the accent under sermon names, the stylesheet the
// application stylesheet appends (editor, presentation preview, session bar, the toolbar's
// sermon button), and applying a theme to an editor window with all its drop-downs.

#include "core/paths.h"
#include "ui/themes/stylesheet.h"

#include <QString>
#include <QVariantMap>

class QWidget;

namespace veridane {

// The application's blue accent, so the sermon screens never switch to a colour of their own:
// sermon, sermon_hover, sermon_pressed, sermon_soft, sermon_text, and sermon_on (text on it).
QVariantMap sermon_accent(const QString &theme = QStringLiteral("dark"));

// "arrow-down-dark.svg" for "dark", the light arrow for any other name, as an absolute path
// with "/" separators.
QString sermon_arrow_down_path(const QString &theme, const QString &styles_folder = paths::styles_dir());

// The sermon rules in their fixed order, all of them or only those for widgets outside the
// editor; an empty arrow path means the theme's own arrow.
QString build_sermon_stylesheet(const QString &theme = QStringLiteral("dark"),
                                const QString &arrow_down_path = QString(), SermonRules rules = SermonRules::All);

// The popup list of a sermon drop-down and the frame window around it.
QString combo_popup_qss(const QString &theme);
QString combo_frame_qss(const QString &theme);

// Registers build_sermon_stylesheet with the application stylesheet, which then appends it for
// every theme. The main window calls it before it first builds the stylesheet; calling it again
// does no harm.
void install_sermon_stylesheet();

// The stylesheet without the rules whose every selector names a widget of the editor window.
QString without_editor_rules(const QString &sheet);

// Sets the complete application stylesheet of the theme on the widget, then gives every
// drop-down inside it the sermon popup in that theme.
void apply_sermon_theme(QWidget *widget, const QString &theme = QStringLiteral("dark"));

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The "背景" tab of the editor's side rail: the current slide's background colour, picture and
// fit. Colour and fit are written straight into the slide's record and then announced; choosing
// or clearing a picture and copying the background to every slide are requests the window
// carries out. The panel refers to the window's slide record, never a copy: the window calls
// set_slide again whenever that record may have moved (another slide shown, slides added or
// removed, a snapshot restored).

#include "ui/sermon/editor/panel_color_picker.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace veridane {

class PanelColorButton;
struct Slide;

class BackgroundPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BackgroundPanel(QWidget *parent = nullptr);

    // The slide to show and edit; null leaves the panel showing what it showed and inert.
    void set_slide(Slide *slide);
    Slide *slide() const { return m_slide; }

    void set_color_picker(PanelColorPicker picker) { m_picker = std::move(picker); }

    PanelColorButton *color_button() const { return m_color_button; }
    QPushButton *pick_image_button() const { return m_pick_image; }
    QPushButton *clear_image_button() const { return m_clear_image; }
    QComboBox *fit_box() const { return m_fit_box; }
    QPushButton *apply_all_button() const { return m_apply_all; }

Q_SIGNALS:
    // The panel has changed the slide's background (colour or fit).
    void background_changed();
    void pick_bg_image();
    void clear_bg_image();
    void apply_to_all();

private:
    void _pick_color();
    void _fit_chosen();

    Slide *m_slide = nullptr;
    bool m_block = false;
    QString m_color;
    PanelColorPicker m_picker;

    PanelColorButton *m_color_button = nullptr;
    QPushButton *m_pick_image = nullptr;
    QPushButton *m_clear_image = nullptr;
    QComboBox *m_fit_box = nullptr;
    QPushButton *m_apply_all = nullptr;
};

} // namespace veridane

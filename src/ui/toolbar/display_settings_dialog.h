// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the operator sets how projected scripture looks. It edits a copy of the display-settings
// record and hands the whole record back; keys it does not edit pass through unchanged.

#include "core/display_settings.h"
#include "core/second_translation.h"
#include "ui/toolbar/color_picker.h"
#include "ui/toolbar/feature_options.h"
#include "ui/toolbar/image_picker.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>

#include <functional>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace veridane {

class ColorPreview;
class SettingsFontComboBox;

class DisplaySettingsDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MIN_WIDTH = 680;
    static constexpr int MIN_HEIGHT = 560;
    static constexpr int INITIAL_WIDTH = 760;
    static constexpr int INITIAL_HEIGHT = 620;
    static constexpr int FADE_MS_DEFAULT = 400;
    static constexpr int FADE_MS_MAX = 2000;

    explicit DisplaySettingsDialog(const DisplaySettings &settings, QWidget *parent = nullptr,
                                   FeatureOptions options = {});

    // Replaces the copy and fills the fields again (the toolbar reuses one dialog).
    void reload(const DisplaySettings &settings);
    // The copy with the edited keys replaced by the fields' values.
    DisplaySettings get_settings() const;

    // The translation databases the section "双语经文" offers; read when the dialog shows (and at
    // once when a catalog is set). By default those beside 和合本.db and in the data folder.
    using TranslationCatalog = std::function<QList<TranslationEntry>()>;
    void set_translation_catalog(TranslationCatalog catalog);
    // Reads the catalog now (showing the dialog does it in its next turn of the event loop).
    void reload_translations();

    // Test seams: how the colour and picture dialogs are asked.
    void set_color_picker(ColorPicker picker) { m_color_picker = std::move(picker); }
    void set_image_picker(ImagePicker picker) { m_image_picker = std::move(picker); }

    // The fields by settings key, for the toolbar's tests and screenshots.
    SettingsFontComboBox *font_field(const QString &key) const { return m_font_fields.value(key); }
    QSpinBox *number_field(const QString &key) const { return m_number_fields.value(key); }
    ColorPreview *color_field(const QString &key) const { return m_color_fields.value(key); }
    QLineEdit *footer_text_field() const { return m_footer_text; }
    QLineEdit *bg_image_field() const { return m_bg_image; }
    QPushButton *choose_image_button() const { return m_choose_image; }
    QPushButton *clear_image_button() const { return m_clear_image; }
    QComboBox *translation_field() const { return m_translation; }
    QComboBox *translation_layout_field() const { return m_translation_layout; }
    QLabel *translation_message() const { return m_translation_message; }
    QTabWidget *tabs() const { return m_tabs; }
    QTabWidget *sub_tabs() const { return m_sub_tabs; }
    QList<SettingsFontComboBox *> font_choosers() const { return m_font_list; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct NumberField
    {
        QString key;
        int minimum;
        int maximum;
        int fallback;
    };

    QWidget *_build_text_tab();
    QWidget *_build_layout_tab();
    QWidget *_build_background_tab();
    QWidget *_build_translation_tab();
    void _fill_translations();
    void _show_translation_message();
    QFormLayout *_new_form(QWidget *page, int vertical_spacing);
    void _add_row(QFormLayout *form, const QString &text, QWidget *field);
    QSpinBox *_add_number(const NumberField &field, const QString &suffix);
    ColorPreview *_add_color(const QString &key, const QString &fallback);
    SettingsFontComboBox *_add_font(const QString &key);

    void _fill_fields();
    void _center_on_screen();
    void _choose_color(const QString &key);
    void _choose_image();
    void _set_color_bars_visible(bool visible);
    QColor _resolved_color(const QString &key) const;

    DisplaySettings m_settings;
    FeatureOptions m_options;
    ColorPicker m_color_picker;
    ImagePicker m_image_picker;

    QHash<QString, SettingsFontComboBox *> m_font_fields;
    QList<SettingsFontComboBox *> m_font_list;
    QHash<QString, QSpinBox *> m_number_fields;
    QList<NumberField> m_number_specs;
    QHash<QString, ColorPreview *> m_color_fields;
    QHash<QString, QString> m_color_fallbacks;
    QLineEdit *m_footer_text = nullptr;
    QLineEdit *m_bg_image = nullptr;
    QPushButton *m_choose_image = nullptr;
    QPushButton *m_clear_image = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTabWidget *m_sub_tabs = nullptr;
    TranslationCatalog m_translation_catalog;
    QList<TranslationEntry> m_translations;
    bool m_translations_filled = false;
    QComboBox *m_translation = nullptr;
    QComboBox *m_translation_layout = nullptr;
    QLabel *m_translation_message = nullptr;
};

} // namespace veridane

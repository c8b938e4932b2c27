// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolbar/display_settings_dialog.h"

#include "ui/toolbar/color_preview.h"
#include "ui/toolbar/color_preview_slot.h"
#include "ui/toolbar/font_families.h"
#include "ui/toolbar/settings_font_combo_box.h"

#include "core/paths.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace veridane {

namespace {

// These setting keys are read in _fill_fields and written back in get_settings, so both places
// share one spelling.
const QString FOOTER_TEXT_KEY = QStringLiteral("footer_text");
const QString BG_IMAGE_KEY = QStringLiteral("bg_image");
const QString FADE_KEY = QStringLiteral("channel_fade_ms");
const QString TRANSLATION_KEY = QStringLiteral("second_translation");
const QString TRANSLATION_LAYOUT_KEY = QStringLiteral("second_translation_layout");
// These are the item data of the layout choice, and also the lower-case text the stored layout is
// compared against.
const QString LAYOUT_BENEATH = QStringLiteral("beneath");
const QString LAYOUT_BESIDE = QStringLiteral("beside");

// One sub-tab of the text tab, together with the setting keys, spin range and colour fallback
// behind its three rows.
struct TextSubTab
{
    QString title; // also the start of the three labels: "{title}字体", "{title}字号", "{title}颜色"
    QString family_key;
    QString size_key;
    int size_min;
    int size_max;
    int size_fallback;
    QString color_key;
    QString color_fallback;
};

// The order here is the order of the sub-tabs. The first entry, for example, yields font_family, a
// font_size clamped to 12–300 that shows 24 when unset, and a font_color that shows "#FFFFFF" when
// unset.
const QList<TextSubTab> &text_sub_tabs()
{
    static const QList<TextSubTab> tabs = {
        {QStringLiteral("正文"), QStringLiteral("font_family"), QStringLiteral("font_size"), 12, 300, 24,
         QStringLiteral("font_color"), QStringLiteral("#FFFFFF")},
        {QStringLiteral("标题"), QStringLiteral("title_font_family"), QStringLiteral("title_size"), 12, 300, 36,
         QStringLiteral("title_color"), QStringLiteral("#87CEEB")},
        {QStringLiteral("小标题"), QStringLiteral("scripture_title_font_family"), QStringLiteral("scripture_title_size"),
         10, 200, 30, QStringLiteral("scripture_title_color"), QStringLiteral("#87CEEB")},
        {QStringLiteral("节号"), QStringLiteral("verse_num_font_family"), QStringLiteral("verse_num_size"), 10, 200, 24,
         QStringLiteral("verse_num_color"), QStringLiteral("#FFD700")},
        {QStringLiteral("底注"), QStringLiteral("footer_font_family"), QStringLiteral("footer_size"), 10, 100, 14,
         QStringLiteral("footer_color"), QStringLiteral("#AAAAAA")},
    };
    return tabs;
}

// A form gives a label at most 7/4 of its own height, which leaves it riding high beside a
// taller field; a label as tall as its field is centred on it.
class FormLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // A label that has no buddy keeps QLabel's own size hint.
    QSize sizeHint() const override
    {
        QSize size = QLabel::sizeHint();
        if (const QWidget *field = buddy())
            size.setHeight(std::max(size.height(), field->sizeHint().height()));
        return size;
    }
};

// A stored number as an integer: ints as they are, text by the settings file's rules.
std::optional<int> read_int(const QVariant &value)
{
    // A missing or null value gives nothing, so the caller falls back to the field's default.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Only the integer types listed here convert directly. Doubles, strings and every other type
    // go through their text and parse_setting_int.
    const int type = value.metaType().id();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
        || type == QMetaType::ULongLong || type == QMetaType::Short)
        return value.toInt();
    return parse_setting_int(value.toString());
}

} // namespace

// The pickers and the catalog start as the real dialogs and the real database search. Tests can
// replace them before the dialog is shown.
DisplaySettingsDialog::DisplaySettingsDialog(const DisplaySettings &settings, QWidget *parent,
                                             FeatureOptions options)
    : QDialog(parent)
    , m_settings(settings)
    , m_options(options)
    , m_color_picker(pick_color_with_dialog)
    , m_image_picker(pick_background_image)
    , m_translation_catalog([] {
        // The search only runs when _fill_translations calls the catalog, never while the dialog
        // is being constructed.
        return find_translations(translation_folders(paths::database_path(), paths::data_dir()));
    })
{
    setWindowTitle(QStringLiteral("显示设置"));
    setObjectName(QStringLiteral("settingsDialog"));
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    resize(INITIAL_WIDTH, INITIAL_HEIGHT);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setDocumentMode(true);
    // Building the tabs fills m_font_list, the number maps and the colour maps. That is why the
    // tabs are built before the connections below and before _fill_fields.
    m_tabs->addTab(_build_text_tab(), QStringLiteral("文字设置"));
    m_tabs->addTab(_build_layout_tab(), QStringLiteral("布局与底注"));
    m_tabs->addTab(_build_background_tab(), QStringLiteral("背景"));
    m_tabs->addTab(_build_translation_tab(), QStringLiteral("双语经文"));
    layout->addWidget(m_tabs, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Colour bars would paint over an open font list; hide them while any list is open.
    for (SettingsFontComboBox *chooser : std::as_const(m_font_list)) {
        // Any single chooser opening or closing its list hides or shows every colour bar at once.
        connect(chooser, &SettingsFontComboBox::popup_visibility_changed, this,
                [this](bool open) { _set_color_bars_visible(!open); });
    }

    // The fields are filled only once every tab exists. After that, the window is sized and
    // centred on its screen.
    _fill_fields();
    _center_on_screen();
}

// Every page uses these form settings: fields widen with the page, and labels sit right-aligned
// and vertically centred.
QFormLayout *DisplaySettingsDialog::_new_form(QWidget *page, int vertical_spacing)
{
    auto *form = new QFormLayout(page);
    form->setContentsMargins(20, 20, 20, 20);
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(vertical_spacing);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

void DisplaySettingsDialog::_add_row(QFormLayout *form, const QString &text, QWidget *field)
{
    // The label is parented to the page. Its buddy is set so that FormLabel can match the label's
    // height to the field.
    auto *label = new FormLabel(text, form->parentWidget());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(field);
    form->addRow(label, field);
}

// Each number field is registered in two places. The map lets get_settings look it up by key, and
// the spec list keeps its range and fallback, in creation order, for _fill_fields.
QSpinBox *DisplaySettingsDialog::_add_number(const NumberField &field, const QString &suffix)
{
    auto *spin = new QSpinBox(this);
    spin->setRange(field.minimum, field.maximum);
    spin->setSuffix(suffix);
    spin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_number_fields.insert(field.key, spin);
    m_number_specs.append(field);
    return spin;
}

// The bar starts on the fallback colour, and the fallback text is kept for _resolved_color. The
// click lambda copies the key, so each bar opens the picker for its own setting.
ColorPreview *DisplaySettingsDialog::_add_color(const QString &key, const QString &fallback)
{
    auto *preview = new ColorPreview(QColor::fromString(fallback), this);
    m_color_fields.insert(key, preview);
    m_color_fallbacks.insert(key, fallback);
    connect(preview, &ColorPreview::clicked, this, [this, key] { _choose_color(key); });
    return preview;
}

// Each chooser is kept in a map by key for reading and writing values, and in a list for the popup
// connections and the delayed fill in showEvent.
SettingsFontComboBox *DisplaySettingsDialog::_add_font(const QString &key)
{
    auto *chooser = new SettingsFontComboBox(this);
    m_font_fields.insert(key, chooser);
    m_font_list.append(chooser);
    return chooser;
}

QWidget *DisplaySettingsDialog::_build_text_tab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    m_sub_tabs = new QTabWidget(page);
    m_sub_tabs->setObjectName(QStringLiteral("settingsSubTabs"));
    m_sub_tabs->setDocumentMode(true);
    layout->addWidget(m_sub_tabs);

    // Each sub-tab gets three rows whose labels are its title followed by the font, size and
    // colour suffixes.
    for (const TextSubTab &tab : text_sub_tabs()) {
        auto *sub_page = new QWidget(m_sub_tabs);
        QFormLayout *form = _new_form(sub_page, 12);
        _add_row(form, tab.title + u"字体", _add_font(tab.family_key));
        _add_row(form, tab.title + u"字号",
                 _add_number({tab.size_key, tab.size_min, tab.size_max, tab.size_fallback}, QStringLiteral(" px")));
        // The slot holds the bar at a fixed height, so the row keeps its place while the bar is
        // hidden.
        _add_row(form, tab.title + u"颜色", new ColorPreviewSlot(_add_color(tab.color_key, tab.color_fallback), sub_page));
        m_sub_tabs->addTab(sub_page, tab.title);
    }
    return page;
}

QWidget *DisplaySettingsDialog::_build_layout_tab()
{
    auto *page = new QWidget(this);
    QFormLayout *form = _new_form(page, 14);
    // Line spacing is a percentage from 100 to 300, showing 160 when unset.
    _add_row(form, QStringLiteral("行距"), _add_number({QStringLiteral("line_spacing"), 100, 300, 160}, QStringLiteral("%")));
    _add_row(form, QStringLiteral("左右边距"), _add_number({QStringLiteral("margin"), 0, 300, 60}, QStringLiteral(" px")));
    _add_row(form, QStringLiteral("底注区域高度"),
             _add_number({QStringLiteral("footer_height"), 20, 300, 45}, QStringLiteral(" px")));

    m_footer_text = new QLineEdit(page);
    m_footer_text->setPlaceholderText(QStringLiteral("留空则不显示底注"));
    _add_row(form, QStringLiteral("底注文字"), m_footer_text);

    // The spin steps by 50 ms. The tooltip describes 0 as an immediate switch.
    QSpinBox *fade = _add_number({FADE_KEY, 0, FADE_MS_MAX, FADE_MS_DEFAULT}, QStringLiteral(" ms"));
    fade->setSingleStep(50);
    fade->setToolTip(QStringLiteral("底栏「显示经文 / 显示讲篇」交叉淡化；0 为立刻切换"));
    // Without the sermon module the row is not offered, but its value still goes back.
    if (m_options.enable_sermon)
        _add_row(form, QStringLiteral("讲篇/经文切换"), fade);
    else
        fade->hide();
    return page;
}

QWidget *DisplaySettingsDialog::_build_background_tab()
{
    auto *page = new QWidget(this);
    QFormLayout *form = _new_form(page, 14);
    _add_row(form, QStringLiteral("背景颜色"),
             new ColorPreviewSlot(_add_color(QStringLiteral("bg_color"), QStringLiteral("#000000")), page));

    auto *row = new QWidget(page);
    auto *row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 0, 0, 0);
    row_layout->setSpacing(8);
    m_bg_image = new QLineEdit(row);
    // The field is read-only, so the path changes only through the two buttons. Clearing leaves an
    // empty text, which get_settings stores as no image.
    m_bg_image->setReadOnly(true);
    m_bg_image->setPlaceholderText(QStringLiteral("未选择背景图片"));
    m_choose_image = new QPushButton(QStringLiteral("选择图片"), row);
    m_choose_image->setObjectName(QStringLiteral("bgImageChooseBtn"));
    m_clear_image = new QPushButton(QStringLiteral("清除"), row);
    m_clear_image->setObjectName(QStringLiteral("bgImageClearBtn"));
    row_layout->addWidget(m_bg_image, 1);
    row_layout->addWidget(m_choose_image);
    row_layout->addWidget(m_clear_image);
    _add_row(form, QStringLiteral("背景图片"), row);

    connect(m_choose_image, &QPushButton::clicked, this, [this] { _choose_image(); });
    connect(m_clear_image, &QPushButton::clicked, this, [this] { m_bg_image->clear(); });
    return page;
}

QWidget *DisplaySettingsDialog::_build_translation_tab()
{
    auto *page = new QWidget(this);
    QFormLayout *form = _new_form(page, 14);
    m_translation = new QComboBox(page);
    m_translation->setObjectName(QStringLiteral("secondTranslationChoice"));
    m_translation->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _add_row(form, QStringLiteral("第二译本"), m_translation);

    m_translation_layout = new QComboBox(page);
    m_translation_layout->setObjectName(QStringLiteral("secondTranslationLayout"));
    // The order of these items matters, because _fill_fields picks index 1 for "beside" and index
    // 0 otherwise.
    m_translation_layout->addItem(QStringLiteral("每节经文下方"), LAYOUT_BENEATH);
    m_translation_layout->addItem(QStringLiteral("左右两栏并排"), LAYOUT_BESIDE);
    m_translation_layout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _add_row(form, QStringLiteral("排列方式"), m_translation_layout);

    QSpinBox *size = _add_number({QStringLiteral("second_translation_size"), 50, 150, 80}, QStringLiteral("%"));
    size->setToolTip(QStringLiteral("相对于正文字号"));
    _add_row(form, QStringLiteral("译文字号"), size);
    _add_row(form, QStringLiteral("译文颜色"),
             new ColorPreviewSlot(_add_color(QStringLiteral("second_translation_color"), QStringLiteral("#CCCCCC")), page));

    m_translation_message = new QLabel(page);
    m_translation_message->setObjectName(QStringLiteral("secondTranslationMessage"));
    m_translation_message->setWordWrap(true);
    m_translation_message->setStyleSheet(QStringLiteral("color: #E5484D;"));
    m_translation_message->hide();
    // The message spans the whole row and stays hidden until the chosen entry carries an error.
    form->addRow(m_translation_message);
    // When the operator changes the choice, the message is shown or hidden. During a rebuild,
    // _fill_translations blocks this signal and calls the method itself.
    connect(m_translation, &QComboBox::currentIndexChanged, this, [this] { _show_translation_message(); });
    return page;
}

void DisplaySettingsDialog::set_translation_catalog(TranslationCatalog catalog)
{
    // An empty function is ignored, so the current catalog stays in place.
    if (!catalog)
        return;
    m_translation_catalog = std::move(catalog);
    // Before the first fill, the new catalog is simply used when the dialog is shown.
    if (m_translations_filled)
        _fill_translations();
}

void DisplaySettingsDialog::reload_translations()
{
    // This runs the catalog again at once, even if the dialog has not been shown yet.
    _fill_translations();
}

// "无" first, then every database found; one that cannot be read, or the stored choice when it is
// gone, is listed but cannot be chosen, and the message under the fields says why.
void DisplaySettingsDialog::_fill_translations()
{
    // Each call opens the databases through the catalog, which is why this runs on show rather
    // than in _fill_fields.
    m_translations = m_translation_catalog();
    m_translations_filled = true;
    // The stored choice is trimmed first. An empty choice means "none" and counts as found.
    const QString chosen = m_settings.value(TRANSLATION_KEY).toString().trimmed();
    // Signals are blocked so that clearing and adding items do not fire _show_translation_message
    // on a half-built list. The message is updated once at the end.
    const QSignalBlocker blocker(m_translation);
    m_translation->clear();
    m_translation->addItem(QStringLiteral("无（只显示和合本）"), QString());
    bool found = chosen.isEmpty();
    for (const TranslationEntry &entry : std::as_const(m_translations)) {
        m_translation->addItem(entry.usable() ? entry.label() : entry.file_name + QStringLiteral("（无法读取）"),
                               entry.file_name);
        found = found || entry.file_name == chosen;
    }
    // An entry for the missing file is appended to both m_translations and the list. This keeps
    // combo item i matched to m_translations[i - 1], and its error text is what the message shows.
    if (!found) {
        TranslationEntry missing;
        missing.file_name = chosen;
        missing.error = QStringLiteral("找不到译本数据库 ") + chosen + QStringLiteral("，只显示和合本经文。");
        m_translations.append(missing);
        m_translation->addItem(chosen + QStringLiteral("（找不到）"), chosen);
    }
    // Item 0, the "none" choice, is never disabled here. Every later item whose entry reports
    // usable() as false is disabled.
    for (int i = 1; i < m_translation->count(); ++i) {
        if (!m_translations[i - 1].usable()) {
            // This only works while the combo's model is a QStandardItemModel, which is
            // QComboBox's own default model.
            if (auto *model = qobject_cast<QStandardItemModel *>(m_translation->model()))
                model->item(i)->setEnabled(false);
        }
    }
    // findData gives -1 when nothing matches, and max turns that into item 0.
    m_translation->setCurrentIndex(std::max(0, m_translation->findData(chosen)));
    _show_translation_message();
}

void DisplaySettingsDialog::_show_translation_message()
{
    const int index = m_translation->currentIndex();
    // Item 0, or no selection at all (-1), gives no error. The bounds check guards the i - 1 index
    // into m_translations.
    const QString error = index > 0 && index - 1 < m_translations.size() ? m_translations[index - 1].error : QString();
    m_translation_message->setText(error);
    m_translation_message->setVisible(!error.isEmpty());
}

QColor DisplaySettingsDialog::_resolved_color(const QString &key) const
{
    // For example, an unset or unreadable bg_color resolves to "#000000", its fallback.
    const QColor stored = to_color(m_settings.value(key));
    return stored.isValid() ? stored : QColor::fromString(m_color_fallbacks.value(key));
}

void DisplaySettingsDialog::_fill_fields()
{
    // Signals are blocked so that setting a value during the fill does not trigger any connected
    // handler.
    for (auto it = m_font_fields.cbegin(); it != m_font_fields.cend(); ++it) {
        const QSignalBlocker blocker(it.value());
        it.value()->set_current_family(m_settings.value(it.key()).toString());
    }
    for (const NumberField &field : std::as_const(m_number_specs)) {
        QSpinBox *spin = m_number_fields.value(field.key);
        const QSignalBlocker blocker(spin);
        // For example, a font_size stored as "500" is clamped to 300, and an absent or unparsable
        // value gives 24.
        const int value = read_int(m_settings.value(field.key)).value_or(field.fallback);
        spin->setValue(std::clamp(value, field.minimum, field.maximum));
    }
    for (auto it = m_color_fields.cbegin(); it != m_color_fields.cend(); ++it) {
        // The copy takes the colour the bar shows, so that the colour dialog starts from it and a
        // missing or unreadable colour goes back as the shown fallback.
        const QColor color = _resolved_color(it.key());
        m_settings.insert(it.key(), color.name(QColor::HexRgb).toUpper());
        it.value()->set_color(color);
    }
    {
        const QSignalBlocker blocker(m_footer_text);
        m_footer_text->setText(m_settings.value(FOOTER_TEXT_KEY).toString());
    }
    {
        const QSignalBlocker blocker(m_bg_image);
        m_bg_image->setText(m_settings.value(BG_IMAGE_KEY).toString());
    }
    {
        const QSignalBlocker blocker(m_translation_layout);
        // For example, " Beside " selects the side-by-side layout. Any other value, including an
        // unset one, selects the beneath layout.
        const bool beside = m_settings.value(TRANSLATION_LAYOUT_KEY).toString().trimmed().toLower() == LAYOUT_BESIDE;
        m_translation_layout->setCurrentIndex(beside ? 1 : 0);
    }
    // Each database is opened to read its name: done when the dialog is shown, not before.
    m_translations_filled = false;
    {
        const QSignalBlocker blocker(m_translation);
        // The list is emptied so entries from an earlier settings copy are not shown. Until it is
        // refilled, get_settings leaves the stored choice untouched.
        m_translation->clear();
    }
    m_translation_message->hide();
}

DisplaySettings DisplaySettingsDialog::get_settings() const
{
    // Starting from the copy keeps any keys the dialog has no field for.
    DisplaySettings settings = m_settings;
    for (auto it = m_font_fields.cbegin(); it != m_font_fields.cend(); ++it)
        settings.insert(it.key(), it.value()->current_family());
    for (auto it = m_number_fields.cbegin(); it != m_number_fields.cend(); ++it)
        settings.insert(it.key(), it.value()->value());
    // Colours are read from m_settings, which _fill_fields and _choose_color keep current, rather
    // than from the bars.
    for (auto it = m_color_fields.cbegin(); it != m_color_fields.cend(); ++it)
        settings.insert(it.key(), _resolved_color(it.key()).name(QColor::HexRgb).toUpper());
    settings.insert(FOOTER_TEXT_KEY, m_footer_text->text());
    settings.insert(BG_IMAGE_KEY, m_bg_image->text());
    // Before the list is filled, currentData is invalid, and its empty text would erase the stored
    // translation. So the key is left as it was.
    if (m_translations_filled)
        settings.insert(TRANSLATION_KEY, m_translation->currentData().toString());
    // This always writes one of the two item data values, even when the stored layout was
    // unrecognised.
    settings.insert(TRANSLATION_LAYOUT_KEY, m_translation_layout->currentData().toString());
    return settings;
}

void DisplaySettingsDialog::reload(const DisplaySettings &settings)
{
    // The settings are replaced as a whole, and the fields and translation list are reset exactly
    // as at construction.
    m_settings = settings;
    _fill_fields();
    _center_on_screen();
}

void DisplaySettingsDialog::_center_on_screen()
{
    const QScreen *target = screen();
    // Without a screen, the dialog is neither resized nor moved.
    if (!target)
        return;
    const QRect available = target->availableGeometry();
    // The size aims to leave 80 px of the available area free. It is never larger than the initial
    // size and never smaller than the minimum, even when that minimum exceeds the screen.
    const int width = std::min(INITIAL_WIDTH, std::max(MIN_WIDTH, available.width() - 80));
    const int height = std::min(INITIAL_HEIGHT, std::max(MIN_HEIGHT, available.height() - 80));
    resize(width, height);
    // The dialog is centred in the available area. For example, an 820 px high dialog on an area
    // 1040 px high that starts at y 40 lands at 40 + (1040 - 820) / 2 = 150.
    move(available.x() + (available.width() - width) / 2, available.y() + (available.height() - height) / 2);
}

void DisplaySettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The font database is read after the dialog has painted once, and the lists are filled a
    // little later still, so that the dialog appears at once. A chooser opened earlier fills
    // itself.
    QTimer::singleShot(0, this, [] { _font_families(); });
    // The list is only filled if a reload_translations or an earlier show has not already filled
    // it.
    QTimer::singleShot(0, this, [this] {
        if (!m_translations_filled)
            _fill_translations();
    });
    // Using the dialog as the timer's context drops this fill if the dialog is destroyed within
    // the 50 ms.
    QTimer::singleShot(50, this, [this] {
        for (SettingsFontComboBox *chooser : std::as_const(m_font_list))
            chooser->fill_families();
    });
}

void DisplaySettingsDialog::_choose_color(const QString &key)
{
    // Without a picker, a click on a bar does nothing.
    if (!m_color_picker)
        return;
    const QColor start = _resolved_color(key);
    // This guard is checked after the picker returns. The picker may run a nested event loop
    // during which the dialog is destroyed.
    const QPointer<DisplaySettingsDialog> alive(this);
    // An invalid resolved colour makes the picker start on white.
    const std::optional<QColor> chosen = m_color_picker(start.isValid() ? start : QColor(Qt::white), this);
    // The picker may run a nested event loop in which this dialog can go away.
    if (!alive || !chosen || !chosen->isValid())
        return;
    // The colour is stored as upper-case "#RRGGBB", the same form that _fill_fields and
    // get_settings write.
    const QString text = chosen->name(QColor::HexRgb).toUpper();
    m_settings.insert(key, text);
    // The bar is given the text, which shown_color reads as colour text.
    if (ColorPreview *preview = m_color_fields.value(key))
        preview->set_color(text);
}

void DisplaySettingsDialog::_choose_image()
{
    if (!m_image_picker)
        return;
    const QPointer<DisplaySettingsDialog> alive(this);
    const QString path = m_image_picker(this);
    // An empty path counts as cancelled, so the current path is kept.
    if (alive && !path.isEmpty())
        m_bg_image->setText(path);
}

void DisplaySettingsDialog::_set_color_bars_visible(bool visible)
{
    // Only the bars are hidden. Their ColorPreviewSlot parents keep each row's height, so the form
    // does not shift.
    for (ColorPreview *preview : std::as_const(m_color_fields))
        preview->setVisible(visible);
}

} // namespace veridane

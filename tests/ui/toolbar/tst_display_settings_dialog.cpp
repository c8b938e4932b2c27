// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The display settings dialog: what each field shows for missing or odd stored values, what
// get_settings hands back (normalised colours, clamped numbers, untouched foreign keys), the
// colour and picture choosers through their seams, late font loading, and keys typed into its
// fields.

#include "core/second_translation.h"
#include "support/fixture_db.h"
#include "support/snapshot.h"
#include "ui/toolbar/color_preview.h"
#include "ui/fonts.h"
#include "ui/toolbar/display_settings_dialog.h"
#include "ui/toolbar/font_families.h"
#include "ui/toolbar/settings_font_combo_box.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace veridane;

namespace {

// Walks up from the field through its parents and asks each one's parent form for its label,
// returning the first label text found, or an empty string when no ancestor sits in a form row.
QString label_of(const QWidget *field)
{
    // A field may sit inside a slot or a row widget; the form knows the outermost one.
    for (const QWidget *widget = field; widget; widget = widget->parentWidget()) {
        // A top-level widget has no parent, and a parent whose layout is not a QFormLayout yields
        // null, so the walk moves on to the next parent.
        if (const auto *form = widget->parentWidget() ? qobject_cast<QFormLayout *>(widget->parentWidget()->layout()) : nullptr) {
            // labelForField takes a non-const widget, hence the const_cast; a row whose label is
            // not a QLabel does not count.
            if (const auto *label = qobject_cast<QLabel *>(form->labelForField(const_cast<QWidget *>(widget))))
                return label->text();
        }
    }
    return {};
}

// Returns the text of the tab whose page contains the field, or an empty string when neither tab
// widget holds it.
QString tab_of(const DisplaySettingsDialog &dialog, const QWidget *field)
{
    // The sub-tabs are searched before the main tabs, so a field on a sub-tab reports that
    // sub-tab, such as "正文", rather than the main tab that holds the whole sub-tab widget.
    for (QTabWidget *tabs : {dialog.sub_tabs(), dialog.tabs()}) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(field))
                return tabs->tabText(i);
        }
    }
    return {};
}

} // namespace

class TestDisplaySettingsDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_translations;

private Q_SLOTS:
    // Runs once before every test: the fixture folder gets a readable TEB.db and a bad.db of 4096
    // 'z' bytes that is no usable scripture database, and the translation rows below rely on both.
    void initTestCase()
    {
        install_font_substitutions();
        QVERIFY(m_translations.isValid());
        test::make_translation_fixture(m_translations.path(), QStringLiteral("TEB.db"));
        QFile broken(m_translations.filePath(QStringLiteral("bad.db")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope at the end of this function.
        broken.write(QByteArray(4096, 'z'));
    }

    // The section lists "无" and every database of the folders; one that cannot be read, or a
    // stored choice that is gone, stays listed but cannot be chosen, with the reason under it.
    void translation_choices_data()
    {
        // Each row gives the stored second_translation, the text the list should show, and the
        // message under it; an empty message means the message is hidden.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << QString() << QStringLiteral("无（只显示和合本）") << QString();
        QTest::newRow("found") << QStringLiteral("TEB.db") << QStringLiteral("Test English Bible（TEB）") << QString();
        QTest::newRow("broken") << QStringLiteral("bad.db") << QStringLiteral("bad.db（无法读取）")
                                << QStringLiteral("译本数据库 bad.db 无法读取（不是可用的经文数据库），只显示和合本经文。");
        QTest::newRow("gone") << QStringLiteral("gone.db") << QStringLiteral("gone.db（找不到）")
                              << QStringLiteral("找不到译本数据库 gone.db，只显示和合本经文。");
    }

    void translation_choices()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        DisplaySettings settings = default_display_settings();
        settings.insert(QStringLiteral("second_translation"), stored);
        DisplaySettingsDialog dialog(settings);
        // The catalog seam points the search at the fixture folder only; after reload_translations
        // the list is already filled, so the checks can follow directly.
        dialog.set_translation_catalog([this] { return find_translations({m_translations.path()}); });
        dialog.reload_translations();
        QComboBox *choice = dialog.translation_field();
        QCOMPARE(tab_of(dialog, choice), QStringLiteral("双语经文"));
        QCOMPARE(label_of(choice), QStringLiteral("第二译本"));
        QCOMPARE(choice->currentText(), shown);
        QCOMPARE(dialog.translation_message()->text(), message);
        QCOMPARE(dialog.translation_message()->isHidden(), message.isEmpty());
        // The stored value comes back unchanged in every row, even for an entry that cannot be
        // chosen.
        QCOMPARE(dialog.get_settings().value(QStringLiteral("second_translation")), QVariant(stored));
        auto *model = qobject_cast<QStandardItemModel *>(choice->model());
        QVERIFY(model);
        // Entry 0 is "无", so a database found in the folder sits at index 1 or later.
        const int bad = choice->findData(QStringLiteral("bad.db"));
        QVERIFY(bad > 0);
        // A broken database is listed disabled in every row, not only when it is the stored
        // choice, while TEB.db stays enabled.
        QVERIFY(!model->item(bad)->isEnabled());
        QVERIFY(model->item(choice->findData(QStringLiteral("TEB.db")))->isEnabled());
        // Index 3 is the "双语经文" tab, so the snapshot shows the section under test.
        dialog.tabs()->setCurrentIndex(3);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // One snapshot per row, named after its data tag.
        test::save_snapshot(&dialog, QStringLiteral("settings_translation_") + QString::fromLatin1(QTest::currentDataTag()));
    }

    // Choosing a translation, its placement, size and colour hands all four back; a layout
    // stored in any letter case reads, anything else reads as beneath.
    void translation_settings_round_trip()
    {
        DisplaySettings settings = default_display_settings();
        // Spaces around and capitals in "beside" must still read as the side-by-side layout.
        settings.insert(QStringLiteral("second_translation_layout"), QStringLiteral(" BESIDE "));
        DisplaySettingsDialog dialog(settings);
        QCOMPARE(dialog.translation_layout_field()->currentText(), QStringLiteral("左右两栏并排"));
        // Before the databases are read (the dialog not yet shown) the stored choice passes through.
        QCOMPARE(dialog.get_settings().value(QStringLiteral("second_translation")), QVariant(QString()));
        dialog.set_translation_catalog([this] { return find_translations({m_translations.path()}); });
        dialog.show();
        // The databases are read some time after showing, so the check is retried until the list
        // holds more than its "无" entry.
        QTRY_VERIFY(dialog.translation_field()->count() > 1);
        dialog.translation_field()->setCurrentIndex(dialog.translation_field()->findData(QStringLiteral("TEB.db")));
        // Index 0 is the beneath layout, as the handed-back "beneath" below confirms.
        dialog.translation_layout_field()->setCurrentIndex(0);
        dialog.number_field(QStringLiteral("second_translation_size"))->setValue(95);
        QCOMPARE(label_of(dialog.number_field(QStringLiteral("second_translation_size"))), QStringLiteral("译文字号"));
        // The picker seam replaces the colour dialog and answers at once, so the click on the
        // colour bar sets #123456 without any modal loop.
        dialog.set_color_picker([](const QColor &, QWidget *) { return std::optional<QColor>(QColor(0x12, 0x34, 0x56)); });
        QTest::mouseClick(dialog.color_field(QStringLiteral("second_translation_color")), Qt::LeftButton);
        const DisplaySettings chosen = dialog.get_settings();
        QCOMPARE(chosen.value(QStringLiteral("second_translation")), QVariant(QStringLiteral("TEB.db")));
        QCOMPARE(chosen.value(QStringLiteral("second_translation_layout")), QVariant(QStringLiteral("beneath")));
        QCOMPARE(chosen.value(QStringLiteral("second_translation_size")), QVariant(95));
        QCOMPARE(chosen.value(QStringLiteral("second_translation_color")), QVariant(QStringLiteral("#123456")));

        // An unknown layout and an out-of-range size after reload: "diagonal" falls back to index
        // 0, beneath, and 400 is clamped to the size field's maximum of 150.
        settings.insert(QStringLiteral("second_translation_layout"), QStringLiteral("diagonal"));
        settings.insert(QStringLiteral("second_translation_size"), 400);
        dialog.reload(settings);
        QCOMPARE(dialog.translation_layout_field()->currentIndex(), 0);
        QCOMPARE(dialog.number_field(QStringLiteral("second_translation_size"))->value(), 150);
    }

    void frame()
    {
        DisplaySettingsDialog dialog(default_display_settings());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("显示设置"));
        QCOMPARE(dialog.objectName(), QStringLiteral("settingsDialog"));
        QCOMPARE(dialog.minimumSize(), QSize(680, 560));
        QCOMPARE(dialog.tabs()->objectName(), QStringLiteral("settingsTabs"));
        QCOMPARE(dialog.sub_tabs()->objectName(), QStringLiteral("settingsSubTabs"));
        QVERIFY(dialog.tabs()->documentMode());
        QVERIFY(dialog.sub_tabs()->documentMode());
        QStringList tabs;
        for (int i = 0; i < dialog.tabs()->count(); ++i)
            tabs.append(dialog.tabs()->tabText(i));
        // This order fixes the indices used elsewhere: tab 1 is "布局与底注", 2 "背景", 3 "双语经文", and
        // sub-tab 3 is "节号".
        QCOMPARE(tabs, QStringList({"文字设置", "布局与底注", "背景", "双语经文"}));
        QStringList sub_tabs;
        for (int i = 0; i < dialog.sub_tabs()->count(); ++i)
            sub_tabs.append(dialog.sub_tabs()->tabText(i));
        QCOMPARE(sub_tabs, QStringList({"正文", "标题", "小标题", "节号", "底注"}));
        const auto buttons = dialog.findChildren<QPushButton *>();
        QStringList texts;
        for (const QPushButton *button : buttons)
            texts.append(button->text());
        QVERIFY(texts.contains(QStringLiteral("确定")));
        QVERIFY(texts.contains(QStringLiteral("取消")));
        QCOMPARE(dialog.footer_text_field()->placeholderText(), QStringLiteral("留空则不显示底注"));
        QCOMPARE(dialog.bg_image_field()->placeholderText(), QStringLiteral("未选择背景图片"));
        // Read-only, so the path changes only through the choose and clear buttons.
        QVERIFY(dialog.bg_image_field()->isReadOnly());
        QCOMPARE(dialog.choose_image_button()->text(), QStringLiteral("选择图片"));
        QCOMPARE(dialog.clear_image_button()->text(), QStringLiteral("清除"));
    }

    // Size by the screen's work area, centred (offscreen: one 800 x 600 screen).
    void placement()
    {
        DisplaySettingsDialog dialog(default_display_settings());
        const QRect available = dialog.screen()->availableGeometry();
        // Each side is the work area less 80 px, held between a minimum and a maximum: for an 800
        // x 600 work area the width is min(760, max(680, 720)) = 720 and the height min(620,
        // max(560, 520)) = 560.
        const QSize expected(std::min(760, std::max(680, available.width() - 80)),
                             std::min(620, std::max(560, available.height() - 80)));
        QCOMPARE(dialog.size(), expected);
        // Centring the 720 x 560 example gives offsets of (800 - 720) / 2 = 40 and (600 - 560) / 2
        // = 20 from the work area's corner.
        QCOMPARE(dialog.pos(), QPoint(available.x() + (available.width() - expected.width()) / 2,
                                      available.y() + (available.height() - expected.height()) / 2));
    }

    // Each row names a number key with its label, the tab or sub-tab holding it, its range and
    // suffix, and the value shown when the key is absent from the stored settings.
    void number_fields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("shown_when_missing");
        QTest::newRow("font_size") << "font_size" << "正文字号" << "正文" << 12 << 300 << " px" << 24;
        QTest::newRow("title_size") << "title_size" << "标题字号" << "标题" << 12 << 300 << " px" << 36;
        QTest::newRow("scripture_title_size") << "scripture_title_size" << "小标题字号" << "小标题" << 10 << 200 << " px" << 30;
        QTest::newRow("verse_num_size") << "verse_num_size" << "节号字号" << "节号" << 10 << 200 << " px" << 24;
        QTest::newRow("footer_size") << "footer_size" << "底注字号" << "底注" << 10 << 100 << " px" << 14;
        QTest::newRow("line_spacing") << "line_spacing" << "行距" << "布局与底注" << 100 << 300 << "%" << 160;
        QTest::newRow("margin") << "margin" << "左右边距" << "布局与底注" << 0 << 300 << " px" << 60;
        QTest::newRow("footer_height") << "footer_height" << "底注区域高度" << "布局与底注" << 20 << 300 << " px" << 45;
        QTest::newRow("channel_fade_ms") << "channel_fade_ms" << "讲篇/经文切换" << "布局与底注" << 0 << 2000 << " ms" << 400;
    }

    void number_fields()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QString, tab);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, suffix);
        QFETCH(int, shown_when_missing);
        DisplaySettings settings = default_display_settings();
        // Removing the key makes the dialog fall back to its own default, which is the
        // shown_when_missing column.
        settings.remove(key);
        DisplaySettingsDialog dialog(settings);
        QSpinBox *spin = dialog.number_field(key);
        QVERIFY(spin);
        QCOMPARE(label_of(spin), label);
        QCOMPARE(tab_of(dialog, spin), tab);
        QCOMPARE(spin->minimum(), minimum);
        QCOMPARE(spin->maximum(), maximum);
        QCOMPARE(spin->suffix(), suffix);
        QCOMPARE(spin->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(spin->value(), shown_when_missing);
        QCOMPARE(dialog.get_settings().value(key).toInt(), shown_when_missing);
        // The value comes back as an int, not as text or a floating-point number.
        QCOMPARE(dialog.get_settings().value(key).metaType().id(), QMetaType::Int);
    }

    void fade_field()
    {
        DisplaySettingsDialog dialog(default_display_settings());
        QSpinBox *fade = dialog.number_field(QStringLiteral("channel_fade_ms"));
        QCOMPARE(fade->singleStep(), 50);
        QCOMPARE(fade->toolTip(), QStringLiteral("底栏「显示经文 / 显示讲篇」交叉淡化；0 为立刻切换"));
    }

    // Stored values of the wrong type or out of range: text is trimmed and read as a number (" 650
    // " gives 650), unreadable or empty text gives the default 400, numbers outside the range
    // clamp to it (5000 gives 2000, -20 gives 0), and "24.5" shows as 24; the zero rows show 0 is
    // kept, not taken as missing.
    void stored_numbers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("fade 0 stays 0") << "channel_fade_ms" << QVariant(0) << 0;
        QTest::newRow("fade text abc") << "channel_fade_ms" << QVariant(QStringLiteral("abc")) << 400;
        QTest::newRow("fade 5000") << "channel_fade_ms" << QVariant(5000) << 2000;
        QTest::newRow("fade text with spaces") << "channel_fade_ms" << QVariant(QStringLiteral(" 650 ")) << 650;
        QTest::newRow("fade negative") << "channel_fade_ms" << QVariant(-20) << 0;
        QTest::newRow("fade empty text") << "channel_fade_ms" << QVariant(QString()) << 400;
        QTest::newRow("size as text") << "font_size" << QVariant(QStringLiteral("48")) << 48;
        QTest::newRow("size with fraction") << "font_size" << QVariant(QStringLiteral("24.5")) << 24;
        QTest::newRow("size too large") << "font_size" << QVariant(1000) << 300;
        QTest::newRow("margin zero") << "margin" << QVariant(0) << 0;
    }

    void stored_numbers()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        DisplaySettings settings = default_display_settings();
        settings.insert(key, stored);
        DisplaySettingsDialog dialog(settings);
        QCOMPARE(dialog.number_field(key)->value(), shown);
        // The handed-back value matches the field, so the clamping holds for the returned settings
        // too, not only on screen.
        QCOMPARE(dialog.get_settings().value(key).toInt(), shown);
    }

    // Rows cover lower-case text, a QColor object, defaults for missing keys, and the unreadable
    // "nope", which falls back to the default black.
    void colours_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("handed_back");
        QTest::newRow("lower case text") << "title_color" << "标题颜色" << QVariant(QStringLiteral("#87ceeb")) << "#87CEEB";
        QTest::newRow("colour object") << "font_color" << "正文颜色" << QVariant(QColor(0x12, 0x34, 0x56)) << "#123456";
        QTest::newRow("missing verse number colour") << "verse_num_color" << "节号颜色" << QVariant() << "#FFD700";
        QTest::newRow("missing heading colour") << "scripture_title_color" << "小标题颜色" << QVariant() << "#87CEEB";
        QTest::newRow("missing footer colour") << "footer_color" << "底注颜色" << QVariant() << "#AAAAAA";
        QTest::newRow("missing background") << "bg_color" << "背景颜色" << QVariant() << "#000000";
        QTest::newRow("unreadable background") << "bg_color" << "背景颜色" << QVariant(QStringLiteral("nope")) << "#000000";
    }

    // Colours come back as "#RRGGBB" in capitals even when the operator never touched them, and
    // the bar shows exactly what comes back.
    void colours()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QVariant, stored);
        QFETCH(QString, handed_back);
        DisplaySettings settings = default_display_settings();
        // An invalid QVariant in the row means the key is removed rather than stored.
        if (stored.isValid())
            settings.insert(key, stored);
        else
            settings.remove(key);
        DisplaySettingsDialog dialog(settings);
        ColorPreview *bar = dialog.color_field(key);
        QVERIFY(bar);
        QCOMPARE(label_of(bar), label);
        QCOMPARE(bar->color_name(), handed_back);
        QCOMPARE(dialog.get_settings().value(key).toString(), handed_back);
    }

    // A family that may be absent from this system, such as 华文行楷, is still handed back as written;
    // a missing key or an empty family gives 微软雅黑.
    void font_fields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("handed_back");
        QTest::newRow("missing") << "font_family" << "正文字体" << QVariant() << "微软雅黑";
        QTest::newRow("lacking on this system") << "title_font_family" << "标题字体"
                                                << QVariant(QStringLiteral("华文行楷")) << "华文行楷";
        QTest::newRow("heading font") << "scripture_title_font_family" << "小标题字体"
                                      << QVariant(QStringLiteral("Noto Serif CJK SC")) << "Noto Serif CJK SC";
        QTest::newRow("verse number font") << "verse_num_font_family" << "节号字体" << QVariant(QStringLiteral("DejaVu Sans"))
                                           << "DejaVu Sans";
        QTest::newRow("footer font empty") << "footer_font_family" << "底注字体" << QVariant(QString()) << "微软雅黑";
    }

    // A family is handed back as written, before and after the lists are filled.
    void font_fields()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QFETCH(QVariant, stored);
        QFETCH(QString, handed_back);
        DisplaySettings settings = default_display_settings();
        if (stored.isValid())
            settings.insert(key, stored);
        else
            settings.remove(key);
        DisplaySettingsDialog dialog(settings);
        SettingsFontComboBox *chooser = dialog.font_field(key);
        QVERIFY(chooser);
        QCOMPARE(label_of(chooser), label);
        QCOMPARE(dialog.get_settings().value(key).toString(), handed_back);
        // Filling the list with the system's families must not change the family that comes back.
        chooser->fill_families();
        QCOMPARE(dialog.get_settings().value(key).toString(), handed_back);
    }

    // Keys the dialog does not edit pass through, whatever they hold.
    void other_keys_pass_through()
    {
        DisplaySettings settings = default_display_settings();
        settings.insert(QStringLiteral("theme"), QStringLiteral("light"));
        settings.insert(QStringLiteral("extension_topmost"), QStringLiteral("False"));
        settings.insert(QStringLiteral("verse_segmentation"), true);
        settings.insert(QStringLiteral("show_scripture_titles"), QStringLiteral("yes"));
        settings.insert(QStringLiteral("extension_screen_name"), QStringLiteral("\\\\.\\DISPLAY2"));
        settings.insert(QStringLiteral("title_spacing"), 99);
        settings.insert(QStringLiteral("scripture_title_spacing"), QStringLiteral("7"));
        settings.insert(QStringLiteral("scripture_title_line_spacing"), 135);
        settings.insert(QStringLiteral("future_key"), QVariantList{1, 2});
        DisplaySettingsDialog dialog(settings);
        const DisplaySettings back = dialog.get_settings();
        // These keys hold text where a flag or number might be expected, a bool and a list; each
        // must come back identical.
        for (const char *key : {"theme", "extension_topmost", "verse_segmentation", "show_scripture_titles",
                                "extension_screen_name", "title_spacing", "scripture_title_spacing",
                                "scripture_title_line_spacing", "future_key"}) {
            QCOMPARE(back.value(QString::fromLatin1(key)), settings.value(QString::fromLatin1(key)));
        }
        // Equal sizes mean get_settings neither adds nor drops keys.
        QCOMPARE(back.size(), settings.size());
    }

    void text_fields_round_trip()
    {
        DisplaySettings settings = default_display_settings();
        // Free text containing "%" and a path with Chinese characters must come back as entered.
        settings.insert(QStringLiteral("footer_text"), QStringLiteral("100% 主日崇拜"));
        settings.insert(QStringLiteral("bg_image"), QStringLiteral("/srv/背景.png"));
        DisplaySettingsDialog dialog(settings);
        QCOMPARE(dialog.footer_text_field()->text(), QStringLiteral("100% 主日崇拜"));
        QCOMPARE(dialog.bg_image_field()->text(), QStringLiteral("/srv/背景.png"));
        dialog.footer_text_field()->setText(QStringLiteral("欢迎"));
        // The edited footer text is handed back, while the untouched picture path passes through.
        QCOMPARE(dialog.get_settings().value(QStringLiteral("footer_text")).toString(), QStringLiteral("欢迎"));
        QCOMPARE(dialog.get_settings().value(QStringLiteral("bg_image")).toString(), QStringLiteral("/srv/背景.png"));
    }

    // Without the sermon module the fade row is not offered, but the value still goes back.
    void fade_row_follows_sermon_switch_data()
    {
        QTest::addColumn<bool>("sermon");
        QTest::newRow("sermon on") << true;
        QTest::newRow("sermon off") << false;
    }

    void fade_row_follows_sermon_switch()
    {
        QFETCH(bool, sermon);
        // The sermon switch decides whether the fade row is placed in the form.
        FeatureOptions options;
        options.enable_sermon = sermon;
        DisplaySettings settings = default_display_settings();
        // 5000 is out of range, so the handed-back 2000 shows the field still clamps and returns
        // its value even when its row is not offered.
        settings.insert(QStringLiteral("channel_fade_ms"), 5000);
        DisplaySettingsDialog dialog(settings, nullptr, options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Tab 1 is "布局与底注", where the fade row would sit.
        dialog.tabs()->setCurrentIndex(1);
        QSpinBox *fade = dialog.number_field(QStringLiteral("channel_fade_ms"));
        // Visibility changes only after the tab switch is processed, so the check is retried for
        // up to 2 s.
        QTRY_COMPARE_WITH_TIMEOUT(fade->isVisible(), sermon, 2000);
        // With sermon off the field has no form label at all, so label_of returns an empty string.
        QCOMPARE(label_of(fade).isEmpty(), !sermon);
        QCOMPARE(dialog.get_settings().value(QStringLiteral("channel_fade_ms")).toInt(), 2000);
    }

    void reload_replaces_copy()
    {
        DisplaySettingsDialog dialog(default_display_settings());
        // Edits made before reload must not survive it.
        dialog.number_field(QStringLiteral("margin"))->setValue(10);
        dialog.footer_text_field()->setText(QStringLiteral("旧的"));
        DisplaySettings fresh = default_display_settings();
        fresh.insert(QStringLiteral("margin"), 80);
        fresh.insert(QStringLiteral("footer_color"), QStringLiteral("#00ff00"));
        fresh.insert(QStringLiteral("future_key"), QStringLiteral("x"));
        // After reload the margin shows the fresh 80, the typed footer text gives way to the empty
        // footer text of the fresh settings, the colour is normalised to "#00FF00", and a foreign
        // key of the fresh settings passes through.
        dialog.reload(fresh);
        QCOMPARE(dialog.number_field(QStringLiteral("margin"))->value(), 80);
        QCOMPARE(dialog.footer_text_field()->text(), QString());
        QCOMPARE(dialog.color_field(QStringLiteral("footer_color"))->color_name(), QStringLiteral("#00FF00"));
        QCOMPARE(dialog.get_settings().value(QStringLiteral("future_key")).toString(), QStringLiteral("x"));
    }

    void choosing_colour_data()
    {
        QTest::addColumn<QVariant>("answer"); // an invalid QVariant for a cancelled dialog
        QTest::addColumn<QString>("after");
        QTest::newRow("chosen") << QVariant(QColor(0x11, 0xaa, 0x22)) << "#11AA22";
        QTest::newRow("cancelled") << QVariant() << "#FFD700";
        // A valid QVariant holding an invalid QColor must leave the bar as it was, just as a
        // cancel does.
        QTest::newRow("invalid colour") << QVariant(QColor()) << "#FFD700";
    }

    // The picker starts from the colour on the bar; only a valid chosen colour changes the copy.
    void choosing_colour()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, after);
        DisplaySettings settings = default_display_settings();
        // Removing the key makes the bar start from the default #FFD700, which the picker must
        // then receive.
        settings.remove(QStringLiteral("verse_num_color"));
        DisplaySettingsDialog dialog(settings);
        QColor asked_with;
        QWidget *asked_parent = nullptr;
        // The seam records what it was asked with and answers from the row; an invalid answer
        // becomes nullopt, as a cancelled dialog returns.
        dialog.set_color_picker([&](const QColor &initial, QWidget *parent) -> std::optional<QColor> {
            asked_with = initial;
            asked_parent = parent;
            if (!answer.isValid())
                return std::nullopt;
            return answer.value<QColor>();
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Sub-tab 3 is "节号", where the verse number colour sits.
        dialog.tabs()->setCurrentIndex(0);
        dialog.sub_tabs()->setCurrentIndex(3);
        ColorPreview *bar = dialog.color_field(QStringLiteral("verse_num_color"));
        // The bar becomes visible only once the tab switch is processed, and the click must land
        // on a visible bar.
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 2000);
        QTest::mouseClick(bar, Qt::LeftButton);
        // QColor::name() gives lower-case hex, so it is raised to match.
        QCOMPARE(asked_with.name().toUpper(), QStringLiteral("#FFD700"));
        // The dialog passes itself as parent of the picker.
        QCOMPARE(asked_parent, &dialog);
        QCOMPARE(bar->color_name(), after);
        // The tooltip follows the colour, chosen or kept.
        QCOMPARE(bar->toolTip(), QStringLiteral("当前颜色：%1，点击修改").arg(after));
        QCOMPARE(dialog.get_settings().value(QStringLiteral("verse_num_color")).toString(), after);
    }

    void choosing_picture()
    {
        DisplaySettingsDialog dialog(default_display_settings());
        QString answer = QStringLiteral("/pictures/十字架.jpg");
        // The lambda reads answer by reference, so clearing it below makes the next click behave
        // like a cancelled dialog.
        dialog.set_image_picker([&](QWidget *) { return answer; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.tabs()->setCurrentIndex(2);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.choose_image_button()->isVisible(), 2000);
        QTest::mouseClick(dialog.choose_image_button(), Qt::LeftButton);
        QCOMPARE(dialog.bg_image_field()->text(), QStringLiteral("/pictures/十字架.jpg"));
        answer.clear(); // cancelled
        QTest::mouseClick(dialog.choose_image_button(), Qt::LeftButton);
        // An empty answer leaves the chosen path in place.
        QCOMPARE(dialog.bg_image_field()->text(), QStringLiteral("/pictures/十字架.jpg"));

        // The line is read-only: typing into it changes nothing.
        dialog.bg_image_field()->setFocus();
        QTest::keyClicks(dialog.bg_image_field(), QStringLiteral("abc"));
        QTest::keyClick(dialog.bg_image_field(), Qt::Key_Backspace);
        QCOMPARE(dialog.bg_image_field()->text(), QStringLiteral("/pictures/十字架.jpg"));

        // The clear button empties the path, and the empty path is what get_settings returns.
        QTest::mouseClick(dialog.clear_image_button(), Qt::LeftButton);
        QCOMPARE(dialog.get_settings().value(QStringLiteral("bg_image")).toString(), QString());
    }

    // Building the dialog does not fill the font lists; showing it fills all five shortly after.
    void fonts_fill_after_showing()
    {
        DisplaySettingsDialog dialog(default_display_settings());
        const QList<SettingsFontComboBox *> choosers = dialog.font_choosers();
        // Five choosers, one per font key.
        QCOMPARE(choosers.size(), 5);
        for (const SettingsFontComboBox *chooser : choosers) {
            QVERIFY(!chooser->is_filled());
            // Before showing, each list holds a single entry.
            QCOMPARE(chooser->count(), 1);
        }
        dialog.show();
        for (const SettingsFontComboBox *chooser : choosers)
            QTRY_VERIFY_WITH_TIMEOUT(chooser->is_filled(), 10000);
        for (const SettingsFontComboBox *chooser : choosers) {
            // Once filled, each list holds every family that _font_families() returns, and none of
            // them may be a blocked family.
            QCOMPARE(chooser->count(), int(_font_families().size()));
            for (int i = 0; i < chooser->count(); ++i)
                QVERIFY2(!is_blocked_font_family(chooser->itemText(i)), qPrintable(chooser->itemText(i)));
        }
    }

    // While a font list is open no colour bar may paint over it; when it closes they return.
    void colour_bars_hide_while_font_list_open()
    {
        DisplaySettingsDialog dialog(default_display_settings());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        SettingsFontComboBox *chooser = dialog.font_field(QStringLiteral("font_family"));
        ColorPreview *bar = dialog.color_field(QStringLiteral("font_color"));
        QVERIFY(bar->isVisible());
        // The bar's slot geometry is kept to show that hiding the bars does not move it.
        const QRect slot_before = bar->parentWidget()->geometry();
        // Opening a list fills it if it is still empty, so is_filled holds right after.
        chooser->showPopup();
        QVERIFY(chooser->is_filled());
        // Every colour bar of the dialog hides, not only the one beside the opened list.
        for (const ColorPreview *preview : dialog.findChildren<ColorPreview *>())
            QVERIFY(preview->isHidden());
        QCOMPARE(bar->parentWidget()->geometry(), slot_before);
        // Escape goes to the popup's view, which closes the list; the bars return only once the
        // popup is gone, hence the retry.
        QTest::keyClick(chooser->view(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 2000);
        for (const ColorPreview *preview : dialog.findChildren<ColorPreview *>())
            QVERIFY(!preview->isHidden());
        QVERIFY(dialog.isVisible()); // Escape closed the list, not the dialog
    }

    // Digits typed over the selected value replace it and letters are dropped; a digit that would
    // leave the 12 to 300 range is refused, so "999" stops at 99; Return and Enter both accept.
    void keys_in_fields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("final_key");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("size_after");
        QTest::newRow("digits then Enter accept") << "48" << int(Qt::Key_Return) << int(QDialog::Accepted) << 48;
        QTest::newRow("letters are ignored") << "4x8" << int(Qt::Key_Enter) << int(QDialog::Accepted) << 48;
        QTest::newRow("digit beyond range refused") << "999" << int(Qt::Key_Return) << int(QDialog::Accepted) << 99;
        QTest::newRow("Escape rejects") << "48" << int(Qt::Key_Escape) << int(QDialog::Rejected) << 48;
    }

    // Keys typed into a number field edit it; Enter confirms the dialog with the typed value and
    // Escape cancels it. Neither leaves the dialog half-open.
    void keys_in_fields()
    {
        QFETCH(QString, typed);
        QFETCH(int, final_key);
        QFETCH(int, result);
        QFETCH(int, size_after);
        DisplaySettingsDialog dialog(default_display_settings());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The window must be active for the spin box to take keyboard focus.
        dialog.activateWindow();
        QSpinBox *spin = dialog.number_field(QStringLiteral("font_size"));
        spin->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), 2000);
        // Selecting the whole value lets the typed digits replace the 24 shown.
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        // The spy starts after typing, so only the final key can finish the dialog.
        QSignalSpy finished(&dialog, &QDialog::finished);
        QTest::keyClick(spin, Qt::Key(final_key));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 2000);
        // finished carries the result code, Accepted or Rejected.
        QCOMPARE(finished.at(0).at(0).toInt(), result);
        QVERIFY(!dialog.isVisible());
        // The field keeps its typed value after the dialog closes, so even after Escape
        // get_settings returns 48.
        QCOMPARE(dialog.get_settings().value(QStringLiteral("font_size")).toInt(), size_after);
    }
};

// Needs a full QApplication, since these tests show the dialog and send it keys and clicks.
QTEST_MAIN(TestDisplaySettingsDialog)
#include "tst_display_settings_dialog.moc"

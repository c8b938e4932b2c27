// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/toolbar/color_picker.h"

#include <QColorDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace veridane {

namespace {

// English field texts, keyed in the form color_dialog_translation reduces them to: lower case, no
// mnemonic "&" and no trailing ":". The table is built once on first use and kept for the life of
// the program.
const QHash<QString, QString> &color_dialog_texts()
{
    static const QHash<QString, QString> texts = {
        {QStringLiteral("ok"), QStringLiteral("确定")},
        {QStringLiteral("cancel"), QStringLiteral("取消")},
        {QStringLiteral("reset"), QStringLiteral("重置")},
        {QStringLiteral("add to custom colors"), QStringLiteral("添加到自定义颜色")},
        {QStringLiteral("pick screen color"), QStringLiteral("拾取屏幕颜色")},
        {QStringLiteral("color name"), QStringLiteral("颜色名称")},
        {QStringLiteral("basic colors"), QStringLiteral("基本颜色")},
        {QStringLiteral("custom colors"), QStringLiteral("自定义颜色")},
        {QStringLiteral("hue"), QStringLiteral("色相")},
        {QStringLiteral("saturation"), QStringLiteral("饱和度")},
        {QStringLiteral("value"), QStringLiteral("明度")},
        {QStringLiteral("red"), QStringLiteral("红")},
        {QStringLiteral("green"), QStringLiteral("绿")},
        {QStringLiteral("blue"), QStringLiteral("蓝")},
        {QStringLiteral("alpha"), QStringLiteral("透明度")},
        // Qt's own short forms of the same fields ("&Sat:", "&Val:", "A&lpha channel:", "&HTML:").
        {QStringLiteral("sat"), QStringLiteral("饱和度")},
        {QStringLiteral("val"), QStringLiteral("明度")},
        {QStringLiteral("alpha channel"), QStringLiteral("透明度")},
        {QStringLiteral("html"), QStringLiteral("颜色名称")},
    };
    return texts;
}

// Removes Qt mnemonic markers. Each single "&" is dropped and "&&" becomes one "&", so "A&lpha
// channel:" gives "Alpha channel:" and "R&&D" gives "R&D". A lone "&" at the end is dropped too.
QString without_mnemonics(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            // "&&" stands for a literal ampersand.
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                plain.append(u'&');
                ++i;
            }
            continue;
        }
        plain.append(text.at(i));
    }
    return plain;
}

} // namespace

QString color_dialog_translation(const QString &text)
{
    // The text is trimmed both before and after the colon is cut, so "&Sat: " and "Sat :" both
    // reduce to "sat".
    QString key = without_mnemonics(text).trimmed();
    if (key.endsWith(u':'))
        key.chop(1);
    // QHash::value returns a default, null QString for an unknown key, and that null string is
    // what translate_color_dialog tests with isNull.
    return color_dialog_texts().value(key.trimmed().toLower());
}

void translate_color_dialog(QWidget *dialog)
{
    if (!dialog)
        return;
    // findChildren searches recursively, so widgets nested inside the dialog's inner panels are
    // reached too. Texts that have no entry keep their English wording.
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (const QString text = color_dialog_translation(button->text()); !text.isNull())
            button->setText(text);
    }
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (const QString text = color_dialog_translation(label->text()); !text.isNull())
            label->setText(text);
    }
    for (QGroupBox *box : dialog->findChildren<QGroupBox *>()) {
        if (const QString text = color_dialog_translation(box->title()); !text.isNull())
            box->setTitle(text);
    }
}

std::optional<QColor> pick_color_with_title(const QColor &initial, const QString &title, QWidget *parent)
{
    // On the heap behind a QPointer: the parent may go away while the nested loop runs.
    QPointer<QColorDialog> dialog = new QColorDialog(initial, parent);
    dialog->setWindowTitle(title);
    // Qt's own dialog is forced so that its labels and buttons exist as child widgets that can be
    // translated.
    dialog->setOption(QColorDialog::DontUseNativeDialog, true);
    // The call is queued with zero delay, so it runs only once exec() has started its event loop
    // and the dialog is showing. Using the dialog as the timer's context drops the call if the
    // dialog is destroyed first.
    QTimer::singleShot(0, dialog, [dialog] { translate_color_dialog(dialog); });
    const int result = dialog->exec();
    // A null pointer here means the dialog was destroyed with its parent during exec(), so there
    // is no colour to read.
    if (!dialog)
        return std::nullopt;
    const QColor chosen = dialog->selectedColor();
    // The colour is read first and the dialog is then freed through the event loop.
    dialog->deleteLater();
    if (result != QDialog::Accepted || !chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QColor> pick_color_with_dialog(const QColor &initial, QWidget *parent)
{
    // This is the default title used by the settings dialog, which passes this function as its
    // ColorPicker.
    return pick_color_with_title(initial, QStringLiteral("选择颜色"), parent);
}

} // namespace veridane

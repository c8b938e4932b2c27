// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/editor_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace veridane {

void QtEditorDialogs::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
}

void QtEditorDialogs::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

void QtEditorDialogs::critical(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::critical(parent, title, text);
}

EditorDialogs::SaveChoice QtEditorDialogs::ask_save_changes(QWidget *parent, const QString &title, const QString &text)
{
    // NoButton leaves out all standard buttons, so only the three buttons added below appear.
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton *save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    // With custom buttons, exec() returns no usable choice, so the answer is read from
    // clickedButton().
    box.exec();
    if (box.clickedButton() == save)
        return SaveChoice::Save;
    if (box.clickedButton() == discard)
        return SaveChoice::Discard;
    // Any outcome other than the two buttons above, including Esc through the cancel button,
    // counts as Cancel.
    return SaveChoice::Cancel;
}

bool QtEditorDialogs::ask_yes_no(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    // Deleting is not undone: a stray Enter must not do it.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // Only the "是" button returns true. Esc, closing the box or "否" all give false.
    return box.clickedButton() == yes;
}

std::optional<QString> QtEditorDialogs::get_text(QWidget *parent, const QString &title, const QString &label,
                                                 const QString &text)
{
    bool ok = false;
    const QString result = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    // ok is false only on cancel. An accepted empty text returns an empty string, not nullopt.
    if (!ok)
        return std::nullopt;
    return result;
}

QInputDialog *make_item_dialog(QWidget *parent, const QString &title, const QString &label, const QStringList &items,
                               int current)
{
    // The dialog has parent as its Qt parent. get_item also holds it in a unique_ptr and deletes
    // it when done.
    auto *dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setComboBoxItems(items);
    dialog->setComboBoxEditable(false);
    // A current outside the list, such as -1, leaves the preselection as the dialog sets it.
    if (current >= 0 && current < items.size())
        dialog->setTextValue(items.at(current));
    dialog->setOkButtonText(QStringLiteral("确定"));
    dialog->setCancelButtonText(QStringLiteral("取消"));
    // The width is fixed at 460 and the height is the dialog's own preferred height.
    dialog->resize(460, dialog->sizeHint().height());
    return dialog;
}

std::optional<int> QtEditorDialogs::get_item(QWidget *parent, const QString &title, const QString &label,
                                             const QStringList &items, int current)
{
    // The unique_ptr deletes the dialog on every return path.
    const std::unique_ptr<QInputDialog> dialog(make_item_dialog(parent, title, label, items, current));
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    // The row is found again from the chosen text. With duplicate items, the first match wins:
    // choosing the third of ["A", "B", "A"] returns 0.
    const qsizetype row = items.indexOf(dialog->textValue());
    if (row < 0)
        return std::nullopt;
    return int(row);
}

QString QtEditorDialogs::open_file_name(QWidget *parent, const QString &title, const QString &folder,
                                        const QString &filter)
{
    // An empty string comes back when the user cancels.
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString QtEditorDialogs::save_file_name(QWidget *parent, const QString &title, const QString &proposed,
                                        const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, title, proposed, filter);
}

} // namespace veridane

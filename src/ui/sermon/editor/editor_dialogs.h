// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every modal question the sermon editor asks goes through this one interface: message boxes,
// text and item prompts, file dialogs. The window holds the Qt implementation; tests install one
// that answers from a script, so no test ever waits on a nested dialog.

#include <QString>
#include <QStringList>

#include <optional>

class QInputDialog;
class QWidget;

namespace veridane {

class EditorDialogs
{
public:
    enum class SaveChoice { Save, Discard, Cancel };

    virtual ~EditorDialogs() = default;

    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void critical(QWidget *parent, const QString &title, const QString &text) = 0;
    // "保存" / "不保存" / "取消" (Esc).
    virtual SaveChoice ask_save_changes(QWidget *parent, const QString &title, const QString &text) = 0;
    // "是" / "否"; true only for "是".
    virtual bool ask_yes_no(QWidget *parent, const QString &title, const QString &text) = 0;
    // Absent when cancelled.
    virtual std::optional<QString> get_text(QWidget *parent, const QString &title, const QString &label,
                                            const QString &text) = 0;
    // The chosen row of a non-editable list; absent when cancelled.
    virtual std::optional<int> get_item(QWidget *parent, const QString &title, const QString &label,
                                        const QStringList &items, int current) = 0;
    // Empty when cancelled. filter holds the entries joined with ";;".
    virtual QString open_file_name(QWidget *parent, const QString &title, const QString &folder,
                                   const QString &filter) = 0;
    // proposed is a full path (folder plus file name) or empty.
    virtual QString save_file_name(QWidget *parent, const QString &title, const QString &proposed,
                                   const QString &filter) = 0;
};

// The non-editable list prompt the real dialogs show (the template chooser), not yet shown.
QInputDialog *make_item_dialog(QWidget *parent, const QString &title, const QString &label, const QStringList &items,
                               int current);

// The real dialogs, modal on the given parent.
class QtEditorDialogs : public EditorDialogs
{
public:
    void information(QWidget *parent, const QString &title, const QString &text) override;
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    void critical(QWidget *parent, const QString &title, const QString &text) override;
    SaveChoice ask_save_changes(QWidget *parent, const QString &title, const QString &text) override;
    bool ask_yes_no(QWidget *parent, const QString &title, const QString &text) override;
    std::optional<QString> get_text(QWidget *parent, const QString &title, const QString &label,
                                    const QString &text) override;
    std::optional<int> get_item(QWidget *parent, const QString &title, const QString &label,
                                const QStringList &items, int current) override;
    QString open_file_name(QWidget *parent, const QString &title, const QString &folder,
                           const QString &filter) override;
    QString save_file_name(QWidget *parent, const QString &title, const QString &proposed,
                           const QString &filter) override;
};

} // namespace veridane

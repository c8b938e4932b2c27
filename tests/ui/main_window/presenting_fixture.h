// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window as the operator has it before a sermon: the "讲篇" button mounted, the editor
// opened from it with its dialogs answered from a script, a deck opened from a package.

#include "core/sermon/sermon_store.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/sermon_editor/sermon_editor_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

namespace veridane::test {

class PresentingFixture : public MainWindowFixture
{
public:
    PresentingFixture()
    {
        window = &open();
        window->attach_sermon_editor();
        window->sermon_button->click();
        editor = window->sermon_editor();
        dialogs = new ScriptedDialogs;
        editor->set_dialogs(std::unique_ptr<EditorDialogs>(dialogs));
    }

    // Saved as a package in the data folder and opened the way "打开…" does.
    bool open_deck(const SermonDocument &deck) const
    {
        SermonStore store(QDir(data_dir()).filePath(QStringLiteral("sermons")));
        SermonDocument copy = deck;
        const QString package = store.save_package(copy, QDir(data_dir()).filePath(QStringLiteral("讲章.sermon")));
        return editor->open_path(package);
    }

    // A key as the operator presses it: to the widget with the keyboard focus.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(window);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    MainWindow *window = nullptr;
    SermonEditorWindow *editor = nullptr;
    // Owned by the editor.
    ScriptedDialogs *dialogs = nullptr;
};

} // namespace veridane::test

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sermon editor for tests: dialogs answered from a script (every box recorded), a stand-in
// for the main window, stores and config.ini in a temporary folder, and the operator's pointer on
// the canvas at scene points.

#include "core/app_config.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/sermon_store.h"
#include "core/sermon/template_store.h"
#include "ui/fonts.h"
#include "ui/sermon/editor/editor_dialogs.h"
#include "ui/sermon/editor/sermon_editor_host.h"
#include "ui/sermon/editor/sermon_editor_window.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/session/sermon_session.h"
#include "ui/sermon_session/session_fakes.h"

#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QQueue>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace veridane::test {

// Answers the editor's boxes, prompts and file dialogs from queues; what was shown is recorded as
// "kind|title|text". An unanswered question is cancelled and recorded as such.
class ScriptedDialogs : public EditorDialogs
{
public:
    QStringList shown;
    QQueue<SaveChoice> save_choices;
    QQueue<bool> yes_no;
    QQueue<std::optional<QString>> texts;
    QQueue<std::optional<int>> items;
    QQueue<QString> open_files;
    QQueue<QString> save_files;
    // What the last prompt or file dialog offered.
    QString last_default_text;
    QStringList last_items;
    QString last_folder;
    QString last_filter;
    QString last_proposed;
    // Runs when a box, prompt or dialog with this title is about to be answered (a file vanishing
    // while the operator chooses, say).
    std::function<void(const QString &title)> on_ask;

    void information(QWidget *, const QString &title, const QString &text) override { record(u"information", title, text); }
    void warning(QWidget *, const QString &title, const QString &text) override { record(u"warning", title, text); }
    void critical(QWidget *, const QString &title, const QString &text) override { record(u"critical", title, text); }
    SaveChoice ask_save_changes(QWidget *, const QString &title, const QString &text) override
    {
        record(u"question", title, text);
        return save_choices.isEmpty() ? SaveChoice::Cancel : save_choices.dequeue();
    }
    bool ask_yes_no(QWidget *, const QString &title, const QString &text) override
    {
        record(u"question", title, text);
        return !yes_no.isEmpty() && yes_no.dequeue();
    }
    std::optional<QString> get_text(QWidget *, const QString &title, const QString &label, const QString &text) override
    {
        record(u"text", title, label);
        last_default_text = text;
        return texts.isEmpty() ? std::nullopt : texts.dequeue();
    }
    std::optional<int> get_item(QWidget *, const QString &title, const QString &label, const QStringList &list,
                                int) override
    {
        record(u"item", title, label);
        last_items = list;
        return items.isEmpty() ? std::nullopt : items.dequeue();
    }
    QString open_file_name(QWidget *, const QString &title, const QString &folder, const QString &filter) override
    {
        record(u"open", title, filter);
        last_folder = folder;
        last_filter = filter;
        return open_files.isEmpty() ? QString() : open_files.dequeue();
    }
    QString save_file_name(QWidget *, const QString &title, const QString &proposed, const QString &filter) override
    {
        record(u"save", title, filter);
        last_proposed = proposed;
        last_filter = filter;
        return save_files.isEmpty() ? QString() : save_files.dequeue();
    }

    // The recorded boxes of one kind ("information", "warning", "critical", "question").
    QStringList boxes(QStringView kind) const
    {
        QStringList result;
        for (const QString &entry : shown) {
            if (entry.startsWith(kind.toString() + u'|'))
                result.append(entry.mid(kind.size() + 1));
        }
        return result;
    }

private:
    void record(QStringView kind, const QString &title, const QString &text)
    {
        shown.append(kind.toString() + u'|' + title + u'|' + text);
        if (on_ask)
            on_ask(title);
    }
};

// The main window as far as an editor needs one: theme and config.ini, and a session whose
// projection cannot be opened (there is no output screen).
class StandInHost : public SermonEditorHost
{
public:
    explicit StandInHost(AppConfig *config) : m_config(config) { projection.can_open = false; }

    QString theme_name = QStringLiteral("dark");
    int overlay_openings = 0;

    QString theme() const override { return theme_name; }
    AppConfig *config() const override { return m_config; }
    QWidget *main_splitter() const override { return nullptr; }
    QWidget *session_bar() const override { return nullptr; }
    void open_overlay() override { ++overlay_openings; }
    SermonSession *sermon_session() const override { return &session; }

    FakeProjection projection;
    // Declared after the projection it refers to.
    mutable SermonSession session{projection};

private:
    AppConfig *m_config;
};

// An editor filling a 1400 × 900 window, shown, with everything on disk in a temporary folder.
class EditorFixture
{
public:
    EditorFixture()
    {
        install_font_substitutions();
        config = std::make_unique<AppConfig>(dir.path());
        host = std::make_unique<StandInHost>(config.get());
        window = std::make_unique<QWidget>();
        window->resize(1400, 900);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        editor = new SermonEditorWindow(std::make_unique<SermonStore>(sermons_root()), window.get(), host.get(),
                                        std::make_unique<TemplateStore>(templates_root()));
        layout->addWidget(editor);
        dialogs = new ScriptedDialogs;
        editor->set_dialogs(std::unique_ptr<EditorDialogs>(dialogs));
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("editor window not exposed");
        QCoreApplication::processEvents();
    }

    QString sermons_root() const { return dir.filePath(QStringLiteral("sermons")); }
    QString templates_root() const { return dir.filePath(QStringLiteral("templates")); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString status() const { return editor->statusBar()->currentMessage(); }
    QByteArray json() const { return document_to_json(editor->doc); }

    // Scene point → viewport point of the canvas.
    QPoint at(QPointF scene) const { return editor->canvas()->mapFromScene(scene); }
    QWidget *viewport() const { return editor->canvas()->viewport(); }
    void click(QPointF scene, Qt::KeyboardModifiers mods = {}) const
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, mods, at(scene));
    }
    void drag(QPointF from, QPointF to) const
    {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, at(from));
        const QPointF step = (to - from) / 4.0;
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(viewport(), at(from + step * i));
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at(to));
    }

    QTemporaryDir dir;
    std::unique_ptr<AppConfig> config;
    std::unique_ptr<StandInHost> host;
    // The editor and the dialogs are owned by the window.
    std::unique_ptr<QWidget> window;
    SermonEditorWindow *editor = nullptr;
    ScriptedDialogs *dialogs = nullptr;
};

// Text as an input method commits it (Chinese is typed that way), to the widget with the focus.
inline void type_text(QWidget *widget, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
}

// A PNG of two colours side by side, for pictures the operator inserts.
inline QString write_picture(const QString &path, QSize size = QSize(320, 180), QColor left = QColor(0xC0, 0x40, 0x30),
                             QColor right = QColor(0x30, 0x80, 0xC0))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), left);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), right);
    painter.end();
    image.save(path, "PNG");
    return path;
}

} // namespace veridane::test

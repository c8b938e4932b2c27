// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The second translation: opened after the first paint (start-up stays as fast as without one) or
// when the settings choose another, paired with every passage loaded, named in the footer.
#include "ui/main_window/main_window.h"

#include "core/second_translation.h"
#include "ui/display/extension_window.h"
#include "ui/display/scripture_display.h"
#include "ui/main_window/second_translation_choice.h"

#include <QEvent>
#include <QStatusBar>
#include <QTimer>

#include <functional>

namespace veridane {

namespace {

constexpr int MESSAGE_MS = 8000;

// Waits for the first paint of the watched widget, then lets the window open the translation in
// the next turn of the event loop, and goes away.
class FirstPaintThen : public QObject
{
public:
    FirstPaintThen(QWidget *watched, std::function<void()> then) : QObject(watched), m_then(std::move(then))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, m_then);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

SecondTranslation *MainWindow::second_translation() const
{
    return m_second_translation->translation();
}

const std::optional<QString> &MainWindow::second_translation_choice() const
{
    return m_second_translation->choice();
}

void MainWindow::_open_second_translation_after_first_paint()
{
    new FirstPaintThen(this, [this] {
        if (!m_second_translation->choice())
            _open_second_translation();
    });
}

void MainWindow::_open_second_translation()
{
    if (!m_second_translation->choose(settings.value(QStringLiteral("second_translation")).toString().trimmed()))
        return;
    if (!m_second_translation->error().isEmpty())
        statusBar()->showMessage(m_second_translation->error(), MESSAGE_MS);
    const QString credit = _translation_credit();
    scripture_display->set_translation_credit(credit);
    if (extension_window)
        extension_window->scripture_display()->set_translation_credit(credit);
    // The passage on show takes the new text at the same place in it: the text grows or shrinks,
    // so the place is the scroll fraction, not the offset.
    if (current_selection) {
        const double fraction = scripture_display->scroll_fraction();
        _load_selection(*current_selection, false);
        scripture_display->set_scroll_fraction(fraction);
    }
    Q_EMIT second_translation_changed();
}

QString MainWindow::_translation_credit() const
{
    return m_second_translation->credit();
}

void MainWindow::_attach_second_texts(const ScriptureSelection &selection, QList<VerseRow> &rows)
{
    // A passage loaded before the first paint was seen opens the translation now.
    if (!m_second_translation->choice())
        _open_second_translation();
    m_second_translation->attach(db, selection.book(), rows);
}

} // namespace veridane

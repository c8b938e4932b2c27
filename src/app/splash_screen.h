// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The start-up splash: the icon and an outlined title on a transparent window, kept on screen
// long enough not to flash.

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace veridane {

// Outlined text that reads on light and dark desktops alike.
class OutlinedTitle : public QLabel
{
    Q_OBJECT
public:
    explicit OutlinedTitle(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

    static inline const QColor OUTLINE_COLOR{0, 0, 0, 180};
    static inline const QColor FILL_COLOR{0xF5, 0xF7, 0xFA};

protected:
    void paintEvent(QPaintEvent *event) override;
};

class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MIN_VISIBLE_MS = 400;
    // Monotonic milliseconds; replaceable so that tests need not wait.
    using Clock = std::function<qint64()>;

    explicit SplashScreen(const QIcon &icon, QWidget *parent = nullptr);

    // Closes no earlier than MIN_VISIBLE_MS after the splash appeared, then raises main_window.
    void finish(QWidget *main_window);

    void set_clock(Clock clock) { m_clock = std::move(clock); }
    // Milliseconds until the scheduled close, or -1 when none is scheduled.
    int pending_close_ms() const { return m_close_timer.isActive() ? m_close_timer.interval() : -1; }
    OutlinedTitle *title() const { return m_title; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void close_now();

    Clock m_clock;
    qint64 m_shown_at = -1;
    QPointer<QWidget> m_main_window;
    QTimer m_close_timer;
    OutlinedTitle *m_title = nullptr;
};

} // namespace veridane

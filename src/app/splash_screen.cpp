// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/splash_screen.h"

#include "app/version.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace veridane {

OutlinedTitle::OutlinedTitle(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // A fixed minimum height and a 28-point bold face; sizeHint and paintEvent both measure with
    // this font.
    setMinimumHeight(48);
    setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Microsoft YaHei UI"), 28);
    font.setBold(true);
    setFont(font);
}

QSize OutlinedTitle::sizeHint() const
{
    // An empty label is measured as APP_NAME; the extra 8 pixels leave room for the one-pixel
    // outline.
    const QString shown = text().isEmpty() ? APP_NAME : text();
    return fontMetrics().boundingRect(shown).size() + QSize(8, 8);
}

void OutlinedTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    const QFontMetrics metrics = fontMetrics();
    const int x = (width() - metrics.horizontalAdvance(text())) / 2;
    // y is the baseline that centres the glyph box vertically: with height 48, ascent 30 and
    // descent 8, y is 35.
    const int y = (height() + metrics.ascent() - metrics.descent()) / 2;
    // Eight one-pixel shifts in the outline colour ring the glyphs; the fill drawn last covers
    // their middle.
    static constexpr QPoint OFFSETS[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    painter.setPen(OUTLINE_COLOR);
    for (const QPoint &offset : OFFSETS)
        painter.drawText(x + offset.x(), y + offset.y(), text());
    painter.setPen(FILL_COLOR);
    painter.drawText(x, y, text());
}

static qint64 monotonic_ms()
{
    // Started on the first call and shared by every splash; only differences between readings are
    // used.
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

SplashScreen::SplashScreen(const QIcon &icon, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen | Qt::Tool),
      m_clock(monotonic_ms)
{
    setObjectName(QStringLiteral("appSplash"));
    setWindowTitle(APP_NAME);
    setFixedSize(360, 260);
    // With a translucent background only the icon and the title are painted.
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background: transparent;"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addStretch();
    if (!icon.isNull()) {
        auto *picture = new QLabel(this);
        picture->setPixmap(icon.pixmap(96, 96));
        picture->setAlignment(Qt::AlignCenter);
        layout->addWidget(picture);
    }
    m_title = new OutlinedTitle(APP_NAME, this);
    layout->addWidget(m_title);
    layout->addStretch();

    // Centred in the available area of the screen the widget is on.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }

    m_close_timer.setSingleShot(true);
    connect(&m_close_timer, &QTimer::timeout, this, &SplashScreen::close_now);
}

void SplashScreen::showEvent(QShowEvent *event)
{
    // Only the first show is recorded, so hiding and showing again does not restart the minimum
    // time.
    if (m_shown_at < 0)
        m_shown_at = m_clock();
    QWidget::showEvent(event);
}

void SplashScreen::finish(QWidget *main_window)
{
    m_main_window = main_window;
    // Calling finish before any show counts as 0 ms elapsed, so the full MIN_VISIBLE_MS is waited.
    const qint64 elapsed = m_shown_at < 0 ? 0 : m_clock() - m_shown_at;
    // Shown at 1000 ms and finished at 1150 ms leaves 250 ms; finished at 1400 ms or later, the
    // splash closes at once.
    const qint64 remaining = std::max<qint64>(0, MIN_VISIBLE_MS - elapsed);
    if (remaining == 0) {
        close_now();
        return;
    }
    m_close_timer.start(int(remaining));
}

void SplashScreen::close_now()
{
    m_close_timer.stop();
    close();
    // The splash deletes itself once closed; m_main_window is a QPointer, so a window already
    // destroyed is not raised.
    deleteLater();
    if (m_main_window) {
        m_main_window->raise();
        m_main_window->activateWindow();
    }
}

} // namespace veridane

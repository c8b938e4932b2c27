// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window/main_window.h"

#include "app/version.h"
#include "core/app_config.h"
#include "core/bible_database.h"

#include <QCloseEvent>
#include <QStatusBar>
#include <QTimer>

namespace veridane {

MainWindow::MainWindow(AppConfig &config, BibleDatabase &database, QWidget *parent)
    : QMainWindow(parent), m_config(config), m_database(database)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(APP_NAME);
    resize(1280, 800);
    if (const auto geometry = m_config.load_window_state())
        restoreGeometry(*geometry);

    m_summary = new QLabel(this);
    m_summary->setAlignment(Qt::AlignCenter);
    m_summary->setText(QStringLiteral("已打开圣经库：%1 卷").arg(m_database.book_names().size()));
    setCentralWidget(m_summary);
    statusBar()->showMessage(QStringLiteral("就绪"));

    // Runs after the window is on screen so that the first paint is not delayed.
    QTimer::singleShot(0, this, &MainWindow::_run_deferred_step);
}

void MainWindow::_run_deferred_step()
{
    m_deferred_done = true;
    const int entries = int(m_config.load_history().size());
    if (entries > 0)
        statusBar()->showMessage(QStringLiteral("历史记录 %1 条").arg(entries), 3000);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_config.save_window_state(saveGeometry());
    m_database.close();
    event->accept();
}

} // namespace veridane

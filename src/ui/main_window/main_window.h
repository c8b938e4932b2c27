// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The operator's window. It coordinates the panels around the open scripture database and the
// configuration; both outlive it.

#include <QLabel>
#include <QMainWindow>

namespace veridane {

class AppConfig;
class BibleDatabase;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(AppConfig &config, BibleDatabase &database, QWidget *parent = nullptr);

    AppConfig &config() const { return m_config; }
    BibleDatabase &database() const { return m_database; }
    bool deferred_step_done() const { return m_deferred_done; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void _run_deferred_step();

    AppConfig &m_config;
    BibleDatabase &m_database;
    QLabel *m_summary = nullptr;
    bool m_deferred_done = false;
};

} // namespace veridane

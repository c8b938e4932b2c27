// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One running copy per user: two copies would write config.ini over each other, and an operator
// who starts the program again only wants its window back. The first copy holds a lock file in
// the data folder for its whole life and listens on a local socket named after that folder; a
// later copy finds the lock taken, asks the running one to come to the front and ends.

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace veridane {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // Creates the data folder if needed and tries the lock at once (without waiting).
    explicit SingleInstance(const QString &data_dir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the running copy for the data folder, or when the folder cannot
    // hold a lock at all (then nothing can be saved there either, and the program runs as usual).
    bool is_primary() const { return m_primary; }

    // From a later copy: asks the running one to bring its window to the front. True when it
    // confirmed within the time limit.
    bool activate_running(int timeout_ms = 3000);

    // After activate_running failed: a lock written on another computer (a roaming profile that
    // travelled while the program ran) cannot be checked and would keep the program out for
    // good, so it is taken over. True when this process is now the running copy.
    bool take_over_foreign_lock();

    // The lock file and the local socket's name for a data folder.
    static QString lock_path(const QString &data_dir);
    static QString server_name(const QString &data_dir);

Q_SIGNALS:
    // A later copy was started: the window should come to the front.
    void activation_requested();

private:
    void listen();
    void serve_next_connection();

    QString m_data_dir;
    QLockFile m_lock;
    bool m_primary = false;
    QLocalServer *m_server = nullptr;
};

} // namespace veridane

// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include "platform/platform.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QThread>

#include <algorithm>

Q_LOGGING_CATEGORY(lcInstance, "veridane.app.instance")

namespace veridane {

namespace {

const QByteArray ACTIVATE = QByteArrayLiteral("activate\n");
const QByteArray CONFIRMED = QByteArrayLiteral("ok\n");

// A Unix socket path must fit in sockaddr_un (108 bytes on Linux, 104 on macOS).
constexpr qsizetype MAX_SOCKET_PATH = 100;

} // namespace

SingleInstance::SingleInstance(const QString &data_dir, QObject *parent)
    : QObject(parent), m_data_dir(data_dir), m_lock(lock_path(data_dir))
{
    // The lock lives as long as the program; staleness is judged only by whether its owner still
    // runs, so a crashed copy never keeps the next one out.
    m_lock.setStaleLockTime(0);
    QDir().mkpath(data_dir);
    if (m_lock.tryLock(0)) {
        m_primary = true;
        listen();
        return;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        qCWarning(lcInstance) << "cannot lock" << lock_path(data_dir) << "- running without the single-copy check";
        m_primary = true;
        return;
    }
    qCInfo(lcInstance) << "another copy is running for" << data_dir;
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lock_path(const QString &data_dir)
{
    return QDir(data_dir).filePath(QStringLiteral("veridane.lock"));
}

QString SingleInstance::server_name(const QString &data_dir)
{
#ifndef Q_OS_WIN
    // In the user's own folder where the path is short enough: nobody else can take the name.
    const QString in_folder = QDir(QFileInfo(data_dir).absoluteFilePath()).filePath(QStringLiteral("veridane.socket"));
    if (QFile::encodeName(in_folder).size() <= MAX_SOCKET_PATH)
        return in_folder;
#endif
    // Named pipes (Windows) and over-long paths: a name of the folder's own, so each user's copy
    // has its own, owner-only (QLocalServer::UserAccessOption) channel.
    const QByteArray digest = QCryptographicHash::hash(QFileInfo(data_dir).absoluteFilePath().toUtf8(),
                                                       QCryptographicHash::Sha256);
    return u"veridane-" + QString::fromLatin1(digest.toHex().left(24));
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = server_name(m_data_dir);
    // Holding the lock means any socket of that name was left by a copy that crashed.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        qCWarning(lcInstance) << "cannot listen on" << name << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serve_next_connection);
}

void SingleInstance::serve_next_connection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // Anything that is not a short request line is not one of ours.
                if (socket->bytesAvailable() > ACTIVATE.size())
                    socket->abort();
                return;
            }
            if (socket->readLine(64) == ACTIVATE) {
                qCInfo(lcInstance) << "a later copy asked for the window";
                socket->write(CONFIRMED);
                socket->flush();
                Q_EMIT activation_requested();
            }
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::activate_running(int timeout_ms)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock.getLockInfo(&pid, &host, &application))
        platform::allow_foreground_window(pid);

    // The running copy may itself be starting: it takes the lock before it listens, so try again
    // for a while.
    const QDeadlineTimer deadline(timeout_ms);
    const QString name = server_name(m_data_dir);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(ACTIVATE);
            if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
                return false;
            while (!socket.canReadLine() && socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            }
            return socket.canReadLine() && socket.readLine(64) == CONFIRMED;
        }
        QThread::msleep(50);
    }
    qCWarning(lcInstance) << "the running copy did not answer on" << name;
    return false;
}

bool SingleInstance::take_over_foreign_lock()
{
    if (m_primary)
        return true;
    qint64 pid = 0;
    QString host;
    QString application;
    // A lock of this computer is judged by whether its process runs, which QLockFile has done.
    if (m_lock.getLockInfo(&pid, &host, &application) && host == QSysInfo::machineHostName())
        return false;
    qCWarning(lcInstance) << "taking over the lock of" << application << pid << "on" << host;
    m_lock.removeStaleLockFile();
    if (!m_lock.tryLock(0))
        return false;
    m_primary = true;
    listen();
    return true;
}

} // namespace veridane

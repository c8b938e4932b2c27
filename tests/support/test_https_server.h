// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An HTTPS server on 127.0.0.1 for the updater tests, running on its own thread so that a test
// may block in a download while the server answers. Its certificate is signed by a certificate
// authority made for the occasion (openssl tool); clients trust it through ca_file().
// Replies can stop after part of the body (closing or going silent) and can be slowed down.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>

namespace veridane::test {

struct RecordedRequest
{
    QByteArray method;
    QByteArray path;  // the request target as sent, query included
    QList<std::pair<QByteArray, QByteArray>> headers;

    // The value of a header (name compared without case), or a null array when absent.
    QByteArray header(const QByteArray &name) const;
};

struct ServerReply
{
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool send_content_length = true;  // false: the body ends when the connection closes
    qint64 send_limit = -1;           // body bytes sent before the fault below; -1: the whole body
    bool stall = false;               // after send_limit bytes keep the connection open silently
    int chunk_size = 0;               // > 0: the body goes out in chunks of this size…
    int chunk_interval_ms = 0;        // …with this pause between them

    static ServerReply json(const QByteArray &body);
    static ServerReply bytes(const QByteArray &body);
    static ServerReply status_only(int status);
    static ServerReply redirect(const QByteArray &location);
};

// For a "Range: bytes=a-b" request the slice as 206 with Content-Range (416 outside the data);
// without a Range header the whole data as 200.
ServerReply ranged_file_reply(const RecordedRequest &request, const QByteArray &data);

class TestHttpsServer
{
public:
    // Runs on the server's thread; it must not touch the test's objects without a lock.
    using Handler = std::function<ServerReply(const RecordedRequest &)>;

    TestHttpsServer();
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer &) = delete;
    TestHttpsServer &operator=(const TestHttpsServer &) = delete;

    // Makes the certificates and listens on 127.0.0.1 (a free port); false with error_string().
    bool start();
    QString error_string() const;

    QString base_url() const;  // "https://127.0.0.1:<port>"
    QString ca_file() const;   // PEM of the authority that signed the server's certificate

    // Every request gets 404 until a handler is set.
    void set_handler(Handler handler);

    QList<RecordedRequest> requests() const;
    // Requests whose path begins with prefix.
    QList<RecordedRequest> requests_for(const QByteArray &prefix) const;
    void clear_requests();
    // Connections still open (a stalled reply keeps one until the client goes away).
    int open_connections() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace veridane::test

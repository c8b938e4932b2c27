// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_https_server.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <atomic>

using namespace Qt::StringLiterals;

namespace veridane::test {

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // Header names compare case-insensitively; the first match wins, and a missing header gives a
    // null array.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

ServerReply ServerReply::json(const QByteArray &body)
{
    ServerReply reply;
    reply.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    reply.body = body;
    return reply;
}

ServerReply ServerReply::bytes(const QByteArray &body)
{
    ServerReply reply;
    reply.headers = {{"Content-Type", "application/octet-stream"}};
    reply.body = body;
    return reply;
}

ServerReply ServerReply::status_only(int status)
{
    ServerReply reply;
    reply.status = status;
    // The body names the code, so a client's error text shows which status it got.
    reply.body = "status " + QByteArray::number(status);
    return reply;
}

ServerReply ServerReply::redirect(const QByteArray &location)
{
    ServerReply reply;
    reply.status = 302;
    reply.headers = {{"Location", location}};
    return reply;
}

ServerReply ranged_file_reply(const RecordedRequest &request, const QByteArray &data)
{
    const QByteArray range = request.header("Range");
    // Only a missing header counts as no range and gets the whole file with status 200.
    if (range.isNull())
        return ServerReply::bytes(data);
    // Only one range of the form bytes=first- or bytes=first-last matches; suffix ranges such as
    // bytes=-500 or lists of ranges leave first at -1 and get 416.
    static const QRegularExpression form(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(range));
    const qint64 size = data.size();
    const qint64 first = match.hasMatch() ? match.captured(1).toLongLong() : -1;
    qint64 last = match.hasMatch() && !match.captured(2).isEmpty() ? match.captured(2).toLongLong() : size - 1;
    if (first < 0 || first >= size || last < first) {
        ServerReply reply = ServerReply::status_only(416);
        reply.headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        return reply;
    }
    // An end past the data is cut back: bytes=90-500 on 100 bytes sends bytes 90 to 99 with
    // Content-Range "bytes 90-99/100".
    last = std::min(last, size - 1);
    ServerReply reply = ServerReply::bytes(data.mid(first, last - first + 1));
    reply.status = 206;
    reply.headers.append({"Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                                               + QByteArray::number(size)});
    return reply;
}

namespace {

QByteArray reason_phrase(int status)
{
    static const QHash<int, QByteArray> phrases = {
        {200, "OK"}, {206, "Partial Content"}, {301, "Moved Permanently"}, {302, "Found"},
        {404, "Not Found"}, {416, "Range Not Satisfiable"}, {500, "Internal Server Error"},
        {502, "Bad Gateway"}, {503, "Service Unavailable"}};
    return phrases.value(status, "Status");
}

const char *OPENSSL_CONFIG = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = Veridane Test CA
[v3_ca]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[v3_server]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid,issuer
)";

bool run_openssl(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Output is merged so that the error message carries whatever openssl printed; not finishing
    // within 30 seconds counts as failure.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = u"openssl " + arguments.join(u' ') + u": " + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

} // namespace

// Lives on the server thread together with the listening socket and its connections.
class ServerCore : public QObject
{
public:
    explicit ServerCore(TestHttpsServer::Handler *handler, QMutex *mutex, QList<RecordedRequest> *log)
        : m_handler(handler), m_mutex(mutex), m_log(log) {}

    // Listening on port 0 lets the system choose a free port, read back afterwards, so concurrent
    // runs do not collide.
    bool listen(const QSslConfiguration &config, quint16 *port, QString *error)
    {
        m_server = new QSslServer(this);
        m_server->setSslConfiguration(config);
        QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // The loop drains every queued connection, since one signal may stand for several.
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                accept(qobject_cast<QSslSocket *>(socket));
        });
        if (!m_server->listen(QHostAddress::LocalHost, 0)) {
            *error = m_server->errorString();
            return false;
        }
        *port = m_server->serverPort();
        return true;
    }

    void close_all()
    {
        if (m_server)
            m_server->close();
        // Sockets already gone through deleteLater show as null QPointers and are skipped.
        for (const QPointer<QSslSocket> &socket : std::as_const(m_sockets)) {
            if (socket) {
                socket->abort();
                delete socket.data();
            }
        }
        m_sockets.clear();
        delete m_server;
        m_server = nullptr;
    }

    // Sockets accepted and not yet destroyed; atomic because open_connections() reads it from the
    // test thread.
    std::atomic<int> open{0};

private:
    struct Exchange
    {
        QByteArray received;
        bool answered = false;
        ServerReply reply;
        qint64 sent = 0;
        // How many body bytes go out in total, set by send_head from send_limit.
        qint64 limit = 0;
    };

    void accept(QSslSocket *socket)
    {
        if (!socket)
            return;
        ++open;
        m_sockets.append(socket);
        auto exchange = std::make_shared<Exchange>();
        // Both lambdas share one Exchange, which lives as long as the connections to this socket
        // hold it.
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, exchange] { read(socket, exchange); });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Counting down on destroyed rather than disconnected keeps a socket counted until its
        // deferred deletion has run.
        QObject::connect(socket, &QObject::destroyed, this, [this] { --open; });
        // Bytes buffered before readyRead was connected are read at once so the request is not
        // missed.
        if (socket->bytesAvailable() > 0)
            read(socket, exchange);
    }

    void read(QSslSocket *socket, const std::shared_ptr<Exchange> &exchange)
    {
        exchange->received.append(socket->readAll());
        // One request per connection is answered, matching the Connection: close reply; later
        // bytes are appended but ignored.
        if (exchange->answered)
            return;
        const qsizetype end = exchange->received.indexOf("\r\n\r\n");
        if (end < 0) {
            // A head that reaches 64 KiB without its blank line aborts the connection.
            if (exchange->received.size() > 65536)
                socket->abort();
            return;
        }
        exchange->answered = true;
        const QList<QByteArray> lines = exchange->received.left(end).split('\n');
        RecordedRequest request;
        // The request line is split on spaces into method and path; a malformed line leaves either
        // empty.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        TestHttpsServer::Handler handler;
        {
            QMutexLocker lock(m_mutex);
            m_log->append(request);
            // The handler is copied under the lock and called outside it, so set_handler on the
            // test thread can swap it at any time.
            handler = *m_handler;
        }
        exchange->reply = handler ? handler(request) : ServerReply::status_only(404);
        send_head(socket, *exchange);
        send_body(QPointer<QSslSocket>(socket), exchange);
    }

    static void send_head(QSslSocket *socket, Exchange &exchange)
    {
        const ServerReply &reply = exchange.reply;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason_phrase(reply.status) + "\r\n";
        for (const auto &[name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        if (reply.send_content_length)
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        // A negative send_limit sends the whole body; a smaller limit sends fewer bytes than the
        // Content-Length promises, giving the client a truncated body.
        exchange.limit = reply.send_limit >= 0 ? std::min<qint64>(reply.send_limit, reply.body.size())
                                               : reply.body.size();
    }

    static void send_body(QPointer<QSslSocket> socket, const std::shared_ptr<Exchange> &exchange)
    {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        const ServerReply &reply = exchange->reply;
        const qint64 remaining = exchange->limit - exchange->sent;
        if (remaining > 0) {
            // A chunk_size of 0 or less sends the rest in one write; 10000 bytes in chunks of 4096
            // go out as 4096, 4096 and 1808, chunk_interval_ms apart.
            const qint64 count = reply.chunk_size > 0 ? std::min<qint64>(reply.chunk_size, remaining) : remaining;
            socket->write(reply.body.constData() + exchange->sent, count);
            exchange->sent += count;
            if (exchange->sent < exchange->limit) {
                // The socket is the timer's context, so a pending chunk is dropped once the socket
                // is deleted.
                QTimer::singleShot(reply.chunk_interval_ms, socket, [socket, exchange] { send_body(socket, exchange); });
                return;
            }
        }
        // A stalling reply keeps the connection open after its bytes, so the client sees neither
        // more data nor a close.
        if (reply.stall)
            return;
        // A graceful close after the bytes are out: a short body reads as a dropped connection.
        socket->disconnectFromHost();
    }

    // These three point into TestHttpsServer::Private, which outlives the core.
    TestHttpsServer::Handler *m_handler;
    QMutex *m_mutex;
    QList<RecordedRequest> *m_log;
    QSslServer *m_server = nullptr;
    QList<QPointer<QSslSocket>> m_sockets;
};

struct TestHttpsServer::Private
{
    // Holds the generated config, keys and certificates; ca_file() points into it, so the CA file
    // is valid only while this server exists.
    QTemporaryDir dir;
    QString error;
    quint16 port = 0;
    QThread thread;
    mutable QMutex mutex;
    Handler handler;
    QList<RecordedRequest> log;
    ServerCore *core = nullptr;
};

TestHttpsServer::TestHttpsServer() : d(std::make_unique<Private>()) {}

TestHttpsServer::~TestHttpsServer()
{
    if (d->core) {
        // close_all must run on the server thread, which owns the sockets; the blocking call waits
        // for it to finish before the thread is asked to quit.
        QMetaObject::invokeMethod(d->core, [core = d->core] { core->close_all(); }, Qt::BlockingQueuedConnection);
        d->thread.quit();
        d->thread.wait();
        // The core is deleted only after its thread has finished, when nothing on it can still
        // run.
        delete d->core;
    }
}

bool TestHttpsServer::start()
{
    if (!d->dir.isValid()) {
        d->error = QStringLiteral("no temporary folder");
        return false;
    }
    // Each missing prerequisite leaves its own message in error_string().
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        d->error = QStringLiteral("the openssl tool is not installed");
        return false;
    }
    if (!QSslSocket::supportsSsl()) {
        d->error = QStringLiteral("Qt has no TLS backend");
        return false;
    }
    const QString config = d->dir.filePath(QStringLiteral("openssl.cnf"));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write(OPENSSL_CONFIG) < 0) {
            d->error = file.errorString();
            return false;
        }
    }
    const auto path = [this](const char *name) { return d->dir.filePath(QString::fromLatin1(name)); };
    // P-256 EC keys without a passphrase (-nodes), so the key file loads with no password.
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // A self-signed CA with v3_ca, then a server key and signing request, then the CA signs it
    // with v3_server, each valid for two days; || stops at the first failure, whose message
    // run_openssl has stored in d->error.
    if (!run_openssl(openssl,
                     QStringList{u"req"_s, u"-x509"_s, u"-config"_s, config, u"-extensions"_s, u"v3_ca"_s} + ec
                         + QStringList{u"-keyout"_s, path("ca.key"), u"-out"_s, path("ca.pem"), u"-days"_s, u"2"_s,
                                       u"-subj"_s, u"/CN=Veridane Test CA"_s},
                     &d->error)
        || !run_openssl(openssl,
                        QStringList{u"req"_s, u"-new"_s, u"-config"_s, config} + ec
                            + QStringList{u"-keyout"_s, path("server.key"), u"-out"_s, path("server.csr"),
                                          u"-subj"_s, u"/CN=127.0.0.1"_s},
                        &d->error)
        || !run_openssl(openssl,
                        {u"x509"_s, u"-req"_s, u"-in"_s, path("server.csr"), u"-CA"_s, path("ca.pem"),
                         u"-CAkey"_s, path("ca.key"), u"-set_serial"_s, u"2"_s, u"-days"_s, u"2"_s,
                         u"-extfile"_s, config, u"-extensions"_s, u"v3_server"_s, u"-out"_s, path("server.pem")},
                        &d->error))
        return false;

    QFile key_file(path("server.key"));
    if (!key_file.open(QIODevice::ReadOnly)) {
        d->error = key_file.errorString();
        return false;
    }
    // The key is read as EC in PEM form, matching how openssl wrote it with -newkey ec.
    const QSslKey key(&key_file, QSsl::Ec, QSsl::Pem);
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path("server.pem"));
    if (key.isNull() || certificates.isEmpty()) {
        d->error = QStringLiteral("the generated certificate or key did not load");
        return false;
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(certificates.first());
    ssl.setPrivateKey(key);
    // VerifyNone: the server asks clients for no certificate.
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);

    d->core = new ServerCore(&d->handler, &d->mutex, &d->log);
    // The core moves before the thread starts, so everything it creates later, including the
    // QSslServer in listen(), lives on the server thread.
    d->core->moveToThread(&d->thread);
    d->thread.start();
    bool listening = false;
    // The blocking call runs listen on the server thread and waits, so listening, the port and the
    // error are set when start returns; capturing locals by reference relies on that wait.
    QMetaObject::invokeMethod(
        d->core, [&] { listening = d->core->listen(ssl, &d->port, &d->error); }, Qt::BlockingQueuedConnection);
    return listening;
}

QString TestHttpsServer::error_string() const
{
    return d->error;
}

QString TestHttpsServer::base_url() const
{
    // The port stays 0 until start() succeeds.
    return u"https://127.0.0.1:" + QString::number(d->port);
}

QString TestHttpsServer::ca_file() const
{
    return d->dir.filePath(QStringLiteral("ca.pem"));
}

void TestHttpsServer::set_handler(Handler handler)
{
    QMutexLocker lock(&d->mutex);
    d->handler = std::move(handler);
}

QList<RecordedRequest> TestHttpsServer::requests() const
{
    QMutexLocker lock(&d->mutex);
    // A copy is returned so the caller can iterate while the server thread keeps appending.
    return d->log;
}

QList<RecordedRequest> TestHttpsServer::requests_for(const QByteArray &prefix) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : requests()) {
        // The prefix is matched against the raw request path, query string included.
        if (request.path.startsWith(prefix))
            matching.append(request);
    }
    return matching;
}

void TestHttpsServer::clear_requests()
{
    QMutexLocker lock(&d->mutex);
    d->log.clear();
}

int TestHttpsServer::open_connections() const
{
    // 0 before start() has created the core, or when it stopped before doing so.
    return d->core ? d->core->open.load() : 0;
}

} // namespace veridane::test

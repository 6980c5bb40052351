// The update tests' HTTPS server: parses one request line per connection and answers as told.
#include "TestUpdateServer.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTimer>
#include <stdexcept>

TestCertificate TestCertificate::Make(const QString& folder, const QString& name)
{
    const QString cert = folder + '/' + name + QStringLiteral(".crt");
    const QString key = folder + '/' + name + QStringLiteral(".key");
    // openssl makes a self-signed P-256 certificate valid for two days, with an unencrypted key.
    // Both loopback addresses are among its alternative names, so one certificate serves a server
    // on either address.
    const int exit = QProcess::execute(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"),
         cert, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
         QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,IP:127.0.0.2")});
    QFile certFile(cert), keyFile(key);
    // A non-zero exit, or a file that cannot be opened, throws, which fails the test before any
    // server is made.
    if (exit != 0 || !certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("openssl could not make the test certificate");
    return {QSslCertificate(&certFile, QSsl::Pem), QSslKey(&keyFile, QSsl::Ec, QSsl::Pem)};
}

TestUpdateServer::TestUpdateServer(const TestCertificate* tls, const QHostAddress& address) : m_tls(tls)
{
    // No port is given, so a free one is chosen; Url reads it back with serverPort.
    if (!listen(address))
        throw std::runtime_error("the test server cannot listen");
}

QUrl TestUpdateServer::Url(const QString& path) const
{
    // The path is appended straight after the port, so it must begin with "/".
    return QUrl(QStringLiteral("https://%1:%2%3").arg(serverAddress().toString()).arg(serverPort()).arg(path));
}

void TestUpdateServer::incomingConnection(qintptr handle)
{
    auto* socket = new QSslSocket(this);
    socket->setSocketDescriptor(handle);
    // The socket stays a child of the server with no handshake started and no reader connected, so
    // the client's connection hangs until its own timeout.
    if (!m_tls)
        return;  // accepted, and silent for ever
    socket->setLocalCertificate(m_tls->certificate);
    socket->setPrivateKey(m_tls->key);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] {
        // The request bytes gather in a dynamic property across readyRead calls, because the head
        // may arrive in several pieces.
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        // The server answers once, after the blank line that ends the head; later bytes on the
        // same connection are ignored.
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        // The second space-separated word of the request line is the path: "GET /k.deb HTTP/1.1"
        // gives "/k.deb". A query string would stay part of it.
        Answer(socket, QString::fromLatin1(request.split(' ').value(1)));
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->startServerEncryption();
}

void TestUpdateServer::Answer(QSslSocket* socket, const QString& path)
{
    m_requests << path;
    // A path that was never served gets a 404 with the body "not here".
    const TestAnswer answer = m_answers.value(path, TestAnswer{404, "not here"});
    // Every answer closes the connection and uses "X" as the reason phrase. extraHeaders are added
    // exactly as given.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nConnection: close\r\n" + answer.extraHeaders;
    const qint64 announced = answer.announced == -2 ? answer.body.size() : answer.announced;
    if (announced >= 0)
        head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    socket->write(head + "\r\n");
    // sendBytes cuts the body, while Content-Length can still announce the full size, which makes
    // a short body.
    const QByteArray body = answer.sendBytes < 0 ? answer.body : answer.body.left(answer.sendBytes);
    if (answer.trickleMs <= 0) {
        socket->write(body);
        socket->disconnectFromHost();
        return;
    }
    // The timer is a child of the socket, so it goes when the socket is deleted after it
    // disconnects.
    auto* timer = new QTimer(socket);
    // sent lives in the mutable lambda, one counter per answer. For example, 200000 bytes at 64
    // per tick need 3125 ticks.
    connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent = qsizetype(0)]() mutable {
        socket->write(body.mid(sent, 64));
        sent += 64;
        if (sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    timer->start(answer.trickleMs);
}

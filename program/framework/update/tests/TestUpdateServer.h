// A small HTTPS server on 127.0.0.x for the update tests, with a throw-away certificate made at test time.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

// A certificate for 127.0.0.1 and 127.0.0.2 with its key, made by openssl in a folder of the test's.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
    static TestCertificate Make(const QString& folder, const QString& name);
};

// What the server answers for one path.
struct TestAnswer {
    // announced: the Content-Length sent (-2: the body's size, -1: none); sendBytes: bytes of the body sent
    // before the connection closes (-1: all); trickleMs > 0: the body goes out 64 bytes at a time, this often.
    TestAnswer(int status = 200, QByteArray body = {}, QByteArray extraHeaders = {}, qint64 announced = -2, qint64 sendBytes = -1,
               int trickleMs = 0)
        : status(status), body(std::move(body)), extraHeaders(std::move(extraHeaders)), announced(announced), sendBytes(sendBytes),
          trickleMs(trickleMs)
    {
    }
    int status;
    QByteArray body;
    QByteArray extraHeaders;  // whole lines, each ending in "\r\n"
    qint64 announced;
    qint64 sendBytes;
    int trickleMs;
};

class TestUpdateServer : public QTcpServer {
    Q_OBJECT
public:
    // Without a certificate the server accepts connections and never says a word.
    explicit TestUpdateServer(const TestCertificate* tls, const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")));

    QUrl Url(const QString& path) const;
    void Serve(const QString& path, const TestAnswer& answer) { m_answers[path] = answer; }
    // Paths asked for, in order.
    const QStringList& Requests() const { return m_requests; }

protected:
    void incomingConnection(qintptr handle) override;

private:
    void Answer(class QSslSocket* socket, const QString& path);

    const TestCertificate* m_tls;
    QHash<QString, TestAnswer> m_answers;
    QStringList m_requests;
};

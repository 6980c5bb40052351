// One download of the update into a file, under the update's rules; it ends by itself, on a stall, or when cancelled.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <chrono>

class QNetworkReply;

namespace mendo {

// The rules: https on the update host only, also after every redirect; the server's certificate always
// verified; never a cached copy; a 2xx answer; at most maxBytes; all of the announced length (an
// announced length is required where asked); every write checked. The file appears whole under its
// name only when all of that held; a failed, stalled or cancelled transfer leaves nothing behind.
// Data arrive on the thread that started the transfer, through its event loop.
class TDownloadTransfer : public QObject {
    Q_OBJECT
public:
    TDownloadTransfer(const QUrl& url, const QString& fileName, qint64 maxBytes, bool lengthRequired, QObject* parent = nullptr);
    ~TDownloadTransfer() override;

    void Start();
    // Ends the transfer at once as failed; nothing when it has already ended.
    void Cancel();
    // Handles the program's events until the transfer has ended; returns GetResult().
    bool WaitFor();
    bool IsFinished() const { return FFinished; }
    bool GetResult() const { return FResult; }

    // Without a byte from the server for this long, the transfer fails.
    static constexpr std::chrono::milliseconds kStallTimeout{20000};
    static void SetStallTimeoutForTesting(std::chrono::milliseconds timeout);

signals:
    // Bytes received so far.
    void Progress(qint64 received);
    void Finished(bool succeeded);

private:
    bool AcceptAnswer();
    void ReplyRedirected(const QUrl& target);
    void ReplyReadyRead();
    void ReplyFinished();
    void Finish(bool succeeded);

    QUrl FURL;
    qint64 FMaxBytes;
    bool FLengthRequired;
    QSaveFile FFile;
    QNetworkAccessManager FManager;
    QNetworkReply* FReply = nullptr;
    QTimer FStallTimer;
    bool FAnswerAccepted = false;
    qint64 FAnnounced = -1;
    qint64 FReceived = 0;
    bool FFinished = false;
    bool FResult = false;
};

}  // namespace mendo

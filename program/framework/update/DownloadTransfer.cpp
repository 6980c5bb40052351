// The update's transfers over Qt Network: checked addresses, answers, lengths and writes.
#include "update/DownloadTransfer.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "ReplacingFile.h"
#include "update/UpdateAddress.h"

namespace mendo {
namespace {

// Passed to each request as its redirect limit.
constexpr int kMaxRedirects = 5;

std::chrono::milliseconds& StallTimeout()
{
    // A function-local static, so a value set through SetStallTimeoutForTesting applies to every
    // later start and restart of the timer.
    static std::chrono::milliseconds timeout = TDownloadTransfer::kStallTimeout;
    return timeout;
}

}  // namespace

void TDownloadTransfer::SetStallTimeoutForTesting(std::chrono::milliseconds timeout)
{
    StallTimeout() = timeout;
}

TDownloadTransfer::TDownloadTransfer(const QUrl& url, const QString& fileName, qint64 maxBytes, bool lengthRequired, QObject* parent)
    : QObject(parent), FURL(url), FMaxBytes(maxBytes), FLengthRequired(lengthRequired), FFile(fileName)
{
    FStallTimer.setSingleShot(true);
    // The timer is restarted on each redirect and each chunk, so it measures silence, not total
    // time: once it runs out, the transfer fails.
    connect(&FStallTimer, &QTimer::timeout, this, [this] { Finish(false); });
}

TDownloadTransfer::~TDownloadTransfer()
{
    // Whoever listened is going away with it: the file goes without a word.
    blockSignals(true);
    // Cancel does nothing when the transfer has already finished; otherwise it aborts the reply
    // and removes the file.
    Cancel();
}

void TDownloadTransfer::Start()
{
    // The host is checked and the file opened before any request is sent. A failure here emits
    // Finished from inside Start.
    if (!IsUpdateHostUrl(FURL) || !OpenToReplace(FFile))
        return Finish(false);
    QNetworkRequest request(FURL);
    request.setSslConfiguration(UpdateSslConfiguration());
    // Each redirect waits for redirectAllowed, which ReplyRedirected emits only after checking the
    // new host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    // Bytes as stored, so the announced length is the length of what arrives.
    request.setRawHeader("Accept-Encoding", "identity");
    FReply = FManager.get(request);
    connect(FReply, &QNetworkReply::redirected, this, &TDownloadTransfer::ReplyRedirected);
    connect(FReply, &QNetworkReply::readyRead, this, &TDownloadTransfer::ReplyReadyRead);
    connect(FReply, &QNetworkReply::finished, this, &TDownloadTransfer::ReplyFinished);
    FStallTimer.start(StallTimeout());
}

void TDownloadTransfer::Cancel()
{
    Finish(false);
}

bool TDownloadTransfer::WaitFor()
{
    if (!FFinished) {
        // A local event loop runs until Finished; when the transfer has already finished, the
        // stored result comes back at once.
        QEventLoop loop;
        connect(this, &TDownloadTransfer::Finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return FResult;
}

void TDownloadTransfer::ReplyRedirected(const QUrl& target)
{
    // A redirect to a host outside the update hosts fails the transfer.
    if (!IsUpdateHostUrl(target))
        return Finish(false);
    FStallTimer.start(StallTimeout());
    emit FReply->redirectAllowed();
}

// The final answer, once: a 2xx status and a length the transfer can take.
bool TDownloadTransfer::AcceptAnswer()
{
    // Once accepted, later chunks skip the checks.
    if (FAnswerAccepted)
        return true;
    const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return false;
    const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
    FAnnounced = length.isValid() ? length.toLongLong() : -1;
    // A missing length gives -1, which fails when a length is required. An announced length above
    // FMaxBytes fails before anything is written, for example 5000 announced against a limit of
    // 4000.
    if ((FLengthRequired && FAnnounced < 0) || FAnnounced > FMaxBytes)
        return false;
    FAnswerAccepted = true;
    return true;
}

void TDownloadTransfer::ReplyReadyRead()
{
    if (!AcceptAnswer())
        return Finish(false);
    FStallTimer.start(StallTimeout());
    const QByteArray data = FReply->readAll();
    const qint64 limit = FAnnounced >= 0 ? FAnnounced : FMaxBytes;
    // The limit is the announced length, or else FMaxBytes, and it is compared against what
    // remains so the sum cannot overflow. For example, with 1000 announced and 900 received, a
    // chunk of 200 exceeds the remaining 100 and fails.
    if (data.size() > limit - FReceived || !WriteAll(FFile, data))
        return Finish(false);
    FReceived += data.size();
    emit Progress(FReceived);
}

void TDownloadTransfer::ReplyFinished()
{
    if (FReply->error() != QNetworkReply::NoError)
        return Finish(false);
    // Bytes still buffered are written first, and doing so may itself finish the transfer as
    // failed, hence the check that follows.
    if (FReply->bytesAvailable() > 0)
        ReplyReadyRead();
    if (FFinished)
        return;
    // When a length was announced, it has to match exactly, so a cut-off body fails.
    Finish(AcceptAnswer() && (FAnnounced < 0 || FReceived == FAnnounced));
}

void TDownloadTransfer::Finish(bool succeeded)
{
    // Only the first call counts, so Finished is emitted once.
    if (FFinished)
        return;
    FFinished = true;
    FStallTimer.stop();
    if (FReply) {
        // Disconnecting before abort keeps the reply's own finished signal from calling back in.
        disconnect(FReply, nullptr, this, nullptr);
        FReply->abort();
        FReply->deleteLater();
        FReply = nullptr;
    }
    // A write that failed on the way makes the commit fail too; a cancelled file is removed.
    if (!succeeded)
        FFile.cancelWriting();
    // Success needs the file still open, a successful commit and a successful transfer.
    FResult = FFile.isOpen() && FFile.commit() && succeeded;
    emit Finished(FResult);
}

}  // namespace mendo

// The update's one address and the rules for every address it meets.
#include "update/UpdateAddress.h"

#include <QSslSocket>

namespace mendo {
namespace {

struct UpdateServer {
    QUrl infoUrl{QString::fromLatin1(kUpdateInfoUrl)};
    QList<QSslCertificate> trusted;
};

UpdateServer& Server()
{
    static UpdateServer server;
    return server;
}

}  // namespace

QUrl UpdateInfoUrl()
{
    return Server().infoUrl;
}

bool IsUpdateHostUrl(const QUrl& url)
{
    const QUrl& info = Server().infoUrl;
    // The host and port are compared as the address states them; a user name in front of the host is no part of ours.
    return url.isValid() && url.scheme() == QLatin1String("https") && url.userInfo().isEmpty() &&
           url.host().compare(info.host(), Qt::CaseInsensitive) == 0 && url.port(443) == info.port(443);
}

QSslConfiguration UpdateSslConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!Server().trusted.isEmpty())
        configuration.addCaCertificates(Server().trusted);
    return configuration;
}

void SetUpdateServerForTesting(const QUrl& infoUrl, const QList<QSslCertificate>& trusted)
{
    Server() = {infoUrl, trusted};
}

}  // namespace mendo

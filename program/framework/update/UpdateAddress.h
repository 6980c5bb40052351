// Where the update check may fetch from: the built-in address of the information file, its host, and the TLS trust.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace mendo {

// Built into the program: never taken from the settings or the environment.
inline constexpr char kUpdateInfoUrl[] = "https://www.kestrune.com/update/kstrn/kstrn.inf";

// The address of the update information file.
QUrl UpdateInfoUrl();

// True only for an https address on the host and port of the information file: every file of the
// update, and every place a server redirects to, must pass this.
bool IsUpdateHostUrl(const QUrl& url);

// The TLS settings of every update transfer: the system's certificate authorities, the server's
// certificate always verified.
QSslConfiguration UpdateSslConfiguration();

// Test hook: the check asks the test's own server, and trusts its throw-away certificate besides the
// system's authorities. Certificates are verified all the same.
void SetUpdateServerForTesting(const QUrl& infoUrl, const QList<QSslCertificate>& trusted);

}  // namespace mendo

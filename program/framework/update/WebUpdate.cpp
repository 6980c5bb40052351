// The steps of the update check, from the information file to the installer.
#include "update/WebUpdate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include "MendoUtils.h"
#include "text/IniReader.h"
#include "text/MendoStrings.h"
#include "update/DownloadFolder.h"
#include "update/DownloadFrm.h"
#include "update/DownloadTransfer.h"
#include "update/NewVersionFrm.h"
#include "update/PackageOpener.h"
#include "update/UpdateAddress.h"
#include "update/Version.h"

namespace mendo {
namespace {

const QString kUpdate = QStringLiteral("update");

// The package keeps the server's name; only a plain name of a Debian package is taken, so the
// desktop's handler for packages, and no other, opens it.
QString PackageFileName(const QUrl& url)
{
    static const QRegularExpression kPlainName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+~-]*\\.deb$"));
    const QString name = url.fileName();
    return kPlainName.match(name).hasMatch() ? name : QString();
}

// A Debian package begins as an ar archive whose first member is "debian-binary"; with a sha256 from the
// information file, its digest must match too.
bool IsExpectedPackage(const QString& fileName, const QString& sha256)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || !file.read(21).startsWith("!<arch>\ndebian-binary"))
        return false;
    if (sha256.isEmpty())
        return true;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    file.seek(0);
    if (!digest.addData(&file))
        return false;
    return QString::fromLatin1(digest.result().toHex()).compare(sha256.trimmed(), Qt::CaseInsensitive) == 0;
}

QString ReadText(const QString& fileName, qint64 maxBytes)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(maxBytes)) : QString();
}

}  // namespace

TWebUpdate::TWebUpdate(QWidget* owner, const SkinData* formSkinData, const SkinData* ctrlSkinData, const SkinMessageBox* skinMessage)
    : FOwner(owner), FFormSkinData(formSkinData), FCtrlSkinData(ctrlSkinData), FSkinMessage(skinMessage)
{
}

void TWebUpdate::CheckUpdate()
{
    FFolder = TDownloadFolder::Path();
    const QString infoFile = FFolder + QStringLiteral("/update.inf");
    if (!DownloadFile(UpdateInfoUrl(), infoFile, kMaxInfoBytes))
        return;
    const IniReader ini(infoFile);
    QFile::remove(infoFile);
    QString newVerStr;
    if (IsNewVersionAvailable(ini, newVerStr) && ShowNewVersion(ini, newVerStr))
        FInstallerStarted = DownloadAndInstall(ini);
}

void TWebUpdate::Cancel()
{
    FCancelled = true;
    if (FTransfer)
        FTransfer->Cancel();
}

bool TWebUpdate::DownloadFile(const QUrl& url, const QString& fileName, qint64 maxBytes)
{
    if (FCancelled)
        return false;
    TDownloadTransfer transfer(url, fileName, maxBytes, false);
    FTransfer = &transfer;
    transfer.Start();
    const bool succeeded = transfer.WaitFor();
    FTransfer = nullptr;
    return succeeded && !FCancelled;
}

bool TWebUpdate::DownloadFileWithProgress(const QUrl& url, const QString& fileName)
{
    TDownloadForm form(FOwner, FFormSkinData, FCtrlSkinData, FSkinMessage, url, fileName, kMaxInstallerBytes);
    form.exec();
    return form.IsSuccess();
}

bool TWebUpdate::IsNewVersionAvailable(const IniReader& ini, QString& newVerStr) const
{
    newVerStr = ini.ReadString(kUpdate, QStringLiteral("newversion"), QString());
    if (FCancelled || !IsOfferableVersion(newVerStr))
        return false;
    const quint64 current = GetExeVersion(ProgramFilePath());
    const quint64 offered = StrToVersion(newVerStr);
    return current != 0 && offered != 0 && offered > current;
}

QString TWebUpdate::DownloadWhatsNew(const IniReader& ini)
{
    const QString address = ini.ReadString(QStringLiteral("whatsnew"), QStringLiteral("file"), QString());
    if (address.isEmpty())
        return {};
    const QString notesFile = FFolder + QStringLiteral("/whatsnew.txt");
    const QString text = DownloadFile(QUrl(address), notesFile, kMaxWhatsNewBytes) ? ReadText(notesFile, kMaxWhatsNewBytes) : QString();
    QFile::remove(notesFile);
    return text;
}

bool TWebUpdate::ShowNewVersion(const IniReader& ini, const QString& newVerStr)
{
    TNewVersionForm form(FOwner, FFormSkinData, FCtrlSkinData, newVerStr);
    form.SetWhatsNew(DownloadWhatsNew(ini));
    // Close pressed while the notes were fetched ends the check before anything is offered.
    return !FCancelled && form.exec() == QDialog::Accepted;
}

bool TWebUpdate::DownloadAndInstall(const IniReader& ini)
{
    const QUrl url(ini.ReadString(kUpdate, QStringLiteral("file"), QString()), QUrl::StrictMode);
    const QString name = IsUpdateHostUrl(url) ? PackageFileName(url) : QString();
    const QString target = name.isEmpty() ? QString() : FFolder + '/' + name;
    if (target.isEmpty() || !DownloadFileWithProgress(url, target) ||
        !IsExpectedPackage(target, ini.ReadString(kUpdate, QStringLiteral("sha256"), QString()))) {
        if (!target.isEmpty())
            QFile::remove(target);
        FSkinMessage->Error(SDownloadFailed);
        return false;
    }
    // A declined package stays in the private folder until the program ends.
    if (!FSkinMessage->Confirm(SDownloadSuccessfully, SkinMessageBox::Kind::Information))
        return false;
    if (!OpenPackage(target)) {
        FSkinMessage->Error(SLaunchEXEError);
        return false;
    }
    // The desktop's installer reads the package after this program has ended.
    TDownloadFolder::Keep();
    return true;
}

}  // namespace mendo

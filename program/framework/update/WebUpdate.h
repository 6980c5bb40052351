// The update check: the information file, the offer of a newer version, the installer's download and hand-over.
#pragma once

#include <QString>
#include <QUrl>

#include "controls/SkinData.h"
#include "controls/SkinMessageBox.h"

class QWidget;

namespace mendo {

class IniReader;
class TDownloadTransfer;

class TWebUpdate {
public:
    // Largest files the check takes from the server.
    static constexpr qint64 kMaxInfoBytes = 64 * 1024;
    static constexpr qint64 kMaxWhatsNewBytes = 1024 * 1024;
    static constexpr qint64 kMaxInstallerBytes = qint64(1) << 30;

    // Holds the references only; the dialogs it opens belong to owner.
    TWebUpdate(QWidget* owner, const SkinData* formSkinData, const SkinData* ctrlSkinData, const SkinMessageBox* skinMessage);

    // Runs the whole check; whatever it has to say, it says in dialogs. Silent when the server has
    // nothing newer, cannot be reached, or the check was cancelled.
    void CheckUpdate();
    // Ends the silent part of a running check at once: its download stops and nothing more is shown.
    void Cancel();
    // The installer went to the desktop's package installer: the program is to end.
    bool InstallerStarted() const { return FInstallerStarted; }

private:
    // A silent download; the program's events are handled meanwhile.
    bool DownloadFile(const QUrl& url, const QString& fileName, qint64 maxBytes);
    // The download dialog, which the user can abort.
    bool DownloadFileWithProgress(const QUrl& url, const QString& fileName);
    bool IsNewVersionAvailable(const IniReader& ini, QString& newVerStr) const;
    // The release notes' text, empty when there are none or they could not be fetched.
    QString DownloadWhatsNew(const IniReader& ini);
    // True when the user wants to upgrade.
    bool ShowNewVersion(const IniReader& ini, const QString& newVerStr);
    // True when the installer was handed to the desktop's package installer.
    bool DownloadAndInstall(const IniReader& ini);

    QWidget* FOwner;
    const SkinData* FFormSkinData;
    const SkinData* FCtrlSkinData;
    const SkinMessageBox* FSkinMessage;
    QString FFolder;
    TDownloadTransfer* FTransfer = nullptr;  // the silent download running, if any
    bool FCancelled = false;
    bool FInstallerStarted = false;
};

}  // namespace mendo

// The WAV product's overrides of the main window's hooks.
#include "MainFrm.h"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>

#include "FolderProbe.h"
#include "MainThread.h"
#include "MendoUtils.h"
#include "MsgFrm.h"
#include "OutputName.h"
#include "PlaceOutput.h"
#include "Setting.h"
#include "SpecLoadStr.h"
#include "SpecStrings.h"
#include "controls/DragEdit.h"
#include "controls/NamedWidget.h"
#include "settings/RegistryStore.h"
#include "text/IniReader.h"
#include "text/MendoStrings.h"

namespace kestrune {
namespace {

using mendo::FormatText;
using mendo::MakeNamed;

// Casts to the product's settings type, so it is valid only while FSetting holds the TSetting that
// LoadOptions creates; SaveOptions moves FSetting out, after which it is null until the next
// LoadOptions.
TSetting& ProductSetting(const std::unique_ptr<mendo::TMendoSetting>& setting)
{
    return static_cast<TSetting&>(*setting);
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : TMendoMainForm(parent)
{
    // Runs after the base constructor, because the product widgets are placed into layOptions and
    // layAdvOptions, which the base form provides.
    BuildProductOptions();
}

void TMainForm::BuildProductOptions()
{
    // Each widget gets an object name through MakeNamed; the visible captions stay empty until
    // ApplyUIStrings sets them from the language strings.
    labSampleFilePrompt = MakeNamed<QLabel>("labSampleFilePrompt");
    labSampleFilePrompt->setWordWrap(true);
    txtSampleFile = MakeNamed<QLineEdit>("txtSampleFile");
    btnSampleMore = MakeNamed<QPushButton>("btnSampleMore", QStringLiteral("..."));
    labSampleFilePrompt->setBuddy(txtSampleFile);
    auto* sampleRow = new QHBoxLayout;
    sampleRow->addWidget(txtSampleFile, 1);
    sampleRow->addWidget(btnSampleMore);

    grbDefaultWAVParams = MakeNamed<QGroupBox>("grbDefaultWAVParams");
    // Row 0 holds the auto-format box across both columns, and rows 1 to 3 hold the label and box
    // pairs added in the loop below.
    auto* grid = new QGridLayout(grbDefaultWAVParams);
    chkAutoFormat = MakeNamed<QCheckBox>("chkAutoFormat");
    grid->addWidget(chkAutoFormat, 0, 0, 1, 2);
    labNumChannels = MakeNamed<QLabel>("labNumChannels");
    txtNumChannels = MakeNamed<QSpinBox>("txtNumChannels");
    // The options record keeps its top bits for flags (determine, keep metadata, dry run): the boxes stop below them.
    txtNumChannels->setRange(1, 0x7FFF);
    labSampleRate = MakeNamed<QLabel>("labSampleRate");
    // A double spin box with no decimals is used so the range can reach the full unsigned 32-bit
    // rate, which lies past the largest int a QSpinBox holds.
    txtSampleRate = MakeNamed<QDoubleSpinBox>("txtSampleRate");
    txtSampleRate->setDecimals(0);
    txtSampleRate->setRange(1, 4294967295.0);
    labBitsPerSample = MakeNamed<QLabel>("labBitsPerSample");
    txtBitsPerSample = MakeNamed<QSpinBox>("txtBitsPerSample");
    txtBitsPerSample->setRange(1, 0x1FFF);
    // One column of labels: the three boxes start together right of the longest label.
    const std::pair<QLabel*, QWidget*> rows[] = {
        {labNumChannels, txtNumChannels}, {labSampleRate, txtSampleRate}, {labBitsPerSample, txtBitsPerSample}};
    for (int r = 0; r < 3; ++r) {
        rows[r].first->setBuddy(rows[r].second);
        grid->addWidget(rows[r].first, r + 1, 0);
        grid->addWidget(rows[r].second, r + 1, 1);
    }
    // An empty stretching third column keeps the boxes at their natural width instead of widening
    // with the group.
    grid->setColumnStretch(2, 1);

    layOptions->addWidget(labSampleFilePrompt);
    layOptions->addLayout(sampleRow);
    layOptions->addWidget(grbDefaultWAVParams);
    // The trailing stretch pushes the sample-file row and the group to the top of the options
    // page.
    layOptions->addStretch(1);

    chkKeepMetadata = MakeNamed<QCheckBox>("chkKeepMetadata");
    layAdvOptions->addWidget(chkKeepMetadata);
    connect(btnSampleMore, &QPushButton::clicked, this, &TMainForm::btnSampleMoreClick);
}

void TMainForm::btnSampleMoreClick()
{
    // The open dialog as the source button left it; the settings keep no place for sample files.
    const QString file = ExecuteOpenDialog();
    // A cancelled dialog returns an empty string, so the path already in the box stays.
    if (!file.isEmpty())
        txtSampleFile->setText(file);
}

void TMainForm::ProcessRepairMessage(std::uint32_t code, void* param, bool& handled)
{
    // Set first so each listed code counts as handled; only the default branch hands the code back
    // to the caller. Every case reads param as a null-terminated UTF-16 string.
    handled = true;
    switch (code) {
    case KSTRN_REPORT_LOG_LINE: {
        const QString line = QString::fromUtf16(static_cast<const char16_t*>(param));
        // A line holding only "-" becomes the shared separator line in the log.
        AppendCountLog(line == QLatin1String("-") ? mendo::kSeparatorLine : line);
        break;
    }
    case KSTRN_REPORT_OUTPUT_PATH:
        // The engine's output path is kept for PlaceRepairedFile, for the result dialog's playback
        // and for EndRepair's cleanup.
        FTempFile = QString::fromUtf16(static_cast<const char16_t*>(param));
        break;
    case KSTRN_REPORT_USER_ERROR:
        bsSkinMessage.Inform(QString::fromUtf16(static_cast<const char16_t*>(param)));
        break;
    default:
        handled = false;
    }
}

QString TMainForm::GetDefaultDstFileName(const QString& srcFile)
{
    return QString::fromStdString(DefaultOutputPath(srcFile.toStdString()));
}

bool TMainForm::IsValidDstFileExt(const QString& dstFile)
{
    const QString ext = QString::fromStdString(std::string(FileExtension(dstFile.toStdString())));
    // Splitting on ';' lets the list hold several extensions, and the comparison ignores case, so
    // "song.WAV" passes while "song.wave" does not.
    for (const QString& accepted : QStringLiteral(".wav").split(';'))
        if (ext.compare(accepted.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TMainForm::HasEnoughSpaceForDst(const QString& srcFile, const QString& dstFile)
{
    // Asked of the folder itself: a batch asks once per file, and a drive's description costs a mount table read.
    const auto available = kestrune::AvailableBytesIn(QFile::encodeName(QFileInfo(dstFile).absolutePath()).toStdString());
    // When the free space cannot be learned, the repair is not blocked.
    if (!available)
        return true;
    const qint64 size = GetFileSize64(srcFile);
    // Requires one percent headroom over the source size: a 200,000,000-byte source needs at least
    // 202,000,000 free bytes.
    return *available >= static_cast<std::uint64_t>(size + size / 100);
}

int TMainForm::DoRepair(const QString& srcFile, const QString& dstFile)
{
    TMainThread job(this, srcFile, dstFile);
    // Waits for the job, so the engine's reports, including the output path, arrive before the
    // result is checked.
    WaitForJob(job);
    if (!job.IsSuccessful())
        return 0;
    // Returns 1 only when the engine succeeded and its output was placed at the destination,
    // otherwise 0.
    return PlaceRepairedFile(srcFile, dstFile) ? 1 : 0;
}

bool TMainForm::PlaceRepairedFile(const QString& srcFile, const QString& dstFile)
{
    // After a stop the partial audio never replaces a file that is there; the result dialog still
    // plays the engine's output, so the placement keeps it.
    const bool stopped = IsStopping();
    // All three paths go through QFile::encodeName, so they reach the placement code in the file
    // system's local encoding.
    const auto failure = kestrune::PlaceOutput({QFile::encodeName(FTempFile).toStdString(), QFile::encodeName(dstFile).toStdString(),
                                                QFile::encodeName(srcFile).toStdString(), !stopped, true});
    if (!failure) {
        if (stopped)
            AppendLog(FormatText(mendo::SRepairPartial, {dstFile}));
        return true;
    }
    // Here the existing file wins after a stop, FPlaceFailure stays empty, and EndRepair deletes
    // the engine's output.
    if (stopped && failure->kind == kestrune::PlaceFailure::Kind::OutputExists) {
        AppendLog(FormatText(mendo::SRepairKeptExisting, {dstFile}));
        return false;
    }
    // The repaired audio stays where the engine wrote it, and the user is told where that is.
    AppendLog(dstFile + QStringLiteral(": ") + QString::fromLocal8Bit(failure->reason.c_str()));
    // Setting this keeps the engine's output on disk in EndRepair and replaces the result text in
    // GetResultMessage.
    FPlaceFailure = FormatText(mendo::SSaveFixedFileError, {dstFile, FTempFile});
    return false;
}

void TMainForm::BeginRepair(const QString& srcFile, const QString& dstFile)
{
    TMendoMainForm::BeginRepair(srcFile, dstFile);
    // Cleared after the base call so the run's reports and the placement start with no output path
    // and no failure text from the previous file.
    FTempFile.clear();
    FPlaceFailure.clear();
}

void TMainForm::EndRepair()
{
    // However the run ended, the engine's output goes, unless it is the only repaired copy.
    if (FPlaceFailure.isEmpty() && !FTempFile.isEmpty())
        QFile::remove(FTempFile);
    FTempFile.clear();
    TMendoMainForm::EndRepair();
}

void TMainForm::GetResultMessage(const QString& srcFile, const QString& dstFile, bool& asMessageBox, QString& text, bool stopped,
                                 bool succeeded)
{
    TMendoMainForm::GetResultMessage(srcFile, dstFile, asMessageBox, text, stopped, succeeded);
    // A placement failure replaces whatever text the base produced, even for a run the engine
    // reported as successful.
    if (!FPlaceFailure.isEmpty())
        text = FPlaceFailure;
}

void TMainForm::GetSuccessMessage(const QString& srcFile, const QString& /*dstFile*/, QString& text)
{
    // Only the source file decides the success text; the destination is ignored.
    text = TMsgForm::SuccessMessage(srcFile);
}

std::unique_ptr<QDialog> TMainForm::CreateResultForm(const QString& text)
{
    // The dialog gets FTempFile, so it can offer the engine's output, which may be the only
    // repaired copy.
    return std::make_unique<TMsgForm>(this, &bsDialogSkinData, &bsSkinData, text, txtSrcFile->text(), FTempFile);
}

void TMainForm::ShowResultForm(const QString& text)
{
    int result = 0;
    {
        // The inner scope destroys the dialog before any tab change happens.
        const std::unique_ptr<QDialog> dialog = CreateResultForm(text);
        result = dialog->exec();
    }
    // A Retry answer switches the main tabs to index 3.
    if (result == mendo::TMendoMsgForm::mrRetry)
        MainTabChange(3);
}

void TMainForm::ReadLangStrings(const mendo::IniReader& reader)
{
    TMendoMainForm::ReadLangStrings(reader);
    // Product strings load after the base strings, so they are present before ApplyUIStrings uses
    // them.
    LoadSpecStrings(&reader);
}

void TMainForm::ApplyUIStrings()
{
    TMendoMainForm::ApplyUIStrings();
    // Replaces the base caption of the open-fixed-file box with the product's own.
    chkOpenFixed->setText(mendo::SOpenFixedFileOption);
    labSampleFilePrompt->setText(SSampleFilePrompt);
    grbDefaultWAVParams->setTitle(SDefaultWAVParamsGroupCaption);
    chkAutoFormat->setText(SAutoDeterminedFormat);
    labNumChannels->setText(SNumChannelsPrompt);
    labSampleRate->setText(SSampleRatePrompt);
    labBitsPerSample->setText(SBitsPerSamplePrompt);
    chkKeepMetadata->setText(SKeepMetadataOption);
}

void TMainForm::LoadOptions()
{
    // A fresh TSetting is created and loaded before the base LoadOptions runs, so the base reads
    // its values from this object.
    FSetting = std::make_unique<TSetting>();
    FSetting->LoadSetting();
    TMendoMainForm::LoadOptions();
    const TSetting& s = ProductSetting(FSetting);
    chkOpenFixed->setChecked(s.OpenFixed);
    txtSampleFile->setText(s.SampleFile);
    txtNumChannels->setValue(s.NumChannels);
    // The rate is stored as an int, so the cast reads it back as unsigned: a stored -1 shows as
    // 4294967295.
    txtSampleRate->setValue(static_cast<quint32>(s.SampleRate));
    txtBitsPerSample->setValue(s.BitsPerSample);
    chkAutoFormat->setChecked(s.AutoFormat);
    chkKeepMetadata->setChecked(s.KeepMetadata);
    // A damaged value took its default; the window says which, once everything is in place.
    if (!s.InvalidValues.isEmpty())
        throw mendo::RegistryError(s.InvalidValues.join('\n').toStdString());
}

void TMainForm::SaveOptions()
{
    TMendoMainForm::SaveOptions();
    TSetting& s = ProductSetting(FSetting);
    s.OpenFixed = chkOpenFixed->isChecked();
    s.SampleFile = txtSampleFile->text();
    s.NumChannels = txtNumChannels->value();
    // The reverse of the load: the rate is truncated, made unsigned, then stored as int, so
    // 4294967295 is saved as -1 and reads back unchanged.
    s.SampleRate = static_cast<int>(static_cast<quint32>(std::trunc(txtSampleRate->value())));
    s.BitsPerSample = txtBitsPerSample->value();
    s.AutoFormat = chkAutoFormat->isChecked();
    s.KeepMetadata = chkKeepMetadata->isChecked();
    // Moving FSetting out means the settings object is destroyed when this method returns, leaving
    // FSetting null.
    const std::unique_ptr<mendo::TMendoSetting> setting = std::move(FSetting);
    setting->SaveSetting();
}

void TMainForm::AddSettingInfo(QStringList& lines)
{
    // The report lists the product options in the order they appear on screen, then the temp
    // folder and buffer size, and ends with separator lines around the closing marker.
    lines << QStringLiteral("Setting Information:") << mendo::CheckBoxStateLine(chkOpenFixed) << labSampleFilePrompt->text()
          << txtSampleFile->text() << grbDefaultWAVParams->title() << mendo::CheckBoxStateLine(chkAutoFormat)
          << labNumChannels->text() + ' ' + QString::number(txtNumChannels->value())
          << labSampleRate->text() + ' ' + QString::number(static_cast<quint32>(std::trunc(txtSampleRate->value())))
          << labBitsPerSample->text() + ' ' + QString::number(txtBitsPerSample->value()) << labTempDir->text() + ' ' + txtTempDir->text()
          << labBufSize->text() + ' ' + QString::number(txtBufSize->value()) << mendo::CheckBoxStateLine(chkKeepMetadata)
          << mendo::kSeparatorLine << QStringLiteral("End of Setting Information") << mendo::kSeparatorLine;
}

void TMainForm::GetRepairOptionsStruct(TOptionsStruct& options)
{
    options.wLangID = static_cast<std::uint16_t>(AppLang->CurLangInfo().LangID);
    FSampleFile = txtSampleFile->text();
    // The string is stored in a member because the options record holds only a raw UTF-16 pointer
    // into it, which stays valid until FSampleFile changes.
    options.lpszSampleFile = reinterpret_cast<const char16_t*>(FSampleFile.utf16());
    // The engine writes its output into the folder the user chose, the system's when none is set.
    FTempDir = txtTempDir->text().trimmed();
    // An empty or blank folder is sent as a null pointer.
    options.lpszTempDirStr = FTempDir.isEmpty() ? nullptr : reinterpret_cast<const char16_t*>(FTempDir.utf16());
    const std::uint16_t determine = chkAutoFormat->isChecked() ? KSTRN_DETERMINE : 0;
    // The auto-format flag is ORed above the channel count, which the box keeps below those bits;
    // with 2 channels and the box checked, the field is 2 | KSTRN_DETERMINE.
    options.wNumChannels = static_cast<std::uint16_t>(txtNumChannels->value() | determine);
    options.dwSampleRate = static_cast<std::uint32_t>(std::trunc(txtSampleRate->value()));
    const std::uint16_t keep = chkKeepMetadata->isChecked() ? KSTRN_KEEP_METADATA : 0;
    // The bits-per-sample field carries both the auto-format flag and the keep-metadata flag,
    // which the box range keeps clear of the value bits.
    options.wBitsPerSample = static_cast<std::uint16_t>(txtBitsPerSample->value() | determine | keep);
}

}  // namespace kestrune

// The product's main window: the WAV options, the engine's reports, the output name and the result dialog.
#pragma once

#include "main/MendoMain.h"

class QDoubleSpinBox;
class QGroupBox;

namespace kestrune {

class TMainForm : public mendo::TMendoMainForm {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    void GetRepairOptionsStruct(TOptionsStruct& options) override;
    // The engine's output of the current or last repair; empty when none is known.
    QString TempFile() const { return FTempFile; }

protected:
    void ProcessRepairMessage(std::uint32_t code, void* param, bool& handled) override;
    QString GetDefaultDstFileName(const QString& srcFile) override;
    bool DstIsFile() override { return true; }
    bool IsValidDstFileExt(const QString& dstFile) override;
    bool HasEnoughSpaceForDst(const QString& srcFile, const QString& dstFile) override;
    int DoRepair(const QString& srcFile, const QString& dstFile) override;
    void BeginRepair(const QString& srcFile, const QString& dstFile) override;
    void EndRepair() override;
    void GetSuccessMessage(const QString& srcFile, const QString& dstFile, QString& text) override;
    void GetResultMessage(const QString& srcFile, const QString& dstFile, bool& asMessageBox, QString& text, bool stopped,
                          bool succeeded) override;
    std::unique_ptr<QDialog> CreateResultForm(const QString& text) override;
    void ShowResultForm(const QString& text) override;
    bool CanOpenFixedFile() override { return false; }
    void AfterFormCreate() override {}
    void AfterFormDestroy() override {}
    void ReadLangStrings(const mendo::IniReader& reader) override;
    void ApplyUIStrings() override;
    void LoadOptions() override;
    void SaveOptions() override;
    void AddSettingInfo(QStringList& lines) override;

    QLabel* labSampleFilePrompt;
    QLineEdit* txtSampleFile;
    QPushButton* btnSampleMore;
    QGroupBox* grbDefaultWAVParams;
    QCheckBox* chkAutoFormat;    // the audio tells the format; the three values are the fallback
    QCheckBox* chkKeepMetadata;  // the source's intact metadata chunks follow the audio
    QLabel* labNumChannels;
    QSpinBox* txtNumChannels;
    QLabel* labSampleRate;
    QDoubleSpinBox* txtSampleRate;  // reaches 4294967295, past what an int spin box holds
    QLabel* labBitsPerSample;
    QSpinBox* txtBitsPerSample;

private:
    void BuildProductOptions();
    void btnSampleMoreClick();
    // Puts the engine's output at the output path, whole or not at all, never over the source and,
    // after a stop, never over an existing file; false (and a log line) when it is not placed.
    bool PlaceRepairedFile(const QString& srcFile, const QString& dstFile);

    QString FTempFile;
    QString FPlaceFailure;  // the message when the repaired copy could not be saved; its file is then kept
    QString FSampleFile;    // keeps the characters alive that the options record points to
    QString FTempDir;       // likewise
};

}  // namespace kestrune

// The repair job: one repair of one file on a worker thread, its reports handed to the main window.
#pragma once

#include <QString>
#include <QThread>
#include <chrono>
#include <string>

#include "kstrn.h"

namespace mendo {

class TMendoMainForm;

class TMendoMainThread : public QThread {
public:
    // The options record is fetched from the window now, on the window's thread; a null window
    // leaves it zero and drops the reports (stop queries are still answered).
    TMendoMainThread(TMendoMainForm* mainForm, const QString& srcFile, const QString& dstFile);

    bool IsSuccessful() const { return FSuccessful; }

protected:
    void run() override;  // Execute
    // Runs the repair through the product's engine; the engine's result.
    virtual int RepairFile(const QString& srcFile, const QString& dstFile, const TOptionsStruct* options) = 0;

private:
    TMendoMainForm* FMainForm;
    QString FSrcFile;
    QString FDstFile;
    TOptionsStruct FOptionsStruct{};
    bool FSuccessful = false;
    // The engine logs its running byte count after every 4096 bytes; the window shows it as one row.
    // The job keeps the newest count line here and hands it over when anything else is reported, and
    // at least every few milliseconds, instead of waiting for the window a million times on a 4 GB file.
    std::u16string FPendingLine;
    std::chrono::steady_clock::time_point FPendingSince;
    // The same for the percentage: the engine reports every percent, which on a short file of a batch
    // is a hand-over and a repaint per few microseconds of work. The gauge moves at most every few
    // milliseconds; the newest value is handed over before anything else, and 100 always.
    int FPendingPercent = -1;
    std::chrono::steady_clock::time_point FPercentSentAt;

    void SendPending();
    void SendPercent(std::uint8_t percent);

    friend bool HandleRepairReport(TMendoMainThread* thread, std::uint32_t code, void* param);
};

// The engine's callback: the user data points at a variable holding the job.
std::int32_t KSTRN_CALL RepairCallback(std::uint32_t code, void* param, void* userData);

// A stop query is answered from the job's interruption request; every other report goes to the
// window synchronously, running count lines and percentages only as often as the window can show
// them. True means stop.
bool HandleRepairReport(TMendoMainThread* thread, std::uint32_t code, void* param);

}  // namespace mendo

// The reporting channel of one engine call: progress, log lines, errors, results and the stop query.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "EngineText.h"
#include "kstrn.h"

namespace kstrn {

class CFileException;

class CCommunicator {
public:
    CCommunicator(TRepairCallback callback, void* userData);
    virtual ~CCommunicator() = default;

    // True when the caller asks to stop; never with no callback.
    bool QueryStop();
    // Sends the percentage only when it differs from the last one; always remembers it.
    void ReportPercent(std::uint8_t percent);
    // Sends engine text id as a log line.
    void SendText(unsigned textId);
    // Sends text id with its placeholders filled; log lines only while logging is enabled.
    void SendFormatted(std::uint32_t code, unsigned textId, std::initializer_list<TextArg> args);
    // The same with the text already loaded, for reports sent many times over.
    void SendFilled(std::uint32_t code, const std::u16string& pattern, std::initializer_list<TextArg> args);
    // Sends a report as it is.
    void Report(std::uint32_t code, void* param);
    void ReportText(std::uint32_t code, const std::u16string& text);
    // A source or sample that did not open: "Error 1" for the log, and for the user the same
    // text or, after a sharing violation, the text that asks to close the other program.
    void ReportOpenFailure(const CFileException& error);

    std::uint8_t GetLastPercent() const { return m_byLastPercent; }

private:
    std::int32_t Call(std::uint32_t code, void* param);

    TRepairCallback m_pfnCallback;
    void* m_pUserData;
    std::uint8_t m_byLastPercent = 255;
    bool m_bLogEnabled = true;
};

// done x 100 / total in floating point, truncated toward zero; a report carries its lowest byte.
std::uint64_t PercentOf(std::uint64_t done, std::uint64_t total);

}  // namespace kstrn

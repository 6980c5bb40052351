// Reports to the caller's callback.
#include "CCommunicator.h"

#include "CFileException.h"

namespace kstrn {

// The callback and user data are stored as given; with a null callback every report below is
// dropped.
CCommunicator::CCommunicator(TRepairCallback callback, void* userData) : m_pfnCallback(callback), m_pUserData(userData) {}

std::int32_t CCommunicator::Call(std::uint32_t code, void* param)
{
    // With no callback the result is 0, so QueryStop then always reads as "go on".
    return m_pfnCallback ? m_pfnCallback(code, param, m_pUserData) : 0;
}

bool CCommunicator::QueryStop()
{
    return Call(KSTRN_REPORT_STOP_QUERY, nullptr) != 0;
}

void CCommunicator::ReportPercent(std::uint8_t percent)
{
    // m_byLastPercent starts at 255, outside 0..100, so the first percentage always goes out; 42
    // after 42 is not sent again.
    if (percent != m_byLastPercent)
        Call(KSTRN_REPORT_PROGRESS, &percent);
    m_byLastPercent = percent;
}

void CCommunicator::SendText(unsigned textId)
{
    if (m_pfnCallback && m_bLogEnabled)
        ReportText(KSTRN_REPORT_LOG_LINE, LoadEngineText(textId));
}

void CCommunicator::SendFormatted(std::uint32_t code, unsigned textId, std::initializer_list<TextArg> args)
{
    if (m_pfnCallback)
        SendFilled(code, LoadEngineText(textId), args);
}

void CCommunicator::SendFilled(std::uint32_t code, const std::u16string& pattern, std::initializer_list<TextArg> args)
{
    // Log lines are filtered here too, so SendFormatted with a log-line code also obeys
    // m_bLogEnabled.
    if (!m_pfnCallback || (code == KSTRN_REPORT_LOG_LINE && !m_bLogEnabled))
        return;
    ReportText(code, FormatText(pattern, args));
}

void CCommunicator::Report(std::uint32_t code, void* param)
{
    Call(code, param);
}

void CCommunicator::ReportText(std::uint32_t code, const std::u16string& text)
{
    // The const_cast only fits the void* parameter; the string stays owned here and the pointer is
    // good only during this call.
    Call(code, const_cast<char16_t*>(text.c_str()));
}

void CCommunicator::ReportOpenFailure(const CFileException& error)
{
    const std::u16string text = FormatEngineError(error, kTextCannotOpen);
    ReportText(KSTRN_REPORT_LOG_ERROR, text);
    // The log always gets the general text; only the user's message changes after a sharing
    // violation, naming the file instead.
    if (error.m_cause == CFileException::sharingViolation)
        SendFormatted(KSTRN_REPORT_USER_ERROR, kTextShareViolation, {error.m_strFileName});
    else
        ReportText(KSTRN_REPORT_USER_ERROR, text);
}

std::uint64_t PercentOf(std::uint64_t done, std::uint64_t total)
{
    // Example: 2 done of 3 gives 66.67, truncated to 66.
    return static_cast<std::uint64_t>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
}

}  // namespace kstrn

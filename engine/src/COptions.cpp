// Turning the caller's options record into the engine's options.
#include "COptions.h"

#include "EngineText.h"

namespace kstrn {

void COptions::SetOptions(const TOptionsStruct* options)
{
    if (!options) {
        SetEngineLanguage(0);
        return;
    }
    SetEngineLanguage(options->wLangID);
    m_strSampleFile = options->lpszSampleFile ? std::u16string(options->lpszSampleFile) : std::u16string();
    m_strTempDir = options->lpszTempDirStr ? std::u16string(options->lpszTempDirStr) : std::u16string();

    const std::uint32_t bytesPerSample = options->wBitsPerSample / 8u;
    m_fmtDefault.wFormatTag = kWaveFormatPcm;
    m_fmtDefault.nChannels = options->wNumChannels;
    m_fmtDefault.nSamplesPerSec = options->dwSampleRate;
    m_fmtDefault.wBitsPerSample = options->wBitsPerSample;
    m_fmtDefault.nAvgBytesPerSec = bytesPerSample * options->wNumChannels * options->dwSampleRate;
    m_fmtDefault.nBlockAlign = static_cast<std::uint16_t>(bytesPerSample * options->wNumChannels);
}

}  // namespace kstrn

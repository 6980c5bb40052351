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

    // No channels at all is no usable format either: the audio is asked, with the built-in fallback.
    m_bKeepMetadata = (options->wBitsPerSample & KSTRN_KEEP_METADATA) != 0;
    m_bDryRun = (options->wBitsPerSample & KSTRN_DRY_RUN) != 0;
    m_bDetermineChannels = options->wNumChannels == 0 || (options->wNumChannels & KSTRN_DETERMINE) != 0;
    m_bDetermineBits = options->wNumChannels == 0 || (options->wBitsPerSample & KSTRN_DETERMINE) != 0;
    const auto Fallback = [](std::uint16_t value, std::uint16_t builtIn) {
        const auto given = static_cast<std::uint16_t>(value & ~KSTRN_DETERMINE);
        return (value & KSTRN_DETERMINE) != 0 && given == 0 ? builtIn : given;
    };
    const PCMFormat builtIn = DefaultPCMFormat();
    const std::uint16_t channels = options->wNumChannels == 0 ? builtIn.nChannels : Fallback(options->wNumChannels, builtIn.nChannels);
    const std::uint16_t bits =
        Fallback(static_cast<std::uint16_t>(options->wBitsPerSample & ~(KSTRN_KEEP_METADATA | KSTRN_DRY_RUN)), builtIn.wBitsPerSample);
    const std::uint32_t bytesPerSample = bits / 8u;
    m_fmtDefault.wFormatTag = kWaveFormatPcm;
    m_fmtDefault.nChannels = channels;
    m_fmtDefault.nSamplesPerSec = options->dwSampleRate;
    m_fmtDefault.wBitsPerSample = bits;
    m_fmtDefault.nAvgBytesPerSec = bytesPerSample * channels * options->dwSampleRate;
    m_fmtDefault.nBlockAlign = static_cast<std::uint16_t>(bytesPerSample * channels);
}

}  // namespace kstrn

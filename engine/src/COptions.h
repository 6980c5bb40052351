// The engine's copy of the caller's options: the sample file and the default format.
#pragma once

#include <string>

#include "PCMFormat.h"
#include "kstrn.h"

namespace kstrn {

class COptions {
public:
    virtual ~COptions() = default;

    // Takes the caller's record: selects the engine's language, copies the sample path and the
    // temporary folder, and builds the default format from the three values, unchecked. A null
    // record keeps the built-in default. KSTRN_DETERMINE in the channels or the bits (or no channels at
    // all) asks for them from the audio, the rest of the value being the fallback.
    void SetOptions(const TOptionsStruct* options);

    std::u16string m_strSampleFile;
    std::u16string m_strTempDir;  // empty: the system's temporary folder
    PCMFormat m_fmtDefault = DefaultPCMFormat();
    // What the audio itself is to tell when nothing else gives the format; the default fills in the rest.
    bool m_bDetermineChannels = false;
    bool m_bDetermineBits = false;
    bool m_bKeepMetadata = false;  // the source's intact metadata chunks follow the audio
    bool m_bDryRun = false;        // find and read, write nothing
    bool DeterminesFormat() const { return m_bDetermineChannels || m_bDetermineBits; }
};

}  // namespace kstrn

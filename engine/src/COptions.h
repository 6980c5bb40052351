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
    // record keeps the built-in default.
    void SetOptions(const TOptionsStruct* options);

    std::u16string m_strSampleFile;
    std::u16string m_strTempDir;  // empty: the system's temporary folder
    PCMFormat m_fmtDefault = DefaultPCMFormat();
};

}  // namespace kstrn

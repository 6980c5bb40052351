// The format and size a repaired file states in its header, read back for the summary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "WavHeader.h"

namespace kestrune::cli {

struct WrittenFormat : WavLayout {
    std::uint64_t fileBytes = 0;

    // Seconds of audio; 0 when the header gives no byte rate.
    double Seconds() const { return bytesPerSecond ? static_cast<double>(dataBytes) / bytesPerSecond : 0.0; }
};

// Reads the canonical or RF64 header the engine writes; nothing for any other file.
std::optional<WrittenFormat> ReadWrittenFormat(const std::string& path);

// "PCM", "IEEE float", ... or the tag in hex.
std::string FormatTagName(std::uint16_t tag);

}  // namespace kestrune::cli

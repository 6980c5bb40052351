// The header the engine writes (canonical RIFF or RF64), read back by the front ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

struct WavLayout {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    std::uint32_t bytesPerSecond = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataBytes = 0;
    bool rf64 = false;
};

// Room for the RF64 header with the longest fmt chunk a codec keeps.
inline constexpr std::size_t kWavHeaderRoom = 56 + 8 + 0xFFFF + 1 + 8;

// The layout of the first `size` bytes of a file; nothing unless they hold a header the engine writes.
std::optional<WavLayout> ReadWavLayout(const std::uint8_t* header, std::size_t size);

// The layout of a file's header; nothing when the file cannot be read or holds another header.
std::optional<WavLayout> ReadWavFileLayout(const std::string& path);

}  // namespace kestrune

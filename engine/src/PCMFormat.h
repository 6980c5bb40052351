// The 16-byte PCM format record, its plausibility test and the canonical 44-byte WAV header.
#pragma once

#include <array>
#include <cstdint>

namespace kstrn {

class CFile;

#pragma pack(push, 1)
struct PCMFormat {
    std::uint16_t wFormatTag;
    std::uint16_t nChannels;
    std::uint32_t nSamplesPerSec;
    std::uint32_t nAvgBytesPerSec;
    std::uint16_t nBlockAlign;
    std::uint16_t wBitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(PCMFormat) == 16);

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatFloat = 3;
inline constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;
inline constexpr std::uint32_t kHeaderSize = 44;
inline constexpr std::uint32_t kRF64HeaderSize = 80;
// The most audio a 32-bit RIFF size can describe; more needs RF64.
inline constexpr std::uint64_t kMaxCanonicalDataSize = 0xFFFFFFFFull - 36;

// Tag 1, 2 channels, 44100 Hz, 16 bits.
PCMFormat DefaultPCMFormat();

// PCM format record from raw little-endian bytes.
PCMFormat PCMFormatFromBytes(const std::uint8_t* bytes);

// Whether 16 bytes read as a format record look like a usable one.
bool IsPlausibleFormat(const PCMFormat& format);

// The 44-byte header: RIFF size = data size + 36 modulo 2^32, one 16-byte fmt chunk, data.
std::array<std::uint8_t, kHeaderSize> BuildWAVHeader(const PCMFormat& format, std::uint32_t dataSize);

// Writes the header with one write at the file's current position; file errors propagate.
void WriteWAVHeader(CFile& output, const PCMFormat& format, std::uint32_t dataSize);

// The RF64 header of EBU Tech 3306 for audio past 4 GiB: "RF64", a ds64 chunk with the 64-bit
// sizes, the same 16-byte fmt chunk, and "data" with its 32-bit size set to 0xFFFFFFFF.
std::array<std::uint8_t, kRF64HeaderSize> BuildRF64Header(const PCMFormat& format, std::uint64_t dataSize);
void WriteRF64Header(CFile& output, const PCMFormat& format, std::uint64_t dataSize);

}  // namespace kstrn

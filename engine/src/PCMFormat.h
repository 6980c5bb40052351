// The 16-byte PCM format record, its plausibility test and the canonical 44-byte WAV header.
#pragma once

#include <cstdint>
#include <vector>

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
inline constexpr std::uint16_t kWaveFormatALaw = 6;
inline constexpr std::uint16_t kWaveFormatMuLaw = 7;
inline constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;

// Tag 1, 2 channels, 44100 Hz, 16 bits.
PCMFormat DefaultPCMFormat();

// PCM format record from raw little-endian bytes.
PCMFormat PCMFormatFromBytes(const std::uint8_t* bytes);

// Whether 16 bytes read as a format record look like a usable one.
bool IsPlausibleFormat(const PCMFormat& format);

// What the output's fmt chunk carries after the 16-byte record: nothing for PCM, IEEE float, A-law and
// mu-law; for any other codec the rest of the source's fmt chunk (cbSize and the codec's extension),
// without which players cannot decode it.
using FmtExtension = std::vector<std::uint8_t>;

// The most audio a 32-bit RIFF size can describe behind a header with this extension; more needs RF64.
std::uint64_t MaxCanonicalDataSize(const FmtExtension& extension);

// Whether a format with this tag cannot be decoded from its 16-byte record alone.
bool NeedsFmtExtension(std::uint16_t tag);

// Whether the body of a "fmt " chunk describes a format: a plausible record, or the record of a codec
// that needs its extension (block align, channels and rate in range) followed by the extension its
// cbSize announces. `extension` is what follows the record in the chunk, read only for such codecs.
bool IsUsableFmtChunk(const PCMFormat& record, const FmtExtension& extension);

// The canonical header: RIFF size = data size + 36 modulo 2^32, one fmt chunk (16 bytes, or the record
// and its extension, padded to even length), data. 44 bytes without an extension. `trailer` counts the
// bytes that follow the audio (its pad byte and kept chunks) into the RIFF size.
std::vector<std::uint8_t> BuildWAVHeader(const PCMFormat& format, std::uint32_t dataSize, const FmtExtension& extension = {},
                                         std::uint64_t trailer = 0);

// Writes the header with one write at the file's current position; file errors propagate.
void WriteWAVHeader(CFile& output, const PCMFormat& format, const FmtExtension& extension, std::uint32_t dataSize,
                    std::uint64_t trailer = 0);

// The RF64 header of EBU Tech 3306 for audio past 4 GiB: "RF64", a ds64 chunk with the 64-bit
// sizes, the same fmt chunk, and "data" with its 32-bit size set to 0xFFFFFFFF. 80 bytes without an extension.
std::vector<std::uint8_t> BuildRF64Header(const PCMFormat& format, std::uint64_t dataSize, const FmtExtension& extension = {},
                                          std::uint64_t trailer = 0);
void WriteRF64Header(CFile& output, const PCMFormat& format, const FmtExtension& extension, std::uint64_t dataSize,
                     std::uint64_t trailer = 0);

}  // namespace kstrn

// Format record plausibility and the writers of the canonical and the RF64 header.
#include "PCMFormat.h"

#include <algorithm>

#include "CFile.h"
#include "LittleEndian.h"

namespace kstrn {
namespace {

using kestrune::LoadLE16;
using kestrune::LoadLE32;
using kestrune::StoreFourCC;
using kestrune::StoreLE16;
using kestrune::StoreLE32;
using kestrune::StoreLE64;

// Bytes of the fmt chunk: header, record, extension and the pad byte an odd length needs.
std::size_t FmtChunkSize(const FmtExtension& extension)
{
    // An empty extension gives 24; a 23-byte one gives 8 + 16 + 23 + 1 = 48.
    return 8 + 16 + extension.size() + (extension.size() & 1);
}

// "fmt ", its size, the record and the extension, at the end of `h`.
void AppendFmtChunk(std::vector<std::uint8_t>& h, const PCMFormat& f, const FmtExtension& extension)
{
    const std::size_t at = h.size();
    h.resize(at + FmtChunkSize(extension));
    StoreFourCC(&h[at], "fmt ");
    // The size field leaves out the pad byte, which the resize above has already set to zero.
    StoreLE32(&h[at + 4], static_cast<std::uint32_t>(16 + extension.size()));
    StoreLE16(&h[at + 8], f.wFormatTag);
    StoreLE16(&h[at + 10], f.nChannels);
    StoreLE32(&h[at + 12], f.nSamplesPerSec);
    StoreLE32(&h[at + 16], f.nAvgBytesPerSec);
    StoreLE16(&h[at + 20], f.nBlockAlign);
    StoreLE16(&h[at + 22], f.wBitsPerSample);
    // The extension follows the 16-byte record directly, at offset 24 of the chunk.
    std::copy(extension.begin(), extension.end(), h.begin() + static_cast<std::ptrdiff_t>(at + 24));
}

// "data" and its 32-bit size, at the end of `h`.
void AppendDataHeader(std::vector<std::uint8_t>& h, std::uint32_t size)
{
    const std::size_t at = h.size();
    h.resize(at + 8);
    StoreFourCC(&h[at], "data");
    StoreLE32(&h[at + 4], size);
}

}  // namespace

PCMFormat DefaultPCMFormat()
{
    // 16-bit stereo at 44100 Hz: 4-byte frames, so 44100 × 4 = 176400 bytes per second.
    return PCMFormat{kWaveFormatPcm, 2, 44100, 176400, 4, 16};
}

// Reads the 16-byte record as it lies in a fmt body; `bytes` must hold at least 16.
PCMFormat PCMFormatFromBytes(const std::uint8_t* bytes)
{
    PCMFormat f;
    f.wFormatTag = LoadLE16(bytes);
    f.nChannels = LoadLE16(bytes + 2);
    f.nSamplesPerSec = LoadLE32(bytes + 4);
    f.nAvgBytesPerSec = LoadLE32(bytes + 8);
    f.nBlockAlign = LoadLE16(bytes + 12);
    f.wBitsPerSample = LoadLE16(bytes + 14);
    return f;
}

bool IsPlausibleFormat(const PCMFormat& f)
{
    if (f.wFormatTag == 0)
        return false;
    if (f.nChannels < 1 || f.nChannels > 8192)
        return false;
    if (f.nSamplesPerSec < 4000 || f.nSamplesPerSec > 384000)
        return false;
    if (f.wBitsPerSample < 1 || f.wBitsPerSample > 64)
        return false;
    // Width in whole bytes, rounded down: 24 bits gives 3, and any width under 8 gives 0, making
    // the average 0 so the check below fails.
    const std::uint32_t bytesPerSample = f.wBitsPerSample / 8u;
    const std::uint32_t avg = bytesPerSample * f.nChannels * f.nSamplesPerSec;
    // The byte rate must match exactly: 16-bit stereo at 48000 Hz needs 192000.
    if (f.nAvgBytesPerSec == 0 || f.nAvgBytesPerSec != avg)
        return false;
    // The product is narrowed to 16 bits before comparing, matching the stored field's width.
    return f.nBlockAlign == static_cast<std::uint16_t>(bytesPerSample * f.nChannels);
}

std::uint64_t MaxCanonicalDataSize(const FmtExtension& extension)
{
    // The RIFF size counts "WAVE", the fmt chunk, the data header and the data; with an empty
    // extension that leaves 0xFFFFFFFF − 36 bytes for the data.
    return 0xFFFFFFFFull - (4 + FmtChunkSize(extension) + 8);
}

bool NeedsFmtExtension(std::uint16_t tag)
{
    // True for every tag but the five listed; IsUsableFmtChunk lets only such tags through without
    // the PCM arithmetic.
    return tag != kWaveFormatPcm && tag != kWaveFormatFloat && tag != kWaveFormatALaw && tag != kWaveFormatMuLaw &&
           tag != kWaveFormatExtensible;
}

bool IsUsableFmtChunk(const PCMFormat& f, const FmtExtension& extension)
{
    if (IsPlausibleFormat(f))
        return true;
    // Compressed formats state bits and byte rates that the PCM arithmetic does not fit.
    return f.wFormatTag != 0 && NeedsFmtExtension(f.wFormatTag) && f.nChannels >= 1 && f.nChannels <= 8192 && f.nSamplesPerSec >= 4000 &&
           f.nSamplesPerSec <= 384000 && f.nBlockAlign != 0 && extension.size() >= 2 && LoadLE16(extension.data()) <= extension.size() - 2;
}

std::vector<std::uint8_t> BuildWAVHeader(const PCMFormat& f, std::uint32_t dataSize, const FmtExtension& extension, std::uint64_t trailer)
{
    std::vector<std::uint8_t> h(12);
    // 12 bytes of RIFF header, the fmt chunk and 8 bytes of data header: 44 for an empty
    // extension.
    const auto headerSize = static_cast<std::uint32_t>(12 + FmtChunkSize(extension) + 8);
    StoreFourCC(&h[0], "RIFF");
    // Counts everything behind the first 8 bytes: 1000 data bytes with an empty extension and no
    // trailer give 1036.
    StoreLE32(&h[4], static_cast<std::uint32_t>(dataSize + headerSize - 8 + trailer));
    StoreFourCC(&h[8], "WAVE");
    AppendFmtChunk(h, f, extension);
    AppendDataHeader(h, dataSize);
    return h;
}

std::vector<std::uint8_t> BuildRF64Header(const PCMFormat& f, std::uint64_t dataSize, const FmtExtension& extension, std::uint64_t trailer)
{
    // 48 bytes: 12 of RF64 header, 8 of ds64 header and its 28-byte body.
    std::vector<std::uint8_t> h(48);
    const std::uint64_t headerSize = 48 + FmtChunkSize(extension) + 8;
    StoreFourCC(&h[0], "RF64");
    // Both 32-bit sizes are set to 0xFFFFFFFF, sending readers to the 64-bit sizes in ds64.
    StoreLE32(&h[4], 0xFFFFFFFF);
    StoreFourCC(&h[8], "WAVE");
    StoreFourCC(&h[12], "ds64");
    StoreLE32(&h[16], 28);
    StoreLE64(&h[20], dataSize + headerSize - 8 + trailer);           // RIFF size
    StoreLE64(&h[28], dataSize);                                      // data size
    StoreLE64(&h[36], f.nBlockAlign ? dataSize / f.nBlockAlign : 0);  // sample frames (blocks, for a codec)
    StoreLE32(&h[44], 0);                                             // no table of other sizes
    AppendFmtChunk(h, f, extension);
    AppendDataHeader(h, 0xFFFFFFFF);
    return h;
}

void WriteWAVHeader(CFile& output, const PCMFormat& format, const FmtExtension& extension, std::uint32_t dataSize, std::uint64_t trailer)
{
    const auto header = BuildWAVHeader(format, dataSize, extension, trailer);
    // The whole header goes out in one write at the output's current position.
    output.Write(header.data(), header.size());
}

void WriteRF64Header(CFile& output, const PCMFormat& format, const FmtExtension& extension, std::uint64_t dataSize, std::uint64_t trailer)
{
    const auto header = BuildRF64Header(format, dataSize, extension, trailer);
    output.Write(header.data(), header.size());
}

}  // namespace kstrn

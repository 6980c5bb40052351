// Format record plausibility and the writers of the canonical and the RF64 header.
#include "PCMFormat.h"

#include <cstring>

#include "CFile.h"

namespace kstrn {
namespace {

void PutLE(std::uint8_t* at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLE(const std::uint8_t* at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

// "fmt ", its size 16 and the record: 24 bytes.
void PutFmtChunk(std::uint8_t* at, const PCMFormat& f)
{
    std::memcpy(at, "fmt ", 4);
    PutLE(at + 4, 16, 4);
    PutLE(at + 8, f.wFormatTag, 2);
    PutLE(at + 10, f.nChannels, 2);
    PutLE(at + 12, f.nSamplesPerSec, 4);
    PutLE(at + 16, f.nAvgBytesPerSec, 4);
    PutLE(at + 20, f.nBlockAlign, 2);
    PutLE(at + 22, f.wBitsPerSample, 2);
}

}  // namespace

PCMFormat DefaultPCMFormat()
{
    return PCMFormat{kWaveFormatPcm, 2, 44100, 176400, 4, 16};
}

PCMFormat PCMFormatFromBytes(const std::uint8_t* bytes)
{
    return PCMFormat{
        static_cast<std::uint16_t>(GetLE(bytes, 2)),
        static_cast<std::uint16_t>(GetLE(bytes + 2, 2)),
        GetLE(bytes + 4, 4),
        GetLE(bytes + 8, 4),
        static_cast<std::uint16_t>(GetLE(bytes + 12, 2)),
        static_cast<std::uint16_t>(GetLE(bytes + 14, 2)),
    };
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
    const std::uint32_t bytesPerSample = f.wBitsPerSample / 8u;
    const std::uint32_t avg = bytesPerSample * f.nChannels * f.nSamplesPerSec;
    if (f.nAvgBytesPerSec == 0 || f.nAvgBytesPerSec != avg)
        return false;
    return f.nBlockAlign == static_cast<std::uint16_t>(bytesPerSample * f.nChannels);
}

std::array<std::uint8_t, kHeaderSize> BuildWAVHeader(const PCMFormat& f, std::uint32_t dataSize)
{
    std::array<std::uint8_t, kHeaderSize> h{};
    std::memcpy(&h[0], "RIFF", 4);
    PutLE(&h[4], static_cast<std::uint32_t>(dataSize + 36u), 4);
    std::memcpy(&h[8], "WAVE", 4);
    PutFmtChunk(&h[12], f);
    std::memcpy(&h[36], "data", 4);
    PutLE(&h[40], dataSize, 4);
    return h;
}

std::array<std::uint8_t, kRF64HeaderSize> BuildRF64Header(const PCMFormat& f, std::uint64_t dataSize)
{
    std::array<std::uint8_t, kRF64HeaderSize> h{};
    std::memcpy(&h[0], "RF64", 4);
    PutLE(&h[4], 0xFFFFFFFF, 4);
    std::memcpy(&h[8], "WAVEds64", 8);
    PutLE(&h[16], 28, 4);
    PutLE(&h[20], dataSize + kRF64HeaderSize - 8, 8);                // RIFF size
    PutLE(&h[28], dataSize, 8);                                      // data size
    PutLE(&h[36], f.nBlockAlign ? dataSize / f.nBlockAlign : 0, 8);  // sample frames
    PutLE(&h[44], 0, 4);                                             // no table of other sizes
    PutFmtChunk(&h[48], f);
    std::memcpy(&h[72], "data", 4);
    PutLE(&h[76], 0xFFFFFFFF, 4);
    return h;
}

void WriteWAVHeader(CFile& output, const PCMFormat& format, std::uint32_t dataSize)
{
    const auto header = BuildWAVHeader(format, dataSize);
    output.Write(header.data(), header.size());
}

void WriteRF64Header(CFile& output, const PCMFormat& format, std::uint64_t dataSize)
{
    const auto header = BuildRF64Header(format, dataSize);
    output.Write(header.data(), header.size());
}

}  // namespace kstrn
